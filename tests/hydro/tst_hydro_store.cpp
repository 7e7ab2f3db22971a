// Storing a jacket's result into the cylinder's records, on SQLite and on
// PostgreSQL.
#include "../database/DatabaseFixture.h"

#include "database/HydroRecords.h"
#include "database/InspectionRecords.h"
#include "document/HelixorDoc.h"
#include "document/HydroAcqSingleData.h"
#include "document/PSIFormData.h"
#include "hydro/HydroResultStore.h"
#include "records/InspectionRecordWorkflow.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QBuffer>
#include <QTest>

using namespace helixor;
using namespace helixor::test;

namespace
{

// The three ids one saved cylinder leaves behind. On any failure storeCylinder returns this with
// every id at zero, so callers check for positive ids before going on.
struct Stored {
    qint64 inspection = 0;
    int dataFile = 0;
    int hydro = 0;
};

// A cylinder as the visual station leaves it: in the database with its data
// file and a hydro row not yet tested.
Stored storeCylinder(SettingsStore &settings, ScriptedPrompter &prompter, CHelixorODBCDatabase &db,
                     const QString &serial, bool tested = true)
{
    // Built on the test's own settings and prompter, so any message the save raises lands in the
    // prompter whose texts the callers print when their QVERIFY2 fails.
    CHelixorDoc doc(settings, prompter);
    doc.OnNewDocument();
    DocumentFields &f = doc.fields();
    f.serialNumber = serial;
    f.customerName = QStringLiteral("Harbour Dive Centre");
    f.inspectorName = QStringLiteral("J. Smith");
    f.manufacturer = QStringLiteral("Luxfer");
    CPSIFormData &form = doc.inspectionForm();
    form.setText(9, QStringLiteral("3000 PSI"));
    // With tested false the field stays empty, and untestedCylinderGetsItsOwnHydroRow shows that
    // such an inspection is then pointed at the database's shared blank hydro record.
    form.setText(79, tested ? QStringLiteral("Pending") : QString());
    // retestIsANewInspection expects this exact date back as the new hydro row's
    // ReTestOriginalDate.
    form.setDateValue(77, DateValue::fromDateTime(QDateTime(QDate(2021, 5, 1), QTime(8, 0))));
    form.setText(89, QStringLiteral("Prev"));
    // Every later check starts from 3: a stored jacket turns the inspection row's flags into 7,
    // and a failed store leaves them at 3.
    doc.workflow.flags = 3;
    doc.workflow.visualInspectionResult = 0;
    InspectionRecordWorkflow wf(doc, prompter);
    wf.setDatabase(&db);
    wf.setShopId(db.currentShopId());
    SaveToDatabaseOptions o;
    o.noTrace = true;
    // Returning an empty Stored rather than partial ids makes every caller's check on positive ids
    // fail at once.
    if (!wf.SaveToDatabase(o))
        return {};
    // The hydro id is read back from the inspection row just written, so it is the id the database
    // holds and not one assumed by the test.
    CInspectionRecords row(db);
    if (!row.FindById(doc.recordIds.inspectionRecordID) || row.IsEOF())
        return {};
    return {doc.recordIds.inspectionRecordID, doc.recordIds.dataFileID,
            row.intValue(CInspectionRecords::HydroRecordID)};
}

// One jacket's finished test for the cylinder that s describes, pointing at its three ids. Callers
// take a copy and alter it to mark a retest or to break an id. plus is true, so the stored row
// reads CodePlus 1 and CodeStar 0.
HydroJacketRecord result(const Stored &s)
{
    HydroJacketRecord r;
    r.jacket = 2;
    r.inspectionRecordId = s.inspection;
    r.hydroRecordId = s.hydro;
    r.dataFileId = s.dataFile;
    r.targetPressure = 5000;
    r.testPressure = 5012;
    r.ree = 171;
    r.rejectPercentage = 10;
    r.holdTime = 30;
    r.totalExpansion = 180.5;
    r.permanentExpansion = 9.25;
    r.plus = true;
    r.remarks = QStringLiteral("J3 - Prev");
    r.code = QStringLiteral("A");
    // The middle sample carries the test pressure and total expansion and the last the permanent
    // expansion; the reopened document must hold these three samples exactly and in this order.
    r.samples = {{0.0, 12.0, 0.0, 1}, {1.0, 5012.0, 180.5, 1}, {2.0, 1.0, 9.25, 1}};
    return r;
}

// The ids 5 and 6 come back as the hydro row's TestedByID and the inspection row's
// HydroTestingSupervisorID; the two names come back in form fields 79 and 98.
const HydroTestPeople kPeople{QStringLiteral("O. Perator"), 5, QStringLiteral("S. Upervisor"), 6};
// A fixed time, so the stored test date can be compared exactly instead of against a running
// clock.
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 30, 0));

