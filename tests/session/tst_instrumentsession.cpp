// The instrument's work without a window: position calibration by turning
// the probe, a recording started and stopped into the document, the starts
// that are refused, and the simulated instrument's start-up, against
// helixor-sim through a real pty.
#include "devices/SimProcess.h"
#include "document/HelixorDoc.h"
#include "session/InstrumentSession.h"
#include "session/SimulatedRun.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "support/ScriptedPrompter.h"
#include "trace/Accelerometer.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"
#include "trace/PositionRangeReport.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace helixor;
using helixor::test::SimProcess;

namespace
{

const QString kNotCalibrated = QStringLiteral(
    "The unit has not been calibrated. Please run calibration wizard (F4) before proceeding.");

// A headless front end: a document with the cylinder filled in and a session
// on the given port.
struct Rig {
    explicit Rig(const QString &port)
        : settings(dir.filePath(QStringLiteral("Helixor.reg"))), doc(settings, prompter),
          session(doc, settings, prompter, port, 4001)
    {
        doc.OnNewDocument();
        doc.setKeepPositionCalibration([this](CHelixorDoc &) { ++kept; });
        DocumentFields &f = doc.fields();
        f.customerName = QStringLiteral("Dive Shop");
        f.serialNumber = QStringLiteral("ABC123");
        f.manufacturer = QStringLiteral("Luxfer");
        f.specification = QStringLiteral("3AL");
    }

    // Waits as a front end without an event loop does, showing the stream's
    // messages as they come.
    bool pollUntil(const std::function<bool()> &done, int timeoutMs = 10000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!done() && !deadline.hasExpired()) {
            session.deliverPending();
            QThread::msleep(5);
        }
        session.deliverPending();
        return done();
    }
    int xRange()
    {
        const CAccelerometer &p = doc.probePosition();
        return p.maximumX - p.minimumX;
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    SettingsStore settings;
    CHelixorDoc doc;
    InstrumentSession session;
    int kept = 0;
};

QList<int> ranges(const CCalibrationResult &r)
{
    return {r.minimumX, r.maximumX, r.minimumY, r.maximumY};
}

} // namespace

class TestInstrumentSession : public QObject
{
    Q_OBJECT

private slots:
    void calibrateThenRecord();
    void failedRangeIsReportedAndRefusesRecording();
    void refusedStarts_data();
    void refusedStarts();
    void lostCommunicationReachesAFrontEndWithoutEventLoop();
    void simulatedRunStartsTheSimulator();
    void simulatedRunThatCannotStartSaysWhy();
};

void TestInstrumentSession::calibrateThenRecord()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--rpm"), QStringLiteral("120"),
                        QStringLiteral("--probe-type"), QStringLiteral("1")}),
             qPrintable(sim.error()));
    Rig rig(sim.path());
    PreferenceValues prefs = PreferenceValues::load(rig.settings);
    prefs.performAutoAnalysis = true;
    prefs.save(rig.settings);
    CHelixorXP &xp = rig.session.instrument();

    // Turning the probe: the stream tracks the sensor's range.
    QVERIFY2(rig.session.startPositionCalibration(), qPrintable(rig.prompter.texts().join('\n')));
    QVERIFY(rig.session.positionCalibrationRunning());
    QVERIFY(xp.positionCalibrationMode.load());
    QCOMPARE(rig.session.probeType(), 1);
    QCOMPARE(rig.doc.fields().probeModel, 1);
    QVERIFY(rig.pollUntil([&] { return rig.xRange() > 2900; }));

    // A good range leaves the sensor calibrated, the ranges in the result
    // and kept for the inspections that follow, and nothing said.
    QVERIFY2(rig.session.finishPositionCalibration(), qPrintable(rig.prompter.texts().join('\n')));
    QVERIFY(xp.positionSensorCalibrated.load());
    QVERIFY(!rig.session.positionCalibrationRunning());
    QVERIFY(!rig.session.acquisition().isRunning());
    QCOMPARE(rig.kept, 1);
    const CAccelerometer &p = rig.doc.probePosition();
    const QList<int> position{p.minimumX, p.maximumX, p.minimumY, p.maximumY};
    QCOMPARE(ranges(rig.doc.calibrationResult()), position);
    QCOMPARE(rig.prompter.count(), 0);

    // Start Recording reads the instrument into the document and records
    // into the inspection's trace.
    QVERIFY2(rig.session.startRecording(), qPrintable(rig.prompter.texts().join('\n')));
    QVERIFY(rig.session.control().isRecording());
    QCOMPARE(rig.doc.dataSource(), 0);
    QVERIFY(!rig.doc.fields().unitSerialNumber.isEmpty());
    QVERIFY(rig.doc.fields().inspectionDate.isValid());
    QVERIFY(rig.pollUntil([&] { return rig.session.sink().recorded() > 1000; }));

    // Stop Recording: the stream runs on, the samples stay, and the analysis
    // (which finds no valid standard here) leaves the sensor's ranges alone.
    const InspectionAnalysis analysis = rig.session.stopRecording();
    QVERIFY(!analysis.analysed);
    QVERIFY(!rig.session.control().isRecording());
    QVERIFY(rig.session.control().traceRecorded());
    QVERIFY(rig.session.acquisition().isRunning());
    QVERIFY(rig.doc.inspectionTrace().HasData());
    QVERIFY(!rig.doc.calibrationTrace().HasData());
    QCOMPARE(rig.doc.fields().softwareVersion, 4001);
    QVERIFY(rig.doc.fields().maximumProbeSpeed > 0);
    QCOMPARE(ranges(rig.doc.calibrationResult()), position);
    QVERIFY(rig.session.stopAcquisition());
}

