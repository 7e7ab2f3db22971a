#include "shell/BackupReminder.h"

#include "settings/SettingsStore.h"

namespace helixor
{

namespace
{

const QString kDatabase = QStringLiteral("Database");
const QString kNextReminder = QStringLiteral("Next Backup Reminder");
const QString kNotSet = QStringLiteral("NOT SET");

// The locale's short date form with the year always written in full: the short
// form of many locales has a two-digit year, which reads back a century early.
QString fullYearShortFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

} // namespace

QString formatReminderDate(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, fullYearShortFormat(locale));
}

DateValue parseReminderDate(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    QDate date = locale.toDate(trimmed, fullYearShortFormat(locale));
    if (!date.isValid()) {
        date = locale.toDate(trimmed, QLocale::ShortFormat);
        // A two-digit year reads as 19xx; the reminder is always a recent date.
        if (date.isValid() && date.year() < 1970)
            date = date.addYears(100);
    }
    if (!date.isValid())
        return DateValue::invalid();
    return DateValue::fromDate(date);
}

DatabaseStartupSettings readDatabaseStartupSettings(SettingsStore &store, const QDate &today,
                                                    const QLocale &locale)
{
    DatabaseStartupSettings s;
    s.connectionType = store.readInt(kDatabase, QStringLiteral("ConnectionType"), 0);
    s.dataSourceName = store.readString(kDatabase, QStringLiteral("DSN"), QString());
    s.storeFilesToDatabase =
        store.readInt(kDatabase, QStringLiteral("Store Files To Database"), 0) != 0;
    s.showPreviousInspections =
        store.readInt(kDatabase, QStringLiteral("Show Previous Inspections"), 1) != 0;
    s.backupRemindersEnabled =
        store.readInt(kDatabase, QStringLiteral("Enable Backup Reminders"), 1) != 0;
    if (s.connectionType != 0)
        s.backupRemindersEnabled = false;
    s.backupReminderFrequency =
        store.readInt(kDatabase, QStringLiteral("Backup Reminder Frequency"), 30);

    const QString stored = store.readString(kDatabase, kNextReminder, kNotSet);
    if (stored == kNotSet) {
        const QDate next = today.addDays(s.backupReminderFrequency);
        s.nextBackupReminder = DateValue::fromDate(next);
        store.writeString(kDatabase, kNextReminder, formatReminderDate(next, locale));
    } else {
        s.nextBackupReminder = parseReminderDate(stored, locale);
    }
    return s;
}

bool backupReminderDue(const DatabaseStartupSettings &settings, const QDate &today)
{
    if (!settings.backupRemindersEnabled)
        return false;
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
