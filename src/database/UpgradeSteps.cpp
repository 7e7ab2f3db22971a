/*
 * Describes the database's schema history as data: an ordered list of numbered upgrade steps, each
 * a list of actions that are SQL texts in four dialects, user notices or named procedures, plus a
 * separate action list for two depth-gauge test tables and a list of seed rows. Builder helpers in
 * the anonymous namespace turn one statement or column list into the four dialect forms, mapping
 * column types for SQLite and PostgreSQL. The lists are built once on first use and returned by
 * reference. statementTexts and fillArg turn an action list into the runnable texts for one
 * dialect, skipping non-SQL actions and empty texts and filling the %d placeholder.
 */
#include "database/UpgradeSteps.h"

namespace helixor
{

// Picks the text stored for the dialect; an empty text means the action has nothing to run on that
// back end.
const QString &DialectSql::forDialect(SqlDialect dialect) const
{
    switch (dialect) {
    case SqlDialect::Access:
        return access;
    case SqlDialect::SqlServer:
        return sqlServer;
    case SqlDialect::SQLite:
        return sqlite;
    case SqlDialect::PostgreSQL:
        return postgres;
    }
    // Reached only for a value outside the four enumerators, which then gets the Access text.
    return access;
}

namespace UpgradeSteps
{

namespace
{
using A = UpgradeAction;

// Column types of the original statements in the executed dialects.
QString sqliteType(const QString &type)
{
    // Matches whole, case-sensitive type words only, so 'INT' becomes INTEGER while 'VARCHAR(50)',
    // 'TEXT' or 'INTEGER' pass through unchanged; DATETIME is stored as TEXT here.
    if (type == QLatin1String("INT"))
        return QStringLiteral("INTEGER");
    if (type == QLatin1String("BIT"))
        return QStringLiteral("SMALLINT");
    if (type == QLatin1String("FLOAT"))
        return QStringLiteral("DOUBLE PRECISION");
    if (type == QLatin1String("DATETIME"))
        return QStringLiteral("TEXT");
    return type;
}

QString postgresType(const QString &type)
{
    if (type == QLatin1String("INT"))
        return QStringLiteral("INTEGER");
    if (type == QLatin1String("BIT"))
        return QStringLiteral("SMALLINT");
    if (type == QLatin1String("FLOAT"))
        return QStringLiteral("DOUBLE PRECISION");
    // Same mapping as sqliteType except DATETIME, which PostgreSQL keeps as a TIMESTAMP.
    if (type == QLatin1String("DATETIME"))
        return QStringLiteral("TIMESTAMP");
    return type;
}

A sql(const QString &all, A::IntArg arg = A::IntArg::None)
{
    A a;
    // Every dialect gets the same text; arg tells fillArg which number to write over each '%d' in
    // it later.
    a.sql = {all, all, all, all};
    a.intArg = arg;
    return a;
}

A sqlServerOnly(const QString &text)
{
    A a;
    // Only the SQL Server text is set; the other three stay empty, so statementTexts leaves this
    // action out for them.
    a.sql.sqlServer = text;
    return a;
}

A addColumn(const QString &table, const QString &column, const QString &type)
{
    // Example: addColumn("CalibrationRecords", "UnitOnTimeSec", "INT") gives 'ALTER TABLE
    // CalibrationRecords ADD UnitOnTimeSec INT' for Access and SQL Server and the same with
    // INTEGER for SQLite and PostgreSQL.
    const QString head =
        QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + column + u' ';
    A a;
    a.sql = {head + type, head + type, head + sqliteType(type), head + postgresType(type)};
    return a;
}

A setInitial(const QString &table, const QString &column, const QString &value)
{
    // The value goes in verbatim, so a text value must carry its own quotes, as the "''" callers
    // pass; with no WHERE clause every existing row gets it.
    return sql(QStringLiteral("UPDATE ") + table + QStringLiteral(" Set ") + column +
               QStringLiteral(" = ") + value);
}

void addColumns(QList<A> &out, const QString &table,
                std::initializer_list<std::pair<const char *, const char *>> columns,
                const char *initial = nullptr)
{
    // Each column's ALTER is followed at once by its UPDATE, so the list interleaves them; with
    // initial null the columns are only added and existing rows hold NULL in them.
    for (const auto &[column, type] : columns) {
        out << addColumn(table, QLatin1String(column), QLatin1String(type));
        if (initial)
            out << setInitial(table, QLatin1String(column), QLatin1String(initial));
    }
}

A message(const QString &text)
{
    A a;
    // A notice carries no SQL, so statementTexts skips it.
    a.kind = A::Kind::Message;
    a.message = text;
    return a;
}

A procedure(A::Kind kind)
{
    A a;
    // Carries only the kind, which names the routine to run; it has no SQL, so statementTexts
    // skips it.
    a.kind = kind;
    return a;
}

// A table in the four dialects: Access text, SQL Server text and its key
// constraint, SQLite and PostgreSQL texts built from one column list.
void createTable(QList<A> &out, const QString &access, const QString &sqlServer,
                 const QString &sqlServerKey, const QString &table, const QString &columns)
{
    A create;
    // SQLite and PostgreSQL get their own ID key in front of columns, which must already use their
    // types: unlike createTableSameColumns this does not map them, which is why callers pass
    // INTEGER rather than INT.
    create.sql = {
        access, sqlServer,
        QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, %2)")
            .arg(table, columns),
        QStringLiteral("CREATE TABLE %1 (ID SERIAL PRIMARY KEY, %2)").arg(table, columns)};
    out << create;
    // An empty key adds no action; when given, it is a second action that only SQL Server runs.
    if (!sqlServerKey.isEmpty())
        out << sqlServerOnly(sqlServerKey);
}

QString mapColumns(const QString &accessColumns, QString (*mapType)(const QString &))
{
    QStringList parts;
    // Treats each comma-separated entry as name then type and maps only the second word: 'TestDate
    // DATETIME, Remarks TEXT' becomes 'TestDate TEXT, Remarks TEXT' with sqliteType. Entries with
    // fewer than two words are kept as they are, and repeated spaces collapse to one.
    for (const QString &part : accessColumns.split(u',')) {
        QStringList words = part.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (words.size() >= 2)
            words[1] = mapType(words[1]);
        parts << words.join(u' ');
    }
    return parts.join(QStringLiteral(", "));
}

// Tables whose SQL Server form repeats the Access column list after the key.
void createTableSameColumns(QList<A> &out, const QString &table, const QString &columns,
                            bool bracketKeyTable = true)
{
    const QString access =
        QStringLiteral("CREATE TABLE %1 (ID COUNTER PRIMARY KEY NOT NULL, %2)").arg(table, columns);
    const QString server =
        QStringLiteral("CREATE TABLE %1 ([ID] [int] IDENTITY (1, 1) NOT NULL, %2)")
            .arg(table, columns);
    // The constraint name always uses the bare table name; bracketKeyTable only decides whether
    // the table after ALTER TABLE is written in brackets.
    const QString key =
        QStringLiteral("ALTER TABLE %1 WITH NOCHECK ADD CONSTRAINT [aaaaa%2_PK] PRIMARY KEY  "
                       "NONCLUSTERED ([ID])")
            .arg(bracketKeyTable ? u'[' + table + u']' : table, table);
    A create;
    // Access and SQL Server use the column list as written; SQLite and PostgreSQL get it with
    // types mapped by mapColumns.
    create.sql = {access, server,
                  QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, %2)")
                      .arg(table, mapColumns(columns, sqliteType)),
                  QStringLiteral("CREATE TABLE %1 (ID SERIAL PRIMARY KEY, %2)")
                      .arg(table, mapColumns(columns, postgresType))};
    // Always two actions: the create for every dialect, then the key that only SQL Server runs.
    out << create << sqlServerOnly(key);
}

A seed(int type, const QString &text)
{
    // The chained arg calls fill %1 with the number and then %2 with the text: seed(4, "Blue")
    // gives "INSERT INTO SelectionValues (ValueType, Val) VALUES (4, 'Blue')".
    return sql(QStringLiteral("INSERT INTO SelectionValues (ValueType, Val) VALUES (%1, '%2')")
                   .arg(type)
                   .arg(text));
}

// Written with the Access and SQL Server types; createTableSameColumns maps DATETIME, INT and
// FLOAT for SQLite and PostgreSQL, while VARCHAR and TEXT stay.
const QString kHydroColumns = QStringLiteral(
    "TestDate DATETIME, TestedByID INT, TestDurationSEC FLOAT, SpecifiedPressure FLOAT, "
    "ActualPressure FLOAT, PressureUnits VARCHAR(10), REE FLOAT, RejectPercPermExp FLOAT, "
    "REESource VARCHAR(20), CodePlusStar VARCHAR(5), TotalExpCC FLOAT, PermanentExpCC FLOAT, "
    "ElasticExpCC FLOAT, PercentPermanentExp FLOAT, Remarks TEXT, AvgWallStressCalc TEXT, "
    "ReTestOriginalDate DATETIME, DispositionCode VARCHAR(10)");

QList<UpgradeStep> buildCascade()
{
    QList<UpgradeStep> steps;
    // Appends step n with no actions and no message and returns its action list. The reference
    // points into steps, so each one is used only until the next call, because appending may
    // reallocate the list.
    auto step = [&steps](int n) -> QList<A> & {
        steps.append(UpgradeStep{n, {}, {}});
        return steps.last().actions;
    };
    const QString cal = QStringLiteral("CalibrationRecords");
    const QString insp = QStringLiteral("InspectionRecords");

    {
        // Three columns, each added and then set: 0 for the INT columns, an empty string for the
        // VARCHAR one.
        QList<A> &s = step(1);
        addColumns(s, cal, {{"UnitOnTimeSec", "INT"}}, "0");
        addColumns(s, cal, {{"UnitSerialNumber", "VARCHAR(50)"}}, "''");
        addColumns(s, insp, {{"UnitOnTimeSec", "INT"}}, "0");
    }
    addColumns(
        step(2), cal,
        {{"AccelXMin", "INT"}, {"AccelXMax", "INT"}, {"AccelYMin", "INT"}, {"AccelYMax", "INT"}},
        "0");
    addColumns(step(3), cal,
               {{"SoftwareVersion", "INT"}, {"FirmwareVersion", "INT"}, {"ProbeID", "INT"}}, "0");
    addColumns(step(4), QStringLiteral("Inspectors"),
               {{"PSIInspectorNumber", "VARCHAR(50)"}, {"DOTRINNumber", "VARCHAR(50)"}}, "''");
    {
        QList<A> &s = step(5);
        A create;
        const QString text = QStringLiteral(
            "CREATE TABLE DataFiles(ID COUNTER PRIMARY KEY NOT NULL, DataFile LongBinary NULL)");
        create.sql = {
            text, text,
            QStringLiteral("CREATE TABLE DataFiles(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "DataFile BLOB NULL)"),
            QStringLiteral("CREATE TABLE DataFiles(ID SERIAL PRIMARY KEY, DataFile BYTEA NULL)")};
        s << create;
        addColumns(s, insp, {{"DataFileID", "INT"}}, "0");
        // The two notices bracket the InspectorFixUp procedure, and all three follow the new
        // DataFileID column in the same step.
        s << message(QStringLiteral(
            "Helixor will now fix InspectedByID field in the database. This might take a minute. "
            "Please do not interrupt this process. There will be another notification once the "
            "update is done."));
        s << procedure(A::Kind::InspectorFixUp);
        s << message(QStringLiteral("InspectedByID field in the database has been fixed."));
    }
    {
        QList<A> &s = step(6);
        const QString shopColumns = QStringLiteral(
            "Name VARCHAR(50), Address VARCHAR(200), Address2 VARCHAR(200), City VARCHAR(100), "
            "State VARCHAR(50), ZipCode VARCHAR(20), Phone VARCHAR(40), Email VARCHAR(100), "
            "IsDeleted INTEGER, ShopCode VARCHAR(200)");
        // The SQL Server form makes Name and IsDeleted NOT NULL, which the other forms do not;
        // shopColumns already says INTEGER because createTable does not map types.
        createTable(
            s,
            QStringLiteral(
                "CREATE TABLE ShopInfo (ID COUNTER PRIMARY KEY NOT NULL, Name VARCHAR(50), "
                "Address VARCHAR(200), Address2 VARCHAR(200), City VARCHAR(100), State "
                "VARCHAR(50), ZipCode VARCHAR(20), Phone VARCHAR(40), Email VARCHAR(100), "
                "IsDeleted INT, ShopCode  VARCHAR(200))"),
            QStringLiteral(
                "CREATE TABLE [ShopInfo] ([ID] [int] IDENTITY (1, 1) NOT NULL,[Name] "
                "[varchar] (50) NOT NULL,[Address] [varchar] (200),[Address2] [varchar] "
                "(200),[City] [varchar] (100),[State] [varchar] (50),[ZipCode] [varchar] "
                "(20),[Phone] [varchar] (40),[Email] [varchar] (100),[IsDeleted] [int] NOT "
                "NULL,[ShopCode] [varchar] (200))"),
            QStringLiteral("ALTER TABLE [ShopInfo] WITH NOCHECK ADD CONSTRAINT [aaaaaShopInfo_PK] "
                           "PRIMARY KEY  NONCLUSTERED ([ID])"),
            QStringLiteral("ShopInfo"), shopColumns);
        createTable(s,
                    QStringLiteral("CREATE TABLE Settings (ID COUNTER PRIMARY KEY NOT NULL, Name "
                                   "VARCHAR(200), Val VARCHAR(200) )"),
                    QStringLiteral("CREATE TABLE [Settings] ([ID] [int] IDENTITY (1, 1) NOT "
                                   "NULL,[Name] [varchar] (200) NOT NULL,[Val] [varchar] (200))"),
                    QStringLiteral("ALTER TABLE [Settings] WITH NOCHECK ADD CONSTRAINT "
                                   "[aaaaaSettings_PK] PRIMARY KEY  NONCLUSTERED ([ID])"),
                    QStringLiteral("Settings"),
                    QStringLiteral("Name VARCHAR(200), Val VARCHAR(200)"));
        // ShopMove runs after both tables exist and before the ShopID columns and the two updates
        // whose %d is filled with the shop id.
        s << procedure(A::Kind::ShopMove);
        s << addColumn(insp, QStringLiteral("ShopID"), QStringLiteral("INT"));
        s << sql(QStringLiteral("UPDATE InspectionRecords Set ShopID = %d"), A::IntArg::ShopId);
        s << addColumn(cal, QStringLiteral("ShopID"), QStringLiteral("INT"));
        s << sql(QStringLiteral("UPDATE CalibrationRecords Set ShopID = %d"), A::IntArg::ShopId);
        // The foreign keys exist only on SQL Server: WITH NOCHECK skips checking existing rows,
        // and the NOCHECK CONSTRAINT statements that follow turn checking off for later rows as
        // well.
        s << sqlServerOnly(QStringLiteral("ALTER TABLE [InspectionRecords]  WITH NOCHECK ADD  "
                                          "CONSTRAINT [InspectionRecords_FK04] "
                                          "FOREIGN KEY([ShopID]) REFERENCES [ShopInfo] ([ID])"));
        s << sqlServerOnly(QStringLiteral(
            "ALTER TABLE [InspectionRecords] NOCHECK CONSTRAINT [InspectionRecords_FK04]"));
        s << sqlServerOnly(QStringLiteral(
            "ALTER TABLE [CalibrationRecords]  WITH NOCHECK ADD  CONSTRAINT "
            "[CalibrationRecords_FK01] FOREIGN KEY([ShopID]) REFERENCES [ShopInfo] ([ID])"));
        s << sqlServerOnly(QStringLiteral(
            "ALTER TABLE [CalibrationRecords] NOCHECK CONSTRAINT [CalibrationRecords_FK01]"));
    }
    addColumns(step(7), QStringLiteral("Customers"),
               {{"Certification", "VARCHAR(250)"}, {"Email", "VARCHAR(250)"}}, "''");
    {
        QList<A> &s = step(8);
        // Here both columns are added before either is filled, unlike the per-column order
        // addColumns produces.
        s << addColumn(insp, QStringLiteral("DOTSpecExempt"), QStringLiteral("VARCHAR(50)"));
        s << addColumn(cal, QStringLiteral("ProbeSerialNo"), QStringLiteral("VARCHAR(50)"));
        s << setInitial(insp, QStringLiteral("DOTSpecExempt"), QStringLiteral("''"));
        s << setInitial(cal, QStringLiteral("ProbeSerialNo"), QStringLiteral("''"));
    }
    addColumns(step(9), cal, {{"CalStdSerialNo", "VARCHAR(10)"}}, "''");
    {
        QList<A> &s = step(10);
        s << addColumn(QStringLiteral("ShopInfo"), QStringLiteral("RIN"),
                       QStringLiteral("VARCHAR(20)"));
        // Drops the column step 4 added; the same statement text is used for every dialect.
        s << sql(QStringLiteral("ALTER TABLE Inspectors DROP COLUMN DOTRINNumber"));
        // steps.last() is step 10, appended just above; this notice is held on the step rather
        // than among its actions.
        steps.last().messageAfterVersion =
            QStringLiteral("Please re-enter the DOT RIN number under File->Shop Information->Edit "
                           "if your facility has a RIN number.");
    }
    {
        QList<A> &s = step(11);
        createTable(s,
                    QStringLiteral("CREATE TABLE SelectionValues (ID COUNTER PRIMARY KEY NOT NULL, "
                                   "ValueType INT, Val VARCHAR(200))"),
                    QStringLiteral("CREATE TABLE [SelectionValues] ([ID] [int] IDENTITY (1, 1) NOT "
                                   "NULL, [ValueType] [int], [Val] [varchar] (200))"),
                    QStringLiteral("ALTER TABLE [SelectionValues] WITH NOCHECK ADD CONSTRAINT "
                                   "[aaaaaSelectionValues_PK] PRIMARY KEY  NONCLUSTERED ([ID])"),
                    QStringLiteral("SelectionValues"),
                    QStringLiteral("ValueType INTEGER, Val VARCHAR(200)"));
        // One insert per seed, in the order of seedValues, after the table's create and its SQL
        // Server key.
        for (const Seed &v : seedValues())
            s << seed(v.valueType, QString::fromUtf8(v.text));
    }
    {
        QList<A> &s = step(12);
        createTableSameColumns(s, QStringLiteral("HydroRecords"), kHydroColumns);
        // The procedure comes before the HydroRecordID update below, whose %d is filled with the
        // blank hydro record's id; the columns added in between get no initial values.
        s << procedure(A::Kind::BlankHydroRecord);
        addColumns(s, insp,
                   {{"Volume", "VARCHAR(20)"},
                    {"Market", "VARCHAR(20)"},
                    {"Color", "VARCHAR(20)"},
                    {"WorkingPressure", "VARCHAR(20)"},
                    {"Material", "VARCHAR(20)"},
                    {"Valve", "VARCHAR(20)"},
                    {"Gas", "VARCHAR(20)"},
                    {"Boot", "BIT"},
                    {"Backpack", "BIT"},
                    {"ValveCover", "BIT"},
                    {"HydroRecordID", "INT"},
                    {"VisualInspectionResult", "INT"}});
        s << sql(QStringLiteral("UPDATE InspectionRecords Set HydroRecordID = %d"),
                 A::IntArg::BlankHydroId);
    }
    // Adds one more row to the table step 11 filled; steps 16 and 21 do the same.
    step(13) << seed(1, QStringLiteral("Scott"));
    {
        QList<A> &s = step(14);
        addColumns(s, insp,
                   {{"Agency", "VARCHAR(20)"},
                    {"Size", "VARCHAR(20)"},
                    {"WorkflowFlags", "INT"},
                    {"DataEntryByID", "INT"},
                    {"VisualInspectionByID", "INT"},
                    {"HydroTestingSupervisorID", "INT"}});
        // Fills only rows where the column, added without a value in step 12, is still NULL;
        // IntArg::Three writes the constant 3 over %d. Agency and Size get no initial value.
        s << sql(QStringLiteral("UPDATE InspectionRecords Set VisualInspectionResult = %d WHERE "
                                "VisualInspectionResult IS NULL"),
                 A::IntArg::Three);
        for (const char *c :
             {"WorkflowFlags", "DataEntryByID", "VisualInspectionByID", "HydroTestingSupervisorID"})
            s << setInitial(insp, QLatin1String(c), QStringLiteral("0"));
    }
    {
        QList<A> &s = step(15);
        s << addColumn(insp, QStringLiteral("CustomerTrackingNo"), QStringLiteral("VARCHAR(30)"));
        s << addColumn(QStringLiteral("HydroRecords"), QStringLiteral("CodePlus"),
                       QStringLiteral("INT"));
        s << addColumn(QStringLiteral("HydroRecords"), QStringLiteral("CodeStar"),
                       QStringLiteral("INT"));
        // The new HydroRecords columns get 0, while CustomerTrackingNo stays NULL in existing
        // rows.
        s << setInitial(QStringLiteral("HydroRecords"), QStringLiteral("CodePlus"),
                        QStringLiteral("0"));
        s << setInitial(QStringLiteral("HydroRecords"), QStringLiteral("CodeStar"),
                        QStringLiteral("0"));
    }
    step(16) << seed(1, QStringLiteral("Hy-Mark"));
    addColumns(step(17), cal, {{"ProbeAccelType", "INT"}}, "0");
    {
        QList<A> &s = step(18);
        A create;
        // Written out for every dialect: the SQL Server table name is not bracketed, and SQLite
        // and PostgreSQL spell the types INTEGER by hand.
        create.sql = {
            QStringLiteral("CREATE TABLE SpecificationData(ID COUNTER PRIMARY KEY NOT NULL, SpecID "
                           "INT NOT NULL, HTargetPressureNumerator INT NULL, "
                           "HTargetPressureDenominator INT NULL)"),
            QStringLiteral("CREATE TABLE SpecificationData ([ID] [int] IDENTITY (1, 1) NOT NULL, "
                           "SpecID INT NOT NULL, HTargetPressureNumerator INT NULL, "
                           "HTargetPressureDenominator INT NULL)"),
            QStringLiteral("CREATE TABLE SpecificationData(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "SpecID INTEGER NOT NULL, HTargetPressureNumerator INTEGER NULL, "
                           "HTargetPressureDenominator INTEGER NULL)"),
            QStringLiteral(
                "CREATE TABLE SpecificationData(ID SERIAL PRIMARY KEY, SpecID INTEGER NOT "
                "NULL, HTargetPressureNumerator INTEGER NULL, HTargetPressureDenominator "
                "INTEGER NULL)")};
        s << create
          << sqlServerOnly(
                 QStringLiteral("ALTER TABLE SpecificationData WITH NOCHECK ADD CONSTRAINT "
                                "[aaaaaSpecificationData_PK] PRIMARY KEY  NONCLUSTERED ([ID])"));
    }
    // A procedure-only step: statementTexts yields no text for it in any dialect.
    step(19) << procedure(A::Kind::HydroRecompute);
    // No initial value, so existing rows hold NULL in ValveTrackingNo.
    step(20) << addColumn(insp, QStringLiteral("ValveTrackingNo"), QStringLiteral("VARCHAR(50)"));
    step(21) << seed(1, QStringLiteral("CIG Gas Cylinders"));
    // Steps come out numbered 1 to 21 in order, so a step's position in the list is its number
    // minus one.
    return steps;
}

QList<A> buildDepthGaugeTables()
{
    QList<A> out;
    // Kept apart from the step list; each table yields its create and a SQL Server key, four
    // actions in all.
    createTableSameColumns(
        out, QStringLiteral("KTTestRecords"),
        QStringLiteral("TestDate DATETIME, TestedByID INT, KTSerialNumber VARCHAR(10), "
                       "KTFirmwareVersion VARCHAR(10), TestDetailsUnits INT, ExternalProbeSerialNo "
                       "VARCHAR(10), ExternalProbeTested INT, ExternalProbePassed INT, "
                       "InternalProbeSerialNo VARCHAR(10), InternalProbeTested INT, "
                       "InternalProbePassed INT, IsDeleted INT"));
    createTableSameColumns(
        out, QStringLiteral("KTTestRecordsDetails"),
        QStringLiteral("IsExternalProbe INT, KTTestRecordID INT, TargetDepth FLOAT, "
                       "ActualDepth FLOAT, ResultPass INT"));
    return out;
}
} // namespace

