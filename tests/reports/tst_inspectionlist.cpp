// The inspection list on a real database (SQLite, and PostgreSQL through
// ODBC): every filter entry alone and in combinations selects exactly the
// right inspections; quotes, wildcards, semicolons and SQL typed into any
// entry change nothing but the match; the lazy model and an export over the
// list query.
#include "XlsxReader.h"
#include "database/DatabaseFixture.h"

#include "reports/InspectionListModel.h"
#include "reports/InspectionListQuery.h"
#include "reports/InspectionSearchFilter.h"
#include "reports/QueryChoices.h"
#include "reports/ReportExport.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>

using namespace helixor;
using namespace helixor::test;

namespace
{
using Setup = std::function<void(InspectionSearchFilter &)>;

// Every filter is built with this fixed today, so no expected result depends on the day the tests
// run.
const QDate kToday(2024, 5, 20);
// Both strings carry quotes, a semicolon and SQL. They are stored as plain data, and the tests
// check that they come back unchanged and match only themselves.
const QString kHostileCustomer = QStringLiteral("O'Brien's Scuba; DROP TABLE Customers; --");
const QString kHostileMaker = QStringLiteral("Luxfer' OR '1'='1");

// The IDs of the fixture's reference rows, the same on every backend.
struct Ids {
    // A zero ID means its insert failed; fill rejects the fixture if any of these stays zero.
    qint64 acme = 0, obrien = 0;
    qint64 ann = 0, bob = 0;
    qint64 secondShop = 0;
    qint64 calibration = 0;
    qint64 hydroA = 0, hydroB = 0;
};

// Hours and minutes default to midnight, so at(2024, 4, 1) is the first moment of 1 April.
QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Inserts the reference rows and then seven inspections. The reference IDs are checked together
// after they are all inserted; the inspections stop at the first insert that yields no ID. Either
// failure returns false.
bool fill(CHelixorODBCDatabase &db, Ids &ids)
{
    // When no ID comes back, the statement and the database's last error are logged, so a failed
    // setup shows which insert broke.
    auto insert = [&](const QString &sql, const QVariantList &values) {
        const qint64 id = db.insertReturningId(sql, values);
        if (id <= 0)
            qWarning() << sql << db.lastError();
        return id;
    };
    const QString customer = QStringLiteral(
        "INSERT INTO Customers (Name, Address, City, State, ZipCode, Phone, IsDeleted, "
        "Certification, Email) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)");
    ids.acme = insert(customer, {QStringLiteral("Acme Diving"), QStringLiteral("1 Reef Rd"),
                                 QStringLiteral("Key West"), QStringLiteral("FL"),
                                 QStringLiteral("33040"), QStringLiteral("555-0100"),
                                 QStringLiteral("C-1"), QStringLiteral("acme@example.com")});
    // The hostile name is this customer's only non-empty text.
    ids.obrien = insert(customer, {kHostileCustomer, QString(), QString(), QString(), QString(),
                                   QString(), QString(), QString()});
    const QString inspector = QStringLiteral(
        "INSERT INTO Inspectors (Name, IsDeleted, PSIInspectorNumber) VALUES (?, 0, ?)");
    ids.ann = insert(inspector, {QStringLiteral("Ann Smith"), QStringLiteral("PSI-7")});
    ids.bob = insert(inspector, {QStringLiteral("Bob Jones"), QString()});
    ids.secondShop = insert(QStringLiteral("INSERT INTO ShopInfo (Name, IsDeleted) VALUES (?, 0)"),
                            {QStringLiteral("Second Shop")});
    ids.calibration = insert(
        QStringLiteral("INSERT INTO CalibrationRecords (InspectedByID, CalibratedFrequencyHz, "
                       "CalibrationDate, IsDeleted, ShopID, ProbeID, UnitSerialNumber) VALUES "
                       "(?, ?, ?, 0, ?, ?, ?)"),
        {ids.ann, 8125, at(2024, 1, 5, 8), db.currentShopId(), 3, QStringLiteral("HX-9")});
    const QString hydro = QStringLiteral(
        "INSERT INTO HydroRecords (TestDate, TestedByID, ActualPressure, REE, DispositionCode, "
        "CodePlus, CodeStar) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // hydroA is Bob's test on 10 May with CodePlus set; hydroB is Ann's on 1 June with CodeStar
    // set. everyColumn reads hydroA back through AB1002.
    ids.hydroA =
        insert(hydro, {at(2024, 5, 10, 10), ids.bob, 3000.4, 0.0, QStringLiteral("A"), 1, 0});
    ids.hydroB =
        insert(hydro, {at(2024, 6, 1, 9), ids.ann, 4500.0, 151.2, QStringLiteral("B"), 0, 1});
    if (!ids.acme || !ids.obrien || !ids.ann || !ids.bob || !ids.secondShop || !ids.calibration ||
        !ids.hydroA || !ids.hydroB)
        return false;

    struct Inspection {
        QString serial;
        qint64 customer, inspector, calibration, shop, hydro;
        int result;
        QDateTime date;
        QDate mfg;
        QString maker, tracking;
        int deleted;
    };
    const qint64 shop = db.currentShopId();
    const qint64 blankCal = db.blankCalibrationRecordId();
    const qint64 blankHydro = db.blankHydroRecordId();
    // Five rows are listed by default; DEL500 is hidden as deleted, and ORPHAN1 is dropped by the
    // joins. Only AB1002 has the blank calibration, so it is the only one without eddy current.
    // Only AB1002 and O'BRIEN_1% have hydro records. The serial a\b is listed as A\B.
    const QList<Inspection> rows = {
        {"AB1001", ids.acme, ids.ann, ids.calibration, shop, blankHydro, 1, at(2024, 3, 31, 14),
         QDate(2010, 3, 1), "Luxfer", "T-100", 0},
        // Stamped at the first moment after March 31.
        {"AB1002", ids.acme, ids.bob, blankCal, shop, ids.hydroA, 2, at(2024, 4, 1),
         QDate(2012, 7, 1), "Catalina", "T-200", 0},
        {"O'BRIEN_1%", ids.obrien, ids.ann, ids.calibration, ids.secondShop, ids.hydroB, 0,
         at(2024, 2, 15, 9), QDate(2015, 1, 1), kHostileMaker, "X;Y", 0},
        {"OXBRIENZ1Q", ids.obrien, ids.bob, ids.calibration, ids.secondShop, blankHydro, 1,
         at(2024, 1, 10, 16), QDate(2010, 3, 1), "Luxfer", "", 0},
        {"a\\b", ids.acme, ids.ann, ids.calibration, shop, blankHydro, 0, at(2023, 12, 1, 11),
         QDate(2020, 1, 1), "Faber", "", 0},
        {"DEL500", ids.acme, ids.ann, ids.calibration, shop, blankHydro, 1, at(2024, 3, 1, 12),
         QDate(2010, 3, 1), "Luxfer", "", 1},
        // Its customer row does not exist: the inner joins leave it out.
        {"ORPHAN1", 99999, ids.ann, ids.calibration, shop, blankHydro, 1, at(2024, 3, 2, 12),
         QDate(2010, 3, 1), "Luxfer", "", 0},
    };
    for (const Inspection &r : rows) {
        // Every inspection gets the same comment with a comma, quotes and a line break, which the
        // exports must quote and keep intact.
        if (insert(QStringLiteral(
                       "INSERT INTO InspectionRecords (SerialNumber, CustomerID, InspectedByID, "
                       "CalibrationRecordID, ShopID, HydroRecordID, InspectionResult, "
                       "InspectionDate, MfgDate, Manufacturer, CustomerTrackingNo, IsDeleted, "
                       "DataFileID, Comments, VisualInspectionResult, Boot) VALUES (?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {r.serial, r.customer, r.inspector, r.calibration, r.shop, r.hydro, r.result,
                    r.date, r.mfg.startOfDay(), r.maker, r.tracking, r.deleted, 0,
                    QStringLiteral("checked, \"ok\"\nnext line"), 2, 1}) <= 0)
            return false;
    }
    return true;
}

// Lists column 2, the serial, of each row. A failed open or read adds a marker text, so an
// expected empty list cannot pass when the query itself failed.
QStringList listSerials(CHelixorODBCDatabase &db, const InspectionListQuery &q)
{
    InspectionListCursor cursor(db, {2});
    if (!cursor.open(q)) {
        qWarning() << cursor.error();
        return {QStringLiteral("<query failed>")};
    }
    QStringList serials;
    InspectionListRow row;
    while (cursor.nextRow(row))
        serials << row.texts.value(0);
    // A non-empty error after the loop means reading stopped before the last row.
    if (!cursor.error().isEmpty())
        serials << QStringLiteral("<read failed>");
    return serials;
}
} // namespace

// Each data-driven test runs once for each backend row from addBackendRows. PostgreSQL rows go
// through HELIXOR_SKIP_WITHOUT_PG before any database is touched.
class TestInspectionList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Clearing after each test lets every test count prompts from zero.
    void cleanup() { m_prompter.clear(); }
    void filterSelects_data();
    void filterSelects();
    void countMatchesList_data() { backendColumn(); }
    void countMatchesList();
    void serialSearchIsIndexed_data() { backendColumn(); }
    void serialSearchIsIndexed();
    void typedTextIsNeverSql_data() { backendColumn(); }
    void typedTextIsNeverSql();
    void everyColumn_data() { backendColumn(); }
    void everyColumn();
    void serialHistory_data() { backendColumn(); }
    void serialHistory();
    void lazyModel_data() { backendColumn(); }
    void lazyModel();
    void exportFromQuery_data() { backendColumn(); }
    void exportFromQuery();
    void queryChoices_data() { backendColumn(); }
    void queryChoices();

private:
    static void backendColumn()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    CHelixorODBCDatabase &database(bool pg);

    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    ScriptedPrompter m_prompter;
    std::unique_ptr<BackendDatabases> m_databases;
    std::map<bool, Ids> m_ids;
};

