// The search filter's condition and description texts in the original back
// ends' form, its stored form, and what a damaged stored filter does.
#include "core/Archive.h"
#include "reports/InspectionSearchFilter.h"

#include <QTest>
#include <QtEndian>

#include <cmath>
#include <functional>
#include <limits>

using namespace helixor;

namespace
{
using Setup = std::function<void(InspectionSearchFilter &)>;

// With 2024-05-20 as today, defaults shows that manufacturing dates default to 2024-05-01 and
// inspection dates to the day itself.
const QDate kToday(2024, 5, 20);

// An empty Setup leaves the filter at its defaults for kToday.
InspectionSearchFilter makeFilter(const Setup &setup)
{
    InspectionSearchFilter f(kToday);
    if (setup)
        setup(f);
    return f;
}

DateValue day(int y, int m, int d)
{
    return DateValue::fromDate(QDate(y, m, d));
}

// A filter with every entry away from its default.
InspectionSearchFilter everything()
{
    // Every field is moved away from its default. eddyCurrentPerformed is 0 instead of -1, and
    // showDeleted is on, so no IsDeleted clause is added. dateFrom carries 08:30 to show that
    // conditions use only the day. This one filter drives the full-condition row, the stored
    // layout and the damage tests.
    InspectionSearchFilter f(kToday);
    f.serialNumber = QStringLiteral("O'Neil%");
    f.mfgFromEnabled = 1;
    f.mfgToEnabled = 1;
    f.dateFromEnabled = 1;
    f.dateToEnabled = 1;
    f.mfgFrom = day(2010, 3, 1);
    f.mfgTo = day(2012, 7, 1);
    f.dateFrom = DateValue::fromDateTime(QDateTime(QDate(2024, 1, 2), QTime(8, 30)));
    f.dateTo = day(2024, 3, 31);
    f.inspectorName = QStringLiteral("Ann Smith");
    f.inspectorID = 4;
    f.customerName = QStringLiteral("Acme Diving");
    f.customerID = 12;
    f.manufacturer = QStringLiteral("Luxfer");
    f.shopName = QStringLiteral("Second Shop");
    f.shopID = 3;
    f.resultCode = 'B';
    f.hydroMode = true;
    f.customerTrackingNo = QStringLiteral("T-_1");
    f.eddyCurrentPerformed = 0;
    f.showDeleted = 1;
    return f;
}
} // namespace

// Checks three things: the SQL condition and description texts built from a filter, the
// parameter-bound form, and the archive form, including older versions and damaged or cut-short
// input.
class TestSearchFilter : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void conditionTexts_data();
    void conditionTexts();
    void boundConditionCarriesNoTypedText();
    void dateShortcuts_data();
    void dateShortcuts();
    void storedLayout();
    void olderVersionsKeepLaterItems();
    void damagedFilterChangesNothing_data();
    void damagedFilterChangesNothing();
    void cutShortFilterChangesNothing();
};

// resultCode and eddyCurrentPerformed default to -1, which adds no clause. With nothing set, only
// the not-deleted clause is left. BuildFilter replaces the description with an empty one rather
// than appending to "stale".
void TestSearchFilter::defaults()
{
    const InspectionSearchFilter f(kToday);
    QCOMPARE(f.mfgFrom, day(2024, 5, 1));
    QCOMPARE(f.mfgTo, day(2024, 5, 1));
    QCOMPARE(f.dateFrom, day(2024, 5, 20));
    QCOMPARE(f.dateTo, day(2024, 5, 20));
    QCOMPARE(f.resultCode, -1);
    QCOMPARE(f.eddyCurrentPerformed, -1);
    QVERIFY(!f.hydroMode);
    for (SqlDialect d : {SqlDialect::Access, SqlDialect::SqlServer}) {
        QString description = QStringLiteral("stale");
        // The 7 passed here is the value the eddy current rows compare with
        // InspectionRecords.CalibrationRecordID.
        QCOMPARE(f.BuildFilter(d, 7, description),
                 QStringLiteral("InspectionRecords.IsDeleted = 0 AND "));
        QCOMPARE(description, QString());
    }
}

