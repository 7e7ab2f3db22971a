#pragma once

#include "core/DateValue.h"
#include "settings/SettingsValues.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace helixor
{

class SettingsStore;

// The next backup reminder date of the Database section, kept as a date text in the user's
// short date format.
namespace BackupReminder
{

// Start-up: "NOT SET" becomes today + the reminder frequency (written back); any other text is
// parsed as a date; a text that does not parse gives an invalid date (the reminder is then due
// at the next close).
DateValue nextReminder(SettingsStore &store, const QDate &today, const QLocale &locale);

// The "Database" section as the program reads it at start-up, its reminder date settled by
// nextReminder().
DatabaseSettings settingsAtStartup(SettingsStore &store, const QDate &today, const QLocale &locale);

// The close-time check: reminders active (on, with the embedded database), and the reminder
// date unreadable or not later than today.
bool due(const DatabaseSettings &settings, const QDate &today, const QLocale &locale);

// What the program asks at close when the reminder is due.
QString question();

// The date text as written: the locale's short date format, with a four-digit year so that the
// text reads back as the same date in any century.
QString formatDate(const QDate &date, const QLocale &locale);
// Reads a date text in the locale's short format; an invalid QDate when it does not parse.
// A two-digit year is taken in the century that brings it nearest to today.
QDate parseDate(const QString &text, const QLocale &locale, const QDate &today);

} // namespace BackupReminder
} // namespace helixor
