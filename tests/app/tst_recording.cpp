// Recording from the main window against the simulated instrument: position
// calibration, F6, live display, F7, and the mandatory-field refusal; and the
// --simulate start-up that runs the simulator for one run.
#include "AppWindow.h"

#include "app/CHelixorApp.h"
#include "app/CHelixorView.h"
#include "app/CInspectionInfoView.h"
#include "app/CInstrumentInfoView.h"
#include "app/CMainFrame.h"
#include "database/HelixorODBCDatabase.h"
#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"
#include "devices/SimProcess.h"
#include "document/HelixorDoc.h"
#include "document/LastCalibration.h"
#include "document/PSIFormData.h"
#include "records/ui/CCylinderHistoryDlg.h"
#include "records/ui/CLuxferAlloyDlg.h"
#include "session/InstrumentSession.h"
#include "settings/SettingsStore.h"
#include "shell/CommandIds.h"
#include "simulation/SimulatedInstrument.h"
#include "support/ScriptedPrompter.h"
#include "trace/AngularTrace.h"
#include "views/ui/CGraphView.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <mutex>

using namespace helixor;

namespace
{
const QString kSettings = QStringLiteral("Settings");
const QString kDataPort = QStringLiteral("DataPort");

using Window = test::AppWindow;
using test::whileModal;
} // namespace

class TestRecording : public QObject
{
    Q_OBJECT

private slots:
    void recordsFromTheInstrumentIntoTheDocument();
    void mandatoryFieldsAndCalibrationComeFirst();
    void simulateRunsTheSimulatorForThisRunOnly();
    void refusedFieldGetsTheFocus_data();
    void refusedFieldGetsTheFocus();
    void earlierInspectionsAreShownFirst();
    void recordingStartsFromTheShopCalibrationAndAlloy();
};

namespace
{
QString uniqueSerial(const char *prefix)
{
    return QStringLiteral("%1-%2-%3")
        .arg(QLatin1String(prefix))
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch());
}
} // namespace