void TestSearchFilter::conditionTexts_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("sqlServer");
    QTest::addColumn<QString>("description");

    // Every condition ends in " AND " so a caller can append more. The not-deleted clause comes
    // last unless showDeleted is set.
    const QString notDeleted = QStringLiteral("InspectionRecords.IsDeleted = 0 AND ");
    // Used for rows without dates, where the two dialects agree. Date rows differ: Access writes
    // #MM/dd/yyyy#, SQL Server writes 'MM/dd/yyyy'.
    auto same = [&](const char *name, const Setup &s, const QString &condition,
                    const QString &description) {
        QTest::newRow(name) << s << condition << condition << description;
    };

    same(
        "serial and customer",
        [](auto &f) {
            // The surrounding spaces are trimmed. The user's % stays in, so it acts as the LIKE
            // wildcard.
            f.serialNumber = QStringLiteral("  AB%  ");
            f.customerID = 12;
            f.customerName = QStringLiteral("Acme Diving");
        },
        QStringLiteral("InspectionRecords.SerialNumber LIKE 'AB%' AND "
                       "InspectionRecords.CustomerID = 12 AND ") +
            notDeleted,
        QStringLiteral("Serial# = AB% and Customer = Acme Diving"));
    // Each single quote is doubled inside the SQL literal, so the text stays one string. The
    // description shows the raw text.
    same(
        "quote in serial", [](auto &f) { f.serialNumber = QStringLiteral("O'Neil' OR '1'='1"); },
        QStringLiteral("InspectionRecords.SerialNumber LIKE 'O''Neil'' OR ''1''=''1' AND ") +
            notDeleted,
        QStringLiteral("Serial# = O'Neil' OR '1'='1"));
    same(
        "tracking number", [](auto &f) { f.customerTrackingNo = QStringLiteral("T-1_"); },
        QStringLiteral("InspectionRecords.CustomerTrackingNo LIKE 'T-1_' AND ") + notDeleted,
        QStringLiteral("Cust.Tracking # = T-1_"));
    same(
        "manufacturer", [](auto &f) { f.manufacturer = QStringLiteral("Walter Kidde's"); },
        QStringLiteral("InspectionRecords.Manufacturer = 'Walter Kidde''s' AND ") + notDeleted,
        QStringLiteral("Manufacturer = Walter Kidde's"));
    // "Any" as manufacturer means no manufacturer clause and no description.
    same(
        "manufacturer any", [](auto &f) { f.manufacturer = QStringLiteral("Any"); }, notDeleted,
        QString());
    same(
        "blank texts",
        [](auto &f) {
            f.serialNumber = QStringLiteral("   ");
            f.customerTrackingNo = QStringLiteral("\t");
            f.manufacturer = QStringLiteral(" ");
        },
        notDeleted, QString());
    // The upper bound becomes the next day, so March 31 turns into <= 04/01/2024 and the whole
    // last day is included. The description shows the same shifted date.
    QTest::newRow("inspection date to March 31")
        << Setup([](auto &f) {
               f.dateToEnabled = 1;
               f.dateTo = day(2024, 3, 31);
           })
        << QStringLiteral("InspectionRecords.InspectionDate <= #04/01/2024# AND ") + notDeleted
        << QStringLiteral("InspectionRecords.InspectionDate <= '04/01/2024' AND ") + notDeleted
        << QStringLiteral("Inspection Date <= '04/01/2024'");
    // 23:59 on the leap day is dropped. The lower bound stays 02/29/2024 rather than rolling
    // forward.
    QTest::newRow("inspection date from keeps the day, not the time")
        << Setup([](auto &f) {
               f.dateFromEnabled = 1;
               f.dateFrom = DateValue::fromDateTime(QDateTime(QDate(2024, 2, 29), QTime(23, 59)));
           })
        << QStringLiteral("InspectionRecords.InspectionDate >= #02/29/2024# AND ") + notDeleted
        << QStringLiteral("InspectionRecords.InspectionDate >= '02/29/2024' AND ") + notDeleted
        << QStringLiteral("Inspection Date >= '02/29/2024'");
    // The +1 day on the upper bound crosses a year: 2012-12-31 becomes 01/01/2013. Unlike
    // inspection dates, manufacturing dates appear without quotes in the description.
    QTest::newRow("manufacturing dates")
        << Setup([](auto &f) {
               f.mfgFromEnabled = 1;
               f.mfgFrom = day(2010, 3, 1);
               f.mfgToEnabled = 1;
               f.mfgTo = day(2012, 12, 31);
           })
        << QStringLiteral("InspectionRecords.MfgDate >= #03/01/2010# AND "
                          "InspectionRecords.MfgDate <= #01/01/2013# AND ") +
               notDeleted
        << QStringLiteral("InspectionRecords.MfgDate >= '03/01/2010' AND "
                          "InspectionRecords.MfgDate <= '01/01/2013' AND ") +
               notDeleted
        << QStringLiteral("Mfg. Date >= 03/01/2010 and Mfg. Date <= 01/01/2013");
    // "Yes" is written as a CalibrationRecordID different from the id passed in (7), and "No" as
    // equal to it.
    same(
        "eddy current yes", [](auto &f) { f.eddyCurrentPerformed = 1; },
        QStringLiteral("InspectionRecords.CalibrationRecordID <> 7 AND ") + notDeleted,
        QStringLiteral("Eddy Current Test Performed = Yes"));
    same(
        "eddy current no", [](auto &f) { f.eddyCurrentPerformed = 0; },
        QStringLiteral("InspectionRecords.CalibrationRecordID = 7 AND ") + notDeleted,
        QStringLiteral("Eddy Current Test Performed = No"));
    // Inspection results are compared as numbers: 0 is shown as Not Determined and 2 as Failed.
    same(
        "result not determined", [](auto &f) { f.resultCode = 0; },
        QStringLiteral("InspectionRecords.InspectionResult = 0 AND ") + notDeleted,
        QStringLiteral("Inspection Result = Not Determined"));
    same(
        "result failed", [](auto &f) { f.resultCode = 2; },
        QStringLiteral("InspectionRecords.InspectionResult = 2 AND ") + notDeleted,
        QStringLiteral("Inspection Result = Failed"));
    // The condition uses only the inspector's ID. The name appears only in the description, in
    // quotes.
    same(
        "inspector",
        [](auto &f) {
            f.inspectorID = 4;
            f.inspectorName = QStringLiteral("Ann Smith");
        },
        QStringLiteral("InspectionRecords.InspectedByID = 4 AND ") + notDeleted,
        QStringLiteral("Inspected By = 'Ann Smith'"));
    same(
        "shop",
        [](auto &f) {
            f.shopID = 3;
            f.shopName = QStringLiteral("Second Shop");
        },
        QStringLiteral("InspectionRecords.ShopID = 3 AND ") + notDeleted,
        QStringLiteral("Shop = Second Shop"));
    // showDeleted drops the IsDeleted clause, leaving an empty condition, yet it adds its own
    // description.
    same(
        "show deleted", [](auto &f) { f.showDeleted = 1; }, QString(),
        QStringLiteral("Show Deleted Records"));
    // In hydro mode a result code of -1 still adds DispositionCode <> '', so only records with
    // some disposition match.
    same(
        "hydro any result still needs a disposition", [](auto &f) { f.hydroMode = true; },
        QStringLiteral("HydroRecords.DispositionCode <> '' AND ") + notDeleted,
        QStringLiteral("Hydro Testing Completed"));
    same(
        "hydro pass",
        [](auto &f) {
            f.hydroMode = true;
            f.resultCode = 'A';
        },
        QStringLiteral("HydroRecords.DispositionCode = 'A' AND ") + notDeleted,
        QStringLiteral("Hydro Disposition = 'Pass'"));
    // A hydro result is a letter compared as a quoted string. In hydro mode the inspector becomes
    // HydroRecords.TestedByID and is described as "Hydro By".
    same(
        "hydro equipment failure by operator",
        [](auto &f) {
            f.hydroMode = true;
            f.resultCode = 'E';
            f.inspectorID = 5;
            f.inspectorName = QStringLiteral("Bob");
        },
        QStringLiteral("HydroRecords.DispositionCode = 'E' AND HydroRecords.TestedByID = 5 AND ") +
            notDeleted,
        QStringLiteral("Hydro Disposition = 'E - Fail, Equipment Failure' and Hydro By = 'Bob'"));
    // In hydro mode the date bounds apply to HydroRecords.TestDate. The same day used for both
    // bounds gives the range 12/31/2023 to 01/01/2024, which crosses a year.
    QTest::newRow("hydro test dates")
        << Setup([](auto &f) {
               f.hydroMode = true;
               f.dateFromEnabled = 1;
               f.dateFrom = day(2023, 12, 31);
               f.dateToEnabled = 1;
               f.dateTo = day(2023, 12, 31);
           })
        << QStringLiteral("HydroRecords.TestDate >= #12/31/2023# AND HydroRecords.TestDate <= "
                          "#01/01/2024# AND HydroRecords.DispositionCode <> '' AND ") +
               notDeleted
        << QStringLiteral("HydroRecords.TestDate >= '12/31/2023' AND HydroRecords.TestDate <= "
                          "'01/01/2024' AND HydroRecords.DispositionCode <> '' AND ") +
               notDeleted
        << QStringLiteral("Hydro Test Date >= '12/31/2023' and Hydro Test Date <= '01/01/2024' "
                          "and Hydro Testing Completed");
    // Fixes the clause order: serial, tracking number, manufacturer, test dates, manufacturing
    // dates, customer, eddy current, disposition, tester, shop. The 08:30 start shows as
    // 01/02/2024, and the 2012-07-01 end becomes 07/02/2012. There is no IsDeleted clause because
    // showDeleted is set.
    QTest::newRow("every entry, in order")
        << Setup([](auto &f) { f = everything(); })
        << QStringLiteral("InspectionRecords.SerialNumber LIKE 'O''Neil%' AND "
                          "InspectionRecords.CustomerTrackingNo LIKE 'T-_1' AND "
                          "InspectionRecords.Manufacturer = 'Luxfer' AND "
                          "HydroRecords.TestDate >= #01/02/2024# AND HydroRecords.TestDate <= "
                          "#04/01/2024# AND "
                          "InspectionRecords.MfgDate >= #03/01/2010# AND "
                          "InspectionRecords.MfgDate <= #07/02/2012# AND "
                          "InspectionRecords.CustomerID = 12 AND "
                          "InspectionRecords.CalibrationRecordID = 7 AND "
                          "HydroRecords.DispositionCode = 'B' AND HydroRecords.TestedByID = 4 AND "
                          "InspectionRecords.ShopID = 3 AND ")
        << QStringLiteral(
               "InspectionRecords.SerialNumber LIKE 'O''Neil%' AND "
               "InspectionRecords.CustomerTrackingNo LIKE 'T-_1' AND "
               "InspectionRecords.Manufacturer = 'Luxfer' AND "
               "HydroRecords.TestDate >= '01/02/2024' AND HydroRecords.TestDate <= '04/01/2024' "
               "AND InspectionRecords.MfgDate >= '03/01/2010' AND "
               "InspectionRecords.MfgDate <= '07/02/2012' AND "
               "InspectionRecords.CustomerID = 12 AND "
               "InspectionRecords.CalibrationRecordID = 7 AND "
               "HydroRecords.DispositionCode = 'B' AND HydroRecords.TestedByID = 4 AND "
               "InspectionRecords.ShopID = 3 AND ")
        << QStringLiteral(
               "Serial# = O'Neil% and Cust.Tracking # = T-_1 and Manufacturer = Luxfer and "
               "Hydro Test Date >= '01/02/2024' and Hydro Test Date <= '04/01/2024' and "
               "Mfg. Date >= 03/01/2010 and Mfg. Date <= 07/02/2012 and Customer = Acme Diving "
               "and Eddy Current Test Performed = No and Hydro Disposition = 'B - Fail, "
               "Permanent Expansion Exceeds' and Hydro By = 'Ann Smith' and Shop = Second Shop "
               "and Show Deleted Records");
}

