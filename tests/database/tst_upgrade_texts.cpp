// The Access and SQL Server statements of every upgrade step, checked word for
// word, and the small pure helpers of the database layer.
#include "database/OdbcDataSources.h"
#include "database/SchemaUpgrader.h"
#include "database/UpgradeSteps.h"

#include <QTest>

using namespace helixor;

namespace
{
// Builds the usual two-statement pair that adds a column and then fills it on existing rows. For
// example, (C, "UnitOnTimeSec", "INT", "0") gives "ALTER TABLE CalibrationRecords ADD
// UnitOnTimeSec INT" and then "UPDATE CalibrationRecords Set UnitOnTimeSec = 0". The init text is
// pasted in verbatim, so string defaults must carry their own quotes, as in "''".
QStringList addInit(const QString &table, const QString &column, const QString &type,
                    const QString &init)
{
    return {"ALTER TABLE " + table + " ADD " + column + " " + type,
            "UPDATE " + table + " Set " + column + " = " + init};
}

// Returns the actions of the first cascade step whose number matches, searching in order. An
// unknown number yields an empty list instead of failing the lookup.
const QList<UpgradeAction> &actionsOf(int step)
{
    for (const UpgradeStep &s : UpgradeSteps::cascade())
        if (s.number == step)
            return s.actions;
    // The empty list is static so the returned reference still refers to a live object after the
    // function returns.
    static const QList<UpgradeAction> none;
    return none;
}
} // namespace

// QtTest pairs each slot ending in _data with the slot of the same base name and runs that slot
// once per row.
class TestUpgradeTexts : public QObject
{
    Q_OBJECT
private slots:
    void stepTexts_data();
    void stepTexts();
    void cascadeCoversSteps1To21();
    void depthGaugeTables();
    void seedsInOrder();
    void executedDialectsHaveEveryStatement();
    void cityStateZip_data();
    void cityStateZip();
    void dsnFromConnectString_data();
    void dsnFromConnectString();
    void dialectDetection_data();
    void dialectDetection();
};

