// Start Recording and Stop Recording on the document, against helixor-sim.
#include "devices/Acquisition.h"
#include "devices/CHelixorXP.h"
#include "devices/SimProcess.h"

#include "document/DocumentAcquisitionSink.h"
#include "document/HelixorDoc.h"
#include "document/HydroAcqSingleData.h"
#include "document/RecordingControl.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "support/ScriptedPrompter.h"
#include "trace/Accelerometer.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"

#include <QTemporaryDir>
#include <QTest>

using namespace helixor;
using helixor::test::SimProcess;

namespace
{

// Members are built in declaration order, so the temporary directory exists before the settings
// file inside it, and the document, instrument, sink and acquisition exist before the
// RecordingControl that takes them all; the 4001 given last is what recordsAndStops later finds as
// the software version.
struct Rig {
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("Helixor.reg"))};
    ScriptedPrompter prompter;
    CHelixorDoc doc{settings, prompter};
    CHelixorXP xp{prompter};
    DocumentAcquisitionSink sink{doc};
    Acquisition acquisition{xp, prompter, sink};
    RecordingControl control{doc, xp, acquisition, sink, settings, prompter, 4001};
    // Every field the control asks to focus, in call order, collected through the focusField hook.
    QList<RecordingControl::Field> focused;

    Rig()
    {
        doc.OnNewDocument();
        RecordingControl::Hooks hooks;
        hooks.focusField = [this](RecordingControl::Field f) { focused << f; };
        // On each calibration copy the height becomes 300; recordsAndStops checks the zoom against
        // 511 / 300 from it.
        hooks.copyCurrentCalibration = [](CHelixorDoc &d) { d.calibrationResult().height = 300; };
        control.setHooks(hooks);
        // All four mandatory fields are filled, so a start passes the field checks unless a test
        // blanks one of them.
        DocumentFields &f = doc.fields();
        f.customerName = QStringLiteral("Dive Shop");
        f.serialNumber = QStringLiteral("ABC123");
        f.manufacturer = QStringLiteral("Luxfer");
        f.specification = QStringLiteral("3AL");
    }
};

} // namespace

class TestRecordingControl : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void specificationOptional();
    void recordsAndStops();
    void refusedInstrumentReplyStopsTheStart_data();
    void refusedInstrumentReplyStopsTheStart();
    void lostCommunicationKeepsTheSamples();
};

void TestRecordingControl::refusals_data()
{
    // Index into the fields array of refusals(), in the order customer, serial, manufacturer,
    // specification; the focus column uses the same numbers as RecordingControl::Field.
    QTest::addColumn<int>("blank"); // field left empty, -1 none
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    QTest::newRow("customer") << 0 << false
                              << "Please enter the customer name, this field is mandatory." << 0;
    QTest::newRow("serial") << 1 << false
                            << "Please enter the serial number, this field is mandatory." << 1;
    QTest::newRow("manufacturer") << 2 << false
                                  << "Please enter the manufacturer name, this field is mandatory."
                                  << 2;
    QTest::newRow("specification")
        << 3 << false
        << "Please enter the "
           "Specification, this field has been set as mandatory. If you don't "
           "need this data you can set this field as optional in File->Preferences."
        << 3;
    // All fields filled but the document marked as a loaded inspection: recording is refused and
    // no field gets focus.
    QTest::newRow("opened file")
        << -1 << true
        << "Cannot re-record trace for an existing file. Please select File->New from the main "
           "menu to clear all data and enter cylinder information to start inspecting a new "
           "cylinder."
        << -1;
    // Nothing blanked and nothing loaded: the refusal comes from the calibration check, as
    // positionSensorCalibrated is never set to true in this test.
    QTest::newRow("not calibrated")
        << -1 << false
        << "The unit has not been calibrated. Please run calibration wizard (F4) before "
           "proceeding."
        << -1;
}

