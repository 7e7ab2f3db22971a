// helixor-cli due on SQLite and PostgreSQL: the window and the settings' intervals select the
// cylinders, and the list comes out as a table, JSON lines or the CSV export.
#include "CliRun.h"
#include "database/DatabaseFixture.h"

#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

using namespace helixor;
using namespace helixor::test;
using namespace helixor::testing;

class TestDueCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lists_data();
    void lists();
    // csv runs once per backend, with only the pg column.
    void csv_data() { backendRows(); }
    void csv();
    void usage_data();
    void usage();

private:
    // Adds the pg column, then the backend rows from the database fixture.
    static void backendRows()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    // The database of a backend with the four cylinders, made on first use.
    QStringList where(bool pg);
    // Points the CLI at the folder with the six-month eddy current interval or at the defaults
    // folder, which initTestCase never writes.
    QProcessEnvironment environment(bool shortEddyCurrent) const;

    // Holds both settings folders, the settings file used to fill the databases, and the exported
    // files.
    QTemporaryDir m_dir;
    // One database per backend, made by where() the first time that backend is used and kept for
    // every later row.
    std::map<bool, std::unique_ptr<FreshDatabase>> m_databases;
};

void TestDueCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Eddy current every 6 months instead of every year.
    SettingsStore store(m_dir.filePath(QStringLiteral("short/Helixor.reg")));
    RetestIntervals intervals;
    intervals.eddyCurrentMonths = 6;
    intervals.save(store);
    // Written to disk now, because each CLI run reads the file from there.
    store.sync();
}

QProcessEnvironment TestDueCli::environment(bool shortEddyCurrent) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(
        QStringLiteral("HELIXOR_CONFIG_DIR"),
        m_dir.filePath(shortEddyCurrent ? QStringLiteral("short") : QStringLiteral("defaults")));
    return env;
}

QStringList TestDueCli::where(bool pg)
{
    // operator[] adds an empty pointer the first time, and that empty pointer is what triggers
    // creating and filling the database.
    auto &fresh = m_databases[pg];
    if (!fresh) {
        fresh = std::make_unique<FreshDatabase>(pg);
        SettingsStore settings(m_dir.filePath(QStringLiteral("fill.reg")));
        ScriptedPrompter prompter;
        CHelixorODBCDatabase db(settings, prompter);
        // qFatal ends the whole run, since no row can work without the fixture.
        if (!fresh->create() || !fresh->open(db))
            qFatal("the test database could not be made");
        struct Cylinder {
            const char *customer, *serial;
            QDate inspected, lastHydro;
        };
        // SN-4's serial holds a comma and quotes, so the CSV must quote the field and double the
        // inner quotes.
        const Cylinder cylinders[] = {
            {"Reef & Wreck", "SN-1", {2025, 7, 1}, {2024, 1, 1}},
            {"Blue Water", "SN-2", {2026, 1, 10}, {2021, 7, 1}},
            {"Blue Water", "SN-3", {2026, 2, 1}, {2022, 1, 1}},
            {"Reef & Wreck", "SN-4, \"B\"", {2025, 6, 20}, {2024, 1, 1}},
        };
        CCustomersRecordset customers(db);
        // Maps each customer name to its inserted id, so each of the two customers is inserted
        // once and their cylinders share the id.
        QHash<QString, qint64> ids;
        for (const Cylinder &c : cylinders) {
            const QString customer = QString::fromUtf8(c.customer);
            if (!ids.contains(customer)) {
                CCustomersRecordset::Data data;
                data.name = customer;
                ids[customer] = customers.Insert(data);
            }
            CInspectionRecords rs(db);
            rs.AddNew();
            rs.setValue(CInspectionRecords::CustomerID, ids.value(customer));
            rs.setValue(CInspectionRecords::SerialNumber, QString::fromUtf8(c.serial));
            rs.setValue(CInspectionRecords::Manufacturer, QStringLiteral("Catalina"));
            rs.setValue(CInspectionRecords::DOTSpecExempt, QStringLiteral("3AL"));
            rs.setValue(CInspectionRecords::InspectionDate, QDateTime(c.inspected, QTime(9, 0)));
            rs.setValue(CInspectionRecords::LastHydroDate, c.lastHydro.startOfDay());
            rs.setValue(CInspectionRecords::CalibrationRecordID, db.blankCalibrationRecordId() + 1);
            rs.setValue(CInspectionRecords::HydroRecordID, db.blankHydroRecordId());
            if (rs.InsertCurrent() <= 0)
                qFatal("the fixture inspection could not be stored");
        }
    }
    // Chooses --dsn for PostgreSQL or --file for SQLite, and fixes the as-of date so which
    // cylinders are due never depends on the current day.
    return {fresh->postgres() ? QStringLiteral("--dsn") : QStringLiteral("--file"), fresh->target(),
            QStringLiteral("--as-of"), QStringLiteral("2026-06-15")};
}