// The inspection as its data file holds it now.
std::unique_ptr<CHelixorDoc> reopen(SettingsStore &settings, ScriptedPrompter &prompter,
                                    CHelixorODBCDatabase &db, qint64 id)
{
    // A new document rather than the one that saved, so the checks see what the database and data
    // file hold. A failed open gives null, which every caller rejects with QVERIFY.
    auto doc = std::make_unique<CHelixorDoc>(settings, prompter);
    InspectionRecordWorkflow wf(*doc, prompter);
    wf.setDatabase(&db);
    if (!wf.OpenFromDatabase(id))
        return nullptr;
    return doc;
}

} // namespace

// Each data-driven slot runs once per backend row; HELIXOR_SKIP_WITHOUT_PG decides for each row
// whether the PostgreSQL case runs.
class TestHydroStore : public QObject
{
    Q_OBJECT
private slots:
    // The data directory is written into the settings before the backends are built from them, so
    // every database and data file of the run lands in the temporary folder.
    void initTestCase()
    {
        m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
        m_settings->writeString(QStringLiteral("Preferences"), QStringLiteral("Data Directory"),
                                m_dir.filePath(QStringLiteral("Data")));
        m_databases = std::make_unique<BackendDatabases>(*m_settings, m_prompter);
    }

    void storesIntoTheCylindersRecords_data() { addBackends(); }
    void storesIntoTheCylindersRecords()
    {
        QFETCH(bool, pg);
        HELIXOR_SKIP_WITHOUT_PG(pg);
        CHelixorODBCDatabase &db = m_databases->get(pg);
        const Stored s = storeCylinder(*m_settings, m_prompter, db, QStringLiteral("HS-1"));
        QVERIFY2(s.inspection > 0 && s.hydro > 0 && s.dataFile > 0,
                 qPrintable(m_prompter.texts().join('|')));
        // Cleared so the count of zero below counts only what SaveJacket shows, not what storing
        // the cylinder left behind.
        m_prompter.clear();
        HydroResultStore store(&db, *m_settings, m_prompter);
        QVERIFY2(store.SaveJacket(kPeople, result(s), kNow),
                 qPrintable(m_prompter.texts().join('|')));
        QCOMPARE(m_prompter.count(), 0);

        CHydroRecords h(db);
        QVERIFY(h.FindById(s.hydro) && !h.IsEOF());
        // The stored date is two seconds past the time handed to SaveJacket.
        QCOMPARE(h.dateTime(CHydroRecords::TestDate), kNow.addSecs(2));
        QCOMPARE(h.intValue(CHydroRecords::TestedByID), 5);
        QCOMPARE(h.real(CHydroRecords::TestDurationSEC), 30.0);
        QCOMPARE(h.real(CHydroRecords::SpecifiedPressure), 5000.0);
        QCOMPARE(h.real(CHydroRecords::ActualPressure), 5012.0);
        QCOMPARE(h.text(CHydroRecords::PressureUnits), QStringLiteral("PSI"));
        QCOMPARE(h.real(CHydroRecords::REE), 171.0);
        QCOMPARE(h.real(CHydroRecords::RejectPercPermExp), 10.0);
        QCOMPARE(h.intValue(CHydroRecords::CodePlus), 1);
        QCOMPARE(h.intValue(CHydroRecords::CodeStar), 0);
        QCOMPARE(h.real(CHydroRecords::TotalExpCC), 180.5);
        QCOMPARE(h.real(CHydroRecords::PermanentExpCC), 9.25);
        // 180.5 - 9.25 = 171.25; 9.25 x 100 / 180.5 = 5.1246..., not rounded
        QCOMPARE(h.real(CHydroRecords::ElasticExpCC), 171.25);
        // Compared with the same unrounded expression; QCOMPARE on doubles tolerates only a tiny
        // relative difference, so a rounded figure would fail here.
        QCOMPARE(h.real(CHydroRecords::PercentPermanentExp), 9.25 * 100 / 180.5);
        QCOMPARE(h.text(CHydroRecords::Remarks), QStringLiteral("J3 - Prev"));
        QCOMPARE(h.text(CHydroRecords::DispositionCode), QStringLiteral("A"));
        // A first test has no original date; only the retest below fills it.
        QVERIFY(h.isNull(CHydroRecords::ReTestOriginalDate));

        CInspectionRecords row(db);
        QVERIFY(row.FindById(s.inspection) && !row.IsEOF());
        // The flags go from the 3 that storeCylinder set to 7.
        QCOMPARE(row.intValue(CInspectionRecords::WorkflowFlags), 7);
        QCOMPARE(row.intValue(CInspectionRecords::HydroTestingSupervisorID), 6);

        auto doc = reopen(*m_settings, m_prompter, db, s.inspection);
        QVERIFY(doc);
        // The samples come back from the data file unchanged and in order.
        QCOMPARE(doc->hydroSamples().samples, result(s).samples);
        const CPSIFormData &form = doc->inspectionForm();
        QCOMPARE(form.text(79), QStringLiteral("O. Perator"));
        QCOMPARE(form.text(98), QStringLiteral("S. Upervisor"));
        QCOMPARE(form.text(94), QStringLiteral("A"));
        // The elastic figure, 171.25, is copied into the form as well as the hydro row.
        QCOMPARE(form.doubleValue(92), 171.25);
        QCOMPARE(form.intValue(101), 1);
    }

