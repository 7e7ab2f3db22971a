/*
 * Drives the gauge device class against simulator processes over real terminals: single commands
 * and their replies, connection and firmware checks, reply faults, an unplugged line, the position
 * stream and its faults, a port change and the port search. Most rows share one simulator started
 * in initTestCase; a case that needs other simulator options starts its own GaugeSim, which its
 * destructor stops when the case returns. Each case builds a fresh gauge with a ScriptedPrompter,
 * shortens its waits with fastTiming and points it at a port. It then compares the prompter's
 * recorded messages, the port state and the values read.
 */
#include "depthgauge/GaugeSim.h"
#include "devices/CCavitonDevice.h"
#include "devices/PortDiscovery.h"
#include "devices/PortProber.h"

#include "core/MonotonicClock.h"
#include "support/ScriptedPrompter.h"

#include <QTest>

#include <functional>
#include <mutex>

using namespace helixor;
using helixor::test::GaugeSim;

namespace
{

// Expected when a running stream loses the gauge itself; the probe variant below differs only by
// the word probe, and the streamFaults rows tell them apart by it.
const QString kLostGauge = QStringLiteral(
    "Lost communications with Iriscam Video. Please check all connections and re-run "
    "calibration before attempting measurement again.");
const QString kLostProbe = QStringLiteral(
    "Lost communications with Iriscam Video probe. Please check all connections and re-run "
    "calibration before attempting measurement again.");
// Appended to both connect failures in connectChecks_data; the question it ends with is answered
// by the prompter, and connectChecks counts the update that answer opens.
const QString kFirmwareTail = QStringLiteral(
    " It is likely that either Caviton is not connected to the computer or the COM port "
    "specified in Preferences is not the COM port to which Caviton is connected. In an "
    "extremely rare case that you aborted a firmware update operation it is likely that "
    "Caviton firmware is corrupted. Would you like to try to upload latest firmware to Caviton? "
    "(Please answer No if you did not abort a firmware update operation.)");

// Shortens the reply and echo waits to 400 ms each, so the silent-reply rows give up quickly.
CCavitonDevice::Timing fastTiming()
{
    CCavitonDevice::Timing t;
    t.replyMs = 400;
    t.echoMs = 400;
    return t;
}

// Runs one operation the way a window calls it; value gets what was read.
using Operation = std::function<bool(CCavitonDevice &, QString &)>;

// Polls done every 10 ms; QTest::qWait runs the event loop between polls so queued work can
// proceed. The condition is tested before the deadline, so a condition that holds at the last poll
// still counts as success. The deadline uses the monotonic clock, so changes to the wall clock do
// not shorten or stretch it.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    const qint64 deadline = monotonicMs() + timeoutMs;
    while (!done()) {
        if (monotonicMs() > deadline)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// The stream's frames as the device decoded them.
struct Recorder {
    // Guards samples, since the hook appends on whatever thread the device calls it from while the
    // test reads through taken.
    std::mutex mutex;
    QList<CCavitonDevice::StreamSample> samples;
    // Installs a hook that keeps a pointer to this recorder and appends each decoded frame under
    // the lock.
    void attach(CCavitonDevice &gauge)
    {
        gauge.setSampleHook([this](const CCavitonDevice::StreamSample &s) {
            std::lock_guard lock(mutex);
            samples.append(s);
        });
    }
    // Returns a copy made under the lock, so frames arriving later do not change the list the test
    // walks.
    QList<CCavitonDevice::StreamSample> taken()
    {
        std::lock_guard lock(mutex);
        return samples;
    }
};

} // namespace

// Lets QTest data columns hold the std::function operations used by commands_data and
// commandFaults_data.
Q_DECLARE_METATYPE(Operation)

class TestCavitonDevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void commands_data();
    void commands();
    void connectChecks_data();
    void connectChecks();
    void commandFaults_data();
    void commandFaults();
    void unpluggedLine();
    void streamFollowsMovement();
    void calibrationStreamLearnsRange();
    void streamFaults_data();
    void streamFaults();
    void portChangeEndsTheStream();
    void portSearch();

private:
    GaugeSim m_sim;
};