void TestInspectionList::initTestCase()
{
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
}

// Both backends are opened on first use, and each is filled once. All later tests share those
// rows, which is why lazyModel deletes what it adds.
CHelixorODBCDatabase &TestInspectionList::database(bool pg)
{
    if (!m_databases)
        m_databases = std::make_unique<BackendDatabases>(*m_settings, m_prompter);
    CHelixorODBCDatabase &db = m_databases->get(pg);
    if (!m_ids.count(pg)) {
        Ids ids;
        // qFatal ends the whole run, since no test can be judged on a partial fixture.
        if (!fill(db, ids))
            qFatal("the fixture could not be filled");
        m_ids[pg] = ids;
    }
    return db;
}

void TestInspectionList::filterSelects_data()
{
    QTest::addColumn<bool>("pg");
    // Each setup also receives the backend's Ids, for the filters that select by row ID.
    QTest::addColumn<std::function<void(InspectionSearchFilter &, const Ids &)>>("setup");
    QTest::addColumn<QStringList>("serials"); // newest first
    using S = std::function<void(InspectionSearchFilter &, const Ids &)>;
    // The default list is the five live inspections with a known customer, newest first.
    const QStringList all{"AB1002", "AB1001", "O'BRIEN_1%", "OXBRIENZ1Q", "A\\B"};
    struct Case {
        const char *name;
        S setup;
        QStringList serials;
    };
    // On wildcards: O_BRIEN_1% matches both O'BRIEN_1% and OXBRIENZ1Q. Each _ stands for one
    // character (' or X, then _ or Z), and the trailing % matches both % and Q. The pattern
    // O'BRIEN_1% matches only its own row, since ' is no wildcard and X differs. The manufacturer
    // is matched whole, so Lux% finds nothing.
    const QList<Case> cases = {
        {"defaults", [](auto &, auto &) {}, all},
        {"serial prefix", [](auto &f, auto &) { f.serialNumber = "AB%"; }, {"AB1002", "AB1001"}},
        {"serial any case", [](auto &f, auto &) { f.serialNumber = " ab1001 "; }, {"AB1001"}},
        {"serial with quote and wildcards",
         [](auto &f, auto &) { f.serialNumber = "O'BRIEN_1%"; },
         {"O'BRIEN_1%"}},
        {"underscore matches one character",
         [](auto &f, auto &) { f.serialNumber = "O_BRIEN_1%"; },
         {"O'BRIEN_1%", "OXBRIENZ1Q"}},
        {"backslash is no escape", [](auto &f, auto &) { f.serialNumber = "A\\B"; }, {"A\\B"}},
        {"serial injection", [](auto &f, auto &) { f.serialNumber = "' OR '1'='1"; }, {}},
        {"tracking pattern",
         [](auto &f, auto &) { f.customerTrackingNo = "T-%"; },
         {"AB1002", "AB1001"}},
        {"tracking with semicolon",
         [](auto &f, auto &) { f.customerTrackingNo = "X;Y"; },
         {"O'BRIEN_1%"}},
        {"manufacturer",
         [](auto &f, auto &) { f.manufacturer = "Luxfer"; },
         {"AB1001", "OXBRIENZ1Q"}},
        {"manufacturer any", [](auto &f, auto &) { f.manufacturer = "Any"; }, all},
        {"manufacturer is matched whole, not as SQL",
         [](auto &f, auto &) { f.manufacturer = kHostileMaker; },
         {"O'BRIEN_1%"}},
        {"manufacturer percent is no wildcard",
         [](auto &f, auto &) { f.manufacturer = "Lux%"; },
         {}},
        {"inspected from March 31",
         [](auto &f, auto &) {
             // From 31 March takes in AB1001 at 14:00 that day and AB1002 at midnight on 1 April.
             f.dateFromEnabled = 1;
             f.dateFrom = DateValue::fromDate(QDate(2024, 3, 31));
         },
         {"AB1002", "AB1001"}},
        {"inspected up to March 31",
         [](auto &f, auto &) {
             // Up to 31 March covers that whole day: AB1001 at 14:00 is in, but AB1002 at midnight
             // on 1 April is out.
             f.dateToEnabled = 1;
             f.dateTo = DateValue::fromDate(QDate(2024, 3, 31));
         },
         {"AB1001", "O'BRIEN_1%", "OXBRIENZ1Q", "A\\B"}},
        {"inspected in February and March",
         [](auto &f, auto &) {
             // O'BRIEN_1% (15 February) and AB1001 (31 March) fall inside. OXBRIENZ1Q (10 January)
             // is too early, and DEL500 (1 March) is deleted.
             f.dateFromEnabled = f.dateToEnabled = 1;
             f.dateFrom = DateValue::fromDate(QDate(2024, 2, 1));
             f.dateTo = DateValue::fromDate(QDate(2024, 3, 31));
         },
         {"AB1001", "O'BRIEN_1%"}},
        {"made from July 2012",
         [](auto &f, auto &) {
             // The lower manufacture bound is inclusive: AB1002, made 1 July 2012, is in, along
             // with O'BRIEN_1% (2015) and A\B (2020).
             f.mfgFromEnabled = 1;
             f.mfgFrom = DateValue::fromDate(QDate(2012, 7, 1));
         },
         {"AB1002", "O'BRIEN_1%", "A\\B"}},
        {"made up to March 2010",
         [](auto &f, auto &) {
             // The upper bound is inclusive too: both live cylinders made on 1 March 2010 are in.
             // DEL500 shares that date but is deleted.
             f.mfgToEnabled = 1;
             f.mfgTo = DateValue::fromDate(QDate(2010, 3, 1));
         },
         {"AB1001", "OXBRIENZ1Q"}},
        {"customer",
         [](auto &f, auto &ids) {
             // The ID selects the rows. The hostile name travels in the filter as well and must
             // not break the query.
             f.customerID = int(ids.obrien);
             f.customerName = kHostileCustomer;
         },
         {"O'BRIEN_1%", "OXBRIENZ1Q"}},
        {"eddy current yes",
         [](auto &f, auto &) { f.eddyCurrentPerformed = 1; },
         {"AB1001", "O'BRIEN_1%", "OXBRIENZ1Q", "A\\B"}},
        {"eddy current no", [](auto &f, auto &) { f.eddyCurrentPerformed = 0; }, {"AB1002"}},
        {"passed", [](auto &f, auto &) { f.resultCode = 1; }, {"AB1001", "OXBRIENZ1Q"}},
        {"failed", [](auto &f, auto &) { f.resultCode = 2; }, {"AB1002"}},
        {"not determined", [](auto &f, auto &) { f.resultCode = 0; }, {"O'BRIEN_1%", "A\\B"}},
        {"inspector",
         [](auto &f, auto &ids) { f.inspectorID = int(ids.bob); },
         {"AB1002", "OXBRIENZ1Q"}},
        {"shop",
         [](auto &f, auto &ids) { f.shopID = int(ids.secondShop); },
         {"O'BRIEN_1%", "OXBRIENZ1Q"}},
        {"show deleted",
         [](auto &f, auto &) { f.showDeleted = 1; },
         {"AB1002", "AB1001", "DEL500", "O'BRIEN_1%", "OXBRIENZ1Q", "A\\B"}},
        {"serial, customer and result",
         [](auto &f, auto &ids) {
             // O% matches O'BRIEN_1% and OXBRIENZ1Q; result code 0 keeps only the first.
             f.serialNumber = "O%";
             f.customerID = int(ids.obrien);
             f.resultCode = 0;
         },
         {"O'BRIEN_1%"}},
        {"date, inspector and eddy current",
         [](auto &f, auto &ids) {
             // Ann's live inspections from 1 January 2024 are AB1001 and O'BRIEN_1%. Both have a
             // calibration record, so the eddy-current condition keeps both; A\B falls before the
             // date.
             f.dateFromEnabled = 1;
             f.dateFrom = DateValue::fromDate(QDate(2024, 1, 1));
             f.inspectorID = int(ids.ann);
             f.eddyCurrentPerformed = 1;
         },
         {"AB1001", "O'BRIEN_1%"}},
        {"hydro tests completed",
         [](auto &f, auto &) { f.hydroMode = true; },
         {"AB1002", "O'BRIEN_1%"}},
        {"hydro disposition B",
         [](auto &f, auto &) {
             // The disposition is given as the character's code in resultCode; hydroB's B picks
             // O'BRIEN_1%.
             f.hydroMode = true;
             f.resultCode = 'B';
         },
         {"O'BRIEN_1%"}},
        {"hydro tested from June",
         [](auto &f, auto &) {
             // In hydro mode the date range applies to the hydro test. hydroB on 1 June is in and
             // hydroA on 10 May is out, although O'BRIEN_1% was inspected in February.
             f.hydroMode = true;
             f.dateFromEnabled = 1;
             f.dateFrom = DateValue::fromDate(QDate(2024, 6, 1));
         },
         {"O'BRIEN_1%"}},
        {"hydro operator",
         [](auto &f, auto &ids) {
             // OXBRIENZ1Q is also Bob's inspection but has the blank hydro record, so only AB1002
             // is listed.
             f.hydroMode = true;
             f.inspectorID = int(ids.bob);
         },
         {"AB1002"}},
    };
    // Every case is added once per backend, with a row name such as sqlite defaults.
    for (bool pg : backends()) {
        for (const Case &c : cases)
            QTest::addRow("%s %s", pg ? "postgresql" : "sqlite", c.name)
                << pg << c.setup << c.serials;
    }
}

