#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace helixor
{

class SettingsStore;

// The six `Database` values the Database Settings dialog edits, as stored.
struct DatabaseSettingsValues {
    int connectionType = 0;
    QString dataSourceName;
    bool storeFilesToDatabase = false;
    bool showPreviousInspections = true;
    bool backupRemindersEnabled = true;
    int backupReminderFrequency = 30;

    static DatabaseSettingsValues read(const SettingsStore &store);
    bool operator==(const DatabaseSettingsValues &) const = default;
};

// The frequencies the dialog offers, in days (356, not 365, as shops know it).
inline const int kBackupReminderFrequencies[] = {1, 7, 30, 90, 180, 356};

// Stores the dialog's values. When the reminder flag or frequency changed the
// next reminder becomes today + frequency. True when the change needs a
// restart (connection type, data source name or store-files flag changed).
bool applyDatabaseSettings(SettingsStore &store, const DatabaseSettingsValues &before,
                           const DatabaseSettingsValues &after, const QDate &today,
                           const QLocale &locale);

inline QString databaseRestartMessage()
{
    return QStringLiteral("Helixor needs to exit for database changes to take effect.");
}

} // namespace helixor
