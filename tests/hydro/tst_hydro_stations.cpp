// The stations around the hydro test, on SQLite and on PostgreSQL: a
// cylinder entered, visually inspected and tested against the simulated
// bench, then listed in the test log; rejected and condemned cylinders;
// the look-up's refusals; the alloy rule's hand-off; calibration cylinders;
// the specification table the target pressure comes from.
#include "../database/DatabaseFixture.h"
#include "BenchProcess.h"

#include "database/HydroRecords.h"
#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "hydro/HydroBench.h"
#include "hydro/HydroCalibrationEntry.h"
#include "hydro/HydroDataEntryStation.h"
#include "hydro/HydroStationData.h"
#include "hydro/HydroTestSession.h"
#include "hydro/SpecificationTable.h"
#include "records/InspectionRecordWorkflow.h"
#include "reports/InspectionListReport.h"
#include "reports/InspectionSearchFilter.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "trace/AngularTrace.h"

#include <QSqlQuery>
#include <QTest>

using namespace helixor;
using namespace helixor::test;

namespace
{

using Station = HydroDataEntryStation;

// The confirmation shown after each successful store. Comparing the whole prompt list against it
// proves that no warning or question came before it.
const QString kSaved = QStringLiteral("Inspection has been saved to the database.");

// Filled by the printLabels hook that station() installs. It holds how often labels were printed,
// the copies summed over all calls, and the serial of the last document printed.
struct Labels {
    int calls = 0;
    int copies = 0;
    QString serial;
};

// The serial is padded with spaces and lowercased, so stores and look-ups are checked against its
// trimmed, uppercased form. The valve number reuses the serial as given.
HydroEntryFields cylinder(const QString &serial, const QString &spec = QStringLiteral("3AA"))
{
    HydroEntryFields f;
    f.serialNumber = QStringLiteral(" ") + serial.toLower() + QStringLiteral(" ");
    f.month = QStringLiteral("6");
    f.year = QStringLiteral("2004");
    f.manufacturer = QStringLiteral("Faber");
    f.valveTrackingNumber = QStringLiteral("V-") + serial;
    f.ree = QStringLiteral("196");
    f.reeSource = QStringLiteral("Stamped");
    f.customer = QStringLiteral("Harbour Dive Centre");
    f.customerTrackingNumber = QStringLiteral("T-77");
    f.agency = QStringLiteral("DOT");
    f.specification = spec;
    f.pressure = QStringLiteral("3000 PSI");
    f.size = QStringLiteral("7.25x26");
    f.gas = QStringLiteral("Air");
    f.market = QStringLiteral("SCUBA");
    return f;
}

// Bench timing for the simulator: a 400 ms reply wait, no pause after commands or bytes, and 2 ms
// between polls.
HydroBenchTiming quick()
{
    HydroBenchTiming t;
    t.replyMs = 400;
    t.afterCommandMs = 0;
    t.afterByteMs = 0;
    t.betweenPollsMs = 2;
    return t;
}

// The cylinder's latest inspection row and its hydro row.
struct Latest {
    qint64 id = 0;
    // The defaults of -1 stay when no history row is found. A missing record therefore fails the
    // comparisons instead of matching 0, which is the stored value for a visual pass.
    int flags = -1, visual = -1, dataEntryBy = -1, visualBy = -1, inspectedBy = -1;
    QString code, remarks, valve;
    double ree = -1;
    int hydroId = 0;
};

Latest latest(CHelixorODBCDatabase &db, const QString &serial)
{
    Latest l;
    CInspectionRecords rows(db);
    // If the history cannot be opened, the defaults are returned unchanged.
    if (!rows.OpenHistory(serial))
        return l;
    // Every field is overwritten on each row, so the values come from the last row OpenHistory
    // returns. The tests treat that row as the newest inspection.
    for (; !rows.IsEOF(); rows.MoveNext()) {
        using R = CInspectionRecords;
        l.id = rows.intValue(R::ID);
        l.flags = rows.intValue(R::WorkflowFlags);
        l.visual = rows.intValue(R::VisualInspectionResult);
        l.dataEntryBy = rows.intValue(R::DataEntryByID);
        l.visualBy = rows.intValue(R::VisualInspectionByID);
        l.inspectedBy = rows.intValue(R::InspectedByID);
        l.valve = rows.text(R::ValveTrackingNo);
        l.hydroId = rows.intValue(R::HydroRecordID);
    }
    // The hydro fields come from the row the inspection points at, which may be the blank hydro
    // record shared by untested inspections.
    CHydroRecords h(db);
    if (h.FindById(l.hydroId) && !h.IsEOF()) {
        l.code = h.text(CHydroRecords::DispositionCode);
        l.remarks = h.text(CHydroRecords::Remarks);
        l.ree = h.real(CHydroRecords::REE);
    }
    return l;
}

} // namespace

// Each data-driven function takes its backend from the pg column. The settings, databases and
// document are made once and shared, so serials are chosen per backend and per row to keep
// cylinders from colliding.
class TestHydroStations : public QObject
{
    Q_OBJECT

