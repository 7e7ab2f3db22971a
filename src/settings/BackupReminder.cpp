/*
 * Keeps the next backup reminder date as text in the Database settings and decides at close
 * whether to ask for a backup. Dates are written in the locale's short format with the year
 * widened to four digits. They are read back by trying that wide format first, then the plain
 * short format with a century correction. nextReminder must run before due() sees the settings,
 * because it turns the "NOT SET" marker into a real date and writes it to the store;
 * settingsAtStartup does exactly that and then reloads the section.
 */
#include "settings/BackupReminder.h"

#include "settings/SettingsStore.h"

namespace helixor::BackupReminder
{

namespace
{

// The marker a settings file holds instead of a date; nextReminder replaces it on the first start
// that finds it.
QString notSet()
{
    return QStringLiteral("NOT SET");
}

// Widens a short year field ("yy") to four digits; leaves "yyyy" alone.
QString fourDigitYearFormat(const QString &format)
{
    // Checked first so that a format already holding "yyyy" is not turned into "yyyyyyyy" by the
    // replace below.
    if (format.contains(QStringLiteral("yyyy")))
        return format;
    QString f = format;
    // Replaces every "yy", so "M/d/yy" becomes "M/d/yyyy".
    f.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return f;
}

} // namespace

QString formatDate(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, fourDigitYearFormat(locale.dateFormat(QLocale::ShortFormat)));
}

QDate parseDate(const QString &text, const QLocale &locale, const QDate &today)
{
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    // A text written by formatDate carries four year digits, so this read normally succeeds.
    const QDate wide = locale.toDate(text, fourDigitYearFormat(shortFormat));
    if (wide.isValid())
        return wide;
    // Fallback for a text in the locale's unwidened short format.
    QDate d = locale.toDate(text, shortFormat);
    // Only a two-digit year gets the century correction: with today in 2024, a text read as 1925
    // is below 1974 and becomes 2025, while 1975 stays.
    if (!d.isValid() || shortFormat.contains(QStringLiteral("yyyy")))
        return d;
    // Qt reads "yy" as 19yy; a reminder date lies near today, not a century back.
    while (d.isValid() && d.year() < today.year() - 50)
        d = d.addYears(100);
    return d;
}

DateValue nextReminder(SettingsStore &store, const QDate &today, const QLocale &locale)
{
    DatabaseSettings settings = DatabaseSettings::load(store);
    // The marker becomes today plus the frequency in days; for example, a frequency of 30 on 1
    // March gives 31 March.
    if (settings.nextBackupReminder == notSet()) {
        // The copy as loaded is passed to save alongside the changed settings.
        const DatabaseSettings loaded = settings;
        const QDate next = today.addDays(settings.backupReminderFrequency);
        settings.nextBackupReminder = formatDate(next, locale);
        settings.save(store, loaded);
        return DateValue::fromDate(next);
    }
    const QDate parsed = parseDate(settings.nextBackupReminder, locale, today);
    // An unreadable text yields an invalid DateValue rather than a guessed date.
    return parsed.isValid() ? DateValue::fromDate(parsed) : DateValue::invalid();
}

DatabaseSettings settingsAtStartup(SettingsStore &store, const QDate &today, const QLocale &locale)
{
    // Called only for its write-back of the marker; the returned date is dropped and the section
    // is reloaded so the caller sees the settled text.
    nextReminder(store, today, locale);
    return DatabaseSettings::load(store);
}

bool due(const DatabaseSettings &settings, const QDate &today, const QLocale &locale)
{
    if (!settings.backupRemindersActive())
        return false;
    const QDate when = parseDate(settings.nextBackupReminder, locale, today);
    // An unparsable date counts as due, so a damaged value still prompts instead of silencing
    // reminders for good.
    return !when.isValid() || when <= today;
}

QString question()
{
    return QStringLiteral(
        "Would you like to backup your data now?\n\nIf you do not want to be reminded to backup "
        "your data you can turn off this notification by selecting Database->Settings from the "
        "main menu and un-checking 'Enable reminders to backup all data' option.");
}

} // namespace helixor::BackupReminder