// Each row holds a step number, the exact Access statements and the exact SQL Server statements.
// Most steps read the same in both dialects, so one list is used twice. Steps 6, 11, 12 and 18
// differ because SQL Server gets an IDENTITY id and a separate named primary key constraint.
void TestUpgradeTexts::stepTexts_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("access");
    QTest::addColumn<QStringList>("sqlServer");
    const QString C = "CalibrationRecords", I = "InspectionRecords";

    // The comparison runs element by element, so each ADD must be followed straight away by its
    // UPDATE, in the order the step runs them.
    QStringList s1 = addInit(C, "UnitOnTimeSec", "INT", "0") +
                     addInit(C, "UnitSerialNumber", "VARCHAR(50)", "''") +
                     addInit(I, "UnitOnTimeSec", "INT", "0");
    QTest::newRow("1") << 1 << s1 << s1;
    QStringList s2 = addInit(C, "AccelXMin", "INT", "0") + addInit(C, "AccelXMax", "INT", "0") +
                     addInit(C, "AccelYMin", "INT", "0") + addInit(C, "AccelYMax", "INT", "0");
    QTest::newRow("2") << 2 << s2 << s2;
    QStringList s3 = addInit(C, "SoftwareVersion", "INT", "0") +
                     addInit(C, "FirmwareVersion", "INT", "0") + addInit(C, "ProbeID", "INT", "0");
    QTest::newRow("3") << 3 << s3 << s3;
    QStringList s4 = addInit("Inspectors", "PSIInspectorNumber", "VARCHAR(50)", "''") +
                     addInit("Inspectors", "DOTRINNumber", "VARCHAR(50)", "''");
    QTest::newRow("4") << 4 << s4 << s4;
    // Step 5 expects the same COUNTER and LongBinary text for SQL Server as for Access.
    QStringList s5 = QStringList{"CREATE TABLE DataFiles(ID COUNTER PRIMARY KEY NOT NULL, DataFile "
                                 "LongBinary NULL)"} +
                     addInit(I, "DataFileID", "INT", "0");
    QTest::newRow("5") << 5 << s5 << s5;
    // The 7 here is the same value stepTexts passes as the first number to statementTexts, so
    // these updates show where that argument ends up.
    const QStringList shopTail = {"ALTER TABLE InspectionRecords ADD ShopID INT",
                                  "UPDATE InspectionRecords Set ShopID = 7",
                                  "ALTER TABLE CalibrationRecords ADD ShopID INT",
                                  "UPDATE CalibrationRecords Set ShopID = 7"};
    // In step 6, Access declares the key inline. SQL Server creates the table and then adds the
    // key constraint, and after the shared tail it adds two foreign keys and turns off their
    // checking. The doubled spaces ("ShopCode  VARCHAR", "PRIMARY KEY  NONCLUSTERED") must stay,
    // because the match is exact.
    QTest::newRow("6")
        << 6
        << (QStringList{
                "CREATE TABLE ShopInfo (ID COUNTER PRIMARY KEY NOT NULL, Name VARCHAR(50), "
                "Address VARCHAR(200), Address2 VARCHAR(200), City VARCHAR(100), State "
                "VARCHAR(50), ZipCode VARCHAR(20), Phone VARCHAR(40), Email VARCHAR(100), "
                "IsDeleted INT, ShopCode  VARCHAR(200))",
                "CREATE TABLE Settings (ID COUNTER PRIMARY KEY NOT NULL, Name VARCHAR(200), "
                "Val VARCHAR(200) )"} +
            shopTail)
        << (QStringList{
                "CREATE TABLE [ShopInfo] ([ID] [int] IDENTITY (1, 1) NOT NULL,[Name] [varchar] "
                "(50) "
                "NOT NULL,[Address] [varchar] (200),[Address2] [varchar] (200),[City] [varchar] "
                "(100),[State] [varchar] (50),[ZipCode] [varchar] (20),[Phone] [varchar] "
                "(40),[Email] [varchar] (100),[IsDeleted] [int] NOT NULL,[ShopCode] [varchar] "
                "(200))",
                "ALTER TABLE [ShopInfo] WITH NOCHECK ADD CONSTRAINT [aaaaaShopInfo_PK] PRIMARY KEY "
                " "
                "NONCLUSTERED ([ID])",
                "CREATE TABLE [Settings] ([ID] [int] IDENTITY (1, 1) NOT NULL,[Name] [varchar] "
                "(200) "
                "NOT NULL,[Val] [varchar] (200))",
                "ALTER TABLE [Settings] WITH NOCHECK ADD CONSTRAINT [aaaaaSettings_PK] PRIMARY KEY "
                " "
                "NONCLUSTERED ([ID])"} +
            shopTail +
            QStringList{
                "ALTER TABLE [InspectionRecords]  WITH NOCHECK ADD  CONSTRAINT "
                "[InspectionRecords_FK04] FOREIGN KEY([ShopID]) REFERENCES [ShopInfo] ([ID])",
                "ALTER TABLE [InspectionRecords] NOCHECK CONSTRAINT [InspectionRecords_FK04]",
                "ALTER TABLE [CalibrationRecords]  WITH NOCHECK ADD  CONSTRAINT "
                "[CalibrationRecords_FK01] FOREIGN KEY([ShopID]) REFERENCES [ShopInfo] ([ID])",
                "ALTER TABLE [CalibrationRecords] NOCHECK CONSTRAINT "
                "[CalibrationRecords_FK01]"});
    QStringList s7 = addInit("Customers", "Certification", "VARCHAR(250)", "''") +
                     addInit("Customers", "Email", "VARCHAR(250)", "''");
    QTest::newRow("7") << 7 << s7 << s7;
    // This list is written out instead of built with addInit because both ADDs come before both
    // UPDATEs.
    QStringList s8 = {"ALTER TABLE InspectionRecords ADD DOTSpecExempt VARCHAR(50)",
                      "ALTER TABLE CalibrationRecords ADD ProbeSerialNo VARCHAR(50)",
                      "UPDATE InspectionRecords Set DOTSpecExempt = ''",
                      "UPDATE CalibrationRecords Set ProbeSerialNo = ''"};
    QTest::newRow("8") << 8 << s8 << s8;
    QStringList s9 = addInit(C, "CalStdSerialNo", "VARCHAR(10)", "''");
    QTest::newRow("9") << 9 << s9 << s9;
    // Step 10 drops the DOTRINNumber column that step 4 added. The message shown after this step
    // is checked in cascadeCoversSteps1To21.
    QStringList s10 = {"ALTER TABLE ShopInfo ADD RIN VARCHAR(20)",
                       "ALTER TABLE Inspectors DROP COLUMN DOTRINNumber"};
    QTest::newRow("10") << 10 << s10 << s10;

    // The step 11 inserts are rebuilt as one INSERT per text, group by group. The group order 1,
    // 4, 2, 7, 8, 6, 9 is not sorted and must match the order of seedValues.
    QStringList seeds;
    const QList<std::pair<int, QStringList>> groups = {
        {1,
         {"Luxfer", "Walter Kidde", "Catalina", "Spare Air", "SCI", "Cliff-Impact", "Faber",
          "Other", "PST", "US Divers", "Dacor"}},
        {4, {"Yellow", "Silver", "Blue", "Black", "Green", "Red", "White", "Brushed"}},
        {2, {"Aluminum", "CFFC", "FRP (1)", "FRP (2)", "Steel"}},
        {7, {"J", "K", "DIN", "SCBA", "None", "Other"}},
        {8, {"Air", "Oxygen", "Nitrogen", "NitrOx"}},
        {6, {"SCUBA", "SCBA", "Other"}},
        {9,
         {"3",  "3A",  "3AA", "3AL",      "3AX", "3AAX", "3B",  "3BN", "3E", "3HT", "3T", "4AA480",
          "4B", "4BA", "4BW", "4B-240ET", "4D",  "4DA",  "4DS", "4E",  "4L", "8",   "8AL"}}};
    // The first arg fills %1 with the value type and the second fills %2 with the text, for
    // example "... VALUES (4, 'Yellow')".
    for (const auto &[type, texts] : groups)
        for (const QString &t : texts)
            seeds << QStringLiteral(
                         "INSERT INTO SelectionValues (ValueType, Val) VALUES (%1, '%2')")
                         .arg(type)
                         .arg(t);
    // The group sizes are 11 + 8 + 5 + 6 + 4 + 3 + 23 = 60, which matches the count checked in
    // seedsInOrder.
    QCOMPARE(seeds.size(), 60);
    // For step 11 only the CREATE statement and the key constraint differ; the 60 inserts are the
    // same in both dialects.
    QTest::newRow("11") << 11
                        << (QStringList{"CREATE TABLE SelectionValues (ID COUNTER PRIMARY KEY NOT "
                                        "NULL, ValueType INT, Val VARCHAR(200))"} +
                            seeds)
                        << (QStringList{
                                "CREATE TABLE [SelectionValues] ([ID] [int] IDENTITY (1, 1) "
                                "NOT NULL, [ValueType] [int], [Val] [varchar] (200))",
                                "ALTER TABLE [SelectionValues] WITH NOCHECK ADD CONSTRAINT "
                                "[aaaaaSelectionValues_PK] PRIMARY KEY  NONCLUSTERED ([ID])"} +
                            seeds);

    // The shared column list ends with the closing parenthesis, so each CREATE TABLE prefix joined
    // to it is a complete statement.
    const QString hydroColumns =
        "TestDate DATETIME, TestedByID INT, TestDurationSEC FLOAT, SpecifiedPressure FLOAT, "
        "ActualPressure FLOAT, PressureUnits VARCHAR(10), REE FLOAT, RejectPercPermExp FLOAT, "
        "REESource VARCHAR(20), CodePlusStar VARCHAR(5), TotalExpCC FLOAT, PermanentExpCC FLOAT, "
        "ElasticExpCC FLOAT, PercentPermanentExp FLOAT, Remarks TEXT, AvgWallStressCalc TEXT, "
        "ReTestOriginalDate DATETIME, DispositionCode VARCHAR(10))";
    // The tail adds seven VARCHAR(20) columns, three BIT columns and two INT columns. Its last
    // update sets HydroRecordID to 9, which is the second number stepTexts passes to
    // statementTexts.
    QStringList s12Tail;
    for (const char *c :
         {"Volume", "Market", "Color", "WorkingPressure", "Material", "Valve", "Gas"})
        s12Tail << QStringLiteral("ALTER TABLE InspectionRecords ADD %1 VARCHAR(20)").arg(c);
    for (const char *c : {"Boot", "Backpack", "ValveCover"})
        s12Tail << QStringLiteral("ALTER TABLE InspectionRecords ADD %1 BIT").arg(c);
    s12Tail << "ALTER TABLE InspectionRecords ADD HydroRecordID INT"
            << "ALTER TABLE InspectionRecords ADD VisualInspectionResult INT"
            << "UPDATE InspectionRecords Set HydroRecordID = 9";
    // For SQL Server, step 12 leaves the table name unbracketed in CREATE TABLE but brackets it in
    // the constraint. The BlankHydroRecord action at index 2 of this step adds no text to either
    // list.
    QTest::newRow("12")
        << 12
        << (QStringList{"CREATE TABLE HydroRecords (ID COUNTER PRIMARY KEY NOT NULL, " +
                        hydroColumns} +
            s12Tail)
        << (QStringList{"CREATE TABLE HydroRecords ([ID] [int] IDENTITY (1, 1) NOT NULL, " +
                            hydroColumns,
                        "ALTER TABLE [HydroRecords] WITH NOCHECK ADD CONSTRAINT "
                        "[aaaaaHydroRecords_PK] PRIMARY KEY  NONCLUSTERED ([ID])"} +
            s12Tail);
    QStringList s13 = {"INSERT INTO SelectionValues (ValueType, Val) VALUES (1, 'Scott')"};
    QTest::newRow("13") << 13 << s13 << s13;
    // VisualInspectionResult comes from step 12. Only rows where it is NULL are set to 3, while
    // the four new columns are zeroed on every row.
    QStringList s14 = {"ALTER TABLE InspectionRecords ADD Agency VARCHAR(20)",
                       "ALTER TABLE InspectionRecords ADD Size VARCHAR(20)",
                       "ALTER TABLE InspectionRecords ADD WorkflowFlags INT",
                       "ALTER TABLE InspectionRecords ADD DataEntryByID INT",
                       "ALTER TABLE InspectionRecords ADD VisualInspectionByID INT",
                       "ALTER TABLE InspectionRecords ADD HydroTestingSupervisorID INT",
                       "UPDATE InspectionRecords Set VisualInspectionResult = 3 WHERE "
                       "VisualInspectionResult IS NULL",
                       "UPDATE InspectionRecords Set WorkflowFlags = 0",
                       "UPDATE InspectionRecords Set DataEntryByID = 0",
                       "UPDATE InspectionRecords Set VisualInspectionByID = 0",
                       "UPDATE InspectionRecords Set HydroTestingSupervisorID = 0"};
    QTest::newRow("14") << 14 << s14 << s14;
    QStringList s15 = {
        "ALTER TABLE InspectionRecords ADD CustomerTrackingNo VARCHAR(30)",
        "ALTER TABLE HydroRecords ADD CodePlus INT", "ALTER TABLE HydroRecords ADD CodeStar INT",
        "UPDATE HydroRecords Set CodePlus = 0", "UPDATE HydroRecords Set CodeStar = 0"};
    QTest::newRow("15") << 15 << s15 << s15;
    QStringList s16 = {"INSERT INTO SelectionValues (ValueType, Val) VALUES (1, 'Hy-Mark')"};
    QTest::newRow("16") << 16 << s16 << s16;
    QStringList s17 = addInit(C, "ProbeAccelType", "INT", "0");
    QTest::newRow("17") << 17 << s17 << s17;
    // For SQL Server, step 18 brackets only the ID column and the constraint name; the other
    // columns use the plain Access-style types.
    QTest::newRow("18")
        << 18
        << QStringList{"CREATE TABLE SpecificationData(ID COUNTER PRIMARY KEY NOT NULL, SpecID INT "
                       "NOT "
                       "NULL, HTargetPressureNumerator INT NULL, HTargetPressureDenominator INT "
                       "NULL)"}
        << QStringList{
               "CREATE TABLE SpecificationData ([ID] [int] IDENTITY (1, 1) NOT NULL, SpecID INT "
               "NOT NULL, HTargetPressureNumerator INT NULL, HTargetPressureDenominator INT "
               "NULL)",
               "ALTER TABLE SpecificationData WITH NOCHECK ADD CONSTRAINT "
               "[aaaaaSpecificationData_PK] PRIMARY KEY  NONCLUSTERED ([ID])"};
    // Step 19 produces no statements in either dialect; its only checked action is HydroRecompute.
    QTest::newRow("19") << 19 << QStringList{} << QStringList{};
    QStringList s20 = {"ALTER TABLE InspectionRecords ADD ValveTrackingNo VARCHAR(50)"};
    QTest::newRow("20") << 20 << s20 << s20;
    QStringList s21 = {
        "INSERT INTO SelectionValues (ValueType, Val) VALUES (1, 'CIG Gas Cylinders')"};
    QTest::newRow("21") << 21 << s21 << s21;
}