void TestCavitonDevice::initTestCase()
{
    // The calibration date and button options give the shared simulator the values the Y and D0
    // rows expect; on failure the simulator's error output is shown.
    QVERIFY2(m_sim.start({"--caviton-cal-date", "2026-03-15", "--caviton-button"}),
             qPrintable(m_sim.errorText()));
}

void TestCavitonDevice::commands_data()
{
    QTest::addColumn<Operation>("op");
    QTest::addColumn<QString>("expected");
    auto add = [](const char *name, Operation op, const QString &expected) {
        QTest::newRow(name) << op << expected;
    };
    add(
        "I identification",
        [](CCavitonDevice &g, QString &v) {
            // "I" and "V" are written straight to a port already open.
            const bool ok = g.Connect() && g.ReadIdentification(v);
            // Appends a space and firmwareVersion(), so one row checks both the identification
            // text and the version the gauge keeps.
            v += QStringLiteral(" %1").arg(g.firmwareVersion());
            return ok;
        },
        QStringLiteral("Caviton KT1 v0.0.1.2 12"));
    add(
        "V firmware",
        [](CCavitonDevice &g, QString &v) {
            const bool ok = g.Connect() && g.ReadFirmwareVersion();
            v = QString::number(g.firmwareVersion());
            return ok;
        },
        QStringLiteral("12"));
    add(
        "P unit id",
        [](CCavitonDevice &g, QString &v) {
            // UnitId returns no flag, so an empty id stands for failure; this row sends no
            // explicit Connect.
            v = g.UnitId();
            return !v.isEmpty();
        },
        QStringLiteral("B004321"));
    add(
        "O on-time in minutes",
        [](CCavitonDevice &g, QString &v) {
            // Whole minutes absorb the running clock: any count from 7200 to 7259 seconds reads as
            // 120.
            quint32 s = 0;
            const bool ok = g.ReadOnTime(s);
            v = QString::number(s / 60); // the unit's clock runs on while the test does
            return ok;
        },
        QStringLiteral("120"));
    add(
        "N sensor values",
        [](CCavitonDevice &g, QString &v) {
            int a = 0, x = 0, y = 0, r = 0;
            const bool ok = g.ReadSensorValues(a, x, y, r);
            // The first value is read but not compared.
            v = QStringLiteral("%1,%2,%3").arg(x).arg(y).arg(r);
            return ok;
        },
        QStringLiteral("3048,2048,2048"));
    add(
        "Y calibration date",
        [](CCavitonDevice &g, QString &v) {
            DateValue d;
            const bool ok = g.ReadCalibrationDate(d);
            v = d.toDateTime().date().toString(Qt::ISODate);
            return ok;
        },
        QStringLiteral("2026-03-15"));
    add(
        "D0 C internal depth, button",
        [](CCavitonDevice &g, QString &v) {
            double in = 0;
            bool button = false;
            const bool ok = g.SelectProbe(CCavitonDevice::InternalProbe) && g.ReadDepth(in, button);
            // Depth comes in inches and 720 counts make an inch, so 72 means 0.1 inch; the bool
            // prints as 1 because the shared simulator was started with the button option.
            v = QStringLiteral("%1 %2").arg(qRound(in * 720)).arg(button);
            return ok;
        },
        QStringLiteral("72 1"));
    add(
        "D1 C external depth",
        [](CCavitonDevice &g, QString &v) {
            double in = 0;
            bool button = false;
            const bool ok = g.SelectProbe(CCavitonDevice::ExternalProbe) && g.ReadDepth(in, button);
            v = QString::number(qRound(in * 720));
            return ok;
        },
        QStringLiteral("180"));
    add(
        "C G held depth",
        [](CCavitonDevice &g, QString &v) {
            double in = 0, held = 0;
            bool button = false;
            const bool ok = g.SelectProbe(CCavitonDevice::InternalProbe) &&
                            g.ReadDepth(in, button) && g.ReadHeldDepth(held);
            // Expects the same 72 counts the D0 row reads live.
            v = QString::number(qRound(held * 720));
            return ok;
        },
        QStringLiteral("72"));
    add(
        "A zero, then C",
        [](CCavitonDevice &g, QString &v) {
            // Starting at 1 ensures the 0 compared comes from ReadDepth after SetZero rather than
            // from the initial value.
            double in = 1;
            bool button = false;
            const bool ok = g.SelectProbe(CCavitonDevice::ExternalProbe) && g.SetZero() &&
                            g.ReadDepth(in, button);
            v = QString::number(qRound(in * 720));
            return ok;
        },
        QStringLiteral("0"));
    add(
        "D2 Iriscam",
        [](CCavitonDevice &g, QString &) { return g.SelectProbe(CCavitonDevice::IriscamProbe); },
        QString());
    add(
        "H then K brightness",
        [](CCavitonDevice &g, QString &v) {
            int b = 0;
            // All three calls must succeed, including the release after the read.
            const bool ok = g.SetBrightness(300) && g.ReadBrightness(b) && g.BrightnessReleased();
            v = QString::number(b);
            return ok;
        },
        QStringLiteral("300"));
    add(
        "H 1024 is not sent",
        [](CCavitonDevice &g, QString &v) {
            int b = 0;
            // 1024 must be refused, and the row also needs a following in-range 0 to be set and
            // read back, so the refusal leaves the gauge usable.
            const bool refused = !g.SetBrightness(1024);
            const bool ok = g.SetBrightness(0) && g.ReadBrightness(b);
            v = QString::number(b);
            return refused && ok;
        },
        QStringLiteral("0"));
    add(
        "Z calibration mode, then off",
        [](CCavitonDevice &g, QString &v) {
            const bool ok =
                g.SetPositionCalibrationMode(true) && g.SetPositionCalibrationMode(false);
            // positionCalibrated is atomic and must still read 1 after calibration mode is
            // switched off again.
            v = QString::number(g.positionCalibrated.load());
            return ok;
        },
        QStringLiteral("1"));
    add(
        "Detect",
        [](CCavitonDevice &g, QString &v) {
            const bool ok = g.Detect();
            v = QString::number(g.detected());
            return ok;
        },
        QStringLiteral("1"));
}