void TestInstrumentSession::failedRangeIsReportedAndRefusesRecording()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--rpm"), QStringLiteral("120"),
                        QStringLiteral("--sensor-radius"), QStringLiteral("300")}),
             qPrintable(sim.error()));
    Rig rig(sim.path());
    QList<PositionRangeReport> reports;
    rig.session.setRangeProblemHandler(
        [&reports](const PositionRangeReport &report) { reports << report; });
    QVERIFY2(rig.session.startPositionCalibration(), qPrintable(rig.prompter.texts().join('\n')));
    QVERIFY(rig.pollUntil([&] { return rig.xRange() > 580; }));

    QVERIFY(!rig.session.finishPositionCalibration());
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports[0].message.startsWith(QStringLiteral("Accelerometer range for X axis is ")),
             qPrintable(reports[0].message));
    QCOMPARE(reports[0].probeType, 2);
    QCOMPARE(reports[0].maximumX - reports[0].minimumX, rig.xRange());
    QCOMPARE(rig.kept, 0);
    QVERIFY(!rig.session.instrument().positionSensorCalibrated.load());
    QCOMPARE(rig.prompter.count(), 0); // the handler showed it

    QVERIFY(!rig.session.startRecording());
    QCOMPARE(rig.prompter.lastText(), kNotCalibrated);
    QVERIFY(!rig.session.acquisition().isRunning());
}

void TestInstrumentSession::refusedStarts_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<bool>("customer"); // the customer's name filled in
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::newRow("inspection, not calibrated")
        << false << true << kNotCalibrated << int(Prompter::Icon::Warning);
    QTest::newRow("inspection, no customer")
        << false << false << "Please enter the customer name, this field is mandatory."
        << int(Prompter::Icon::Warning);
    // The standard is no cylinder: only the sensor's calibration is asked for.
    QTest::newRow("standard, not calibrated, no customer")
        << true << false << kNotCalibrated << int(Prompter::Icon::Warning);
}

void TestInstrumentSession::refusedStarts()
{
    QFETCH(bool, standard);
    QFETCH(bool, customer);
    QFETCH(QString, message);
    QFETCH(int, icon);
    // The checks come before the instrument is reached: a port that does not
    // exist says nothing.
    QTemporaryDir dir;
    Rig rig(dir.filePath(QStringLiteral("no-such-port")));
    if (!customer)
        rig.doc.fields().customerName = QStringLiteral("  ");
    const bool started =
        standard ? rig.session.startRecordingStandard() : rig.session.startRecording();
    QVERIFY(!started);
    QCOMPARE(rig.prompter.texts(), QStringList{message});
    QCOMPARE(int(rig.prompter.entries().constFirst().icon), icon);
    QVERIFY(!rig.session.instrument().isPortOpen());
    QVERIFY(!rig.session.acquisition().isRunning());
    QVERIFY(!rig.doc.inspectionTrace().HasData());
}

void TestInstrumentSession::lostCommunicationReachesAFrontEndWithoutEventLoop()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--rpm"), QStringLiteral("120"),
                        QStringLiteral("--unplug-after"), QStringLiteral("1500")}),
             qPrintable(sim.error()));
    Rig rig(sim.path());
    // The acquisition thread waits for its message to be shown; a front end
    // that only polls must still get it, and the stream must end.
    QVERIFY2(rig.session.startIdle(), qPrintable(rig.prompter.texts().join('\n')));
    QVERIFY(rig.pollUntil([&] { return !rig.session.acquisition().isRunning(); }));
    const QStringList said = rig.prompter.texts();
    QVERIFY2(std::any_of(said.begin(), said.end(),
                         [](const QString &t) {
                             return t.startsWith(
                                 QStringLiteral("Lost communications with Helixor."));
                         }),
             qPrintable(said.join('\n')));
    QVERIFY(!rig.session.instrument().positionSensorCalibrated.load());
}

void TestInstrumentSession::simulatedRunStartsTheSimulator()
{
    ScriptedPrompter prompter;
    SimulatedRun run;
    QVERIFY2(run.start(prompter, SimProcess::executable()), qPrintable(prompter.lastText()));
    QVERIFY(run.portPath().startsWith(QLatin1Char('/')));
    QTRY_VERIFY_WITH_TIMEOUT(run.probeControl().isConnected(), 5000);

    // Its terminal is the instrument's port.
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("Helixor.reg")));
    CHelixorDoc doc(settings, prompter);
    InstrumentSession session(doc, settings, prompter, run.portPath(), 4001);
    QVERIFY2(session.ensureConnected(), qPrintable(prompter.texts().join('\n')));
    QVERIFY(!session.instrument().UnitId().isEmpty());
    QCOMPARE(prompter.count(), 0);
}

void TestInstrumentSession::simulatedRunThatCannotStartSaysWhy()
{
    ScriptedPrompter prompter;
    SimulatedRun run;
    QVERIFY(!run.start(prompter, QString()));
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("Cannot start the simulated instrument: helixor-sim was "
                                        "not found beside the program or on PATH")});
    QCOMPARE(prompter.entries().constFirst().icon, Prompter::Icon::Error);
    QVERIFY(run.portPath().isEmpty());
}

QTEST_GUILESS_MAIN(TestInstrumentSession)
#include "tst_instrumentsession.moc"
