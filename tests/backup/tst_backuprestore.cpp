/*
 * Runs BackupAll and RestoreAll without a GUI, on installations inside one temporary directory.
 * Installation "a" is filled by the fixture before each test, and "b" starts empty as a restore
 * target. The backup and restore helpers turn an Installation into a request, reading its settings
 * through a SettingsStore, so each test only names the archive and the connection type. Most tests
 * take a snapshot of the file tree before a failing or cancelled run and compare it afterwards, to
 * show that nothing was left changed.
 */
#include "BackupFixture.h"

#include "backup/BackupRestore.h"
#include "core/ZipArchive.h"
#include "settings/RegistryExporter.h"
#include "settings/RegistryScript.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace helixor;
using namespace helixor::testing;

class TestBackupRestore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void roundTripIntoAnEmptyInstallation();
    void restoreOverAnInstallationKeepsWhatTheArchiveLacks();
    void backupWhileTheDatabaseIsWritten();
    void backupWithoutDataDirectory();
    void serverDatabaseIsLeftToTheServer();
    void cancelledBackupKeepsTheFileThatWasThere();
    void entryNames_data();
    void entryNames();
    void hostileArchivesChangeNothing_data();
    void hostileArchivesChangeNothing();
    void cancelledRestoreChangesNothing_data();
    void cancelledRestoreChangesNothing();

private:
    // The literal "default" stands for the installation's own data directory, because an empty
    // string is a case of its own; a null status sends the report to a local BackupStatus that is
    // discarded.
    BackupResult backup(const Installation &in, const QString &archive, int connectionType = 0,
                        QString dataDirectory = QStringLiteral("default"),
                        BackupStatus *status = nullptr);
    // The checkpoint is passed on unchanged, and may be empty; the tests pass connectionType 1
    // when the database is left to a server and 0 otherwise.
    BackupResult restore(const Installation &in, const QString &archive, BackupStatus &status,
                         std::function<void(const QString &)> checkpoint = {},
                         int connectionType = 0);
    QString archivePath(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    // init sets only m_b's root and never fills it, so m_b acts as an empty installation for a
    // restore to fill.
    Installation m_a, m_b;
};

void TestBackupRestore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_a.root = m_dir->filePath(QStringLiteral("a"));
    m_b.root = m_dir->filePath(QStringLiteral("b"));
    QVERIFY(populate(m_a));
}

BackupResult TestBackupRestore::backup(const Installation &in, const QString &archive,
                                       int connectionType, QString dataDirectory,
                                       BackupStatus *status)
{
    SettingsStore store(in.settingsFile());
    BackupRequest request;
    request.archivePath = archive;
    request.dataFolder = in.dataFolder();
    // For example, backup(m_a, x, 0, QString()) sends an empty data directory, while leaving out
    // the argument sends m_a.dataDirectory().
    request.dataDirectory =
        dataDirectory == QLatin1String("default") ? in.dataDirectory() : dataDirectory;
    request.connectionType = connectionType;
    request.settingsScript = BackupArchive::settingsScript(store);
    BackupStatus own;
    return BackupAll(request, status ? *status : own);
}

BackupResult TestBackupRestore::restore(const Installation &in, const QString &archive,
                                        BackupStatus &status,
                                        std::function<void(const QString &)> checkpoint,
                                        int connectionType)
{
    // Creates the configuration folder first, so that an empty installation such as m_b has a
    // folder for its settings file before the store is opened.
    QDir().mkpath(in.configFolder());
    SettingsStore store(in.settingsFile());
    RestoreRequest request;
    request.archivePath = archive;
    request.dataFolder = in.dataFolder();
    request.dataDirectory = in.dataDirectory();
    request.connectionType = connectionType;
    request.settings = &store;
    request.checkpoint = std::move(checkpoint);
    return RestoreAll(request, status);
}