// For each row, the step's statements are rendered in both dialects with 7 and 9 as the values
// that end up in the ShopID and HydroRecordID updates.
void TestUpgradeTexts::stepTexts()
{
    QFETCH(int, step);
    QFETCH(QStringList, access);
    QFETCH(QStringList, sqlServer);
    const QList<UpgradeAction> &actions = actionsOf(step);
    QCOMPARE(UpgradeSteps::statementTexts(actions, SqlDialect::Access, 7, 9), access);
    QCOMPARE(UpgradeSteps::statementTexts(actions, SqlDialect::SqlServer, 7, 9), sqlServer);
}

// Comparing whole lists checks count, order and that no number is skipped or repeated, so the
// cascade must run exactly 1 through 21 ascending.
void TestUpgradeTexts::cascadeCoversSteps1To21()
{
    QList<int> numbers;
    for (const UpgradeStep &s : UpgradeSteps::cascade())
        numbers << s.number;
    QList<int> expected;
    for (int i = 1; i <= 21; ++i)
        expected << i;
    QCOMPARE(numbers, expected);

    // Messages and fix-ups sit where the steps need them.
    const QList<UpgradeAction> &five = actionsOf(5);
    // Step 5 holds its three SQL actions first, then a message, the InspectedByID fix-up and a
    // closing message, so the fix-up runs only after DataFileID exists.
    QCOMPARE(five.size(), 6);
    QCOMPARE(five.at(3).kind, UpgradeAction::Kind::Message);
    QVERIFY(five.at(3).message.startsWith("Helixor will now fix InspectedByID field"));
    QCOMPARE(five.at(4).kind, UpgradeAction::Kind::InspectorFixUp);
    QCOMPARE(five.at(5).message, QString("InspectedByID field in the database has been fixed."));
    QCOMPARE(actionsOf(6).at(4).kind, UpgradeAction::Kind::ShopMove);
    QCOMPARE(actionsOf(12).at(2).kind,
             UpgradeAction::Kind::BlankHydroRecord); // after the table and its key
    QCOMPARE(actionsOf(19).at(0).kind, UpgradeAction::Kind::HydroRecompute);
    // Index 9 is step 10 because the step numbers were just shown to run 1..21 in order.
    QCOMPARE(
        UpgradeSteps::cascade().at(9).messageAfterVersion,
        QString("Please re-enter the DOT RIN number under File->Shop Information->Edit if your "
                "facility has a RIN number."));
}

