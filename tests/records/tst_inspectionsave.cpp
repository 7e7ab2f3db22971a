// Saving inspections to the shop database and opening them again, on SQLite
// and on PostgreSQL.
#include "../database/DatabaseFixture.h"
#include "../document/VisFixtures.h"

#include "database/HydroRecords.h"
#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "records/InspectionRecordWorkflow.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "trace/AngularTrace.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace helixor;
using namespace helixor::test;

namespace
{

// Time parts default to zero, so at(2019, 6, 1) is midnight, which is what date-only columns read
// back as.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// One document and its save/open logic on a backend's database.
struct Rig {
    // Members are initialised in declaration order: db, prompter, doc, then workflow. The workflow
    // is built on *doc, so doc has to stay declared before it.
    Rig(SettingsStore &settings, ScriptedPrompter &prompter, CHelixorODBCDatabase &db)
        : db(db), prompter(prompter), doc(std::make_unique<CHelixorDoc>(settings, prompter)),
          workflow(*doc, prompter)
    {
        // The rig starts from a new empty document, and its workflow saves into db under the
        // connection's current shop.
        doc->OnNewDocument();
        workflow.setDatabase(&db);
        workflow.setShopId(db.currentShopId());
        // Instead of a dialog, each confirmation is stored as "title: text", so tests can compare
        // the exact list.
        workflow.setShowConfirmation([this](const QString &title, const QString &text) {
            confirmations << title + QStringLiteral(": ") + text;
        });
        // Prompts raised while building the rig are dropped. The prompter is shared by every rig,
        // so later count() and texts() calls see only what the test itself caused.
        prompter.clear();
    }

    CHelixorODBCDatabase &db;
    ScriptedPrompter &prompter;
    std::unique_ptr<CHelixorDoc> doc;
    InspectionRecordWorkflow workflow;
    QStringList confirmations;
};

// A complete inspection: the cylinder, a recorded trace with two cracks, the
// form's description and a hydro test.
void fill(CHelixorDoc &doc, const QString &serial)
{
    // The four fields that saving refuses when blank are filled here: serial, customer, inspector
    // and manufacturer. validationStopsTheSave blanks them one at a time.
    DocumentFields &f = doc.fields();
    f.serialNumber = serial;
    f.customerName = QStringLiteral("Harbour Dive Centre");
    f.inspectorName = QStringLiteral("J. Smith");
    f.manufacturer = QStringLiteral("Luxfer");
    f.specification = QStringLiteral("DOT-3AL");
    f.comment = QStringLiteral("neck threads clean");
    f.inspectionStatus = 2;
    f.inspectionDate = DateValue::fromDateTime(at(2024, 3, 5, 14, 30, 15));
    f.originalManufacturingDate = DateValue::fromDate(QDate(1988, 3, 1));
    f.lastHydroDate = DateValue::fromDate(QDate(2019, 6, 1));
    f.lastEddyCurrentDate = DateValue::null();
    // The half second matters: the row stores 123457, the value rounded.
    f.unitOnTime = TimeSpan::fromSeconds(123456.5);
    CAngularTrace &trace = doc.inspectionTrace();
    trace.AddSample(500, 0);
    trace.AddSample(520, 700);
    trace.AddSample(510, 1400);
    // Two cracks are added, so CracksFound is stored as 2.
    trace.Cracks().Add(CDetectedCrack{90, 40, 3, 1, 2, {}});
    trace.Cracks().Add(CDetectedCrack{200, 30, 2, 1, 3, {}});
    CPSIFormData &form = doc.inspectionForm();
    // Items 6 to 12 take these texts in order and come back as Volume, Market, Color,
    // WorkingPressure, Material, Valve and Gas.
    const char *texts[] = {"80 cu ft", "Scuba", "Silver", "3000 PSI", "Aluminum", "K", "Air"};
    for (int item = 6; item <= 12; ++item)
        form.setText(item, QLatin1String(texts[item - 6]));
    // Items 13, 14 and 75 come back as Boot = 1, Backpack = 0 and ValveCover = 1.
    form.setIntValue(13, 1);
    form.setIntValue(14, 0);
    form.setIntValue(75, 1);
    // Items 95, 96, 100 and 103 are read back as Agency, Size, CustomerTrackingNo and
    // ValveTrackingNo.
    form.setText(95, QStringLiteral("DOT"));
    form.setText(96, QStringLiteral("7.25x26"));
    form.setText(100, QStringLiteral("TRK-77"));
    form.setText(103, QStringLiteral("VLV-9"));
    // Item 79 is the hydro tester's name. placeholderRows varies it to decide whether a hydro row
    // is written at all.
    form.setText(79, QStringLiteral("A. Tester"));
    // This id is stored as TestedByID.
    form.hydroTesterID = 7;
    // Item 77 becomes TestDate. The numbers in items 78, 80, 81, 83, 84, 87, 88, 92 and 93 come
    // back in that order, as the hydro columns read at the end of saveAndReopen.
    form.setDateValue(77, DateValue::fromDateTime(at(2024, 3, 4, 9, 0, 0)));
    form.setDoubleValue(78, 30);
    form.setDoubleValue(80, 5000);
    form.setDoubleValue(81, 5010);
    form.setText(82, QStringLiteral("PSI"));
    form.setDoubleValue(83, 41.5);
    form.setDoubleValue(84, 10);
    form.setText(85, QStringLiteral("Manufacturer"));
    form.setText(86, QStringLiteral("+*"));
    form.setDoubleValue(87, 40.25);
    form.setDoubleValue(88, 1.5);
    form.setDoubleValue(92, 38.75);
    form.setDoubleValue(93, 3.73);
    form.setText(89, QStringLiteral("no leaks"));
    form.setText(90, QStringLiteral("S = P(1.3D^2 + 0.4d^2)"));
    // A null item 91 leaves ReTestOriginalDate null in the hydro row.
    form.setDateValue(91, DateValue::null());
    form.setText(94, QStringLiteral("A"));
    // Items 101 and 102 come back as CodePlus = 1 and CodeStar = 0.
    form.setIntValue(101, 1);
    form.setIntValue(102, 0);
    doc.workflow.flags = 3;
    doc.workflow.visualInspectionResult = 1;
}

// The stored data file is read into a memory buffer. An empty result means Load failed, so no
// readable file exists under that id.
QByteArray storedBlob(CHelixorODBCDatabase &db, int dataFileId)
{
    CDataFiles files(db);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    return files.Load(buffer, dataFileId) ? buffer.data() : QByteArray();
}

// Row counts of the three tables a save writes. The defaulted == lets one compare show whether a
// save added rows, or none.
struct Counts {
    qint64 inspections, dataFiles, hydro;
    bool operator==(const Counts &) const = default;
};
Counts counts(CHelixorODBCDatabase &db)
{
    return {count(db, QStringLiteral("InspectionRecords")), count(db, QStringLiteral("DataFiles")),
            count(db, QStringLiteral("HydroRecords"))};
}

} // namespace