    std::unique_ptr<Station> station(Station::Mode mode, const Station::Person &person,
                                     CHelixorODBCDatabase &db, Labels *labels = nullptr)
    {
        // Builds a station on the given database, with the label copy count taken from settings.
        // It installs hooks that count label prints in labels and fix the clock.
        auto s = std::make_unique<Station>(mode, person, *m_doc, m_prompter);
        s->setDatabase(&db);
        // This reads the 3 written in initTestCase, so each data-entry store is expected to ask
        // for three copies.
        s->setLabelCopies(m_settings->readInt(QStringLiteral("Preferences"),
                                              QStringLiteral("HydroBarcodeLabelsToPrint"), 1));
        Station::Hooks hooks;
        hooks.printLabels = [labels](const CHelixorDoc &doc, int copies) {
            // With a null labels pointer the print goes uncounted, as for the entry stations whose
            // labels a test does not check.
            if (!labels)
                return;
            ++labels->calls;
            labels->copies += copies;
            labels->serial = doc.fields().serialNumber;
        };
        // A fixed clock keeps stored times and log lines the same on every run.
        hooks.now = [] { return QDateTime(QDate(2026, 12, 14), QTime(8, 30)); };
        s->setHooks(hooks);
        return s;
    }

    Station::Person person(CHelixorODBCDatabase &db, const QString &name)
    {
        // Reuses an inspector with this name or inserts one. On a given backend, each test
        // function therefore gets the same id for the same name.
        CInspectors i(db);
        if (i.FindByName(name, 0) && !i.IsEOF())
            return {name, i.intValue(CInspectors::ID)};
        return {name, int(i.Insert(name, QString(), 0))};
    }

private slots:
    void initTestCase()
    {
        m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
        m_settings->writeString(QStringLiteral("Preferences"), QStringLiteral("Data Directory"),
                                m_dir.filePath(QStringLiteral("Data")));
        // These preferences are written before BackendDatabases and CHelixorDoc are constructed
        // from the settings.
        m_settings->writeString(QStringLiteral("Preferences"),
                                QStringLiteral("DefaultHydroTestDuration"), QStringLiteral("5"));
        m_settings->writeInt(QStringLiteral("Preferences"),
                             QStringLiteral("HydroBarcodeLabelsToPrint"), 3);
        m_databases = std::make_unique<BackendDatabases>(*m_settings, m_prompter);
        m_doc = std::make_unique<CHelixorDoc>(*m_settings, m_prompter);
    }
    // Each test function starts with no recorded prompts, so texts() comparisons see only its own
    // messages.
    void init() { m_prompter.clear(); }

