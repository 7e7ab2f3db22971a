/*
 * Reads the Database section of the settings store key by key into a DatabaseSettingsValues and
 * writes it back the same way. write removes any password from the data source and saves every
 * field. It moves the next backup reminder only when the reminder options changed, syncs the
 * store, and returns true when a connection change requires the program to exit.
 * dsnFieldFromConnectString prepares chooser output for the DSN field.
 */
#include "database/DatabaseSettingsValues.h"

#include "core/Prompter.h"
#include "database/OdbcDataSources.h"
#include "settings/BackupReminder.h"
#include "settings/SettingsStore.h"

#include <QLocale>

namespace helixor
{

namespace
{
const QString kSection = QStringLiteral("Database");
}

// Missing keys give the struct's own defaults: type 0, empty DSN, files not stored, previous
// inspections and reminders on, 30 days. Flags are stored as integers, and any nonzero value reads
// as true.
DatabaseSettingsValues DatabaseSettingsValues::read(const SettingsStore &s)
{
    DatabaseSettingsValues v;
    v.connectionType = s.readInt(kSection, QStringLiteral("ConnectionType"), 0);
    v.dsn = s.readString(kSection, QStringLiteral("DSN"), QString());
    v.storeFilesToDatabase = s.readInt(kSection, QStringLiteral("Store Files To Database"), 0) != 0;
    v.showPreviousInspections =
        s.readInt(kSection, QStringLiteral("Show Previous Inspections"), 1) != 0;
    v.enableBackupReminders =
        s.readInt(kSection, QStringLiteral("Enable Backup Reminders"), 1) != 0;
    v.backupReminderFrequency =
        s.readInt(kSection, QStringLiteral("Backup Reminder Frequency"), 30);
    return v;
}

bool DatabaseSettingsValues::write(SettingsStore &s, const DatabaseSettingsValues &before,
                                   const QDate &today, Prompter &prompter) const
{
    // The settings file is plain text: a password stays in the data source's own
    // configuration (odbc.ini), never here.
    const QString storedDsn = OdbcDataSources::withoutPassword(dsn);
    // A difference means withoutPassword removed something; the stripped text is what gets written
    // and compared below.
    if (storedDsn != dsn)
        prompter.showMessage(QStringLiteral(
            "The password in the connect string was not stored. Keep the password in the "
            "ODBC data source's own configuration and enter the data source name here."));
    // Every key is written on each call, whether or not its value changed.
    s.writeInt(kSection, QStringLiteral("ConnectionType"), connectionType);
    s.writeString(kSection, QStringLiteral("DSN"), storedDsn);
    s.writeInt(kSection, QStringLiteral("Store Files To Database"), storeFilesToDatabase ? 1 : 0);
    s.writeInt(kSection, QStringLiteral("Show Previous Inspections"),
               showPreviousInspections ? 1 : 0);
    s.writeInt(kSection, QStringLiteral("Enable Backup Reminders"), enableBackupReminders ? 1 : 0);
    s.writeInt(kSection, QStringLiteral("Backup Reminder Frequency"), backupReminderFrequency);
    // Example: changing the frequency from 30 to 7 writes a next reminder seven days after today;
    // an unchanged reminder leaves the stored date alone.
    if (enableBackupReminders != before.enableBackupReminders ||
        backupReminderFrequency != before.backupReminderFrequency)
        BackupReminder::writeNextReminder(s, today.addDays(backupReminderFrequency), QLocale());
    s.sync();
    // Only the connection type, the stripped DSN and file storage force an exit; retyping the same
    // name with a password added is no change.
    if (connectionType != before.connectionType || storedDsn != before.dsn ||
        storeFilesToDatabase != before.storeFilesToDatabase) {
        prompter.showMessage(
            QStringLiteral("Helixor needs to exit for database changes to take effect."));
        return true;
    }
    return false;
}

// Text without "DSN=" (case-sensitive) is returned trimmed as it is; anything else is reduced by
// dsnFromConnectString.
QString DatabaseSettingsValues::dsnFieldFromConnectString(const QString &connectString)
{
    // A driver connect string without a data source name is kept whole: the
    // connection accepts it in place of a name.
    if (!connectString.contains(QLatin1String("DSN=")))
        return connectString.trimmed();
    return OdbcDataSources::dsnFromConnectString(connectString);
}

} // namespace helixor
