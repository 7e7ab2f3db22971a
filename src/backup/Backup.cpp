/*
 * Writes a backup archive holding the settings script, a snapshot of the embedded database and
 * every regular file under the data directory. BackupAll queues each entry on a ZipWriter, the
 * settings as bytes and the rest as source files, and the archive is only written when close()
 * runs. The progress lambda turns the share that close() reports back into an entry index and a
 * byte count in BackupStatus. Every return path goes through end(), so finish() is signalled once
 * per run. BackupArchive supplies the fixed entry names that RestoreAll matches, the settings
 * script format and the reminder move.
 */
#include "backup/BackupRestore.h"
#include "backup/DatabaseSnapshot.h"

#include "core/ZipArchive.h"
#include "database/HelixorODBCDatabase.h"
#include "settings/BackupReminder.h"
#include "settings/RegistryExporter.h"
#include "settings/RegistryScript.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

namespace helixor
{

QString BackupArchive::settingsEntryName()
{
    // RestoreAll matches this name case-insensitively and refuses an archive that lacks it.
    return QStringLiteral("RegAndDBBackup/HXRegistryBackup.reg");
}

QString BackupArchive::databaseEntryName()
{
    // The database goes in the same archive folder as the settings, under the database's own file
    // name.
    return QStringLiteral("RegAndDBBackup/") + CHelixorODBCDatabase::databaseFileName();
}

QByteArray BackupArchive::settingsScript(SettingsStore &store)
{
    QString text = RegistryExporter(store).exportToText(RegistryScript::rootName(),
                                                        SettingsStore::registryRoot());
    // Every LF becomes CR LF, so "a\nb" is stored as "a\r\nb".
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text.toUtf8();
}

void BackupArchive::moveReminder(SettingsStore &store, const QDate &today, const QLocale &locale)
{
    // Only the reminder date differs between loaded and changed. Example: with a frequency of 30,
    // the next reminder becomes today plus 30 days, formatted for the given locale.
    const DatabaseSettings loaded = DatabaseSettings::load(store);
    DatabaseSettings changed = loaded;
    changed.nextBackupReminder =
        BackupReminder::formatDate(today.addDays(loaded.backupReminderFrequency), locale);
    changed.save(store, loaded);
    // Flushes the store so the moved reminder is kept even if the program stops right after.
    store.sync();
}

namespace
{

const QString kDataFileError = QStringLiteral("Error occured during data file backup.");

// One queued archive entry. The size weights progress: the prefix sums in BackupAll turn each
// entry's size into its byte range of the total.
struct Entry {
    QString name;
    QString source; // empty for bytes
    qint64 size = 0;
};

// The files the database keeps beside its own while it is open.
bool isDatabaseFile(const QString &canonicalPath, const QString &databasePath)
{
    return canonicalPath == databasePath ||
           canonicalPath == databasePath + QStringLiteral("-wal") ||
           canonicalPath == databasePath + QStringLiteral("-shm") ||
           canonicalPath == databasePath + QStringLiteral("-journal");
}

// Every regular file below the folder, in name order, as (name in the archive, path, size).
// Links are not followed: what they point at is not the shop's data folder.
bool collectDataFiles(const QString &folder, const QStringList &skip, QList<Entry> &out,
                      BackupStatus &status)
{
    const QDir root(folder);
    // By convention BackupAll puts the database's canonical path first in skip.
    // canonicalFilePath() is empty for a missing file, so the skip entries of files that do not
    // exist match nothing.
    const QString databasePath = skip.value(0);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    QList<Entry> found;
    while (it.hasNext()) {
        // Stopping here leaves out unchanged, because found is only appended once the whole walk
        // is done.
        if (status.abortRequested())
            return false;
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isFile())
            continue;
        const QString canonical = info.canonicalFilePath();
        // Skips the database and its companion files, which the snapshot replaces, as well as the
        // archive and the snapshot, which may lie inside the data directory.
        if (isDatabaseFile(canonical, databasePath) || skip.contains(canonical))
            continue;
        // The archive name is relative to the folder, so "/data/docs/a.txt" under "/data" becomes
        // "docs/a.txt".
        found.append({root.relativeFilePath(info.filePath()), info.filePath(), info.size()});
    }
    // Sorting by the relative name gives one fixed order across subfolders, whatever order the
    // iterator returns.
    std::sort(found.begin(), found.end(),
              [](const Entry &a, const Entry &b) { return a.name < b.name; });
    out += found;
    return true;
}

} // namespace

