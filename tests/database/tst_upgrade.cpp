// The upgrade cascade executed for real, on SQLite and on PostgreSQL through
// unixODBC: from version 1 to 24, resumed from every version in between, the
// versions it must leave alone, and the data fix-ups of its steps.
#include "DatabaseFixture.h"

#include "database/ReferenceRecords.h"
#include "database/SchemaUpgrader.h"
#include "database/UpgradeSteps.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace helixor;
using namespace helixor::test;

namespace
{
// Column names of every table that exists, lower case (PostgreSQL folds them).
QMap<QString, QStringList> schemaOf(CHelixorODBCDatabase &db)
{
    // Columns come back in ordinal order on both backends: from information_schema on PostgreSQL,
    // and from QSqlDatabase::tables() and record() otherwise.
    QMap<QString, QStringList> out;
    if (db.dialect() == SqlDialect::PostgreSQL) {
        QSqlQuery q(db.connection());
        if (db.select(q, "SELECT table_name, column_name FROM information_schema.columns WHERE "
                         "table_schema = current_schema() ORDER BY table_name, ordinal_position"))
            while (q.next())
                out[q.value(0).toString()].append(q.value(1).toString().toLower());
    } else {
        for (const QString &table : db.connection().tables()) {
            const QSqlRecord r = db.connection().record(table);
            for (int i = 0; i < r.count(); ++i)
                out[table.toLower()].append(r.fieldName(i).toLower());
        }
    }
    // sqlite_sequence is SQLite's own bookkeeping table for AUTOINCREMENT; removing it keeps it
    // out of table counts and schema comparisons.
    out.remove("sqlite_sequence");
    return out;
}

// Counts every table that schemaOf finds, so a table added by an upgrade shows up as a new key.
QMap<QString, qint64> rowCounts(CHelixorODBCDatabase &db)
{
    QMap<QString, qint64> out;
    const auto schema = schemaOf(db);
    for (auto it = schema.begin(); it != schema.end(); ++it)
        out.insert(it.key(), count(db, it.key()));
    return out;
}

int storedVersion(CHelixorODBCDatabase &db)
{
    // -999 marks a failed read, because 0 and negative numbers are real stored versions in
    // versionsLeftAlone.
    int v = -999;
    db.ReadSchemaVersion(v);
    return v;
}

qint64 insertId(CHelixorODBCDatabase &db, const QString &sql, const QVariantList &values = {})
{
    const qint64 id = db.insertReturningId(sql, values);
    // A negative ID means the insert failed. The SQL and the driver's error are logged so that the
    // failure of the following check can be traced.
    if (id < 0)
        qWarning() << sql << db.lastError();
    return id;
}

QVariant valueOf(CHelixorODBCDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db.connection());
    // A missing row gives the text <no row> rather than an invalid QVariant. That way a missing
    // row never passes an isNull check, such as the one on the blank hydro record.
    if (!db.select(q, sql, values) || !q.next())
        return QVariant(QStringLiteral("<no row>"));
    return q.value(0);
}
} // namespace

class TestUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void fullCascade_data() { backendColumn(); }
    void fullCascade();
    void newDatabaseWithoutNotices_data() { backendColumn(); }
    void newDatabaseWithoutNotices();
    void resumeFromEveryVersion_data();
    void resumeFromEveryVersion();
    void versionsLeftAlone_data();
    void versionsLeftAlone();
    void inspectorFixUp_data() { backendColumn(); }
    void inspectorFixUp();
    void hydroRecompute_data() { backendColumn(); }
    void hydroRecompute();
    void emptyShopTable_data() { backendColumn(); }
    void emptyShopTable();
    void version22FixUps_data();
    void version22FixUps();
    void failedStepLeavesNothingBehind_data() { backendColumn(); }
    void failedStepLeavesNothingBehind();

private:
    static void backendColumn()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    // A database at version `version` as an older program left it.
    bool prepareAt(FreshDatabase &fresh, int version);

    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    ScriptedPrompter m_prompter;
};

