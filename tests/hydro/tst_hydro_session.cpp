// A whole hydro test: cylinders loaded into four jackets from the shop
// database, the run stepped against the simulated bench through real ptys,
// the evaluation, and the results stored; then a retest. The stored figures
// and codes are checked against values worked out by hand.
#include "../database/DatabaseFixture.h"
#include "BenchProcess.h"

#include "database/HydroRecords.h"
#include "database/InspectionRecords.h"
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "hydro/HydroBench.h"
#include "hydro/HydroTestSession.h"
#include "records/InspectionRecordWorkflow.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QTest>

using namespace helixor;
using namespace helixor::test;

namespace
{

// Aggregate initialisation fills the fields in order, for example {serial, 0, 3, 196.0}. The
// defaults give a cylinder that passed the visual inspection at 3000 PSI with no REE.
struct Cylinder {
    QString serial;
    int visual = 0;   // 0 passed, 1 rejected, 2 condemned
    int flags = 3;    // data entered, visually inspected
    double ree = 0.0; // 0: none given
    QString pressure = QStringLiteral("3000 PSI");
};

// A cylinder as the visual station leaves it.
qint64 store(SettingsStore &settings, ScriptedPrompter &prompter, CHelixorODBCDatabase &db,
             const Cylinder &c)
{
    // A new document gets fixed owner, maker and specification fields. Form field 9 takes the
    // pressure and field 83 the REE, and the document is saved through the inspection workflow.
    CHelixorDoc doc(settings, prompter);
    doc.OnNewDocument();
    DocumentFields &f = doc.fields();
    f.serialNumber = c.serial;
    f.customerName = QStringLiteral("Harbour Dive Centre");
    f.inspectorName = QStringLiteral("J. Smith");
    f.manufacturer = QStringLiteral("Luxfer");
    f.specification = QStringLiteral("3AL");
    f.originalManufacturingDate = DateValue::fromDate(QDate(2004, 6, 1));
    CPSIFormData &form = doc.inspectionForm();
    form.setText(9, c.pressure);
    form.setText(12, QStringLiteral("Air"));
    form.setText(95, QStringLiteral("DOT"));
    form.setText(96, QStringLiteral("7.25x26"));
    form.setText(79, QStringLiteral("Pending"));
    form.setDoubleValue(83, c.ree);
    doc.workflow.flags = c.flags;
    doc.workflow.visualInspectionResult = c.visual;
    InspectionRecordWorkflow wf(doc, prompter);
    wf.setDatabase(&db);
    wf.setShopId(db.currentShopId());
    SaveToDatabaseOptions o;
    o.noTrace = true;
    // On success the new inspection record id is returned, and 0 when the save fails. Callers test
    // for > 0.
    return wf.SaveToDatabase(o) ? doc.recordIds.inspectionRecordID : 0;
}

// Uses the same fast timing as the run test, so pty traffic stays short.
HydroBenchTiming quick()
{
    HydroBenchTiming t;
    t.replyMs = 400;
    t.afterCommandMs = 0;
    t.afterByteMs = 0;
    t.betweenPollsMs = 2;
    return t;
}

// One run of the bench, stepped a second per tick; the evaluation follows.
bool runTest(HydroTestSession &session, HydroBench &bench, ScriptedPrompter &prompter,
             const QStringList &script)
{
    // Each call starts a fresh simulator and repoints the bench's gauge and scales at its new
    // ptys. The simulator exists only for this one run.
    BenchProcess sim;
    if (!sim.start(script))
        return false;
    bench.setTiming(quick());
    bench.gauge().SetDevicePath(sim.gauge());
    for (int j = 0; j < HydroBench::kJackets; ++j)
        bench.scale(j).SetDevicePath(sim.scale(j));
    HydroTestParameters p;
    // PrepareTest fills the parameters from the loaded jackets. The 5 s duration stored later
    // comes from the DefaultHydroTestDuration setting written in initTestCase.
    if (!session.PrepareTest(p))
        return false;
    qint64 ms = 5'000'000;
    // The clock reads ms by reference, and the loop's increment adds 1000 after each Tick.
    HydroTestRun run(bench, prompter, p, {[&ms] { return ms; }, [](int) {}});
    if (!run.Open())
        return false;
    for (int tick = 0; tick < 80 && run.timerActive(); ++tick, ms += 1000)
        run.Tick();
    // A run that closes any other way than CloseOk is treated as a failed session step, and
    // Evaluate is not reached.
    if (run.PressButton() != HydroTestRun::ButtonAction::CloseOk)
        return false;
    session.Evaluate(run.state() == HydroTestRun::Completed ? HydroTestEnd::Completed
                                                            : HydroTestEnd::Failed,
                     run);
    return true;
}

// Holds the expected stored figures for one cylinder. plus is the expected CodePlus value, 1 only
// for the jacket whose plus flag was set.
struct Expected {
    double actual, total, permanent, elastic, percent;
    const char *code;
    int plus;
    const char *remarks;
};

// Checks a saved inspection and its hydro record. The workflow flags must be 7 (stored as 3), the
// ids 5 and 6 must come from the session's people, and the 5000 psi target, 5 s duration and 10 %
// reject limit must be common to every jacket.
void checkStored(CHelixorODBCDatabase &db, qint64 inspection, const Expected &e,
                 const QDateTime &testDate)
{
    CInspectionRecords row(db);
    QVERIFY(row.FindById(inspection) && !row.IsEOF());
    QCOMPARE(row.intValue(CInspectionRecords::WorkflowFlags), 7);
    QCOMPARE(row.intValue(CInspectionRecords::HydroTestingSupervisorID), 6);
    CHydroRecords h(db);
    QVERIFY(h.FindById(row.intValue(CInspectionRecords::HydroRecordID)) && !h.IsEOF());
    QCOMPARE(h.dateTime(CHydroRecords::TestDate), testDate);
    QCOMPARE(h.intValue(CHydroRecords::TestedByID), 5);
    QCOMPARE(h.real(CHydroRecords::SpecifiedPressure), 5000.0);
    QCOMPARE(h.real(CHydroRecords::ActualPressure), e.actual);
    QCOMPARE(h.real(CHydroRecords::TotalExpCC), e.total);
    QCOMPARE(h.real(CHydroRecords::PermanentExpCC), e.permanent);
    QCOMPARE(h.real(CHydroRecords::ElasticExpCC), e.elastic);
    QCOMPARE(h.real(CHydroRecords::PercentPermanentExp), e.percent);
    QCOMPARE(h.real(CHydroRecords::TestDurationSEC), 5.0);
    QCOMPARE(h.real(CHydroRecords::RejectPercPermExp), 10.0);
    QCOMPARE(h.text(CHydroRecords::DispositionCode), QLatin1String(e.code));
    QCOMPARE(h.intValue(CHydroRecords::CodePlus), e.plus);
    QCOMPARE(h.text(CHydroRecords::Remarks), QLatin1String(e.remarks));
}

} // namespace

