/*
 * Tests the Helixor XP acquisition stream: the byte-level frame reader, the speed and angle
 * arithmetic, the range check on calibration readings, the prompter that carries worker-thread
 * messages to the window thread, and whole streams against a helixor-sim process. Stream tests
 * build a Rig, which starts the simulator, names its terminal as the instrument's port and creates
 * an Acquisition that writes into a RecordingSink. The sink's mutex guards the samples and the
 * read range, which the stream's thread writes and the test reads. Expected counts follow from the
 * simulator sending 768 frames a second, so 60 rpm is one turn every 768 frames.
 */
#include "devices/Acquisition.h"
#include "devices/AcquisitionSink.h"
#include "devices/CHelixorXP.h"
#include "devices/FrameReader.h"
#include "devices/SampleFrame.h"
#include "devices/SimProcess.h"
#include "trace/PositionRangeCheck.h"

#include "core/MonotonicClock.h"
#include "core/ThreadPrompter.h"
#include "support/ScriptedPrompter.h"

#include <QTest>

#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace helixor;
using helixor::test::SimProcess;

namespace
{

// Shown when the instrument's line goes silent or its terminal closes; tests compare the whole
// text.
const QString kLostInstrument = QStringLiteral(
    "Lost communications with Helixor. Please check all connections and re-run calibration "
    "before attempting measurement again.");
// Shown when a frame reports the probe lost; lineNoiseNeverRecordsGarbage also accepts it.
const QString kLostProbe = QStringLiteral(
    "Lost communications with Helixor probe. Please check all connections and re-run "
    "calibration before attempting measurement again.");

// What a document does with the stream, kept for the test to read.
class RecordingSink final : public AcquisitionSink
{
public:
    // One recorded frame as passed to AddSample; angle is in quarter degrees, so 0 to 1439.
    struct Sample {
        int signal;
        int angle;
    };

    // The simulator's sensor circle: centre 2048, radius 1500.
    int minX = 548, maxX = 3548, minY = 548, maxY = 3548;
    // Handed to the stream through calibrationCrackHeight; the range fields above come back
    // through positionRange.
    double crackHeight = 300.0;

    // Reads the fixed range fields without the mutex; no test assigns them after the rig starts.
    void positionRange(int &x0, int &x1, int &y0, int &y1) const override
    {
        x0 = minX;
        x1 = maxX;
        y0 = minY;
        y1 = maxY;
    }
    // Widens the box of readings seen while calibrating. The first reading seeds all four bounds,
    // so the zero defaults never count: readings (600, 2048) and then (3500, 560) give x 600 to
    // 3500 and y 560 to 2048.
    void AddPositionReading(int x, int y) override
    {
        std::lock_guard lock(m_mutex);
        if (!m_rangeStarted) {
            m_readMinX = m_readMaxX = x;
            m_readMinY = m_readMaxY = y;
            m_rangeStarted = true;
            return;
        }
        m_readMinX = std::min(m_readMinX, x);
        m_readMaxX = std::max(m_readMaxX, x);
        m_readMinY = std::min(m_readMinY, y);
        m_readMaxY = std::max(m_readMaxY, y);
    }
    // Only counts angles; the values themselves are not kept.
    void addRecentAngle(float) override { ++m_angles; }
    double calibrationCrackHeight() const override { return crackHeight; }
    double baselineRemoval() const override { return m_baseline; }
    // Baseline and zoom are atomics, so the test reads them without the mutex.
    void setBaselineRemoval(double value) override { m_baseline = value; }
    void setZoom(double zoom) override { m_zoom = zoom; }
    // Runs on the stream's thread for each recorded frame; the lock pairs with samples() on the
    // test thread.
    void AddSample(int signal, int angle) override
    {
        std::lock_guard lock(m_mutex);
        m_samples.push_back({signal, angle});
    }
    // Counted so that tests can check the loss is reported exactly once.
    void communicationLost() override { ++m_lost; }