// Each command goes through the whole connect sequence on a fresh object and
// is answered without a message.
void TestCavitonDevice::commands()
{
    QFETCH(Operation, op);
    QFETCH(QString, expected);
    ScriptedPrompter prompter;
    CCavitonDevice gauge(prompter);
    gauge.setTiming(fastTiming());
    // The device object is fresh for each row, but the simulator is shared, so state one row
    // leaves on the simulator can reach the rows after it; rows run in the order they were added.
    gauge.SetPortName(m_sim.path());
    QString value;
    // The failure message lists any prompter texts joined by '|'.
    QVERIFY2(op(gauge, value), qPrintable(prompter.texts().join(QLatin1Char('|'))));
    QCOMPARE(value, expected);
    QCOMPARE(prompter.texts(), QStringList());
    // A successful command leaves the port open for the next one.
    QVERIFY(gauge.isPortOpen());
}

void TestCavitonDevice::connectChecks_data()
{
    // Rows give the simulator options, whether Connect must succeed and the exact messages
    // expected; a no-reply option followed by a command letter makes the simulator leave that
    // command unanswered.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("version 9 is enough")
        << QStringList{"--caviton-firmware", "0.0.0.9"} << true << QStringList();
    QTest::newRow("version 8 is too old")
        << QStringList{"--caviton-firmware", "0.0.0.8"} << false
        << QStringList{QStringLiteral("The firmware version '8' of Caviton device needs to be "
                                      "upgraded to version '9' before continuing. Please update "
                                      "the firmware.")};
    QTest::newRow("no version") << QStringList{"--caviton-no-reply", "V"} << false
                                << QStringList{
                                       QStringLiteral("Unable to get firmware version of the "
                                                      "device.") +
                                       kFirmwareTail};
    QTest::newRow("no link check")
        << QStringList{"--caviton-no-reply", "T"} << false
        << QStringList{QStringLiteral("Unable to connect to Caviton.") + kFirmwareTail};
}

void TestCavitonDevice::connectChecks()
{
    QFETCH(QStringList, options);
    QFETCH(bool, connected);
    QFETCH(QStringList, texts);
    // Each row starts its own simulator, since the firmware and reply options differ from the
    // shared one.
    GaugeSim sim;
    QVERIFY(sim.start(options));
    ScriptedPrompter prompter;
    // Yes answers the firmware-upload question that ends each failure message.
    prompter.setDefaultAnswer(Prompter::Answer::Yes);
    int updates = 0;
    CCavitonDevice gauge(prompter);
    gauge.setTiming(fastTiming());
    gauge.setFirmwareUpdateHandler([&updates] { ++updates; });
    gauge.SetPortName(sim.path());
    QCOMPARE(gauge.Connect(), connected);
    QCOMPARE(prompter.texts(), texts);
    QCOMPARE(gauge.isPortOpen(), connected);
    QCOMPARE(updates, connected ? 0 : 1); // a Yes, or a firmware too old, opens the update
}

