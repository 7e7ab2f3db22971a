// The measurement windows offscreen against the simulated gauge: the
// operator's presses recorded with the probe's picture, the review state, the
// external probe's text, and the calibration wizard from its first page to
// Finish. Every window is grabbed into the build folder for a look.
#include "../database/DatabaseFixture.h"
#include "database/CalibrationRecords.h"
#include "depthgauge/GaugeSim.h"
#include "depthgauge/ui/CCavitonICVideoDlg.h"
#include "depthgauge/ui/CCavitonInternalDlg.h"
#include "depthgauge/ui/CCorrosionGaugeTestDlg.h"
#include "depthgauge/ui/CKTCalWizardPropSheet.h"
#include "depthgauge/ui/CKTMeasurementDlg.h"
#include "depthgauge/ui/CKTMeasurementsGrid.h"
#include "devices/CCavitonDevice.h"
#include "document/HelixorDoc.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace helixor;
using helixor::test::GaugeSim;

namespace
{
QImage testFrame()
{
    // A 640×480 frame in one flat colour with a lighter ellipse centred at (320, 240), radii 120
    // by 90, so recorded pictures and the saved JPEG hold more than a plain fill.
    QImage frame(640, 480, QImage::Format_RGB888);
    frame.fill(QColor(70, 60, 55));
    QPainter p(&frame);
    p.setBrush(QColor(150, 120, 90));
    p.drawEllipse(QPoint(320, 240), 120, 90);
    return frame;
}

void keep(QWidget &w, const QString &name)
{
    // Pictures go under HELIXOR_BINARY_DIR/test-home/depth-windows, which is created on first use;
    // a later grab with the same name overwrites the earlier file.
    const QDir folder(qEnvironmentVariable("HELIXOR_BINARY_DIR") +
                      QStringLiteral("/test-home/depth-windows"));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    const QImage picture = w.grab().toImage();
    // On failure the message carries the path and the grabbed size, so an empty grab can be told
    // apart from a folder that can't be written.
    QVERIFY2(
        picture.save(path, "PNG"),
        qPrintable(path + QStringLiteral(" %1x%2").arg(picture.width()).arg(picture.height())));
}

// Answers the next measurement window as the operator would.
void describeNext(const QString &description, int condition, int location, bool ok = true)
{
    // The single shot fires from the event loop, which during the measurement window's modal run
    // is that window's own loop, so the caller must queue this before the tick or record call that
    // opens the window.
    QTimer::singleShot(0, [=] {
        auto *dlg = qobject_cast<CKTMeasurementDlg *>(QApplication::activeModalWidget());
        // Until the measurement window is the active modal widget, the lambda reschedules itself
        // with the same answers, one event-loop pass at a time.
        if (!dlg) {
            describeNext(description, condition, location, ok);
            return;
        }
        // Only accepted windows are grabbed, and each one goes into the same measurement-window
        // picture.
        if (ok)
            keep(*dlg, QStringLiteral("measurement-window"));
        dlg->descriptionEdit()->setText(description);
        dlg->conditionBox()->setCurrentIndex(condition);
        dlg->locationBox()->setCurrentIndex(location);
        // Accepting writes description, condition and location back to the measurement; rejecting
        // discards it, as the internal probe test checks by the list size staying at 1.
        ok ? dlg->accept() : dlg->reject();
    });
}

// The internal probe window with its timer stopped once it has started, so
// that the test's ticks alone take the operator's presses (a press the timer
// took while the test waited for a video frame would open a measurement
// window nobody answers).
class SteppedInternalDlg : public CCavitonInternalDlg
{
public:
    using CCavitonInternalDlg::CCavitonInternalDlg;
    // Called after begin() has started the timer; from then on only the test's explicit tick()
    // calls poll the gauge.
    void holdTimer() { m_timer.stop(); }
};

// Runs ticks until done() or the limit; every reading is waited for.
template <class Window> bool tickUntil(Window &w, const std::function<bool()> &done, int limit = 40)
{
    // Each round runs one tick, waits for the worker's reading and delivers queued events, so
    // results posted to the window land before done() is checked; with the default limit a
    // condition that is never met ends after 40 ticks.
    for (int i = 0; i < limit && !done(); ++i) {
        w.tick();
        w.worker().waitIdle();
        QCoreApplication::processEvents();
    }
    // Checked again after the loop, so a condition met by the last tick still counts.
    return done();
}
} // namespace