void TestUpgrade::init()
{
    // The settings file is named after the test function, so shop settings written by one function
    // never reach another; rows of the same function share it.
    m_settings = std::make_unique<SettingsStore>(
        m_dir.filePath(QStringLiteral("settings-%1.ini").arg(QTest::currentTestFunction())));
    m_prompter.clear();
}

bool TestUpgrade::prepareAt(FreshDatabase &fresh, int version)
{
    // Opening with false skips upgrading. runUntil then applies the steps up to the requested
    // version, and that version must be stored afterwards.
    if (!fresh.create())
        return false;
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    if (!fresh.open(db, false))
        return false;
    SchemaUpgrader upgrader(db);
    return upgrader.runUntil(version) && storedVersion(db) == version;
}

void TestUpgrade::fullCascade()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    // The shop's settings hold quotes, semicolons and SQL. The upgrade must move them into
    // ShopInfo exactly as typed and split the city/state/zip setting into three columns.
    const QString shopName = "Joe's Dive; DROP TABLE Customers; --";
    m_settings->writeString("Shop Information", "ShopName", shopName);
    m_settings->writeString("Shop Information", "ShopAddress1", "1 O'Neil St");
    m_settings->writeString("Shop Information", "ShopCityStateZip", "Springfield, IL; 62704");
    m_settings->writeString("Shop Information", "ShopEMail", "joe@example.com");

    // A database as the first program left it: base tables at version 1.
    FreshDatabase fresh(pg);
    QVERIFY(prepareAt(fresh, 1));
    // Prompts from the preparation are dropped, so only those of the upgrading open are checked.
    m_prompter.clear();
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY2(fresh.open(db), qPrintable(m_prompter.texts().join('\n')));
    QCOMPARE(int(db.dialect()), pg ? 3 : 2);
    // The plain open takes the version-1 database all the way to 24 and shows three notices in
    // this order.
    QCOMPARE(storedVersion(db), 24);
    QCOMPARE(
        m_prompter.texts(),
        QStringList({"Helixor will now fix InspectedByID field in the database. This might take "
                     "a minute. Please do not interrupt this process. There will be another "
                     "notification once the update is done.",
                     "InspectedByID field in the database has been fixed.",
                     "Please re-enter the DOT RIN number under File->Shop Information->Edit if "
                     "your facility has a RIN number."}));

    // Seeds in insertion order, the three later manufacturers last.
    QSqlQuery q(db.connection());
    QVERIFY(db.select(q, "SELECT ValueType, Val FROM SelectionValues ORDER BY ID"));
    QList<std::pair<int, QString>> seeds;
    while (q.next())
        seeds.append({q.value(0).toInt(), q.value(1).toString()});
    // 63 rows in all: the first 60 equal UpgradeSteps::seedValues in order, and the last three
    // have value type 1.
    QCOMPARE(seeds.size(), 63);
    for (int i = 0; i < 60; ++i)
        QCOMPARE(seeds.at(i), std::make_pair(UpgradeSteps::seedValues().at(i).valueType,
                                             QString(UpgradeSteps::seedValues().at(i).text)));
    QCOMPARE(seeds.mid(60), (QList<std::pair<int, QString>>{
                                {1, "Scott"}, {1, "Hy-Mark"}, {1, "CIG Gas Cylinders"}}));

    // The shop moved from the settings store, text exactly as typed.
    CShopInfoRecordset shop(db);
    QVERIFY(shop.FindById(db.currentShopId()));
    QVERIFY(!shop.IsEOF());
    QCOMPARE(shop.text(CShopInfoRecordset::Name), shopName);
    QCOMPARE(shop.text(CShopInfoRecordset::Address), QString("1 O'Neil St"));
    QCOMPARE(shop.text(CShopInfoRecordset::City), QString("Springfield"));
    QCOMPARE(shop.text(CShopInfoRecordset::State), QString("IL"));
    QCOMPARE(shop.text(CShopInfoRecordset::ZipCode), QString("62704"));
    QCOMPARE(shop.text(CShopInfoRecordset::Email), QString("joe@example.com"));
    QCOMPARE(shop.intValue(CShopInfoRecordset::IsDeleted), 0);
    QCOMPARE(count(db, "ShopInfo"), 1);
    QCOMPARE(count(db, "Customers"), 0);

    // Placeholder rows.
    QVERIFY(db.blankCalibrationRecordId() > 0);
    QVERIFY(db.blankHydroRecordId() > 0);
    QCOMPARE(count(db,
                   "CalibrationRecords WHERE ID = ? AND ProbeID = 10001 AND ShopID = 0 AND "
                   "InspectedByID = 0",
                   {db.blankCalibrationRecordId()}),
             1);
    // dateFromDb turns the value stored by the backend into a QDateTime before the comparison.
    QCOMPARE(CHelixorODBCDatabase::dateFromDb(
                 valueOf(db, "SELECT CalibrationDate FROM CalibrationRecords WHERE ID = ?",
                         {db.blankCalibrationRecordId()})),
             QDateTime(QDate(2007, 1, 1), QTime(0, 0)));
    // The blank hydro record's TestedByID must point at the single deleted inspector named None.
    QCOMPARE(
        count(db,
              "HydroRecords, Inspectors WHERE HydroRecords.ID = ? AND Inspectors.ID = "
              "HydroRecords.TestedByID AND Inspectors.Name = 'None' AND Inspectors.IsDeleted = 1",
              {db.blankHydroRecordId()}),
        1);
    int setting = 0;
    QVERIFY(db.ReadSettingInt(CHelixorODBCDatabase::BlankHydroRecordID, setting));
    QCOMPARE(setting, db.blankHydroRecordId());
    QVERIFY(db.ReadSettingInt(CHelixorODBCDatabase::BlankCalibrationRecordID, setting));
    QCOMPARE(setting, db.blankCalibrationRecordId());

    // Step 10 dropped the column step 4 added; step 23 made the depth-gauge tables.
    const auto schema = schemaOf(db);
    QVERIFY(!schema.value("inspectors").contains("dotrinnumber"));
    // The inspector table has exactly these four columns in this order. There are 13 tables in
    // all, the same tables that tst_records counts.
    QCOMPARE(schema.value("inspectors"),
             QStringList({"id", "name", "isdeleted", "psiinspectornumber"}));
    QVERIFY(schema.contains("kttestrecords") && schema.contains("kttestrecordsdetails"));
    QCOMPARE(schema.size(), 13);
}