// Both dialects must fill the same description, and description() must give it without building a
// condition.
void TestSearchFilter::conditionTexts()
{
    QFETCH(Setup, setup);
    QFETCH(QString, access);
    QFETCH(QString, sqlServer);
    QFETCH(QString, description);
    const InspectionSearchFilter f = makeFilter(setup);
    QString accessWords, serverWords;
    QCOMPARE(f.BuildFilter(SqlDialect::Access, 7, accessWords), access);
    QCOMPARE(f.BuildFilter(SqlDialect::SqlServer, 7, serverWords), sqlServer);
    QCOMPARE(accessWords, description);
    QCOMPARE(serverWords, description);
    QCOMPARE(f.description(), description);
}

// For SQLite and PostgreSQL the typed texts travel only in values, never in the SQL text. Each ?
// must have exactly one value. The upper date bound 2024-03-31 is bound as the start of
// 2024-04-01, the same next-day rule as in the text conditions.
void TestSearchFilter::boundConditionCarriesNoTypedText()
{
    InspectionSearchFilter f = everything();
    const QString hostile = QStringLiteral("x'); DELETE FROM Customers; --");
    f.serialNumber = hostile;
    f.customerTrackingNo = hostile + u'2';
    f.manufacturer = hostile + u'3';
    for (SqlDialect d : {SqlDialect::SQLite, SqlDialect::PostgreSQL}) {
        const BoundCondition c = f.boundCondition(d, 7);
        QVERIFY2(!c.sql.contains(QLatin1String("DELETE")), qPrintable(c.sql));
        QVERIFY(!c.sql.contains(QLatin1String("Neil")));
        QCOMPARE(c.sql.count(u'?'), c.values.size());
        QVERIFY(c.values.contains(hostile));
        QVERIFY(c.values.contains(QVariant(QDate(2024, 4, 1).startOfDay())));
        QVERIFY(c.sql.endsWith(QLatin1String(" AND ")));
    }
    // PostgreSQL lowercases both sides. ESCAPE '' turns off the escape character, so a backslash
    // in the value is matched literally.
    QVERIFY(f.boundCondition(SqlDialect::PostgreSQL, 7)
                .sql.startsWith(QLatin1String(
                    "lower(InspectionRecords.SerialNumber) LIKE lower(?) ESCAPE '' AND ")));
    QVERIFY(f.boundCondition(SqlDialect::SQLite, 7)
                .sql.startsWith(QLatin1String("InspectionRecords.SerialNumber LIKE ? AND ")));
}