    void enteredInspectedTestedAndLogged_data()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    void enteredInspectedTestedAndLogged()
    {
        QFETCH(bool, pg);
        HELIXOR_SKIP_WITHOUT_PG(pg);
        CHelixorODBCDatabase &db = m_databases->get(pg);
        const QString serial = pg ? QStringLiteral("PG-100") : QStringLiteral("SQ-100");

        // The shop's own permit: test at 3/2 of the service pressure.
        SpecificationTable specs(&db, m_prompter);
        // The specification is added from a padded lowercase name. The entry below names it
        // sp-9001 and must still match it.
        QVERIFY(specs.Add(QStringLiteral(" sp-9001 "), 3, 2));
        QVERIFY(specs.rows().size() >= 1);

        // Data entry: one record with flags 1, three labels.
        Labels labels;
        const Station::Person clerk = person(db, QStringLiteral("D. Entry"));
        auto entry = station(Station::DataEntryOnly, clerk, db, &labels);
        // A data-entry-only station never offers the hand-off.
        QVERIFY(!entry->handOffEnabled());
        entry->fields() = cylinder(serial, QStringLiteral("sp-9001"));
        QVERIFY2(entry->StoreRecord(), qPrintable(m_prompter.texts().join('|')));
        // Only the saved message appears, which proves that no validation or warning prompt came
        // first.
        QCOMPARE(m_prompter.texts(), QStringList{kSaved});
        QCOMPARE(labels.calls, 1);
        // There is one print call for 3 copies, taken from the setting, for the trimmed and
        // uppercased serial.
        QCOMPARE(labels.copies, 3);
        QCOMPARE(labels.serial, serial);
        QCOMPARE(entry->storeCounter(), 1);
        // The log line numbers the store as #1 and formats month 6 and year 2004 as 06/2004.
        QVERIFY(entry->log().contains(
            QStringLiteral(", #1, Ser#: %1, Mfg.: Faber, Mfg. Date: 06/2004, Valve No: V-%2\n")
                .arg(serial, serial)));
        // Kept for the next cylinder of the same customer; the cylinder's own fields cleared.
        QCOMPARE(entry->fields().customer, QStringLiteral("Harbour Dive Centre"));
        QCOMPARE(entry->fields().gas, QStringLiteral("Air"));
        QVERIFY(entry->fields().serialNumber.isEmpty() && entry->fields().month.isEmpty());
        Latest l = latest(db, serial);
        // Flags are 1 after data entry. The visual store below raises them to 3, and the hydro
        // test raises them to 7.
        QCOMPARE(l.flags, 1);
        {
            // No eddy-current inspection: the blank calibration record.
            CInspectionRecords row(db);
            QVERIFY(row.FindById(l.id) && !row.IsEOF());
            QCOMPARE(row.intValue(CInspectionRecords::CalibrationRecordID),
                     db.blankCalibrationRecordId());
        }
        // The clerk is recorded both as the data entry person and as the inspector.
        QCOMPARE(l.dataEntryBy, clerk.id);
        QCOMPARE(l.inspectedBy, clerk.id);
        QCOMPARE(l.ree, 196.0);
        // Data entry already gives the record a hydro row of its own rather than the blank one.
        QVERIFY(l.hydroId != db.blankHydroRecordId());
        // "Lookup Valve (F6)".
        QCOMPARE(HydroStationData::lookupValveTracking(db, serial),
                 QStringLiteral("Valve Tracking No: V-%1\nCylinder Serial No: %1").arg(serial));
        // An unknown serial returns the fixed no-results text.
        QCOMPARE(HydroStationData::lookupValveTracking(db, QStringLiteral("NO-SUCH")),
                 QStringLiteral("No results found."));

        // Visual inspection finds it by serial number (as a scanner types it).
        m_prompter.clear();
        const Station::Person eye = person(db, QStringLiteral("V. Isual"));
        // The same Labels object is passed, so the visual store must leave its call count at 1.
        auto visual = station(Station::VisualOnly, eye, db, &labels);
        // A visual-only station starts in look-up with the result disabled.
        QVERIFY(visual->lookupState() && !visual->resultEnabled());
        // The serial is entered lowercase, as a scanner types it. LookUp finds the stored
        // uppercase record and fills the entry fields from it.
        visual->fields().serialNumber = serial.toLower();
        QVERIFY2(visual->LookUp(), qPrintable(m_prompter.texts().join('|')));
        // After a record is found, the serial locks while result and comments become enabled.
        QVERIFY(!visual->serialEnabled() && visual->resultEnabled() && visual->commentsEnabled());
        QCOMPARE(visual->fields().customer, QStringLiteral("Harbour Dive Centre"));
        QCOMPARE(visual->fields().ree, QStringLiteral("196"));
        QCOMPARE(visual->fields().month, QStringLiteral("6"));
        QVERIFY(visual->SetResult(Station::Pass));
        // The padded comment is stored trimmed, as Clean in the hydro remarks.
        visual->fields().comments = QStringLiteral(" Clean ");
        QVERIFY2(visual->StoreRecord(), qPrintable(m_prompter.texts().join('|')));
        QCOMPARE(m_prompter.texts(), QStringList{kSaved});
        QCOMPARE(labels.calls, 1); // a visual-only store prints none
        // After the store, the station is back in look-up for the next scan.
        QVERIFY(visual->lookupState());
        QVERIFY(visual->log().contains(QStringLiteral("Visual: Pass")));
        l = latest(db, serial);
        QCOMPARE(l.flags, 3);
        // Pass stores visual result 0, and the visual inspector's id is recorded in its own
        // column.
        QCOMPARE(l.visual, 0);
        QCOMPARE(l.visualBy, eye.id);
        QCOMPARE(l.remarks, QStringLiteral("Clean"));

        // The hydro test against the simulated bench, at 3/2 of 3000 psi.
        m_prompter.clear();
        HydroBench bench(m_prompter);
        const HydroTestPeople people{
            QStringLiteral("O. Perator"), person(db, QStringLiteral("O. Perator")).id,
            QStringLiteral("S. Upervisor"), person(db, QStringLiteral("S. Upervisor")).id};
        HydroTestSession session(&db, *m_settings, bench, m_prompter, people);
        // LoadCylinder fills jacket 0 from the stored record. The target comes from the
        // specification table: 3000 PSI times 3/2 gives 4500.
        QVERIFY2(session.LoadCylinder(0, serial), qPrintable(m_prompter.texts().join('|')));
        QCOMPARE(session.jacket(0).target, QStringLiteral("4500"));
        QCOMPARE(session.jacket(0).ree, QStringLiteral("196"));
        BenchProcess sim;
        // The simulator started with these options provides the gauge and scale device paths set
        // next.
        QVERIFY(sim.start({"--hydro-peak", "4550", "--hydro-ramp", "5", "--hydro-hold", "12",
                           "--hydro-dump", "2", "--hydro-jacket", "1=150,3"}));
        // Timing and every jacket's device path are set before PrepareTest and Open use the bench.
        bench.setTiming(quick());
        bench.gauge().SetDevicePath(sim.gauge());
        for (int j = 0; j < HydroBench::kJackets; ++j)
            bench.scale(j).SetDevicePath(sim.scale(j));
        HydroTestParameters p;
        QVERIFY(session.PrepareTest(p));
        // Fake clock for the run in milliseconds, starting at 5,000,000. Each tick below advances
        // it by 1000.
        qint64 ms = 5'000'000;
        // The run reads its time from the first lambda. The second callback ignores its int
        // argument.
        HydroTestRun run(bench, m_prompter, p, {[&ms] { return ms; }, [](int) {}});
        QVERIFY(run.Open());
        // The loop runs at most 80 ticks, one simulated second apart, and stops earlier once the
        // run's timer is no longer active.
        for (int tick = 0; tick < 80 && run.timerActive(); ++tick, ms += 1000)
            run.Tick();
        // After the completed run, the button closes with OK. Evaluate then grades the run, and
        // SaveResults writes it at a fixed time.
        QCOMPARE(run.PressButton(), HydroTestRun::ButtonAction::CloseOk);
        session.Evaluate(HydroTestEnd::Completed, run);
        QVERIFY2(session.SaveResults(QDateTime(QDate(2026, 12, 14), QTime(9, 0))),
                 qPrintable(m_prompter.texts().join('|')));
        l = latest(db, serial);
        // After the hydro test, the flags are 7 and the disposition code is A.
        QCOMPARE(l.flags, 7);
        QCOMPARE(l.code, QStringLiteral("A"));

        // The test log lists it with its code and its station persons.
        InspectionSearchFilter filter;
        InspectionListReport::Options options;
        options.hydroMode = true;
        // The log's SQL is built with an empty filter and run directly. Column 0 is matched
        // against the serial, and the next three columns are joined with | for the comparison.
        InspectionListReport log(db, *m_settings, m_prompter, filter, options);
        log.setColumns({2, 62, 4, 46});
        const InspectionListQuery q = log.query();
        QSqlQuery rows(db.connection());
        QVERIFY(db.select(rows, q.listSql, q.values));
        QStringList found;
        while (rows.next())
            if (rows.value(0).toString() == serial)
                found << QStringList{rows.value(1).toString(), rows.value(2).toString(),
                                     rows.value(3).toString()}
                             .join('|');
        // Exactly one row lists code A, the data entry person and the hydro operator.
        QCOMPARE(found, QStringList{QStringLiteral("A|D. Entry|O. Perator")});
    }