// A database created by this open gets no notices. It still ends with the same schema, row counts,
// placeholders and shop as a version-1 database upgraded with its three notices. Reopening it at
// version 24 is silent.
void TestUpgrade::newDatabaseWithoutNotices()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    m_settings->writeString("Shop Information", "ShopName", "Dive Shop");

    // Created by this open: nothing of a shop's data to fix, so nothing to say.
    FreshDatabase created(pg);
    QVERIFY(created.create());
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY2(created.open(db), qPrintable(m_prompter.texts().join('\n')));
    QCOMPARE(storedVersion(db), 24);
    QCOMPARE(m_prompter.texts(), QStringList());

    // The same tables, columns and placeholder rows as an old database upgraded.
    FreshDatabase old(pg);
    QVERIFY(prepareAt(old, 1));
    CHelixorODBCDatabase upgraded(*m_settings, m_prompter);
    QVERIFY(old.open(upgraded));
    QCOMPARE(m_prompter.count(), 3);
    QCOMPARE(schemaOf(db), schemaOf(upgraded));
    QCOMPARE(rowCounts(db), rowCounts(upgraded));
    QVERIFY(db.blankCalibrationRecordId() > 0 && db.blankHydroRecordId() > 0);
    CShopInfoRecordset shop(db);
    QVERIFY(shop.FindById(db.currentShopId()) && !shop.IsEOF());
    QCOMPARE(shop.text(CShopInfoRecordset::Name), QString("Dive Shop"));

    // Opened again it is an existing database at the current version: silent.
    m_prompter.clear();
    // The database is closed first so that the same object can open it again.
    db.Close();
    QVERIFY(created.open(db));
    QCOMPARE(m_prompter.count(), 0);
}