    // Returns a copy taken under the lock, so the test can walk it while the stream keeps
    // appending.
    std::vector<Sample> samples() const
    {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }
    void readRange(int &x0, int &x1, int &y0, int &y1) const
    {
        std::lock_guard lock(m_mutex);
        x0 = m_readMinX;
        x1 = m_readMaxX;
        y0 = m_readMinY;
        y1 = m_readMaxY;
    }
    double zoom() const { return m_zoom; }
    double baseline() const { return m_baseline; }
    int lost() const { return m_lost; }
    int angles() const { return m_angles; }

private:
    mutable std::mutex m_mutex;
    std::vector<Sample> m_samples;
    // Stays false until the first reading, so readRange gives four zeros if calibration saw
    // nothing.
    bool m_rangeStarted = false;
    int m_readMinX = 0, m_readMaxX = 0, m_readMinY = 0, m_readMaxY = 0;
    std::atomic<double> m_baseline{0.0};
    std::atomic<double> m_zoom{0.0};
    std::atomic<int> m_lost{0};
    std::atomic<int> m_angles{0};
};

// An instrument on the simulator with the stream's owner, as the document holds them.
struct Rig {
    SimProcess sim;
    ScriptedPrompter scripted;
    // Members are built in declaration order, so the ThreadPrompter wraps scripted before the
    // instrument that uses it is built.
    ThreadPrompter prompter{scripted};
    CHelixorXP xp{prompter};
    RecordingSink sink;
    // As the last member, the Acquisition is destroyed first, before the sink, instrument and
    // prompters it refers to.
    std::unique_ptr<Acquisition> acquisition;

    // Returns false, leaving acquisition null, when the simulator did not come up. Otherwise it
    // names the simulator's terminal as the port and builds a fresh Acquisition on the instrument,
    // prompter and sink.
    bool start(const QStringList &options)
    {
        if (!sim.start(options))
            return false;
        xp.SetPortName(sim.path());
        acquisition = std::make_unique<Acquisition>(xp, prompter, sink);
        // While the Acquisition waits, the hook delivers messages the stream's thread has queued.
        // probeLostEndsStream needs a stop to deliver its pending message instead of hanging.
        acquisition->setWaitHook([this] { prompter.deliverPending(); });
        return true;
    }
};

// Builds raw bytes from ints; each value is cut to a char.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// The shortest distance on the 1440-step circle: 1430 and 10 give d 1420, so the result is 1440
// minus 1420, which is 20.
int angleDistance(int a, int b)
{
    const int d = std::abs(a - b) % 1440;
    return std::min(d, 1440 - d);
}

} // namespace

class TestAcquisition : public QObject
{
    Q_OBJECT

private slots:
    void frameReader_data();
    void frameReader();
    void speed_data();
    void speed();
    void angleRuleOverTheSensorRange();
    void threadPrompterBlocksWorker();
    void positionRange_data();
    void positionRange();
    void recordsEveryFrameSent();
    void positionCalibrationTracksRange();
    void probeLostEndsStream();
    void unplugEndsStream();
    void lineNoiseNeverRecordsGarbage();
    void streamThatCannotStart();
    void stopRightAfterStart();
};

void TestAcquisition::frameReader_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<int>>("expected"); // one per frame taken
    QTest::addColumn<int>("dropped");

    // Frame a carries signal 272, x 4085, y 65 and a good probe; the test checks those fields
    // whenever it takes signal 272.
    const QByteArray a = SampleFrame::encodeBytes(272, 4085, 65, true);
    const QByteArray b = SampleFrame::encodeBytes(1023, 100, 200, true);
    // These five raw bytes must read back as that same 272 frame.
    QTest::newRow("the documented frame")
        << bytes({0x10, 0x25, 0x7F, 0x41, 0x83}) << QList<int>{272} << 0;
    QTest::newRow("two frames") << a + b << QList<int>{272, 1023} << 0;
    // A byte lost: the window would start with the end byte before it (+128).
    QTest::newRow("byte lost") << a + b.left(2) + b.mid(3) + a << QList<int>{272, 272} << 1;
    // The end byte 0x81, inserted after b's second byte, splits b into two bad pieces, counted as
    // two drops.
    QTest::newRow("stray end byte")
        << a + b.left(2) + QByteArray(1, char(0x81)) + b.mid(2) + a << QList<int>{272, 272} << 2;
    // Starting at b's third byte, the partial frame is dropped once and a is taken whole.
    QTest::newRow("stream begins mid-frame") << b.mid(2) + a << QList<int>{272} << 1;
    // One extra byte before b spoils b, so only the two copies of a are taken, with one drop.
    QTest::newRow("extra data byte")
        << a + QByteArray(1, char(0x05)) + b + a << QList<int>{272, 272} << 1;
}

