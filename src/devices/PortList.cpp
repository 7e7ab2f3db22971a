/*
 * Builds the port lists for searches and port boxes. System ports come from QSerialPortInfo and
 * are sorted by portNameLess, then merged with ports the caller supplies so that each device
 * appears once. Identity goes through deviceKey, which maps a COMn name to its device path and
 * resolves links, so "COM1", "/dev/ttyS0" and a link to ttyS0 share one key. portChoices also
 * keeps the configured name visible, either in place of the entry it matches or prepended.
 */
#include "devices/PortList.h"

#include "devices/SerialPort.h"

#include <QFileInfo>
#include <QHash>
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
    // Walks back over trailing digits: for "/dev/ttyUSB12" i stops at 11, giving "/dev/ttyUSB" and
    // "12".
    qsizetype i = name.size();
    while (i > 0 && name.at(i - 1).isDigit())
        --i;
    // More digits than fit are compared as text.
    if (i == name.size() || name.size() - i > 15)
        return {name, -1};
    // With at most 15 digits the value fits in qint64, so toLongLong cannot overflow.
    return {name.left(i), name.mid(i).toLongLong()};
}

// What identifies a device: its resolved path when it exists, so that a link
// and its target count as one port.
QString deviceKey(const QString &name)
{
    // canonicalFilePath is empty for a path that does not exist, so a missing device keys on its
    // unresolved path.
    const QString path = SerialPort::devicePathForName(name);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

bool portNameLess(const QString &a, const QString &b)
{
    const auto [stemA, numberA] = splitTrailingNumber(a);
    const auto [stemB, numberB] = splitTrailingNumber(b);
    // "ttyS2" and "ttyS10" share a stem and compare 2 < 10, whereas a text compare would put
    // ttyS10 first.
    if (stemA != stemB)
        return stemA < stemB;
    // A name without a number gets -1 and so precedes numbered names of the same stem: "/dev/ttyS"
    // before "/dev/ttyS0".
    if (numberA != numberB)
        return numberA < numberB;
    // Equal stem and number can still differ, as "ttyS01" and "ttyS1" do; falling back to text
    // keeps the order strict.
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

QString PortChoice::label() const
{
    QString text = port;
    const QString path = SerialPort::devicePathForName(port);
    // A COMn name adds its device path, as in "COM1 (/dev/ttyS0)"; a device path maps to itself
    // and adds nothing.
    if (path != port)
        text += QStringLiteral(" (%1)").arg(path);
    if (!description.isEmpty())
        text += QStringLiteral(" - ") + description;
    return text;
}

QString portDescription(const QString &productIn, const QString &manufacturerIn)
{
    const QString product = productIn.trimmed();
    const QString manufacturer = manufacturerIn.trimmed();
    if (product.isEmpty())
        return manufacturer;
    // Case-insensitive containment avoids a doubled maker: product "FTDI FT232R" with manufacturer
    // "ftdi" stays "FTDI FT232R".
    if (manufacturer.isEmpty() || product.contains(manufacturer, Qt::CaseInsensitive))
        return product;
    return QStringLiteral("%1 (%2)").arg(product, manufacturer);
}

QList<PortChoice> systemPortChoices()
{
    QList<PortChoice> ports;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        ports.append(
            {info.systemLocation(), portDescription(info.description(), info.manufacturer())});
    std::sort(ports.begin(), ports.end(), [](const PortChoice &a, const PortChoice &b) {
        return portNameLess(a.port, b.port);
    });
    return ports;
}

QList<PortChoice> portChoices(const QList<PortChoice> &system, const QList<PortChoice> &extra,
                              const QString &configuredIn)
{
    const QString configured = configuredIn.trimmed();
    // Keyed the same way as the entries, so a configured "COM1" matches a listed /dev/ttyS0.
    const QString configuredKey = configured.isEmpty() ? QString() : deviceKey(configured);
    QList<PortChoice> result;
    QHash<QString, qsizetype> indexOfDevice;
    bool configuredListed = false;
    for (const QList<PortChoice> *list : {&system, &extra}) {
        for (const PortChoice &choice : *list) {
            PortChoice entry{choice.port.trimmed(), choice.description.trimmed()};
            if (entry.port.isEmpty())
                continue;
            const QString key = deviceKey(entry.port);
            // A later entry for a listed device is dropped, but its description fills in an empty
            // one, so an extra port can supply what the system lacked.
            if (const auto at = indexOfDevice.constFind(key); at != indexOfDevice.cend()) {
                PortChoice &known = result[*at];
                if (known.description.isEmpty())
                    known.description = entry.description;
                continue;
            }
            // The entry for the configured device takes the configured spelling, so the box shows
            // exactly the stored name.
            if (!configuredKey.isEmpty() && key == configuredKey) {
                entry.port = configured;
                configuredListed = true;
            }
            // The index is taken before the append, so it points at the new entry.
            indexOfDevice.insert(key, result.size());
            result.append(entry);
        }
    }
    if (!configuredListed && !configured.isEmpty())
        result.prepend({configured, QString()});
    return result;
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
            // The first spelling seen is kept, and system ports win because they are walked first.
            if (seen.contains(key))
                continue;
            seen.insert(key);
            result << trimmed;
        }
    }
    return result;
}

} // namespace helixor