    void retestIsANewInspection_data() { addBackends(); }
    void retestIsANewInspection()
    {
        QFETCH(bool, pg);
        HELIXOR_SKIP_WITHOUT_PG(pg);
        CHelixorODBCDatabase &db = m_databases->get(pg);
        const Stored s = storeCylinder(*m_settings, m_prompter, db, QStringLiteral("HS-2"));
        QVERIFY(s.inspection > 0);
        m_prompter.clear();
        // Counted after the first save, so the comparison below sees only what SaveJacket adds:
        // exactly one row.
        const qint64 inspections = count(db, QStringLiteral("InspectionRecords"));
        HydroJacketRecord r = result(s);
        // A retest with data entry and visual inspection ids that the new inspection row must
        // carry.
        r.retest = true;
        r.dataEntryById = 11;
        r.visualInspectionById = 12;
        HydroResultStore store(&db, *m_settings, m_prompter);
        QVERIFY2(store.SaveJacket(kPeople, r, kNow), qPrintable(m_prompter.texts().join('|')));
        QCOMPARE(count(db, QStringLiteral("InspectionRecords")), inspections + 1);

        CInspectionRecords rows(db);
        // The assertions read the history in order: the earlier inspection first, then the
        // retest's row.
        QVERIFY(rows.OpenHistory(QStringLiteral("HS-2")));
        QVERIFY(!rows.IsEOF());
        QCOMPARE(rows.intValue(CInspectionRecords::ID), int(s.inspection));
        QCOMPARE(rows.intValue(CInspectionRecords::WorkflowFlags), 3); // the earlier one stays
        QVERIFY(rows.MoveNext() && !rows.IsEOF());
        QCOMPARE(rows.intValue(CInspectionRecords::WorkflowFlags), 7);
        QCOMPARE(rows.intValue(CInspectionRecords::DataEntryByID), 11);
        QCOMPARE(rows.intValue(CInspectionRecords::VisualInspectionByID), 12);
        QCOMPARE(rows.intValue(CInspectionRecords::HydroTestingSupervisorID), 6);
        const int newHydro = rows.intValue(CInspectionRecords::HydroRecordID);
        // The retest gets a hydro row of its own; the earlier inspection's row is left as it was.
        QVERIFY(newHydro != s.hydro);
        CHydroRecords h(db);
        QVERIFY(h.FindById(newHydro) && !h.IsEOF());
        // The original date is the one storeCylinder set on the form, so the retest points back at
        // the earlier test.
        QCOMPARE(h.dateTime(CHydroRecords::ReTestOriginalDate),
                 QDateTime(QDate(2021, 5, 1), QTime(8, 0)));
        QCOMPARE(h.text(CHydroRecords::DispositionCode), QStringLiteral("A"));
        QCOMPARE(h.real(CHydroRecords::TotalExpCC), 180.5);
    }

