// The record classes on SQLite and PostgreSQL: hostile text in every text
// column round-trips and touches nothing else, the named queries find what
// they should, data files and hydro saves keep every byte and null.
#include "DatabaseFixture.h"

#include "database/CalibrationRecords.h"
#include "database/HydroRecords.h"
#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QBuffer>
#include <QSqlQuery>
#include <QTest>

#include <functional>

using namespace helixor;
using namespace helixor::test;

namespace
{
// Quotes, double quotes, semicolons, SQL keywords, a comment marker, a backslash, the LIKE
// wildcards % and _ and non-ASCII characters in one string. Every record class must store it,
// return it unchanged and change no other table, on both backends.
const QString kHostile = QStringLiteral("O'Brien \"Jr\"; DROP TABLE Customers; -- ' OR '1'='1; "
                                        "SELECT * FROM Settings; \\ % _ \u00c4\u20ac");

using Factory = std::function<std::unique_ptr<CRecordset>(CHelixorODBCDatabase &)>;

// Returns a lambda that builds a T on the given database. T must take a CHelixorODBCDatabase& and
// derive from CRecordset so that the unique_ptr converts.
template <class T> Factory make()
{
    return [](CHelixorODBCDatabase &db) { return std::make_unique<T>(db); };
}

// Picks a value that fits a column of the given type. The column index i shifts numbers and
// seconds, so neighbouring columns hold different values and a value stored in the wrong column
// shows up on read-back. An unknown type gives an invalid QVariant.
QVariant sampleValue(const ColumnDef &c, int i, const QString &text)
{
    switch (c.type) {
    case ColumnType::Int:
        return 40 + i;
    case ColumnType::Bit:
        return 1;
    case ColumnType::Float:
        return 0.25 + i;
    case ColumnType::DateTime:
        // Seconds run from 15 to 54 for any i, so the time is always valid; column 3, for example,
        // gets second 18.
        return QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15 + i % 40));
    case ColumnType::Text:
        // A positive size is the column's width, so the text is cut to fit: a width of 10 keeps
        // the first 10 characters. A size of 0 or less keeps all of it.
        return c.size > 0 ? text.left(c.size) : text;
    case ColumnType::Binary:
        // The length 8 is passed because the literal holds a NUL, where a plain C-string
        // constructor would stop. The prefix adds a 0xff byte and SQL punctuation before the UTF-8
        // text.
        return QByteArray("\0\x01'\";--\xff", 8) + text.toUtf8();
    }
    return {};
}

// Row counts of the listed tables. They are compared before and after a write to show which tables
// the write touched.
QMap<QString, qint64> tableCounts(CHelixorODBCDatabase &db)
{
    QMap<QString, qint64> out;
    for (const char *t : {"Settings", "ShopInfo", "Customers", "Inspectors", "CalibrationRecords",
                          "InspectionRecords", "DataFiles", "HydroRecords", "SelectionValues",
                          "SpecificationData", "KTTestRecords", "KTTestRecordsDetails", "Version"})
        out.insert(QLatin1String(t), count(db, QLatin1String(t)));
    return out;
}
} // namespace

// Each slot named X_data supplies the rows that Qt Test runs X with. initTestCase runs once;
// cleanup runs after every row.
class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void hostileTextRoundTrip_data();
    void hostileTextRoundTrip();
    void namedQueries_data() { backendColumn(); }
    void namedQueries();
    void dataFiles_data() { backendColumn(); }
    void dataFiles();
    void hydroSave_data() { backendColumn(); }
    void hydroSave();
    void tooLongTextIsRefused_data() { backendColumn(); }
    void tooLongTextIsRefused();

private:
    // Adds the pg column and one row per backend through addBackendRows; four of the data slots
    // share it.
    static void backendColumn()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    // One database at version 24 per backend, shared by the test functions.
    CHelixorODBCDatabase &database(bool pg);

    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    ScriptedPrompter m_prompter;
    // Built on first use by database(), after initTestCase has made m_settings. It is kept for the
    // whole run, so every test function works on the same databases and sees the rows that earlier
    // ones left.
    std::unique_ptr<BackendDatabases> m_databases;
};

void TestRecords::initTestCase()
{
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
}

void TestRecords::cleanup()
{
    // Prompt counts are checked per row (dataFiles expects exactly one), so prompts from a
    // previous row must not carry over.
    m_prompter.clear();
}

CHelixorODBCDatabase &TestRecords::database(bool pg)
{
    if (!m_databases)
        m_databases = std::make_unique<BackendDatabases>(*m_settings, m_prompter);
    return m_databases->get(pg);
}

