// The internal and external probe windows' logic against the simulated gauge
// on a real terminal: the operator's button presses become measurements with
// pictures that the data file and the shop database keep as they were.
#include "../database/DatabaseFixture.h"
#include "core/ThreadPrompter.h"
#include "database/InspectionRecords.h"
#include "depthgauge/ExternalProbeRecorder.h"
#include "depthgauge/GaugeSim.h"
#include "depthgauge/GaugeWorker.h"
#include "depthgauge/ProbeWindowModel.h"
#include "devices/CCavitonDevice.h"
#include "document/HelixorDoc.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace helixor;
using helixor::test::GaugeSim;

namespace
{
// Frames differ with n in both fill colour and the yellow square's position, so each stored
// picture is distinct; 320x240 is the size checked after storing.
QImage testFrame(int n)
{
    QImage frame(320, 240, QImage::Format_RGB888);
    frame.fill(QColor(40 * n % 255, 90, 160));
    QPainter p(&frame);
    p.fillRect(20 * n, 40, 60, 60, Qt::yellow);
    return frame;
}
} // namespace

class TestDepthProbes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void internalProbeRecordsAndKeeps_data()
    {
        QTest::addColumn<bool>("pg");
        // Each backend row sets pg, which chooses the database the test writes to.
        helixor::test::addBackendRows();
    }
    void internalProbeRecordsAndKeeps();
    void pressesWithoutFrameKeepPendingDepth();
    void externalProbeRecordsText_data();
    void externalProbeRecordsText();
    void silentGaugeDoesNotHoldTheWindow();
    void workerEndsWhileItsMessageWaits();

private:
    // A gauge on a fresh simulator with the probe selected.
    bool openGauge(GaugeSim &sim, CCavitonDevice &gauge, const QStringList &options, int probe);

    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    ScriptedPrompter m_prompter;
};

void TestDepthProbes::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // One settings file in the temporary folder serves every test, including the documents and
    // databases they open.
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath(QStringLiteral("s.reg")));
}

bool TestDepthProbes::openGauge(GaugeSim &sim, CCavitonDevice &gauge, const QStringList &options,
                                int probe)
{
    // The gauge is pointed at the simulator only after it has started. Detect must succeed before
    // the probe is selected, and any failure returns false.
    if (!sim.start(options))
        return false;
    gauge.SetPortName(sim.path());
    return gauge.Detect() && gauge.SelectProbe(probe);
}

