// helixor-cli firmware as the service bench runs it: an image checked, a bad
// one refused before any port is opened, and an image flashed into the
// simulated unit, which then reports the new version.
#include "CliRun.h"
#include "devices/FirmwareImages.h"
#include "devices/SimProcess.h"

#include "devices/CHelixorXP.h"
#include "support/ScriptedPrompter.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;
using helixor::testing::CliRun;

// Runs the firmware command as a child process through CliRun and judges it only by its exit
// status and its two output streams.
class TestFirmwareCli : public QObject
{
    Q_OBJECT

private slots:
    void usage_data();
    void usage();
    void checks();
    void flashesTheSimulatedUnit();
};

// Each row is an argument list placed after "firmware" with a fragment of the error it must give;
// f.hex is never created, so every row has to be refused on its arguments alone.
void TestFirmwareCli::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << QStringList{} << "Usage:";
    QTest::newRow("unknown action") << QStringList{"erase", "f.hex"} << "unknown action 'erase'";
    QTest::newRow("update without port") << QStringList{"update", "f.hex"} << "needs --port";
    QTest::newRow("check with port")
        << QStringList{"check", "--port", "/dev/null", "f.hex"} << "check takes no --port";
    QTest::newRow("unknown option")
        << QStringList{"check", "--fast", "f.hex"} << "unknown option '--fast'";
}

// Misuse of any kind exits with status 2, puts its message on standard error and leaves standard
// output empty.
void TestFirmwareCli::usage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const CliRun r = CliRun::run(QStringList{QStringLiteral("firmware")} + args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    QVERIFY(r.out.isEmpty());
}

// The image comes from the test helpers and is written as hex text; it is checked once for plain
// text and once for JSON, then a broken file must give exit status 1.
void TestFirmwareCli::checks()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.hex"));
    const QByteArray image = test::testImage("2.5.0.0");
    QVERIFY(test::writeFile(good, test::hexText(image, image.size())));
    CliRun r = CliRun::run({QStringLiteral("firmware"), QStringLiteral("check"), good});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains("Accepted\n") && r.out.contains("Firmware version: 2.5.0.0"),
             r.out.constData());

    r = CliRun::run(
        {QStringLiteral("firmware"), QStringLiteral("check"), QStringLiteral("--json"), good});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(o.value(QStringLiteral("accepted")).toBool(), true);

    // A data line shorter than the byte count it declares.
    const QString shortLine = dir.filePath(QStringLiteral("short.hex"));
    QVERIFY(test::writeFile(shortLine, ":100000000102\r\n:00000001FF\r\n"));
    r = CliRun::run({QStringLiteral("firmware"), QStringLiteral("check"), shortLine});
    QCOMPARE(r.exitCode, 1);
    // The refusal is read from standard output, not standard error.
    QVERIFY2(r.out.contains("Refused at line 1"), r.out.constData());
}

void TestFirmwareCli::flashesTheSimulatedUnit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("helixor.hex"));
    const QByteArray image = test::testImage("2.5.0.0");
    QVERIFY(test::writeFile(path, test::hexText(image, image.size())));
    test::SimProcess sim;
    QVERIFY(sim.start());
    // The update talks to the simulated unit through its port path, and this run is given 180000
    // ms, three minutes.
    const CliRun r = CliRun::run({QStringLiteral("firmware"), QStringLiteral("update"),
                                  QStringLiteral("--port"), sim.path(), path},
                                 QProcessEnvironment::systemEnvironment(), 180000);
    QVERIFY2(r.exitCode == 0, (r.out + r.err).constData());
    // The first output line asks for the power cycle and the last reports success.
    QVERIFY2(r.lines().value(0) == "Please turn Helixor off and then back on." &&
                 r.lines().last() == "Helixor update completed successfully.",
             r.out.constData());

    ScriptedPrompter prompter;
    // A fresh connection reads the version back from the simulated unit, proving the flash was
    // written and not only reported.
    CHelixorXP xp(prompter);
    xp.SetPortName(sim.path());
    QVERIFY(xp.Connect());
    QCOMPARE(xp.firmwareVersion(), 2500);
}

QTEST_GUILESS_MAIN(TestFirmwareCli)
#include "tst_firmware_cli.moc"
