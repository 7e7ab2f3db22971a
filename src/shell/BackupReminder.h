#pragma once

#include "core/DateValue.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace helixor
{

class SettingsStore;

// The `Database` values the application reads at start-up.
struct DatabaseStartupSettings {
    int connectionType = 0;
    QString dataSourceName;
    bool storeFilesToDatabase = false;
    bool showPreviousInspections = true;
    bool backupRemindersEnabled = true; // off whenever the connection type is not 0
    int backupReminderFrequency = 30;   // days
    // Date part only; invalid when the stored text could not be read.
    DateValue nextBackupReminder = DateValue::invalid();
};

// Reads the `Database` section. A `Next Backup Reminder` still "NOT SET" is
// replaced by today + frequency and written back in the locale's short date
// form (with a four-digit year, so that the next start reads the same date).
DatabaseStartupSettings readDatabaseStartupSettings(SettingsStore &store, const QDate &today,
                                                    const QLocale &locale);

// The close-time check: reminders on, and the date invalid or not later than today.
bool backupReminderDue(const DatabaseStartupSettings &settings, const QDate &today);

QString backupReminderQuestion();

} // namespace helixor
