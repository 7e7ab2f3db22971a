// `helixor-cli db check` on databases the program takes as they are.
#include "database/HelixorODBCDatabase.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace helixor;

// Starts helixor-cli as a child process on a SQLite file whose stored schema version was set by
// hand, then checks the exit code and the standard output.
class TestDbCli : public QObject
{
    Q_OBJECT
private slots:
    void checkNamesWhatTheProgramTakesAsIs_data();
    void checkNamesWhatTheProgramTakesAsIs();
};

void TestDbCli::checkNamesWhatTheProgramTakesAsIs_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    // 24 is the version the program upgrades to, and it passes with exit 0. Zero and negative
    // versions exit 1 with a problem line, because the program would use them without upgrading.
    QTest::newRow("current") << 24 << 0 << QStringLiteral("check: ok");
    QTest::newRow("zero") << 0 << 1
                          << QStringLiteral("problem: schema version is 0: the program takes it "
                                            "as current and upgrades nothing");
    QTest::newRow("negative") << -3 << 1 << QStringLiteral("problem: schema version is -3:");
}

void TestDbCli::checkNamesWhatTheProgramTakesAsIs()
{
    QFETCH(int, version);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shop.db"));
    {
        SettingsStore settings(dir.filePath(QStringLiteral("s.ini")));
        ScriptedPrompter p;
        CHelixorODBCDatabase db(settings, p);
        // The file is created and upgraded, then its version is overwritten; the block closes the
        // database before the CLI opens the file.
        QVERIFY(db.OpenFile(file, true, true));
        QVERIFY(db.SetSchemaVersion(version));
    }
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs with this environment plus a config folder inside the temporary folder.
    // HELIXOR_BINARY_DIR, read from the same environment, locates the program.
    env.insert(QStringLiteral("HELIXOR_CONFIG_DIR"), dir.filePath(QStringLiteral("config")));
    cli.setProcessEnvironment(env);
    cli.start(env.value(QStringLiteral("HELIXOR_BINARY_DIR")) + QStringLiteral("/cli/helixor-cli"),
              {QStringLiteral("db"), QStringLiteral("check"), QStringLiteral("--file"), file});
    QVERIFY(cli.waitForFinished(30000));
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    QCOMPARE(cli.exitCode(), exitCode);
    // The text is matched as a substring, so the negative row needs only the start of its message.
    QVERIFY2(out.contains(said), qPrintable(out));
}

QTEST_GUILESS_MAIN(TestDbCli)
#include "tst_db_cli.moc"
