/*
 * Tests the Iriscam position calibration: the range check that turns per-axis sensor ranges into
 * an operator message, a full calibration against the simulated gauge for three circle radii, a
 * missing port, and the gauge exposed by the simulated instrument. The calibration runs in order:
 * open() reads the unit data and starts the stream in calibration mode, the simulator turns the
 * probe, and finish() returns the range and whether it passed, stopping the stream. tooSmall and
 * tooLarge build the exact texts the check is expected to give.
 */
#include "depthgauge/GaugeSim.h"
#include "depthgauge/IriscamPositionCalibration.h"

#include "core/MonotonicClock.h"
#include "simulation/SimulatedInstrument.h"
#include "support/ScriptedPrompter.h"
#include "trace/Accelerometer.h"

#include <QDate>
#include <QTest>

using namespace helixor;
using helixor::test::GaugeSim;

namespace
{

// Expected message when an axis spans less than 350, for example 1349 - 1000 = 349.
QString tooSmall(char axis, int range)
{
    return QStringLiteral("Magnetic sensor range for %1 axis is %2, it should be at least 350. "
                          "Please make sure that you are turning the PROBE during calibration, "
                          "not the calibration ring. You should also try to change the probe "
                          "orientation as if the probe is closely aligned with earth's magnetic "
                          "field it will not work properly.")
        .arg(QLatin1Char(axis))
        .arg(range);
}

// Expected message when an axis spans more than 3000; a span of exactly 3000 passes.
QString tooLarge(char axis, int range)
{
    return QStringLiteral("Accelerometer range for %1 axis is %2, it should be less than 3000. "
                          "Please make sure that there are no magnets or ferrous metal objects "
                          "within 3ft (1 meter) of the probe.")
        .arg(QLatin1Char(axis))
        .arg(range);
}

} // namespace

class TestIriscamCalibration : public QObject
{
    Q_OBJECT
private slots:
    void rangeCheck_data();
    void rangeCheck();
    void calibrationAgainstTheGauge_data();
    void calibrationAgainstTheGauge();
    void gaugeMissing();
    void simulatedRunBringsTheGauge();
};

void TestIriscamCalibration::rangeCheck_data()
{
    QTest::addColumn<int>("minX");
    QTest::addColumn<int>("maxX");
    QTest::addColumn<int>("minY");
    QTest::addColumn<int>("maxY");
    QTest::addColumn<QString>("message");
    // A range is max minus min on each axis; 350 is the smallest span accepted.
    QTest::newRow("350 is enough") << 1000 << 1350 << 1000 << 1350 << QString();
    QTest::newRow("X 349") << 1000 << 1349 << 1000 << 2000 << tooSmall('X', 349);
    QTest::newRow("X 3001") << 500 << 3501 << 1000 << 2000 << tooLarge('X', 3001);
    QTest::newRow("3000 is allowed") << 500 << 3500 << 500 << 3500 << QString();
    QTest::newRow("Y 349") << 1000 << 2000 << 1000 << 1349 << tooSmall('Y', 349);
    // Both axes span only 100, yet only X is reported.
    QTest::newRow("X before Y") << 1000 << 1100 << 1000 << 1100 << tooSmall('X', 100);
    // A minimum X of 9 gives the disconnection message instead of a range message.
    QTest::newRow("disconnected")
        << 9 << 2000 << 1000 << 2000
        << QStringLiteral("Helixor encountered error during probe calibration. It appears that "
                          "the probe is either disconnected or the probe cable connector is not "
                          "fully plugged into Helixor. Please check connection and try again. If "
                          "the problem persists please contact Quorlin.");
}

void TestIriscamCalibration::rangeCheck()
{
    QFETCH(int, minX);
    QFETCH(int, maxX);
    QFETCH(int, minY);
    QFETCH(int, maxY);
    QFETCH(QString, message);
    QCOMPARE(IriscamPositionCalibration::checkRange({minX, maxX, minY, maxY}), message);
}

void TestIriscamCalibration::calibrationAgainstTheGauge_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("message");
    QTest::newRow("a good circle") << 1000 << true << QString();
    // The spans are twice the radius: 174 gives 348, below 350; 1501 gives 3002, above 3000; 1000
    // gives 2000, which passes.
    QTest::newRow("too small") << 174 << false << tooSmall('X', 348);
    QTest::newRow("too large") << 1501 << false << tooLarge('X', 3002);
}

