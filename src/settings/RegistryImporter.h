#pragma once

#include <QString>
#include <QStringList>

namespace helixor
{

class Prompter;
class SettingsStore;

// Reads a registry script into the settings store: Restore All Data (from a file) and the
// in-memory scripts the program builds itself (from a text). Whatever the script says, only
// keys inside "HKEY_CURRENT_USER\Software\Quorlin\Helixor" are ever written.
// The import stops at the first bad line with one message; values already written stay
// written.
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

private:
    enum class Source { File, Text };
    bool importLines(const QStringList &lines, Source source, Prompter &prompter);
    bool fail(const QString &message, Prompter &prompter);

    SettingsStore &m_store;
};

} // namespace helixor
