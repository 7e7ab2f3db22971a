/*
 * Runs the helixor-cli binary as a child process against temporary installations and checks exit
 * codes, output and what is left on disk. Before each test, init creates a fresh temporary folder,
 * populates installation a and leaves b empty. The run helper points the CLI at one installation
 * through environment variables and can ask a restore to be killed at a named point. The tests
 * compare settings text, database dumps and folder trees from BackupFixture.h before and after
 * each command.
 */
#include "BackupFixture.h"

#include "backup/BackupRestore.h"
#include "settings/RegistryExporter.h"
#include "settings/RegistryScript.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;
using namespace helixor::testing;

// helixor-cli backup and restore, as a scheduled job runs them: exit status, messages, and a
// restore killed on its way leaving the data as it was.
class TestBackupCli : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void backupThenRestoreIntoAnEmptyInstallation();
    void refusedArchiveSaysWhyAndFails();
    void usageErrors_data();
    void usageErrors();
    void killedRestoreLeavesThePreviousData_data();
    void killedRestoreLeavesThePreviousData();

private:
    struct Run {
        // Stays -1 when the process does not finish within the timeout, so a hung CLI fails the
        // exit code comparison.
        int exitCode = -1;
        QProcess::ExitStatus status = QProcess::NormalExit;
        QByteArray out, err;
    };
    // A non-empty killAt is passed to the CLI as HELIXOR_TEST_RESTORE_KILL_AT.
    Run run(const Installation &in, const QStringList &args, const QString &killAt = {});

    std::unique_ptr<QTemporaryDir> m_dir;
    // m_a is populated before each test; m_b is left empty as a restore target.
    Installation m_a, m_b;
};

void TestBackupCli::init()
{
    // Replacing the pointer drops the previous test's folder, so no test sees another's files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_a.root = m_dir->filePath(QStringLiteral("a"));
    m_b.root = m_dir->filePath(QStringLiteral("b"));
    QVERIFY(populate(m_a));
}

TestBackupCli::Run TestBackupCli::run(const Installation &in, const QStringList &args,
                                      const QString &killAt)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HELIXOR_DATA_DIR"), in.dataFolder());
    env.insert(QStringLiteral("HELIXOR_CONFIG_DIR"), in.configFolder());
    if (!killAt.isEmpty())
        env.insert(QStringLiteral("HELIXOR_TEST_RESTORE_KILL_AT"), killAt);
    p.setProcessEnvironment(env);
    // The binary's location comes from HELIXOR_BINARY_DIR in the test's own environment.
    p.start(qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/cli/helixor-cli"), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitCode();
    r.status = p.exitStatus();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

namespace
{
QString settingsText(const QString &file)
{
    SettingsStore store(file);
    // Exports the whole settings root as registry text, so comparing two strings compares every
    // key and value.
    return RegistryExporter(store).keyText(RegistryScript::rootName(),
                                           SettingsStore::registryRoot());
}
} // namespace

void TestBackupCli::backupThenRestoreIntoAnEmptyInstallation()
{
    const QString archive = m_dir->filePath(QStringLiteral("nightly.hxbak"));
    // Taken before the backup, because the backup then writes Next Backup Reminder into a's
    // settings, while the restored b is expected to match this earlier text.
    const QString settings = settingsText(m_a.settingsFile());
    const Run backup = run(m_a, {QStringLiteral("backup"), archive, QStringLiteral("--progress")});
    QCOMPARE(backup.exitCode, 0);
    QVERIFY2(backup.err.isEmpty(), backup.err.constData());
    QVERIFY(backup.out.contains("Backing up database. Please wait.\n"));
    QVERIFY(backup.out.contains("100%\n"));
    QVERIFY(backup.out.endsWith(
        ("Helixor data backup completed successfully. Backup file name: " + archive + "\n")
            .toUtf8()));
    // The reminder moved on.
    QVERIFY(SettingsStore(m_a.settingsFile())
                .contains(QStringLiteral("Database"), QStringLiteral("Next Backup Reminder")));

    const Run restore = run(m_b, {QStringLiteral("restore"), archive});
    QCOMPARE(restore.exitCode, 0);
    QCOMPARE(restore.out,
             ("Helixor data restore completed successfully from '" + archive + "'.\n").toUtf8());
    QCOMPARE(settingsText(m_b.settingsFile()), settings);
    QCOMPARE(dumpDatabase(m_b.databaseFile()), dumpDatabase(m_a.databaseFile()));
    QCOMPARE(tree(m_b.dataDirectory()), tree(m_a.dataDirectory()));
}

void TestBackupCli::refusedArchiveSaysWhyAndFails()
{
    const QString archive = m_dir->filePath(QStringLiteral("evil.hxbak"));
    // A settings entry plus an entry whose name climbs out of the target folder; the restore must
    // refuse the whole archive.
    QVERIFY(writeArchive(archive, {{BackupArchive::settingsEntryName(), ""},
                                   {QStringLiteral("../../evil.vis"), "x"}}));
    // Snapshots the whole root, not just the data folder, so any file written outside it is
    // caught.
    const QMap<QString, QByteArray> before = tree(m_a.root);
    const Run r = run(m_a, {QStringLiteral("restore"), archive});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err, QByteArray("helixor-cli restore: The backup file holds an entry that cannot be "
                               "restored safely: '../../evil.vis' (its name leads outside the "
                               "folder). Nothing was restored.\n"));
    QCOMPARE(tree(m_a.root), before);

    // A folder that does not exist makes the backup fail at creating its file, with exit code 1.
    const Run missing =
        run(m_a, {QStringLiteral("backup"), m_dir->filePath(QStringLiteral("no/such/dir/x"))});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(missing.err.startsWith("helixor-cli backup: Unable to create the backup file"));
}

void TestBackupCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("backup without file") << QStringList{QStringLiteral("backup")};
    QTest::newRow("restore two files")
        << QStringList{QStringLiteral("restore"), QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("restore"), QStringLiteral("--force"), QStringLiteral("a")};
}

void TestBackupCli::usageErrors()
{
    QFETCH(QStringList, args);
    const Run r = run(m_a, args);
    // Exit code 2 marks a command line that cannot be used, unlike 1 for a refused or failed
    // operation.
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.contains("Usage: helixor-cli"));
}

void TestBackupCli::killedRestoreLeavesThePreviousData_data()
{
    QTest::addColumn<QString>("point");
    // Each row names a point in the restore at which the CLI is killed.
    QTest::newRow("entries checked") << "checked";
    QTest::newRow("database staged") << "database";
    QTest::newRow("first data file written") << "extracting";
    QTest::newRow("everything staged") << "staged";
}

void TestBackupCli::killedRestoreLeavesThePreviousData()
{
    QFETCH(QString, point);
    const QString archive = m_dir->filePath(QStringLiteral("all.hxbak"));
    QCOMPARE(run(m_a, {QStringLiteral("backup"), archive}).exitCode, 0);
    const QMap<QString, QByteArray> backedUp = tree(m_a.dataDirectory());
    // After the backup: a data file rewritten, a customer added, a setting changed.
    QVERIFY(writeFile(m_a.dataDirectory() + QStringLiteral("2026/12/CYL-001.vis"), "changed"));
    {
        SettingsStore store(m_a.settingsFile());
        store.writeInt(QStringLiteral("Database"), QStringLiteral("Backup Reminder Frequency"), 5);
        store.sync();
        ScriptedPrompter p;
        CHelixorODBCDatabase db(store, p);
        QVERIFY(db.OpenDefaultDatabase(m_a.dataFolder()));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Customers (Name, IsDeleted) VALUES ('x', 0)")));
    }
    // Covers the whole data folder, including the database file and any staging folder a restore
    // creates in it.
    const QMap<QString, QByteArray> folder = tree(m_a.dataFolder());
    const QString settings = settingsText(m_a.settingsFile());

    const Run killed = run(m_a, {QStringLiteral("restore"), archive}, point);
    // The test expects the killed run to end as a crash, not with an exit code.
    QCOMPARE(killed.status, QProcess::CrashExit);
    QCOMPARE(tree(m_a.dataFolder()), folder);
    QCOMPARE(settingsText(m_a.settingsFile()), settings);

    // The next restore clears what the killed one left and completes.
    const Run again = run(m_a, {QStringLiteral("restore"), archive});
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(tree(m_a.dataDirectory()), backedUp);
    QVERIFY(!QFileInfo::exists(restoreStagingFolder(m_a.dataFolder())));
    // The customer named x was added after the backup, so it must be gone once the archive's
    // database is back.
    QVERIFY(!dumpDatabase(m_a.databaseFile()).contains(QStringLiteral("|x|")));
}

// Gives the test a main function with a non-GUI application; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestBackupCli)
#include "tst_backupcli.moc"