void TestAcquisition::frameReader()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<int>, expected);
    QFETCH(int, dropped);
    FrameReader reader;
    QList<int> got;
    // Bytes are pushed one at a time; push fills f and returns true only when a whole frame ends.
    for (char c : stream) {
        SampleFrame f;
        if (reader.push(quint8(c), f)) {
            got.append(f.signal);
            if (f.signal == 272) {
                QCOMPARE(f.x, 4085);
                QCOMPARE(f.y, 65);
                QVERIFY(f.probeOk);
            }
        }
    }
    QCOMPARE(got, expected);
    QCOMPARE(reader.dropped(), dropped);
}

void TestAcquisition::speed_data()
{
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<int>("rpm");
    // Angles are quarter degrees, so 144 is 36 degrees: 36 degrees in 100 ms is 360 degrees a
    // second, which is 60 rpm.
    QTest::newRow("60 rpm, 36 degrees in 100 ms") << 0 << 144 << 100 << 60;
    QTest::newRow("backwards counts the same") << 144 << 0 << 100 << 60;
    // From 1420 to 124 crosses 0: 20 steps plus 124 steps make 144, the same 36 degrees as the
    // first row.
    QTest::newRow("across angle 0") << 1420 << 124 << 100 << 60;
    // 800 steps are 200 degrees, 160 the short way; 160 degrees in one second is 26.7 rpm, which
    // comes back as 26.
    QTest::newRow("200 degrees is 160 the short way") << 0 << 800 << 1000 << 26;
    // 720 steps are half a turn; half a turn in 500 ms is 60 rpm.
    QTest::newRow("half a turn") << 100 << 820 << 500 << 60;
    QTest::newRow("standing still") << 500 << 500 << 100 << 0;
    // Zero elapsed time gives -1 rather than a division by zero.
    QTest::newRow("no time passed") << 0 << 144 << 0 << -1;
}

void TestAcquisition::speed()
{
    QFETCH(int, reference);
    QFETCH(int, angle);
    QFETCH(int, elapsedMs);
    QFETCH(int, rpm);
    QCOMPARE(Acquisition::speedRpm(reference, angle, elapsedMs), rpm);
}