void TestCavitonDevice::commandFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("command");
    QTest::addColumn<Operation>("op");
    QTest::addColumn<QString>("text");
    // Each operation ignores its value except serial, whose empty id is the failure signal.
    const Operation onTime = [](CCavitonDevice &g, QString &) {
        quint32 s = 0;
        return g.ReadOnTime(s);
    };
    const Operation probe = [](CCavitonDevice &g, QString &) {
        return g.SelectProbe(CCavitonDevice::ExternalProbe);
    };
    const Operation sensor = [](CCavitonDevice &g, QString &) {
        int a, b, c, d;
        return g.ReadSensorValues(a, b, c, d);
    };
    const Operation brightness = [](CCavitonDevice &g, QString &) {
        int b = 0;
        return g.ReadBrightness(b);
    };
    const Operation serial = [](CCavitonDevice &g, QString &v) {
        v = g.UnitId();
        return !v.isEmpty();
    };
    const Operation depth = [](CCavitonDevice &g, QString &) {
        double in;
        bool b;
        return g.ReadDepth(in, b);
    };
    // %1 receives the row's command letters, the same ones passed with the fault option.
    const QString silent = QStringLiteral("The Caviton unit did not respond to '%1' command.");
    const QString wrong = QStringLiteral("The Caviton unit gave wrong reply to '%1' command.");
    QTest::newRow("O silent") << "--caviton-no-reply"
                              << "O" << onTime << silent.arg("O");
    QTest::newRow("O garbage") << "--caviton-garbage"
                               << "O" << onTime << wrong.arg("O");
    QTest::newRow("D1 silent") << "--caviton-no-reply"
                               << "D1" << probe << silent.arg("D1");
    QTest::newRow("N garbage") << "--caviton-garbage"
                               << "N" << sensor << wrong.arg("N");
    QTest::newRow("K garbage") << "--caviton-garbage"
                               << "K" << brightness << wrong.arg("K");
    QTest::newRow("P garbage") << "--caviton-garbage"
                               << "P" << serial << wrong.arg("P");
    // The readouts say "Lost Connection to Caviton" themselves.
    QTest::newRow("C silent") << "--caviton-no-reply"
                              << "C" << depth << QString();
    QTest::newRow("C garbage") << "--caviton-garbage"
                               << "C" << depth << QString();
}

// A refused reply is reported once and leaves a clean port: the next command
// is answered as if nothing had happened.
void TestCavitonDevice::commandFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, command);
    QFETCH(Operation, op);
    QFETCH(QString, text);
    GaugeSim sim;
    // The fault option and its command become the simulator's argument pair, so the fault applies
    // to that one command.
    QVERIFY(sim.start({fault, command}));
    ScriptedPrompter prompter;
    CCavitonDevice gauge(prompter);
    gauge.setTiming(fastTiming());
    gauge.SetPortName(sim.path());
    QString value;
    QVERIFY(!op(gauge, value));
    QCOMPARE(prompter.texts(), text.isEmpty() ? QStringList() : QStringList{text});
    QVERIFY(gauge.isPortOpen());
    // A different command right after the fault must succeed on the same port.
    QVERIFY(gauge.SelectProbe(CCavitonDevice::InternalProbe));
    // No new message may appear from that command: the count stays at 1, or at 0 for the depth
    // rows whose readouts report the loss themselves.
    QCOMPARE(prompter.count(), text.isEmpty() ? 0 : 1);
}

// A command on an unplugged line is reported and closes the port, so that the
// next command starts the connection afresh.
void TestCavitonDevice::unpluggedLine()
{
    GaugeSim sim;
    QVERIFY(sim.start());
    ScriptedPrompter prompter;
    CCavitonDevice gauge(prompter);
    gauge.setTiming(fastTiming());
    gauge.SetPortName(sim.path());
    QVERIFY(gauge.SelectProbe(CCavitonDevice::InternalProbe));
    // unplug returns only after the simulator confirms, so the D1 send below meets a pulled line
    // rather than racing it.
    QVERIFY(sim.unplug());
    QVERIFY(!gauge.SelectProbe(CCavitonDevice::ExternalProbe));
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("Unable to send 'D1' command to Caviton unit.")});
    QVERIFY(!gauge.isPortOpen());
}