BackupResult BackupAll(const BackupRequest &request, BackupStatus &status)
{
    // Every exit passes through here, so the watcher gets Finished exactly once.
    auto end = [&](BackupResult result) {
        status.finish();
        return result;
    };
    auto aborted = [&](int stage) {
        status.report(BackupStatus::abortedText(), stage);
        return end(BackupResult::Aborted);
    };
    status.report(QStringLiteral("Starting data backup."), BackupStatus::None);

    ZipWriter zip;
    if (!zip.open(request.archivePath)) {
        status.report(QStringLiteral("Unable to create the backup file, please check that the "
                                     "destination drive and file are not write protected."),
                      BackupStatus::None, zip.errorString());
        return end(BackupResult::Failure);
    }

    // Connection type 0 means the embedded database. Any other value leaves the database out of
    // the archive.
    const bool embedded = request.connectionType == 0;
    const QString databasePath =
        QFileInfo(QDir(request.dataFolder).filePath(CHelixorODBCDatabase::databaseFileName()))
            .absoluteFilePath();
    QList<Entry> entries;
    // The settings are always entry 0, which is why the file loop below starts at 1.
    entries.append({BackupArchive::settingsEntryName(), {}, request.settingsScript.size()});
    if (!zip.addBytes(entries.first().name, request.settingsScript)) {
        status.report(kDataFileError, BackupStatus::None, zip.errorString());
        return end(BackupResult::Failure);
    }
    status.report(QStringLiteral("Backing up database. Please wait."), BackupStatus::SettingsDone);

    // The snapshot lives beside the archive until the archive is written.
    QTemporaryFile snapshot(request.archivePath + QStringLiteral(".db-XXXXXX"));
    if (embedded) {
        QString why;
        // DatabaseSnapshot::copy gives its own reason. When the temporary file failed to open
        // instead, its error string is used.
        if (!snapshot.open() || !DatabaseSnapshot::copy(databasePath, snapshot.fileName(), &why)) {
            if (why.isEmpty())
                why = snapshot.errorString();
            status.report(QStringLiteral("Error occured during database backup."),
                          BackupStatus::None, why);
            return end(BackupResult::Failure);
        }
        // Closing releases the handle, but the file itself stays until the QTemporaryFile is
        // destroyed when this function returns, after the zip has been closed.
        snapshot.close();
        entries.append({BackupArchive::databaseEntryName(), snapshot.fileName(),
                        QFileInfo(snapshot.fileName()).size()});
    }
    if (status.abortRequested())
        return aborted(BackupStatus::DatabaseDone);

    const QString directory = request.dataDirectory.trimmed();
    // A data directory that is empty or missing is passed over silently, and only the settings and
    // the database are saved.
    if (!directory.isEmpty() && QFileInfo(directory).isDir()) {
        const QStringList skip{QFileInfo(databasePath).canonicalFilePath(),
                               QFileInfo(request.archivePath).canonicalFilePath(),
                               QFileInfo(snapshot.fileName()).canonicalFilePath()};
        if (!collectDataFiles(directory, skip, entries, status))
            return aborted(BackupStatus::DatabaseDone);
    }
    // Entry indexes below this are the settings and, when embedded, the database at index 1;
    // anything from here on is a data file.
    const int firstDataFile = embedded ? 2 : 1;
    for (int i = 1; i < entries.size(); ++i) {
        const Entry &e = entries.at(i);
        if (!zip.addFile(e.name, e.source)) {
            // The failing index decides whether the message blames the database or the data files.
            status.report(i < firstDataFile
                              ? QStringLiteral("Error occured during database backup.")
                              : kDataFileError,
                          BackupStatus::None, zip.errorString());
            return end(BackupResult::Failure);
        }
    }

    // The archive is written by close(); its progress is shared out evenly over the entries,
    // which tells which entry is being written and how far.
    QList<qint64> before(entries.size() + 1, 0);
    // Prefix sums of the sizes. Example: sizes 100 and 900 give before = [0, 100, 1000], and
    // setTotal receives 1000.
    for (int i = 0; i < entries.size(); ++i)
        before[i + 1] = before[i] + entries.at(i).size;
    status.setTotal(before.last());
    int current = 0;
    // Maps close()'s overall share onto entries evenly by count, not by bytes. Example with two
    // entries: share 0.75 gives position 1.5, so index 1 and within 0.5, and done = 100 + 0.5 ×
    // 900 = 550.
    auto progress = [&](double share) {
        const int n = int(entries.size());
        const double position = std::clamp(share, 0.0, 1.0) * n;
        // Clamping the index keeps a share of exactly 1.0 on the last entry instead of one past
        // the end.
        const int index = std::min(n - 1, int(std::floor(position)));
        const double within = position - index;
        // The status text changes only when the index moves. On index 1 of an embedded backup,
        // which is the database, the earlier text stays.
        if (index != current) {
            current = index;
            if (index == firstDataFile)
                status.report(QStringLiteral("Backing up data files. Please wait."),
                              BackupStatus::DatabaseDone);
            else if (index > firstDataFile)
                status.report(QStringLiteral("Backing up data files."), BackupStatus::DatabaseDone);
        }
        status.setDone(before[index] + qint64(within * double(entries.at(index).size)));
    };
    // Without the database, index 1 is already the first data file and progress starts at index 0,
    // so the data stage is announced before writing begins.
    if (!embedded)
        status.report(QStringLiteral("Backing up data files. Please wait."),
                      BackupStatus::DatabaseDone);
    // The second callback lets close() stop writing as soon as the watcher requests an abort.
    if (!zip.close(progress, [&] { return status.abortRequested(); })) {
        // An abort is reported as such rather than as a failure, with the stage taken from the
        // entry being written.
        if (zip.wasCancelled() || status.abortRequested())
            return aborted(current < firstDataFile ? BackupStatus::SettingsDone
                                                   : BackupStatus::DatabaseDone);
        status.report(current < firstDataFile
                          ? QStringLiteral("Error occured during database backup.")
                          : kDataFileError,
                      BackupStatus::None, zip.errorString());
        return end(BackupResult::Failure);
    }
    // Sets the byte count to the full total so the percentage ends at 100, whatever close() last
    // reported.
    status.setDone(before.last());
    // For a database server the detail warns that the database is not in the archive.
    status.report(QStringLiteral("Helixor data backup completed successfully. Backup file name: ") +
                      request.archivePath,
                  BackupStatus::DataFilesDone,
                  embedded ? QString()
                           : QStringLiteral("The database is kept on a database server and is "
                                            "not in this backup: please back it up with the "
                                            "server's own backup. The settings and data files "
                                            "were saved."));
    return end(BackupResult::Success);
}

} // namespace helixor