void TestAcquisition::angleRuleOverTheSensorRange()
{
    // The instrument's rule written out step by step in 32-bit floats, against
    // the shared implementation, over a grid of readings and several ranges;
    // and both within a quarter degree of the exact direction.
    const auto rule = [](int x, int y, int x0, int x1, int y0, int y1) {
        // volatile keeps each intermediate as a stored 32-bit float, so every step rounds as the
        // rule does.
        volatile float g = float(x - (x1 + x0) / 2);
        volatile float f = float((y1 + y0) / 2 - y);
        // When g is near zero the direction is vertical, so it takes pi/2 instead of dividing by
        // g; otherwise d is the angle's size within the first quadrant.
        volatile float d = std::fabs(g) < 0.0001f ? 1.5707963f : std::fabs(std::atan(f / g));
        // The left half mirrors d about pi/2, and then f's sign places the result between -pi and
        // pi.
        if (g < 0)
            d = 3.1415925f - d;
        if (f < 0)
            d = -d;
        volatile float degrees = d * 180.0f / 3.1415925f + 360.0f;
        // Adding 360 and removing whole turns maps -180 to 180 degrees into 0 to 360.
        degrees = degrees - 360.0f * float(int(degrees / 360.0f));
        // Truncates to quarter degrees, so 90 degrees becomes 360.
        return int(degrees * 1440.0f / 360.0f);
    };
    // The simulator's circle, a narrow range with odd bounds, and nearly the whole 0 to 4095
    // scale.
    const int ranges[][4] = {{548, 3548, 548, 3548}, {1000, 1841, 900, 2100}, {10, 4095, 10, 4095}};
    int points = 0;
    for (const auto &r : ranges) {
        for (int x = r[0]; x <= r[1]; x += 37) {
            for (int y = r[2]; y <= r[3]; y += 41) {
                const int q = quarterDegrees(positionAngleDegrees(x, y, r[0], r[1], r[2], r[3]));
                QCOMPARE(q, rule(x, y, r[0], r[1], r[2], r[3]));
                QVERIFY(q >= 0 && q < 1440);
                // The centres use integer division as the rule does: for 1000 to 1841 the centre
                // is 1420, not 1420.5.
                const double g = x - (r[1] + r[0]) / 2;
                const double f = (r[3] + r[2]) / 2 - y;
                // At the exact centre the direction is undefined, so only the two implementations
                // are compared there.
                if (g == 0 && f == 0)
                    continue;
                // atan2 converted to quarter degrees and folded into 0 to 1440 to match q.
                double exact = std::atan2(f, g) * 180.0 / M_PI * 4.0;
                if (exact < 0)
                    exact += 1440.0;
                const double diff = std::fabs(q - exact);
                // The distance is taken the short way round, so 1439 and 0.5 count as close.
                QVERIFY2(
                    std::min(diff, 1440.0 - diff) <= 1.0,
                    qPrintable(QStringLiteral("%1,%2: %3 vs %4").arg(x).arg(y).arg(q).arg(exact)));
                ++points;
            }
        }
    }
    // Makes sure the loops really covered a wide grid rather than a few points.
    QVERIFY(points > 5000);
}

void TestAcquisition::threadPrompterBlocksWorker()
{
    ScriptedPrompter scripted;
    scripted.script({Prompter::Answer::No});
    ThreadPrompter prompter(scripted);
    std::atomic<int> stage{0};
    bool answer = true;
    // The worker's calls block until the prompter's own thread runs its events, so stage stays 0
    // through the sleep below.
    std::thread worker([&] {
        prompter.showMessage(QStringLiteral("from the worker"));
        stage = 1;
        answer = prompter.askYesNo(QStringLiteral("question"));
        stage = 2;
    });
    // Nothing is shown until the window's thread runs its events.
    sleepMs(50);
    QCOMPARE(stage.load(), 0);
    QCOMPARE(scripted.count(), 0);
    // QTRY_COMPARE runs events while it polls; that lets both texts be shown and the scripted No
    // reach the worker.
    QTRY_COMPARE(stage.load(), 2);
    worker.join();
    QCOMPARE(scripted.texts(),
             (QStringList{QStringLiteral("from the worker"), QStringLiteral("question")}));
    QVERIFY(!answer);
    // On its own thread it passes straight through.
    prompter.showMessage(QStringLiteral("direct"));
    QCOMPARE(scripted.lastText(), QStringLiteral("direct"));
}