const QList<Seed> &seedValues()
{
    // Built once on first call as a function-local static; the same text may appear under
    // different value types, such as "Other" and "SCBA".
    static const QList<Seed> seeds = {{1, "Luxfer"},   {1, "Walter Kidde"},
                                      {1, "Catalina"}, {1, "Spare Air"},
                                      {1, "SCI"},      {1, "Cliff-Impact"},
                                      {1, "Faber"},    {1, "Other"},
                                      {1, "PST"},      {1, "US Divers"},
                                      {1, "Dacor"},    {4, "Yellow"},
                                      {4, "Silver"},   {4, "Blue"},
                                      {4, "Black"},    {4, "Green"},
                                      {4, "Red"},      {4, "White"},
                                      {4, "Brushed"},  {2, "Aluminum"},
                                      {2, "CFFC"},     {2, "FRP (1)"},
                                      {2, "FRP (2)"},  {2, "Steel"},
                                      {7, "J"},        {7, "K"},
                                      {7, "DIN"},      {7, "SCBA"},
                                      {7, "None"},     {7, "Other"},
                                      {8, "Air"},      {8, "Oxygen"},
                                      {8, "Nitrogen"}, {8, "NitrOx"},
                                      {6, "SCUBA"},    {6, "SCBA"},
                                      {6, "Other"},    {9, "3"},
                                      {9, "3A"},       {9, "3AA"},
                                      {9, "3AL"},      {9, "3AX"},
                                      {9, "3AAX"},     {9, "3B"},
                                      {9, "3BN"},      {9, "3E"},
                                      {9, "3HT"},      {9, "3T"},
                                      {9, "4AA480"},   {9, "4B"},
                                      {9, "4BA"},      {9, "4BW"},
                                      {9, "4B-240ET"}, {9, "4D"},
                                      {9, "4DA"},      {9, "4DS"},
                                      {9, "4E"},       {9, "4L"},
                                      {9, "8"},        {9, "8AL"}};
    return seeds;
}

