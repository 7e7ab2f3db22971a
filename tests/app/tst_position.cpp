// Position calibration and the probe position test from the main window
// against the simulated instrument: the Advanced menu's accelerometer
// commands, the error dialog of a failed range, the instrument pane's gauge
// and the "Probe Test" dialog.
#include "AppWindow.h"

#include "app/CHelixorApp.h"
#include "app/CInstrumentInfoView.h"
#include "app/CMainFrame.h"
#include "app/CPositionCalibrationErrorDlg.h"
#include "app/CProbePositionTestDlg.h"
#include "devices/SimProcess.h"
#include "document/HelixorDoc.h"
#include "session/InstrumentSession.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "trace/Accelerometer.h"
#include "trace/CalibrationResult.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <bit>
#include <functional>

using namespace helixor;

namespace
{
// Command ids handed to the window's trigger, which fires the menu command with that id; the
// values must match the ids the main window registers for these Advanced and Help commands.
constexpr int kStartAccelerometerAcq = 32903;
constexpr int kClearAccelerometerAcq = 32904;
constexpr int kStopAccelerometerAcq = 32923;
constexpr int kTestProbePosition = 32886;

using Window = test::AppWindow;
using test::whileModal;

// Sums the set bits over every byte of the probe picture, e.g. bytes 0x03 and 0x01 give 3; the
// tests use it only to compare how much path is drawn before and after Clear.
int pathPixels(const CAccelerometer &p)
{
    int n = 0;
    for (int i = 0; i < p.PictureBytes(); ++i)
        n += std::popcount(unsigned(p.Picture()[i]));
    return n;
}

// Width of the X range seen since the ranges last started; the waits below compare it with twice
// the simulated sensor radius.
int xRange(const CAccelerometer &p)
{
    return p.maximumX - p.minimumX;
}
} // namespace

class TestPosition : public QObject
{
    Q_OBJECT

private slots:
    void calibrationFromTheAdvancedMenu();
    void failedRangeShowsTheErrorDialog_data();
    void failedRangeShowsTheErrorDialog();
    void rangeProblemWithoutAWindowIsOneMessage();
    void probeTestReadsTheSensor();
    void probeTestFailures();
};

void TestPosition::calibrationFromTheAdvancedMenu()
{
    test::SimProcess sim;
    QVERIFY2(
        sim.start({QStringLiteral("--rpm"), QStringLiteral("120"), QStringLiteral("--serial"),
                   QStringLiteral("1500"), QStringLiteral("--probe-type"), QStringLiteral("1")}),
        qPrintable(sim.error()));
    Window w;
    QVERIFY(w.started);
    w.session().instrument().SetPortName(sim.path());
    CInstrumentInfoView *pane = w.frame()->instrumentInfoView();

    // Starting the accelerometer acquisition must both run the stream and raise the instrument's
    // position calibration flag; the checks after it depend on the stream filling the document.
    QVERIFY(w.trigger(kStartAccelerometerAcq));
    QVERIFY2(w.session().acquisition().isRunning(), qPrintable(w.said()));
    QCOMPARE(w.doc().displayType(), 110);
    QVERIFY(w.session().instrument().positionCalibrationMode.load());
    // The probe model read at the start drives the gauge; the serial number
    // is the one the instrument keeps.
    QCOMPARE(w.doc().fields().probeModel, 1);
    // Retried because the gauge fills only once the instrument has answered, after the start
    // returns.
    QTRY_COMPARE(pane->gaugeValues().serialNumber, 1500);
    QCOMPARE(pane->gaugeValues().probeType, 1);
    QCOMPARE(pane->statusText(), QStringLiteral("connected"));
    QCOMPARE(pane->gaugePlan().allowedSpeed, 100);
    const CAccelerometer &p = w.doc().probePosition();
    // Up to five seconds for the turning probe to sweep more than 2900 in X, so Clear below has a
    // full path to remove.
    QTRY_VERIFY_WITH_TIMEOUT(xRange(p) > 2900, 5000);
    QTRY_VERIFY(pane->gaugeValues().speed > 0);

    // Clear starts the path and the ranges afresh while the probe turns on.
    const int before = pathPixels(p);
    QVERIFY(w.trigger(kClearAccelerometerAcq));
    // Clear must remove most of the path at once: fewer than half the bits drawn before remain,
    // with the count shown on failure.
    QVERIFY2(pathPixels(p) < before / 2, qPrintable(QString::number(pathPixels(p))));
    QVERIFY(xRange(p) < 2900);
    // After Clear both axes must grow past 2900 again, so the ranges Stop checks come only from
    // turns made after the Clear.
    QTRY_VERIFY_WITH_TIMEOUT(xRange(p) > 2900 && p.maximumY - p.minimumY > 2900, 5000);

    // Stop leaves the mode and checks the ranges: a good turn says nothing
    // and leaves the sensor calibrated with the ranges in the result.
    QVERIFY(w.trigger(kStopAccelerometerAcq));
    // A passing check is silent: success shows only as the calibrated flag and a prompter that
    // counted no message.
    QVERIFY2(w.session().instrument().positionSensorCalibrated.load(), qPrintable(w.said()));
    QCOMPARE(w.prompter.count(), 0);
    QVERIFY(!w.session().acquisition().isRunning());
    QVERIFY(!w.session().positionCalibrationRunning());
    const CCalibrationResult &r = w.doc().calibrationResult();
    // The stored result must carry exactly the four extremes the probe position held when Stop
    // ran.
    QCOMPARE(QList<int>({r.minimumX, r.maximumX, r.minimumY, r.maximumY}),
             QList<int>({p.minimumX, p.maximumX, p.minimumY, p.maximumY}));
    QCOMPARE(w.doc().displayType(), 110);
}