namespace
{
// Exports the registry root of a settings file as text, so two installations' settings can be
// compared as plain strings.
QString settingsText(const QString &file)
{
    SettingsStore store(file);
    return RegistryExporter(store).keyText(RegistryScript::rootName(),
                                           SettingsStore::registryRoot());
}

// Lists entry names in archive order; an archive that cannot be opened yields the single name
// "cannot open", so the comparison that follows fails with a readable value.
QStringList namesIn(const QString &archive)
{
    ZipReader reader;
    if (!reader.open(archive))
        return {QStringLiteral("cannot open")};
    QStringList names;
    for (const ZipEntry &e : reader.entries())
        names << e.name;
    return names;
}
} // namespace

void TestBackupRestore::roundTripIntoAnEmptyInstallation()
{
    const QString archive = archivePath(QStringLiteral("all.hxbak"));
    BackupStatus status;
    QCOMPARE(backup(m_a, archive, 0, QStringLiteral("default"), &status), BackupResult::Success);
    QCOMPARE(status.snapshot().text,
             QStringLiteral("Helixor data backup completed successfully. Backup file name: ") +
                 archive);
    QCOMPARE(status.snapshot().stage, int(BackupStatus::DataFilesDone));
    // Only the first two names are checked: the settings script and the database come before any
    // data file entries.
    QCOMPARE(namesIn(archive).mid(0, 2),
             QStringList({QStringLiteral("RegAndDBBackup/HXRegistryBackup.reg"),
                          QStringLiteral("RegAndDBBackup/helixor4.db")}));
    // Any ZIP reader can read it.
    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QCOMPARE(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tqq"), archive}), 0);

    BackupStatus restored;
    QCOMPARE(restore(m_b, archive, restored), BackupResult::Success);
    QCOMPARE(restored.snapshot().text,
             QStringLiteral("Helixor data restore completed successfully from '") + archive +
                 QStringLiteral("'."));
    QCOMPARE(settingsText(m_b.settingsFile()), settingsText(m_a.settingsFile()));
    QCOMPARE(dumpDatabase(m_b.databaseFile()), dumpDatabase(m_a.databaseFile()));
    // This row holds an apostrophe and a non-ASCII letter, so it checks that quoting and text
    // encoding survive the round trip.
    QVERIFY(dumpDatabase(m_b.databaseFile()).contains(QStringLiteral("Customer 2 O'Neil||Åre|")));
    QCOMPARE(tree(m_b.dataDirectory()), tree(m_a.dataDirectory()));
    // After a successful restore, the staging folder derived from m_b's data folder must no longer
    // exist.
    QVERIFY(!QFileInfo::exists(restoreStagingFolder(m_b.dataFolder())));
}

void TestBackupRestore::restoreOverAnInstallationKeepsWhatTheArchiveLacks()
{
    const QString archive = archivePath(QStringLiteral("all.hxbak"));
    QCOMPARE(backup(m_a, archive), BackupResult::Success);
    const QMap<QString, QByteArray> backedUp = tree(m_a.dataDirectory());
    const QString rows = dumpDatabase(m_a.databaseFile());
    // Changed after the backup: a file rewritten, a file added, a row added. The restore works
    // on hard links of these files; the rewritten one must not be written through.
    const QString changed = m_a.dataDirectory() + QStringLiteral("2026/12/CYL-001.vis");
    QVERIFY(writeFile(changed, "changed"));
    QVERIFY(writeFile(m_a.dataDirectory() + QStringLiteral("new.vis"), "new"));
    {
        SettingsStore store(m_a.settingsFile());
        ScriptedPrompter p;
        CHelixorODBCDatabase db(store, p);
        QVERIFY(db.OpenDefaultDatabase(m_a.dataFolder()));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Customers (Name, IsDeleted) VALUES ('x', 0)")));
    }
    // Opened before the restore and read after it; a restore that wrote through the linked file
    // would make this handle see the archive's bytes.
    QFile held(changed);
    QVERIFY(held.open(QIODevice::ReadOnly));

    BackupStatus status;
    QCOMPARE(restore(m_a, archive, status), BackupResult::Success);
    // The archive's data files plus new.vis, which the archive lacks and the restore keeps;
    // new.vis's bytes are taken from the tree after the restore, so only its presence is checked.
    QMap<QString, QByteArray> expected = backedUp;
    expected.insert(QStringLiteral("new.vis"), tree(m_a.dataDirectory()).value("new.vis"));
    QCOMPARE(tree(m_a.dataDirectory()), expected);
    // The row inserted after the backup is gone, because the restore replaces the database as a
    // whole.
    QCOMPARE(dumpDatabase(m_a.databaseFile()), rows);
    QVERIFY(QFileInfo::exists(m_a.dataFolder() + QStringLiteral("HelixorGraph.png")));
    QCOMPARE(held.readAll(), QByteArray("changed")); // the old file, still open, kept its bytes
}

void TestBackupRestore::backupWhileTheDatabaseIsWritten()
{
    // Rows go in pairs, one transaction each: a snapshot taken halfway through one would hold
    // an odd number of them.
    std::atomic<bool> stop{false};
    std::atomic<int> pairs{0};
    const QString path = m_a.databaseFile();
    // The writer has its own named connection on its own thread, because a Qt SQL connection may
    // only be used in the thread that created it; the inner scope destroys db and q before
    // removeDatabase is called.
    std::thread writer([&] {
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            db.setDatabaseName(path);
            // The writer waits up to 5000 ms on a locked database instead of failing at once, so
            // its commits can interleave with the backup's reads.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            if (db.open()) {
                QSqlQuery q(db);
                while (!stop) {
                    db.transaction();
                    q.exec(
                        QStringLiteral("INSERT INTO Customers (Name, IsDeleted) VALUES ('a', 0)"));
                    q.exec(
                        QStringLiteral("INSERT INTO Customers (Name, IsDeleted) VALUES ('b', 0)"));
                    // Only committed pairs are counted; a failed commit leaves the count
                    // unchanged.
                    if (db.commit())
                        ++pairs;
                }
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    });
    // At least 20 pairs are committed before the backup starts, so the snapshot must already hold
    // at least 40 rows named a or b.
    while (pairs < 20)
        QThread::msleep(1);
    const QString archive = archivePath(QStringLiteral("busy.hxbak"));
    const BackupResult result = backup(m_a, archive);
    const int before = pairs;
    stop = true;
    writer.join();
    QCOMPARE(result, BackupResult::Success);
    QVERIFY(before >= 20);

    BackupStatus status;
    QCOMPARE(restore(m_b, archive, status), BackupResult::Success);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(m_b.databaseFile());
    QVERIFY(db.open());
    {
        QSqlQuery q(db);
        // integrity_check returns the single row "ok" for an undamaged database file.
        QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Customers WHERE Name IN ('a', 'b')")) &&
                q.next());
        // An even count shows that the snapshot caught no transaction half applied; the minimum of
        // 40 follows from the 20 pairs committed before the backup began.
        QCOMPARE(q.value(0).toInt() % 2, 0);
        QVERIFY(q.value(0).toInt() >= 40);
    }
    db.close();
    // The handle is released before removeDatabase, which otherwise warns that the connection is
    // still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

void TestBackupRestore::backupWithoutDataDirectory()
{
    const QString archive = archivePath(QStringLiteral("no-data.hxbak"));
    // Passing QString() instead of "default" sends an empty data directory, so the archive holds
    // only the two fixed entries.
    QCOMPARE(backup(m_a, archive, 0, QString()), BackupResult::Success);
    QCOMPARE(namesIn(archive), QStringList({QStringLiteral("RegAndDBBackup/HXRegistryBackup.reg"),
                                            QStringLiteral("RegAndDBBackup/helixor4.db")}));
}

void TestBackupRestore::serverDatabaseIsLeftToTheServer()
{
    const QString archive = archivePath(QStringLiteral("server.hxbak"));
    BackupStatus status;
    QCOMPARE(backup(m_a, archive, 1, QStringLiteral("default"), &status), BackupResult::Success);
    // With connectionType 1 the database is left out of the archive, and the status detail points
    // to the server's own backup instead.
    QVERIFY(status.snapshot().detail.contains(QStringLiteral("server's own backup")));
    QVERIFY(!namesIn(archive).contains(QStringLiteral("RegAndDBBackup/helixor4.db")));

    // Restoring it with the server configured leaves a local database file alone.
    const QByteArray database = tree(m_a.dataFolder()).value(QStringLiteral("helixor4.db"));
    // Rewritten after the backup; getting the original log text back below shows that the data
    // files were restored even though the database was not.
    QVERIFY(writeFile(m_a.dataDirectory() + QStringLiteral("PrintLog.txt"), "later"));
    BackupStatus restored;
    QCOMPARE(restore(m_a, archive, restored, {}, 1), BackupResult::Success);
    QCOMPARE(tree(m_a.dataFolder()).value(QStringLiteral("helixor4.db")), database);
    QFile log(m_a.dataDirectory() + QStringLiteral("PrintLog.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("12/14/2026: printed\n"));

    // With the embedded database configured the same archive lacks its database.
    BackupStatus refused;
    // The same archive restored with connectionType 0 fails, because the local database the
    // archive should carry is missing.
    QCOMPARE(restore(m_a, archive, refused), BackupResult::Failure);
    QCOMPARE(refused.snapshot().text,
             QStringLiteral("Could not find Helixor database in backup file. Please make sure "
                            "that the backup is not corrupted."));
}

void TestBackupRestore::cancelledBackupKeepsTheFileThatWasThere()
{
    const QString archive = archivePath(QStringLiteral("old.hxbak"));
    QVERIFY(writeFile(archive, "the previous backup"));
    BackupStatus status;
    // Requests the abort on the first progress event, so the backup stops as soon as it reports
    // any progress.
    status.setListener([&](BackupStatus::Event e) {
        if (e == BackupStatus::Event::Progress)
            status.requestAbort();
    });
    QCOMPARE(backup(m_a, archive, 0, QStringLiteral("default"), &status), BackupResult::Aborted);
    QCOMPARE(status.snapshot().text, QStringLiteral("Operation aborted."));
    QFile f(archive);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("the previous backup"));
    // The directory holds only old.hxbak among its files, so no temporary or partial archive is
    // left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("old.hxbak")});
}

void TestBackupRestore::entryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("mode");
    QTest::addColumn<QString>("problem"); // empty: accepted
    // A regular file with permission bits 0644, in the Unix mode a ZIP entry can carry.
    const quint32 file = S_IFREG | 0644;
    QTest::newRow("plain") << "2026/12/a.vis" << file << "";
    QTest::newRow("folder") << "2026/" << quint32(S_IFDIR | 0755) << "";
    // Mode 0, which an archiver that stores no Unix mode would write, is expected to be accepted.
    QTest::newRow("no mode") << "a.vis" << quint32(0) << "";
    QTest::newRow("dot dot") << "a/../../b" << file << "leads outside";
    QTest::newRow("dot dot only") << ".." << file << "leads outside";
    QTest::newRow("absolute") << "/etc/passwd" << file << "absolute";
    QTest::newRow("drive") << "C:/x" << file << "absolute";
    QTest::newRow("backslash") << "..\\x" << file << "backslash";
    QTest::newRow("dot") << "./a" << file << "not a plain";
    QTest::newRow("double slash") << "a//b" << file << "not a plain";
    QTest::newRow("empty") << "" << file << "no name";
    QTest::newRow("link") << "a" << quint32(S_IFLNK | 0777) << "symbolic link";
    QTest::newRow("device") << "a" << quint32(S_IFCHR | 0644) << "device";
    QTest::newRow("pipe") << "a" << quint32(S_IFIFO | 0644) << "device";
}

void TestBackupRestore::entryNames()
{
    QFETCH(QString, name);
    QFETCH(quint32, mode);
    QFETCH(QString, problem);
    ZipEntry e;
    e.name = name;
    e.unixMode = mode;
    // Method 0 means the entry is stored without compression; only the name and the mode vary
    // between rows.
    e.method = 0;
    const QString found = ZipEntryCheck::problem(e);
    if (problem.isEmpty())
        QCOMPARE(found, QString());
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
}

void TestBackupRestore::hostileArchivesChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // The shared start of the rejection message; each row adds the entry name and the start of its
    // reason.
    const QString unsafe = QStringLiteral("The backup file holds an entry that cannot be restored "
                                          "safely: '");
    QTest::newRow("zip slip") << "slip" << unsafe + "../../evil.vis' (its name leads outside";
    QTest::newRow("absolute path") << "absolute"
                                   << unsafe + "/tmp/helixor-evil.vis' (it names an "
                                               "absolute path";
    QTest::newRow("symbolic link") << "link" << unsafe + "2026/escape' (it is a symbolic link";
    // quint64(10) << 30 is 10 × 1,073,741,824 = 10,737,418,240 bytes, the number the expected
    // message quotes.
    QTest::newRow("10 GB entry") << "huge"
                                 << unsafe + "big.vis' (it declares 10737418240 bytes, more than";
    QTest::newRow("truncated") << "truncated"
                               << "Unable to open the backup file, please check that the "
                                  "destination drive and file.";
    QTest::newRow("no database") << "no database"
                                 << "Could not find Helixor database in backup file. Please make "
                                    "sure that the backup is not corrupted.";
    QTest::newRow("no settings") << "no settings"
                                 << "Could not find Helixor registry settings in backup file.";
    QTest::newRow("database not a database")
        << "not a database"
        << "The Helixor database in the backup file cannot be opened. Please make sure";
    QTest::newRow("database of a newer version")
        << "newer"
        << "The Helixor database in the backup file has version 99,";
    QTest::newRow("settings not a script")
        << "bad settings"
        << "Could not import Helixor registry settings from backup file.";
    QTest::newRow("data file cut short") << "short data"
                                         << "Could not extract file '2026/short.vis' from backup "
                                            "file. Please make sure";
}