    void rejectedAndCondemned_data()
    {
        QTest::addColumn<bool>("pg");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("labelCalls");
        // Each backend gets four rows. Per the row names, mode 1 is entry plus visual and mode 2
        // is visual-only, while result 1 is reject and 2 is condemn. labelCalls is 1 only where
        // this station itself does the data entry.
        for (bool pg : backends()) {
            const char *b = pg ? "postgresql" : "sqlite";
            QTest::addRow("%s entry+visual reject", b) << pg << 1 << 1 << 1;
            QTest::addRow("%s entry+visual condemn", b) << pg << 1 << 2 << 1;
            QTest::addRow("%s visual-only reject", b) << pg << 2 << 1 << 0;
            QTest::addRow("%s visual-only condemn", b) << pg << 2 << 2 << 0;
        }
    }
    void rejectedAndCondemned()
    {
        QFETCH(bool, pg);
        QFETCH(int, mode);
        QFETCH(int, result);
        QFETCH(int, labelCalls);
        HELIXOR_SKIP_WITHOUT_PG(pg);
        CHelixorODBCDatabase &db = m_databases->get(pg);
        // The serial is built from the row's values, so each row inspects its own cylinder.
        const QString serial = QStringLiteral("RC-%1%2%3").arg(pg).arg(mode).arg(result);
        const Station::Person eye = person(db, QStringLiteral("V. Isual"));
        Labels labels;
        // A visual-only station needs an entered record first. That entry station gets no Labels
        // object, so its print is not counted and labelCalls stays 0.
        if (mode == Station::VisualOnly) {
            auto entry = station(Station::DataEntryOnly, eye, db);
            entry->fields() = cylinder(serial);
            QVERIFY(entry->StoreRecord());
        }
        auto s = station(Station::Mode(mode), eye, db, &labels);
        if (mode == Station::VisualOnly) {
            s->fields().serialNumber = serial;
            QVERIFY(s->LookUp());
        } else {
            s->fields() = cylinder(serial);
        }
        QVERIFY(s->SetResult(result));
        // The trailing space is trimmed from the stored remarks.
        s->fields().comments = QStringLiteral("Deep pitting ");
        m_prompter.clear();
        QVERIFY2(s->StoreRecord(), qPrintable(m_prompter.texts().join('|')));
        QCOMPARE(labels.calls, labelCalls);
        const Latest l = latest(db, serial);
        // Either result leaves flags 3, the chosen visual result, and a hydro row of its own with
        // code D.
        QCOMPARE(l.flags, 3);
        QCOMPARE(l.visual, result);
        QCOMPARE(l.code, QStringLiteral("D"));
        QCOMPARE(l.remarks, QStringLiteral("Deep pitting"));
        QVERIFY(l.hydroId != db.blankHydroRecordId());

        // The hydro test does not take it.
        HydroBench bench(m_prompter);
        HydroTestSession session(&db, *m_settings, bench, m_prompter, {});
        // A rejected or condemned cylinder is not loaded into a jacket, even for a session given
        // empty people.
        QVERIFY(!session.LoadCylinder(0, serial));

        // Visual inspection again: a condemned cylinder is refused; a rejected
        // one is taken over when confirmed and stored as a new record, no label.
        auto again = station(Station::VisualOnly, eye, db, &labels);
        again->fields().serialNumber = serial;
        m_prompter.clear();
        // For a condemned cylinder, the look-up fails with only the condemned message and the
        // serial field is cleared.
        if (result == Station::Condemn) {
            QVERIFY(!again->LookUp());
            QCOMPARE(m_prompter.texts(),
                     QStringList{QStringLiteral("Cylinder serial number '%1' has been previously "
                                                "condemned. Please remove it from service.")
                                     .arg(serial)});
            QVERIFY(again->fields().serialNumber.isEmpty());
            return;
        }
        // For a rejected cylinder, the look-up asks whether to continue, and the scripted Yes lets
        // it proceed.
        m_prompter.script({Prompter::Answer::Yes});
        QVERIFY(again->LookUp());
        QVERIFY(again->previouslyRejected());
        QVERIFY(again->SetResult(Station::Pass));
        const int before = labels.calls;
        QVERIFY2(again->StoreRecord(), qPrintable(m_prompter.texts().join('|')));
        // Re-inspecting a previously rejected cylinder prints no label.
        QCOMPARE(labels.calls, before);
        const Latest now = latest(db, serial);
        // A new inspection row is stored, not an update of the rejected one.
        QVERIFY(now.id != l.id);
        QCOMPARE(now.flags, 3);
        QCOMPARE(now.visual, 0);
    }