// For each row the start returns false, the row's message is shown, the named field gets focus if
// any, and no acquisition is started.
void TestRecordingControl::refusals()
{
    QFETCH(int, blank);
    QFETCH(bool, loaded);
    QFETCH(QString, message);
    QFETCH(int, focus);
    Rig rig;
    DocumentFields &f = rig.doc.fields();
    QString *fields[] = {&f.customerName, &f.serialNumber, &f.manufacturer, &f.specification};
    if (blank >= 0)
        *fields[blank] = QStringLiteral("   "); // blanks only count as empty
    rig.doc.setLoadedInspection(loaded);
    QVERIFY(!rig.control.StartRecording());
    // A list of exactly one text also shows that the checks stop at the first refusal.
    QCOMPARE(rig.prompter.texts(), QStringList{message});
    if (focus >= 0)
        QCOMPARE(rig.focused, QList<RecordingControl::Field>{RecordingControl::Field(focus)});
    QVERIFY(!rig.acquisition.isRunning());
}

// With the specification optional an empty specification no longer refuses; the next refusal met
// is the calibration one, since the instrument is not marked calibrated.
void TestRecordingControl::specificationOptional()
{
    Rig rig;
    // The preference is saved to the same settings store the control was built with, so
    // StartRecording sees the change.
    PreferenceValues p = PreferenceValues::load(rig.settings);
    p.dotSpecMandatory = false;
    p.save(rig.settings);
    rig.doc.fields().specification.clear();
    QVERIFY(!rig.control.StartRecording()); // goes on to the calibration check
    QCOMPARE(rig.prompter.lastText(),
             QStringLiteral("The unit has not been calibrated. Please run calibration wizard "
                            "(F4) before proceeding."));
}

void TestRecordingControl::recordsAndStops()
{
    SimProcess sim;
    // The simulator turns at 60 rpm and reports serial 4321, which the start writes to the
    // document as "A004321".
    QVERIFY2(sim.start({"--rpm", "60", "--serial", "4321"}), qPrintable(sim.error()));
    Rig rig;
    rig.xp.SetPortName(sim.path());
    rig.xp.positionSensorCalibrated = true;
    // The position range of a calibration: the simulator's sensor circle.
    rig.doc.probePosition().minimumX = 548;
    rig.doc.probePosition().maximumX = 3548;
    rig.doc.probePosition().minimumY = 548;
    rig.doc.probePosition().maximumY = 3548;
    // Three stale hydro samples and data source 1, so the test can see the start reset both: empty
    // samples, source 0.
    rig.doc.hydroSamples().samples.resize(3);
    rig.doc.setDataSource(1);

    QVERIFY(rig.control.StartRecording());
    QVERIFY(rig.control.isRecording());
    QCOMPARE(rig.doc.dataSource(), 0);
    QVERIFY(rig.doc.hydroSamples().samples.isEmpty());
    QCOMPARE(rig.doc.fields().unitSerialNumber, QStringLiteral("A004321"));
    // Waits up to 5000 ms for at least 1200 samples to pass through the sink.
    QTRY_VERIFY_WITH_TIMEOUT(rig.sink.recorded() >= 1200, 5000);

    // Stopping the recording leaves the acquisition stream running; the sample count must then
    // stay the same over 200 ms, so nothing more reaches the document after the stop.
    rig.control.StopRecording();
    QVERIFY(!rig.control.isRecording());
    QVERIFY(rig.acquisition.isRunning()); // the stream keeps running
    QVERIFY(rig.control.traceRecorded());
    const int recorded = rig.sink.recorded();
    QTest::qWait(200);
    QCOMPARE(rig.sink.recorded(), recorded);
    QVERIFY(rig.doc.inspectionTrace().HasData());
    // The zoom follows from the height 300 that the copyCurrentCalibration hook writes.
    QCOMPARE(rig.doc.zoom(), 511.0 / 300.0);
    QVERIFY(rig.doc.baselineRemoval() > 250 && rig.doc.baselineRemoval() < 310);
    const int peak = rig.doc.fields().maximumProbeSpeed;
    // The peak probe speed must fall within 58 to 75 for the simulator's 60 rpm; on failure the
    // measured value is printed.
    QVERIFY2(peak >= 58 && peak <= 75, qPrintable(QString::number(peak)));
    QCOMPARE(rig.doc.fields().softwareVersion, 4001);
    QCOMPARE(rig.doc.fields().firmwareVersion, rig.xp.firmwareVersion());
    // No calibration standard was recorded: the analysis says so.
    QVERIFY(rig.prompter.texts().contains(
        QStringLiteral("Could not validate calibration standard, please make sure that this file "
                       "contains valid calibration standard data.")));
    // Only this explicit StopAcquisition(false) ends the stream.
    QVERIFY(rig.acquisition.StopAcquisition(false));
    QVERIFY(!rig.acquisition.isRunning());
}