void TestRecords::hostileTextRoundTrip_data()
{
    QTest::addColumn<bool>("pg");
    QTest::addColumn<Factory>("factory");
    const QList<std::pair<const char *, Factory>> classes = {
        {"CCustomersRecordset", make<CCustomersRecordset>()},
        {"CInspectors", make<CInspectors>()},
        {"CShopInfoRecordset", make<CShopInfoRecordset>()},
        {"CShopInfoRecordsetV9", make<CShopInfoRecordsetV9>()},
        {"CSettingsRecordset", make<CSettingsRecordset>()},
        {"CSelectionValues", make<CSelectionValues>()},
        {"CSpecificationData", make<CSpecificationData>()},
        {"CCalibrationRecords", make<CCalibrationRecords>()},
        {"CCalibrationRecordsForFix", make<CCalibrationRecordsForFix>()},
        {"CInspectionRecords", make<CInspectionRecords>()},
        {"CInspectionRecordsFileInfo", make<CInspectionRecordsFileInfo>()},
        {"CInspectionRecordsForFix", make<CInspectionRecordsForFix>()},
        {"CShipmentRecordRecordsetUpdate", make<CShipmentRecordRecordsetUpdate>()},
        {"CHydroRecords", make<CHydroRecords>()},
        {"CHydroRecordsREEandREESource", make<CHydroRecordsREEandREESource>()},
        {"CHydroRecordsUpdateElasticAndPercPerm", make<CHydroRecordsUpdateElasticAndPercPerm>()},
        {"CKTTestRecords", make<CKTTestRecords>()},
        {"CKTTestRecordsDetails", make<CKTTestRecordsDetails>()},
        {"CDataFiles", make<CDataFiles>()},
    };
    for (bool pg : backends())
        for (const auto &[name, factory] : classes)
            QTest::addRow("%s-%s", pg ? "postgresql" : "sqlite", name) << pg << factory;
}

// Writes a full row with the payload in every text column and checks that it landed in exactly one
// table and reads back intact. It then edits only the text columns and checks that nothing else
// changed.
void TestRecords::hostileTextRoundTrip()
{
    QFETCH(bool, pg);
    QFETCH(Factory, factory);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    std::unique_ptr<CRecordset> rs = factory(db);

    // Insert: every column set, texts hostile.
    const QMap<QString, qint64> before = tableCounts(db);
    rs->AddNew();
    // written is indexed like the columns. Slot 0 stays invalid because column 0 is the ID: the
    // database assigns it, and readBack checks it against insertedId.
    QVariantList written(rs->columnCount());
    for (int i = 1; i < rs->columnCount(); ++i) {
        written[i] = sampleValue(rs->columns().at(i), i, kHostile);
        rs->setValue(i, written.at(i));
    }
    QVERIFY2(rs->Update(), qPrintable(rs->lastError()));
    const qint64 id = rs->insertedId();
    QVERIFY(id > 0);
    QMap<QString, qint64> after = tableCounts(db);
    QCOMPARE(after.size(), before.size());
    int grown = 0;
    // Each table may grow by at most one row, and the growth must total exactly 1. One table at +1
    // with all others equal gives 1; a write that also touched a second table gives 2.
    for (auto it = after.begin(); it != after.end(); ++it) {
        QVERIFY2(it.value() == before.value(it.key()) || it.value() == before.value(it.key()) + 1,
                 qPrintable(it.key()));
        grown += int(it.value() - before.value(it.key()));
    }
    QCOMPARE(grown, 1);

    // Compares by the written type: date-times and doubles by value, bytes exactly, everything
    // else as text. An int written as 41 therefore matches whatever type the driver returns for
    // it.
    auto readBack = [&](const QVariantList &expected) {
        QVERIFY2(rs->FindById(id), qPrintable(rs->lastError()));
        QVERIFY(!rs->IsEOF());
        QCOMPARE(rs->value(0).toLongLong(), id);
        for (int i = 1; i < rs->columnCount(); ++i) {
            const QVariant v = rs->value(i);
            const QVariant &e = expected.at(i);
            if (e.typeId() == QMetaType::QDateTime)
                QCOMPARE(v.toDateTime(), e.toDateTime());
            else if (e.typeId() == QMetaType::Double)
                QCOMPARE(v.toDouble(), e.toDouble());
            else if (e.typeId() == QMetaType::QByteArray)
                QCOMPARE(v.toByteArray(), e.toByteArray());
            else
                QCOMPARE(v.toString(), e.toString());
        }
        // FindById must return one row only; a second row with the same ID fails here.
        QVERIFY(!rs->MoveNext());
    };
    readBack(written);

    // Edit: a second hostile text replaces the first, other rows untouched.
    QVERIFY(rs->FindById(id));
    QVERIFY(rs->Edit());
    // Non-text columns keep their first values, so readBack still expects them.
    QVariantList edited = written;
    for (int i = 1; i < rs->columnCount(); ++i) {
        if (rs->columns().at(i).type != ColumnType::Text)
            continue;
        // This text closes a quote and appends an UPDATE. The check at the end proves it was
        // stored as data and never run.
        edited[i] = sampleValue(rs->columns().at(i), i, "'; UPDATE Customers SET Name = 'x");
        rs->setValue(i, edited.at(i));
    }
    QVERIFY2(rs->Update(), qPrintable(rs->lastError()));
    readBack(edited);
    QCOMPARE(tableCounts(db), after);
    QCOMPARE(count(db, "Customers WHERE Name = 'x'"), 0);
}

