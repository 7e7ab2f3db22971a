// helixor-cli search on SQLite and PostgreSQL: the filter's fields as options
// select exactly the right inspections, typed quotes and SQL change nothing but
// the match, and the list comes out as a table, JSON, CSV or a spreadsheet.
#include "CliRun.h"
#include "database/DatabaseFixture.h"

#include "document/HelixorDoc.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "trace/AngularTrace.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace helixor;
using namespace helixor::test;
using namespace helixor::testing;

namespace
{

// A serial number made of a quote and SQL text; it is saved as data and also typed as a filter,
// and must match only itself.
const QString kHostile = QStringLiteral("X'; DROP TABLE InspectionRecords; --");

// Returns empty bytes when the file cannot be opened, so the startsWith checks fail instead of
// reading a missing file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test row fills a fresh SQLite or PostgreSQL database with db save, then runs search against
// it as a child process.
class TestSearchCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void selects_data();
    void selects();
    void outputs_data();
    void outputs();

private:
    // A database with the four inspections saved by db save.
    bool fill(FreshDatabase &fresh);
    // The same database is named with --dsn on PostgreSQL and --file on SQLite, followed by the
    // fixture's target.
    QStringList where(const FreshDatabase &fresh) const
    {
        return {fresh.postgres() ? QStringLiteral("--dsn") : QStringLiteral("--file"),
                fresh.target()};
    }
    QProcessEnvironment environment() const;

    // Holds the settings file, the four data files, the configuration folder and the exported
    // lists.
    QTemporaryDir m_dir;
    QStringList m_files;
};

// One document with two samples is reused for all four inspections, only its fields changing; each
// is serialized to 1.vis to 4.vis and kept in m_files in that order.
void TestSearchCli::initTestCase()
{
    SettingsStore settings(m_dir.filePath(QStringLiteral("settings.ini")));
    ScriptedPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    doc.OnNewDocument();
    doc.inspectionTrace().AddSample(500, 10);
    doc.inspectionTrace().AddSample(505, 20);
    struct Inspection {
        const char *serial, *customer, *manufacturer;
        int status;
        QDate date;
    };
    // The third serial is the hostile text, and the fourth holds % and _, the wildcards of an SQL
    // LIKE pattern.
    const Inspection inspections[] = {
        {"SN-100", "Reef & Wreck", "Luxfer", 1, QDate(2024, 5, 6)},
        {"SN-101", "Blue Water", "Catalina", 2, QDate(2024, 6, 1)},
        {"X'; DROP TABLE InspectionRecords; --", "Blue Water", "Luxfer", 1, QDate(2024, 6, 2)},
        {"50%_off", "Reef & Wreck", "Catalina", 1, QDate(2024, 7, 1)}};
    int n = 0;
    for (const Inspection &i : inspections) {
        DocumentFields &f = doc.fields();
        f.serialNumber = QString::fromUtf8(i.serial);
        f.customerName = QString::fromUtf8(i.customer);
        f.manufacturer = QString::fromUtf8(i.manufacturer);
        f.inspectorName = QStringLiteral("Pat O'Neil");
        f.inspectionStatus = i.status;
        // Late in the day: a bound that took only the day's first moment would miss it.
        f.inspectionDate = DateValue::fromDateTime(QDateTime(i.date, QTime(23, 30)));
        const QString path = m_dir.filePath(QStringLiteral("%1.vis").arg(++n));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(doc.Serialize()) > 0);
        m_files << path;
    }
}

// Every CLI run of this test gets HELIXOR_CONFIG_DIR pointed at a folder under the temporary
// directory.
QProcessEnvironment TestSearchCli::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HELIXOR_CONFIG_DIR"), m_dir.filePath(QStringLiteral("config")));
    return env;
}

// Creates the database, opens it once in process and then saves the four files through db save;
// false on any failing step, with the CLI's output logged when the save fails.
bool TestSearchCli::fill(FreshDatabase &fresh)
{
    if (!fresh.create())
        return false;
    SettingsStore settings(m_dir.filePath(QStringLiteral("settings.ini")));
    ScriptedPrompter prompter;
    {
        CHelixorODBCDatabase db(settings, prompter);
        if (!fresh.open(db))
            return false;
    }
    const CliRun r = CliRun::run(QStringList{QStringLiteral("db"), QStringLiteral("save")} +
                                     m_files + where(fresh),
                                 environment());
    if (r.exitCode != 0)
        qWarning() << r.out << r.err;
    return r.exitCode == 0;
}

