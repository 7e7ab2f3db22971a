// The inspection list's columns: cell texts and colours, the stored column
// settings, and the list statements in the original back ends' form.
#include "database/HelixorODBCDatabase.h"
#include "reports/InspectionListQuery.h"
#include "reports/InspectionSearchFilter.h"
#include "reports/ReportColumns.h"

#include <QTest>

using namespace helixor;

class TestReportColumns : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void headings();
    void cellTexts_data();
    void cellTexts();
    void datesReadAsTheDatabaseReadsThem_data();
    void datesReadAsTheDatabaseReadsThem();
    void colours_data();
    void colours();
    void selectionSetting_data();
    void selectionSetting();
    void widthSetting();
    void listStatements();
    void listStatementsWithoutDateColumn();
    void serialHistoryStatements();
};

// Runs once before the first test function, so every date conversion below sees this zone.
void TestReportColumns::initTestCase()
{
    // A zone with a daylight-saving change, the same on every machine.
    qputenv("TZ", "America/New_York");
}

void TestReportColumns::headings()
{
    // The second argument switches the state and zip headings to their Canadian names, while phone
    // (31) reads the same either way. ID 68, which parseSelection also rejects, has no heading.
    QCOMPARE(ReportColumns::heading(29), QStringLiteral("C. State"));
    QCOMPARE(ReportColumns::heading(30), QStringLiteral("C. Zip"));
    QCOMPARE(ReportColumns::heading(29, true), QStringLiteral("C. Province"));
    QCOMPARE(ReportColumns::heading(30, true), QStringLiteral("C. Postal Code"));
    QCOMPARE(ReportColumns::heading(31, true), QStringLiteral("C. Phone"));
    QCOMPARE(ReportColumns::heading(68), QString());
    // Every ID in its place: the table is looked up by position.
    for (int id = 0; id < ReportColumns::Count; ++id)
        QCOMPARE(ReportColumns::column(id).id, id);
}

void TestReportColumns::cellTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // A default QVariant stands for a database NULL.
    const QVariant null;
    // Dates as the embedded database hands them over (text) and as ODBC does.
    QTest::newRow("insp date text")
        << 0 << QVariant("2024-03-31 14:05:00") << QStringLiteral("3/31/24");
    QTest::newRow("insp date timestamp")
        << 0 << QVariant(QDateTime(QDate(2024, 4, 1), QTime(0, 0))) << QStringLiteral("4/1/24");
    QTest::newRow("mfg date month/year")
        << 7 << QVariant("2012-07-01 00:00:00") << QStringLiteral("07/2012");
    QTest::newRow("hydro date") << 45 << QVariant("2024-05-10 10:00:00")
                                << QStringLiteral("5/10/24");
    QTest::newRow("reject date") << 59 << QVariant("2023-01-02 00:00:00")
                                 << QStringLiteral("1/2/23");
    // An unreadable date shows a single space, while a NULL date gives an empty string.
    QTest::newRow("bad date") << 6 << QVariant("not a date") << QStringLiteral(" ");
    QTest::newRow("null date") << 6 << null << QString();
    QTest::newRow("serial upper case") << 2 << QVariant("ab-1'x") << QStringLiteral("AB-1'X");
    // Inspection results: 1 is Passed, 2 is Failed, and 0 or NULL is Not Determined. A qint64
    // value must read the same as an int.
    QTest::newRow("result passed") << 8 << QVariant(1) << QStringLiteral("Passed");
    QTest::newRow("result failed") << 8 << QVariant(qint64(2)) << QStringLiteral("Failed");
    QTest::newRow("result 0") << 8 << QVariant(0) << QStringLiteral("Not Determined");
    QTest::newRow("result null") << 8 << null << QStringLiteral("Not Determined");
    // The visual column uses its own codes: 0 Passed, 1 Rejected, 2 Condemned, 3 Not Set, 4 N/A.
    QTest::newRow("visual passed") << 44 << QVariant(0) << QStringLiteral("Passed");
    QTest::newRow("visual rejected") << 44 << QVariant(1) << QStringLiteral("Rejected");
    QTest::newRow("visual condemned") << 44 << QVariant(2) << QStringLiteral("Condemned");
    QTest::newRow("visual n/a") << 44 << QVariant(4) << QStringLiteral("N/A");
    QTest::newRow("visual 3") << 44 << QVariant(3) << QStringLiteral("Not Set");
    // Stored disposition texts are shown as single letters.
    QTest::newRow("disposition PP") << 62 << QVariant("PP") << QStringLiteral("A");
    QTest::newRow("disposition AF") << 62 << QVariant("AF") << QStringLiteral("B");
    QTest::newRow("disposition PF") << 62 << QVariant("PF") << QStringLiteral("C");
    QTest::newRow("disposition D") << 62 << QVariant("D") << QStringLiteral("D");
    QTest::newRow("plus 0") << 65 << QVariant(0) << QStringLiteral("No");
    QTest::newRow("star 1") << 66 << QVariant(1) << QStringLiteral("Yes");
    QTest::newRow("star null") << 66 << null << QString();
    // Zero and NULL both show "N/A" in this column.
    QTest::newRow("ree zero") << 51 << QVariant(0.0) << QStringLiteral("N/A");
    QTest::newRow("ree null") << 51 << null << QStringLiteral("N/A");
    // Two decimals, rounded: 151.456 becomes 151.46.
    QTest::newRow("ree") << 51 << QVariant(151.456) << QStringLiteral("151.46");
    // The actual pressure column is rounded to a whole number (3000.6 becomes 3001), while the
    // specified pressure in the next row keeps two decimals.
    QTest::newRow("actual pressure") << 49 << QVariant(3000.6) << QStringLiteral("3001");
    QTest::newRow("specified pressure") << 48 << QVariant(3000.0) << QStringLiteral("3000.00");
    // Numbers that arrive as text are parsed before they are formatted.
    QTest::newRow("real as text") << 55 << QVariant("12.5") << QStringLiteral("12.50");
    QTest::newRow("boot 1") << 41 << QVariant(1) << QStringLiteral("Yes");
    QTest::newRow("boot 0") << 41 << QVariant(0) << QStringLiteral("No");
    QTest::newRow("valve cover bool") << 43 << QVariant(true) << QStringLiteral("Yes");
    QTest::newRow("integer") << 13 << QVariant(8125) << QStringLiteral("8125");
    // Whole-number text with a decimal part, "3.0", shows as 3.
    QTest::newRow("integer as decimal text") << 10 << QVariant("3.0") << QStringLiteral("3");
    // Comments come out exactly as stored, with no quoting or line-break changes.
    QTest::newRow("comments as stored")
        << 9 << QVariant("a, \"b\"\r\nc") << QStringLiteral("a, \"b\"\r\nc");
}