void TestPosition::failedRangeShowsTheErrorDialog_data()
{
    // Each row gives the simulator's probe type and sensor radius, the message's fixed start and
    // end, and whether the dialog shows a picture.
    QTest::addColumn<QString>("probeType");
    QTest::addColumn<QString>("radius");
    QTest::addColumn<QString>("messageStart");
    QTest::addColumn<QString>("messageEnd");
    QTest::addColumn<bool>("picture");
    // Type 2 with radius 400 sweeps about 800, under the 840 the accelerometer message asks for.
    QTest::newRow("accelerometer turned too little")
        << "2"
        << "400"
        << "Accelerometer range for X axis is "
        << ", it should be at least 840. Please make sure that you are turning the PROBE during "
           "calibration, not the calibration ring and that the probe is HORIZONTAL."
        << false;
    // A sensor that reads next to nothing: the cable, whatever the probe.
    QTest::newRow("probe unplugged")
        << "3"
        << "3"
        << "Helixor encountered error during probe calibration. It appears that the "
           "probe is either disconnected or the probe cable connector is not fully "
           "plugged into Helixor. Please check connection and try again. If the "
           "problem persists please contact Quorlin."
        << "" << true;
    // Type 3 with radius 200 sweeps about 400, under the 510 the magnetic message asks for.
    QTest::newRow("magnetic probe")
        << "3"
        << "200"
        << "Magnetic sensor range for X axis is "
        << ", it should be at least 510. Please make sure that you are turning the PROBE during "
           "calibration, not the calibration ring. You should also try to change the probe "
           "orientation as if the probe is closely aligned with earth's magnetic field it will "
           "not work properly."
        << true;
}

