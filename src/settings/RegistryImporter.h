#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace helixor
{

class Prompter;
class SettingsStore;

// Reads a registry script into the settings store: Restore All Data (from a file) and the
// in-memory scripts the program builds itself (from a text). Whatever the script says, only
// keys inside "HKEY_CURRENT_USER\Software\Quorlin\Helixor" are ever written.
// The script is read whole first: an import that would make the settings file too large to
// be read again writes nothing. Otherwise the values up to the first bad line are written and
// the bad line stops the import with one message.
class RegistryImporter
{
public:
    explicit RegistryImporter(SettingsStore &store);

    bool importFromFile(const QString &filePath, Prompter &prompter);
    // Lines are taken up to each line feed; text after the last one is not read. The header
    // line is checked only when headerPresent is set. Unlike a file, a text may also set a
    // key's default value ("@=").
    bool importFromText(const QString &text, bool headerPresent, Prompter &prompter);

    // The texts shown to the user.
    static QString openFailedMessage(const QString &filePath);
    static QString headerMessage();
    static QString outsideTreeMessage();
    static QString createKeyMessage();
    static QString valueWithoutKeyMessage();
    static QString unsupportedTypeMessage();
    static QString tooLargeMessage();
    static QString notTextMessage();
    static QString lineTooLongMessage();
    static QString keyNotClosedMessage();
    static QString badValueNameMessage();
    static QString badDwordMessage();
    static QString unterminatedStringMessage();
    static QString valueTooLongMessage();
    static QString notWrittenMessage(const QString &settingsFile);

private:
    enum class Source { File, Text };
    bool importLines(const QStringList &lines, Source source, Prompter &prompter);
    // The values of the lines up to the first bad one; the bad line's message, or empty.
    QString parseLines(const QStringList &lines, Source source,
                       QList<std::pair<QString, QVariant>> &values);
    bool fail(const QString &message, Prompter &prompter);

    SettingsStore &m_store;
};

} // namespace helixor