// The locale is fixed to US English, so the short date format gives "3/31/24" on any machine.
void TestReportColumns::cellTexts()
{
    QFETCH(int, id);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(ReportColumns::cellText(id, value, QLocale(QLocale::English, QLocale::UnitedStates)),
             text);
}

// The list reads the embedded database's date texts by hand; what it shows
// must be what the general reading of a stored date gives, a time that the
// spring change skips and texts that are no dates included.
void TestReportColumns::datesReadAsTheDatabaseReadsThem_data()
{
    QTest::addColumn<QString>("stored");
    // The rows cover the spring gap and the repeated autumn hour in New York, valid and invalid
    // leap days, fields out of range and malformed texts. QTest names each row by its text.
    for (const char *text :
         {"2024-03-09 23:59:59", "2024-03-10 01:59:59", "2024-03-10 02:30:00",
          "2024-03-10T02:30:00", "2024-03-10 03:00:00", "2024-11-03 01:30:00",
          "2024-02-29 12:00:00", "2023-02-29 12:00:00", "2024-13-01 00:00:00",
          "2024-01-01 24:00:00", "2024-01-01 23:60:00", "0000-01-01 00:00:00",
          "2024-03-31 14:05:00.250", " 2024-03-31 14:05:00", "2024-03-31", "03/31/2024",
          "2024-3-31 14:05:00", "2024-03-31 14:05:0x", "+024-03-31 14:05:00"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

// Expected texts come from CHelixorODBCDatabase::dateFromDb rather than being written out, so the
// test checks that the list agrees with it. An invalid date must show a single space in both the
// day column 0 and the month column 7.
void TestReportColumns::datesReadAsTheDatabaseReadsThem()
{
    QFETCH(QString, stored);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDateTime general = CHelixorODBCDatabase::dateFromDb(stored);
    const QString day =
        general.isValid() ? us.toString(general.date(), QLocale::ShortFormat) : QStringLiteral(" ");
    const QString month =
        general.isValid() ? general.toString(QStringLiteral("MM/yyyy")) : QStringLiteral(" ");
    QCOMPARE(ReportColumns::cellText(0, stored, us), day);
    QCOMPARE(ReportColumns::cellText(7, stored, us), month);
}

void TestReportColumns::colours_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("passed") << 8 << "Passed" << QColor(0, 192, 0);
    QTest::newRow("failed") << 8 << "Failed" << QColor(192, 0, 0);
    // Not Determined is drawn white and Not Set black.
    QTest::newRow("not determined") << 8 << "Not Determined" << QColor(255, 255, 255);
    QTest::newRow("visual passed") << 44 << "Passed" << QColor(0, 192, 0);
    QTest::newRow("visual rejected") << 44 << "Rejected" << QColor(192, 192, 0);
    QTest::newRow("visual condemned") << 44 << "Condemned" << QColor(192, 0, 0);
    QTest::newRow("visual not set") << 44 << "Not Set" << QColor(0, 0, 0);
    // Any column other than the result columns gets an invalid QColor, even for a text such as
    // "Passed".
    QTest::newRow("other column") << 2 << "Passed" << QColor();
}

// The colour is chosen from the shown text, not from the stored value.
void TestReportColumns::colours()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QCOMPARE(ReportColumns::cellColour(id, text), colour);
}

void TestReportColumns::selectionSetting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("ids");
    // The default selection is an ordered list, not sorted by ID.
    const QList<int> defaults{0, 2, 3, 7, 5, 1, 8, 4};
    QTest::newRow("default") << "0,2,3,7,5,1,8,4" << defaults;
    QTest::newRow("empty") << "" << defaults;
    // Spaces around IDs are accepted, and the stored order is kept.
    QTest::newRow("order kept") << "67, 9,0" << QList<int>{67, 9, 0};
    // Unknown (68), negative, non-numeric and empty entries are dropped, and a repeated ID keeps
    // only its first place.
    QTest::newRow("unknown and repeated dropped") << "5,68,-1,x,5,,12" << QList<int>{5, 12};
    // When nothing usable remains, the defaults are used, just as for an empty setting.
    QTest::newRow("nothing usable") << "99,abc" << defaults;
}