// The depth gauge tables are rendered outside the cascade. Zero is passed for both numbers because
// none of these statements uses them.
void TestUpgradeTexts::depthGaugeTables()
{
    const QString kt = "TestDate DATETIME, TestedByID INT, KTSerialNumber VARCHAR(10), "
                       "KTFirmwareVersion VARCHAR(10), TestDetailsUnits INT, ExternalProbeSerialNo "
                       "VARCHAR(10), ExternalProbeTested INT, ExternalProbePassed INT, "
                       "InternalProbeSerialNo VARCHAR(10), InternalProbeTested INT, "
                       "InternalProbePassed INT, IsDeleted INT)";
    const QString details =
        "IsExternalProbe INT, KTTestRecordID INT, TargetDepth FLOAT, ActualDepth "
        "FLOAT, ResultPass INT)";
    QCOMPARE(
        UpgradeSteps::statementTexts(UpgradeSteps::depthGaugeTables(), SqlDialect::Access, 0, 0),
        QStringList(
            {"CREATE TABLE KTTestRecords (ID COUNTER PRIMARY KEY NOT NULL, " + kt,
             "CREATE TABLE KTTestRecordsDetails (ID COUNTER PRIMARY KEY NOT NULL, " + details}));
    QCOMPARE(
        UpgradeSteps::statementTexts(UpgradeSteps::depthGaugeTables(), SqlDialect::SqlServer, 0, 0),
        QStringList(
            {"CREATE TABLE KTTestRecords ([ID] [int] IDENTITY (1, 1) NOT NULL, " + kt,
             "ALTER TABLE [KTTestRecords] WITH NOCHECK ADD CONSTRAINT [aaaaaKTTestRecords_PK] "
             "PRIMARY KEY  NONCLUSTERED ([ID])",
             "CREATE TABLE KTTestRecordsDetails ([ID] [int] IDENTITY (1, 1) NOT NULL, " + details,
             "ALTER TABLE [KTTestRecordsDetails] WITH NOCHECK ADD CONSTRAINT "
             "[aaaaaKTTestRecordsDetails_PK] PRIMARY KEY  NONCLUSTERED ([ID])"}));
}