    void rejectLeavesThePlaceholderAlone_data()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    // A cylinder entered without a hydro row of its own (on the blank hydro
    // record every untested inspection shares) gets one when it is rejected.
    void rejectLeavesThePlaceholderAlone()
    {
        QFETCH(bool, pg);
        HELIXOR_SKIP_WITHOUT_PG(pg);
        CHelixorODBCDatabase &db = m_databases->get(pg);
        const QString serial = pg ? QStringLiteral("OLD-P") : QStringLiteral("OLD-S");
        // A separate document saved through the workflow with no trace creates an inspection on
        // the blank hydro record, as the comparison below checks.
        CHelixorDoc doc(*m_settings, m_prompter);
        doc.OnNewDocument();
        doc.fields().serialNumber = serial;
        doc.fields().customerName = QStringLiteral("Harbour Dive Centre");
        doc.fields().inspectorName = QStringLiteral("D. Entry");
        doc.fields().manufacturer = QStringLiteral("Faber");
        doc.inspectionForm().setText(12, QStringLiteral("Air"));
        doc.inspectionForm().setText(7, QStringLiteral("Industrial"));
        doc.workflow.flags = 1;
        InspectionRecordWorkflow wf(doc, m_prompter);
        wf.setDatabase(&db);
        SaveToDatabaseOptions o;
        o.noTrace = true;
        QVERIFY(wf.SaveToDatabase(o));
        QCOMPARE(latest(db, serial).hydroId, db.blankHydroRecordId());
        CHydroRecords blank(db);
        QVERIFY(blank.FindById(db.blankHydroRecordId()) && !blank.IsEOF());
        // The blank record's code and tester are kept so the end of the test can prove the store
        // did not write into it.
        const QString blankCode = blank.text(CHydroRecords::DispositionCode);
        const int blankTester = blank.intValue(CHydroRecords::TestedByID);

        const Station::Person eye = person(db, QStringLiteral("V. Isual"));
        auto s = station(Station::VisualOnly, eye, db);
        s->fields().serialNumber = serial;
        QVERIFY2(s->LookUp(), qPrintable(m_prompter.texts().join('|')));
        // The record's hydro id is the blank one, so the store must create a fresh hydro row
        // carrying code D.
        QVERIFY(s->SetResult(Station::Condemn));
        s->fields().comments = QStringLiteral("Fire damage");
        QVERIFY2(s->StoreRecord(), qPrintable(m_prompter.texts().join('|')));
        const Latest l = latest(db, serial);
        QVERIFY(l.hydroId != db.blankHydroRecordId());
        QCOMPARE(l.code, QStringLiteral("D"));
        QCOMPARE(l.flags, 3);
        // The shared blank record is read again and must be unchanged.
        QVERIFY(blank.FindById(db.blankHydroRecordId()) && !blank.IsEOF());
        QCOMPARE(blank.text(CHydroRecords::DispositionCode), blankCode);
        QCOMPARE(blank.intValue(CHydroRecords::TestedByID), blankTester);
    }