// With today 2024-05-20: Today runs from 05/20 to the next day, and Yesterday from 05/19 to 05/20.
// LastWeek starts 7 days back on 05/13, and LastMonth starts one month back on 04/20. LastYear
// starts on 05/21/2023. These three have no upper bound. All adds no date clause.
void TestSearchFilter::dateShortcuts_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("access");
    using R = InspectionSearchFilter::DateRange;
    QTest::newRow("today") << int(R::Today)
                           << QStringLiteral("HydroRecords.TestDate >= #05/20/2024# AND "
                                             "HydroRecords.TestDate <= #05/21/2024# AND ");
    QTest::newRow("yesterday") << int(R::Yesterday)
                               << QStringLiteral("HydroRecords.TestDate >= #05/19/2024# AND "
                                                 "HydroRecords.TestDate <= #05/20/2024# AND ");
    QTest::newRow("last week") << int(R::LastWeek)
                               << QStringLiteral("HydroRecords.TestDate >= #05/13/2024# AND ");
    QTest::newRow("last month") << int(R::LastMonth)
                                << QStringLiteral("HydroRecords.TestDate >= #04/20/2024# AND ");
    QTest::newRow("last year") << int(R::LastYear)
                               << QStringLiteral("HydroRecords.TestDate >= #05/21/2023# AND ");
    QTest::newRow("all") << int(R::All) << QString();
}