void TestReportColumns::selectionSetting()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, ids);
    QCOMPARE(ReportColumns::parseSelection(text), ids);
    // Formatting and parsing again must give the same list.
    QCOMPARE(ReportColumns::parseSelection(ReportColumns::formatSelection(ids)), ids);
}

void TestReportColumns::widthSetting()
{
    // An empty width setting gives an empty list, not defaults.
    QCOMPARE(ReportColumns::parseWidths(QString()), QList<int>());
    // Unlike the selection, a bad entry keeps its position as -1, so later widths stay with their
    // columns: "80,120,,x,-4,300" gives 80,120,-1,-1,-1,300.
    QCOMPARE(ReportColumns::parseWidths(QStringLiteral("80,120,,x,-4,300")),
             (QList<int>{80, 120, -1, -1, -1, 300}));
    QCOMPARE(ReportColumns::formatWidths({80, 120, 300}), QStringLiteral("80,120,300"));
}

void TestReportColumns::listStatements()
{
    InspectionSearchFilter filter(QDate(2024, 5, 20));
    filter.serialNumber = QStringLiteral("O'N%");
    // Columns 2, 0 and 8 are asked for, with no serial history. The Literal form writes the values
    // into the text so that it can be compared whole.
    const auto q =
        InspectionListQuery::build({2, 0, 8}, filter, false, std::nullopt, SqlDialect::Access, 7,
                                   InspectionListQuery::Form::Literal);
    // Inspectors appear twice under aliases, once for the inspection and once for the hydro test.
    const QString from = QStringLiteral(
        "FROM [Customers],[InspectionRecords],[Inspectors] AS InspMain,[Inspectors] AS "
        "InspHydro,[ShopInfo],[CalibrationRecords],[HydroRecords] ");
    // The pattern is matched with LIKE and its quote is doubled: O'N% becomes 'O''N%'. The double
    // space after "IsDeleted = 0 AND" belongs to the expected text.
    const QString where =
        QStringLiteral("WHERE InspectionRecords.SerialNumber LIKE 'O''N%' AND "
                       "InspectionRecords.IsDeleted = 0 AND  InspectionRecords.CustomerID = "
                       "Customers.ID AND InspectionRecords.InspectedByID = InspMain.ID AND "
                       "HydroRecords.TestedByID = InspHydro.ID AND "
                       "InspectionRecords.CalibrationRecordID = CalibrationRecords.ID AND "
                       "InspectionRecords.ShopID = ShopInfo.ID AND "
                       "InspectionRecords.HydroRecordID = HydroRecords.ID");
    // Chosen columns come in the order asked, followed by ID, DataFileID and IsDeleted. Rows are
    // sorted newest inspection first.
    QCOMPARE(q.listSql,
             QStringLiteral("SELECT InspectionRecords.SerialNumber, "
                            "InspectionRecords.InspectionDate, "
                            "InspectionRecords.InspectionResult, InspectionRecords.ID, "
                            "InspectionRecords.DataFileID, InspectionRecords.IsDeleted ") +
                 from + where + QStringLiteral(" ORDER BY InspectionRecords.InspectionDate DESC"));
    // The count statement shares the same FROM and WHERE.
    QCOMPARE(q.countSql, QStringLiteral("SELECT COUNT(*) ") + from + where);
    QCOMPARE(q.description, QStringLiteral("Filter: Serial# = O'N%"));
    // The appended InspectionRecords.ID sits at position 3, after the three chosen columns.
    QCOMPARE(q.idColumn(), 3);
    QCOMPARE(InspectionListQuery::totalText(42, q.description),
             QStringLiteral("Total Records: 42, Filter: Serial# = O'N%"));

    // The executed form binds the pattern and names the tables without brackets.
    const auto bound = InspectionListQuery::build({2, 0, 8}, filter, false, std::nullopt,
                                                  SqlDialect::PostgreSQL, 7);
    QVERIFY(!bound.listSql.contains(u'['));
    QVERIFY(!bound.listSql.contains(QLatin1String("O'N")));
    QCOMPARE(bound.values, QVariantList{QStringLiteral("O'N%")});
    QCOMPARE(bound.description, q.description);
}