// The decoded angles follow the scripted movement: still at the zero, a
// quarter turn, still again.
void TestCavitonDevice::streamFollowsMovement()
{
    GaugeSim sim;
    QVERIFY(sim.start({"--caviton-path", "0:30,0.25:30,0.75:120,1.25:120"}));
    ScriptedPrompter prompter;
    CCavitonDevice gauge(prompter);
    gauge.setTiming(fastTiming());
    gauge.SetPortName(sim.path());
    // Gives the gauge a position range directly instead of learning one from a calibration stream.
    gauge.setPositionRange({1048, 3048, 1048, 3048});
    Recorder recorder;
    recorder.attach(gauge);
    QVERIFY(gauge.StartPositionStream(CCavitonDevice::NormalStream));
    // 1.5 s of frames: the movement and a good part of the hold after it.
    QVERIFY(waitFor([&] { return gauge.sampleCount.load() >= 1150; }, 20000));
    QVERIFY(gauge.StopPositionStream());
    QCOMPARE(prompter.texts(), QStringList());
    QVERIFY(!gauge.isStreamRunning());

    const QList<CCavitonDevice::StreamSample> samples = recorder.taken();
    QVERIFY(!samples.isEmpty());
    QCOMPARE(samples.first().quarterDegrees, 0); // the first frame is the zero
    // previous is the highest angle seen so far; each frame may sit at most one quarter degree
    // below it and never above 360. After 200, a 199 passes and a 198 fails.
    int previous = 0;
    for (const auto &s : samples) {
        QVERIFY2(s.quarterDegrees >= previous - 1 && s.quarterDegrees <= 360,
                 qPrintable(QString::number(s.quarterDegrees)));
        previous = std::max(previous, s.quarterDegrees);
    }
    QCOMPARE(samples.last().quarterDegrees, 360);
    // 360 quarter degrees are 90.0 degrees, the quarter turn of the scripted path.
    QCOMPARE(gauge.relativeAngleDegrees(), 90.0);
    // The gauge is quiet again and answers commands.
    QVERIFY(gauge.SelectProbe(CCavitonDevice::InternalProbe));
}

void TestCavitonDevice::calibrationStreamLearnsRange()
{
    GaugeSim sim;
    // The sensor radius of 900 should make the learned range span 2048 - 900 to 2048 + 900 on each
    // axis, i.e. 1148 to 2948.
    QVERIFY(sim.start({"--caviton-path", "0:0,1:360", "--caviton-sensor-radius", "900"}));
    ScriptedPrompter prompter;
    CCavitonDevice gauge(prompter);
    gauge.setTiming(fastTiming());
    gauge.SetPortName(sim.path());
    QVERIFY(gauge.SetPositionCalibrationMode(true));
    gauge.clearLivePositionData();
    QVERIFY(gauge.StartPositionStream(CCavitonDevice::CalibrationStream));
    QVERIFY(waitFor([&] { return gauge.sampleCount.load() >= 850; }, 20000));
    QVERIFY(gauge.StopPositionStream());
    QVERIFY(gauge.SetPositionCalibrationMode(false));
    const CCavitonDevice::PositionRange r = gauge.livePositionRange();
    QCOMPARE(r.minX, 2048 - 900);
    QCOMPARE(r.maxX, 2048 + 900);
    QCOMPARE(r.minY, 2048 - 900);
    QCOMPARE(r.maxY, 2048 + 900);
    QVERIFY(gauge.positionCalibrated.load());
    // Switching calibration mode off returns the stream mode to normal.
    QCOMPARE(gauge.streamMode.load(), int(CCavitonDevice::NormalStream));
    QCOMPARE(prompter.texts(), QStringList());
}

