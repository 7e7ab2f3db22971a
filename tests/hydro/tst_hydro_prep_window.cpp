// The preparation and results window offscreen: cylinders typed into the
// grid, a test run stepped against the simulated bench, the codes, the
// override and the save.
#include "../database/DatabaseFixture.h"
#include "BenchProcess.h"

#include "database/HydroRecords.h"
#include "database/InspectionRecords.h"
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "hydro/HydroBench.h"
#include "hydro/HydroPeople.h"
#include "hydro/HydroTestSession.h"
#include "hydro/ui/CHydroAcqTestDlg.h"
#include "hydro/ui/CHydroAcqTestPrepAndResultDlg.h"
#include "hydro/ui/CHydroSelectPeopleDlg.h"
#include "records/InspectionRecordWorkflow.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace helixor;
using namespace helixor::test;

namespace
{

// Saves one inspection for the given serial and returns its inspection record ID, or 0 when the
// save fails. Form text 9, 3000 PSI, is what the window later shows as a 5000 target (3000 x 5 /
// 3). The visual argument lets a caller store a cylinder that the window refuses, as W-BAD does
// with 2.
qint64 store(SettingsStore &settings, ScriptedPrompter &prompter, CHelixorODBCDatabase &db,
             const QString &serial, int visual = 0)
{
    CHelixorDoc doc(settings, prompter);
    doc.OnNewDocument();
    doc.fields().serialNumber = serial;
    doc.fields().customerName = QStringLiteral("Harbour Dive Centre");
    doc.fields().inspectorName = QStringLiteral("J. Smith");
    doc.fields().manufacturer = QStringLiteral("Luxfer");
    doc.inspectionForm().setText(9, QStringLiteral("3000 PSI"));
    doc.inspectionForm().setText(79, QStringLiteral("Pending"));
    doc.workflow.flags = 3;
    doc.workflow.visualInspectionResult = visual;
    InspectionRecordWorkflow wf(doc, prompter);
    wf.setDatabase(&db);
    wf.setShopId(db.currentShopId());
    SaveToDatabaseOptions o;
    o.noTrace = true;
    return wf.SaveToDatabase(o) ? doc.recordIds.inspectionRecordID : 0;
}

// Follows the inspection row's HydroRecordID to its hydro record and returns the disposition code,
// writing CodePlus into plus. If either lookup fails it returns ? and leaves plus untouched, so
// callers preset it.
QString code(CHelixorODBCDatabase &db, qint64 inspection, int &plus)
{
    CInspectionRecords row(db);
    if (!row.FindById(inspection) || row.IsEOF())
        return QStringLiteral("?");
    CHydroRecords h(db);
    if (!h.FindById(row.intValue(CInspectionRecords::HydroRecordID)) || h.IsEOF())
        return QStringLiteral("?");
    plus = h.intValue(CHydroRecords::CodePlus);
    return h.text(CHydroRecords::DispositionCode);
}

} // namespace

