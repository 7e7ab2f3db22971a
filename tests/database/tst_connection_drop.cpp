// A PostgreSQL server that goes away in the middle of an upgrade step or of a
// record write: the user gets a clear message and the database keeps no
// half-written step or row. The test stops a private server of its own (started
// with scripts/with-postgres) so that other tests never lose theirs.
#include "DatabaseFixture.h"

#include "database/ReferenceRecords.h"
#include "database/SchemaUpgrader.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QProcess>
#include <QTest>

using namespace helixor;
using namespace helixor::test;

// Runs against a private PostgreSQL server started once for the whole test case. Each test
// function makes its own schema on it, stops the server at a chosen moment, starts it again and
// checks what stayed.
class TestConnectionDrop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void dropInTheMiddleOfAnUpgradeStep();
    void dropDuringARecordWrite();

private:
    bool serverCtl(const char *action);
    QString freshSchema();

    // The with-postgres process; its standard input is kept open for as long as the server should
    // live.
    QProcess m_server;
    QString m_connect;
    // A command that takes "stop" or "start" as its single argument.
    QString m_ctl;
    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    ScriptedPrompter m_prompter;
};

void TestConnectionDrop::initTestCase()
{
    // Without the shared connect string there is no with-postgres setup to start a private server
    // from, so the whole case is skipped.
    if (pgConnectString().isEmpty())
        QSKIP("HELIXOR_TEST_PG_CONNECT is not set: run the tests through scripts/with-postgres "
              "(scripts/test does) to test a dropped PostgreSQL connection");
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
    // The wrapped bash prints the private server's connect string and its control command, one per
    // line, and then blocks in cat until standard input closes.
    const QString script =
        qEnvironmentVariable("HELIXOR_SOURCE_DIR") + QStringLiteral("/scripts/with-postgres");
    // The private server lives until our end of its standard input closes.
    m_server.start(script,
                   {"bash", "-c",
                    "printf '%s\\n%s\\n' \"$HELIXOR_TEST_PG_CONNECT\" \"$HELIXOR_TEST_PG_CTL\"; "
                    "cat >/dev/null"});
    QVERIFY2(m_server.waitForStarted(), qPrintable(script));
    // First waits up to 60 s for a line or for the process to end, then up to 10 s until both
    // lines are buffered, so neither readLine takes a partial line.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.canReadLine() || m_server.state() == QProcess::NotRunning,
                             60000);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.bytesAvailable() > 0 && m_server.peek(4096).count('\n') >= 2,
                             10000);
    m_connect = QString::fromUtf8(m_server.readLine()).trimmed();
    m_ctl = QString::fromUtf8(m_server.readLine()).trimmed();
    // Both lines must have arrived: a connect string with a port and a non-empty control command.
    QVERIFY(m_connect.contains("PORT=") && !m_ctl.isEmpty());
}

void TestConnectionDrop::cleanupTestCase()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    // Closing standard input ends cat and with it the script; after 30 s without an exit the
    // process is killed.
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(30000))
        m_server.kill();
}

bool TestConnectionDrop::serverCtl(const char *action)
{
    // Only exit code 0 counts; QProcess::execute gives -1 or -2 for a crash or a failed start,
    // which also come out false.
    return QProcess::execute(m_ctl, {QLatin1String(action)}) == 0;
}

QString TestConnectionDrop::freshSchema()
{
    static int n = 0;
    const QString name = QStringLiteral("drop_%1").arg(++n);
    // The connection name is also the schema name, and it is unique per call, so repeated calls
    // never clash.
    QSqlDatabase admin = QSqlDatabase::addDatabase("QODBC", name);
    admin.setDatabaseName(m_connect);
    bool ok = admin.open() && QSqlQuery(admin).exec("CREATE SCHEMA " + name);
    admin.close();
    // The handle is emptied before removeDatabase, which warns while any QSqlDatabase copy still
    // refers to the connection.
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    // An empty string marks failure, which callers check. The search_path setting puts every
    // unqualified table into the new schema.
    return ok ? m_connect + QStringLiteral(";ConnSettings=SET search_path TO ") + name + u';'
              : QString();
}