// The slots share one temporary folder, one settings store and one prompter, whose answers each
// test scripts just before the question it expects.
class TestDepthWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void measurementWindow_data();
    void measurementWindow();
    void internalProbeWindow();
    void videoProbeWindow();
    void externalProbeWindow();
    void calibrationWizardToFinish();

private:
    // Holds the settings file and the saved JPEG; the folder is removed with the fixture.
    QTemporaryDir m_dir;
    // Built in initTestCase once the folder is known to be valid; the video probe window's
    // document reads from it.
    std::unique_ptr<SettingsStore> m_settings;
    // Shared by every window under test; lastText() reports the latest question asked.
    ScriptedPrompter m_prompter;
};

void TestDepthWindows::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A fresh settings file for each run, so no stored state from another run reaches the windows.
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath(QStringLiteral("s.reg")));
}

void TestDepthWindows::measurementWindow_data()
{
    // type 0 is a depth and 1 a video position; units 0 is inches and 1 millimetres. In the
    // millimetre row, 0.045 in × 25.4 = 1.143, which shows as 1.14.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("unit");
    QTest::newRow("depth, inches") << 0 << 0 << "0.045"
                                   << "in";
    QTest::newRow("depth, millimetres") << 0 << 1 << "1.14"
                                        << "mm";
    // A position of 135.2 shows as 135, with a degree sign as its unit.
    QTest::newRow("video position") << 1 << 0 << "135" << QString::fromUtf8("°");
}

void TestDepthWindows::measurementWindow()
{
    QFETCH(int, type);
    QFETCH(int, units);
    CKTMeasurement m;
    m.type = type;
    m.units = units;
    m.value = type == 1 ? 135.2 : 0.045;
    // Condition 2 and location 0 are expected to read General Corrosion and Sidewall below.
    m.condition = 2;
    m.location = 0;
    m.jpegPicture = pictureBytes(testFrame());
    // The dialog edits m in place: accept() below writes the operator's entries back to it.
    CKTMeasurementDlg dlg(m, m_prompter);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTEST(dlg.depthEdit()->text(), "number");
    // The reading is shown but can't be edited; only description, condition and location are the
    // operator's.
    QVERIFY(dlg.depthEdit()->isReadOnly());
    QTEST(dlg.findChild<QLabel *>(QStringLiteral("unit"))->text(), "unit");
    // The condition box is shown for depths only, yet it keeps its selection for positions too.
    QCOMPARE(dlg.conditionBox()->isVisible(), type == 0);
    QCOMPARE(dlg.conditionBox()->currentText(), QStringLiteral("General Corrosion"));
    QCOMPARE(dlg.locationBox()->currentText(), QStringLiteral("Sidewall"));
    keep(dlg, QStringLiteral("measurement-%1-%2").arg(type).arg(units));

    // Saving writes the stored JPEG bytes unchanged, so the file equals m.jpegPicture byte for
    // byte.
    const QString jpg = m_dir.filePath(QStringLiteral("picture.jpg"));
    QVERIFY(dlg.savePicture(jpg));
    QFile saved(jpg);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), m.jpegPicture);

    // Every field changes before accept(): condition from 2 to 4 and location from 0 to 1, so each
    // one is shown to be copied back.
    dlg.descriptionEdit()->setText(QStringLiteral("by the foot ring"));
    dlg.conditionBox()->setCurrentIndex(4);
    dlg.locationBox()->setCurrentIndex(1);
    dlg.accept();
    QCOMPARE(m.description, QStringLiteral("by the foot ring"));
    QCOMPARE(m.condition, 4);
    QCOMPARE(m.location, 1);
}