void TestSearchFilter::dateShortcuts()
{
    QFETCH(int, range);
    QFETCH(QString, access);
    // Every bound set beforehand; the shortcut decides which stay.
    InspectionSearchFilter f(kToday);
    f.dateFromEnabled = f.dateToEnabled = 1;
    f.dateFrom = f.dateTo = day(2000, 1, 1);
    f.serialNumber = QStringLiteral("KEEP%");
    // The second argument puts the filter into hydro mode, as the check below asserts. That is why
    // the dates apply to TestDate and the disposition clause follows.
    f.setDateRange(InspectionSearchFilter::DateRange(range), true, kToday);
    QVERIFY(f.hydroMode);
    QString words;
    // The serial clause is still first, which shows that setDateRange touches only the date
    // fields.
    QCOMPARE(f.BuildFilter(SqlDialect::Access, 7, words),
             QStringLiteral("InspectionRecords.SerialNumber LIKE 'KEEP%' AND ") + access +
                 QStringLiteral("HydroRecords.DispositionCode <> '' AND "
                                "InspectionRecords.IsDeleted = 0 AND "));
}

// Deserialize reads back into a filter made for another day, must consume every byte, and must
// give a filter equal to the original.
void TestSearchFilter::storedLayout()
{
    // The layout written item by item as report files hold it.
    const InspectionSearchFilter f = everything();
    ArchiveWriter expected;
    // Version 5 is the newest. The result code follows as an int32 (the letter 'B'), and hydroMode
    // as a single byte.
    expected.writeInt32(5);
    expected.writeText(f.serialNumber);
    for (int v : {1, 1, 1, 1})
        expected.writeInt32(v);
    for (const DateValue &d : {f.mfgFrom, f.mfgTo, f.dateFrom, f.dateTo})
        expected.writeDateValue(d);
    expected.writeText(QStringLiteral("Ann Smith"));
    expected.writeInt32(4);
    expected.writeText(QStringLiteral("Acme Diving"));
    expected.writeInt32(12);
    expected.writeText(QStringLiteral("Luxfer"));
    expected.writeText(QStringLiteral("Second Shop"));
    expected.writeInt32(3);
    expected.writeInt32('B');
    expected.writeUInt8(1);
    expected.writeText(QStringLiteral("T-_1"));
    expected.writeInt32(0);
    expected.writeInt32(1);

    ArchiveWriter written;
    f.Serialize(written);
    QCOMPARE(written.data().toHex(), expected.data().toHex());

    InspectionSearchFilter back(QDate(1999, 1, 1));
    ArchiveReader reader(written.data());
    QString error;
    QVERIFY2(back.Deserialize(reader, &error), qPrintable(error));
    QVERIFY(reader.atEnd());
    QVERIFY(back == f);
}

