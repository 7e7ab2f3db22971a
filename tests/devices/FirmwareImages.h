#pragma once

// Firmware images for the tests, and the Intel HEX text of an image.

#include "devices/IntelHexFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace helixor::test
{

// One record: count, address, type 0, data, checksum.
inline QByteArray hexRecord(int address, const QByteArray &data, int type = 0)
{
    QByteArray record(1, char(data.size()));
    record.append(char(address >> 8)).append(char(address & 0xFF)).append(char(type));
    record.append(data);
    quint8 sum = 0;
    for (char c : record)
        sum = quint8(sum + quint8(c));
    record.append(char(quint8(-sum)));
    return ':' + record.toHex().toUpper() + "\r\n";
}

// An image's first `size` bytes as 16-byte records and an end record.
inline QByteArray hexText(const QByteArray &image, int size)
{
    QByteArray text;
    for (int at = 0; at < size; at += 16)
        text += hexRecord(at, image.mid(at, std::min(16, size - at)));
    return text + ":00000001FF\r\n";
}

// A full programmed area of varied bytes that names its firmware version the
// way the unit's identification does.
inline QByteArray testImage(const QByteArray &version = "2.2.0.0", quint32 seed = 1)
{
    QByteArray bytes(FirmwareImage::kProgrammedSize, '\0');
    quint32 x = seed;
    for (char &c : bytes) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 16);
    }
    const QByteArray id = "Helixor XP v" + version;
    bytes.replace(0x100, id.size(), id);
    return bytes;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace helixor::test