void TestAcquisition::positionRange_data()
{
    QTest::addColumn<QList<int>>("bounds"); // minX, maxX, minY, maxY
    QTest::addColumn<int>("probeType");
    QTest::addColumn<QString>("message"); // its start; empty when it passes
    // The check's full text for an X range of 839; the other rows match only the start of the
    // message.
    const QString tooSmall = QStringLiteral("Accelerometer range for X axis is 839, it should be "
                                            "at least 840. Please make sure that you are turning "
                                            "the PROBE during calibration, not the calibration "
                                            "ring and that the probe is HORIZONTAL.");
    // Probe type 1 needs at least 840 counts: 1840 minus 1000 passes and 1839 minus 1000 fails.
    QTest::newRow("840 passes") << QList<int>{1000, 1840, 1000, 1840} << 1 << QString();
    QTest::newRow("839 fails") << QList<int>{1000, 1839, 1000, 1840} << 1 << tooSmall;
    // Probe type 3 needs 510: X passes at 510 and Y fails at 509.
    QTest::newRow("magnetic 510 passes") << QList<int>{1000, 1510, 1000, 1510} << 3 << QString();
    QTest::newRow("magnetic 509") << QList<int>{1000, 1510, 1000, 1509} << 3
                                  << "Magnetic sensor range for Y axis is 509, it should be at "
                                     "least 510.";
    // An upper limit: a range of 3000 passes and 3001 fails with the bump text; probe type 3
    // instead gives a magnet warning.
    QTest::newRow("3000 passes") << QList<int>{500, 3500, 500, 3500} << 2 << QString();
    QTest::newRow("3001 fails") << QList<int>{500, 3501, 500, 3500} << 2
                                << "Accelerometer range for X axis is 3001, it should be less "
                                   "than 3000. Please make sure that you did not bump the probe "
                                   "during calibration.";
    QTest::newRow("magnetic 3001")
        << QList<int>{500, 3500, 500, 3501} << 3
        << "Accelerometer range for Y axis is 3001, it should be less than 3000. Please make "
           "sure that there are no magnets";
    // A minimum X of 9 gives the calibration error instead of a range message.
    QTest::newRow("disconnected") << QList<int>{9, 2000, 100, 2000} << 1
                                  << "Helixor encountered error during probe calibration.";
}

void TestAcquisition::positionRange()
{
    QFETCH(QList<int>, bounds);
    QFETCH(int, probeType);
    QFETCH(QString, message);
    const QString got = CheckPositionRange(bounds[0], bounds[1], bounds[2], bounds[3], probeType);
    if (message.isEmpty())
        QVERIFY2(got.isEmpty(), qPrintable(got));
    else
        QVERIFY2(got.startsWith(message), qPrintable(got));
}