void TestInspectionList::filterSelects()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    QFETCH(std::function<void(InspectionSearchFilter &, const Ids &)>, setup);
    QFETCH(QStringList, serials);
    CHelixorODBCDatabase &db = database(pg);
    InspectionSearchFilter filter(kToday);
    // Setup gets the IDs recorded when this backend was filled.
    setup(filter, m_ids[pg]);
    // The list's order is the inspection date, newest first.
    const auto q = InspectionListQuery::build({2, 3}, filter, false, std::nullopt, db.dialect(),
                                              db.blankCalibrationRecordId());
    QCOMPARE(listSerials(db, q), serials);
    QCOMPARE(m_prompter.count(), 0);
}

void TestInspectionList::countMatchesList()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    InspectionSearchFilter filter(kToday);
    // Serial % matches every serial, and showDeleted adds DEL500, for six rows. ORPHAN1 is still
    // left out, so the count agrees with the list.
    filter.serialNumber = QStringLiteral("%");
    filter.showDeleted = 1;
    const auto q = InspectionListQuery::build({9}, filter, false, std::nullopt, db.dialect(),
                                              db.blankCalibrationRecordId());
    qint64 n = -1;
    QVERIFY(InspectionListCursor::count(db, q, n));
    QCOMPARE(n, 6);
    QCOMPARE(InspectionListQuery::totalText(n, q.description),
             QStringLiteral("Total Records: 6, Filter: Serial# = % and Show Deleted Records"));
}