void TestReportColumns::listStatementsWithoutDateColumn()
{
    InspectionSearchFilter filter(QDate(2024, 5, 20));
    filter.hydroMode = true;
    // Columns 45 and 46 select the hydro test date and the hydro inspector's name.
    const auto q =
        InspectionListQuery::build({45, 46}, filter, true, std::nullopt, SqlDialect::SqlServer, 7,
                                   InspectionListQuery::Form::Literal);
    // The inspection date is not among the chosen columns, so it is appended after IsDeleted.
    // QVERIFY2 prints the whole statement if the check fails.
    QVERIFY2(q.listSql.startsWith(QStringLiteral(
                 "SELECT HydroRecords.TestDate, InspHydro.Name, InspectionRecords.ID, "
                 "InspectionRecords.DataFileID, InspectionRecords.IsDeleted  , "
                 "InspectionRecords.InspectionDate FROM [Customers],")),
             qPrintable(q.listSql));
    // Hydro mode keeps only records that have a disposition code.
    QVERIFY(q.listSql.contains(QLatin1String("WHERE HydroRecords.DispositionCode <> '' AND ")));
    // This list is sorted by hydro test date, oldest first.
    QVERIFY(q.listSql.endsWith(QLatin1String(" ORDER BY HydroRecords.TestDate ASC")));
    QCOMPARE(q.description, QStringLiteral("Filter: Hydro Testing Completed"));
}

void TestReportColumns::serialHistoryStatements()
{
    InspectionSearchFilter filter(QDate(2024, 5, 20));
    filter.customerID = 3; // not used for one cylinder's history
    // The serial history value is matched with "=" rather than LIKE, with its quote doubled. The
    // table joins follow straight after that condition.
    const auto q =
        InspectionListQuery::build({2}, filter, false, QStringLiteral("AB'1"), SqlDialect::Access,
                                   7, InspectionListQuery::Form::Literal);
    QVERIFY2(q.countSql.startsWith(QStringLiteral("SELECT COUNT(*) FROM [Customers],")),
             qPrintable(q.countSql));
    QVERIFY(q.countSql.contains(
        QLatin1String("[HydroRecords] WHERE InspectionRecords.SerialNumber = 'AB''1' AND  "
                      "InspectionRecords.CustomerID = Customers.ID")));
    QCOMPARE(q.description, QStringLiteral("Filter: Serial# = AB'1"));
    // The SQLite form binds the serial as "?" and carries the raw text in values.
    const auto bound = InspectionListQuery::build({2}, filter, false, QStringLiteral("AB'1"),
                                                  SqlDialect::SQLite, 7);
    QCOMPARE(bound.values, QVariantList{QStringLiteral("AB'1")});
    QVERIFY(
        bound.countSql.contains(QLatin1String("WHERE InspectionRecords.SerialNumber = ? AND ")));
}

QTEST_GUILESS_MAIN(TestReportColumns)
#include "tst_reportcolumns.moc"