void TestPosition::failedRangeShowsTheErrorDialog()
{
    QFETCH(QString, probeType);
    QFETCH(QString, radius);
    QFETCH(QString, messageStart);
    QFETCH(QString, messageEnd);
    QFETCH(bool, picture);
    test::SimProcess sim;
    QStringList options{QStringLiteral("--rpm"),           QStringLiteral("120"),
                        QStringLiteral("--probe-type"),    probeType,
                        QStringLiteral("--sensor-radius"), radius};
    // Only the radius-3 row is below 10; it also gets --sensor-center 5,5 and expects the fixed
    // disconnected-probe text.
    if (radius.toInt() < 10)
        options << QStringLiteral("--sensor-center") << QStringLiteral("5,5");
    QVERIFY2(sim.start(options), qPrintable(sim.error()));
    Window w;
    QVERIFY(w.started);
    w.session().instrument().SetPortName(sim.path());
    QVERIFY(w.trigger(kStartAccelerometerAcq));
    const CAccelerometer &p = w.doc().probePosition();
    // Waits for the sweep to come within 20 of the full diameter: radius 400 needs more than 780,
    // while radius 3 gives -14, so there only rangeStarted matters.
    QTRY_VERIFY_WITH_TIMEOUT(p.rangeStarted && xRange(p) > 2 * radius.toInt() - 20, 5000);

    QString message;
    QStringList figures;
    // Starts opposite to the expected value, so if the dialog callback never runs the comparison
    // with picture fails.
    bool hasPicture = !picture;
    // Stop is triggered while the error dialog is watched; the readiness check accepts it at once,
    // and its message, figure lines and picture flag are copied out.
    const bool shown = whileModal<CPositionCalibrationErrorDlg>(
        [&] { QVERIFY(w.trigger(kStopAccelerometerAcq)); },
        [](CPositionCalibrationErrorDlg &) { return true; },
        [&](CPositionCalibrationErrorDlg &d) {
            message = d.messageText();
            figures = d.figureTexts();
            hasPicture = d.hasPicture();
        });
    QVERIFY2(shown, qPrintable(w.said()));
    QVERIFY2(message.startsWith(messageStart) && message.endsWith(messageEnd), qPrintable(message));
    const CCalibrationResult &r = w.doc().calibrationResult();
    // The figures are the ranges the check saw, and the message names the same X range.
    QCOMPARE(figures,
             QStringList({QStringLiteral("X Axis Min/Max: %1, %2").arg(r.minimumX).arg(r.maximumX),
                          QStringLiteral("X Range: %1").arg(r.maximumX - r.minimumX),
                          QStringLiteral("Y Axis Min/Max: %1, %2").arg(r.minimumY).arg(r.maximumY),
                          QStringLiteral("Y Range: %1").arg(r.maximumY - r.minimumY)}));
    // The range rows name the measured X range in the message; the radius-3 row has a fixed text
    // with no number in it.
    if (radius.toInt() >= 10)
        QVERIFY(message.contains(QStringLiteral(" is %1,").arg(r.maximumX - r.minimumX)));
    QCOMPARE(hasPicture, picture);
    QVERIFY(!w.session().instrument().positionSensorCalibrated.load());
    // The failure goes through the dialog alone, never through the prompter as well.
    QCOMPARE(w.prompter.count(), 0);
    // Recording stays refused until a calibration passes.
    QVERIFY(!w.session().startRecording());
}

void TestPosition::rangeProblemWithoutAWindowIsOneMessage()
{
    test::SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--rpm"), QStringLiteral("120"),
                        QStringLiteral("--sensor-radius"), QStringLiteral("300")}),
             qPrintable(sim.error()));
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("s.ini")));
    ScriptedPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    InstrumentSession session(doc, settings, prompter, sim.path(), 4000);
    // No window here: the session talks to the simulator's port directly, so a failed range has no
    // dialog to show.
    QVERIFY2(session.startPositionCalibration(), qPrintable(prompter.texts().join('\n')));
    // The simulator was started without --probe-type, and the session must read type 2, the
    // accelerometer, whose limit is 840.
    QCOMPARE(session.probeType(), 2);
    // Radius 300 gives a sweep near 600; waiting past 580 makes the measured range settled but
    // still under 840.
    QTRY_VERIFY_WITH_TIMEOUT(xRange(doc.probePosition()) > 580, 5000);
    QVERIFY(!session.finishPositionCalibration());
    // Without a dialog the message and the four figure lines arrive as one prompt, joined by a
    // blank line.
    QCOMPARE(prompter.count(), 1);
    const CCalibrationResult &r = doc.calibrationResult();
    QCOMPARE(prompter.lastText(),
             QStringLiteral("Accelerometer range for X axis is %1, it should be at least 840. "
                            "Please make sure that you are turning the PROBE during calibration, "
                            "not the calibration ring and that the probe is HORIZONTAL.\n\n"
                            "X Axis Min/Max: %2, %3\nX Range: %1\nY Axis Min/Max: %4, %5\n"
                            "Y Range: %6")
                 .arg(r.maximumX - r.minimumX)
                 .arg(r.minimumX)
                 .arg(r.maximumX)
                 .arg(r.minimumY)
                 .arg(r.maximumY)
                 .arg(r.maximumY - r.minimumY));
}

