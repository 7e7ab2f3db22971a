/*
 * Turns what the Database Settings dialog edited into stored settings and decides whether the
 * program must restart. apply removes any password from the data source text and copies only the
 * dialog's fields over a freshly loaded copy of the section. It moves the next backup reminder
 * when the reminder options changed, then saves and syncs. Last, it compares the connection fields
 * with what the dialog showed to decide on a restart.
 */
#include "database/DatabaseSettingsChange.h"

#include "core/Prompter.h"
#include "database/OdbcDataSources.h"
#include "settings/BackupReminder.h"
#include "settings/SettingsStore.h"

#include <QLocale>

namespace helixor::DatabaseSettingsChange
{

QStringList frequencyChoices()
{
    return {"1", "7", "30", "90", "180", "356"};
}

bool apply(SettingsStore &store, const DatabaseSettings &edited, const DatabaseSettings &before,
           const QDate &today, Prompter &prompter)
{
    // The settings file is plain text: a password stays in the data source's own
    // configuration (odbc.ini), never here.
    const QString storedDsn = OdbcDataSources::withoutPassword(edited.dsn);
    // A difference means withoutPassword removed something; only the stripped text is saved and
    // compared below.
    if (storedDsn != edited.dsn)
        prompter.showMessage(QStringLiteral(
            "The password in the connect string was not stored. Keep the password in the "
            "ODBC data source's own configuration and enter the data source name here."));
    // Starting from the loaded section keeps every field the dialog does not edit, including
    // nextBackupReminder whenever the reminder options are unchanged.
    const DatabaseSettings loaded = DatabaseSettings::load(store);
    DatabaseSettings stored = loaded;
    stored.connectionType = edited.connectionType;
    stored.dsn = storedDsn;
    stored.storeFilesToDatabase = edited.storeFilesToDatabase;
    stored.showPreviousInspections = edited.showPreviousInspections;
    stored.enableBackupReminders = edited.enableBackupReminders;
    stored.backupReminderFrequency = edited.backupReminderFrequency;
    // Example: switching reminders on with frequency 30 stores today plus 30 days, formatted for
    // the current locale.
    if (edited.enableBackupReminders != before.enableBackupReminders ||
        edited.backupReminderFrequency != before.backupReminderFrequency)
        stored.nextBackupReminder =
            BackupReminder::formatDate(today.addDays(edited.backupReminderFrequency), QLocale());
    stored.save(store, loaded);
    store.sync();
    // Comparing the stripped DSN means retyping the same name with a password added is no change
    // and needs no restart; the other fields never need one.
    if (edited.connectionType != before.connectionType || storedDsn != before.dsn ||
        edited.storeFilesToDatabase != before.storeFilesToDatabase) {
        prompter.showMessage(
            QStringLiteral("Helixor needs to exit for database changes to take effect."));
        return true;
    }
    return false;
}

// The check for "DSN=" is case-sensitive, so text that spells the key in lower case is kept whole
// and trimmed.
QString dsnFieldFromConnectString(const QString &connectString)
{
    // A driver connect string without a data source name is kept whole: the
    // connection accepts it in place of a name.
    if (!connectString.contains(QLatin1String("DSN=")))
        return connectString.trimmed();
    return OdbcDataSources::dsnFromConnectString(connectString);
}

} // namespace helixor::DatabaseSettingsChange
