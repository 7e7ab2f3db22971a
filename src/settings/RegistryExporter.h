#pragma once

#include <QString>

namespace helixor
{

class Prompter;
class SettingsStore;

// Writes the settings tree, or one key of it, as a registry script: the backup of Backup All
// Data and the service exports. The store stands for the key "Software\Quorlin\Helixor" of the
// root HKEY_CURRENT_USER; a key path is that text or a key below it.
class RegistryExporter
{
public:
    explicit RegistryExporter(SettingsStore &store);

    // The key and everything below it, "\n" line ends; empty when the key does not exist or
    // lies outside the store (such a key cannot be opened, which is not an error).
    QString keyText(const QString &rootName, const QString &keyPath) const;
    // Header line, an empty line, then keyText().
    QString exportToText(const QString &rootName, const QString &keyPath) const;
    // Writes exportToText() to a file with CR LF line ends. With append set, the existing file
    // is kept and the text starts with an empty line instead of the header. The file is
    // replaced in one step, so a failed export never leaves a half-written backup behind.
    bool exportToFile(const QString &rootName, const QString &keyPath, const QString &filePath,
                      bool append, Prompter &prompter) const;

private:
    SettingsStore &m_store;
};

} // namespace helixor