// A serial-number search ignores case; on a shop's million inspections it is
// quick only when an index serves that very comparison, bound pattern and all.
void TestInspectionList::serialSearchIsIndexed()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    InspectionSearchFilter filter(kToday);
    filter.serialNumber = QStringLiteral("ab10%");
    filter.showDeleted = 1; // the serial number alone
    // The bound condition yields an SQL prefix and its values. Closing the prefix with 1 = 1
    // leaves the serial comparison as the only condition in the plan.
    const BoundCondition c = filter.boundCondition(db.dialect(), db.blankCalibrationRecordId());
    const QString select =
        QStringLiteral("SELECT InspectionRecords.ID FROM InspectionRecords WHERE ") + c.sql +
        QStringLiteral("1 = 1");
    // A handful of rows is read faster without an index; the question is only
    // whether the index can answer the comparison at all.
    if (pg)
        QVERIFY(db.exec(QStringLiteral("SET enable_seqscan = off")));
    QSqlQuery q(db.connection());
    QVERIFY(q.prepare((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) +
                      select));
    for (qsizetype i = 0; i < c.values.size(); ++i)
        q.bindValue(int(i), db.toDb(c.values.at(i)));
    const bool ran = q.exec();
    QStringList plan;
    while (ran && q.next())
        plan << q.value(q.record().count() - 1).toString();
    // finish() releases the statement before RESET runs on the same connection. RESET also comes
    // before the checks, so a failed EXPLAIN cannot leave sequential scans off for later tests.
    q.finish();
    if (pg)
        QVERIFY(db.exec(QStringLiteral("RESET enable_seqscan")));
    QVERIFY2(ran, qPrintable(q.lastError().text()));
    const QString index = pg ? QStringLiteral("ix_inspection_serial_lower")
                             : QStringLiteral("IX_Inspection_Serial_NoCase");
    QVERIFY2(plan.join(u'\n').contains(index, Qt::CaseInsensitive), qPrintable(plan.join(u'\n')));
    // The same filter as a list still finds AB1002 and AB1001 from the lower-case ab10%.
    QCOMPARE(
        listSerials(db, InspectionListQuery::build({2}, filter, false, std::nullopt, db.dialect(),
                                                   db.blankCalibrationRecordId())),
        (QStringList{"AB1002", "AB1001"}));
}