class TestInspectionSave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void saveAndReopen_data() { addBackends(); }
    void saveAndReopen();
    void statusQuestion_data();
    void statusQuestion();
    void placeholderRows_data();
    void placeholderRows();
    void validationStopsTheSave_data();
    void validationStopsTheSave();
    void failureHalfWayLeavesNoRows_data();
    void failureHalfWayLeavesNoRows();
    void hostileTextsRoundTrip_data();
    void hostileTextsRoundTrip();
    void openRefusesWhatCannotBeOpened_data();
    void openRefusesWhatCannotBeOpened();
    void fileSaveRecordsItsPath_data() { addBackends(); }
    void fileSaveRecordsItsPath();
    void oldDataFileGetsTheShopRegistration_data();
    void oldDataFileGetsTheShopRegistration();

private:
    static void addBackends()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    // BackendDatabases is made on first use and then kept. Every row of every test shares one
    // connection per backend and sees rows left by earlier rows, so the checks compare before and
    // after counts rather than absolute ones.
    CHelixorODBCDatabase &database(bool pg);
    std::unique_ptr<Rig> rig(bool pg)
    {
        return std::make_unique<Rig>(*m_settings, m_prompter, database(pg));
    }

    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<BackendDatabases> m_databases;
};

void TestInspectionSave::initTestCase()
{
    // The settings file and the data directory both lie inside the temporary directory, so file
    // saves stay there.
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
    m_settings->writeString(QStringLiteral("Preferences"), QStringLiteral("Data Directory"),
                            m_dir.filePath(QStringLiteral("Data")));
}

CHelixorODBCDatabase &TestInspectionSave::database(bool pg)
{
    if (!m_databases)
        m_databases = std::make_unique<BackendDatabases>(*m_settings, m_prompter);
    return m_databases->get(pg);
}

