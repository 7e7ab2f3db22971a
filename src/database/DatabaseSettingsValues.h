#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace helixor
{

class Prompter;
class SettingsStore;

// What the "Database Settings" dialog edits: the "Database" section of the
// settings store. Reading, writing and the consequences of a change live
// here so that the dialog stays a form.
struct DatabaseSettingsValues {
    int connectionType = 0; // 0 the embedded file, 1 an ODBC data source
    QString dsn;
    bool storeFilesToDatabase = false;
    bool showPreviousInspections = true;
    bool enableBackupReminders = true;
    int backupReminderFrequency = 30; // days

    static QStringList frequencyChoices() { return {"1", "7", "30", "90", "180", "356"}; }

    static DatabaseSettingsValues read(const SettingsStore &settings);
    // Writes the values. When the reminder changed, the next reminder becomes
    // today + the frequency. Returns true when the program must exit for the
    // change to take effect (after telling the user so).
    bool write(SettingsStore &settings, const DatabaseSettingsValues &before, const QDate &today,
               Prompter &prompter) const;
    // The text for a DSN field from a connect string the chooser returned.
    static QString dsnFieldFromConnectString(const QString &connectString);
};

} // namespace helixor