// Each row gives the filter options and the serials expected back as typed; every case is added
// once per backend from backends().
void TestSearchCli::selects_data()
{
    QTest::addColumn<bool>("pg");
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<QStringList>("serials");
    const QStringList all{"SN-100", "SN-101", kHostile, "50%_off"};
    for (bool pg : backends()) {
        const char *b = pg ? "postgresql" : "sqlite";
        QTest::addRow("%s: no filter", b) << pg << QStringList() << all;
        // The lowercase pattern matches SN-100 and SN-101, so the match ignores case and the
        // trailing % stands for any rest.
        QTest::addRow("%s: serial pattern", b)
            << pg << QStringList{"--serial", "sn-10%"} << QStringList{"SN-100", "SN-101"};
        QTest::addRow("%s: a quote and SQL in the serial", b)
            << pg << QStringList{"--serial", kHostile} << QStringList{kHostile};
        QTest::addRow("%s: a literal percent sign", b)
            << pg << QStringList{"--serial", "50%"} << QStringList{"50%_off"};
        // The ampersand must reach the query as plain text: both Reef & Wreck inspections come
        // back.
        QTest::addRow("%s: customer with an ampersand", b)
            << pg << QStringList{"--customer", "Reef & Wreck"} << QStringList{"SN-100", "50%_off"};
        QTest::addRow("%s: customer and failed", b)
            << pg << QStringList{"--customer", "Blue Water", "--result", "failed"}
            << QStringList{"SN-101"};
        QTest::addRow("%s: inspector with a quote, manufacturer", b)
            << pg << QStringList{"--inspector", "Pat O'Neil", "--manufacturer", "Catalina"}
            << QStringList{"SN-101", "50%_off"};
        // With --from and --to on the same day, SN-101, saved at 23:30 on 2024-06-01, must be
        // found, and the hostile serial of 2024-06-02 must not.
        QTest::addRow("%s: one whole day", b)
            << pg << QStringList{"--from", "2024-06-01", "--to", "2024-06-01"}
            << QStringList{"SN-101"};
        // A classic always-true fragment typed as a manufacturer must match nothing and still exit
        // 0.
        QTest::addRow("%s: a manufacturer no one has", b)
            << pg << QStringList{"--manufacturer", "' OR '1'='1"} << QStringList();
    }
}

// Reads one JSON object per output line and collects its "Serial #" values.
void TestSearchCli::selects()
{
    QFETCH(bool, pg);
    QFETCH(QStringList, filter);
    QFETCH(QStringList, serials);
    // PostgreSQL rows are skipped when that backend is unavailable; SQLite rows always run.
    HELIXOR_SKIP_WITHOUT_PG(pg);
    FreshDatabase fresh(pg);
    QVERIFY(fill(fresh));
    const CliRun r = CliRun::run(QStringList{QStringLiteral("search"), QStringLiteral("--json")} +
                                     filter + where(fresh),
                                 environment());
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QSet<QString> found;
    for (const QByteArray &line : r.lines())
        found
            << QJsonDocument::fromJson(line).object().value(QStringLiteral("Serial #")).toString();
    // Serial numbers are stored in capitals.
    for (QString &serial : serials)
        serial = serial.toUpper();
    QCOMPARE(found, QSet<QString>(serials.begin(), serials.end()));
    // The set comparison hides duplicate rows, so the line count must also equal the number of
    // expected serials.
    QCOMPARE(r.lines().size(), serials.size());
}

void TestSearchCli::outputs_data()
{
    QTest::addColumn<bool>("pg");
    // Adds one row per backend, with the pg flag only.
    addBackendRows();
}

void TestSearchCli::outputs()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    FreshDatabase fresh(pg);
    QVERIFY(fill(fresh));
    // --columns 2,1 puts Serial # before Customer; Blue Water matches two inspections, SN-101 and
    // the hostile serial.
    const QStringList columns{QStringLiteral("--columns"), QStringLiteral("2,1")};
    const QStringList filter{QStringLiteral("--customer"), QStringLiteral("Blue Water")};

    const CliRun table = CliRun::run(
        QStringList{QStringLiteral("search")} + columns + filter + where(fresh), environment());
    QVERIFY2(table.exitCode == 0, table.err.constData());
    const QList<QByteArray> lines = table.lines();
    // Four lines: the header, the dashed rule and the two matching rows.
    QCOMPARE(lines.size(), 4);
    // The first column is padded so Customer and Blue Water start at the same column in the header
    // and the data rows.
    QCOMPARE(lines[0], QByteArray("Serial #                              Customer"));
    QVERIFY(lines[1].startsWith("--------"));
    QVERIFY(lines.contains("SN-101                                Blue Water"));

    const QString csv = m_dir.filePath(QStringLiteral("list.csv"));
    QCOMPARE(CliRun::run(QStringList{QStringLiteral("search"), QStringLiteral("--csv"), csv} +
                             columns + filter + where(fresh),
                         environment())
                 .exitCode,
             0);
    const QByteArray text = readAll(csv);
    // The CSV starts with the UTF-8 byte order mark, quotes every field and ends lines with CR LF.
    QVERIFY(text.startsWith("\xEF\xBB\xBF\"Serial #\",\"Customer\"\r\n"));
    // The hostile serial comes back whole, only in capitals, inside its quoted field.
    QVERIFY(text.contains("\"X'; DROP TABLE INSPECTIONRECORDS; --\",\"Blue Water\"\r\n"));

    const QString xlsx = m_dir.filePath(QStringLiteral("list.xlsx"));
    QCOMPARE(CliRun::run(QStringList{QStringLiteral("search"), QStringLiteral("--xlsx"), xlsx} +
                             columns + filter + where(fresh),
                         environment())
                 .exitCode,
             0);
    // An xlsx file is a ZIP archive, and PK\x03\x04 opens every ZIP local file header.
    QVERIFY(readAll(xlsx).startsWith("PK\x03\x04")); // the exports' own tests read the sheet

    // A customer name that matches no inspection is an error with status 1, unlike an unknown
    // manufacturer, which gives an empty list with status 0.
    const CliRun unknown =
        CliRun::run(QStringList{QStringLiteral("search"), QStringLiteral("--customer"),
                                QStringLiteral("Nobody")} +
                        where(fresh),
                    environment());
    QCOMPARE(unknown.exitCode, 1);
    QVERIFY(unknown.err.contains("no customer is named 'Nobody'"));
    QVERIFY(unknown.out.isEmpty());
}

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestSearchCli)
#include "tst_search_cli.moc"
