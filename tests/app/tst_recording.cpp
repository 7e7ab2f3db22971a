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
#include "records/PanelNames.h"
#include "records/ui/CLuxferAlloyDlg.h"
#include "reports/InspectionListModel.h"
#include "reports/ui/CInspectionListGridDlg.h"
#include "session/InstrumentSession.h"
#include "settings/SettingsStore.h"
#include "shell/CommandIds.h"
#include "simulation/SimulatedInstrument.h"
#include "support/ScriptedPrompter.h"
#include "trace/AngularTrace.h"
#include "views/ui/CGraphView.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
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
// inspection list of that cylinder comes up first, modal, without a way to
// open a record from it; the recording goes on (here to the calibration
// check) once it is closed. Only inspections that are not deleted decide
// whether it comes up; the list itself is the cylinder's whole history, so a
// deleted inspection is listed among the others.
void TestRecording::earlierInspectionsAreShownFirst()
{
    Window w;
    QVERIFY(w.started);
    CHelixorODBCDatabase *db = w.app.database();
    QVERIFY(db && db->isOpen());
    const QString serial = uniqueSerial("HIST");
    const QString customer = uniqueSerial("Dive");
    const QString inspector = uniqueSerial("Insp");

    // The rows a save stores: the customer and inspector names get rows of
    // their own, the blank calibration and hydro rows stand in for none.
    CHelixorDoc &doc = w.doc();
    doc.fields().customerName = customer;
    doc.fields().inspectorName = inspector;
    QString error;
    QVERIFY2(CommitPanelNames(*db, doc, false, QString(), &error), qPrintable(error));
    QVERIFY(doc.customerID > 0 && doc.inspectorID > 0);
    const int shopId = w.app.services().shopId != 0 ? w.app.services().shopId : db->currentShopId();
    const auto store = [&](const QString &serialNumber, int month, int result, bool deleted) {
        CInspectionRecords rs(*db);
        rs.AddNew();
        rs.setValue(CInspectionRecords::CustomerID, doc.customerID);
        rs.setValue(CInspectionRecords::InspectedByID, doc.inspectorID);
        rs.setValue(CInspectionRecords::CalibrationRecordID, db->blankCalibrationRecordId());
        rs.setValue(CInspectionRecords::HydroRecordID, db->blankHydroRecordId());
        rs.setValue(CInspectionRecords::ShopID, shopId);
        rs.setValue(CInspectionRecords::SerialNumber, serialNumber);
        rs.setValue(CInspectionRecords::Manufacturer, QStringLiteral("LUXFER"));
        rs.setValue(CInspectionRecords::InspectionDate,
                    QDateTime(QDate(2025, month, 1), QTime(8, 0)));
        rs.setValue(CInspectionRecords::InspectionResult, result);
        const qint64 id = rs.InsertCurrent();
        return id > 0 && (!deleted || rs.SetDeleted(id, true));
    };
    QVERIFY(store(serial, 1, 1, false));
    QVERIFY(store(serial, 2, 2, false));
    QVERIFY(store(serial, 3, 1, true));
    QVERIFY(store(uniqueSerial("OTHER"), 4, 1, false));
    const QString onlyDeleted = uniqueSerial("GONE");
    QVERIFY(store(onlyDeleted, 5, 2, true));

    w.fillPanel(QStringLiteral("Acme Gas"));
    CInspectionInfoView *panel = w.panel();
    InspectionPanelValues v = panel->values();
    v.serialNumber = serial;
    panel->setValues(v);

    const auto shown = [](CInspectionListGridDlg &dlg) {
        return !dlg.isBusy() && dlg.model()->totalCount() >= 0;
    };
    bool modal = false, openable = true, closedByDoubleClick = true;
    QString title, total;
    QStringList headings, results;
    QSet<QString> customers, inspectors, serials;
    QVERIFY(whileModal<CInspectionListGridDlg>(
        [&] { QVERIFY(w.trigger(CommandId::StartRecording)); }, shown,
        [&](CInspectionListGridDlg &dlg) {
            modal = dlg.isModal();
            title = dlg.windowTitle();
            total = dlg.totalLabel()->text();
            openable =
                dlg.action(QStringLiteral("Open Record")) || dlg.action(QStringLiteral("Query"));
            const InspectionListModel &m = *dlg.model();
            headings = m.headings();
            const auto column = [&](const char *heading) {
                return headings.indexOf(QLatin1String(heading));
            };
            for (int r = 0; r < m.rowCount(); ++r) {
                const QStringList cells = m.rowTexts(r);
                results << cells.value(column("Insp. Result"));
                customers << cells.value(column("Customer"));
                inspectors << cells.value(column("Inspected By"));
                serials << cells.value(column("Serial #"));
            }
            // A double click opens a record elsewhere; here it does nothing.
            QTableView *t = dlg.table();
            QTest::mouseDClick(t->viewport(), Qt::LeftButton, {},
                               t->visualRect(t->model()->index(0, 0)).center());
            closedByDoubleClick = !dlg.isVisible() || dlg.chosenRecordId() != 0;
            dlg.reject();
        }));
    QVERIFY(modal);
    QCOMPARE(title, QStringLiteral("Inspection List"));
    QVERIFY(!openable);
    QVERIFY(!closedByDoubleClick);
    QCOMPARE(total, QStringLiteral("Total Records: 3, Filter: Serial# = ") + serial);
    QVERIFY2(headings.contains(QStringLiteral("Insp. Date")), qPrintable(headings.join(u',')));
    // Newest first; the deleted inspection of March is the newest.
    QCOMPARE(results, (QStringList{QStringLiteral("Passed"), QStringLiteral("Failed"),
                                   QStringLiteral("Passed")}));
    QCOMPARE(customers, QSet<QString>{customer});
    QCOMPARE(inspectors, QSet<QString>{inspector});
    QCOMPARE(serials, QSet<QString>{serial.toUpper()});
    QCOMPARE(w.prompter.texts(),
             QStringList{QStringLiteral("The unit has not been calibrated. Please run calibration "
                                        "wizard (F4) before proceeding.")});

    // A cylinder whose only inspections are deleted has no list to show.
    w.prompter.clear();
    v.serialNumber = onlyDeleted;
    panel->setValues(v);
    QVERIFY(!whileModal<CInspectionListGridDlg>(
        [&] { QVERIFY(w.trigger(CommandId::StartRecording)); }, [](CInspectionListGridDlg &) {}));
    QCOMPARE(w.prompter.count(), 1);

    // With the setting off nothing is listed.
    w.prompter.clear();
    v.serialNumber = serial;
    panel->setValues(v);
    w.settings.writeInt(QStringLiteral("Database"), QStringLiteral("Show Previous Inspections"), 0);
    QVERIFY(!whileModal<CInspectionListGridDlg>(
        [&] { QVERIFY(w.trigger(CommandId::StartRecording)); }, [](CInspectionListGridDlg &) {}));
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