void TestDepthProbes::internalProbeRecordsAndKeeps()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    GaugeSim sim;
    CCavitonDevice gauge(m_prompter);
    // Two measurements: each press once for the depth, once for the picture.
    QVERIFY(openGauge(sim, gauge, {"--caviton-internal-presses", "0.05,0.07,0.025,0.04"}, 0));
    GaugeWorker worker;
    CKTMeasurementList list;
    // The second argument is the units: 0 here for inches, while the next test passes 1 for
    // millimetres.
    InternalProbeModel model(list, 0);
    int frames = 0;
    int ticks = 0;
    // Reads until two measurements exist, capped at 20 readings so a stalled simulator cannot loop
    // forever.
    while (list.size() < 2 && ticks++ < 20) {
        // The reading is taken on the worker thread and its result is returned here.
        const ProbeReading r = worker.run<ProbeReading>([&gauge] { return readProbe(gauge); });
        QVERIFY(r.ok);
        // A picture press turns the pending depth into a measurement with this frame. While that
        // measurement is open, the readout shows the focus text.
        if (model.applyReading(r) == InternalProbeModel::Action::TakePicture) {
            std::optional<CKTMeasurement> m = model.newMeasurement(testFrame(++frames));
            QVERIFY(m);
            QCOMPARE(model.depthText(), InternalProbeModel::focusText());
            m->condition = 3; // the measurement window's choices
            m->location = 2;
            m->description = QStringLiteral("dent's edge");
            // Handing the described measurement back adds it to the list and remembers its
            // condition for the next one.
            model.described(*m);
        } else if (model.hasPendingDepth()) {
            QCOMPARE(model.depthText(), InternalProbeModel::focusText());
        }
    }
    QCOMPARE(list.size(), 2);
    // Only the first press of each pair is kept as a depth: 0.05 and 0.025, not 0.07 and 0.04.
    QCOMPARE(list.entries[0].value, 0.05);
    QCOMPARE(list.entries[1].value, 0.025);
    // The second takes the first one's condition and location.
    QCOMPARE(model.lastCondition(), 3);
    QCOMPARE(list.entries[1].condition, 3);
    QCOMPARE(list.entries[1].location, 2);
    for (const CKTMeasurement &m : list.entries) {
        QVERIFY(m.hasPicture());
        QCOMPARE(pictureImage(m).size(), QSize(320, 240));
    }
    QCOMPARE(list.depthSummary(),
             QStringLiteral("Dents: 0.050in (dent's edge), 0.025in (dent's edge) [Crown]"));
    // After the loop the readout shows the last reading, 0.04 in, as a live depth.
    QCOMPARE(model.depthText(), QStringLiteral("Depth: 0.040in"));

    // Into the document, the data file and the database, and back.
    CHelixorDoc doc(*m_settings, m_prompter);
    doc.depthMeasurements(0) = list;
    const QString path = m_dir.filePath(QStringLiteral("pits.vis"));
    QVERIFY(doc.OnSaveDocument(path));
    CHelixorDoc fromFile(*m_settings, m_prompter);
    QVERIFY(fromFile.OnOpenDocument(path));
    QVERIFY(fromFile.depthMeasurements(0) == list);

    helixor::test::BackendDatabases dbs(*m_settings, m_prompter);
    CDataFiles files(dbs.get(pg));
    // The serialized document is saved as a new record whose id must be positive. A separate
    // CDataFiles then loads that record back into the buffer.
    const qint64 id = files.Save(doc.Serialize(), 0);
    QVERIFY(id > 0);
    QBuffer stored;
    stored.open(QIODevice::ReadWrite);
    QVERIFY(CDataFiles(dbs.get(pg)).Load(stored, id));
    CHelixorDoc fromDb(*m_settings, m_prompter);
    QString why;
    QVERIFY2(fromDb.loadFromBytes(stored.data(), &why), qPrintable(why));
    QVERIFY(fromDb.depthMeasurements(0) == list);

    // Review and deletion.
    QVERIFY(model.select(1));
    // Selecting an entry switches the readout to its recorded depth.
    QCOMPARE(model.depthText(), QStringLiteral("Recorded Depth: 0.025in"));
    QVERIFY(model.deleteSelected());
    // Deleting one of two entries keeps review going; deleting the last one ends review and
    // empties the list.
    QVERIFY(model.reviewing());
    QVERIFY(model.deleteSelected());
    QVERIFY(!model.reviewing());
    QVERIFY(list.isEmpty());
}

void TestDepthProbes::pressesWithoutFrameKeepPendingDepth()
{
    GaugeSim sim;
    CCavitonDevice gauge(m_prompter);
    QVERIFY(openGauge(sim, gauge, {"--caviton-internal-presses", "0.05,0.06"}, 0));
    CKTMeasurementList list;
    InternalProbeModel model(list, 1);
    // The first press only sets a pending depth, and the second one asks for a picture.
    QCOMPARE(model.applyReading(readProbe(gauge)), InternalProbeModel::Action::None);
    QCOMPARE(model.applyReading(readProbe(gauge)), InternalProbeModel::Action::TakePicture);
    // A null frame gives no measurement and keeps the pending 0.05 in.
    QVERIFY(!model.newMeasurement(QImage()));
    QVERIFY(model.hasPendingDepth());
    QCOMPARE(model.pendingDepth(), 0.05);
    QCOMPARE(model.depthText(), InternalProbeModel::focusText());
    // A picture that is not kept: the pending depth goes, the list stays.
    std::optional<CKTMeasurement> m = model.newMeasurement(testFrame(1));
    QVERIFY(m);
    QCOMPARE(m->units, 1);
    // The measurement uses the model's millimetres: 0.05 in is 1.27 mm.
    QCOMPARE(m->depthText(), QStringLiteral("1.27mm"));
    // Discarding drops the pending depth and leaves the list empty.
    model.discarded();
    QVERIFY(list.isEmpty());
    model.applyReading(readProbe(gauge));
    QCOMPARE(model.depthText(), QStringLiteral("Depth: 2.54mm"));
    // Measure reads "C" for the pending depth.
    model.measured(readCurrentDepth(gauge));
    QCOMPARE(model.pendingDepth(), 0.1);
}

