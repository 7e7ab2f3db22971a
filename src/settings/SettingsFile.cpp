#include "settings/SettingsFile.h"

#include "settings/RegistryScript.h"

#include <QFileDevice>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringList>

#include <limits>

namespace helixor::SettingsFile
{

namespace
{

// Values of other types (a bool or a 64-bit number set through QSettings directly) are kept
// in the nearest type the registry knows rather than dropped.
QVariant storable(const QVariant &value)
{
    using RegistryScript::ValueKind;
    if (RegistryScript::kindOf(value) != ValueKind::Other)
        return value;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar: {
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        if (ok && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
        break;
    }
    default:
        break;
    }
    if (value.canConvert<QString>())
        return value.toString();
    return {};
}

bool readDevice(QIODevice &device, QSettings::SettingsMap &map)
{
    if (device.size() > RegistryScript::kMaxScriptBytes)
        return false;
    map = read(device.readAll());
    return true;
}

bool writeDevice(QIODevice &device, const QSettings::SettingsMap &map)
{
    // A file readDevice would refuse is not written: the one on disk stays.
    const QByteArray bytes = write(map);
    if (bytes.size() > RegistryScript::kMaxScriptBytes)
        return false;
    if (device.write(bytes) != bytes.size())
        return false;
    // The bytes still in the buffer: QSettings commits its QSaveFile without
    // looking whether they reached the disk (Qt 6.4).
    auto *file = qobject_cast<QFileDevice *>(&device);
    return !file || file->flush();
}

} // namespace

QSettings::Format format()
{
    // A process-wide registration handle, immutable once made: QSettings keeps its formats in
    // a table of its own, so the registration happens exactly once.
    static const QSettings::Format registered = QSettings::registerFormat(
        QStringLiteral("reg"), &readDevice, &writeDevice, Qt::CaseSensitive);
    return registered;
}

QByteArray write(const QSettings::SettingsMap &map)
{
    RegistryScript::KeyNode root;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QVariant value = storable(it.value());
        if (!value.isValid())
            continue;
        QStringList parts = it.key().split(u'/', Qt::SkipEmptyParts);
        if (parts.isEmpty())
            continue;
        const QString name = parts.takeLast();
        RegistryScript::KeyNode *node = &root;
        for (const QString &part : parts)
            node = &node->children[part];
        node->values[name] = value;
    }
    QString text = RegistryScript::headerLine() + QStringLiteral("\n\n");
    RegistryScript::appendKey(text, RegistryScript::rootName(), RegistryScript::treePath(), root);
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text.toUtf8();
}

QSettings::SettingsMap read(const QByteArray &bytes)
{
    QSettings::SettingsMap map;
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    const QStringList rawLines = text.split(u'\n');

    bool inTree = false;
    QString group;
    QString pending; // a hex value continued over several lines
    for (const QString &raw : rawLines) {
        QString line = raw.trimmed();
        if (!pending.isEmpty()) {
            line = pending + line;
            pending.clear();
        }
        if (line.endsWith(u'\\') && !line.startsWith(u'[')) {
            line.chop(1);
            if (line.size() < RegistryScript::kMaxLineLength)
                pending = line;
            continue;
        }
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            inTree = false;
            if (line.startsWith(RegistryScript::keyPrefix()) && line.endsWith(u']')) {
                const QString path = line.mid(RegistryScript::keyPrefix().size(),
                                              line.size() - RegistryScript::keyPrefix().size() - 1);
                inTree = RegistryScript::groupOfKeyPath(path, &group) ==
                         RegistryScript::KeyPathCheck::Inside;
            }
            continue;
        }
        RegistryScript::ValueLine v;
        if (!inTree || !RegistryScript::splitValueLine(line, &v))
            continue;
        if (!v.isDefault && !RegistryScript::isValidValueName(v.name))
            continue;
        QVariant value;
        if (RegistryScript::parseData(v.data, true, &value) != RegistryScript::DataError::None)
            continue;
        map.insert(group.isEmpty() ? v.name : group + u'/' + v.name, value);
    }
    return map;
}

} // namespace helixor::SettingsFile