// Index 11 is the first entry after the eleven value-type-1 names, so it must be the first colour,
// with type 4. This matches the insert order built for step 11.
void TestUpgradeTexts::seedsInOrder()
{
    const auto &seeds = UpgradeSteps::seedValues();
    QCOMPARE(seeds.size(), 60);
    QCOMPARE(QString(seeds.first().text), QString("Luxfer"));
    QCOMPARE(seeds.at(11).valueType, 4);
    QCOMPARE(QString(seeds.last().text), QString("8AL"));
}

// Step 23 with the depth gauge actions is added to the cascade's steps so that they are checked
// too. Every SQL action with an Access form must also have SQLite and PostgreSQL forms, and those
// forms must not use the Access-only types. Actions with no Access text are skipped.
void TestUpgradeTexts::executedDialectsHaveEveryStatement()
{
    // Every statement the original dialects run has a form in the executed
    // ones, except the SQL Server key and reference constraints.
    auto all = UpgradeSteps::cascade();
    all.append(UpgradeStep{23, UpgradeSteps::depthGaugeTables(), {}});
    for (const UpgradeStep &s : all) {
        for (const UpgradeAction &a : s.actions) {
            if (a.kind != UpgradeAction::Kind::Sql || a.sql.access.isEmpty())
                continue;
            QVERIFY2(!a.sql.sqlite.isEmpty() && !a.sql.postgres.isEmpty(),
                     qPrintable(a.sql.access));
            // On failure the PostgreSQL text is printed so the bad statement can be found.
            QVERIFY2(!a.sql.sqlite.contains("COUNTER") && !a.sql.postgres.contains("COUNTER") &&
                         !a.sql.postgres.contains("LongBinary") &&
                         !a.sql.postgres.contains("DATETIME"),
                     qPrintable(a.sql.postgres));
        }
    }
}

