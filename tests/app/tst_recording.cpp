// Recording from the main window against the simulated instrument: position
// calibration, F6, live display, F7, and the mandatory-field refusal; and the
// --simulate start-up that runs the simulator for one run.
#include "app/CHelixorApp.h"
#include "app/CHelixorView.h"
#include "app/CInspectionInfoView.h"
#include "app/CInstrumentInfoView.h"
#include "app/CMainFrame.h"
#include "app/InstrumentSession.h"
#include "app/SimulatedInstrument.h"
#include "core/ScriptedPrompter.h"
#include "devices/SimProcess.h"
#include "document/HelixorDoc.h"
#include "settings/SettingsStore.h"
#include "trace/AngularTrace.h"
#include "views/ui/CGraphView.h"

#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

#include <mutex>

using namespace helixor;

namespace
{
const QString kSettings = QStringLiteral("Settings");
const QString kDataPort = QStringLiteral("DataPort");

struct Window {
    explicit Window(const QStringList &arguments = {})
        : settings(dir.filePath(QStringLiteral("s.ini"))), app(settings, prompter)
    {
        started = app.InitInstance(CommandLine::parse(arguments), false);
        if (!started)
            return;
        frame()->resize(1200, 800);
        frame()->show();
        prompter.clear(); // the database's first-run notes
    }
    ~Window()
    {
        if (started)
            app.ExitInstance();
    }
    CMainFrame *frame() const { return app.mainFrame(); }
    InstrumentSession &session() const { return *app.instrument(); }
    bool trigger(int id)
    {
        frame()->updateCommandUI();
        QAction *a = frame()->action(id);
        if (!a || !a->isEnabled())
            return false;
        a->trigger();
        return true;
    }
    void fillPanel(const QString &customer)
    {
        auto *panel = qobject_cast<CInspectionInfoView *>(frame()->inspectionInfoView());
        QVERIFY(panel);
        InspectionPanelValues v = panel->values();
        v.customer = customer;
        v.serialNumber = QStringLiteral("SN-4711");
        v.manufacturer = QStringLiteral("Luxfer");
        v.specification = QStringLiteral("3AL");
        panel->setValues(v);
    }

    QTemporaryDir dir;
    SettingsStore settings;
    ScriptedPrompter prompter;
    CHelixorApp app;
    bool started = false;
};
} // namespace

class TestRecording : public QObject
{
    Q_OBJECT

private slots:
    void recordsFromTheInstrumentIntoTheDocument();
    void mandatoryFieldsAndCalibrationComeFirst();
    void simulateRunsTheSimulatorForThisRunOnly();
};

void TestRecording::recordsFromTheInstrumentIntoTheDocument()
{
    test::SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--crack"), QStringLiteral("90:150:8:4:3")}),
             qPrintable(sim.error()));
    Window w;
    QVERIFY(w.started);
    // The port of this window is the one configured.
    w.session().instrument().SetPortName(sim.path());
    QVERIFY(w.frame()->action(32865)->shortcuts().contains(QKeySequence(Qt::Key_F6)));
    QVERIFY(w.frame()->action(32866)->shortcuts().contains(QKeySequence(Qt::Key_F7)));
    QVERIFY(!w.frame()->action(32866)->isEnabled());

    // Position calibration as the Advanced menu runs it: the probe turns
    // while the stream tracks the sensor's range.
    QVERIFY(w.trigger(32903));
    QVERIFY(w.session().acquisition().isRunning());
    QTest::qWait(2500);
    QVERIFY(w.trigger(32923));
    QVERIFY2(w.session().instrument().positionSensorCalibrated.load(),
             qPrintable(w.prompter.texts().join(QLatin1Char('\n'))));

    w.fillPanel(QStringLiteral("Acme Gas"));
    CGraphView *graph = w.frame()->helixorView()->graphView();
    const int paints = graph->paintCount();
    QVERIFY(w.trigger(32865)); // F6
    QVERIFY2(w.frame()->isRecording(), qPrintable(w.prompter.texts().join(QLatin1Char('\n'))));
    QCOMPARE(w.app.document()->fields().customerName, QStringLiteral("Acme Gas"));
    w.frame()->updateCommandUI();
    // While recording the inspection cannot be changed; only F7 stops it.
    QVERIFY(w.frame()->action(32866)->isEnabled());
    QVERIFY(!w.frame()->action(32865)->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(w.session().sink().recorded() > 1000, 10000);
    // The display repaints by itself while the samples come in.
    QTRY_VERIFY(graph->paintCount() > paints + 5);
    QVERIFY(w.trigger(32866)); // F7
    QVERIFY(!w.frame()->isRecording());
    QVERIFY(w.session().control().traceRecorded());
    {
        CAngularTrace &trace = w.app.document()->inspectionTrace();
        std::lock_guard lock(trace.Mutex());
        QVERIFY(trace.HasData());
        QVERIFY(trace.Last() - trace.First() > CAngularTrace::kPositionsPerTurn / 2);
    }
    QVERIFY(w.app.document()->fields().maximumProbeSpeed > 0);
    QVERIFY(!w.app.document()->fields().unitSerialNumber.isEmpty());

    // Closing stops the stream before anything else (the save question is
    // answered No).
    w.prompter.script({Prompter::Answer::No});
    QVERIFY(w.frame()->close());
    QVERIFY(!w.session().acquisition().isRunning());
}

void TestRecording::mandatoryFieldsAndCalibrationComeFirst()
{
    test::SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.error()));
    Window w;
    QVERIFY(w.started);
    w.session().instrument().SetPortName(sim.path());

    // An empty customer is refused before anything else, with the port
    // left closed.
    w.fillPanel(QString());
    QVERIFY(w.trigger(32865));
    QCOMPARE(w.prompter.texts(), QStringList{QStringLiteral(
                                     "Please enter the customer name, this field is mandatory.")});
    QVERIFY(!w.frame()->isRecording());
    QVERIFY(!w.session().instrument().isPortOpen());

    // Without position calibration the recording is refused too.
    w.prompter.clear();
    w.fillPanel(QStringLiteral("Acme Gas"));
    QVERIFY(w.trigger(32865));
    QCOMPARE(w.prompter.texts(),
             QStringList{QStringLiteral("The unit has not been calibrated. Please run calibration "
                                        "wizard (F4) before proceeding.")});
    QVERIFY(!w.session().acquisition().isRunning());
}

void TestRecording::simulateRunsTheSimulatorForThisRunOnly()
{
    QString port;
    {
        Window w({QStringLiteral("--simulate")});
        QVERIFY2(w.started, qPrintable(w.prompter.texts().join(QLatin1Char('\n'))));
        SimulatedInstrument *sim = w.app.simulator();
        QVERIFY(sim && sim->isRunning());
        port = sim->portPath();
        QVERIFY(QFile::exists(port));
        QCOMPARE(w.session().portName(), port);
        QVERIFY(w.frame()->instrumentInfoView()->portText().contains(port));
        // The stored port is not touched.
        QCOMPARE(w.settings.readString(kSettings, kDataPort, QStringLiteral("unset")),
                 QStringLiteral("unset"));
        // The instrument answers on it.
        QVERIFY(w.session().ensureConnected());
        QVERIFY(!w.session().instrument().UnitId().isEmpty());
    }
    // The simulator ended with the program: its terminal is gone.
    QTRY_VERIFY(!QFile::exists(port));
}

QTEST_MAIN(TestRecording)
#include "tst_recording.moc"
