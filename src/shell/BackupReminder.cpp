/*
 * Reads the start-up values of the Database section and decides at close whether to ask for a
 * backup; the question text is fixed.
 */
#include "shell/BackupReminder.h"

#include "settings/BackupReminder.h"
#include "settings/SettingsStore.h"

namespace helixor
{

DatabaseStartupSettings readDatabaseStartupSettings(SettingsStore &store, const QDate &today,
                                                    const QLocale &locale)
{
    const QString db = QStringLiteral("Database");
    DatabaseStartupSettings s;
    s.connectionType = store.readInt(db, QStringLiteral("ConnectionType"), 0);
    s.dataSourceName = store.readString(db, QStringLiteral("DSN"), QString());
    // Integer flags count as on for any nonzero value; the defaults leave previous inspections and
    // backup reminders on.
    s.storeFilesToDatabase = store.readInt(db, QStringLiteral("Store Files To Database"), 0) != 0;
    s.showPreviousInspections =
        store.readInt(db, QStringLiteral("Show Previous Inspections"), 1) != 0;
    s.backupRemindersEnabled = store.readInt(db, QStringLiteral("Enable Backup Reminders"), 1) != 0;
    // A connection type other than 0 turns reminders off whatever the stored flag says.
    if (s.connectionType != 0)
        s.backupRemindersEnabled = false;
    s.backupReminderFrequency = store.readInt(db, QStringLiteral("Backup Reminder Frequency"), 30);
    s.nextBackupReminder = BackupReminder::nextReminder(store, today, locale);
    return s;
}

bool backupReminderDue(const DatabaseStartupSettings &settings, const QDate &today)
{
    if (!settings.backupRemindersEnabled)
        return false;
    // An unreadable stored date makes the reminder due, as does a date of today or earlier: a
    // reminder set for today asks today.
    if (!settings.nextBackupReminder.isValid())
        return true;
    const QDate when = settings.nextBackupReminder.date();
    return !when.isValid() || when <= today;
}

QString backupReminderQuestion()
{
    return QStringLiteral(
        "Would you like to backup your data now?\n\nIf you do not want to be reminded to backup "
        "your data you can turn off this notification by selecting Database->Settings from the "
        "main menu and un-checking 'Enable reminders to backup all data' option.");
}

} // namespace helixor