// The rows fix how the split works. Outer spaces are trimmed, and a comma or a semicolon splits
// the text. The first piece is the city and at most two splits are made, so "A,B,C,D" leaves "C,D"
// as the zip. With one separator the rest becomes the state ("IL 62704"), and with none the whole
// text is the state, not the city.
void TestUpgradeTexts::cityStateZip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("zip");
    QTest::newRow("comma, comma") << " Springfield , IL, 62704 "
                                  << "Springfield"
                                  << "IL"
                                  << "62704";
    QTest::newRow("semicolon first") << "Springfield; IL 62704"
                                     << "Springfield"
                                     << "IL 62704"
                                     << "";
    QTest::newRow("mixed") << "Ottawa,ON;K1A 0B1"
                           << "Ottawa"
                           << "ON"
                           << "K1A 0B1";
    QTest::newRow("no separator") << "Springfield IL"
                                  << ""
                                  << "Springfield IL"
                                  << "";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
    QTest::newRow("three separators") << "A,B,C,D"
                                      << "A"
                                      << "B"
                                      << "C,D";
}

void TestUpgradeTexts::cityStateZip()
{
    QFETCH(QString, text);
    const auto split = SchemaUpgrader::splitCityStateZip(text);
    QTEST(split.city, "city");
    QTEST(split.state, "state");
    QTEST(split.zip, "zip");
}