const QList<UpgradeStep> &cascade()
{
    // Built on first call and kept for the program's life; C++ runs this first initialization once
    // even when called from several threads.
    static const QList<UpgradeStep> steps = buildCascade();
    return steps;
}

const QList<UpgradeAction> &depthGaugeTables()
{
    static const QList<UpgradeAction> actions = buildDepthGaugeTables();
    return actions;
}

QString fillArg(const QString &text, UpgradeAction::IntArg arg, int shopId, int blankHydroId)
{
    switch (arg) {
    case UpgradeAction::IntArg::None:
        return text;
    case UpgradeAction::IntArg::ShopId:
        // QString(text) copies, so the shared constant is not changed, and replace rewrites every
        // '%d': with shopId 7, 'UPDATE InspectionRecords Set ShopID = %d' becomes '... = 7'. With
        // None, a '%d' stays as written.
        return QString(text).replace(QLatin1String("%d"), QString::number(shopId));
    case UpgradeAction::IntArg::BlankHydroId:
        return QString(text).replace(QLatin1String("%d"), QString::number(blankHydroId));
    case UpgradeAction::IntArg::Three:
        return QString(text).replace(QLatin1String("%d"), QStringLiteral("3"));
    }
    // Reached only for a value outside the enumerators; the text is returned unchanged.
    return text;
}

