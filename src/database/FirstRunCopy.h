#pragma once

#include <QString>

namespace helixor
{

class Prompter;
class SettingsStore;

// The first start in a data folder: the database file is taken from an older
// installation's program folder (with its data folder), else from the blank
// database delivered with the program, else created empty with the base tables.
class FirstRunCopy
{
public:
    FirstRunCopy(SettingsStore &settings, Prompter &prompter)
        : m_settings(settings), m_prompter(prompter)
    {
    }

    // Returns the database file to open, or empty after telling the user why
    // there is none. createdEmpty() then says whether the caller must create
    // the base tables in a new file.
    QString prepare(const QString &dataFolder, const QString &programFolder);
    bool createdEmpty() const { return m_createdEmpty; }
    // The file is new to the shop (empty, or the blank database's copy), not
    // an older installation's data.
    bool isNewDatabase() const { return m_createdEmpty || m_copiedBlank; }

    // Copies a folder with its contents into target (target/<name of folder>),
    // creating folders silently. Refuses to copy a folder into itself.
    static bool copyFolderInto(const QString &folder, const QString &target);

private:
    void setDataDirectory(const QString &dataFolder);

    SettingsStore &m_settings;
    Prompter &m_prompter;
    bool m_createdEmpty = false;
    bool m_copiedBlank = false;
};

} // namespace helixor