void TestDepthWindows::internalProbeWindow()
{
    GaugeSim sim;
    // Presses come in pairs, the first giving the depth and the second recording it with a frame:
    // 0.05/0.06 is kept as 0.05, 0.025/0.03 is cancelled, and 0.1/0.1 is kept as 0.1.
    QVERIFY(sim.start({"--caviton-internal-presses", "0.05,0.06,0.025,0.03,0.1,0.1"}));
    CCavitonDevice gauge(m_prompter);
    gauge.SetPortName(sim.path());
    CKTMeasurementList list;
    SteppedInternalDlg dlg(gauge, m_prompter, list, 0, true);
    dlg.begin();
    // begin() hands its first gauge work to the worker; the wait lets that finish before the timer
    // is checked and stopped.
    dlg.worker().waitIdle();
    QVERIFY(dlg.timerRunning());
    dlg.holdTimer();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.ledSlider()->value(), 512); // the simulated gauge's LED
    // Letting go of the slider sets the LED.
    dlg.ledSlider()->setValue(300);
    // Emitting the release signal directly triggers the LED write without a mouse drag; the worker
    // sends it, hence the wait before reading the brightness back.
    emit dlg.ledSlider()->sliderReleased();
    dlg.worker().waitIdle();
    int brightness = -1;
    QVERIFY(gauge.ReadBrightness(brightness));
    QCOMPARE(brightness, 300);
    // A recorded press needs a video frame, so the test waits up to ten seconds for capture to
    // deliver one before ticking.
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.capture().grabFrame().isNull(), 10000);

    // First press: the depth waits for its picture.
    QVERIFY(tickUntil(dlg, [&] { return dlg.model().hasPendingDepth(); }));
    // While a depth waits for its picture, the readout asks the operator to focus.
    QCOMPARE(dlg.readout()->text(), InternalProbeModel::focusText());
    // Second press: the measurement window, kept.
    describeNext(QStringLiteral("near the foot"), 0, 0);
    QVERIFY(tickUntil(dlg, [&] { return list.size() == 1; }));
    // The next one cancelled: discarded, nothing else changes.
    describeNext(QString(), 1, 2, false);
    // Exactly two ticks take the pair 0.025 and 0.03; tickUntil has nothing to wait for here,
    // since the list does not change.
    for (int press = 0; press < 2; ++press) {
        dlg.tick();
        dlg.worker().waitIdle();
    }
    QCOMPARE(list.size(), 1);
    QVERIFY(!dlg.model().hasPendingDepth());
    // The readout still shows the live depth from the cancelled pair.
    QCOMPARE(dlg.readout()->text(), QStringLiteral("Depth: 0.031in"));
    // Empty description, with the first condition and location, for the last pair.
    describeNext(QString(), 0, 0);
    QVERIFY(tickUntil(dlg, [&] { return list.size() == 2; }));
    QCOMPARE(list.entries[0].value, 0.05);
    QCOMPARE(list.entries[0].description, QStringLiteral("near the foot"));
    QCOMPARE(list.entries[0].location, 0);
    QCOMPARE(list.entries[1].value, 0.1);
    QVERIFY(list.entries[1].hasPicture());
    QCOMPARE(dlg.grid()->rowCount(), 2);
    // Grid columns as checked here: 0 is the depth with its unit, 1 the location and 3 the
    // description.
    QCOMPARE(dlg.grid()->item(0, 0)->text(), QStringLiteral("0.050in"));
    QCOMPARE(dlg.grid()->item(0, 1)->text(), QStringLiteral("Sidewall"));
    QCOMPARE(dlg.grid()->item(0, 3)->text(), QStringLiteral("near the foot"));
    keep(dlg, QStringLiteral("internal-probe-live"));

    // Review, and back when the list empties.
    dlg.grid()->selectRow(0);
    QCOMPARE(dlg.videoFrame()->title(), QStringLiteral("Recorded Image"));
    QCOMPARE(dlg.measurementFrame()->title(), QStringLiteral("Recorded Measurement"));
    QCOMPARE(dlg.readout()->text(), QStringLiteral("Recorded Depth: 0.050in"));
    keep(dlg, QStringLiteral("internal-probe-review"));
    // Answering No keeps both entries; Yes empties the list and returns the video frame to live
    // video.
    m_prompter.script({Prompter::Answer::No});
    dlg.clearAll();
    QCOMPARE(list.size(), 2);
    m_prompter.script({Prompter::Answer::Yes});
    dlg.clearAll();
    QCOMPARE(m_prompter.lastText(),
             QStringLiteral("Are you sure you want to clear all measurements?"));
    QVERIFY(list.isEmpty());
    QCOMPARE(dlg.videoFrame()->title(), QStringLiteral("Live Video"));
    dlg.accept();
    QVERIFY(!dlg.timerRunning());
}