void TestUpgrade::resumeFromEveryVersion_data()
{
    QTest::addColumn<bool>("pg");
    // One row per backend and per starting version from 1 to 24.
    QTest::addColumn<int>("version");
    for (bool pg : helixor::test::backends())
        for (int v = 1; v <= 24; ++v)
            QTest::addRow("%s-%d", pg ? "postgresql" : "sqlite", v) << pg << v;
}

void TestUpgrade::resumeFromEveryVersion()
{
    QFETCH(bool, pg);
    QFETCH(int, version);
    HELIXOR_SKIP_WITHOUT_PG(pg);

    // Rows run in order: the upgrade from version 1 is the reference schema.
    static QMap<bool, QMap<QString, QStringList>> reference;

    FreshDatabase fresh(pg);
    QVERIFY(fresh.create());
    QMap<QString, qint64> before;
    {
        CHelixorODBCDatabase db(*m_settings, m_prompter);
        QVERIFY(fresh.open(db, false));
        SchemaUpgrader upgrader(db);
        QVERIFY(upgrader.runUntil(version));
        QCOMPARE(storedVersion(db), version);
        before = rowCounts(db);
        // A database at version 23 has no KT tables yet, because step 23 runs during the reopen.
        // SelectionValues exists from version 12 on.
        QCOMPARE(before.contains("kttestrecords"), version >= 24);
        QCOMPARE(before.contains("selectionvalues"), version >= 12);
    }
    m_prompter.clear();
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY2(fresh.open(db), qPrintable(m_prompter.texts().join('\n')));
    QCOMPARE(storedVersion(db), 24);
    if (version == 1)
        reference.insert(pg, schemaOf(db));
    QVERIFY(reference.contains(pg));
    QCOMPARE(schemaOf(db), reference.value(pg));
    QCOMPARE(count(db, "SelectionValues"), 63);
    QCOMPARE(count(db, "Inspectors WHERE Name = 'None' AND IsDeleted = 1"), 1);
    QCOMPARE(count(db, "ShopInfo"), 1);
    if (version >= 23) {
        // Only the depth-gauge tables (23) or nothing at all (24) change.
        QCOMPARE(m_prompter.count(), 0);
        QMap<QString, qint64> after = rowCounts(db);
        // The KT tables are removed from both maps because step 23 creates them when the start is
        // 23.
        for (const char *kt : {"kttestrecords", "kttestrecordsdetails"}) {
            after.remove(kt);
            before.remove(kt);
        }
        QCOMPARE(after, before);
    }
    // Step 10 runs only when the start is version 10 or below, and only then is the RIN notice
    // shown.
    const bool rinMessage = version <= 10;
    QCOMPARE(m_prompter.texts().contains("Please re-enter the DOT RIN number under File->Shop "
                                         "Information->Edit if your facility has a RIN number."),
             rinMessage);
}

void TestUpgrade::versionsLeftAlone_data()
{
    QTest::addColumn<bool>("pg");
    QTest::addColumn<int>("version");
    // Versions 25 and 26 are newer than supported and must be refused; 0 and -3 open as they are.
    // Every row ends with its version, rows and schema unchanged.
    QTest::addColumn<bool>("opens");
    for (bool pg : helixor::test::backends()) {
        const char *b = pg ? "postgresql" : "sqlite";
        QTest::addRow("%s-25", b) << pg << 25 << false;
        QTest::addRow("%s-26", b) << pg << 26 << false;
        QTest::addRow("%s-0", b) << pg << 0 << true;
        QTest::addRow("%s-negative", b) << pg << -3 << true;
    }
}