    void lookUpRefusals_data()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    void lookUpRefusals()
    {
        QFETCH(bool, pg);
        HELIXOR_SKIP_WITHOUT_PG(pg);
        CHelixorODBCDatabase &db = m_databases->get(pg);
        const Station::Person eye = person(db, QStringLiteral("V. Isual"));
        const QString tag = pg ? QStringLiteral("P") : QStringLiteral("S");
        // The combined station stores two cylinders. The one stored without SetResult is later
        // refused as previously passed, and the second one is rejected.
        auto s = station(Station::DataEntryAndVisual, eye, db);
        s->fields() = cylinder(tag + QStringLiteral("-PASSED"));
        QVERIFY(s->StoreRecord());
        s->fields() = cylinder(tag + QStringLiteral("-REJ"));
        QVERIFY(s->SetResult(Station::Reject));
        QVERIFY(s->StoreRecord());

        auto v = station(Station::VisualOnly, eye, db);
        // Each refusal has a scripted No for any question. The look-up must fail, end on the given
        // text, clear the serial and return to look-up.
        const auto refused = [&](const QString &serial, const QString &text) {
            m_prompter.clear();
            m_prompter.script({Prompter::Answer::No});
            v->fields().serialNumber = serial;
            QVERIFY2(!v->LookUp(), qPrintable(serial + m_prompter.texts().join('|')));
            QCOMPARE(m_prompter.lastText(), text);
            QVERIFY(v->fields().serialNumber.isEmpty());
            QVERIFY(v->lookupState());
        };
        // A serial that was never entered.
        refused(tag + QStringLiteral("-NONE"),
                QStringLiteral("Could not locate record for cylinder serial number '%1-NONE'. "
                               "Please make sure that it has been entered into the system "
                               "previously.")
                    .arg(tag));
        refused(tag + QStringLiteral("-PASSED"),
                QStringLiteral("Cylinder serial number '%1-PASSED' has been previously passed.")
                    .arg(tag));
        // A previously rejected cylinder: the look-up asks whether to continue, and the scripted
        // No refuses it.
        refused(tag + QStringLiteral("-REJ"),
                QStringLiteral("This cylinder has been rejected previously. Please make sure "
                               "that corrective action has been performed. Continue with "
                               "inspection?"));

        // Validation stops before anything is written.
        auto e = station(Station::DataEntryOnly, eye, db);
        // Each invalid entry must fail with exactly one message and add no InspectionRecords row.
        const auto invalid = [&](HydroEntryFields f, const QString &text) {
            m_prompter.clear();
            e->fields() = f;
            const qint64 rows = count(db, QStringLiteral("InspectionRecords"));
            QVERIFY(!e->StoreRecord());
            QCOMPARE(m_prompter.texts(), QStringList{text});
            QCOMPARE(count(db, QStringLiteral("InspectionRecords")), rows);
        };
        const QString blank = QStringLiteral("The field cannot be blank.");
        HydroEntryFields f = cylinder(tag + QStringLiteral("-BAD"));
        // A market of spaces counts as blank, and lastProblem names the Market field.
        f.market = QStringLiteral("  ");
        invalid(f, blank);
        QCOMPARE(e->lastProblem(), Station::Field::Market);
        f = cylinder(tag + QStringLiteral("-BAD"));
        // Month 13 is out of range for the date check.
        f.month = QStringLiteral("13");
        invalid(f, QStringLiteral("The date is invalid, please double check the month and year."));
        // An empty month fails with the same date message. f keeps the rest of the entry from the
        // line above.
        f.month.clear();
        invalid(f, QStringLiteral("The date is invalid, please double check the month and year."));
        // A serial of one space is blank after trimming, and lastProblem names the Serial field.
        f = cylinder(QStringLiteral(" "));
        invalid(f, blank);
        QCOMPARE(e->lastProblem(), Station::Field::Serial);
    }

    void alloyRuleHandsOffToEddyCurrent_data()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    void alloyRuleHandsOffToEddyCurrent()
    {
        QFETCH(bool, pg);
        HELIXOR_SKIP_WITHOUT_PG(pg);
        CHelixorODBCDatabase &db = m_databases->get(pg);
        const Station::Person eye = person(db, QStringLiteral("V. Isual"));
        auto s = station(Station::DataEntryAndVisual, eye, db);
        // A 1985 Luxfer: alloy 6351, eddy current required for a pass.
        HydroEntryFields f =
            cylinder(pg ? QStringLiteral("LX-P") : QStringLiteral("LX-S"), QStringLiteral("3AL"));
        f.manufacturer = QStringLiteral("Luxfer");
        f.year = QStringLiteral("1985");
        s->fields() = f;
        // Storing is refused with the eddy-current message, and no row is written.
        const qint64 rows = count(db, QStringLiteral("InspectionRecords"));
        QVERIFY(!s->StoreRecord());
        QCOMPARE(m_prompter.lastText(),
                 QStringLiteral("This cylinder must be inspected with eddy current system. Please "
                                "click on the 'Inspect with Helixor' button to perform the "
                                "inspection."));
        QCOMPARE(count(db, QStringLiteral("InspectionRecords")), rows);

        // HandOff copies the entry into the shared document: the serial trimmed and uppercased,
        // the station person as inspector, and the manufacturer.
        QVERIFY(s->HandOff());
        QCOMPARE(m_doc->fields().serialNumber, f.serialNumber.trimmed().toUpper());
        QCOMPARE(m_doc->fields().inspectorName, eye.name);
        QCOMPARE(m_doc->fields().manufacturer, QStringLiteral("Luxfer"));
        // The eddy-current inspection failed it: back at the station it is condemned.
        m_doc->setInspectionStatus(2);
        // With status 2 on the document, Reenter selects Condemn, locks the result and fills in
        // the failure comment.
        s->Reenter();
        QVERIFY(s->reentry());
        QCOMPARE(s->result(), int(Station::Condemn));
        QVERIFY(!s->resultEnabled());
        QCOMPARE(s->fields().comments, QStringLiteral("Failed eddy current test."));
        m_prompter.clear();
        QVERIFY2(s->StoreRecord(), qPrintable(m_prompter.texts().join('|')));
        // The record is stored with visual result 2 and code D, and reentry ends with the store.
        const Latest l = latest(db, f.serialNumber.trimmed().toUpper());
        QCOMPARE(l.visual, 2);
        QCOMPARE(l.code, QStringLiteral("D"));
        QVERIFY(!s->reentry());
    }