void TestInspectionList::typedTextIsNeverSql()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    // Each attack is typed into every text entry at once and run in both modes and as a serial
    // history; every run must list nothing.
    const QStringList attacks = {
        QStringLiteral("x'; DELETE FROM InspectionRecords; --"),
        QStringLiteral("x'); DROP TABLE Customers; --"),
        QStringLiteral("' OR 1=1 OR '"),
        QStringLiteral("\\'; UPDATE InspectionRecords SET IsDeleted = 1; --"),
        QStringLiteral("%' UNION SELECT Name FROM Settings --"),
    };
    const qint64 before = count(db, QStringLiteral("InspectionRecords"));
    for (const QString &attack : attacks) {
        InspectionSearchFilter filter(kToday);
        filter.serialNumber = attack;
        filter.customerTrackingNo = attack;
        filter.manufacturer = attack;
        filter.customerName = filter.inspectorName = filter.shopName = attack;
        for (bool hydro : {false, true}) {
            filter.hydroMode = hydro;
            const auto q = InspectionListQuery::build({1, 2, 3, 4, 9}, filter, hydro, std::nullopt,
                                                      db.dialect(), db.blankCalibrationRecordId());
            QCOMPARE(listSerials(db, q), QStringList());
        }
        const auto history = InspectionListQuery::build({2}, filter, false, attack, db.dialect(),
                                                        db.blankCalibrationRecordId());
        QCOMPARE(listSerials(db, history), QStringList());
    }
    // An unchanged row count, still exactly one deleted row, and the hostile customer intact show
    // that nothing was deleted, updated or dropped.
    QCOMPARE(count(db, QStringLiteral("InspectionRecords")), before);
    QCOMPARE(count(db, QStringLiteral("InspectionRecords WHERE IsDeleted = 1")), 1);
    QCOMPARE(count(db, QStringLiteral("Customers WHERE Name = ?"), {kHostileCustomer}), 1);
}

