/*
 * Restores a backup archive without changing the live installation until one final swap.
 * RestoreAll checks every zip entry and the free disk space, then tries the settings on a scratch
 * store. It extracts the database into a staging folder named after the data folder and checks the
 * schema version. Next it hard-links the current files into staging, extracts the data files over
 * them, and exchanges staging with the live folder. When the data directory lies elsewhere, it
 * gets a second staging folder that is swapped in first. The settings go into the caller's store
 * last. The fail and aborted lambdas share cleanUp, which removes the staging folders only once
 * this run has created them.
 */
#include "backup/BackupRestore.h"
#include "backup/DatabaseSnapshot.h"

#include "core/Prompter.h"
#include "core/ZipArchive.h"
#include "database/HelixorODBCDatabase.h"
#include "settings/RegistryImporter.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace helixor
{

namespace
{

// Appended to every message about a missing or unreadable part of the archive.
const QString kCorrupted = QStringLiteral(" Please make sure that the backup is not corrupted.");
// Room left on the disk beyond the archive's content, for the database's own files.
constexpr qint64 kFreeSpaceMargin = qint64(64) << 20;
// A settings script larger than this is not one the program wrote.
constexpr qint64 kMaxSettingsBytes = qint64(16) << 20;

// Reads errno, so it must run right after the failing call, before another call can change errno.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Makes paths comparable as plain strings: "/a/b/../c/" becomes "/a/c".
QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The separator check stops "/database" from counting as inside "/data", while "/data/files" does
// count. Every path counts as inside the root "/".
bool isInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + u'/') || folder == u"/";
}

// Collects what the settings importer would have shown, for the status detail.
class CollectingPrompter final : public Prompter
{
public:
    void showMessage(const QString &text, Icon) override { texts << text; }
    // Each question is declined, so nothing an importer asks about goes ahead in a restore. Only
    // the texts are kept.
    bool askYesNo(const QString &text, Icon) override
    {
        texts << text;
        return false;
    }
    bool askOkCancel(const QString &text, Icon) override
    {
        texts << text;
        return false;
    }
    Answer askYesNoCancel(const QString &text, Icon) override
    {
        texts << text;
        return Answer::Cancel;
    }
    QStringList texts;
};

// Makes every folder of relative below root, refusing a name that is a file or a link: an
// entry must never be written through a link to somewhere else.
bool makeRealFolders(const QString &root, const QString &relative, QString *why)
{
    // Walks one folder level at a time. Example: root "/s" and relative "a/b" check "/s/a" and
    // then "/s/a/b".
    QString path = root;
    for (const QString &part : relative.split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + part;
        const QByteArray native = QFile::encodeName(path);
        struct stat st {
        };
        // lstat does not follow links, so a link named like a folder is caught below instead of
        // being entered.
        if (::lstat(native.constData(), &st) != 0) {
            // Only a missing name is created. EEXIST is accepted in case the folder appeared
            // between the check and mkdir.
            if (errno != ENOENT || (::mkdir(native.constData(), 0755) != 0 && errno != EEXIST)) {
                *why = path + QStringLiteral(": ") + systemError();
                return false;
            }
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            *why = path + QStringLiteral(": a file or link is in the way");
            return false;
        }
    }
    return true;
}

