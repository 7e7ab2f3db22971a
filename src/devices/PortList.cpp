#include "devices/PortList.h"

#include "devices/SerialPort.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSet>

#include <algorithm>

namespace helixor
{

namespace
{

// Splits "/dev/ttyUSB12" into "/dev/ttyUSB" and 12; -1 without a trailing number.
std::pair<QString, qint64> splitTrailingNumber(const QString &name)
{
    qsizetype i = name.size();
    while (i > 0 && name.at(i - 1).isDigit())
        --i;
    // More digits than fit are compared as text.
    if (i == name.size() || name.size() - i > 15)
        return {name, -1};
    return {name.left(i), name.mid(i).toLongLong()};
}

// What identifies a device: its resolved path when it exists, so that a link
// and its target count as one port.
QString deviceKey(const QString &name)
{
    const QString path = SerialPort::devicePathForName(name);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

bool portNameLess(const QString &a, const QString &b)
{
    const auto [stemA, numberA] = splitTrailingNumber(a);
    const auto [stemB, numberB] = splitTrailingNumber(b);
    if (stemA != stemB)
        return stemA < stemB;
    if (numberA != numberB)
        return numberA < numberB;
    return a < b;
}

QStringList systemSerialPorts()
{
    QStringList ports;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        ports << info.systemLocation();
    std::sort(ports.begin(), ports.end(), portNameLess);
    return ports;
}

QStringList discoveryPorts(const QStringList &systemPorts, const QStringList &extraPaths)
{
    QStringList result;
    QSet<QString> seen;
    for (const QStringList *list : {&systemPorts, &extraPaths}) {
        for (const QString &name : *list) {
            const QString trimmed = name.trimmed();
            if (trimmed.isEmpty())
                continue;
            const QString key = deviceKey(trimmed);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            result << trimmed;
        }
    }
    return result;
}

} // namespace helixor
