/*
 * Reads registry-script text into the settings store in two passes. importFromFile and
 * importFromText each turn their input into lines without the header and hand them to importLines.
 * parseLines turns those lines into group/value pairs and stops at the first bad line with its
 * message. importLines then checks that the merged settings would still fit under the script size
 * limit before it writes any pair. Every failure goes through fail, which syncs the store and
 * shows one error message.
 */
#include "settings/RegistryImporter.h"

#include "core/FileAccess.h"
#include "core/Prompter.h"
#include "settings/RegistryScript.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"

#include <QSettings>
#include <QStringDecoder>

namespace helixor
{

namespace
{
// Shared opening for every message about damaged script content.
QString corrupted(const char *what)
{
    return QStringLiteral("The Helixor registry file is corrupted. ") + QLatin1String(what);
}
} // namespace

QString RegistryImporter::openFailedMessage(const QString &filePath)
{
    return QStringLiteral("Unable to open file '") + filePath + QStringLiteral("' for import.");
}
QString RegistryImporter::headerMessage()
{
    return corrupted("The header line is incorrect.");
}
QString RegistryImporter::outsideTreeMessage()
{
    return corrupted("Key is outside Helixor tree.");
}
QString RegistryImporter::createKeyMessage()
{
    return QStringLiteral("Could not create Helixor registry key.");
}
QString RegistryImporter::valueWithoutKeyMessage()
{
    return corrupted("Value appears without a key.");
}
QString RegistryImporter::unsupportedTypeMessage()
{
    return corrupted("Unsupported value type.");
}
QString RegistryImporter::tooLargeMessage()
{
    return QStringLiteral("The Helixor registry file is too large. It was not imported.");
}
QString RegistryImporter::notTextMessage()
{
    return corrupted("The file is not UTF-8 text.");
}
QString RegistryImporter::lineTooLongMessage()
{
    return corrupted("A line is too long.");
}
QString RegistryImporter::keyNotClosedMessage()
{
    return corrupted("Key line is not closed.");
}
QString RegistryImporter::badValueNameMessage()
{
    return corrupted("Value name is not valid.");
}
QString RegistryImporter::badDwordMessage()
{
    return corrupted("Dword value is not a 32-bit hexadecimal number.");
}
QString RegistryImporter::unterminatedStringMessage()
{
    return corrupted("String value is not terminated.");
}
QString RegistryImporter::valueTooLongMessage()
{
    return corrupted("A value is too long.");
}
QString RegistryImporter::notWrittenMessage(const QString &settingsFile)
{
    return QStringLiteral("Could not write the Helixor settings file '") + settingsFile +
           QStringLiteral("'.");
}

RegistryImporter::RegistryImporter(SettingsStore &store) : m_store(store) {}

bool RegistryImporter::fail(const QString &message, Prompter &prompter)
{
    // Syncs first so that any values already set before the failure are flushed before the message
    // appears.
    m_store.sync();
    prompter.showMessage(message, Prompter::Icon::Error);
    return false;
}

bool RegistryImporter::importFromFile(const QString &filePath, Prompter &prompter)
{
    // Only a regular file: a device or a pipe could be endless.
    const FileAccess::ReadResult file =
        FileAccess::readRegularFile(filePath, RegistryScript::kMaxScriptBytes);
    // Checked before ok() so that an oversized file gets its own message instead of the open
    // failure.
    if (file.status == FileAccess::ReadResult::Status::TooLarge)
        return fail(tooLargeMessage(), prompter);
    if (!file.ok())
        return fail(openFailedMessage(filePath), prompter);
    const QByteArray &bytes = file.bytes;
    // A stateless decoder over the whole buffer; any invalid UTF-8 sequence sets hasError and
    // rejects the file.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(bytes);
    if (decode.hasError())
        return fail(notTextMessage(), prompter);
    // A leading byte order mark would otherwise make the header comparison fail.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);

    QStringList lines = text.split(u'\n');
    // trimmed also removes the "\r" of a CR LF line end, so an exported file passes.
    const QString header = lines.isEmpty() ? QString() : lines.first().trimmed();
    if (header != RegistryScript::headerLine())
        return fail(headerMessage(), prompter);
    // The header matched, so the list is not empty here.
    lines.removeFirst();
    return importLines(lines, Source::File, prompter);
}

bool RegistryImporter::importFromText(const QString &text, bool headerPresent, Prompter &prompter)
{
    // size() counts UTF-16 units, which are compared here with the byte limit.
    if (text.size() > RegistryScript::kMaxScriptBytes)
        return fail(tooLargeMessage(), prompter);
    QStringList lines = text.split(u'\n');
    // "a\nb" splits into "a" and "b", and only "a" is read; a text ending in "\n" loses only the
    // empty last part.
    lines.removeLast(); // the text after the last line feed (or all of it) is not read
    if (headerPresent) {
        if (lines.isEmpty() || lines.first().trimmed() != RegistryScript::headerLine())
            return fail(headerMessage(), prompter);
        lines.removeFirst();
    }
    return importLines(lines, Source::Text, prompter);
}

bool RegistryImporter::importLines(const QStringList &lines, Source source, Prompter &prompter)
{
    // The script is read whole before anything is written: the values up to
    // the first bad line (which stay written, as they always have), then
    // whether the settings file can still hold them.
    QList<std::pair<QString, QVariant>> values;
    // A parse error does not stop the import here: the values before the bad line are still
    // written below.
    const QString error = parseLines(lines, source, values);

    QSettings &settings = m_store.settings();
    QSettings::SettingsMap after;
    // The current settings with the parsed values laid over them, which is the store as it will be
    // after the write.
    for (const QString &key : settings.allKeys())
        after.insert(key, settings.value(key));
    for (const auto &[key, value] : values)
        after.insert(key, value);
    // A settings file beyond what it is read with would come back empty at
    // the next start, and its next write would keep only the values changed.
    if (SettingsFile::write(after).size() > RegistryScript::kMaxScriptBytes)
        return fail(tooLargeMessage(), prompter);

    // Nothing has been set before this point, so an import refused for size leaves the store as it
    // was.
    for (const auto &[key, value] : values)
        settings.setValue(key, value);
    m_store.sync();
    // A store that could not be written is reported before any parse error.
    if (!m_store.isWritable())
        return fail(notWrittenMessage(m_store.filePath()), prompter);
    // The parse error is reported last, after the values that preceded it have been saved.
    if (!error.isEmpty())
        return fail(error, prompter);
    return true;
}

QString RegistryImporter::parseLines(const QStringList &lines, Source source,
                                     QList<std::pair<QString, QVariant>> &values)
{
    const QString prefix = RegistryScript::keyPrefix();
    bool keyOpen = false;
    bool foreignKey = false; // values under a key of another root are not ours to write
    QString group;

    // A binary value, or a text holding a line break ("hex(1):"), goes on over
    // lines that end in a backslash, as the exporter writes them.
    QString pending;
    // A line continues only when it ends in a backslash and is a value line whose data starts with
    // "hex", so a string value ending in a backslash is not joined to the next line.
    auto continues = [](const QString &line) {
        RegistryScript::ValueLine v;
        return line.endsWith(u'\\') && RegistryScript::splitValueLine(line, &v) &&
               v.data.startsWith(QStringLiteral("hex"));
    };
    // Runs one step past the last line so that a value still pending when the script ends is
    // processed.
    for (qsizetype i = 0; i <= lines.size(); ++i) {
        QString line;
        if (i < lines.size()) {
            const QString &raw = lines[i];
            // The raw line is checked before joining, and the joined line again below, so a long
            // continued value cannot grow without limit.
            if (raw.size() > RegistryScript::kMaxLineLength)
                return lineTooLongMessage();
            // Continuation lines are trimmed, which drops the two-space indent the writer adds: a
            // line ending in "hex:01,\" followed by "  02" gives "hex:01,02".
            line = pending + raw.trimmed();
            pending.clear();
            if (line.size() > RegistryScript::kMaxLineLength)
                return lineTooLongMessage();
            if (continues(line)) {
                // The backslash is removed, and pending keeps growing until a line without one
                // arrives.
                pending = line.chopped(1);
                continue;
            }
        } else {
            line = pending; // the script ended inside a continued value
        }
        if (line.isEmpty())
            continue;

        if (line.startsWith(u'[')) {
            // A key of another root: its values are skipped without a message until the next key
            // line of this root.
            if (!line.startsWith(prefix)) {
                keyOpen = false;
                foreignKey = true;
                continue;
            }
            if (!line.endsWith(u']'))
                return keyNotClosedMessage();
            // The text between the prefix and the closing bracket, checked against the tree and
            // turned into a slash-separated group.
            const QString path = line.mid(prefix.size(), line.size() - prefix.size() - 1);
            switch (RegistryScript::groupOfKeyPath(path, &group)) {
            case RegistryScript::KeyPathCheck::Outside:
                return outsideTreeMessage();
            case RegistryScript::KeyPathCheck::Invalid:
                return createKeyMessage();
            case RegistryScript::KeyPathCheck::Inside:
                break;
            }
            keyOpen = true;
            foreignKey = false;
            continue;
        }

        // A value before any key is an error, unless it follows a key of another root.
        if (!keyOpen) {
            if (foreignKey)
                continue;
            return valueWithoutKeyMessage();
        }

        RegistryScript::ValueLine value;
        // Lines that are not value lines, such as comments, are ignored.
        if (!RegistryScript::splitValueLine(line, &value))
            continue;
        // Default values from a file are skipped; only an in-program text writes them.
        if (value.isDefault && source == Source::File)
            continue;
        if (!value.isDefault && !RegistryScript::isValidValueName(value.name))
            return badValueNameMessage();

        QVariant data;
        switch (RegistryScript::parseData(value.data, true, &data)) {
        case RegistryScript::DataError::None:
            break;
        case RegistryScript::DataError::BadDword:
            return badDwordMessage();
        case RegistryScript::DataError::UnterminatedString:
            return unterminatedStringMessage();
        case RegistryScript::DataError::Unsupported:
        // Malformed hex bytes are reported with the same unsupported-type message.
        case RegistryScript::DataError::BadBinary:
            return unsupportedTypeMessage();
        }
        // The settings file could not keep it: it would be lost at the next start.
        QString probe;
        // A value the writer would refuse, such as one with an overlong name, string or binary, is
        // refused here, so everything imported can be exported again.
        if (!RegistryScript::appendValue(probe, value.name, data))
            return valueTooLongMessage();
        // The store key is the group path plus the name, so group "A/B" and name "x" give "A/B/x";
        // at the tree root it is the name alone.
        values.append({group.isEmpty() ? value.name : group + u'/' + value.name, data});
    }
    return {};
}

} // namespace helixor