void TestUpgrade::versionsLeftAlone()
{
    QFETCH(bool, pg);
    QFETCH(int, version);
    QFETCH(bool, opens);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    FreshDatabase fresh(pg);
    QVERIFY(prepareAt(fresh, 24));
    QMap<QString, QMap<QString, QStringList>> none;
    QMap<QString, qint64> before;
    QMap<QString, QStringList> schemaBefore;
    {
        CHelixorODBCDatabase db(*m_settings, m_prompter);
        QVERIFY(fresh.open(db, false));
        // The version number is forced onto a finished version-24 database, so nothing but the
        // number differs.
        QVERIFY(db.SetSchemaVersion(version));
        before = rowCounts(db);
        schemaBefore = schemaOf(db);
    }
    m_prompter.clear();
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    db.setCurrentShopId(1);
    QCOMPARE(fresh.open(db), opens);
    QCOMPARE(db.isOpen(), opens);
    if (!opens) {
        QCOMPARE(m_prompter.texts(),
                 QStringList({"The database schema number is newer than what is supported by this "
                              "version of Helixor. Please update your Helixor software."}));
        // The database is opened again without upgrading, so the unchanged state can be read
        // despite the refusal.
        QVERIFY(fresh.open(db, false));
    } else {
        QCOMPARE(m_prompter.count(), 0);
    }
    QCOMPARE(storedVersion(db), version);
    QCOMPARE(rowCounts(db), before);
    QCOMPARE(schemaOf(db), schemaBefore);
}

// Each inspection takes the InspectedByID of its calibration when that calibration exists. With no
// such calibration (0, -3, 50, 999) the old value stays. For example, calibration 2 belongs to
// inspector 8, so the inspection that held 3 ends with 8.
void TestUpgrade::inspectorFixUp()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    FreshDatabase fresh(pg);
    QVERIFY(prepareAt(fresh, 5));
    struct Case {
        int calibration;
        int inspectorBefore;
        int inspectorAfter;
    };
    // Calibrations 1 -> inspector 7, 2 -> 8, 150 -> 9 (beyond the first 100).
    const QList<Case> cases = {{1, 0, 7},  {2, 3, 8},     {150, 4, 9}, {0, 5, 5},
                               {-3, 6, 6}, {999, 11, 11}, {50, 12, 12}};
    QList<qint64> inspections;
    {
        CHelixorODBCDatabase db(*m_settings, m_prompter);
        QVERIFY(fresh.open(db, false));
        // The first two inserts must get IDs 1 and 2, because the cases name calibrations by
        // number; 150 is inserted with its ID given.
        QCOMPARE(insertId(db, "INSERT INTO CalibrationRecords (InspectedByID) VALUES (7)"), 1);
        QCOMPARE(insertId(db, "INSERT INTO CalibrationRecords (InspectedByID) VALUES (8)"), 2);
        QVERIFY(db.exec("INSERT INTO CalibrationRecords (ID, InspectedByID) VALUES (150, 9)"));
        for (const Case &c : cases)
            inspections << insertId(db,
                                    "INSERT INTO InspectionRecords (InspectedByID, "
                                    "CalibrationRecordID, SerialNumber) VALUES (?, ?, 'S')",
                                    {c.inspectorBefore, c.calibration});
    }
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY(fresh.open(db));
    for (int i = 0; i < cases.size(); ++i)
        QCOMPARE(valueOf(db, "SELECT InspectedByID FROM InspectionRecords WHERE ID = ?",
                         {inspections.at(i)})
                     .toInt(),
                 cases.at(i).inspectorAfter);
}