// The operator turns the probe once (the simulator's scripted turn); Finish
// takes the circle the sensor described.
void TestIriscamCalibration::calibrationAgainstTheGauge()
{
    QFETCH(int, radius);
    QFETCH(bool, passes);
    QFETCH(QString, message);
    GaugeSim sim;
    // One full turn over one second; an on-time of 43200 reads back as 0.5 days.
    QVERIFY(sim.start({"--caviton-path", "0:0,1:360", "--caviton-sensor-radius",
                       QString::number(radius), "--caviton-on-time", "43200"}));
    ScriptedPrompter prompter;
    CCavitonDevice gauge(prompter);
    gauge.SetPortName(sim.path());
    IriscamPositionCalibration calibration(gauge, prompter);
    // What the position calibration display draws from; an earlier
    // calibration's data is cleared when this one opens.
    CAccelerometer live;
    // The seeded pixel and minimum show that open() clears an earlier calibration's data; this is
    // checked after finish().
    live.SetPixel(0, 0);
    live.minimumX = 1;
    calibration.setLivePosition(&live);
    IriscamPositionCalibration::UnitData unit;
    QVERIFY(calibration.open(unit));
    QCOMPARE(unit.unitId, QStringLiteral("B004321"));
    QCOMPARE(unit.firmwareVersion, 12);
    QCOMPARE(unit.onTimeDays, 0.5);
    QCOMPARE(unit.calibrationDate.toDateTime().date(), QDate(2004, 1, 1)); // none stored
    // open() leaves the stream running in position-calibration mode until finish().
    QVERIFY(gauge.isStreamRunning());
    QVERIFY(gauge.positionCalibrationMode.load());

    // A full turn and a little more (768 frames a second).
    const qint64 deadline = monotonicMs() + 20000;
    // At 768 samples a second, 850 samples cover about 1.1 seconds, past the one-second turn; the
    // 20-second deadline bounds a stalled stream.
    while (gauge.sampleCount.load() < 850 && monotonicMs() < deadline)
        QTest::qWait(20);
    QCOMPARE(calibration.dialAngle(), 0.0); // the turn has ended where it began
    CCavitonDevice::PositionRange range;
    QCOMPARE(calibration.finish(range), passes);
    QCOMPARE(prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // Both axes span the full circle diameter whether or not the check passes.
    QCOMPARE(range.maxX - range.minX, 2 * radius);
    QCOMPARE(range.maxY - range.minY, 2 * radius);
    QCOMPARE(live.maximumX - live.minimumX, 2 * radius);
    QVERIFY(!live.Pixel(0, 0));
    // The circle's rightmost point (X at its maximum, Y at the centre).
    const int side = live.PictureSize();
    // Sensor values are shifted right by 3 into pixels, and Y is flipped; with centre 2048 and
    // radius 1000 the point is column 381, row side - 257.
    QVERIFY(live.Pixel((2048 + radius) >> 3, side - 1 - (2048 >> 3)));
    QVERIFY(!gauge.isStreamRunning());
    // The gauge counts as calibrated after finish() even when the range failed, but only a passing
    // range is installed; otherwise maxX stays 0.
    QVERIFY(gauge.positionCalibrated.load());
    // A passed calibration is what the stream turns readings into angles with.
    QCOMPARE(gauge.positionRange().maxX, passes ? range.maxX : 0);
}

void TestIriscamCalibration::gaugeMissing()
{
    ScriptedPrompter prompter;
    // Every question is answered No.
    prompter.setDefaultAnswer(Prompter::Answer::No);
    CCavitonDevice gauge(prompter);
    gauge.SetPortName(QStringLiteral("/dev/helixor-no-such-gauge"));
    IriscamPositionCalibration calibration(gauge, prompter);
    IriscamPositionCalibration::UnitData unit;
    QVERIFY(!calibration.open(unit));
    QVERIFY(!gauge.isStreamRunning());
    // The failure reaches the operator as a prompt beginning with the port error.
    QVERIFY(prompter.lastText().startsWith(QStringLiteral("Error opening communications port.")));
}

// helixor --simulate: the run's simulator has the gauge on a terminal of its own.
void TestIriscamCalibration::simulatedRunBringsTheGauge()
{
    SimulatedInstrument sim;
    QVERIFY2(
        sim.start(qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/sim/helixor-sim")),
        qPrintable(sim.error()));
    // The simulator reports the gauge's terminal path, which is empty if there is none.
    QVERIFY(!sim.gaugePath().isEmpty());
    ScriptedPrompter prompter;
    CCavitonDevice gauge(prompter);
    gauge.SetPortName(sim.gaugePath());
    // Detection succeeds without raising a single prompt.
    QVERIFY(gauge.Detect());
    QCOMPARE(prompter.texts(), QStringList());
}

QTEST_GUILESS_MAIN(TestIriscamCalibration)
#include "tst_iriscam_calibration.moc"