void TestInspectionSave::saveAndReopen()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    auto r = rig(pg);
    CHelixorODBCDatabase &db = r->db;
    // A real calibration row gives the inspection a non-blank calibration id to keep, checked
    // later as CalibrationRecordID.
    const qint64 calibrationId = db.insertReturningId(
        QStringLiteral("INSERT INTO CalibrationRecords (InspectedByID, IsDeleted) VALUES (0, 0)"));
    QVERIFY(calibrationId > 0);
    fill(*r->doc, QStringLiteral("LX-1001"));
    r->doc->recordIds.calibrationRecordID = int(calibrationId);
    r->doc->setModified(true);
    // These bytes are taken before the save; the stored data file must equal them exactly.
    const QByteArray expected = r->doc->Serialize();
    const Counts before = counts(db);

    // No status callback is given, so the status 2 set by fill is what gets stored as
    // InspectionResult.
    QVERIFY(r->workflow.SaveCommand({}));
    QCOMPARE(r->confirmations,
             QStringList{"Inspection Saved: Inspection has been saved to the database."});
    QCOMPARE(r->prompter.count(), 0);
    QVERIFY(!r->doc->isModified());
    QCOMPARE(r->doc->fields().savedToDatabase, 1);
    const CHelixorDoc::RecordIds ids = r->doc->recordIds;
    QVERIFY(ids.inspectionRecordID > 0 && ids.dataFileID > 0 && ids.hydroRecordID > 0);
    // A first save adds exactly one row to each of the three tables.
    QCOMPARE(counts(db), (Counts{before.inspections + 1, before.dataFiles + 1, before.hydro + 1}));
    QCOMPARE(storedBlob(db, ids.dataFileID), expected);

    using R = CInspectionRecords;
    R row(db);
    QVERIFY(row.FindById(ids.inspectionRecordID) && !row.IsEOF());
    CCustomersRecordset customer(db);
    QVERIFY(customer.FindByName(QStringLiteral("Harbour Dive Centre")) && !customer.IsEOF());
    CInspectors inspector(db);
    QVERIFY(inspector.FindByName(QStringLiteral("J. Smith"), 0) && !inspector.IsEOF());
    // Customer and inspector are looked up by name, and the inspection row must point at those
    // rows' ids.
    QCOMPARE(row.intValue(R::CustomerID), customer.intValue(CCustomersRecordset::ID));
    QCOMPARE(row.intValue(R::InspectedByID), inspector.intValue(CInspectors::ID));
    QCOMPARE(r->doc->customerID, row.intValue(R::CustomerID));
    QCOMPARE(row.intValue(R::CalibrationRecordID), int(calibrationId));
    QCOMPARE(row.text(R::SerialNumber), QStringLiteral("LX-1001"));
    QCOMPARE(row.text(R::Manufacturer), QStringLiteral("Luxfer"));
    QCOMPARE(row.dateTime(R::LastHydroDate), at(2019, 6, 1));
    QVERIFY(row.isNull(R::LastHXDate));
    QCOMPARE(row.dateTime(R::MfgDate), at(1988, 3, 1));
    QCOMPARE(row.intValue(R::InspectionResult), 2);
    QCOMPARE(row.dateTime(R::InspectionDate), at(2024, 3, 5, 14, 30, 15));
    QCOMPARE(row.text(R::Comments), QStringLiteral("neck threads clean"));
    // The path "-None-" marks a record whose data lives in DataFiles rather than on disk; compare
    // fileSaveRecordsItsPath.
    QCOMPARE(row.text(R::FilePathName), QStringLiteral("-None-"));
    QCOMPARE(row.intValue(R::CracksFound), 2);
    QCOMPARE(row.intValue(R::IsDeleted), 0);
    // 123456.5 seconds is stored as 123457.
    QCOMPARE(row.intValue(R::UnitOnTimeSec), 123457);
    QCOMPARE(row.intValue(R::DataFileID), ids.dataFileID);
    QCOMPARE(row.intValue(R::ShopID), db.currentShopId());
    QCOMPARE(row.text(R::DOTSpecExempt), QStringLiteral("DOT-3AL"));
    const QStringList described = {row.text(R::Volume),   row.text(R::Market),
                                   row.text(R::Color),    row.text(R::WorkingPressure),
                                   row.text(R::Material), row.text(R::Valve),
                                   row.text(R::Gas)};
    QCOMPARE(described,
             (QStringList{"80 cu ft", "Scuba", "Silver", "3000 PSI", "Aluminum", "K", "Air"}));
    QCOMPARE(row.intValue(R::Boot), 1);
    QCOMPARE(row.intValue(R::Backpack), 0);
    QCOMPARE(row.intValue(R::ValveCover), 1);
    QCOMPARE(row.intValue(R::HydroRecordID), ids.hydroRecordID);
    QCOMPARE(row.intValue(R::VisualInspectionResult), 1);
    QCOMPARE(row.text(R::Agency), QStringLiteral("DOT"));
    QCOMPARE(row.text(R::Size), QStringLiteral("7.25x26"));
    QCOMPARE(row.intValue(R::WorkflowFlags), 3);
    // These people were never set in fill, so their ids stay 0.
    QCOMPARE(row.intValue(R::DataEntryByID), 0);
    QCOMPARE(row.intValue(R::VisualInspectionByID), 0);
    QCOMPARE(row.intValue(R::HydroTestingSupervisorID), 0);
    QCOMPARE(row.text(R::CustomerTrackingNo), QStringLiteral("TRK-77"));
    QCOMPARE(row.text(R::ValveTrackingNo), QStringLiteral("VLV-9"));

    using H = CHydroRecords;
    H hydro(db);
    QVERIFY(hydro.FindById(ids.hydroRecordID) && !hydro.IsEOF());
    QCOMPARE(hydro.dateTime(H::TestDate), at(2024, 3, 4, 9, 0, 0));
    QCOMPARE(hydro.intValue(H::TestedByID), 7);
    const QList<double> numbers = {
        hydro.real(H::TestDurationSEC),    hydro.real(H::SpecifiedPressure),
        hydro.real(H::ActualPressure),     hydro.real(H::REE),
        hydro.real(H::RejectPercPermExp),  hydro.real(H::TotalExpCC),
        hydro.real(H::PermanentExpCC),     hydro.real(H::ElasticExpCC),
        hydro.real(H::PercentPermanentExp)};
    QCOMPARE(numbers, (QList<double>{30, 5000, 5010, 41.5, 10, 40.25, 1.5, 38.75, 3.73}));
    const QStringList hydroTexts = {
        hydro.text(H::PressureUnits),     hydro.text(H::REESource),
        hydro.text(H::CodePlusStar),      hydro.text(H::Remarks),
        hydro.text(H::AvgWallStressCalc), hydro.text(H::DispositionCode)};
    QCOMPARE(hydroTexts,
             (QStringList{"PSI", "Manufacturer", "+*", "no leaks", "S = P(1.3D^2 + 0.4d^2)", "A"}));
    QVERIFY(hydro.isNull(H::ReTestOriginalDate));
    QCOMPARE(hydro.intValue(H::CodePlus), 1);
    QCOMPARE(hydro.intValue(H::CodeStar), 0);

    // Saving the same inspection again edits the same rows; the shop and the
    // on-time of the first save stay.
    r->doc->fields().comment = QStringLiteral("second look");
    r->doc->fields().unitOnTime = TimeSpan::fromSeconds(999);
    r->workflow.setShopId(db.currentShopId() + 100);
    QVERIFY(r->workflow.SaveToDatabase({}));
    QCOMPARE(r->doc->recordIds.inspectionRecordID, ids.inspectionRecordID);
    QCOMPARE(r->doc->recordIds.dataFileID, ids.dataFileID);
    QCOMPARE(r->doc->recordIds.hydroRecordID, ids.hydroRecordID);
    QCOMPARE(counts(db), (Counts{before.inspections + 1, before.dataFiles + 1, before.hydro + 1}));
    QVERIFY(row.FindById(ids.inspectionRecordID) && !row.IsEOF());
    QCOMPARE(row.text(R::Comments), QStringLiteral("second look"));
    QCOMPARE(row.intValue(R::UnitOnTimeSec), 123457);
    QCOMPARE(row.intValue(R::ShopID), db.currentShopId());
    const QByteArray second = storedBlob(db, ids.dataFileID);
    // The changed comment changes the serialized document, so the stored file must differ from the
    // first save's bytes.
    QVERIFY(second != expected);

    // Opened in another document: the same bytes, in the loaded state.
    Rig other(*m_settings, m_prompter, db);
    // Making the other document modified forces the save-modified question before it opens a
    // record.
    other.doc->fields().serialNumber = QStringLiteral("OTHER");
    other.doc->setModified(true);
    bool asked = false;
    other.workflow.setSaveModified([&] {
        asked = true;
        return true;
    });
    QVERIFY(other.workflow.OpenFromDatabase(ids.inspectionRecordID));
    QVERIFY(asked);
    QCOMPARE(m_prompter.count(), 0);
    CHelixorDoc &opened = *other.doc;
    QVERIFY(opened.loadedInspection());
    QVERIFY(!opened.isModified());
    // A document opened from the database has the path name "Database" rather than a file path.
    QCOMPARE(opened.pathName(), QStringLiteral("Database"));
    QCOMPARE(opened.recordIds.inspectionRecordID, ids.inspectionRecordID);
    QCOMPARE(opened.recordIds.dataFileID, ids.dataFileID);
    QCOMPARE(opened.workflow.flags, 3);
    QCOMPARE(opened.customerID, r->doc->customerID);
    QCOMPARE(opened.fields().comment, QStringLiteral("second look"));
    // The reopened document serializes to exactly the bytes stored by the second save.
    QCOMPARE(opened.Serialize(), second);

    // An opened inspection is never written back.
    opened.fields().comment = QStringLiteral("changed after opening");
    // On an opened inspection both SaveToDatabase and WriteInspectionRecord return true, yet the
    // checks below show no row, file or confirmation changed.
    QVERIFY(other.workflow.SaveToDatabase({}));
    QVERIFY(other.workflow.WriteInspectionRecord(QStringLiteral("/tmp/x.vis"), 0, {}));
    QCOMPARE(storedBlob(db, ids.dataFileID), second);
    QVERIFY(row.FindById(ids.inspectionRecordID) && !row.IsEOF());
    QCOMPARE(row.text(R::Comments), QStringLiteral("second look"));
    QCOMPARE(counts(db), (Counts{before.inspections + 1, before.dataFiles + 1, before.hydro + 1}));
    QVERIFY(other.confirmations.isEmpty());

    // Cancelling the question about unsaved changes opens nothing.
    Rig third(*m_settings, m_prompter, db);
    // Answering false to the unsaved-changes question cancels the open, and nothing is loaded.
    third.workflow.setSaveModified([] { return false; });
    QVERIFY(!third.workflow.OpenFromDatabase(ids.inspectionRecordID));
    QVERIFY(!third.doc->loadedInspection());
}