void TestInspectionList::everyColumn()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    QList<int> columns;
    // Columns 67 down to 0, reversed, so cell(id) reads row.texts at 67 - id and the first heading
    // belongs to column 67.
    for (int id = 67; id >= 0; --id)
        columns << id;
    InspectionSearchFilter filter(kToday);
    filter.serialNumber = QStringLiteral("AB1002");
    const auto q = InspectionListQuery::build(columns, filter, false, std::nullopt, db.dialect(),
                                              db.blankCalibrationRecordId());
    InspectionListCursor cursor(db, columns, false,
                                QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY2(cursor.open(q), qPrintable(cursor.error()));
    InspectionListRow row;
    QVERIFY2(cursor.nextRow(row), qPrintable(cursor.error()));
    QCOMPARE(row.texts.size(), 68);
    auto cell = [&](int id) { return row.texts.at(67 - id); };
    QCOMPARE(cell(0), QStringLiteral("4/1/24"));
    QCOMPARE(cell(1), QStringLiteral("Acme Diving"));
    QCOMPARE(cell(2), QStringLiteral("AB1002"));
    QCOMPARE(cell(4), QStringLiteral("Bob Jones"));
    QCOMPARE(cell(7), QStringLiteral("07/2012"));
    QCOMPARE(cell(8), QStringLiteral("Failed"));
    QCOMPARE(cell(9), QStringLiteral("checked, \"ok\"\nnext line"));
    QCOMPARE(cell(41), QStringLiteral("Yes"));
    QCOMPARE(cell(44), QStringLiteral("Condemned"));
    QCOMPARE(cell(45), QStringLiteral("5/10/24"));
    QCOMPARE(cell(46), QStringLiteral("Bob Jones"));
    // hydroA's pressure of 3000.4 is shown as 3000.
    QCOMPARE(cell(49), QStringLiteral("3000"));
    QCOMPARE(cell(51), QStringLiteral("N/A"));
    QCOMPARE(cell(62), QStringLiteral("A"));
    // hydroA's CodePlus 1 and CodeStar 0 read Yes and No.
    QCOMPARE(cell(65), QStringLiteral("Yes"));
    QCOMPARE(cell(66), QStringLiteral("No"));
    QCOMPARE(cell(67), QStringLiteral("T-200"));
    QCOMPARE(cursor.headings().first(), QStringLiteral("C. Tracking No"));
    QVERIFY(row.id > 0);
    QCOMPARE(row.isDeleted, 0);
    // Only AB1002 matches, and reaching the end of the rows leaves no error.
    QVERIFY(!cursor.nextRow(row));
    QCOMPARE(cursor.error(), QString());
}