// Puts every file of from into to (a new folder) as a hard link, or a copy where a link cannot
// be made; links are remade as links. Names in skip (top level only) are left out.
bool linkTree(const QString &from, const QString &to, const QStringList &skip, QString *why)
{
    const QByteArray fromNative = QFile::encodeName(from);
    DIR *dir = ::opendir(fromNative.constData());
    if (!dir) {
        *why = from + QStringLiteral(": ") + systemError();
        return false;
    }
    bool ok = true;
    while (ok) {
        // readdir returns null both at the end and on error; errno, cleared beforehand, tells the
        // two apart.
        errno = 0;
        const dirent *d = ::readdir(dir);
        if (!d) {
            if (errno != 0) {
                *why = from + QStringLiteral(": ") + systemError();
                ok = false;
            }
            break;
        }
        const QString name = QFile::decodeName(d->d_name);
        // The skip names apply only at the top level, because the recursive call passes an empty
        // list.
        if (name == u"." || name == u".." || skip.contains(name))
            continue;
        const QString source = from + u'/' + name;
        const QString target = to + u'/' + name;
        const QByteArray s = QFile::encodeName(source), t = QFile::encodeName(target);
        struct stat st {
        };
        if (::lstat(s.constData(), &st) != 0) {
            *why = source + QStringLiteral(": ") + systemError();
            ok = false;
        } else if (S_ISDIR(st.st_mode)) {
            // A subfolder gets its source's permission bits. An existing one is reused and filled.
            ok = (::mkdir(t.constData(), st.st_mode & 07777) == 0 || errno == EEXIST) &&
                 linkTree(source, target, {}, why);
            // Keeps the reason from the deeper call when it set one.
            if (!ok && why->isEmpty())
                *why = target + QStringLiteral(": ") + systemError();
        } else if (S_ISLNK(st.st_mode)) {
            QByteArray link(PATH_MAX, '\0');
            const ssize_t n = ::readlink(s.constData(), link.data(), size_t(link.size()));
            // readlink does not terminate the text, so only its first n bytes are used as the new
            // link's target.
            ok = n >= 0 && ::symlink(link.left(n).constData(), t.constData()) == 0;
            if (!ok)
                *why = target + QStringLiteral(": ") + systemError();
        } else if (S_ISREG(st.st_mode)) {
            // A hard link shares the live file instead of taking space. Where linking fails, for
            // example across file systems, the file is copied.
            if (::link(s.constData(), t.constData()) != 0 && !QFile::copy(source, target)) {
                *why = target + QStringLiteral(": cannot be linked or copied");
                ok = false;
            }
        }
        // Pipes, sockets and devices are not data and are not carried over.
    }
    ::closedir(dir);
    return ok;
}

// Exchanges two names in one step; where the file system cannot, the live name is moved aside
// and the new one moved in, and moved back when that fails.
bool swapIn(const QString &staging, const QString &live, QString *why)
{
    const QByteArray s = QFile::encodeName(staging), l = QFile::encodeName(live);
    // With no live folder, a plain rename moves staging into place once the parent exists.
    if (!QFileInfo::exists(live)) {
        QDir().mkpath(QFileInfo(live).absolutePath());
        if (::rename(s.constData(), l.constData()) == 0)
            return true;
        *why = live + QStringLiteral(": ") + systemError();
        return false;
    }
    // RENAME_EXCHANGE swaps both names atomically, so staging then holds the previous data.
    if (::renameat2(AT_FDCWD, s.constData(), AT_FDCWD, l.constData(), RENAME_EXCHANGE) == 0)
        return true;
    // Only EINVAL and ENOSYS mean the exchange is unsupported. Any other error stops without
    // moving anything.
    if (errno != EINVAL && errno != ENOSYS) {
        *why = live + QStringLiteral(": ") + systemError();
        return false;
    }
    const QByteArray aside = QFile::encodeName(live + QStringLiteral(".previous"));
    // A ".previous" folder left by an earlier fallback is removed so the rename aside can succeed.
    QDir(live + QStringLiteral(".previous")).removeRecursively();
    if (::rename(l.constData(), aside.constData()) != 0) {
        *why = live + QStringLiteral(": ") + systemError();
        return false;
    }
    if (::rename(s.constData(), l.constData()) != 0) {
        *why = live + QStringLiteral(": ") + systemError();
        ::rename(aside.constData(), l.constData());
        return false;
    }
    // The staging name now holds the previous data, as after an exchange; where it cannot,
    // the previous data stays under its aside name.
    ::rename(aside.constData(), s.constData());
    return true;
}

bool syncFolder(const QString &folder)
{
    // syncfs flushes the whole file system that holds the folder, so the staged files reach the
    // disk before the swap.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

// The database file and the -wal, -shm and -journal files SQLite keeps beside it.
QStringList databaseFileNames()
{
    const QString db = CHelixorODBCDatabase::databaseFileName();
    return {db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm"),
            db + QStringLiteral("-journal")};
}

} // namespace

QString restoreStagingFolder(const QString &dataFolder)
{
    // Example: "/srv/hx/data/" becomes "/srv/hx/data.restore".
    return cleanAbsolute(dataFolder) + QStringLiteral(".restore");
}