void TestInspectionSave::statusQuestion_data()
{
    QTest::addColumn<bool>("pg");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("stored"); // -1: nothing saved
    using A = InspectionRecordWorkflow::StatusAnswer;
    for (bool pg : backends()) {
        const char *b = pg ? "postgresql" : "sqlite";
        // The answers map to stored results: Pass is 1, Fail is 2 and NotDetermined is 0. Cancel
        // saves nothing.
        QTest::addRow("%s pass", b) << pg << int(A::Pass) << 1;
        QTest::addRow("%s fail", b) << pg << int(A::Fail) << 2;
        QTest::addRow("%s not determined", b) << pg << int(A::NotDetermined) << 0;
        QTest::addRow("%s cancel", b) << pg << int(A::Cancel) << -1;
    }
}

void TestInspectionSave::statusQuestion()
{
    QFETCH(bool, pg);
    QFETCH(int, answer);
    QFETCH(int, stored);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    auto r = rig(pg);
    fill(*r->doc, QStringLiteral("STATUS-%1").arg(answer));
    // Status 0 means undetermined, which makes SaveCommand ask; the test checks that it asks
    // exactly once.
    r->doc->setInspectionStatus(0);
    const Counts before = counts(r->db);
    int asked = 0;
    const bool saved = r->workflow.SaveCommand([&] {
        ++asked;
        return InspectionRecordWorkflow::StatusAnswer(answer);
    });
    QCOMPARE(asked, 1);
    QCOMPARE(saved, stored >= 0);
    // After Cancel, no table grows, the document keeps inspection id 0, and no confirmation
    // appears.
    if (stored < 0) {
        QCOMPARE(counts(r->db), before);
        QCOMPARE(r->doc->recordIds.inspectionRecordID, 0);
        QVERIFY(r->confirmations.isEmpty());
        return;
    }
    CInspectionRecords row(r->db);
    QVERIFY(row.FindById(r->doc->recordIds.inspectionRecordID) && !row.IsEOF());
    QCOMPARE(row.intValue(CInspectionRecords::InspectionResult), stored);
    // The answered status is written to the row and also set on the document.
    QCOMPARE(r->doc->InspectionStatus(), stored);
}

void TestInspectionSave::placeholderRows_data()
{
    QTest::addColumn<bool>("pg");
    QTest::addColumn<QString>("tester");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<bool>("noTrace");
    QTest::addColumn<bool>("hydroRow");
    QTest::addColumn<bool>("ownCalibration");
    for (bool pg : backends()) {
        const char *b = pg ? "postgresql" : "sqlite";
        // Any case of "not tested", with or without surrounding spaces, or an empty tester writes
        // no hydro row. If the trace is cleared, the calibration drops to the blank record unless
        // the caller passes noTrace.
        QTest::addRow("%s tested, recorded", b)
            << pg << "A. Tester" << true << false << true << true;
        QTest::addRow("%s Not Tested", b) << pg << "Not Tested" << true << false << false << true;
        QTest::addRow("%s not tested", b) << pg << " not tested " << true << false << false << true;
        QTest::addRow("%s NOT TESTED", b) << pg << "NOT TESTED" << true << false << false << true;
        QTest::addRow("%s no tester", b) << pg << "" << true << false << false << true;
        QTest::addRow("%s data entry only", b)
            << pg << "A. Tester" << false << false << true << false;
        QTest::addRow("%s no-trace call", b) << pg << "A. Tester" << false << true << true << true;
    }
}

