// A cylinder's history and the shop record, on SQLite and on PostgreSQL.
#include "../database/DatabaseFixture.h"

#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"
#include "document/DocumentFields.h"
#include "records/CylinderHistory.h"
#include "records/ShopRecord.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QTest>

#include <memory>

using namespace helixor;
using namespace helixor::test;

// Each slot runs once per backend row from addBackends, and all rows share one settings file and
// one set of databases.
class TestShopHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void history_data() { addBackends(); }
    void history();
    void shopRecord_data() { addBackends(); }
    void shopRecord();

private:
    // Gives a data slot its boolean pg column, true for the PostgreSQL row, and lets
    // addBackendRows add the rows themselves.
    static void addBackends()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    CHelixorODBCDatabase &database(bool pg);
    qint64 addInspection(CHelixorODBCDatabase &db, qint64 customer, const QString &serial,
                         const QDateTime &when, int result, bool deleted);

    // Holds settings.ini for the whole run; it is declared first, so it is destroyed after
    // m_settings and m_databases, which use it.
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<BackendDatabases> m_databases;
};

void TestShopHistory::initTestCase()
{
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
}

// Creates the backends on first use rather than in initTestCase, so m_settings, set there, already
// exists; later calls reuse the same BackendDatabases.
CHelixorODBCDatabase &TestShopHistory::database(bool pg)
{
    if (!m_databases)
        m_databases = std::make_unique<BackendDatabases>(*m_settings, m_prompter);
    return m_databases->get(pg);
}

// Stores one inspection and returns its new id, or a value of zero or below when the insert fails;
// a deleted row is inserted first and then marked, so it exists but is flagged.
qint64 TestShopHistory::addInspection(CHelixorODBCDatabase &db, qint64 customer,
                                      const QString &serial, const QDateTime &when, int result,
                                      bool deleted)
{
    CInspectionRecords rs(db);
    rs.AddNew();
    rs.setValue(CInspectionRecords::CustomerID, customer);
    rs.setValue(CInspectionRecords::SerialNumber, serial);
    rs.setValue(CInspectionRecords::Manufacturer, QStringLiteral("LUXFER"));
    rs.setValue(CInspectionRecords::InspectionDate, when);
    rs.setValue(CInspectionRecords::InspectionResult, result);
    // Cracks are recorded only for result 2, which lets history() check that cracksFound follows
    // the result.
    rs.setValue(CInspectionRecords::CracksFound, result == 2 ? 1 : 0);
    const qint64 id = rs.InsertCurrent();
    if (id > 0 && deleted)
        rs.SetDeleted(id, true);
    return id;
}

// Newest first, deleted rows left out, customer names joined, and a serial
// number full of SQL finds exactly its own rows.
void TestShopHistory::history()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    CCustomersRecordset customers(db);
    CCustomersRecordset::Data acmeData;
    acmeData.name = QStringLiteral("Acme Dive");
    const qint64 acme = customers.Insert(acmeData);
    QVERIFY(acme > 0);
    const QString hostile = QStringLiteral("A1' OR '1'='1");
    const QDateTime day(QDate(2026, 3, 1), QTime(10, 0));
    addInspection(db, acme, hostile, day, 1, false);
    addInspection(db, acme, hostile, day.addDays(30), 2, false);
    addInspection(db, acme, hostile, day.addDays(60), 1, true);
    addInspection(db, acme, QStringLiteral("OTHER"), day.addDays(90), 1, false);
    // Customer id 999999 matches no customer, so this row still comes back but with an empty
    // customer name, as rows->at(1) shows.
    addInspection(db, 999999, hostile, day.addDays(10), 0, false); // customer row gone

    QString error;
    // Expected order by date: day+30 (result 2, cracks 1), day+10 (no customer), then day; the
    // day+60 row is deleted and OTHER is another cylinder.
    const auto rows = ReadCylinderHistory(db, hostile, &error);
    QVERIFY2(rows, qPrintable(error));
    QCOMPARE(rows->size(), 3);
    QCOMPARE(rows->at(0).inspectionDate, day.addDays(30));
    QCOMPARE(rows->at(0).result, 2);
    QCOMPARE(rows->at(0).cracksFound, 1);
    QCOMPARE(rows->at(0).customer, QStringLiteral("Acme Dive"));
    QCOMPARE(rows->at(1).customer, QString());
    QCOMPARE(rows->at(2).inspectionDate, day);
    QCOMPARE(rows->at(2).serialNumber, hostile);

    // No error pointer is passed here; an unknown serial gives an engaged optional holding an
    // empty list, not a failure.
    const auto none = ReadCylinderHistory(db, QStringLiteral("NEVER SEEN"));
    QVERIFY(none);
    QVERIFY(none->isEmpty());
}

void TestShopHistory::shopRecord()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    CShopInfoRecordset shops(db);
    CShopInfoRecordset::Data data;
    data.name = QStringLiteral("Bench Cylinder Works");
    data.address = QStringLiteral("1 Quay Street");
    data.address2 = QStringLiteral("Unit 4");
    data.city = QStringLiteral("Portsmouth");
    data.state = QStringLiteral("NH");
    data.zipCode = QStringLiteral("03801");
    data.phone = QStringLiteral("555-0100");
    data.email = QStringLiteral("bench@example.com");
    data.shopCode = QStringLiteral("BCW");
    data.rin = QStringLiteral("M1234");
    const qint64 id = shops.Insert(data);
    QVERIFY(id > 0);

    DocumentFields f;
    // Loads by the id that Insert returned and fills the document's shop fields, which are checked
    // one by one below.
    QVERIFY(LoadShopRecord(db, int(id), f));
    QCOMPARE(f.shopName, data.name);
    QCOMPARE(f.shopAddress1, data.address);
    QCOMPARE(f.shopAddress2, data.address2);
    QCOMPARE(f.shopCityStateZip, data.city);
    QCOMPARE(f.shopState, data.state);
    QCOMPARE(f.shopZip, data.zipCode);
    QCOMPARE(f.shopPhone, data.phone);
    QCOMPARE(f.shopEmail, data.email);
    QCOMPARE(f.shopCode, data.shopCode);
    QCOMPARE(f.shopRegistrationNumber, data.rin);

    // A shop that is not there leaves what the inspection holds.
    QVERIFY(!LoadShopRecord(db, 987654, f));
    // Only shopName is rechecked, as a sample of the fields a failed load must leave as they were.
    QCOMPARE(f.shopName, data.name);
}

QTEST_GUILESS_MAIN(TestShopHistory)
#include "tst_shophistory.moc"