// Version 2 adds the hydroMode byte, version 3 the tracking number and version 4 the eddy current
// value. Version 5 adds showDeleted, so showDeleted keeps its earlier 1 in every version here.
void TestSearchFilter::olderVersionsKeepLaterItems()
{
    // Versions 1 to 4 end earlier; what they lack keeps its current value.
    for (int version = 1; version <= 4; ++version) {
        ArchiveWriter ar;
        ar.writeInt32(version);
        ar.writeText(QStringLiteral("OLD%"));
        for (int v : {0, 0, 1, 0})
            ar.writeInt32(v);
        for (int i = 0; i < 4; ++i)
            ar.writeDateValue(day(2005, 6, 1));
        ar.writeText(QString());
        ar.writeInt32(0);
        ar.writeText(QStringLiteral("Old Customer"));
        ar.writeInt32(9);
        ar.writeText(QString());
        ar.writeText(QString());
        ar.writeInt32(0);
        // -1 is the result code that adds no result clause.
        ar.writeInt32(-1);
        if (version > 1)
            ar.writeUInt8(0);
        if (version > 2)
            ar.writeText(QStringLiteral("TRK"));
        if (version > 3)
            ar.writeInt32(1);

        InspectionSearchFilter f(kToday);
        f.hydroMode = true;
        f.customerTrackingNo = QStringLiteral("current");
        f.eddyCurrentPerformed = 0;
        f.showDeleted = 1;
        ArchiveReader reader(ar.data());
        QString error;
        QVERIFY2(f.Deserialize(reader, &error), qPrintable(error));
        QVERIFY(reader.atEnd());
        QCOMPARE(f.serialNumber, QStringLiteral("OLD%"));
        QCOMPARE(f.customerID, 9);
        QCOMPARE(f.dateFromEnabled, 1);
        // Only at version 1 does hydroMode keep its earlier true. From version 2 onward the
        // written 0 replaces it.
        QCOMPARE(f.hydroMode, version == 1);
        QCOMPARE(f.customerTrackingNo,
                 version > 2 ? QStringLiteral("TRK") : QStringLiteral("current"));
        QCOMPARE(f.eddyCurrentPerformed, version > 3 ? 1 : 0);
        QCOMPARE(f.showDeleted, 1);
    }
}