void TestCavitonDevice::streamFaults_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("portOpen");
    // The delayed faults take 300 as their option's value; a lost gauge closes the port while a
    // lost probe leaves it open, and an unanswered M fails the start itself.
    QTest::newRow("unplugged") << QStringList{"--caviton-unplug-after", "300"} << kLostGauge
                               << false;
    QTest::newRow("silent") << QStringList{"--caviton-stall-after", "300"} << kLostGauge << false;
    QTest::newRow("probe lost") << QStringList{"--caviton-probe-lost-after", "300"} << kLostProbe
                                << true;
    QTest::newRow("no start") << QStringList{"--caviton-no-reply", "M"}
                              << QStringLiteral("Error starting acquisition.") << true;
}

// Each fault ends the stream with its message; a port left open is quiet and
// answers the next command.
void TestCavitonDevice::streamFaults()
{
    QFETCH(QStringList, options);
    QFETCH(QString, text);
    QFETCH(bool, portOpen);
    GaugeSim sim;
    QVERIFY(sim.start(options));
    ScriptedPrompter prompter;
    CCavitonDevice gauge(prompter);
    gauge.setTiming(fastTiming());
    gauge.SetPortName(sim.path());
    // The start call succeeds even in the no-start row; the M failure ends the stream afterwards.
    QVERIFY(gauge.StartPositionStream(CCavitonDevice::NormalStream));
    QVERIFY(waitFor([&] { return !gauge.isStreamRunning(); }, 20000));
    QCOMPARE(prompter.texts(), QStringList{text});
    QCOMPARE(gauge.isPortOpen(), portOpen);
    // A stream that failed mid-run leaves the gauge uncalibrated; only the start error, whose text
    // begins with Error, may leave it calibrated.
    QVERIFY(!gauge.positionCalibrated.load() || text.startsWith(QLatin1String("Error")));
    // Stopping a stream that has already ended still reports success.
    QCOMPARE(gauge.StopPositionStream(), true);
    if (portOpen)
        QVERIFY(gauge.SelectProbe(CCavitonDevice::InternalProbe));
    // The fault's message stays the only one, even after stop and the next command.
    QCOMPARE(prompter.count(), 1);
}

// A port chosen in Preferences while the stream runs: the stream ends first,
// quietly, and the gauge answers on its new port.
void TestCavitonDevice::portChangeEndsTheStream()
{
    GaugeSim other;
    QVERIFY(other.start());
    ScriptedPrompter prompter;
    CCavitonDevice gauge(prompter);
    gauge.setTiming(fastTiming());
    // The stream starts on the shared simulator; the second simulator provides the new port.
    gauge.SetPortName(m_sim.path());
    QVERIFY(gauge.StartPositionStream(CCavitonDevice::NormalStream));
    QVERIFY(waitFor([&] { return gauge.sampleCount.load() > 10; }, 20000));
    // Changing the port ends the stream before SetPortName returns, as the next line checks
    // without waiting.
    gauge.SetPortName(other.path());
    QVERIFY(!gauge.isStreamRunning());
    QVERIFY(gauge.SelectProbe(CCavitonDevice::ExternalProbe));
    QCOMPARE(prompter.texts(), QStringList());
}

// The search passes over the instrument's terminal and a missing port and
// stops at the gauge, whose port stays open.
void TestCavitonDevice::portSearch()
{
    ScriptedPrompter prompter;
    CCavitonDevice gauge(prompter);
    gauge.setTiming(fastTiming());
    CavitonPortProber prober(gauge);
    // The discovery probes the candidates through the gauge and polls every 5 ms.
    PortDiscovery search(prober, prompter);
    search.setPollMs(5);
    // The instrument's terminal comes first, then a path that does not exist, then the gauge, so
    // two misses precede the find; the instrument's path is set only if its line came before start
    // returned.
    const QStringList ports{m_sim.helixorPath(), QStringLiteral("/dev/helixor-no-such-port"),
                            m_sim.path()};
    QVERIFY(search.run(ports));
    QCOMPARE(search.foundPort(), m_sim.path());
    QVERIFY(gauge.isPortOpen());
    // The last message names the port found; the discovery's log begins with the same words.
    QCOMPARE(prompter.lastText(),
             QStringLiteral("Found Caviton on com port %1.").arg(m_sim.path()));
    QVERIFY(search.snapshot().log.startsWith(QStringLiteral("Found Caviton on com port")));
}

QTEST_GUILESS_MAIN(TestCavitonDevice)
#include "tst_caviton_device.moc"