void TestBackupRestore::hostileArchivesChangeNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString archive = archivePath(QStringLiteral("hostile.hxbak"));
    QByteArray settings;
    {
        SettingsStore store(m_a.settingsFile());
        settings = BackupArchive::settingsScript(store);
    }
    QFile dbFile(m_a.databaseFile());
    QVERIFY(dbFile.open(QIODevice::ReadOnly));
    const QByteArray database = dbFile.readAll();
    const auto reg = std::make_pair(BackupArchive::settingsEntryName(), settings);
    const auto db = std::make_pair(BackupArchive::databaseEntryName(), database);
    const auto data = std::make_pair(QStringLiteral("2026/a.vis"), QByteArray("data"));

    if (kind == u"slip")
        QVERIFY(writeArchive(archive, {reg, db, data, {QStringLiteral("../../evil.vis"), "x"}}));
    else if (kind == u"absolute")
        QVERIFY(writeArchive(archive, {reg, db, {QStringLiteral("/tmp/helixor-evil.vis"), "x"}}));
    else if (kind == u"link")
        QVERIFY(writeArchive(archive, {reg, db, {QStringLiteral("2026/escape"), "link:/etc"}}));
    else if (kind == u"huge")
        QVERIFY(writeFile(archive, archiveDeclaring("big.vis", quint64(10) << 30)));
    else if (kind == u"truncated") {
        QCOMPARE(backup(m_a, archive), BackupResult::Success);
        QFile f(archive);
        // Halving a valid archive cuts off its end, so the restore cannot open the archive at all.
        QVERIFY(f.resize(f.size() / 2));
    } else if (kind == u"no database")
        QVERIFY(writeArchive(archive, {reg, data}));
    else if (kind == u"no settings")
        QVERIFY(writeArchive(archive, {db, data}));
    else if (kind == u"not a database")
        QVERIFY(writeArchive(archive, {reg, {db.first, QByteArray(4096, 'n')}, data}));
    else if (kind == u"newer") {
        const QString newer = m_dir->filePath(QStringLiteral("newer.db"));
        QVERIFY(QFile::copy(m_a.databaseFile(), newer));
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "newer");
            c.setDatabaseName(newer);
            QVERIFY(c.open());
            QVERIFY(QSqlQuery(c).exec(QStringLiteral("UPDATE Version SET Version = 99")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        QFile f(newer);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(writeArchive(archive, {reg, {db.first, f.readAll()}, data}));
    } else if (kind == u"bad settings")
        QVERIFY(writeArchive(archive, {{reg.first, "not a registry script\r\n"}, db, data}));
    else if (kind == u"short data") {
        // The data entry's stored bytes stop early: its checksum and size no longer match.
        QVERIFY(writeArchive(
            archive, {reg, db, {QStringLiteral("2026/short.vis"), pseudoRandom(200000, 7)}}));
        QFile f(archive);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // 14 is the length of "2026/short.vis", so the 64 inverted bytes begin 1000 bytes past the
        // end of the name's first occurrence, well inside the 200000 bytes written for that entry.
        const qsizetype at = bytes.indexOf("2026/short.vis") + 14 + 1000;
        for (qsizetype i = at; i < at + 64; ++i)
            bytes[i] = char(~bytes[i]);
        f.seek(0);
        f.write(bytes);
    }

    const QMap<QString, QByteArray> before = tree(m_a.root);
    // The snapshot must include the database, so a restore that touched it would show up in the
    // comparison below.
    QVERIFY(before.contains(QStringLiteral("data/Helixor/helixor4.db")));
    BackupStatus status;
    QCOMPARE(restore(m_a, archive, status), BackupResult::Failure);
    const QString text = status.snapshot().text;
    QVERIFY2(text.startsWith(message), qPrintable(text));
    // The whole tree equals the snapshot byte for byte, and the two files that the slip and
    // absolute rows name outside the installation were not created.
    QCOMPARE(tree(m_a.root), before);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/helixor-evil.vis")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("evil.vis"))));
}

