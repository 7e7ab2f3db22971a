#pragma once

#include "backup/BackupStatus.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>

#include <functional>

namespace helixor
{

class SettingsStore;

enum class BackupResult { Success = 0, Failure = 1, Aborted = 2 };

// The names of the two special entries of a backup archive; every other entry is a data file
// under its path relative to the data directory.
namespace BackupArchive
{
QString settingsEntryName();
QString databaseEntryName();
// The settings tree as the archive holds it: a registry script with CR LF line ends, UTF-8.
QByteArray settingsScript(SettingsStore &store);
// After a successful backup the next reminder is today plus the reminder frequency.
void moveReminder(SettingsStore &store, const QDate &today, const QLocale &locale);
} // namespace BackupArchive

struct BackupRequest {
    QString archivePath;
    QString dataFolder;    // holds the database file
    QString dataDirectory; // the data files; empty for none
    int connectionType = 0;
    // Taken on the caller's thread (the settings are not shared with the worker).
    QByteArray settingsScript;
};

// Writes the archive: settings, a consistent snapshot of the embedded database (taken with the
// database's own backup, so a program writing to it meanwhile does no harm), then every file
// under the data directory. With a database server (connection type 1) the database is left
// to the server's own backup and the rest is saved. The archive replaces the file at its path
// only when complete.
BackupResult BackupAll(const BackupRequest &request, BackupStatus &status);

struct RestoreRequest {
    QString archivePath;
    QString dataFolder;
    QString dataDirectory;
    int connectionType = 0;
    // Receives the archive's settings once the data is in place. Nobody else may use it while
    // the restore runs.
    SettingsStore *settings = nullptr;
    // Called at the named points of the restore; tests stop the process there.
    std::function<void(const QString &point)> checkpoint;
};

// Checks every entry before anything is written, extracts the archive into a staging folder
// beside the data folder (the files of the data folder that the archive does not hold are
// linked into it), checks the database there, then swaps the staging folder with the data
// folder in one step and imports the settings. Until the swap the installation is untouched;
// a cancel, a failure or a killed process leaves it as it was. The database must be closed
// before the swap; the caller reopens (or restarts) afterwards.
BackupResult RestoreAll(const RestoreRequest &request, BackupStatus &status);

// The staging folder of a data folder (a sibling named after it). A restore that was stopped
// leaves it behind; the next restore removes it first.
QString restoreStagingFolder(const QString &dataFolder);

} // namespace helixor