// ElasticExpCC becomes TotalExpCC minus PermanentExpCC, and PercentPermanentExp becomes
// PermanentExpCC over TotalExpCC times 100. For example, 200 and 9 give 191 and 4.5. With a total
// of 0, elastic becomes 0 - 0 = 0, replacing 5, while the percentage of 12.5 stays.
void TestUpgrade::hydroRecompute()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    FreshDatabase fresh(pg);
    QVERIFY(prepareAt(fresh, 19));
    qint64 measured = 0, zero = 0, blank = 0;
    {
        CHelixorODBCDatabase db(*m_settings, m_prompter);
        QVERIFY(fresh.open(db, false));
        measured =
            insertId(db, "INSERT INTO HydroRecords (TotalExpCC, PermanentExpCC, ElasticExpCC, "
                         "PercentPermanentExp) VALUES (200.0, 9.0, 0, 0)");
        zero = insertId(db, "INSERT INTO HydroRecords (TotalExpCC, PermanentExpCC, ElasticExpCC, "
                            "PercentPermanentExp) VALUES (0, 0, 5, 12.5)");
        int id = 0;
        // The blank hydro record already exists at version 19, and its ID is read from the
        // settings table.
        QVERIFY(db.ReadSettingInt(CHelixorODBCDatabase::BlankHydroRecordID, id));
        blank = id;
    }
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY(fresh.open(db));
    QCOMPARE(
        valueOf(db, "SELECT ElasticExpCC FROM HydroRecords WHERE ID = ?", {measured}).toDouble(),
        191.0);
    QCOMPARE(valueOf(db, "SELECT PercentPermanentExp FROM HydroRecords WHERE ID = ?", {measured})
                 .toDouble(),
             4.5);
    QCOMPARE(valueOf(db, "SELECT ElasticExpCC FROM HydroRecords WHERE ID = ?", {zero}).toDouble(),
             0.0);
    QCOMPARE(
        valueOf(db, "SELECT PercentPermanentExp FROM HydroRecords WHERE ID = ?", {zero}).toDouble(),
        12.5);
    // The blank record's ElasticExpCC must be NULL afterwards.
    QVERIFY(valueOf(db, "SELECT ElasticExpCC FROM HydroRecords WHERE ID = ?", {blank}).isNull());
}

// Even at version 24, opening a database with no shop creates one with a placeholder name and
// makes it current. Inspections with ShopID 0 move to the new shop; other shop IDs stay.
void TestUpgrade::emptyShopTable()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    FreshDatabase fresh(pg);
    QVERIFY(prepareAt(fresh, 24));
    qint64 orphan = 0, other = 0;
    {
        CHelixorODBCDatabase db(*m_settings, m_prompter);
        QVERIFY(fresh.open(db, false));
        QVERIFY(db.exec("DELETE FROM ShopInfo"));
        orphan =
            insertId(db, "INSERT INTO InspectionRecords (ShopID, SerialNumber) VALUES (0, 'A')");
        other =
            insertId(db, "INSERT INTO InspectionRecords (ShopID, SerialNumber) VALUES (5, 'B')");
    }
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY(fresh.open(db));
    QVERIFY(db.currentShopId() > 0);
    QCOMPARE(valueOf(db, "SELECT Name FROM ShopInfo WHERE ID = ?", {db.currentShopId()}).toString(),
             QString("Please enter shop name."));
    QCOMPARE(count(db, "ShopInfo"), 1);
    QCOMPARE(valueOf(db, "SELECT ShopID FROM InspectionRecords WHERE ID = ?", {orphan}).toInt(),
             db.currentShopId());
    QCOMPARE(valueOf(db, "SELECT ShopID FROM InspectionRecords WHERE ID = ?", {other}).toInt(), 5);
}

void TestUpgrade::version22FixUps_data()
{
    QTest::addColumn<bool>("pg");
    QTest::addColumn<QString>("inspectorOne");
    QTest::addColumn<bool>("newNone");
    for (bool pg : helixor::test::backends()) {
        const char *b = pg ? "postgresql" : "sqlite";
        QTest::addRow("%s-tested by a real inspector", b) << pg << "Bob" << true;
        QTest::addRow("%s-tested by nobody", b) << pg << "" << true;
        QTest::addRow("%s-already None", b) << pg << "None" << false;
    }
}