void TestDueCli::lists_data()
{
    QTest::addColumn<bool>("pg");
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<bool>("shortEddyCurrent");
    QTest::addColumn<QStringList>("serials");
    for (bool pg : backends()) {
        const char *backend = pg ? "postgresql" : "sqlite";
        // With the default 60-day window, SN-4's next eddy current is five days after the as-of
        // date, SN-1's and SN-2's dates fall in the window, and SN-3 has nothing due.
        QTest::addRow("%s, 60 days by default", backend)
            << pg << QStringList{} << false << QStringList{"SN-2", "SN-4, \"B\"", "SN-1"};
        // A 10-day window keeps only SN-4, whose next eddy current is five days away.
        QTest::addRow("%s, 10 days", backend)
            << pg << QStringList{"--days", "10"} << false << QStringList{"SN-4, \"B\""};
        QTest::addRow("%s, eddy current every 6 months", backend)
            << pg << QStringList{"--days", "60"} << true << QStringList{"SN-2", "SN-3"};
    }
}

void TestDueCli::lists()
{
    QFETCH(bool, pg);
    QFETCH(QStringList, days);
    QFETCH(bool, shortEddyCurrent);
    QFETCH(QStringList, serials);
    // PostgreSQL rows are skipped where no server is available.
    HELIXOR_SKIP_WITHOUT_PG(pg);
    const QStringList args = QStringList{QStringLiteral("due")} + days + where(pg);

    const CliRun json =
        CliRun::run(args + QStringList{QStringLiteral("--json")}, environment(shortEddyCurrent));
    QVERIFY2(json.exitCode == 0, json.err.constData());
    QStringList got;
    // Each line must be one whole JSON object; the serials are collected in output order and
    // compared with the expected order.
    for (const QByteArray &line : json.lines()) {
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(line, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        got << o.value(QStringLiteral("serialNumber")).toString();
        // SN-2's next hydro falls five years after its last one and inside the window, so it is
        // hydro due; it is eddy current due only with the six-month interval.
        if (got.last() == QLatin1String("SN-2")) {
            QCOMPARE(o.value(QStringLiteral("customer")).toString(), QStringLiteral("Blue Water"));
            QCOMPARE(o.value(QStringLiteral("nextHydro")).toString(), QStringLiteral("2026-07-01"));
            QCOMPARE(o.value(QStringLiteral("hydroDue")).toBool(), true);
            QCOMPARE(o.value(QStringLiteral("eddyCurrentDue")).toBool(), shortEddyCurrent);
        }
    }
    QCOMPARE(got, serials);

    // The table: headings, a rule, one line per cylinder.
    const CliRun table = CliRun::run(args, environment(shortEddyCurrent));
    QCOMPARE(table.exitCode, 0);
    const QList<QByteArray> lines = table.lines();
    // Two lines, the headings and the rule, come before the cylinders.
    QCOMPARE(lines.size(), serials.size() + 2);
    QVERIFY(lines.at(0).startsWith("Customer "));
    QVERIFY(lines.at(0).contains(" Serial Number "));
    for (qsizetype i = 0; i < serials.size(); ++i)
        QVERIFY2(lines.at(i + 2).contains(serials.at(i).toUtf8()), lines.at(i + 2).constData());
}

void TestDueCli::csv()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    // Each backend writes its own file, so the two runs do not overwrite each other.
    const QString path = m_dir.filePath(pg ? QStringLiteral("pg.csv") : QStringLiteral("lite.csv"));
    const CliRun r =
        CliRun::run(QStringList{QStringLiteral("due"), QStringLiteral("--csv"), path} + where(pg),
                    environment(false));
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // With --csv the list goes to the file and nothing goes to standard output.
    QVERIFY(r.out.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file starts with a UTF-8 byte order mark, quotes every field, doubles embedded quotes,
    // ends lines with CR LF, and names in Due the check that brings each cylinder in.
    QCOMPARE(f.readAll(),
             QByteArray("\xEF\xBB\xBF"
                        "\"Customer\",\"Serial Number\",\"Manufacturer\",\"Specification\","
                        "\"Last Hydro\",\"Next Hydro\",\"Last Eddy Current\",\"Next Eddy "
                        "Current\",\"Due\"\r\n"
                        "\"Blue Water\",\"SN-2\",\"Catalina\",\"3AL\",\"2021-07-01\","
                        "\"2026-07-01\",\"2026-01-10\",\"2027-01-10\",\"Hydro\"\r\n"
                        "\"Reef & Wreck\",\"SN-4, \"\"B\"\"\",\"Catalina\",\"3AL\",\"2024-01-01\","
                        "\"2029-01-01\",\"2025-06-20\",\"2026-06-20\",\"Eddy Current\"\r\n"
                        "\"Reef & Wreck\",\"SN-1\",\"Catalina\",\"3AL\",\"2024-01-01\","
                        "\"2029-01-01\",\"2025-07-01\",\"2026-07-01\",\"Eddy Current\"\r\n"));

    // The spreadsheet export of the same list: a workbook (a ZIP archive).
    const QString xlsx = path + QStringLiteral(".xlsx");
    const CliRun x =
        CliRun::run(QStringList{QStringLiteral("due"), QStringLiteral("--xlsx"), xlsx} + where(pg),
                    environment(false));
    QVERIFY2(x.exitCode == 0, x.err.constData());
    QFile workbook(xlsx);
    QVERIFY(workbook.open(QIODevice::ReadOnly));
    // An XLSX workbook is a ZIP archive, so the file must start with the ZIP local file header
    // signature.
    QVERIFY(workbook.read(4) == QByteArray("PK\x03\x04", 4));
}

void TestDueCli::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");
    // Each row gives bad arguments and a part of the error message the CLI must print for them.
    QTest::newRow("negative days") << QStringList{"--days", "-1"}
                                   << QByteArray("--days takes a number of days from 0 to 3660");
    QTest::newRow("days not a number") << QStringList{"--days", "two"} << QByteArray("not 'two'");
    QTest::newRow("bad date") << QStringList{"--as-of", "15/06/2026"}
                              << QByteArray("--as-of takes a date as YYYY-MM-DD");
    QTest::newRow("two outputs") << QStringList{"--json", "--csv", "x.csv"}
                                 << QByteArray("give one of --csv, --xlsx and --json");
    QTest::newRow("operand") << QStringList{"SN-1"} << QByteArray("unexpected argument 'SN-1'");
}

void TestDueCli::usage()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    // No database arguments are given, since these checks only look at the usage errors.
    const CliRun r = CliRun::run(QStringList{QStringLiteral("due")} + args, environment(false));
    // Usage errors exit with 2, print the message and the usage text on standard error, and write
    // nothing to standard output.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message), r.err.constData());
    QVERIFY(r.err.contains("Usage: helixor-cli due"));
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestDueCli)
#include "tst_due_cli.moc"