// The instrument values are kept with the inspection: a refused reply is an
// error, not a serial number of 65535, an old on-time or "no date".
void TestRecordingControl::refusedInstrumentReplyStopsTheStart_data()
{
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<QString>("message");
    // Each row makes the simulator garble or leave unanswered one command letter; the expected
    // text names that letter.
    QTest::newRow("garbled serial number")
        << QStringList{"--garbage", "P"}
        << QStringLiteral("The Helixor unit gave wrong reply to 'P' command.");
    QTest::newRow("garbled on-time") << QStringList{"--garbage", "O"}
                                     << QStringLiteral("The Helixor unit gave wrong reply to 'O' "
                                                       "command.");
    QTest::newRow("stored words unanswered")
        << QStringList{"--no-reply", "Y"}
        << QStringLiteral("The Helixor unit did not respond to 'Y' command.");
}

void TestRecordingControl::refusedInstrumentReplyStopsTheStart()
{
    QFETCH(QStringList, fault);
    QFETCH(QString, message);
    SimProcess sim;
    QVERIFY2(sim.start(fault), qPrintable(sim.error()));
    Rig rig;
    rig.xp.SetPortName(sim.path());
    // Replies are awaited for only 300 ms, so the unanswered row fails quickly.
    CHelixorXP::Timing quick = rig.xp.timing();
    quick.replyMs = 300;
    rig.xp.setTiming(quick);
    rig.xp.positionSensorCalibrated = true;
    // A marker value: a failed start must leave it unchanged, so no instrument value is written
    // before all replies are good.
    rig.doc.fields().unitSerialNumber = QStringLiteral("before");
    QVERIFY(!rig.control.StartRecording());
    QVERIFY(!rig.control.isRecording());
    QVERIFY(!rig.acquisition.isRunning());
    QCOMPARE(rig.prompter.lastText(), message);
    QCOMPARE(rig.doc.fields().unitSerialNumber, QStringLiteral("before"));
}

// The cable is pulled while recording: the window keeps what was recorded.
void TestRecordingControl::lostCommunicationKeepsTheSamples()
{
    SimProcess sim;
    // The simulator drops the line by its --unplug-after option while recording runs.
    QVERIFY2(sim.start({"--unplug-after", "1500"}), qPrintable(sim.error()));
    Rig rig;
    rig.xp.SetPortName(sim.path());
    rig.xp.positionSensorCalibrated = true;
    QVERIFY(rig.control.StartRecording());
    // The acquisition ends on its own after the loss; this waits up to 10000 ms for that.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.acquisition.isRunning(), 10000);
    QVERIFY(rig.prompter.texts().contains(
        QStringLiteral("Lost communications with Helixor. Please check all connections and "
                       "re-run calibration before attempting measurement again.")));
    // Samples from before the loss stay in the sink and the trace, and the document is marked
    // modified.
    QVERIFY(rig.sink.recorded() > 0);
    QVERIFY(rig.doc.inspectionTrace().HasData());
    QVERIFY(rig.doc.isModified());
}

QTEST_GUILESS_MAIN(TestRecordingControl)
#include "tst_recording_control.moc"