void TestInspectionSave::placeholderRows()
{
    QFETCH(bool, pg);
    QFETCH(QString, tester);
    QFETCH(bool, recorded);
    QFETCH(bool, noTrace);
    QFETCH(bool, hydroRow);
    QFETCH(bool, ownCalibration);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    auto r = rig(pg);
    fill(*r->doc, QStringLiteral("PLACEHOLDER"));
    if (!recorded)
        r->doc->inspectionTrace().Clear();
    r->doc->inspectionForm().setText(79, tester);
    // Blank + 1000 gives an id distinct from the blank calibration record, so the check can tell
    // whether the document's own calibration or the blank one was stored.
    r->doc->recordIds.calibrationRecordID = r->db.blankCalibrationRecordId() + 1000;
    const qint64 hydroBefore = count(r->db, QStringLiteral("HydroRecords"));
    SaveToDatabaseOptions options;
    options.noTrace = noTrace;
    QVERIFY(r->workflow.SaveToDatabase(options));
    // A save adds either one hydro row or none.
    QCOMPARE(count(r->db, QStringLiteral("HydroRecords")), hydroBefore + (hydroRow ? 1 : 0));
    CInspectionRecords row(r->db);
    QVERIFY(row.FindById(r->doc->recordIds.inspectionRecordID) && !row.IsEOF());
    // Without a hydro row, the inspection row points at the database's blank hydro record, while
    // the document's hydro id stays 0.
    QCOMPARE(row.intValue(CInspectionRecords::HydroRecordID),
             hydroRow ? r->doc->recordIds.hydroRecordID : r->db.blankHydroRecordId());
    QCOMPARE(r->doc->recordIds.hydroRecordID != 0, hydroRow);
    QCOMPARE(row.intValue(CInspectionRecords::CalibrationRecordID),
             ownCalibration ? r->db.blankCalibrationRecordId() + 1000
                            : r->db.blankCalibrationRecordId());
}

void TestInspectionSave::validationStopsTheSave_data()
{
    QTest::addColumn<bool>("pg");
    QTest::addColumn<int>("blank"); // 0 serial, 1 customer, 2 inspector, 3 manufacturer
    QTest::addColumn<QString>("message");
    const QStringList messages = {
        "Please make sure that you specify a non blank serial number, this field is required.",
        "Please make sure that you specify a non blank customer name, this field is required.",
        "Please make sure that you specify a non blank inspector name, this field is required.",
        "Please make sure that you specify a non blank manufacturer, this field is required."};
    for (bool pg : backends()) {
        for (int i = 0; i < 4; ++i)
            QTest::addRow("%s field %d", pg ? "postgresql" : "sqlite", i) << pg << i << messages[i];
    }
}

void TestInspectionSave::validationStopsTheSave()
{
    QFETCH(bool, pg);
    QFETCH(int, blank);
    QFETCH(QString, message);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    auto r = rig(pg);
    fill(*r->doc, QStringLiteral("VALIDATE"));
    DocumentFields &f = r->doc->fields();
    // The pointer array lets one index blank any of the four required fields. " \t " is whitespace
    // only and must count as blank.
    QString *fields[] = {&f.serialNumber, &f.customerName, &f.inspectorName, &f.manufacturer};
    *fields[blank] = QStringLiteral(" \t ");
    // Later fields blank too: the first blank one is named.
    for (int i = blank + 1; i < 4; ++i)
        fields[i]->clear();
    const Counts before = counts(r->db);
    QVERIFY(!r->workflow.SaveToDatabase({}));
    // Exactly one prompt is shown, naming the first blank field.
    QCOMPARE(r->prompter.texts(), QStringList{message});
    QCOMPARE(counts(r->db), before);
    QVERIFY(r->confirmations.isEmpty());
    // The file save refuses too, with or without a connection.
    r->prompter.clear();
    // The file save validates as well, with the same message, both with a connection and after it
    // is removed. Neither call adds rows.
    QVERIFY(!r->workflow.WriteInspectionRecord(QStringLiteral("/nowhere/x.vis"), 0, {}));
    r->workflow.setDatabase(nullptr);
    QVERIFY(!r->workflow.WriteInspectionRecord(QStringLiteral("/nowhere/x.vis"), 0, {}));
    QCOMPARE(r->prompter.texts(), (QStringList{message, message}));
    QCOMPARE(counts(r->db), before);

    // Without a connection the save says so before anything else.
    r->prompter.clear();
    // The database is still null from the call above. Here the missing connection is reported
    // instead of the blank field.
    QVERIFY(!r->workflow.SaveToDatabase({}));
    QCOMPARE(r->prompter.texts(), QStringList{"Unable to save file to database because database "
                                              "connection does not exist."});
}

void TestInspectionSave::failureHalfWayLeavesNoRows_data()
{
    QTest::addColumn<bool>("pg");
    QTest::addColumn<QString>("failure");
    for (bool pg : backends()) {
        const char *b = pg ? "postgresql" : "sqlite";
        QTest::addRow("%s constraint on a new row", b) << pg << "insert";
        QTest::addRow("%s constraint on a saved row", b) << pg << "update";
        QTest::addRow("%s comment too long", b) << pg << "long";
        // The server ends the session as the inspection row goes in.
        if (pg)
            QTest::addRow("%s connection lost", b) << pg << "lost";
    }
}