QStringList statementTexts(const QList<UpgradeAction> &actions, SqlDialect dialect, int shopId,
                           int blankHydroId)
{
    QStringList out;
    for (const UpgradeAction &a : actions) {
        // Messages and procedures yield nothing, so the list holds only statements.
        if (a.kind != UpgradeAction::Kind::Sql)
            continue;
        const QString &text = a.sql.forDialect(dialect);
        // Empty texts mark dialects an action does not apply to: for SQLite, step 6 yields its
        // creates, column adds and updates but none of the SQL-Server-only keys and foreign keys.
        if (!text.isEmpty())
            out << fillArg(text, a.intArg, shopId, blankHydroId);
    }
    return out;
}

QStringList performanceIndexes(SqlDialect dialect)
{
    // Access and SQL Server get no extra indexes.
    if (dialect != SqlDialect::SQLite && dialect != SqlDialect::PostgreSQL)
        return {};
    // IF NOT EXISTS lets the same list run on every upgrade; an index already present is left
    // alone.
    QStringList indexes = {
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Inspection_Serial_Date ON "
                       "InspectionRecords (SerialNumber, InspectionDate)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Inspection_Date ON InspectionRecords "
                       "(InspectionDate)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Inspection_Customer ON InspectionRecords "
                       "(CustomerID)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Inspection_Deleted ON InspectionRecords "
                       "(IsDeleted)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Customers_Name ON Customers (Name)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Settings_Name ON Settings (Name)"),
    };
    // A serial-number search is a LIKE that ignores case; SQLite answers it
    // from an index only when the index ignores case too.
    if (dialect == SqlDialect::SQLite)
        indexes << QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Inspection_Serial_NoCase ON "
                                  "InspectionRecords (SerialNumber COLLATE NOCASE)");
    // PostgreSQL's search compares lower(SerialNumber) with a LIKE pattern;
    // pattern_ops lets the index serve a LIKE whatever the database's
    // collation.
    if (dialect == SqlDialect::PostgreSQL)
        indexes << QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Inspection_Serial_Lower ON "
                                  "InspectionRecords (lower(SerialNumber) text_pattern_ops)");
    return indexes;
}

} // namespace UpgradeSteps
} // namespace helixor
