/*
 * Uses SQLite directly to copy a live database with the online backup API and to read its schema
 * version. Both functions open their connections through openConnection, which sets a busy
 * timeout. Connection closes its handle on destruction, so every early return releases the
 * database.
 */
#include "backup/DatabaseSnapshot.h"

#include <QFile>

#include <sqlite3.h>

namespace helixor
{

namespace
{

// sqlite3_close_v2 accepts a null handle, so a connection that never opened is also safe to
// destroy.
struct Connection {
    sqlite3 *db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
    QString error() const
    {
        // SQLite leaves the handle null only when it could not allocate one, hence the
        // out-of-memory text.
        return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    }
};

bool openConnection(Connection &c, const QString &path, int flags, QString *why)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &c.db, flags, nullptr) != SQLITE_OK) {
        *why = path + QStringLiteral(": ") + c.error();
        return false;
    }
    // Lets each statement wait up to 5 seconds for another connection's lock instead of failing at
    // once.
    sqlite3_busy_timeout(c.db, 5000);
    return true;
}

} // namespace

bool DatabaseSnapshot::copy(const QString &sourcePath, const QString &targetPath, QString *why)
{
    QString ignored;
    if (!why)
        why = &ignored;
    if (!QFile::exists(sourcePath)) {
        *why = sourcePath + QStringLiteral(": the database file does not exist");
        return false;
    }
    Connection source, target;
    // Read-write without create: a read-only connection cannot always join a database in
    // write-ahead-log mode, and nothing here writes to it.
    if (!openConnection(source, sourcePath, SQLITE_OPEN_READWRITE, why) ||
        !openConnection(target, targetPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why))
        return false;
    // The target is a scratch copy, so journaling and syncing it would only slow the copy down.
    sqlite3_exec(target.db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr,
                 nullptr);
    sqlite3_backup *backup = sqlite3_backup_init(target.db, "main", source.db, "main");
    if (!backup) {
        *why = target.error();
        return false;
    }
    // All pages in one step: stepping in parts would let a writer in between and start over.
    int rc = sqlite3_backup_step(backup, -1);
    // Beyond the busy timeout, retries a busy or locked step up to 50 times, 100 ms apart, which
    // is about 5 more seconds.
    for (int tries = 0; (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && tries < 50; ++tries) {
        sqlite3_sleep(100);
        rc = sqlite3_backup_step(backup, -1);
    }
    // The backup must be finished even after a failed step, to release it. Either result code can
    // give the reason.
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        *why = QString::fromUtf8(sqlite3_errstr(rc != SQLITE_DONE ? rc : finished));
        return false;
    }
    return true;
}

bool DatabaseSnapshot::readSchemaVersion(const QString &path, int &version, QString *why)
{
    QString ignored;
    if (!why)
        why = &ignored;
    Connection c;
    if (!openConnection(c, path, SQLITE_OPEN_READWRITE, why))
        return false;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(c.db, "SELECT Version FROM Version WHERE ID = 1", -1, &statement,
                           nullptr) != SQLITE_OK) {
        *why = c.error();
        return false;
    }
    const int rc = sqlite3_step(statement);
    bool ok = false;
    if (rc == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(statement, 0);
        // Only a version from 0 to 1000000 is accepted, so the narrowing to int cannot overflow.
        ok = v >= 0 && v <= 1000000;
        version = int(v);
    }
    if (!ok)
        *why =
            rc == SQLITE_ROW || rc == SQLITE_DONE ? QStringLiteral("no schema version") : c.error();
    sqlite3_finalize(statement);
    return ok;
}

} // namespace helixor
