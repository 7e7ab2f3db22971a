#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace helixor
{

class InspectionContent;

// The ".vis" inspection data file (and the database blob, the same bytes).
namespace VisFile
{

constexpr int OldestVersion = 1;
constexpr int CurrentVersion = 35;

// Largest data file read or written: far beyond any real inspection. The
// objects of a file may not expand beyond it either (back references copy
// objects), so whatever the reader accepts can be written again and read back.
constexpr qint64 MaxFileSize = qint64(256) * 1024 * 1024;

struct WriteResult {
    bool ok = false;
    QByteArray bytes;
    QString error; // the message for the user when !ok
};

// Encodes the content as the current version; refuses (with tooLargeMessage())
// content that would make a file larger than MaxFileSize.
WriteResult write(const InspectionContent &content);
QString tooLargeMessage();

struct ReadResult {
    bool ok = false;
    QString error;        // why the file was refused
    QStringList warnings; // messages to show after a successful read
};

// Reads any version into content, which the caller prepares in the clear state
// but for the two traces, which are always set here (emptied when the version
// carries none): values a file of that version does not carry keep what content
// holds (except the software and firmware versions, which become 0). On
// failure content is left partly read and must be thrown away.
ReadResult read(QByteArrayView bytes, InspectionContent &content);

} // namespace VisFile
} // namespace helixor