void TestInspectionSave::failureHalfWayLeavesNoRows()
{
    QFETCH(bool, pg);
    QFETCH(QString, failure);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    auto r = rig(pg);
    CHelixorODBCDatabase &db = r->db;
    const QString serial = QStringLiteral("HALFWAY-") + failure.toUpper();
    // The inspection row is written last: a unique serial number makes the
    // database refuse it after the data file and hydro rows went in.
    QVERIFY(db.exec(QStringLiteral("CREATE UNIQUE INDEX hx_test_unique_serial ON "
                                   "InspectionRecords (SerialNumber) WHERE SerialNumber LIKE "
                                   "'HALFWAY-%'")));
    // The guard drops the index even when a QVERIFY returns early. The database is shared, so a
    // leftover index would break the next row.
    auto dropIndex =
        qScopeGuard([&] { db.exec(QStringLiteral("DROP INDEX hx_test_unique_serial")); });
    // The holder saves the serial first, so a later row carrying the same serial collides with it.
    Rig holder(*m_settings, m_prompter, db);
    fill(*holder.doc, serial);
    QVERIFY(holder.workflow.SaveToDatabase({}));

    // The suffix -B keeps this document clear of the index until a case renames it.
    fill(*r->doc, serial + QStringLiteral("-B"));
    QByteArray blobBefore;
    // In the update case the document is first saved cleanly. It is then given the colliding
    // serial and new hydro remarks, so the failed save must also leave the earlier data file and
    // hydro row as they were.
    if (failure == QLatin1String("update")) {
        QVERIFY(r->workflow.SaveToDatabase({}));
        blobBefore = storedBlob(db, r->doc->recordIds.dataFileID);
        r->doc->fields().serialNumber = serial;
        r->doc->inspectionForm().setText(89, QStringLiteral("changed remarks"));
    } else if (failure == QLatin1String("insert")) {
        r->doc->fields().serialNumber = serial;
    } else if (failure == QLatin1String("long")) {
        // The comment is one character longer than the column allows.
        r->doc->fields().comment = QString(CInspectionRecords::CommentsLength + 1, u'x');
    }
    r->doc->setModified(true);
    // Ids, the saved flag and the counts are taken now, so after the failure they can be shown
    // unchanged.
    const CHelixorDoc::RecordIds ids = r->doc->recordIds;
    const int saved = r->doc->fields().savedToDatabase;
    const Counts before = counts(db);
    m_prompter.clear();

    std::unique_ptr<CHelixorODBCDatabase> lost;
    if (failure == QLatin1String("lost")) {
        // The trigger terminates its own backend when the serial END-SESSION is inserted. It fires
        // on a second connection, lost, so db stays open for the checks and cleanup.
        QVERIFY(db.exec(
            QStringLiteral("CREATE FUNCTION hx_test_end_session() RETURNS trigger AS $$ BEGIN "
                           "IF NEW.SerialNumber = 'END-SESSION' THEN PERFORM "
                           "pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$ "
                           "LANGUAGE plpgsql")));
        QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER hx_test_end_session BEFORE INSERT ON "
                                       "InspectionRecords FOR EACH ROW EXECUTE FUNCTION "
                                       "hx_test_end_session()")));
        lost = std::make_unique<CHelixorODBCDatabase>(*m_settings, m_prompter);
        QVERIFY(lost->OpenDataSource(db.connection().databaseName()));
        r->workflow.setDatabase(lost.get());
        r->doc->fields().serialNumber = QStringLiteral("END-SESSION");
        m_prompter.clear();
    }
    // The trigger and function are dropped only in the lost case, the only case that created them.
    auto dropTrigger = qScopeGuard([&] {
        if (lost) {
            db.exec(QStringLiteral("DROP TRIGGER hx_test_end_session ON InspectionRecords"));
            db.exec(QStringLiteral("DROP FUNCTION hx_test_end_session()"));
        }
    });
    // A failed save adds no rows and leaves the document's ids and saved flag unchanged. The
    // document stays modified and no confirmation is shown, though at least one prompt explains
    // the failure.
    QVERIFY(!r->workflow.SaveToDatabase({}));
    QVERIFY(m_prompter.count() > 0);
    QCOMPARE(counts(db), before);
    QCOMPARE(r->doc->recordIds.inspectionRecordID, ids.inspectionRecordID);
    QCOMPARE(r->doc->recordIds.dataFileID, ids.dataFileID);
    QCOMPARE(r->doc->recordIds.hydroRecordID, ids.hydroRecordID);
    QCOMPARE(r->doc->fields().savedToDatabase, saved);
    QVERIFY(r->doc->isModified());
    QVERIFY(r->confirmations.isEmpty());
    if (!blobBefore.isEmpty()) {
        QCOMPARE(storedBlob(db, ids.dataFileID), blobBefore);
        CHydroRecords hydro(db);
        QVERIFY(hydro.FindById(ids.hydroRecordID) && !hydro.IsEOF());
        // "no leaks" is the remark from the first save, so the changed remarks were not kept.
        QCOMPARE(hydro.text(CHydroRecords::Remarks), QStringLiteral("no leaks"));
    }
    // The lost case ends here, after checking that the connection reports the loss and that the
    // last prompt says the connection was lost.
    if (lost) {
        QVERIFY(lost->lastErrorWasConnectionLoss());
        QVERIFY(m_prompter.lastText().contains(QStringLiteral("connection to the database was "
                                                              "lost")));
        return;
    }
    // Once the cause is gone the same document saves.
    r->doc->fields().serialNumber = QStringLiteral("FIXED-") + failure;
    r->doc->fields().comment = QStringLiteral("fixed");
    QVERIFY(r->workflow.SaveToDatabase({}));
    QVERIFY(r->doc->recordIds.inspectionRecordID > 0);
    QCOMPARE(storedBlob(db, r->doc->recordIds.dataFileID).isEmpty(), false);
}

void TestInspectionSave::hostileTextsRoundTrip_data()
{
    QTest::addColumn<bool>("pg");
    QTest::addColumn<QString>("text");
    // Quotes, SQL fragments, LIKE wildcards, a backslash, non-ASCII text and a tab must each come
    // back exactly as entered.
    const QStringList texts = {QStringLiteral("O'Brien's \"big\" tank"),
                               QStringLiteral("100% _pure_; DROP TABLE InspectionRecords; --"),
                               QStringLiteral("x'); DELETE FROM DataFiles; --"),
                               QStringLiteral("' OR ''='"),
                               QStringLiteral("%_%\\%"),
                               QStringLiteral("SELECT * FROM Customers WHERE 1=1"),
                               QStringLiteral("Ümläut ✓ 漢字 — tab\there")};
    for (bool pg : backends()) {
        for (int i = 0; i < texts.size(); ++i)
            QTest::addRow("%s %d", pg ? "postgresql" : "sqlite", i) << pg << texts[i];
    }
}