void TestDepthWindows::videoProbeWindow()
{
    GaugeSim sim;
    // At 10 rpm the probe turns 60 degrees a second, so the 40 degrees waited for below come
    // within the timeout.
    QVERIFY(sim.start({"--caviton-rpm", "10"}));
    CCavitonDevice gauge(m_prompter);
    gauge.SetPortName(sim.path());
    // Starting uncalibrated makes begin() call the calibration handler; the test counts one call.
    gauge.positionCalibrated = false;
    CHelixorDoc doc(*m_settings, m_prompter);
    CKTMeasurementList list;
    CCavitonICVideoDlg dlg(gauge, m_prompter, doc, list, true);
    int calibrations = 0;
    // Instead of a calibration run, the handler installs a fixed range of 1048 to 3048 on both
    // axes, marks the gauge calibrated and returns true.
    dlg.setCalibrationHandler([&] {
        ++calibrations;
        gauge.setPositionRange({1048, 3048, 1048, 3048});
        gauge.positionCalibrated = true;
        return true;
    });
    dlg.resize(1000, 800);
    dlg.begin();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // By the time the timer runs, the handler has been called exactly once.
    QTRY_VERIFY_WITH_TIMEOUT(dlg.timerRunning(), 10000);
    QCOMPARE(calibrations, 1);
    QTRY_VERIFY_WITH_TIMEOUT(gauge.relativeAngle.load() > 40, 10000);
    dlg.tick();
    QVERIFY(dlg.readout()->text().startsWith(QStringLiteral("Position: ")));
    describeNext(QStringLiteral("thread root"), 0, 0);
    // Records the current position with testFrame() as its picture; the queued answer fills the
    // window this opens.
    dlg.recordWith(testFrame());
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.entries[0].type, int(CKTMeasurement::VideoPosition));
    QVERIFY(list.entries[0].value > 10.0);
    // Position grids have two columns, with the description in column 1.
    QCOMPARE(dlg.grid()->columnCount(), 2);
    QCOMPARE(dlg.grid()->item(0, 1)->text(), QStringLiteral("thread root"));
    keep(dlg, QStringLiteral("video-probe-live"));
    dlg.grid()->selectRow(0);
    // Review shows the recorded row's own position text.
    QCOMPARE(dlg.readout()->text(), QStringLiteral("Position: ") + list.entries[0].positionText());
    keep(dlg, QStringLiteral("video-probe-review"));
    dlg.accept();
    // Closing the window also stops the gauge's stream.
    QVERIFY(!gauge.isStreamRunning());
}

void TestDepthWindows::externalProbeWindow()
{
    GaugeSim sim;
    // The two presses, 0.05 and 0.1, are expected as one comma-separated line with three decimals
    // each.
    QVERIFY(sim.start({"--caviton-external-presses", "0.05,0.1"}));
    CCavitonDevice gauge(m_prompter);
    gauge.SetPortName(sim.path());
    CCorrosionGaugeTestDlg dlg(gauge, 0);
    dlg.begin();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.worker().waitIdle();
    QVERIFY(dlg.timerRunning());
    // One comma means both readings are in; the extra tick after that updates the live readout
    // without adding a third reading.
    QVERIFY(tickUntil(dlg, [&] { return dlg.recordedText().count(u',') == 1; }));
    dlg.tick();
    dlg.worker().waitIdle();
    QCOMPARE(dlg.recordedText(), QStringLiteral("0.050in, 0.100in"));
    // The text field mirrors recordedText() exactly.
    QCOMPARE(dlg.recordedField()->toPlainText(), dlg.recordedText());
    QCOMPARE(dlg.readout()->text(), QStringLiteral("Depth: 0.250in"));
    keep(dlg, QStringLiteral("external-probe"));
    dlg.clear();
    QCOMPARE(dlg.recordedText(), QString());
    dlg.reject();
}