class TestHydroSession : public QObject
{
    Q_OBJECT
private slots:
    // m_settings and m_databases are created here because their paths come from m_dir. They are
    // declared after m_dir, so they are destroyed before it.
    void initTestCase()
    {
        m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
        m_settings->writeString(QStringLiteral("Preferences"), QStringLiteral("Data Directory"),
                                m_dir.filePath(QStringLiteral("Data")));
        m_settings->writeString(QStringLiteral("Preferences"),
                                QStringLiteral("DefaultHydroTestDuration"), QStringLiteral("5"));
        m_databases = std::make_unique<BackendDatabases>(*m_settings, m_prompter);
    }

    void fourJacketsStoredAndRetested_data()
    {
        // The pg column has one row per backend. The P or S tag below keeps the serials distinct
        // between backends.
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    void fourJacketsStoredAndRetested()
    {
        QFETCH(bool, pg);
        HELIXOR_SKIP_WITHOUT_PG(pg);
        CHelixorODBCDatabase &db = m_databases->get(pg);
        const QString tag = pg ? QStringLiteral("P") : QStringLiteral("S");
        const QString pass = tag + QStringLiteral("-PASS"), perm = tag + QStringLiteral("-PERM"),
                      elastic = tag + QStringLiteral("-ELAS"), equip = tag + QStringLiteral("-EQ"),
                      seen = tag + QStringLiteral("-VIS"), pass2 = tag + QStringLiteral("-PASS2"),
                      other = tag + QStringLiteral("-207");
        // Seven cylinders are stored: five that load, one rejected at the visual station, and one
        // rated 207 BAR whose target does not match.
        const qint64 idPass = store(*m_settings, m_prompter, db, {pass});
        const qint64 idPerm = store(*m_settings, m_prompter, db, {perm});
        const qint64 idElastic = store(*m_settings, m_prompter, db, {elastic, 0, 3, 196.0});
        const qint64 idEquip = store(*m_settings, m_prompter, db, {equip});
        QVERIFY(store(*m_settings, m_prompter, db, {seen, 1}) > 0);
        const qint64 idPass2 = store(*m_settings, m_prompter, db, {pass2});
        QVERIFY(store(*m_settings, m_prompter, db, {other, 0, 3, 0.0, "207 BAR"}) > 0);
        QVERIFY(idPass > 0 && idPerm > 0 && idElastic > 0 && idEquip > 0 && idPass2 > 0);
        m_prompter.clear();

        HydroBench bench(m_prompter);
        const HydroTestPeople people{QStringLiteral("O. Perator"), 5,
                                     QStringLiteral("S. Upervisor"), 6};
        HydroTestSession session(&db, *m_settings, bench, m_prompter, people);

        // Visible defects: the visual station rejected it, so it is not tested.
        QVERIFY(!session.LoadCylinder(0, seen));
        QCOMPARE(m_prompter.lastText(),
                 QStringLiteral("Cylinder serial number '%1' was rejected during visual "
                                "inspection. Please perform any neccessary corrective action and "
                                "return the cylinder to visual inspection.")
                     .arg(seen));
        QVERIFY(!session.jacket(0).loaded());
        // The leading spaces are ignored, so the serial still finds its record.
        QVERIFY(session.LoadCylinder(0, QStringLiteral("  ") + pass));
        QCOMPARE(session.jacket(0).target, QStringLiteral("5000")); // 3000 x 5 / 3
        QCOMPARE(session.jacket(0).owner, QStringLiteral("Harbour Dive Centre"));
        QCOMPARE(session.jacket(0).specification, QStringLiteral("DOT 3AL"));
        QCOMPARE(session.jacket(0).mfgDate, QStringLiteral("06/2004"));
        QCOMPARE(session.jacket(0).visualInspection, QStringLiteral("Pass"));
        // 207 bar: 3002.28 psi x 5 / 3 = 5003.8 -> 5010, not 5000
        QVERIFY(!session.LoadCylinder(1, other));
        QVERIFY(m_prompter.lastText().contains(
            QStringLiteral("The cylinder target pressure is 5010 and the previosly added cylinders "
                           "have target pressure of 5000.")));
        QVERIFY(session.LoadCylinder(1, perm));
        QVERIFY(session.LoadCylinder(2, elastic));
        QCOMPARE(session.jacket(2).ree, QStringLiteral("196"));
        QVERIFY(session.LoadCylinder(3, equip));
        // The plus flag on jacket 1 is stored as CodePlus 1 in checkStored.
        session.jacket(0).plus = true;
        m_prompter.clear();

        // Total expansion at 5050 psi, permanent after the dump (see the bench script).
        QVERIFY(
            runTest(session, bench, m_prompter,
                    {"--hydro-peak", "5050", "--hydro-ramp", "5", "--hydro-hold", "12",
                     "--hydro-dump", "2", "--hydro-jacket", "1=180.5,9", "--hydro-jacket",
                     "2=150,15", "--hydro-jacket", "3=200,4", "--hydro-jacket", "4=120.3,-0.5"}));
        QCOMPARE(m_prompter.texts(), QStringList());
        QCOMPARE(session.jacket(0).outcome.percentPermanent, QStringLiteral("4.99"));
        QVERIFY(session.locked());
        QCOMPARE(session.startText(), QStringLiteral("RETEST (F6)")); // jacket 4 failed
        QVERIFY(session.saveEnabled());
        const QDateTime first(QDate(2026, 12, 14), QTime(9, 0, 0));
        // Each jacket's record is dated one second after the previous one, so jacket j gets
        // first.addSecs(j). Saving also unloads the jackets.
        QVERIFY2(session.SaveResults(first), qPrintable(m_prompter.texts().join('|')));
        QCOMPARE(m_prompter.texts(),
                 QStringList{QStringLiteral("Inspection has been saved to the database.")});
        QVERIFY(!session.jacket(0).loaded());

        // 9 x 100 / 180.5; 15 x 100 / 150; 4 x 100 / 200; -0.5 x 100 / 120.3
        checkStored(db, idPass, {5050, 180.5, 9, 171.5, 9 * 100 / 180.5, "A", 1, "J1"}, first);
        checkStored(db, idPerm, {5050, 150, 15, 135, 10, "B", 0, "J2"}, first.addSecs(1));
        checkStored(db, idElastic, {5050, 200, 4, 196, 2, "C", 0, "J3"}, first.addSecs(2));
        checkStored(
            db, idEquip,
            {5050, 120.3, -0.5, 120.8, -0.5 * 100 / 120.3, "E", 0, "J4 - Equipment Failure"},
            first.addSecs(3));

        // A cylinder with a final code cannot be tested again; one with E is retested.
        m_prompter.clear();
        QVERIFY(!session.LoadCylinder(0, pass));
        QCOMPARE(m_prompter.lastText(),
                 QStringLiteral("Cylinder serial number '%1' has been tested on 12/14/2026 with "
                                "the following test result code 'A'. Please note that you can "
                                "only re-inspect a cylinder that failed because of equipment "
                                "failure (code 'E').")
                     .arg(pass));
        // The E-coded cylinder loads as a retest. Its remarks are the old remark followed by the
        // month of the previous inspection.
        QVERIFY(session.LoadCylinder(0, equip));
        QVERIFY(session.LoadCylinder(3, pass2));
        QVERIFY(session.jacket(0).retest);
        QCOMPARE(session.jacket(0).remarks,
                 QStringLiteral("J4 - Equipment Failure - Prev. Insp: 12/2026"));
        m_prompter.clear();
        // In this script only jackets 1 and 4 are scripted, jacket 1 at 118/2 cc and jacket 4 at
        // 160.2/3.1 cc.
        QVERIFY(runTest(session, bench, m_prompter,
                        {"--hydro-peak", "5050", "--hydro-hold", "12", "--hydro-jacket", "1=118,2",
                         "--hydro-jacket", "4=160.2,3.1"}));
        QCOMPARE(session.startText(), QStringLiteral("Start Test (F6)"));
        QVERIFY(!session.startEnabled());
        // The operator overrides jacket 4 after seeing it leak at the valve.
        m_prompter.script({Prompter::Answer::Yes});
        // Jacket index 3 is named 4 in the question. The Yes answer leads to code E being stored
        // for that cylinder below.
        QVERIFY(session.Override(3));
        QCOMPARE(m_prompter.lastText(), hydroOverrideQuestion(4));
        const qint64 inspections = count(db, QStringLiteral("InspectionRecords"));
        const QDateTime second(QDate(2026, 12, 14), QTime(10, 0, 0));
        // A save that stops at jacket 4 has stored the retest of jacket 1;
        // saving again stores jacket 4 and not the retest a second time.
        const int dataFile = session.jacket(3).dataFileId;
        // With no data file id, the save stops at jacket 4 after one new inspection, the retest,
        // has been written. The id is put back before the second save.
        session.jacket(3).dataFileId = 0;
        QVERIFY(!session.SaveResults(second));
        QCOMPARE(count(db, QStringLiteral("InspectionRecords")), inspections + 1);
        session.jacket(3).dataFileId = dataFile;
        m_prompter.clear();
        QVERIFY2(session.SaveResults(second), qPrintable(m_prompter.texts().join('|')));
        // The count is still one higher than before, not two, so the retest was not stored twice.
        QCOMPARE(count(db, QStringLiteral("InspectionRecords")), inspections + 1);
        // 3.1 x 100 / 160.2; elastic 157.1 (as the difference of the two doubles)
        checkStored(db, idPass2, {5050, 160.2, 3.1, 160.2 - 3.1, 3.1 * 100 / 160.2, "E", 0, "J4"},
                    second.addSecs(3));
        CInspectionRecords rows(db);
        // In the history of the retested serial, the row after the first is the new test, which is
        // a different record from idEquip.
        QVERIFY(rows.OpenHistory(equip));
        QVERIFY(rows.MoveNext() && !rows.IsEOF());
        const qint64 retest = rows.intValue(CInspectionRecords::ID);
        QVERIFY(retest != idEquip);
        // The retest's remark is the jacket name followed by the remark carried over from the
        // failed test.
        checkStored(db, retest,
                    {5050, 118, 2, 116, 2 * 100 / 118.0, "A", 0,
                     "J1 - J4 - Equipment Failure - Prev. Insp: 12/2026"},
                    second);
        CHydroRecords h(db);
        QVERIFY(h.FindById(rows.intValue(CInspectionRecords::HydroRecordID)));
        // The original date recorded on the retest is the failed test's timestamp, first + 3 s.
        QCOMPARE(h.dateTime(CHydroRecords::ReTestOriginalDate), first.addSecs(3));
        // The failed test stays as it was stored.
        checkStored(
            db, idEquip,
            {5050, 120.3, -0.5, 120.8, -0.5 * 100 / 120.3, "E", 0, "J4 - Equipment Failure"},
            first.addSecs(3));
    }

private:
    // The temporary directory holds the settings file and the Data directory for the whole test
    // object.
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<BackendDatabases> m_databases;
};

QTEST_GUILESS_MAIN(TestHydroSession)
#include "tst_hydro_session.moc"