    // Inspections not yet tested share the blank hydro record: a test's
    // figures go to a row of the cylinder's own, never into that one.
    void untestedCylinderGetsItsOwnHydroRow_data() { addBackends(); }
    void untestedCylinderGetsItsOwnHydroRow()
    {
        QFETCH(bool, pg);
        HELIXOR_SKIP_WITHOUT_PG(pg);
        CHelixorODBCDatabase &db = m_databases->get(pg);
        const Stored s = storeCylinder(*m_settings, m_prompter, db, QStringLiteral("HS-4"), false);
        QVERIFY(s.inspection > 0);
        // With field 79 left empty, the save gave the inspection the shared blank hydro record.
        QCOMPARE(s.hydro, db.blankHydroRecordId());
        m_prompter.clear();
        HydroResultStore store(&db, *m_settings, m_prompter);
        QVERIFY2(store.SaveJacket(kPeople, result(s), kNow),
                 qPrintable(m_prompter.texts().join('|')));
        CInspectionRecords row(db);
        QVERIFY(row.FindById(s.inspection) && !row.IsEOF());
        const int own = row.intValue(CInspectionRecords::HydroRecordID);
        QVERIFY(own != db.blankHydroRecordId());
        CHydroRecords h(db);
        QVERIFY(h.FindById(own) && !h.IsEOF());
        QCOMPARE(h.real(CHydroRecords::TotalExpCC), 180.5);
        // The blank record stays blank, with no code and zero expansion, so other untested
        // inspections still read nothing from it.
        QVERIFY(h.FindById(db.blankHydroRecordId()) && !h.IsEOF());
        QVERIFY(h.text(CHydroRecords::DispositionCode).isEmpty());
        QCOMPARE(h.real(CHydroRecords::TotalExpCC), 0.0);
    }

    // Two failure cases per backend, each with the exact text the prompter must show last.
    void failureStoresNothing_data()
    {
        QTest::addColumn<bool>("pg");
        QTest::addColumn<int>("breakWhat"); // 0 ids unset, 1 hydro row, 2 data file row
        QTest::addColumn<QString>("message");
        for (bool pg : backends()) {
            // The backend's label goes into each row name, so the rows of the two backends stay
            // distinct.
            const char *b = pg ? "postgresql" : "sqlite";
            QTest::addRow("%s, no ids", b)
                << pg << 0
                << "The hydro, inspection record, or data file IDs have not been set properly. "
                   "Please report this error.";
            QTest::addRow("%s, hydro row gone", b)
                << pg << 1
                << "Could not find hydro record for this test. Please check database connection.";
        }
    }
    void failureStoresNothing()
    {
        QFETCH(bool, pg);
        QFETCH(int, breakWhat);
        QFETCH(QString, message);
        HELIXOR_SKIP_WITHOUT_PG(pg);
        CHelixorODBCDatabase &db = m_databases->get(pg);
        const Stored s = storeCylinder(*m_settings, m_prompter, db, QStringLiteral("HS-3"));
        QVERIFY(s.inspection > 0);
        m_prompter.clear();
        HydroJacketRecord r = result(s);
        // 0 unsets the data file id; any other value gives a hydro id that, by the expected
        // message, the store cannot find.
        if (breakWhat == 0)
            r.dataFileId = 0;
        else
            r.hydroRecordId = 999999;
        HydroResultStore store(&db, *m_settings, m_prompter);
        QVERIFY(!store.SaveJacket(kPeople, r, kNow));
        // lastText, so only the store's final message matters and not any shown before it.
        QCOMPARE(m_prompter.lastText(), message);
        CInspectionRecords row(db);
        QVERIFY(row.FindById(s.inspection) && !row.IsEOF());
        // Nothing of the jacket reaches the database or the data file: flags stay 3, the
        // supervisor stays 0, and the reopened document has no samples.
        QCOMPARE(row.intValue(CInspectionRecords::WorkflowFlags), 3);
        QCOMPARE(row.intValue(CInspectionRecords::HydroTestingSupervisorID), 0);
        auto doc = reopen(*m_settings, m_prompter, db, s.inspection);
        QVERIFY(doc);
        QVERIFY(doc->hydroSamples().samples.isEmpty());
    }

private:
    // Adds the pg column and one row per backend; failureStoresNothing_data builds its own columns
    // and loops over backends() itself.
    static void addBackends()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    // Declared before the settings and databases, so it is destroyed after them and the folder
    // outlives every file they hold open.
    QTemporaryDir m_dir;
    // One prompter shared by every test; each test clears it before the step it checks.
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<BackendDatabases> m_databases;
};

// No widget is made here, so the main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestHydroStore)
#include "tst_hydro_store.moc"
