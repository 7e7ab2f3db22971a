/*
 * Reads and writes the Database group of the settings store for the Database Settings dialog. read
 * gives each absent key its default (connection type 0, empty data source name, store-files off,
 * previous inspections shown, reminders on every 30 days). applyDatabaseSettings writes all six
 * values back, reschedules the backup reminder first when its settings changed, and reports
 * whether a connection-related value changed.
 */
#include "shell/DatabaseSettings.h"

#include "settings/BackupReminder.h"
#include "settings/SettingsStore.h"

namespace helixor
{

namespace
{
const QString kDb = QStringLiteral("Database");
}

DatabaseSettingsValues DatabaseSettingsValues::read(const SettingsStore &store)
{
    DatabaseSettingsValues v;
    v.connectionType = store.readInt(kDb, QStringLiteral("ConnectionType"), 0);
    v.dataSourceName = store.readString(kDb, QStringLiteral("DSN"), QString());
    // Flags are stored as integers, so any nonzero value reads as true.
    v.storeFilesToDatabase = store.readInt(kDb, QStringLiteral("Store Files To Database"), 0) != 0;
    v.showPreviousInspections =
        store.readInt(kDb, QStringLiteral("Show Previous Inspections"), 1) != 0;
    v.backupRemindersEnabled =
        store.readInt(kDb, QStringLiteral("Enable Backup Reminders"), 1) != 0;
    v.backupReminderFrequency = store.readInt(kDb, QStringLiteral("Backup Reminder Frequency"), 30);
    return v;
}

bool applyDatabaseSettings(SettingsStore &store, const DatabaseSettingsValues &before,
                           const DatabaseSettingsValues &after, const QDate &today,
                           const QLocale &locale)
{
    // The reminder date is rewritten only when the flag or frequency changed, so saving other
    // edits keeps the pending date. It is rewritten even when reminders were just turned off.
    // Changing 30 to 7 days sets the next reminder to today plus 7.
    if (before.backupRemindersEnabled != after.backupRemindersEnabled ||
        before.backupReminderFrequency != after.backupReminderFrequency)
        BackupReminder::writeNextReminder(store, today.addDays(after.backupReminderFrequency),
                                          locale);
    store.writeInt(kDb, QStringLiteral("ConnectionType"), after.connectionType);
    store.writeString(kDb, QStringLiteral("DSN"), after.dataSourceName);
    // The bools are written through writeInt as 0 or 1, which read turns back into the same flag.
    store.writeInt(kDb, QStringLiteral("Store Files To Database"), after.storeFilesToDatabase);
    store.writeInt(kDb, QStringLiteral("Show Previous Inspections"), after.showPreviousInspections);
    store.writeInt(kDb, QStringLiteral("Enable Backup Reminders"), after.backupRemindersEnabled);
    store.writeInt(kDb, QStringLiteral("Backup Reminder Frequency"), after.backupReminderFrequency);
    // The reminder and show-previous-inspections values do not count here, since they take effect
    // without a restart.
    return before.connectionType != after.connectionType ||
           before.dataSourceName != after.dataSourceName ||
           before.storeFilesToDatabase != after.storeFilesToDatabase;
}

} // namespace helixor
