/*
 * Test helpers for backup and restore: they build an installation under a temporary root, snapshot
 * a folder tree or a database as comparable values, and write archives a restore should refuse.
 * populate fills an Installation through the product's own SettingsStore and CHelixorODBCDatabase,
 * then adds data files with writeFile and pseudoRandom. tree and dumpDatabase turn the state on
 * disk into values that a test can take before an action and compare after it. writeArchive builds
 * ordinary archives through libzip, while archiveDeclaring assembles one entry's ZIP headers by
 * hand with putLe.
 */
#pragma once

// An installation in a temporary folder (settings file, embedded database, data files), the
// whole state of a folder tree for "nothing changed" checks, and archives a restore must refuse.

#include "database/HelixorODBCDatabase.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <sys/stat.h>
#include <zip.h>

namespace helixor::testing
{

// Every path is derived from root, so setting root is enough to place a whole installation;
// dataFolder ends in a slash, so the other names append directly.
struct Installation {
    QString root;
    QString dataFolder() const { return root + QStringLiteral("/data/Helixor/"); }
    QString dataDirectory() const { return dataFolder() + QStringLiteral("Data/"); }
    QString configFolder() const { return root + QStringLiteral("/config/"); }
    QString settingsFile() const { return configFolder() + QStringLiteral("Helixor.reg"); }
    QString databaseFile() const { return dataFolder() + CHelixorODBCDatabase::databaseFileName(); }
};

// Creates missing parent folders first; true only if every byte was written and flushed.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// Deterministic for a given seed: each byte advances the seed and takes its top eight bits, so the
// output is effectively incompressible but repeatable between runs.
inline QByteArray pseudoRandom(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    return bytes;
}

// Settings with values of their own, a database with customers, and data files in folders.
inline bool populate(const Installation &in, int customers = 3)
{
    // The values below use quotes, an ampersand, an apostrophe and non-ASCII text, so that a round
    // trip also tests escaping and encoding.
    QDir().mkpath(in.configFolder());
    SettingsStore store(in.settingsFile());
    store.writeString(QStringLiteral("Preferences"), QStringLiteral("Data Directory"),
                      in.dataDirectory());
    store.writeInt(QStringLiteral("Database"), QStringLiteral("Backup Reminder Frequency"), 12);
    store.writeString(QStringLiteral("Shop Information"), QStringLiteral("ShopName"),
                      QStringLiteral("Tank & Valve \"North\""));
    store.sync();
    ScriptedPrompter prompter;
    {
        CHelixorODBCDatabase db(store, prompter);
        if (!db.OpenDefaultDatabase(in.dataFolder()))
            return false;
        for (int i = 0; i < customers; ++i) {
            if (!db.exec(QStringLiteral("INSERT INTO Customers (Name, City, IsDeleted) VALUES "
                                        "(?, ?, 0)"),
                         {QStringLiteral("Customer %1 O'Neil").arg(i), QStringLiteral("Åre")}))
                return false;
        }
        db.Close();
    }
    // Files cover an incompressible one (70000 bytes), a highly compressible one with a space and
    // ü in its name, an empty hidden file, and one file in the data folder outside the data
    // directory.
    return writeFile(in.dataDirectory() + QStringLiteral("2026/12/CYL-001.vis"),
                     pseudoRandom(70000, 1)) &&
           writeFile(in.dataDirectory() + QStringLiteral("2026/12/CYL 002 ü.vis"),
                     QByteArray(50000, 'x')) &&
           writeFile(in.dataDirectory() + QStringLiteral("PrintLog.txt"),
                     "12/14/2026: printed\n") &&
           writeFile(in.dataDirectory() + QStringLiteral(".hidden"), "") &&
           writeFile(in.dataFolder() + QStringLiteral("HelixorGraph.png"), "not in the archive");
}

// Everything below root: files by content hash, folders and links by what they are.
inline QMap<QString, QByteArray> tree(const QString &root)
{
    QMap<QString, QByteArray> out;
    // Hidden and System are included so files such as ".hidden" are counted; symbolic links are
    // not followed.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Keys are paths relative to root, so two trees under different roots compare equal when
        // their contents match; QMap keeps them sorted, so iteration order does not matter.
        const QString name = QDir(root).relativeFilePath(info.filePath());
        // Checked before isDir, so a link to a folder is recorded by its target rather than as a
        // folder.
        if (info.isSymLink())
            out[name] = "link " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            out[name] = "folder";
        else {
            QFile f(info.filePath());
            f.open(QIODevice::ReadOnly);
            out[name] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
        }
    }
    return out;
}