void TestBackupRestore::cancelledRestoreChangesNothing_data()
{
    QTest::addColumn<QString>("point");
    // Each row requests the abort from inside RestoreAll at one named checkpoint.
    QTest::newRow("entries checked") << "checked";
    QTest::newRow("database staged") << "database";
    QTest::newRow("first data file") << "extracting";
    QTest::newRow("all staged") << "staged";
}

void TestBackupRestore::cancelledRestoreChangesNothing()
{
    QFETCH(QString, point);
    const QString archive = archivePath(QStringLiteral("all.hxbak"));
    QCOMPARE(backup(m_a, archive), BackupResult::Success);
    // A data file and a settings value both change after the backup, so a restore that wrote
    // anything before aborting would differ from the snapshot.
    QVERIFY(writeFile(m_a.dataDirectory() + QStringLiteral("2026/12/CYL-001.vis"), "changed"));
    {
        SettingsStore store(m_a.settingsFile());
        store.writeInt(QStringLiteral("Database"), QStringLiteral("Backup Reminder Frequency"), 5);
        // sync is called so the changed value is on disk before tree() reads the installation.
        store.sync();
    }
    const QMap<QString, QByteArray> before = tree(m_a.root);

    BackupStatus status;
    QCOMPARE(restore(m_a, archive, status,
                     [&](const QString &at) {
                         // The abort is requested from inside the checkpoint, so RestoreAll must
                         // notice it at exactly that point and return Aborted with nothing
                         // changed.
                         if (at == point)
                             status.requestAbort();
                     }),
             BackupResult::Aborted);
    QCOMPARE(status.snapshot().text, QStringLiteral("Operation aborted."));
    QCOMPARE(tree(m_a.root), before);
}

QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