void TestAcquisition::recordsEveryFrameSent()
{
    // 60 rpm for 1536 frames (two seconds, two turns), then the line falls silent.
    Rig rig;
    // With noise 0 and base 300, every recorded signal is exactly 300; the stall option stops the
    // frames after 1536.
    QVERIFY2(rig.start({"--rpm", "60", "--noise", "0", "--base", "300", "--stall-after", "1536"}),
             qPrintable(rig.sim.error()));
    // Marked calibrated before starting; the loss at the end must clear it again.
    rig.xp.positionSensorCalibrated = true;
    QVERIFY(rig.acquisition->StartAcquisition(true));
    QVERIFY(rig.acquisition->isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(rig.xp.sampleCount.load(), 1536, 8000);
    // The rate is read while streaming, and the full count also ends the wait in case the rate has
    // already fallen.
    QTRY_VERIFY(rig.xp.sampleRate.load() > 700 || rig.xp.sampleCount.load() == 1536);
    QVERIFY2(rig.xp.speed.load() >= 57 && rig.xp.speed.load() <= 61,
             qPrintable(QString::number(rig.xp.speed.load())));
    // Bytes arrive in bursts, so a 100 ms measurement can catch a little more.
    QVERIFY2(rig.xp.peakSpeed.load() >= 59 && rig.xp.peakSpeed.load() <= 75,
             qPrintable(QString::number(rig.xp.peakSpeed.load())));

    const auto samples = rig.sink.samples();
    QCOMPARE(int(samples.size()), 1536);
    QCOMPARE(samples.front().angle, 0);
    for (int k = 0; k < int(samples.size()); k += 97) {
        // At 768 frames a turn, frame 97 expects 97 times 1440 over 768, which is 181.875,
        // truncated to 181.
        const int expected = int(k * 1440.0 / 768.0) % 1440; // one turn a second
        QVERIFY2(angleDistance(samples[k].angle, expected) <= 2,
                 qPrintable(QStringLiteral("frame %1: angle %2, expected %3")
                                .arg(k)
                                .arg(samples[k].angle)
                                .arg(expected)));
        QCOMPARE(samples[k].signal, 300);
    }
    QCOMPARE(rig.sink.baseline(), 300.0);
    // Zoom is 511 over the baseline, here 511/300.
    QCOMPARE(rig.sink.zoom(), 511.0 / 300.0);
    QCOMPARE(rig.acquisition->droppedFrames(), 0);

    // Two silent seconds end the stream with the instrument message.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.acquisition->isRunning(), 5000);
    QCOMPARE(rig.scripted.texts(), QStringList{kLostInstrument});
    // A lost stream clears calibration, closes the port and stops recording.
    QVERIFY(!rig.xp.positionSensorCalibrated.load());
    QVERIFY(!rig.xp.isPortOpen());
    QVERIFY(!rig.xp.recording.load());
    // The sink hears of the loss exactly once.
    QCOMPARE(rig.sink.lost(), 1);
}

void TestAcquisition::positionCalibrationTracksRange()
{
    Rig rig;
    QVERIFY(rig.start({"--rpm", "90", "--noise", "0", "--base", "250"}));
    // Calibration mode is set before a non-recording start; the stop leaves that mode, and
    // switching it off afterwards marks the sensor calibrated.
    QVERIFY(rig.xp.SetPositionCalibrationMode(true));
    QVERIFY(rig.acquisition->StartAcquisition(false));
    // At 90 rpm a turn takes 512 frames, so 768 frames are one and a half turns, enough to pass
    // every side of the circle.
    QTRY_VERIFY_WITH_TIMEOUT(rig.xp.sampleCount.load() >= 768, 5000); // 1.5 turns
    QVERIFY(rig.acquisition->StopAcquisition(false));
    QVERIFY(!rig.acquisition->isRunning());
    QVERIFY(!rig.xp.positionCalibrationMode.load());
    QVERIFY(rig.xp.SetPositionCalibrationMode(false));
    QVERIFY(rig.xp.positionSensorCalibrated.load());

    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    rig.sink.readRange(x0, x1, y0, y1);
    // The bounds read must lie within 2 of 2048 minus and plus 1500.
    QVERIFY(std::abs(x0 - 548) <= 2 && std::abs(x1 - 3548) <= 2);
    QVERIFY(std::abs(y0 - 548) <= 2 && std::abs(y1 - 3548) <= 2);
    // Minimum and maximum signal both equal the base of 250, since noise is 0.
    QCOMPARE(rig.xp.signalMinimum.load(), 250);
    QCOMPARE(rig.xp.signalMaximum.load(), 250);
    QVERIFY(rig.sink.samples().empty()); // calibrating never records
    // No peak speed is kept while calibrating.
    QCOMPARE(rig.xp.peakSpeed.load(), 0);
    QVERIFY(rig.scripted.texts().isEmpty());
}

void TestAcquisition::probeLostEndsStream()
{
    Rig rig;
    QVERIFY(rig.start({"--probe-lost-after", "300"}));
    rig.xp.positionSensorCalibrated = true;
    QVERIFY(rig.acquisition->StartAcquisition(true));
    // Wait without running events: the thread's message stays pending, and
    // the stop below must deliver it rather than wait for ever.
    const qint64 deadline = monotonicMs() + 5000;
    while (rig.xp.sampleCount.load() < 300 && monotonicMs() < deadline)
        sleepMs(10);
    // The extra wait lets the stream reach the lost frame and queue its message.
    sleepMs(300);
    QVERIFY(rig.acquisition->isRunning());
    QVERIFY(rig.scripted.texts().isEmpty());
    // The stop has to deliver that pending message through the wait hook before it can finish.
    rig.acquisition->StopAcquisition(false);
    QVERIFY(!rig.acquisition->isRunning());
    QCOMPARE(rig.scripted.texts(), QStringList{kLostProbe});
    QCOMPARE(int(rig.sink.samples().size()), 300); // the lost probe's frame is not a sample
    QVERIFY(!rig.xp.positionSensorCalibrated.load());
    QVERIFY(!rig.xp.isPortOpen());
    QCOMPARE(rig.sink.lost(), 1);
}

void TestAcquisition::unplugEndsStream()
{
    Rig rig;
    QVERIFY(rig.start({"--unplug-after", "400"}));
    QVERIFY(rig.acquisition->StartAcquisition(true));
    // Waits for the simulator to confirm its terminal has closed before polling for the end of the
    // stream.
    QVERIFY(rig.sim.waitUnplugged());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.acquisition->isRunning(), 5000);
    QCOMPARE(rig.scripted.texts(), QStringList{kLostInstrument});
    // The simulator's last burst may die with its terminal; nothing beyond.
    const int recorded = int(rig.sink.samples().size());
    // At most 400 frames were sent; part of the last burst may be lost, hence the lower bound of
    // 350.
    QVERIFY2(recorded > 350 && recorded <= 400, qPrintable(QString::number(recorded)));
    QVERIFY(!rig.xp.isPortOpen());
    // Stopping afterwards neither hangs nor reopens the port.
    QVERIFY(rig.acquisition->StopAcquisition(false));
}

