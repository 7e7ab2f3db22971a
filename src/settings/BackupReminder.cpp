#include "settings/BackupReminder.h"

#include "settings/SettingsCatalogue.h"
#include "settings/SettingsStore.h"

namespace helixor::BackupReminder
{

namespace
{

QString notSet()
{
    return QStringLiteral("NOT SET");
}

QString name()
{
    return QStringLiteral("Next Backup Reminder");
}

// Widens a short year field ("yy") to four digits; leaves "yyyy" alone.
QString fourDigitYearFormat(const QString &format)
{
    if (format.contains(QStringLiteral("yyyy")))
        return format;
    QString f = format;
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
    const QDate wide = locale.toDate(text, fourDigitYearFormat(shortFormat));
    if (wide.isValid())
        return wide;
    QDate d = locale.toDate(text, shortFormat);
    if (!d.isValid() || shortFormat.contains(QStringLiteral("yyyy")))
        return d;
    // Qt reads "yy" as 19yy; a reminder date lies near today, not a century back.
    while (d.isValid() && d.year() < today.year() - 50)
        d = d.addYears(100);
    return d;
}

void writeNextReminder(SettingsStore &store, const QDate &date, const QLocale &locale)
{
    store.writeString(SettingsCatalogue::databaseSection(), name(), formatDate(date, locale));
}

DateValue nextReminder(SettingsStore &store, const QDate &today, const QLocale &locale)
{
    const QString section = SettingsCatalogue::databaseSection();
    const QString stored = SettingsCatalogue::readText(store, section, name());
    if (stored == notSet()) {
        const int days =
            SettingsCatalogue::readInt(store, section, QStringLiteral("Backup Reminder Frequency"));
        const QDate next = today.addDays(days);
        writeNextReminder(store, next, locale);
        return DateValue::fromDate(next);
    }
    const QDate parsed = parseDate(stored, locale, today);
    return parsed.isValid() ? DateValue::fromDate(parsed) : DateValue::invalid();
}

} // namespace helixor::BackupReminder