void TestUpgrade::version22FixUps()
{
    QFETCH(bool, pg);
    QFETCH(QString, inspectorOne);
    QFETCH(bool, newNone);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    FreshDatabase fresh(pg);
    QVERIFY(prepareAt(fresh, 22));
    qint64 untested = 0;
    {
        CHelixorODBCDatabase db(*m_settings, m_prompter);
        QVERIFY(fresh.open(db, false));
        // The blank hydro record of step 12 is tested by inspector 1.
        if (!inspectorOne.isEmpty())
            QCOMPARE(insertId(db,
                              "INSERT INTO Inspectors (Name, IsDeleted, PSIInspectorNumber) "
                              "VALUES (?, 1, '')",
                              {inspectorOne}),
                     1);
        // A TestedByID of 0 names no inspector; the upgrade must point it at None.
        untested = insertId(db, "INSERT INTO HydroRecords (TestedByID) VALUES (0)");
        QCOMPARE(count(db, "CalibrationRecords"), 0);
    }
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY(fresh.open(db));
    QCOMPARE(storedVersion(db), 24);
    // Exactly one None exists afterwards. It has ID 1 when ID 1 was already None, or when the
    // table was empty so the new row takes ID 1. With a real name at ID 1, None gets another ID
    // and the real name stays.
    QCOMPARE(count(db, "Inspectors WHERE Name = 'None'"), 1);
    const int none = valueOf(db, "SELECT ID FROM Inspectors WHERE Name = 'None'").toInt();
    QCOMPARE(count(db, "Inspectors"), inspectorOne == "Bob" ? 2 : 1);
    QCOMPARE(none == 1, !newNone || inspectorOne.isEmpty());
    // Both the blank hydro record and the record tested by 0 end up tested by None.
    QCOMPARE(
        valueOf(db, "SELECT TestedByID FROM HydroRecords WHERE ID = ?", {db.blankHydroRecordId()})
            .toInt(),
        none);
    QCOMPARE(valueOf(db, "SELECT TestedByID FROM HydroRecords WHERE ID = ?", {untested}).toInt(),
             none);
    if (inspectorOne == "Bob")
        QCOMPARE(valueOf(db, "SELECT Name FROM Inspectors WHERE ID = 1").toString(),
                 QString("Bob"));
    // No calibration existed before; the open adds exactly one placeholder calibration.
    QCOMPARE(count(db, "CalibrationRecords WHERE ProbeID = 10001"), 1);
}

void TestUpgrade::failedStepLeavesNothingBehind()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    // A column step 7 is about to add already exists: the step fails, the
    // driver's text is shown, and neither the step nor the version moves.
    FreshDatabase fresh(pg);
    QVERIFY(prepareAt(fresh, 7));
    {
        CHelixorODBCDatabase db(*m_settings, m_prompter);
        QVERIFY(fresh.open(db, false));
        QVERIFY(db.exec("ALTER TABLE Customers ADD Email VARCHAR(250)"));
    }
    m_prompter.clear();
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    // The open fails, leaves db closed and shows a single notice that names version 7.
    QVERIFY(!fresh.open(db));
    QVERIFY(!db.isOpen());
    QCOMPARE(m_prompter.count(), 1);
    QVERIFY2(m_prompter.lastText().contains("version 7"), qPrintable(m_prompter.lastText()));
    QVERIFY(fresh.open(db, false));
    QCOMPARE(storedVersion(db), 7);
    // Certification, which step 7 also adds, is absent, so the step's other changes were undone as
    // well.
    QVERIFY(!schemaOf(db).value("customers").contains("certification"));
}

// No widgets are built here, so QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