// Finder methods are checked with apostrophes in their arguments. The database is shared with
// earlier tests, so the checks use contains and relative order rather than totals. The exception
// is the serial counted at the end, which only this test inserts.
void TestRecords::namedQueries()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);

    CCustomersRecordset customers(db);
    const qint64 obrien = customers.Insert({"Mary O'Brien", "1 Main", "", "", "", "", "", ""});
    const qint64 zed = customers.Insert({"Zed's", "", "", "", "", "", "", ""});
    QVERIFY(obrien > 0 && zed > obrien);
    QVERIFY(customers.FindByName("Mary O'Brien"));
    QVERIFY(!customers.IsEOF());
    QCOMPARE(customers.value(CCustomersRecordset::ID).toLongLong(), obrien);
    // After SetDeleted the finder still succeeds but returns no row, so it leaves deleted
    // customers out.
    QVERIFY(customers.SetDeleted(obrien, true));
    QVERIFY(customers.FindByName("Mary O'Brien"));
    QVERIFY(customers.IsEOF());
    // OpenList leaves the deleted customer out and is sorted by name. The sort check also covers
    // customers left behind by hostileTextRoundTrip.
    QVERIFY(customers.OpenList());
    QStringList names;
    for (; !customers.IsEOF(); customers.MoveNext())
        names << customers.text(CCustomersRecordset::Name);
    QVERIFY(names.contains("Zed's") && !names.contains("Mary O'Brien"));
    QVERIFY(std::is_sorted(names.begin(), names.end()));

    CInspectors inspectors(db);
    // The second argument acts as the IsDeleted value to match. The live inspector is found with 0
    // but not with 1, and the seeded deleted None inspector is found with 1.
    const qint64 ann = inspectors.Insert("Ann O'Neil", "PSI-1", 0);
    QVERIFY(inspectors.FindByName("Ann O'Neil", 0) && !inspectors.IsEOF());
    QCOMPARE(inspectors.value(CInspectors::ID).toLongLong(), ann);
    QVERIFY(inspectors.FindByName("Ann O'Neil", 1) && inspectors.IsEOF());
    QVERIFY(inspectors.FindByName("None", 1) && !inspectors.IsEOF());

    // History of a serial number: oldest first; hydro history skips deleted rows.
    CHydroRecords hydro(db);
    const qint64 h1 =
        hydro.Save(0, {{CHydroRecords::TestDate, QDateTime(QDate(2020, 5, 1), QTime())}});
    const qint64 h2 =
        hydro.Save(0, {{CHydroRecords::TestDate, QDateTime(QDate(2019, 5, 1), QTime())},
                       {CHydroRecords::REE, 12.5},
                       {CHydroRecords::REESource, "Stamp'd"}});
    QVERIFY(h1 > 0 && h2 > h1);
    CInspectionRecords insp(db);
    const QString serial = "SN'42; --";
    QList<qint64> ids;
    // Inspection dates are inserted out of order: ids[0] gets the middle year, ids[1] the earliest
    // and ids[2] the latest.
    for (const auto &[year, hydroId, valve] :
         {std::tuple{2021, h1, "V1"}, std::tuple{2018, h2, "V2"}, std::tuple{2023, h1, "V3"}}) {
        insp.AddNew();
        insp.setValue(CInspectionRecords::SerialNumber, serial);
        insp.setValue(CInspectionRecords::InspectionDate,
                      QDateTime(QDate(year, 1, 1), QTime(9, 0)));
        insp.setValue(CInspectionRecords::HydroRecordID, hydroId);
        insp.setValue(CInspectionRecords::ValveTrackingNo, valve);
        insp.setValue(CInspectionRecords::CalibrationRecordID, db.blankCalibrationRecordId());
        ids << insp.InsertCurrent();
        QVERIFY2(ids.last() > 0, qPrintable(insp.lastError()));
    }
    QVERIFY(insp.OpenHistory(serial));
    QList<qint64> order;
    for (; !insp.IsEOF(); insp.MoveNext())
        order << insp.value(CInspectionRecords::ID).toLongLong();
    // OpenHistory sorts by InspectionDate, earliest first.
    QCOMPARE(order, (QList<qint64>{ids[1], ids[0], ids[2]}));
    QVERIFY(insp.SetDeleted(ids[2], true));
    QVERIFY(insp.OpenHydroHistory(serial));
    order.clear();
    for (; !insp.IsEOF(); insp.MoveNext())
        order << insp.value(CInspectionRecords::ID).toLongLong();
    QCOMPARE(order, (QList<qint64>{ids[1], ids[0]})); // by hydro test date: 2019, 2020

    CInspectionRecordsFileInfo info(db);
    QVERIFY(info.OpenFor(ids[0]) && !info.IsEOF());
    QVERIFY(info.OpenFor(ids[2]) && info.IsEOF()); // deleted

    CInspectionRecordsLookupValveTrackingNo valve(db);
    // The filter is a raw WHERE fragment whose ? is bound from the list. It joins to HydroRecords,
    // so REE and REESource come from h2, which is linked to ids[1] with valve V2.
    QVERIFY(valve.OpenWithFilter("InspectionRecords.HydroRecordID = HydroRecords.ID AND "
                                 "ValveTrackingNo = ?",
                                 {"V2"}));
    QVERIFY(!valve.IsEOF());
    QCOMPARE(valve.value(CInspectionRecordsLookupValveTrackingNo::ID).toLongLong(), ids[1]);
    QCOMPARE(valve.real(CInspectionRecordsLookupValveTrackingNo::REE), 12.5);
    QCOMPARE(valve.text(CInspectionRecordsLookupValveTrackingNo::REESource), QString("Stamp'd"));

    // Shipment search: the inspection's serial is its calibration's probe serial.
    CCalibrationRecords cal(db);
    cal.AddNew();
    cal.setValue(CCalibrationRecords::ProbeSerialNo, "P'1");
    cal.setValue(CCalibrationRecords::UnitSerialNumber, "U1");
    const qint64 calId = cal.InsertCurrent();
    QVERIFY(calId > 0);
    insp.AddNew();
    insp.setValue(CInspectionRecords::SerialNumber, "P'1");
    insp.setValue(CInspectionRecords::CalibrationRecordID, calId);
    insp.setValue(CInspectionRecords::InspectionDate, QDateTime(QDate(2022, 1, 1), QTime()));
    const qint64 shipped = insp.InsertCurrent();
    CShipmentRecordRecordset shipment(db);
    // The Probe search compares the inspection serial with the calibration's ProbeSerialNo. The
    // Unit search for the same text finds nothing because the unit serial is U1.
    QVERIFY(shipment.Search("P'1", CShipmentRecordRecordset::Match::Probe) && !shipment.IsEOF());
    QCOMPARE(shipment.value(CShipmentRecordRecordset::ID).toLongLong(), shipped);
    QVERIFY(shipment.Search("P'1", CShipmentRecordRecordset::Match::Unit) && shipment.IsEOF());

    CSelectionValues values(db);
    // Value type 8 comes with four seed values, read back in this order.
    QVERIFY(values.OpenType(8));
    QStringList gases;
    for (; !values.IsEOF(); values.MoveNext())
        gases << values.text(CSelectionValues::Val);
    QCOMPARE(gases, QStringList({"Air", "Oxygen", "Nitrogen", "NitrOx"}));
    const qint64 spec = values.Insert(9, "DOT-3AL'x");
    CSpecificationData specs(db);
    specs.AddNew();
    specs.setValue(CSpecificationData::SpecID, spec);
    specs.setValue(CSpecificationData::HTargetPressureNumerator, 5);
    specs.setValue(CSpecificationData::HTargetPressureDenominator, 3);
    QVERIFY(specs.Update());
    QVERIFY(specs.FindBySpecText("DOT-3AL'x") && !specs.IsEOF());
    QCOMPARE(specs.intValue(CSpecificationData::HTargetPressureNumerator), 5);
    // A prefix of the stored text finds nothing, so the match is on the whole text.
    QVERIFY(specs.FindBySpecText("DOT-3AL") && specs.IsEOF());

    qint64 n = 0;
    CGetSingleLongValueFromDatabase single(db);
    QVERIFY(
        single.Get("SELECT COUNT(*) FROM InspectionRecords WHERE SerialNumber = ?", {serial}, n));
    // This count has no IsDeleted filter, so the deleted ids[2] still counts, giving three rows.
    QCOMPARE(n, 3);
}