// Each row has a version 5 record with one value out of range, or a sound record given a version
// outside 1 to 5. For example, a 256-character serial, a NaN day count or 1e12 days are all
// expected to be refused.
void TestSearchFilter::damagedFilterChangesNothing_data()
{
    QTest::addColumn<Setup>("damage");
    QTest::addColumn<int>("version");
    QTest::newRow("switch neither on nor off") << Setup([](auto &f) { f.dateToEnabled = 2; }) << 5;
    QTest::newRow("show deleted 7") << Setup([](auto &f) { f.showDeleted = 7; }) << 5;
    QTest::newRow("negative customer") << Setup([](auto &f) { f.customerID = -3; }) << 5;
    QTest::newRow("inspection result 3") << Setup([](auto &f) {
        f.hydroMode = false;
        f.resultCode = 3;
    }) << 5;
    QTest::newRow("quote as disposition") << Setup([](auto &f) { f.resultCode = '\''; }) << 5;
    QTest::newRow("eddy current 5") << Setup([](auto &f) { f.eddyCurrentPerformed = 5; }) << 5;
    QTest::newRow("date not a number") << Setup([](auto &f) {
        f.dateFrom = DateValue::fromDays(std::numeric_limits<double>::quiet_NaN());
    }) << 5;
    QTest::newRow("date beyond year 9999")
        << Setup([](auto &f) { f.mfgTo = DateValue::fromDays(1e12); }) << 5;
    QTest::newRow("null date") << Setup([](auto &f) { f.dateTo = DateValue::null(); }) << 5;
    QTest::newRow("long serial") << Setup([](auto &f) { f.serialNumber = QString(256, u'9'); })
                                 << 5;
    QTest::newRow("version 0") << Setup() << 0;
    QTest::newRow("version 6") << Setup() << 6;
}

// Serialize writes the damaged values as they are. The version is then overwritten in place in the
// first four bytes, as a little-endian int32, which matches storedLayout, where it is written
// first. Deserialize must fail, give an error text, and change no field of the filter.
void TestSearchFilter::damagedFilterChangesNothing()
{
    QFETCH(Setup, damage);
    QFETCH(int, version);
    InspectionSearchFilter bad = everything();
    if (damage)
        damage(bad);
    ArchiveWriter ar;
    bad.Serialize(ar);
    QByteArray bytes = ar.data();
    qToLittleEndian<qint32>(version, bytes.data());

    const InspectionSearchFilter before(kToday);
    InspectionSearchFilter f = before;
    ArchiveReader reader(bytes);
    QString error;
    QVERIFY(!f.Deserialize(reader, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(f == before);
}

// Every prefix from 0 to size - 1 bytes must fail, including a cut in the middle of a text or
// date. Fields read before the cut must not be kept.
void TestSearchFilter::cutShortFilterChangesNothing()
{
    ArchiveWriter ar;
    everything().Serialize(ar);
    const InspectionSearchFilter before(kToday);
    for (qsizetype n = 0; n < ar.data().size(); ++n) {
        InspectionSearchFilter f = before;
        ArchiveReader reader(QByteArrayView(ar.data()).first(n));
        QString error;
        QVERIFY2(!f.Deserialize(reader, &error), qPrintable(QString::number(n)));
        QVERIFY(f == before);
    }
}

// The tests use no widgets, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestSearchFilter)
#include "tst_searchfilter.moc"