class TestHydroPrepWindow : public QObject
{
    Q_OBJECT
private slots:
    // A name made through hydroInspectorId on a fresh database appears in the operator list. A
    // blank supervisor is refused and keeps the dialog open, and a new supervisor name gets a
    // fresh ID on accept.
    void operatorAndSupervisor()
    {
        QTemporaryDir dir;
        SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
        ScriptedPrompter prompter;
        FreshDatabase fresh(false);
        CHelixorODBCDatabase db(settings, prompter);
        QVERIFY(fresh.create() && fresh.open(db));
        const int known = hydroInspectorId(db, QStringLiteral("K. Nown"));
        QVERIFY(known > 0);
        // Clearing here makes lastText below come only from the dialog.
        prompter.clear();
        CHydroSelectPeopleDlg dlg(db, prompter);
        QVERIFY(dlg.operatorBox()->findText(QStringLiteral("K. Nown")) >= 0);
        dlg.operatorBox()->setEditText(QStringLiteral("K. Nown"));
        dlg.supervisorBox()->setEditText(QStringLiteral("  "));
        dlg.accept();
        // A supervisor of nothing but blanks counts as empty: accept shows this message and result
        // stays 0, so the dialog was not accepted.
        QCOMPARE(prompter.lastText(), QStringLiteral("Please enter the supervisor name, this field "
                                                     "is mandatory and cannot be blank."));
        QCOMPARE(dlg.result(), 0);
        dlg.supervisorBox()->setEditText(QStringLiteral("N. Ew"));
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.people().operatorId, known);
        QVERIFY(dlg.people().supervisorId > 0 && dlg.people().supervisorId != known);
        // Looking the new name up again returns the same ID, so accepting stored N. Ew in the
        // database.
        QCOMPARE(hydroInspectorId(db, QStringLiteral("N. Ew")), dlg.people().supervisorId);
    }

    // Drives the whole window: two cylinders typed in, a third refused, one simulated run, an
    // override of the second jacket's code and the save. It then reads the stored codes back from
    // the database.
    void loadRunOverrideAndSave()
    {
        QTemporaryDir dir;
        SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
        settings.writeString(QStringLiteral("Preferences"), QStringLiteral("Data Directory"),
                             dir.filePath(QStringLiteral("Data")));
        settings.writeString(QStringLiteral("Preferences"),
                             QStringLiteral("DefaultHydroTestDuration"), QStringLiteral("5"));
        ScriptedPrompter prompter;
        FreshDatabase fresh(false);
        CHelixorODBCDatabase db(settings, prompter);
        QVERIFY(fresh.create() && fresh.open(db));
        // W-1 and W-2 pass the visual inspection with 0; W-BAD is stored with 2, so the grid
        // refuses it below.
        const qint64 first = store(settings, prompter, db, QStringLiteral("W-1"));
        const qint64 second = store(settings, prompter, db, QStringLiteral("W-2"));
        QVERIFY(store(settings, prompter, db, QStringLiteral("W-BAD"), 2) > 0);
        prompter.clear();

        BenchProcess sim;
        // Jacket 1 reads 180.5 total with 9 permanent, and jacket 2 reads 150 with 15. The second
        // gives 15 x 100 / 150 = 10 %, which lands on code B, as in the results test's limit case.
        QVERIFY(sim.start({"--hydro-scales", "2", "--hydro-hold", "12", "--hydro-jacket",
                           "1=180.5,9", "--hydro-jacket", "2=150,15"},
                          2));
        HydroBench bench(prompter);
        HydroBenchTiming quick;
        quick.replyMs = 400;
        quick.afterCommandMs = 0;
        quick.afterByteMs = 0;
        quick.betweenPollsMs = 2;
        bench.setTiming(quick);
        bench.setEnableMask(3);
        bench.gauge().SetDevicePath(sim.gauge());
        bench.scale(0).SetDevicePath(sim.scale(0));
        bench.scale(1).SetDevicePath(sim.scale(1));
        const HydroTestPeople people{QStringLiteral("O. Perator"), 5,
                                     QStringLiteral("S. Upervisor"), 6};
        HydroTestSession session(&db, settings, bench, prompter, people);
        CHydroAcqTestPrepAndResultDlg dlg(session, bench, prompter, people);
        qint64 ms = 0;
        // The run clock returns ms, and only the run window below moves it forward, 1000 per tick,
        // so the run takes no real time; the second function does nothing.
        dlg.setRunClock({[&ms] { return ms; }, [](int) {}});
        // Replaces the run dialog's own loop: begin starts the run, then up to 60 ticks step the
        // clock while the run's timer is active, stopping once the button reads Finish. The click
        // then closes the run, and its result goes back to the window. The 60 cap ends the loop if
        // the run never finishes.
        dlg.setRunWindow([&ms](CHydroAcqTestDlg &run) {
            run.show();
            if (run.begin(false))
                for (int i = 0; i < 60 && run.timer(); ++i, ms += 1000) {
                    run.tick();
                    if (run.button()->text() == QLatin1String("Finish"))
                        break;
                }
            QTest::mouseClick(run.button(), Qt::LeftButton);
            return run.result();
        });
        dlg.show();
        // The title carries the two names from people, not their IDs.
        QCOMPARE(dlg.windowTitle(),
                 QStringLiteral("Hydro Test, Operator: O. Perator, Supervisor: S. Upervisor"));
        QCOMPARE(dlg.startButton()->text(), QStringLiteral("Start Test (F6)"));
        QVERIFY(!dlg.saveButton()->isEnabled());

        QTableWidget *grid = dlg.grid();
        // Typing a known serial fills its column from the stored inspection: row 2 gets the
        // customer, row 10 the 5000 target and row 9 the Pass of the visual check. The cursor then
        // moves on to column 1.
        grid->item(0, 0)->setText(QStringLiteral("W-1"));
        QCOMPARE(grid->item(2, 0)->text(), QStringLiteral("Harbour Dive Centre"));
        QCOMPARE(grid->item(10, 0)->text(), QStringLiteral("5000"));
        QCOMPARE(grid->item(9, 0)->text(), QStringLiteral("Pass"));
        QCOMPARE(grid->currentColumn(), 1); // on to the next jacket
        // A condemned cylinder is refused with this message and its serial cell is emptied again,
        // which leaves the column free for W-2.
        grid->item(0, 1)->setText(QStringLiteral("W-BAD"));
        QCOMPARE(prompter.lastText(),
                 QStringLiteral("Cylinder serial number 'W-BAD' was condemned during visual "
                                "inspection. It cannot be hydro tested."));
        QVERIFY(grid->item(0, 1)->text().isEmpty());
        grid->item(0, 1)->setText(QStringLiteral("W-2"));
        // The remark typed here comes back after the run with the jacket name in front, as J2 -
        // new valve.
        grid->item(19, 1)->setText(QStringLiteral("new valve"));
        static_cast<QComboBox *>(grid->cellWidget(16, 0))->setCurrentIndex(1);
        prompter.clear();

        // No prompt appears during the run. For jacket 1 the rows read total 180.5, permanent 9.0,
        // elastic 180.5 - 9.0 = 171.5 and percent 9 x 100 / 180.5 = 4.986, shown as 4.99. Code A
        // is painted green and jacket 2's B red.
        QTest::mouseClick(dlg.startButton(), Qt::LeftButton);
        QCOMPARE(prompter.texts(), QStringList());
        QCOMPARE(grid->item(12, 0)->text(), QStringLiteral("180.5"));
        QCOMPARE(grid->item(13, 0)->text(), QStringLiteral("9.0"));
        QCOMPARE(grid->item(14, 0)->text(), QStringLiteral("171.5"));
        QCOMPARE(grid->item(15, 0)->text(), QStringLiteral("4.99"));
        QCOMPARE(grid->item(18, 0)->text(), QStringLiteral("A"));
        QCOMPARE(grid->item(18, 1)->text(), QStringLiteral("B"));
        QCOMPARE(grid->item(19, 1)->text(), QStringLiteral("J2 - new valve"));
        QCOMPARE(grid->item(18, 0)->background().color(), QColor(27, 239, 57));
        QCOMPARE(grid->item(18, 1)->background().color(), QColor(255, 0, 0));
        // After a run the serials are locked but remarks stay editable, and only Save is offered
        // until the results are stored.
        QVERIFY(!(grid->item(0, 0)->flags() & Qt::ItemIsEditable)); // locked
        QVERIFY(grid->item(19, 0)->flags() & Qt::ItemIsEditable);
        QVERIFY(!dlg.startButton()->isEnabled());
        QVERIFY(dlg.saveButton()->isEnabled());
        // The grab checks that the window paints offscreen; the image is written to disk only when
        // HELIXOR_GRAB_DIR names a directory.
        const QImage image = dlg.grab().toImage();
        QVERIFY(!image.isNull());
        if (const QString grabs = qEnvironmentVariable("HELIXOR_GRAB_DIR"); !grabs.isEmpty())
            image.save(QDir(grabs).filePath(QStringLiteral("hydro-prep-after.png")));

        // The operator saw the second cylinder leak at its valve.
        prompter.script({Prompter::Answer::Yes});
        // Answering Yes to the override prompt turns jacket 2's B into E.
        QTest::mouseClick(dlg.overrideButton(1), Qt::LeftButton);
        QCOMPARE(grid->item(18, 1)->text(), QStringLiteral("E"));
        prompter.clear();
        // Save gives a single message, and the codes read back as stored: W-1 keeps A with
        // CodePlus 1, while the overridden W-2 is E with CodePlus 0.
        QTest::mouseClick(dlg.saveButton(), Qt::LeftButton);
        QCOMPARE(prompter.texts(),
                 QStringList{QStringLiteral("Inspection has been saved to the database.")});
        int plus = -1;
        QCOMPARE(code(db, first, plus), QStringLiteral("A"));
        QCOMPARE(plus, 1);
        QCOMPARE(code(db, second, plus), QStringLiteral("E"));
        QCOMPARE(plus, 0);
        // Cleared for the next test.
        QVERIFY(grid->item(0, 0)->text().isEmpty());
        QVERIFY(dlg.startButton()->isEnabled());
        QVERIFY(!dlg.saveButton()->isEnabled());
        // The serial cell is editable again, undoing the lock seen after the run.
        QVERIFY(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
    }
};

// QTEST_MAIN sets up a full QApplication, which the dialogs, the grid and the widget grab need.
QTEST_MAIN(TestHydroPrepWindow)
#include "tst_hydro_prep_window.moc"