// Every row of every table, in key order, as text.
inline QString dumpDatabase(const QString &path)
{
    // A unique connection name lets repeated calls, including two in one comparison, coexist.
    const QString name = QUuid::createUuid().toString();
    QString text;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Opened read-only so that taking a dump does not change the file that tree snapshots
        // compare.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return QStringLiteral("cannot open");
        QStringList tables = db.tables();
        tables.sort();
        for (const QString &table : tables) {
            text += table + u'\n';
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
            while (q.next()) {
                // Each value is followed by '|', so a row whose Name is x contributes "|x|" to the
                // text.
                for (int c = 0; c < q.record().count(); ++c)
                    text += q.value(c).toString() + u'|';
                text += u'\n';
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return text;
}

// An archive of named entries. A text starting with "link:" makes a symbolic link entry.
inline bool writeArchive(const QString &path, const QList<std::pair<QString, QByteArray>> &entries)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    for (const auto &[name, bytes] : entries) {
        const bool link = bytes.startsWith("link:");
        const QByteArray content = link ? bytes.mid(5) : bytes;
        // One extra byte keeps the allocation non-empty for an empty entry; with the last argument
        // 1, libzip frees the buffer.
        void *copy = malloc(size_t(content.size()) + 1);
        memcpy(copy, content.constData(), size_t(content.size()));
        zip_source_t *src = zip_source_buffer(za, copy, zip_uint64_t(content.size()), 1);
        const zip_int64_t i = zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (i < 0)
            return false;
        // For a link, the stored content is the link target and the Unix mode goes in the high 16
        // bits of the external attributes.
        if (link)
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    return zip_close(za) == 0;
}

// Appends the low `bytes` bytes of v, least significant first, as ZIP fields require.
inline void putLe(QByteArray &b, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// One deflated entry whose headers declare `size` bytes (with ZIP64 fields) for two bytes of
// data: what an archive built to fill the disk looks like.
inline QByteArray archiveDeclaring(const QByteArray &name, quint64 size)
{
    const QByteArray data("\x03\x00", 2); // an empty final deflate block
    // A ZIP64 extended information field with tag 1 and 16 bytes of data: the uncompressed size
    // (the declared `size`) and then the compressed size (2).
    QByteArray extra;
    putLe(extra, 1, 2);
    putLe(extra, 16, 2);
    putLe(extra, size, 8);
    putLe(extra, quint64(data.size()), 8);
    QByteArray local;
    // Local file header; method 8 is deflate, and both 32-bit sizes are 0xffffffff so a reader
    // takes the real sizes from the ZIP64 field.
    putLe(local, 0x04034b50, 4);
    putLe(local, 45, 2);
    putLe(local, 0, 2);
    putLe(local, 8, 2);
    putLe(local, 0, 2);
    putLe(local, 0x21, 2);
    putLe(local, 0, 4);
    putLe(local, 0xffffffff, 4);
    putLe(local, 0xffffffff, 4);
    putLe(local, quint64(name.size()), 2);
    putLe(local, quint64(extra.size()), 2);
    local += name + extra + data;
    QByteArray central;
    // The central directory entry repeats the local header's fields; its offset of the local
    // header is 0 because the entry starts the archive.
    putLe(central, 0x02014b50, 4);
    putLe(central, 0x031e, 2);
    putLe(central, 45, 2);
    putLe(central, 0, 2);
    putLe(central, 8, 2);
    putLe(central, 0, 2);
    putLe(central, 0x21, 2);
    putLe(central, 0, 4);
    putLe(central, 0xffffffff, 4);
    putLe(central, 0xffffffff, 4);
    putLe(central, quint64(name.size()), 2);
    putLe(central, quint64(extra.size()), 2);
    putLe(central, 0, 2);
    putLe(central, 0, 2);
    putLe(central, 0, 2);
    putLe(central, quint64(S_IFREG | 0644) << 16, 4);
    putLe(central, 0, 4);
    central += name + extra;
    QByteArray end;
    // End of central directory record: one entry, and the directory starts at local.size() because
    // it directly follows the single local entry.
    putLe(end, 0x06054b50, 4);
    putLe(end, 0, 2);
    putLe(end, 0, 2);
    putLe(end, 1, 2);
    putLe(end, 1, 2);
    putLe(end, quint64(central.size()), 4);
    putLe(end, quint64(local.size()), 4);
    putLe(end, 0, 2);
    return local + central + end;
}

} // namespace helixor::testing