void TestConnectionDrop::dropInTheMiddleOfAnUpgradeStep()
{
    const QString target = freshSchema();
    QVERIFY(!target.isEmpty());
    {
        CHelixorODBCDatabase db(*m_settings, m_prompter);
        QVERIFY(db.OpenDataSource(target, false));
        SchemaUpgrader upgrader(db);
        // Leaves the schema at version 12, the version the later check expects to find again.
        QVERIFY(upgrader.runUntil(12));
    }
    m_prompter.clear();
    {
        // Step 12 has created its table and the blank hydro record when the
        // server stops.
        CHelixorODBCDatabase db(*m_settings, m_prompter);
        bool stopped = false;
        // The hook gets the step and statement numbers during the upgrade; the stopped flag makes
        // sure the server is stopped only once.
        db.setUpgradeStatementHook([&](int step, int statement) {
            if (step == 12 && statement == 3 && !stopped)
                stopped = serverCtl("stop");
        });
        // The open must fail, leave the database closed and show exactly one message that names
        // the lost connection.
        QVERIFY(!db.OpenDataSource(target));
        QVERIFY(stopped);
        QVERIFY(!db.isOpen());
        QCOMPARE(m_prompter.count(), 1);
        QVERIFY2(m_prompter.lastText().contains("The connection to the database was lost"),
                 qPrintable(m_prompter.lastText()));
    }
    QVERIFY(serverCtl("start"));
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY(db.OpenDataSource(target, false));
    int version = 0;
    QVERIFY(db.ReadSchemaVersion(version));
    // The version is still 12, so the interrupted step left nothing behind, as the next two checks
    // confirm for its table and its setting.
    QCOMPARE(version, 12);
    // Nothing of step 12 stayed: no hydro table, no blank hydro record setting.
    qint64 n = -1;
    QVERIFY(db.selectInt("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = "
                         "current_schema() AND table_name = 'hydrorecords'",
                         {}, n));
    QCOMPARE(n, 0);
    QCOMPARE(count(db, "Settings"), 0);
    db.Close();
    m_prompter.clear();
    // With the server back and the prompter cleared, a normal open completes the upgrade to
    // version 24.
    QVERIFY(db.OpenDataSource(target));
    QVERIFY(db.ReadSchemaVersion(version));
    QCOMPARE(version, 24);
}

void TestConnectionDrop::dropDuringARecordWrite()
{
    const QString target = freshSchema();
    QVERIFY(!target.isEmpty());
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY(db.OpenDataSource(target));
    m_prompter.clear();
    // The server stops after a good open, so the insert meets a connection that worked and is now
    // gone.
    QVERIFY(serverCtl("stop"));
    CCustomersRecordset customers(db);
    // -1 marks a failed insert; a successful one returns a value above zero, as the end of the
    // test checks.
    QCOMPARE(customers.Insert({"Lost O'Connor", "", "", "", "", "", "", ""}), -1);
    QVERIFY(db.lastErrorWasConnectionLoss());
    // The caller's text comes first, then the connection-loss text, both in one message.
    db.reportLastError(QStringLiteral("The customer could not be saved."));
    QCOMPARE(m_prompter.count(), 1);
    QVERIFY(m_prompter.lastText().startsWith("The customer could not be saved.\nThe connection to "
                                             "the database was lost. Nothing was saved."));
    QVERIFY(serverCtl("start"));
    // The count is taken through a fresh open after the restart, showing that nothing of the
    // failed insert reached the server.
    db.Close();
    QVERIFY(db.OpenDataSource(target));
    QCOMPARE(count(db, "Customers"), 0);
    QVERIFY(customers.Insert({"Back O'Connor", "", "", "", "", "", "", ""}) > 0);
    QCOMPARE(count(db, "Customers"), 1);
}

QTEST_GUILESS_MAIN(TestConnectionDrop)
#include "tst_connection_drop.moc"