void TestDepthProbes::externalProbeRecordsText_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<QString>("readout");
    QTest::newRow("inches") << 0 << "0.050in, 0.100in, 0.250in"
                            << "Depth: 0.250in";
    QTest::newRow("millimetres") << 1 << "1.27mm, 2.54mm, 6.35mm"
                                 << "Depth: 6.35mm";
}

void TestDepthProbes::externalProbeRecordsText()
{
    QFETCH(int, units);
    GaugeSim sim;
    CCavitonDevice gauge(m_prompter);
    QVERIFY(openGauge(sim, gauge, {"--caviton-external-presses", "0.05,0.1"}, 1));
    ExternalProbeRecorder recorder(units);
    // Each press gives a reading that is recorded. Once the presses run out, applyReading returns
    // false.
    QVERIFY(recorder.applyReading(readProbe(gauge)));
    QVERIFY(recorder.applyReading(readProbe(gauge)));
    QVERIFY(!recorder.applyReading(readProbe(gauge))); // no more presses
    // measured appends the current depth, which is also what the readout shows: 0.250 in or 6.35
    // mm.
    QVERIFY(recorder.measured(readCurrentDepth(gauge)));
    // Recorded depths are joined with commas in the chosen units.
    QTEST(recorder.recordedText(), "recorded");
    QTEST(recorder.depthText(), "readout");
    recorder.clear();
    QCOMPARE(recorder.recordedText(), QString());
}

void TestDepthProbes::silentGaugeDoesNotHoldTheWindow()
{
    GaugeSim sim;
    CCavitonDevice gauge(m_prompter);
    // The simulator never answers 'C', so readProbe fails once it stops waiting.
    QVERIFY(openGauge(sim, gauge, {"--caviton-no-reply", "C"}, 0));
    GaugeWorker worker;
    bool delivered = false;
    ProbeReading reading;
    // Starting at true shows that the delivered reading really replaced it with a failure.
    reading.ok = true;
    // post returns at once; the second function receives the reading when the work ends.
    worker.post<ProbeReading>([&gauge] { return readProbe(gauge); },
                              [&](ProbeReading r) {
                                  delivered = true;
                                  reading = r;
                              });
    // The caller is back at once while the gauge keeps the worker waiting.
    QVERIFY(worker.busy());
    QVERIFY(!delivered);
    // waitIdle returns only after the work and its delivery are done.
    worker.waitIdle();
    QVERIFY(delivered);
    QVERIFY(!reading.ok);
    CKTMeasurementList list;
    InternalProbeModel model(list, 0);
    model.applyReading(reading);
    QCOMPARE(model.depthText(), InternalProbeModel::lostConnectionText());
    // The failure appears as lost connection in the readout, and no message box is shown.
    QCOMPARE(m_prompter.count(), 0); // "C" failures are the readout's to show
}

// A window closing while the gauge's message waits for that very window: the
// worker's end delivers the message instead of waiting for it forever.
void TestDepthProbes::workerEndsWhileItsMessageWaits()
{
    ScriptedPrompter scripted;
    ThreadPrompter prompter(scripted);
    // Atomic because the worker thread sets it while this thread polls it.
    std::atomic<bool> started{false};
    {
        GaugeWorker worker;
        worker.post([&] {
            started = true;
            prompter.showMessage(
                QStringLiteral("The Caviton unit did not respond to 'C' command."));
        });
        // Waiting until the task runs ensures the worker is destroyed while showMessage waits, not
        // before the task starts.
        while (!started)
            QThread::yieldCurrentThread();
    }
    // Leaving the scope destroyed the worker, and the message still reached the scripted prompter
    // exactly once.
    QCOMPARE(scripted.texts(),
             QStringList{QStringLiteral("The Caviton unit did not respond to 'C' command.")});
}

QTEST_MAIN(TestDepthProbes)
#include "tst_depth_probes.moc"