void TestInspectionSave::hostileTextsRoundTrip()
{
    QFETCH(bool, pg);
    QFETCH(QString, text);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    auto r = rig(pg);
    CHelixorODBCDatabase &db = r->db;
    fill(*r->doc, text);
    DocumentFields &f = r->doc->fields();
    f.customerName = text;
    f.inspectorName = QStringLiteral("I: ") + text;
    f.manufacturer = text;
    f.comment = text + QStringLiteral("\nsecond line ") + text;
    // The test cuts the texts to 50, 20 and 30 characters itself. The round trip then checks
    // storage, not truncation by the save.
    f.specification = text.left(50);
    CPSIFormData &form = r->doc->inspectionForm();
    for (int item : {6, 7, 8, 9, 10, 11, 12, 95, 96})
        form.setText(item, text.left(20));
    form.setText(100, text.left(30));
    form.setText(103, text.left(50));
    form.setText(89, text);
    const qint64 customersBefore = count(db, QStringLiteral("Customers"));
    QVERIFY(r->workflow.SaveToDatabase({}));
    // The new customer name adds exactly one Customers row.
    QCOMPARE(count(db, QStringLiteral("Customers")), customersBefore + 1);

    using R = CInspectionRecords;
    R row(db);
    QVERIFY(row.FindById(r->doc->recordIds.inspectionRecordID) && !row.IsEOF());
    QCOMPARE(row.text(R::SerialNumber), text);
    QCOMPARE(row.text(R::Manufacturer), text);
    QCOMPARE(row.text(R::Comments), f.comment);
    QCOMPARE(row.text(R::DOTSpecExempt), text.left(50));
    for (int column : {R::Volume, R::Market, R::Color, R::WorkingPressure, R::Material, R::Valve,
                       R::Gas, R::Agency, R::Size})
        QCOMPARE(row.text(column), text.left(20));
    QCOMPARE(row.text(R::CustomerTrackingNo), text.left(30));
    QCOMPARE(row.text(R::ValveTrackingNo), text.left(50));
    CCustomersRecordset customer(db);
    QVERIFY(customer.FindById(row.intValue(R::CustomerID)) && !customer.IsEOF());
    QCOMPARE(customer.text(CCustomersRecordset::Name), text);
    CInspectors inspector(db);
    QVERIFY(inspector.FindById(row.intValue(R::InspectedByID)) && !inspector.IsEOF());
    QCOMPARE(inspector.text(CInspectors::Name), QStringLiteral("I: ") + text);
    CHydroRecords hydro(db);
    QVERIFY(hydro.FindById(r->doc->recordIds.hydroRecordID) && !hydro.IsEOF());
    QCOMPARE(hydro.text(CHydroRecords::Remarks), text);
    // The same customer saved again is found, not added twice.
    Rig again(*m_settings, m_prompter, db);
    fill(*again.doc, text + QStringLiteral("-2"));
    again.doc->fields().customerName = text;
    QVERIFY(again.workflow.SaveToDatabase({}));
    QCOMPARE(again.doc->customerID, r->doc->customerID);
    QCOMPARE(count(db, QStringLiteral("Customers")), customersBefore + 1);

    Rig opened(*m_settings, m_prompter, db);
    QVERIFY(opened.workflow.OpenFromDatabase(r->doc->recordIds.inspectionRecordID));
    QCOMPARE(opened.doc->fields().serialNumber, text);
    QCOMPARE(opened.doc->fields().comment, f.comment);
    QCOMPARE(opened.doc->inspectionForm().text(89), text);
    QCOMPARE(count(db, QStringLiteral("DataFiles")) > 0, true);
}

void TestInspectionSave::openRefusesWhatCannotBeOpened_data()
{
    QTest::addColumn<bool>("pg");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("message");
    for (bool pg : backends()) {
        const char *b = pg ? "postgresql" : "sqlite";
        // The cases are: an id with no row, a row marked deleted, a data file id with no file, no
        // path and no file id, the path "-None-" with no file id, and a blob that is not a data
        // file.
        QTest::addRow("%s missing", b) << pg << "missing"
                                       << "Could not locate selected record in the database.";
        QTest::addRow("%s deleted", b) << pg << "deleted"
                                       << "Could not locate selected record in the database.";
        QTest::addRow("%s data file gone", b)
            << pg << "nofile"
            << "Could not find data file for this record in the database.";
        QTest::addRow("%s no path", b)
            << pg << "nopath"
            << "Could not locate data file for this record in the database or "
               "on disk.";
        QTest::addRow("%s path -None-", b) << pg << "none"
                                           << "Unable to open the file -None-.";
        QTest::addRow("%s damaged data file", b)
            << pg << "damaged"
            << "Could not read the data file of this record from the database: it is damaged";
    }
}