void TestRecords::dataFiles()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    // Each byte is i*7 mod 256, so zero and high bytes both occur and neighbouring bytes differ;
    // byte 37 is 259 mod 256 = 3.
    QByteArray data(CDataFiles::MaxDataFileSize, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 % 256);
    CDataFiles files(db);
    const qint64 id = files.Save(data, 0);
    QVERIFY(id > 0);
    CDataFiles reader(db);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // Stale contents in the buffer show that Load replaces what was there and rewinds to the
    // start.
    buffer.write("old contents that must go");
    QVERIFY(reader.Load(buffer, id));
    QCOMPARE(buffer.pos(), 0);
    QCOMPARE(buffer.data(), data);

    // Overwriting keeps the ID; a file over the limit is refused, nothing written.
    const QByteArray smaller("VIS\0\x01\x02'--", 10);
    QCOMPARE(files.Save(smaller, id), id);
    QVERIFY(reader.Load(buffer, id));
    // The shorter file replaces the longer one completely; no tail of the first file remains.
    QCOMPARE(buffer.data(), smaller);
    const qint64 rows = count(db, "DataFiles");
    // The refusal returns 0 and shows one prompt. The row count taken just before shows that
    // nothing was written.
    QCOMPARE(files.Save(QByteArray(CDataFiles::MaxDataFileSize + 1, 'x'), 0), 0);
    QCOMPARE(m_prompter.count(), 1);
    QCOMPARE(count(db, "DataFiles"), rows);
    QVERIFY(!reader.Load(buffer, id + 1000));
}