void TestInspectionList::serialHistory()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    InspectionSearchFilter filter(kToday);
    filter.serialNumber = QStringLiteral("AB%"); // one cylinder's history ignores the filter
    // A history names one serial and lists its inspections whatever the serial filter says.
    const auto exact = InspectionListQuery::build({2}, filter, false, QStringLiteral("O'BRIEN_1%"),
                                                  db.dialect(), db.blankCalibrationRecordId());
    QCOMPARE(listSerials(db, exact), QStringList{QStringLiteral("O'BRIEN_1%")});
    // The history is an exact match: a wildcard in a serial number is a character.
    const auto pattern =
        InspectionListQuery::build({2}, filter, false, QStringLiteral("O_BRIEN_1%"), db.dialect(),
                                   db.blankCalibrationRecordId());
    QCOMPARE(listSerials(db, pattern), QStringList());
}

void TestInspectionList::lazyModel()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    const Ids &ids = m_ids[pg];
    // kBulk must exceed BatchSize for the fetch checks below.
    constexpr int kBulk = 600;
    // The bulk rows go again however this test ends: the other tests list the fixture.
    struct Cleanup {
        CHelixorODBCDatabase &db;
        bool open = false; // a transaction of the test is under way
        // Runs on every exit, including the early return of a failed QVERIFY. It rolls back a
        // transaction still open, then deletes the BULK rows whether or not they were committed.
        ~Cleanup()
        {
            if (open)
                db.rollback();
            db.exec(
                QStringLiteral("DELETE FROM InspectionRecords WHERE SerialNumber LIKE 'BULK%'"));
        }
    } cleanup{db};
    QVERIFY(db.transaction());
    // Set only after the transaction has begun and cleared after commit, so the destructor rolls
    // back only a transaction still open.
    cleanup.open = true;
    // Rows are an hour apart from 1 January 2020, with result i % 3 and data file 1000 + i.
    // BULK0599 is the newest, with result 2 (Failed) and data file 1599. BULK0598 has 1 (Passed),
    // and BULK0597 has 0 (Not Determined).
    for (int i = 0; i < kBulk; ++i) {
        QVERIFY(db.exec(
            QStringLiteral("INSERT INTO InspectionRecords (SerialNumber, CustomerID, "
                           "InspectedByID, CalibrationRecordID, ShopID, HydroRecordID, "
                           "InspectionResult, InspectionDate, IsDeleted, DataFileID) VALUES (?, "
                           "?, ?, ?, ?, ?, ?, ?, 0, ?)"),
            {QStringLiteral("BULK%1").arg(i, 4, 10, QChar(u'0')), ids.acme, ids.ann,
             ids.calibration, db.currentShopId(), db.blankHydroRecordId(), i % 3,
             at(2020, 1, 1).addSecs(3600LL * i), 1000 + i}));
    }
    QVERIFY(db.commit());
    cleanup.open = false;

    InspectionSearchFilter filter(kToday);
    // BULK% keeps the fixture's own rows out of this list.
    filter.serialNumber = QStringLiteral("BULK%");
    const QList<int> columns{2, 8};
    const auto q = InspectionListQuery::build(columns, filter, false, std::nullopt, db.dialect(),
                                              db.blankCalibrationRecordId());
    InspectionListModel model;
    QVERIFY2(model.setQuery(db, q, columns), qPrintable(model.lastError()));
    QCOMPARE(model.totalCount(), kBulk);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Insp. Result"));
    // Only the first batch is loaded until fetchMore is called.
    QCOMPARE(model.rowCount(), InspectionListModel::BatchSize);
    QVERIFY(model.canFetchMore());
    // Newest first: the last one inserted heads the list.
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("BULK0599"));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Failed"));
    // Failed results are drawn in red; the serial column has no foreground of its own.
    QCOMPARE(model.data(model.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(192, 0, 0));
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("Passed"));
    QCOMPARE(model.data(model.index(2, 1)).toString(), QStringLiteral("Not Determined"));
    QVERIFY(!model.data(model.index(0, 0), Qt::ForegroundRole).isValid());
    QCOMPARE(model.dataFileId(0), 1599);
    while (model.canFetchMore())
        model.fetchMore();
    QCOMPARE(model.rowCount(), kBulk);
    QCOMPARE(model.data(model.index(kBulk - 1, 0)).toString(), QStringLiteral("BULK0000"));
    QCOMPARE(model.lastError(), QString());

    // A statement that cannot run leaves the model empty and says why.
    InspectionListQuery broken = q;
    // Renaming a selected column makes the statement fail when it is run.
    broken.listSql.replace(QLatin1String("InspectionRecords.ID,"),
                           QLatin1String("InspectionRecords.NoSuchColumn,"));
    QVERIFY(!model.setQuery(db, broken, columns));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.lastError().isEmpty());
    QVERIFY(!model.canFetchMore());
    model.clear();
}

