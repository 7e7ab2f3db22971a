/*
 * Runs the helixor-cli depthgauge command as a separate process against a simulated gauge and
 * checks its exit code and JSON output. cli() starts the binary from HELIXOR_BINARY_DIR, waits up
 * to 30 seconds and collects the exit code, the parsed standard output and the standard error into
 * a Run. One simulator, started in initTestCase, serves every data row of commands(); each row
 * names a JSON key and an expected value, or only an exit code. refusedDepthFails uses its own
 * simulator, which sends garbage, to check the lost-connection error.
 */
#include "depthgauge/GaugeSim.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using helixor::test::GaugeSim;

namespace
{

struct Run {
    // Stays -1 when the process does not finish within the wait, and no expected exit code matches
    // that.
    int exitCode = -1;
    QJsonObject json;
    QString err;
};

Run cli(const QStringList &args)
{
    QProcess p;
    p.start(qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/cli/helixor-cli"), args);
    Run r;
    if (!p.waitForFinished(30000))
        return r;
    r.exitCode = p.exitCode();
    // Output that is not a JSON object leaves json empty, so a missing key reports standard error.
    r.json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace

class TestDepthGaugeCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void commands_data();
    void commands();
    void refusedDepthFails();

private:
    GaugeSim m_sim;
};

void TestDepthGaugeCli::initTestCase()
{
    // Depth readings are 0.05 and -0.125 inches for probes 0 and 1; serial 77 appears as unit id
    // B000077.
    QVERIFY(m_sim.start({"--caviton-path", "0:200,0.3:200,0.8:110", "--caviton-depth",
                         "0.05,-0.125", "--caviton-serial", "77"}));
}

void TestDepthGaugeCli::commands_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("info unit id") << QStringList{"info"} << 0 << "unitId" << QVariant("B000077");
    QTest::newRow("info firmware") << QStringList{"info"} << 0 << "firmwareVersion" << QVariant(12);
    QTest::newRow("internal probe") << QStringList{"probe", "0"} << 0 << "inches" << QVariant(0.05);
    // -0.125 in × 25.4 = -3.175 mm.
    QTest::newRow("external probe below zero")
        << QStringList{"probe", "1"} << 0 << "millimetres" << QVariant(-3.175);
    QTest::newRow("Iriscam") << QStringList{"probe", "2"} << 0 << "name"
                             << QVariant("Iriscam video");
    // A quarter turn back from where the stream started, then still.
    QTest::newRow("stream") << QStringList{"stream", "--seconds", "1.5", "--range",
                                           "1048,3048,1048,3048"}
                            << 0 << "angleDegrees" << QVariant(270.0);
    // Exit code 2 marks rejected arguments: probe 3, and stream without --seconds.
    QTest::newRow("no such probe") << QStringList{"probe", "3"} << 2 << QString() << QVariant();
    QTest::newRow("stream without seconds")
        << QStringList{"stream"} << 2 << QString() << QVariant();
}

void TestDepthGaugeCli::commands()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    const Run r = cli(QStringList{"depthgauge", "--port", m_sim.path(), "--json"} + args);
    QCOMPARE(r.exitCode, exitCode);
    // Rows without a key check only the exit code.
    if (key.isEmpty())
        return;
    QVERIFY2(r.json.contains(key), qPrintable(r.err));
    // Doubles are compared in thousandths, so -3.175 and -3.1749 both round to -3175.
    if (value.typeId() == QMetaType::Double)
        QCOMPARE(qRound(r.json.value(key).toDouble() * 1000), qRound(value.toDouble() * 1000));
    else
        QCOMPARE(r.json.value(key).toVariant(), value);
}

void TestDepthGaugeCli::refusedDepthFails()
{
    GaugeSim sim;
    QVERIFY(sim.start({"--caviton-garbage", "C"}));
    // Without --json the error arrives as plain text on standard error, prefixed with the command
    // name.
    const Run r = cli({"depthgauge", "--port", sim.path(), "probe", "0"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("helixor-cli depthgauge: Lost Connection to Caviton\n"));
}

QTEST_GUILESS_MAIN(TestDepthGaugeCli)
#include "tst_depthgauge_cli.moc"