void TestDepthWindows::calibrationWizardToFinish()
{
    GaugeSim sim;
    // Each probe gets five pit values; the internal list's third value, 0.094444, differs from the
    // external 0.090278, so only the internal probe's third row fails.
    const QString pits = QStringLiteral("0.030556,0.059722,0.090278,0.119444,0.15");
    QVERIFY(sim.start({"--caviton-external-presses", pits, "--caviton-internal-presses",
                       QStringLiteral("0.030556,0.059722,0.094444,0.119444,0.15")}));
    CCavitonDevice gauge(m_prompter);
    gauge.SetPortName(sim.path());
    helixor::test::BackendDatabases dbs(*m_settings, m_prompter);
    CHelixorODBCDatabase &db = dbs.get(false);
    // Forgets any prompts recorded while the databases were set up.
    m_prompter.clear();

    // The wizard reaches the gauge, the prompter and the database through these services; finish()
    // below stores into this database.
    CavitonCalibrationTest::Services services(gauge, m_prompter);
    services.database = &db;
    CKTCalWizardPropSheet wizard(services);
    wizard.resize(640, 480);
    wizard.show();
    // begin() runs after show(); the worker wait lets the prep page read the gauge's serial before
    // isComplete() is checked.
    wizard.begin();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    wizard.worker().waitIdle();
    QVERIFY(wizard.prepPage()->isComplete());
    QCOMPARE(wizard.prepPage()->serialLabel()->text(),
             QStringLiteral("Caviton Serial Number: B004321"));
    keep(wizard, QStringLiteral("caviton-wizard-prep"));
    wizard.prepPage()->inspectorBox()->setEditText(QStringLiteral("Robin Park"));
    wizard.next();
    CKTCalWizCalibrate *external = wizard.probePage(CavitonCalibrationTest::ExternalPage);
    QCOMPARE(wizard.currentPage(), external);
    wizard.worker().waitIdle();
    QVERIFY(external->timerRunning());
    // The page stops its own timer when its test is over, and tickUntil drives it there.
    QVERIFY(tickUntil(*external, [&] { return !external->timerRunning(); }));
    QCOMPARE(external->instruction()->text(),
             QStringLiteral("External probe test completed successfully. Please click Next to "
                            "test the internal probe."));
    // Row 0, column 2 holds the first pit, 0.030556, shown to three places as 0.031.
    QCOMPARE(external->results()->item(0, 2)->text(), QStringLiteral("0.031 in"));
    keep(wizard, QStringLiteral("caviton-wizard-external"));
    wizard.next();
    CKTCalWizCalibrate *internal = wizard.probePage(CavitonCalibrationTest::InternalPage);
    wizard.worker().waitIdle();
    QVERIFY(tickUntil(*internal, [&] { return !internal->timerRunning(); }));
    // Row 2 is the third pit, where the internal reading 0.094444 fails.
    QCOMPARE(internal->results()->item(2, 3)->text(), QStringLiteral("Failed"));
    QCOMPARE(internal->instruction()->text(),
             QStringLiteral("Internal probe test failed. Please click Finish to complete the "
                            "test."));
    keep(wizard, QStringLiteral("caviton-wizard-internal"));
    // Back shows the finished page as finished.
    wizard.back();
    QCOMPARE(external->instruction()->text(), QStringLiteral("Test Completed."));
    // Going back does not restart the finished test: its timer stays off.
    QVERIFY(!external->timerRunning());
    wizard.next();
    wizard.accept();
    // finish() stores the test and returns its record id, which is positive once written.
    const qint64 id = wizard.test().finish();
    QVERIFY(id > 0);
    CKTTestRecords stored(db);
    QVERIFY(stored.FindById(id) && !stored.IsEOF());
    QCOMPARE(stored.intValue(CKTTestRecords::ExternalProbePassed), 1);
    QCOMPARE(stored.intValue(CKTTestRecords::InternalProbePassed), 0);
    // Ten detail rows are stored for the test id, after each of the two probes was given five
    // pits.
    QCOMPARE(helixor::test::count(
                 db, QStringLiteral("KTTestRecordsDetails WHERE KTTestRecordID = ?"), {id}),
             10);
}

QTEST_MAIN(TestDepthWindows)
#include "tst_depth_windows.moc"