void TestRecording::recordsFromTheInstrumentIntoTheDocument()
{
    test::SimProcess sim;
    // Five turns a second: the sensor's range is covered in a fraction of one.
    QVERIFY2(sim.start({QStringLiteral("--crack"), QStringLiteral("90:150:8:4:3"),
                        QStringLiteral("--rpm"), QStringLiteral("300")}),
             qPrintable(sim.error()));
    Window w;
    QVERIFY(w.started);
    // The port of this window is the one configured.
    w.session().instrument().SetPortName(sim.path());
    QVERIFY(w.frame()
                ->action(CommandId::StartRecording)
                ->shortcuts()
                .contains(QKeySequence(Qt::Key_F6)));
    QVERIFY(w.frame()
                ->action(CommandId::StopRecording)
                ->shortcuts()
                .contains(QKeySequence(Qt::Key_F7)));
    QVERIFY(!w.frame()->action(CommandId::StopRecording)->isEnabled());

    // Position calibration as the Advanced menu runs it: the probe turns
    // while the stream tracks the sensor's range.
    QVERIFY(w.trigger(CommandId::StartAccelerometerAcq));
    QVERIFY(w.session().acquisition().isRunning());
    // Two turns of samples (a turn is about 150) before calibration ends.
    const std::atomic<int> &samples = w.session().instrument().sampleCount;
    const int seen = samples.load();
    QTRY_VERIFY_WITH_TIMEOUT(samples.load() - seen >= 320, 10000);
    QVERIFY(w.trigger(CommandId::StopAccelerometerAcq));
    QVERIFY2(w.session().instrument().positionSensorCalibrated.load(),
             qPrintable(w.prompter.texts().join(QLatin1Char('\n'))));

    w.fillPanel(QStringLiteral("Acme Gas"));
    CGraphView *graph = w.frame()->helixorView()->graphView();
    const int paints = graph->paintCount();
    QVERIFY(w.trigger(CommandId::StartRecording)); // F6
    QVERIFY2(w.frame()->isRecording(), qPrintable(w.prompter.texts().join(QLatin1Char('\n'))));
    QCOMPARE(w.app.document()->fields().customerName, QStringLiteral("Acme Gas"));
    w.frame()->updateCommandUI();
    // While recording the inspection cannot be changed; only F7 stops it.
    QVERIFY(w.frame()->action(CommandId::StopRecording)->isEnabled());
    QVERIFY(!w.frame()->action(CommandId::StartRecording)->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(w.session().sink().recorded() > 1000, 10000);
    // The display repaints by itself while the samples come in.
    QTRY_VERIFY(graph->paintCount() > paints + 5);
    QVERIFY(w.trigger(CommandId::StopRecording)); // F7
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
    QVERIFY(w.trigger(CommandId::StartRecording));
    QCOMPARE(w.prompter.texts(), QStringList{QStringLiteral(
                                     "Please enter the customer name, this field is mandatory.")});
    QVERIFY(!w.frame()->isRecording());
    QVERIFY(!w.session().instrument().isPortOpen());

    // Without position calibration the recording is refused too.
    w.prompter.clear();
    w.fillPanel(QStringLiteral("Acme Gas"));
    QVERIFY(w.trigger(CommandId::StartRecording));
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

void TestRecording::refusedFieldGetsTheFocus_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("customer") << "customer"
                              << "Please enter the customer name, this field is mandatory.";
    QTest::newRow("serial number") << "serialNumber"
                                   << "Please enter the serial number, this field is mandatory.";
    QTest::newRow("manufacturer") << "manufacturer"
                                  << "Please enter the manufacturer name, this field is mandatory.";
    QTest::newRow("specification")
        << "specification"
        << "Please enter the "
           "Specification, this field has been set as mandatory. If you don't "
           "need this data you can set this field as optional in File->Preferences.";
}

// The person is taken to the field the message names.
void TestRecording::refusedFieldGetsTheFocus()
{
    QFETCH(QString, field);
    QFETCH(QString, message);
    Window w;
    QVERIFY(w.started);
    w.frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.frame()));
    w.fillPanel(QStringLiteral("Acme Gas"));
    CInspectionInfoView *panel = w.panel();
    InspectionPanelValues v = panel->values();
    if (field == QLatin1String("customer"))
        v.customer = QStringLiteral("   ");
    else if (field == QLatin1String("serialNumber"))
        v.serialNumber.clear();
    else if (field == QLatin1String("manufacturer"))
        v.manufacturer.clear();
    else
        v.specification.clear();
    panel->setValues(v);
    w.frame()->helixorView()->graphView()->setFocus();

    QVERIFY(w.trigger(CommandId::StartRecording));
    QCOMPARE(w.prompter.texts(), QStringList{message});
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QWidget *expected = panel->findChild<QWidget *>(field);
    QVERIFY(expected);
    QVERIFY2(focus == expected || expected->isAncestorOf(focus), qPrintable(focus->objectName()));
}

// With earlier inspections of the serial number in the shop's database the
// list comes up first; the recording goes on (here to the calibration
// check) once it is closed. Deleted inspections are not listed.
void TestRecording::earlierInspectionsAreShownFirst()
{
    Window w;
    QVERIFY(w.started);
    CHelixorODBCDatabase *db = w.app.database();
    QVERIFY(db && db->isOpen());
    const QString serial = uniqueSerial("HIST");
    for (int i = 0; i < 3; ++i) {
        CInspectionRecords rs(*db);
        rs.AddNew();
        rs.setValue(CInspectionRecords::SerialNumber, serial);
        rs.setValue(CInspectionRecords::InspectionDate,
                    QDateTime(QDate(2025, 1 + i, 1), QTime(8, 0)));
        rs.setValue(CInspectionRecords::InspectionResult, 1);
        const qint64 id = rs.InsertCurrent();
        QVERIFY(id > 0);
        if (i == 2)
            QVERIFY(rs.SetDeleted(id, true));
    }
    w.fillPanel(QStringLiteral("Acme Gas"));
    CInspectionInfoView *panel = w.panel();
    InspectionPanelValues v = panel->values();
    v.serialNumber = serial;
    panel->setValues(v);

    int listed = -1;
    QVERIFY(whileModal<CCylinderHistoryDlg>([&] { QVERIFY(w.trigger(CommandId::StartRecording)); },
                                            [&](CCylinderHistoryDlg &dlg) {
                                                listed = dlg.table()->rowCount();
                                                dlg.reject();
                                            }));
    QCOMPARE(listed, 2);
    QCOMPARE(w.prompter.texts(),
             QStringList{QStringLiteral("The unit has not been calibrated. Please run calibration "
                                        "wizard (F4) before proceeding.")});

    // With the setting off nothing is listed.
    w.prompter.clear();
    w.settings.writeInt(QStringLiteral("Database"), QStringLiteral("Show Previous Inspections"), 0);
    QVERIFY(!whileModal<CCylinderHistoryDlg>([&] { QVERIFY(w.trigger(CommandId::StartRecording)); },
                                             [](CCylinderHistoryDlg &) {}));
    QCOMPARE(w.prompter.count(), 1);
}