void TestInspectionList::exportFromQuery()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    InspectionSearchFilter filter(kToday);
    // Acme's live inspections are AB1002, AB1001 and A\B; DEL500 is deleted.
    filter.customerID = int(m_ids[pg].acme);
    const QList<int> columns{2, 1, 9};
    const auto q = InspectionListQuery::build(columns, filter, false, std::nullopt, db.dialect(),
                                              db.blankCalibrationRecordId());
    const QString csv = m_dir.filePath(QStringLiteral("list.csv"));
    const QString xlsx = m_dir.filePath(QStringLiteral("list.xlsx"));
    {
        // Each writer gets its own freshly opened cursor in its own block.
        InspectionListCursor rows(db, columns);
        QVERIFY(rows.open(q));
        QCOMPARE(ReportExport::writeCsv(csv, rows, m_prompter), ReportExport::Result::Written);
    }
    {
        InspectionListCursor rows(db, columns);
        QVERIFY(rows.open(q));
        QCOMPARE(ReportExport::writeXlsx(xlsx, rows, m_prompter), ReportExport::Result::Written);
    }
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The CSV starts with the UTF-8 byte order mark. Every field is quoted, inner quotes are
    // doubled, the line break stays inside the quotes, and each row ends with CRLF.
    const QByteArray comment = "\"checked, \"\"ok\"\"\nnext line\"\r\n";
    QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF\"Serial #\",\"Customer\",\"Comments\"\r\n") +
                              "\"AB1002\",\"Acme Diving\"," + comment +
                              "\"AB1001\",\"Acme Diving\"," + comment +
                              "\"A\\B\",\"Acme Diving\"," + comment);
    // The sheet has headings in row 1 and the three inspections in rows 2 to 4, with the comment
    // text unchanged.
    const auto cells = readXlsxCells(xlsx);
    QCOMPARE(cells.value("A1"), QStringLiteral("Serial #"));
    QCOMPARE(cells.value("A2"), QStringLiteral("AB1002"));
    QCOMPARE(cells.value("B4"), QStringLiteral("Acme Diving"));
    QCOMPARE(cells.value("C3"), QStringLiteral("checked, \"ok\"\nnext line"));
    QVERIFY(!cells.contains("A5"));
}

void TestInspectionList::queryChoices()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    const Ids &ids = m_ids[pg];
    InspectionQueryChoices choices;
    QString error;
    // Load reports why it failed through error, which is printed if it does.
    QVERIFY2(InspectionQueryChoices::Load(db, choices, &error), qPrintable(error));
    // By name; the hidden inspector "None" is deleted and not offered.
    QCOMPARE(choices.customers, (QList<QueryChoice>{{QStringLiteral("Acme Diving"), int(ids.acme)},
                                                    {kHostileCustomer, int(ids.obrien)}}));
    QCOMPARE(choices.inspectors, (QList<QueryChoice>{{QStringLiteral("Ann Smith"), int(ids.ann)},
                                                     {QStringLiteral("Bob Jones"), int(ids.bob)}}));
    QVERIFY(
        choices.shops.contains(QueryChoice{QStringLiteral("Second Shop"), int(ids.secondShop)}));
    // The first three manufacturers come in this order, which is not alphabetical.
    QCOMPARE(choices.manufacturers.mid(0, 3),
             (QStringList{QStringLiteral("Luxfer"), QStringLiteral("Walter Kidde"),
                          QStringLiteral("Catalina")}));
    QVERIFY(choices.manufacturers.contains(QStringLiteral("CIG Gas Cylinders")));
}

QTEST_GUILESS_MAIN(TestInspectionList)
#include "tst_inspectionlist.moc"