// Save(0, ...) inserts and returns the new ID. Save(id, ...) writes only the listed columns of
// that row and returns id. An ID with no row returns -1.
void TestRecords::hydroSave()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    CHydroRecords hydro(db);
    const QDateTime retest(QDate(2015, 3, 4), QTime(0, 0));
    // The first save writes the retest date, the hostile remarks and a code. The second save lists
    // only two columns, so the remarks must survive it untouched.
    const qint64 id = hydro.Save(0, {{CHydroRecords::ReTestOriginalDate, retest},
                                     {CHydroRecords::Remarks, kHostile},
                                     {CHydroRecords::DispositionCode, "A"}});
    QVERIFY(id > 0);
    QVERIFY(hydro.FindById(id) && !hydro.IsEOF());
    QCOMPARE(hydro.dateTime(CHydroRecords::ReTestOriginalDate), retest);
    // Saving with an empty retest date clears it; the other columns stay.
    QCOMPARE(hydro.Save(id, {{CHydroRecords::ReTestOriginalDate, QVariant()},
                             {CHydroRecords::DispositionCode, "B"}}),
             id);
    QVERIFY(hydro.FindById(id) && !hydro.IsEOF());
    QVERIFY(hydro.isNull(CHydroRecords::ReTestOriginalDate));
    QCOMPARE(hydro.text(CHydroRecords::DispositionCode), QString("B"));
    QCOMPARE(hydro.text(CHydroRecords::Remarks), kHostile);
    QCOMPARE(hydro.Save(id + 1000, {{CHydroRecords::DispositionCode, "C"}}), -1);
}

// Exactly CommentsLength characters are stored in full. An overlong Agency makes InsertCurrent
// return -1 and name the column in lastError, and only the first insert adds a row.
void TestRecords::tooLongTextIsRefused()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    CInspectionRecords insp(db);
    const qint64 rows = count(db, "InspectionRecords");
    insp.AddNew();
    insp.setValue(CInspectionRecords::Comments, QString(CInspectionRecords::CommentsLength, u'c'));
    const qint64 id = insp.InsertCurrent();
    QVERIFY(id > 0);
    QVERIFY(insp.FindById(id) && !insp.IsEOF());
    QCOMPARE(insp.text(CInspectionRecords::Comments).size(), CInspectionRecords::CommentsLength);
    insp.AddNew();
    insp.setValue(CInspectionRecords::SerialNumber, "ok");
    insp.setValue(CInspectionRecords::Agency, QString(21, u'a'));
    QCOMPARE(insp.InsertCurrent(), -1);
    QVERIFY2(insp.lastError().contains("Agency"), qPrintable(insp.lastError()));
    QCOMPARE(count(db, "InspectionRecords"), rows + 1);
}

// Only QCoreApplication is needed because this test builds no widgets.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