BackupResult RestoreAll(const RestoreRequest &request, BackupStatus &status)
{
    const QString folder = cleanAbsolute(request.dataFolder);
    const QString staging = restoreStagingFolder(folder);
    QString dataStaging; // a second staging folder when the data directory is elsewhere
    // Until this is set, cleanUp leaves every folder alone, so a failure during the checks changes
    // nothing on disk.
    bool staged = false;
    // Called at named points so a test can stop the process there.
    auto checkpoint = [&](const char *point) {
        if (request.checkpoint)
            request.checkpoint(QString::fromLatin1(point));
    };
    auto cleanUp = [&] {
        if (staged) {
            QDir(staging).removeRecursively();
            if (!dataStaging.isEmpty())
                QDir(dataStaging).removeRecursively();
        }
    };
    auto fail = [&](const QString &text, const QString &detail = {}) {
        cleanUp();
        status.report(text, BackupStatus::None, detail);
        status.finish();
        return BackupResult::Failure;
    };
    auto aborted = [&](int stage) {
        cleanUp();
        status.report(BackupStatus::abortedText(), stage);
        status.finish();
        return BackupResult::Aborted;
    };
    status.report(QStringLiteral("Starting data restore."), BackupStatus::None);

    ZipReader zip;
    if (!zip.open(request.archivePath))
        return fail(QStringLiteral("Unable to open the backup file, please check that the "
                                   "destination drive and file."),
                    zip.errorString());

    // Every entry is checked before anything is written.
    const bool embedded = request.connectionType == 0;
    const ZipEntry *settingsEntry = nullptr;
    const ZipEntry *databaseEntry = nullptr;
    QList<const ZipEntry *> dataEntries;
    QSet<QString> names;
    qint64 total = 0;
    for (const ZipEntry &e : zip.entries()) {
        QString problem = ZipEntryCheck::problem(e);
        // A duplicate is an exact repeat of a name. The special entries below are matched without
        // regard to case.
        if (problem.isEmpty() && names.contains(e.name))
            problem = QStringLiteral("the archive holds it twice");
        if (!problem.isEmpty())
            return fail(QStringLiteral("The backup file holds an entry that cannot be restored "
                                       "safely: '") +
                        e.name + QStringLiteral("' (") + problem +
                        QStringLiteral("). Nothing was restored."));
        names.insert(e.name);
        // Each size is capped at 2^62 before it is added to the signed total, so one huge declared
        // size cannot overflow it.
        total += qint64(qMin<quint64>(e.size, quint64(1) << 62));
        if (e.name.compare(BackupArchive::settingsEntryName(), Qt::CaseInsensitive) == 0)
            settingsEntry = &e;
        else if (e.name.compare(BackupArchive::databaseEntryName(), Qt::CaseInsensitive) == 0)
            databaseEntry = &e;
        else if (!e.isDirectory())
            dataEntries.append(&e);
    }
    if (!settingsEntry)
        return fail(QStringLiteral("Could not find Helixor registry settings in backup file.") +
                    kCorrupted);
    // The database entry is required only for the embedded database. With a server it is optional
    // and never extracted.
    if (!databaseEntry && embedded)
        return fail(QStringLiteral("Could not find Helixor database in backup file.") + kCorrupted);

    // Where the data files go: inside the data folder's image, or a staging folder of their own.
    const QString directoryText = request.dataDirectory.trimmed();
    const QString directory = directoryText.isEmpty() ? QString() : cleanAbsolute(directoryText);
    QString dataTarget;
    // Four cases: no data directory, one inside the data folder, one that contains the data folder
    // (refused), and one elsewhere, which gets its own staging folder.
    if (directory.isEmpty()) {
        if (!dataEntries.isEmpty())
            return fail(QStringLiteral("The backup file holds data files but no data directory "
                                       "is set. Please set the data directory first."));
    } else if (isInside(directory, folder)) {
        // Example: folder "/srv/data" and directory "/srv/data/files" give the target
        // "/srv/data.restore/files".
        dataTarget = staging + QDir(folder).relativeFilePath(directory).prepend(u'/');
        if (directory == folder) {
            dataTarget = staging;
            for (const ZipEntry *e : std::as_const(dataEntries)) {
                // When both are the same folder, an entry whose first path component is a database
                // file name would land on the staged database, so it is refused.
                if (databaseFileNames().contains(e->name.section(u'/', 0, 0)))
                    return fail(QStringLiteral("The backup file holds an entry that cannot be "
                                               "restored safely: '") +
                                e->name +
                                QStringLiteral("' (it would replace the database). Nothing was "
                                               "restored."));
            }
        }
    } else if (isInside(folder, directory)) {
        return fail(QStringLiteral("The data folder '%1' lies inside the data directory '%2'; a "
                                   "restore cannot replace one without the other. Please choose "
                                   "another data directory.")
                        .arg(folder, directory));
    } else {
        dataStaging = directory + QStringLiteral(".restore");
        dataTarget = dataStaging;
    }

    // The parent is created first so QStorageInfo has an existing path to measure.
    const QString parent = QFileInfo(folder).absolutePath();
    QDir().mkpath(parent);
    const qint64 available = QStorageInfo(parent).bytesAvailable();
    // A negative result means the free space is unknown, and the check is skipped. Example: 100
    // MiB needed, 150 MiB free minus the 64 MiB margin leaves 86 MiB, so the restore is refused.
    if (available >= 0 && total > available - kFreeSpaceMargin)
        return fail(QStringLiteral("There is not enough free disk space to restore this backup: "
                                   "%1 bytes are needed, %2 bytes are free.")
                        .arg(total + kFreeSpaceMargin)
                        .arg(available));
    checkpoint("checked");
    if (status.abortRequested())
        return aborted(BackupStatus::None);

    // A restore that was stopped earlier left its staging folder: it holds nothing live.
    QDir(staging).removeRecursively();
    if (!dataStaging.isEmpty())
        QDir(dataStaging).removeRecursively();
    staged = true;
    if (!QDir().mkpath(staging) || (!dataStaging.isEmpty() && !QDir().mkpath(dataStaging)))
        return fail(QStringLiteral("Could not create the folder '%1'.").arg(staging),
                    systemError());
    status.setTotal(total);
    qint64 done = 0;

    // Settings: read and tried on a scratch store first, imported only after the swap.
    QByteArray script;
    // The scratch folder lives until the function returns, and scriptPath is read again after the
    // swap.
    QTemporaryDir scratch;
    const QString scriptPath = scratch.filePath(QStringLiteral("HXRegistryBackup.reg"));
    {
        QFile out(scriptPath);
        // Settings larger than kMaxSettingsBytes are not read. The script is written out because
        // the importer reads from a file.
        if (!scratch.isValid() || !zip.readAll(*settingsEntry, kMaxSettingsBytes, script) ||
            !out.open(QIODevice::WriteOnly) || out.write(script) != script.size() || !out.flush())
            return fail(QStringLiteral("Could not extract Helixor registry settings from backup "
                                       "file.") +
                            kCorrupted,
                        zip.errorString());
    }
    {
        // A trial import into a scratch store shows the script can be imported before anything
        // live is changed.
        SettingsStore trial(scratch.filePath(QStringLiteral("trial.reg")));
        CollectingPrompter prompter;
        if (!RegistryImporter(trial).importFromFile(scriptPath, prompter))
            return fail(QStringLiteral("Could not import Helixor registry settings from backup "
                                       "file.") +
                            kCorrupted,
                        prompter.texts.join(u'\n'));
    }
    done += qint64(settingsEntry->size);
    status.setDone(done);
    status.report(QStringLiteral("Restoring database. Please wait."), BackupStatus::SettingsDone);
    if (status.abortRequested())
        return aborted(BackupStatus::SettingsDone);

    // Reports progress from base plus the bytes extracted, and answers false once an abort is
    // requested; zip.wasStopped() then tells a stop from an error.
    auto onBytes = [&](qint64 base) {
        return [&status, base](qint64 bytes) {
            status.setDone(base + bytes);
            return !status.abortRequested();
        };
    };
    const QString databasePath = staging + u'/' + CHelixorODBCDatabase::databaseFileName();
    if (databaseEntry && embedded) {
        if (!zip.extractTo(*databaseEntry, databasePath, onBytes(done))) {
            if (zip.wasStopped())
                return aborted(BackupStatus::SettingsDone);
            return fail(QStringLiteral("Could not extract Helixor database from backup file.") +
                            kCorrupted,
                        zip.errorString());
        }
        int version = 0;
        QString why;
        // Reading the schema version proves the extracted file opens as a database.
        if (!DatabaseSnapshot::readSchemaVersion(databasePath, version, &why))
            return fail(QStringLiteral("The Helixor database in the backup file cannot be "
                                       "opened.") +
                            kCorrupted,
                        why);
        // Only versions from 1 up to the program's current schema version are accepted.
        if (version < 1 || version > CHelixorODBCDatabase::CurrentSchemaVersion)
            return fail(QStringLiteral("The Helixor database in the backup file has version %1, "
                                       "which this version of Helixor does not know.")
                            .arg(version));
        done += qint64(databaseEntry->size);
        status.setDone(done);
    } else if (databaseEntry) {
        // A server's database entry is counted as done without being extracted, so progress still
        // reaches the total.
        done += qint64(databaseEntry->size);
    }
    checkpoint("database");
    status.report(QStringLiteral("Restoring data files. Please wait."), BackupStatus::SettingsDone);

    // What the archive does not hold stays as it is: the current files are linked into the
    // staging folder first, and an entry replaces its name there, never the file behind it.
    QString why;
    // The live database is not carried over: with the embedded database the staged one replaces
    // it, and a database server keeps its data elsewhere.
    if (QFileInfo(folder).isDir() &&
        !linkTree(folder, staging, embedded ? databaseFileNames() : QStringList(), &why))
        return fail(QStringLiteral("Could not prepare the restore."), why);
    // Links the current data directory into its own staging folder, so files the archive lacks
    // stay after the swap.
    if (!dataStaging.isEmpty() && QFileInfo(directory).isDir() &&
        !linkTree(directory, dataStaging, {}, &why))
        return fail(QStringLiteral("Could not prepare the restore."), why);

    // When the data directory lies inside the staging folder, its path there is created first,
    // with no link on the way.
    if (!dataTarget.isEmpty() && dataStaging.isEmpty() &&
        !makeRealFolders(staging, QDir(staging).relativeFilePath(dataTarget), &why))
        return fail(QStringLiteral("Could not prepare the restore."), why);
    bool first = true;
    for (const ZipEntry *e : std::as_const(dataEntries)) {
        const QString target = dataTarget + u'/' + e->name;
        // The entry's parent folders: "a/b/c.txt" gives "a/b", and a name without a slash gives an
        // empty path.
        const QString relativeFolder = e->name.section(u'/', 0, -2);
        if (!makeRealFolders(dataTarget, relativeFolder, &why) ||
            !zip.extractTo(*e, target, onBytes(done))) {
            if (zip.wasStopped())
                return aborted(BackupStatus::DatabaseDone);
            return fail(QStringLiteral("Could not extract file '") + e->name +
                            QStringLiteral("' from backup file.") + kCorrupted,
                        why.isEmpty() ? zip.errorString() : why);
        }
        done += qint64(e->size);
        status.setDone(done);
        status.report(QStringLiteral("Restoring data files. Please wait."),
                      BackupStatus::DatabaseDone);
        // The "extracting" checkpoint comes after the first data file only, so a test can stop
        // midway.
        if (first)
            checkpoint("extracting");
        first = false;
        if (status.abortRequested())
            return aborted(BackupStatus::DatabaseDone);
    }
    zip.close();
    // The staged files are flushed before the swap makes them live.
    syncFolder(staging);
    checkpoint("staged");
    if (status.abortRequested())
        return aborted(BackupStatus::DatabaseDone);

    // The swap: until here the installation is untouched.
    if (!dataStaging.isEmpty() && !swapIn(dataStaging, directory, &why))
        return fail(QStringLiteral("Could not replace the data directory."), why);
    // The data directory is swapped first. When the data folder then fails, swapping the data
    // directory again puts its previous contents back.
    if (!swapIn(staging, folder, &why)) {
        if (!dataStaging.isEmpty())
            swapIn(dataStaging, directory, &why);
        return fail(QStringLiteral("Could not replace the data folder."), why);
    }
    checkpoint("swapped");
    // The settings are imported only after the swap. A failure here leaves the restored data in
    // place and reports Failure.
    if (request.settings) {
        CollectingPrompter prompter;
        if (!RegistryImporter(*request.settings).importFromFile(scriptPath, prompter)) {
            cleanUp();
            status.report(QStringLiteral("Could not import Helixor registry settings from backup "
                                         "file.") +
                              kCorrupted,
                          BackupStatus::None, prompter.texts.join(u'\n'));
            status.finish();
            return BackupResult::Failure;
        }
        request.settings->sync();
    }
    cleanUp(); // the staging names now hold the previous data
    // Sets the byte count to the full total so the percentage ends at 100.
    status.setDone(total);
    status.report(QStringLiteral("Helixor data restore completed successfully from '") +
                      request.archivePath + QStringLiteral("'."),
                  BackupStatus::DataFilesDone,
                  embedded ? QString()
                           : QStringLiteral("The database is kept on a database server and was "
                                            "not restored: please restore it with the server's "
                                            "own tools."));
    status.finish();
    return BackupResult::Success;
}

} // namespace helixor