// Start Recording puts the current shop, the calibration the position
// sensor was calibrated with and the cylinder's alloy into the inspection;
// a Luxfer cylinder of the change-over years asks for its model once.
void TestRecording::recordingStartsFromTheShopCalibrationAndAlloy()
{
    test::SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.error()));
    Window w;
    QVERIFY(w.started);
    w.session().instrument().SetPortName(sim.path());
    CHelixorODBCDatabase *db = w.app.database();
    QVERIFY(db && db->isOpen());
    CShopInfoRecordset shops(*db);
    CShopInfoRecordset::Data shop;
    shop.name = uniqueSerial("Shop");
    shop.rin = QStringLiteral("M0042");
    const qint64 shopId = shops.Insert(shop);
    QVERIFY(shopId > 0);
    w.app.services().shopId = int(shopId);

    QVERIFY2(w.calibratePosition(), qPrintable(w.prompter.texts().join(QLatin1Char('\n'))));
    const CAccelerometer calibrated = w.app.document()->probePosition();
    QVERIFY(calibrated.maximumX > calibrated.minimumX);
    QCOMPARE(w.app.services().lastCalibration->position().maximumX, calibrated.maximumX);

    // A new inspection starts from that calibration and from the shop.
    w.frame()->action(CommandId::FileNew)->trigger(); // File New
    QCOMPARE(w.app.document()->probePosition().minimumY, calibrated.minimumY);
    QCOMPARE(w.app.document()->fields().shopName, shop.name);

    w.fillPanel(QStringLiteral("Acme Gas"));
    CInspectionInfoView *panel = w.panel();
    InspectionPanelValues v = panel->values();
    v.serialNumber = uniqueSerial("LUX");
    v.manufacturingMonth = QStringLiteral("6");
    v.manufacturingYear = QStringLiteral("1988");
    panel->setValues(v);
    w.app.document()->fields().shopName.clear();

    QString transition;
    QVERIFY(whileModal<CLuxferAlloyDlg>([&] { QVERIFY(w.trigger(CommandId::StartRecording)); },
                                        [&](CLuxferAlloyDlg &dlg) {
                                            const auto found = dlg.modelList()->findItems(
                                                QStringLiteral("L15"), Qt::MatchExactly);
                                            QCOMPARE(found.size(), 1);
                                            dlg.modelList()->setCurrentItem(found.first());
                                            transition = dlg.transitionText();
                                        }));
    QVERIFY2(w.frame()->isRecording(), qPrintable(w.prompter.texts().join(QLatin1Char('\n'))));
    QCOMPARE(transition, QStringLiteral("Transition Date: 01/1989"));
    CHelixorDoc &doc = *w.app.document();
    QCOMPARE(doc.fields().alloyClass, 2); // made before its model went to 6061
    QCOMPARE(doc.inspectionForm().text(104), QStringLiteral("L15"));
    QCOMPARE(doc.fields().shopName, shop.name);
    QCOMPARE(doc.fields().shopRegistrationNumber, shop.rin);
    QCOMPARE(doc.probePosition().maximumX, calibrated.maximumX);
    QTRY_VERIFY_WITH_TIMEOUT(w.session().sink().recorded() > 200, 10000);
    QVERIFY(w.trigger(CommandId::StopRecording));
    w.prompter.script({Prompter::Answer::No});
    QVERIFY(w.frame()->close());
}

QTEST_MAIN(TestRecording)
#include "tst_recording.moc"