// The DSN value is taken only when a ';' ends it. A DSN at the very end of the string, a missing
// DSN key and an empty name all give an empty result.
void TestUpgradeTexts::dsnFromConnectString_data()
{
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("dsn");
    QTest::newRow("dsn in the middle") << "ODBC;DSN=Shop Server;UID=sa;"
                                       << "Shop Server";
    QTest::newRow("ends after the name") << "ODBC;UID=sa;DSN=ShopServer"
                                         << "";
    QTest::newRow("no dsn") << "DRIVER={PostgreSQL};SERVER=x;"
                            << "";
    QTest::newRow("empty name") << "DSN=;UID=x;"
                                << "";
}

void TestUpgradeTexts::dsnFromConnectString()
{
    QFETCH(QString, connect);
    QTEST(OdbcDataSources::dsnFromConnectString(connect), "dsn");
}

// The numbers 0 to 3 are the int values of Access, SQL Server, SQLite and PostgreSQL, as these
// rows expect. " ACCESS " shows that outer spaces and upper case are accepted.
void TestUpgradeTexts::dialectDetection_data()
{
    QTest::addColumn<QString>("dbms");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("dialect");
    QTest::newRow("access") << " ACCESS " << true << 0;
    QTest::newRow("sql server") << "Microsoft SQL Server" << true << 1;
    QTest::newRow("sqlite") << "SQLite" << true << 2;
    QTest::newRow("postgresql") << "PostgreSQL" << true << 3;
    QTest::newRow("other") << "MySQL" << false << 0;
}

void TestUpgradeTexts::dialectDetection()
{
    QFETCH(QString, dbms);
    // The dialect starts as Access so the unknown row can expect 0, which holds only if a false
    // return leaves d unchanged.
    SqlDialect d = SqlDialect::Access;
    QTEST(dialectFromDbmsName(dbms, d), "known");
    QTEST(int(d), "dialect");
}

// The GUI-less main runs the tests without a window. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestUpgradeTexts)
#include "tst_upgrade_texts.moc"