    void visualPassAfterEddyCurrent_data()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    // Visual inspection of an entered 6351 cylinder: a pass waits for the
    // eddy-current trace recorded through the hand-off.
    void visualPassAfterEddyCurrent()
    {
        QFETCH(bool, pg);
        HELIXOR_SKIP_WITHOUT_PG(pg);
        CHelixorODBCDatabase &db = m_databases->get(pg);
        const QString serial = pg ? QStringLiteral("LXV-P") : QStringLiteral("LXV-S");
        const Station::Person eye = person(db, QStringLiteral("V. Isual"));
        HydroEntryFields f = cylinder(serial, QStringLiteral("3AL"));
        f.manufacturer = QStringLiteral("Luxfer");
        f.year = QStringLiteral("1985");
        auto entry = station(Station::DataEntryOnly, eye, db);
        entry->fields() = f;
        // A data-entry station enters the cylinder first, so the visual look-up can find it.
        QVERIFY(entry->StoreRecord());

        auto s = station(Station::VisualOnly, eye, db);
        s->fields().serialNumber = serial;
        m_prompter.clear();
        // The look-up succeeds but warns once that eddy current is required.
        QVERIFY(s->LookUp());
        const QString mustInspect =
            QStringLiteral("This cylinder must be inspected with eddy current system. Please "
                           "click on the 'Inspect with Helixor' button to perform the "
                           "inspection.");
        QCOMPARE(m_prompter.texts(), QStringList{mustInspect});
        QVERIFY(s->SetResult(Station::Pass));
        // A pass is refused until the eddy-current inspection has been recorded.
        QVERIFY(!s->StoreRecord());
        QCOMPARE(m_prompter.lastText(), mustInspect);

        QVERIFY(s->HandOff());
        // After HandOff the document holds no loaded inspection, so the trace added next starts
        // fresh.
        QVERIFY(!m_doc->loadedInspection());
        // Adds 720 samples of value 500. The second argument wraps back to 0 at 1440, so the loop
        // covers that range twice.
        for (int a = 0; a < 1440 * 2; a += 4)
            m_doc->inspectionTrace().AddSample(500, a % 1440);
        // With status 1, Reenter enables the result again so the stored pass goes through.
        m_doc->setInspectionStatus(1);
        s->Reenter();
        QVERIFY(s->resultEnabled());
        m_prompter.clear();
        QVERIFY2(s->StoreRecord(), qPrintable(m_prompter.texts().join('|')));
        CInspectionRecords row(db);
        QVERIFY(row.OpenHistory(serial) && !row.IsEOF());
        QCOMPARE(row.intValue(CInspectionRecords::WorkflowFlags), 3);
        QCOMPARE(row.intValue(CInspectionRecords::VisualInspectionResult), 0);
        // The single row carries the visual pass, the inspection result 1, and the gas from the
        // entry.
        QCOMPARE(row.intValue(CInspectionRecords::InspectionResult), 1);
        QCOMPARE(row.text(CInspectionRecords::Gas), QStringLiteral("Air"));
        QVERIFY(!row.MoveNext()); // no second record
        // The stored data file now holds the trace and the cylinder's description.
        CHelixorDoc stored(*m_settings, m_prompter);
        InspectionRecordWorkflow wf(stored, m_prompter);
        wf.setDatabase(&db);
        // Opening the row's data file into a fresh document shows the saved trace, the form entry
        // and the flags.
        QVERIFY(wf.OpenFromDatabase(latest(db, serial).id));
        QVERIFY(stored.inspectionTrace().Last() > stored.inspectionTrace().First());
        QCOMPARE(stored.inspectionForm().text(12), QStringLiteral("Air"));
        QCOMPARE(stored.workflow.flags, 3);
    }

    void calibrationCylinder_data()
    {
        QTest::addColumn<bool>("pg");
        QTest::addColumn<double>("total");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("percent");
        for (bool pg : backends()) {
            const char *b = pg ? "postgresql" : "sqlite";
            // Total 0 with code 1 stores B and 0 percent. Total 150 with code -1 stores E and
            // 3/150, which is 2 percent permanent.
            QTest::addRow("%s total 0", b) << pg << 0.0 << 1 << "B" << 0.0;
            QTest::addRow("%s no code", b) << pg << 150.0 << -1 << "E" << 2.0;
        }
    }
    void calibrationCylinder()
    {
        QFETCH(bool, pg);
        QFETCH(double, total);
        QFETCH(int, code);
        QFETCH(QString, stored);
        QFETCH(double, percent);
        HELIXOR_SKIP_WITHOUT_PG(pg);
        CHelixorODBCDatabase &db = m_databases->get(pg);
        const Station::Person op = person(db, QStringLiteral("O. Perator"));
        const Station::Person sup = person(db, QStringLiteral("S. Upervisor"));
        HydroCalibrationEntry entry({op.name, op.id}, {sup.name, sup.id}, *m_doc, m_prompter);
        entry.setDatabase(&db);
        const QString serial = QStringLiteral("CAL-%1-%2").arg(pg).arg(code);
        // The serial is entered lowercase, and the stored and kept serial is its uppercase form.
        entry.fields().serialNumber = serial.toLower();
        entry.fields().customer = QStringLiteral("Own Shop");
        entry.fields().totalExpansion = total;
        entry.fields().permanentExpansion = 3.0;
        entry.fields().testPressure = 5000;
        entry.fields().code = code;
        entry.fields().remarks = QStringLiteral("Weekly");
        QVERIFY2(entry.StoreRecord(), qPrintable(m_prompter.texts().join('|')));
        // Totals are logged with one decimal, e.g. 150.0, and the code as its stored letter.
        QVERIFY(entry.log().contains(
            QStringLiteral(", #1, Ser#: %1, Total: %2, Permanent: 3.0, Pressure: 5000, Test Code: "
                           "%3, Remarks: Weekly\n")
                .arg(serial, QString::number(total, 'f', 1), stored)));
        // After the store, total and code reset to 0 while the serial stays.
        QCOMPARE(entry.fields().totalExpansion, 0.0);
        QCOMPARE(entry.fields().code, 0);
        QCOMPARE(entry.fields().serialNumber, serial);
        const Latest l = latest(db, serial);
        QCOMPARE(l.flags, 7);
        // A calibration cylinder is stored with flags 7 and visual result 4.
        QCOMPARE(l.visual, 4);
        QCOMPARE(l.code, stored);
        CHydroRecords h(db);
        QVERIFY(h.FindById(l.hydroId) && !h.IsEOF());
        // Elastic expansion is total minus permanent: 150 - 3 = 147, or -3 for a total of 0.
        QCOMPARE(h.real(CHydroRecords::ElasticExpCC), total - 3.0);
        QCOMPARE(h.real(CHydroRecords::PercentPermanentExp), percent);
        QCOMPARE(h.intValue(CHydroRecords::TestedByID), op.id);
        CInspectionRecords row(db);
        QVERIFY(row.FindById(l.id) && !row.IsEOF());
        QCOMPARE(row.intValue(CInspectionRecords::HydroTestingSupervisorID), sup.id);
        // The customer tracking number is set to CAL. CYL.
        QCOMPARE(row.text(CInspectionRecords::CustomerTrackingNo), QStringLiteral("CAL. CYL."));
    }