void TestAcquisition::lineNoiseNeverRecordsGarbage()
{
    Rig rig;
    // A fixed seed repeats the same damage on every run; with noise 0 and base 300, any other
    // signal comes from the line.
    QVERIFY(rig.start(
        {"--line-noise", "0.02", "--noise", "0", "--base", "300", "--seed", "7", "--rpm", "30"}));
    QVERIFY(rig.acquisition->StartAcquisition(true));
    // The wait also ends if a garbled frame has already ended the stream.
    QTRY_VERIFY_WITH_TIMEOUT(rig.xp.sampleCount.load() >= 1500 || !rig.acquisition->isRunning(),
                             8000);
    rig.acquisition->StopAcquisition(false);
    // An end byte garbled into another end byte may carry a probe status of
    // 0, which is a lost probe like any other: the stream ends with its message.
    const QStringList texts = rig.scripted.texts();
    QVERIFY2(texts.isEmpty() || texts == QStringList{kLostProbe}, qPrintable(texts.join('|')));

    const auto samples = rig.sink.samples();
    QVERIFY2(samples.size() >= 300, qPrintable(QString::number(samples.size())));
    // Some frames must have been dropped, which shows that the damage reached the reader.
    QVERIFY(rig.acquisition->droppedFrames() > 3);
    // A byte garbled without bit 7 cannot be told from a good one, but a
    // frame that lost a byte or gained one is never taken: none carries the
    // 128 counts of a neighbouring end byte, or a signal beyond 10 bits.
    int off = 0;
    for (const auto &s : samples) {
        QVERIFY(s.signal >= 0 && s.signal <= 1023);
        QVERIFY(s.angle >= 0 && s.angle < 1440);
        // A frame shifted by one end byte would carry 300 plus 128 up to 300 plus 255, that is 428
        // to 555, so no signal may fall there.
        QVERIFY2(s.signal < 300 + 128 || s.signal >= 300 + 256,
                 qPrintable(QString::number(s.signal)));
        if (s.signal != 300)
            ++off;
    }
    // Fewer than 2 percent of samples may differ from 300: with 1000 samples, off must stay below
    // 20.
    QVERIFY2(off * 100 < int(samples.size()) * 2, qPrintable(QString::number(off)));
}

void TestAcquisition::streamThatCannotStart()
{
    Rig rig;
    // The simulator never answers M: StartAcquisition still returns true, and the stream's thread
    // then ends with the start error.
    QVERIFY(rig.start({"--no-reply", "M"}));
    QVERIFY(rig.acquisition->StartAcquisition(true));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.acquisition->isRunning(), 5000);
    QCOMPARE(rig.scripted.texts(), QStringList{QStringLiteral("Error starting acquisition.")});
    QVERIFY(rig.sink.samples().empty());
}

void TestAcquisition::stopRightAfterStart()
{
    // A stop that comes before the new thread has begun still ends it.
    Rig rig;
    QVERIFY(rig.start({}));
    // Three rounds on the same Acquisition; each stop must return within 3 seconds with the stream
    // ended.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(rig.acquisition->StartAcquisition(true));
        const qint64 start = monotonicMs();
        QVERIFY(rig.acquisition->StopAcquisition(false));
        QVERIFY(!rig.acquisition->isRunning());
        QVERIFY(monotonicMs() - start < 3000);
    }
    // An early stop is not a loss, so no message is shown.
    QVERIFY(rig.scripted.texts().isEmpty());
}

QTEST_GUILESS_MAIN(TestAcquisition)
#include "tst_acquisition.moc"