void TestPosition::probeTestReadsTheSensor()
{
    test::SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.error()));
    Window w;
    QVERIFY(w.started);
    w.session().instrument().SetPortName(sim.path());

    // From the Help menu: the dialog stops the stream and reads ten times a second.
    QVERIFY(w.session().startIdle());
    QStringList shown;
    const bool opened = whileModal<CProbePositionTestDlg>(
        [&] { QVERIFY(w.trigger(kTestProbePosition)); },
        [](CProbePositionTestDlg &d) { return d.readings() >= 3; },
        [&](CProbePositionTestDlg &d) { shown = d.texts(); });
    QVERIFY2(opened, qPrintable(w.said()));
    QVERIFY(!w.session().acquisition().isRunning());
    QCOMPARE(shown.size(), 7);
    QVERIFY2(shown[0].startsWith(QLatin1String("T1X: ")) && shown[0] != QLatin1String("T1X: 0"),
             qPrintable(shown.join(QLatin1Char('|'))));
    // The second-probe line has a fixed expected reading from the default simulator.
    QCOMPARE(shown[2], QStringLiteral("T2: 4095"));

    // Driven tick by tick: the resting probe gives one reading twenty times
    // over, so the spread is 0 and the range ratio infinite.
    CProbePositionTestDlg dlg(w.session().instrument(), w.session().acquisition(), w.prompter,
                              w.frame());
    QVERIFY(dlg.begin());
    // One tick per ring slot fills the statistics completely, so the spread covers only readings
    // from the resting probe.
    for (int i = 0; i < ProbePositionStatistics::kRingSize; ++i)
        QVERIFY(dlg.tick());
    const QStringList texts = dlg.texts();
    // mid(5) drops the five-character "T1X: " label, e.g. "T1X: 2048" gives 2048, which the next
    // line expects shown as 2048*100/4095 = "50.01".
    const int x = texts[0].mid(5).toInt();
    const int y = texts[1].mid(5).toInt();
    QCOMPARE(texts.mid(3), QStringList({QString::asprintf("X: %.2f +/- 0.00", x * 100.0 / 4095),
                                        QString::asprintf("Y: %.2f +/- 0.00", y * 100.0 / 4095),
                                        QStringLiteral("X Range: 0.00, Range/STDEV: INF"),
                                        QStringLiteral("Y Range: 0.00, Range/STDEV: INF")}));
    QCOMPARE(w.prompter.count(), 0);
}

void TestPosition::probeTestFailures()
{
    test::SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.error()));
    Window w;
    QVERIFY(w.started);
    InstrumentSession &s = w.session();

    // No instrument on the port: the dialog does not start.
    s.instrument().SetPortName(w.dir.filePath(QStringLiteral("no-such-port")));
    {
        CProbePositionTestDlg dlg(s.instrument(), s.acquisition(), w.prompter);
        QVERIFY(!dlg.begin());
        QCOMPARE(w.prompter.lastText(), QStringLiteral("Could not connect to Helixor."));
    }

    // The cable pulled while the test runs: the dialog says so and closes.
    w.prompter.clear();
    s.instrument().SetPortName(sim.path());
    CProbePositionTestDlg dlg(s.instrument(), s.acquisition(), w.prompter);
    QVERIFY(dlg.begin());
    QVERIFY(dlg.tick());
    QVERIFY(sim.unplug());
    // The tick after the unplug fails, reports the lost connection and rejects the dialog; only
    // the one reading taken before the unplug is counted.
    QVERIFY(!dlg.tick());
    QCOMPARE(w.prompter.lastText(), QStringLiteral("Lost connection to Helixor."));
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(dlg.readings(), 1);
}

QTEST_MAIN(TestPosition)
#include "tst_position.moc"