void TestInspectionSave::openRefusesWhatCannotBeOpened()
{
    QFETCH(bool, pg);
    QFETCH(QString, record);
    QFETCH(QString, message);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    auto r = rig(pg);
    CHelixorODBCDatabase &db = r->db;
    qint64 dataFileId = 0;
    if (record == QLatin1String("damaged")) {
        CDataFiles files(db);
        // The stored bytes are deliberately not a data file, so opening has to fail while reading
        // it.
        dataFileId = files.Save(QByteArray("not a data file"), 0);
    } else if (record == QLatin1String("nofile")) {
        dataFileId = 99999;
    }
    const QString path = record == QLatin1String("none") ? QStringLiteral("-None-") : QString();
    const qint64 id = db.insertReturningId(
        QStringLiteral("INSERT INTO InspectionRecords (SerialNumber, FilePathName, DataFileID, "
                       "IsDeleted) VALUES (?, ?, ?, ?)"),
        {QStringLiteral("BROKEN"), path, dataFileId, record == QLatin1String("deleted") ? 1 : 0});
    QVERIFY(id > 0);
    fill(*r->doc, QStringLiteral("KEPT"));
    r->doc->setModified(true);
    // The missing case asks for id + 1000, which no row has.
    const bool opened =
        r->workflow.OpenFromDatabase(record == QLatin1String("missing") ? id + 1000 : id);
    QVERIFY(!opened);
    // startsWith allows further detail after the message.
    QVERIFY2(r->prompter.lastText().startsWith(message), qPrintable(r->prompter.lastText()));
    QVERIFY(!r->doc->loadedInspection());
    // Only outside the "-None-" and damaged cases is the document checked to still hold its
    // contents.
    if (record != QLatin1String("none") && record != QLatin1String("damaged"))
        QCOMPARE(r->doc->fields().serialNumber, QStringLiteral("KEPT"));
}

void TestInspectionSave::fileSaveRecordsItsPath()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    auto r = rig(pg);
    CHelixorODBCDatabase &db = r->db;
    // OnSaveDocument calls this hook with the file path, so saving to disk also writes an
    // inspection row through the workflow.
    r->doc->setWriteInspectionRecord([&](CHelixorDoc &, const QString &path) {
        return r->workflow.WriteInspectionRecord(path, 0, {});
    });
    fill(*r->doc, QStringLiteral("ON-DISK"));
    const QString path = m_dir.filePath(QStringLiteral("on-disk-%1.vis").arg(pg));
    const qint64 filesBefore = count(db, QStringLiteral("DataFiles"));
    QVERIFY(r->doc->OnSaveDocument(path));
    // Saving to disk adds no DataFiles row. The row keeps the path instead, with DataFileID 0.
    QCOMPARE(count(db, QStringLiteral("DataFiles")), filesBefore);
    const int id = r->doc->recordIds.inspectionRecordID;
    CInspectionRecords row(db);
    QVERIFY(row.FindById(id) && !row.IsEOF());
    QCOMPARE(row.text(CInspectionRecords::FilePathName), path);
    QCOMPARE(row.intValue(CInspectionRecords::DataFileID), 0);
    // The result 2 comes from fill.
    QCOMPARE(row.intValue(CInspectionRecords::InspectionResult), 2);

    // Opening the record reads the file from disk.
    Rig other(*m_settings, m_prompter, db);
    QVERIFY(other.workflow.OpenFromDatabase(id));
    QVERIFY(other.doc->loadedInspection());
    QCOMPARE(other.doc->pathName(), path);
    QCOMPARE(other.doc->recordIds.inspectionRecordID, id);
    QCOMPARE(other.doc->fields().serialNumber, QStringLiteral("ON-DISK"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(other.doc->Serialize(), file.readAll());

    // Stored in the database afterwards, the row follows the data file.
    QVERIFY(r->workflow.SaveToDatabase({}));
    QCOMPARE(r->doc->recordIds.inspectionRecordID, id);
    QVERIFY(row.FindById(id) && !row.IsEOF());
    QCOMPARE(row.text(CInspectionRecords::FilePathName), QStringLiteral("-None-"));
    QCOMPARE(row.intValue(CInspectionRecords::DataFileID), r->doc->recordIds.dataFileID);
}

void TestInspectionSave::oldDataFileGetsTheShopRegistration_data()
{
    QTest::addColumn<bool>("pg");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("registration");
    for (bool pg : backends()) {
        const char *b = pg ? "postgresql" : "sqlite";
        // A version 29 file takes the shop's RIN from ShopInfo. A version 30 file keeps "RIN-1",
        // its own.
        QTest::addRow("%s version 29", b) << pg << 29 << "RIN-OF-THE-SHOP";
        QTest::addRow("%s version 30", b) << pg << 30 << "RIN-1"; // the file's own
    }
}

void TestInspectionSave::oldDataFileGetsTheShopRegistration()
{
    QFETCH(bool, pg);
    QFETCH(int, version);
    QFETCH(QString, registration);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    auto r = rig(pg);
    CHelixorODBCDatabase &db = r->db;
    // The shop's registration is set first, so an old file opened from the database has a value to
    // take.
    QVERIFY(db.exec(QStringLiteral("UPDATE ShopInfo SET RIN = ? WHERE ID = ?"),
                    {QStringLiteral("RIN-OF-THE-SHOP"), db.currentShopId()}));
    CDataFiles files(db);
    const qint64 dataFileId = files.Save(fixtures::buildVersion(version), 0);
    QVERIFY(dataFileId > 0);
    // The row carries WorkflowFlags 7 and "-None-", so the open reads the file from DataFiles, and
    // the flags appear on the document.
    const qint64 id = db.insertReturningId(
        QStringLiteral("INSERT INTO InspectionRecords (SerialNumber, FilePathName, DataFileID, "
                       "WorkflowFlags, IsDeleted) VALUES (?, ?, ?, ?, 0)"),
        {QStringLiteral("OLD"), QStringLiteral("-None-"), dataFileId, 7});
    QVERIFY(r->workflow.OpenFromDatabase(id));
    QCOMPARE(r->doc->fields().formatVersion, version);
    QCOMPARE(r->doc->fields().shopRegistrationNumber, registration);
    QCOMPARE(r->doc->workflow.flags, 7);
    QVERIFY(r->doc->loadedInspection());
    QVERIFY(!r->doc->isModified());
}

QTEST_GUILESS_MAIN(TestInspectionSave)
#include "tst_inspectionsave.moc"