    void specificationTable_data()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    void specificationTable()
    {
        QFETCH(bool, pg);
        HELIXOR_SKIP_WITHOUT_PG(pg);
        CHelixorODBCDatabase &db = m_databases->get(pg);
        SpecificationTable t(&db, m_prompter);
        QVERIFY(t.Load());
        // Returns a default Row, whose id the check below expects to be 0, when the specification
        // is absent, so a missing row fails that check.
        const auto rowOf = [&t](const QString &spec) {
            for (const SpecificationTable::Row &r : t.rows())
                if (r.specification == spec)
                    return r;
            return SpecificationTable::Row();
        };
        // Names are trimmed and uppercased on Add.
        QVERIFY(t.Add(QStringLiteral(" dot-sp 1234 "), 5, 3));
        const SpecificationTable::Row added = rowOf(QStringLiteral("DOT-SP 1234"));
        QVERIFY(added.id != 0);
        QCOMPARE(added.numerator, 5);
        QVERIFY(t.specifications().contains(QStringLiteral("DOT-SP 1234")));

        const qint64 rows = count(db, QStringLiteral("SpecificationData"));
        // Each refused Add must show exactly one message and leave the row count unchanged.
        const auto refused = [&](const QString &spec, int denominator, const QString &text) {
            m_prompter.clear();
            QVERIFY(!t.Add(spec, 1, denominator));
            QCOMPARE(m_prompter.texts(), QStringList{text});
            QCOMPARE(count(db, QStringLiteral("SpecificationData")), rows);
        };
        // Duplicates are found regardless of case.
        refused(QStringLiteral("Dot-Sp 1234"), 1,
                QStringLiteral("This Specification/Special Permit already has data defined for "
                               "it. If you would like to edit it please use the Edit Selected "
                               "Record button."));
        refused(QStringLiteral("  "), 1,
                QStringLiteral("The Specification/Special Permit value cannot be blank."));
        // The denominator must lie between 1 and 100000, so 0 and 100001 fall just outside.
        refused(QStringLiteral("NEW"), 0,
                QStringLiteral("Please enter an integer between 1 and "
                               "100000."));
        refused(QStringLiteral("NEW"), 100001,
                QStringLiteral("Please enter an integer between 1 and 100000."));

        // Edit changes the numerator and denominator in place, here to 2/1.
        QVERIFY(t.Edit(added.id, 2, 1));
        QCOMPARE(rowOf(QStringLiteral("DOT-SP 1234")).denominator, 1);
        // Delete asks for confirmation, and the scripted No keeps the row.
        m_prompter.script({Prompter::Answer::No});
        QVERIFY(!t.Delete(added.id));
        QCOMPARE(count(db, QStringLiteral("SpecificationData")), rows);
        m_prompter.script({Prompter::Answer::Yes});
        QVERIFY(t.Delete(added.id));
        QCOMPARE(m_prompter.lastText(),
                 QStringLiteral("Are you sure that you want to delete data for "
                                "Specification/Special Permit 'DOT-SP 1234'?"));
        QCOMPARE(count(db, QStringLiteral("SpecificationData")), rows - 1);
        // The selection value stays, and data can be defined for it again.
        QVERIFY(t.specifications().contains(QStringLiteral("DOT-SP 1234")));
        // Data can be defined again for the name that remains in the selection list.
        QVERIFY(t.Add(QStringLiteral("DOT-SP 1234"), 3, 2));
    }

private:
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<BackendDatabases> m_databases;
    std::unique_ptr<CHelixorDoc> m_doc;
};

QTEST_GUILESS_MAIN(TestHydroStations)
#include "tst_hydro_stations.moc"
