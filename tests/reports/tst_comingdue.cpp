// The coming-due list on SQLite and PostgreSQL: the cylinders whose next hydrostatic test or
// eddy-current inspection falls in the window, by their latest dates and the retest intervals
// of the settings, grouped by customer.
#include "../database/DatabaseFixture.h"

#include "database/HydroRecords.h"
#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"
#include "reports/ComingDue.h"
#include "settings/SettingsCatalogue.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "support/ScriptedPrompter.h"

#include <QTest>

#include <memory>
#include <set>

using namespace helixor;
using namespace helixor::test;

namespace
{

// The window of every case: 15 June 2026 up to and including 14 August 2026.
const ComingDueWindow kWindow{QDate(2026, 6, 15), 60};

// EddyCurrent visits are stored with a calibration record other than the blank one and HydroOnly
// visits with the blank one; only the former count as eddy-current inspections.
enum class Kind { EddyCurrent, HydroOnly };

// One stored inspection; rows that share a serial are separate visits to the same cylinder,
// possibly by different customers.
struct Row {
    const char *customer;
    const char *serial;
    const char *specification;
    Kind kind;
    QDate inspected;
    QDate lastHydro;
    QDate enteredEddyCurrent; // LastHXDate; invalid: null
    QDate hydroTest;          // a hydro record's test date; invalid: the blank hydro record
    bool deleted;
};

// Dates sit around kWindow. With the default 60-month hydro and 12-month eddy-current intervals,
// EDGE-IN, inspected 2025-08-14, falls due 2026-08-14, the window's last day. EDGE-OUT falls due a
// day later, and TODAY falls due exactly on 2026-06-15.
const Row kRows[] = {
    {"Blue Water", "HYDRO-IN", "", Kind::EddyCurrent, {2026, 1, 10}, {2021, 7, 1}, {}, {}, false},
    {"Acme Dive", "HYDRO-OUT", "", Kind::EddyCurrent, {2026, 2, 1}, {2021, 9, 1}, {}, {}, false},
    {"Acme Dive", "EC-IN", "", Kind::EddyCurrent, {2025, 7, 20}, {2024, 3, 1}, {}, {}, false},
    // Only the later eddy-current inspection counts.
    {"Blue Water", "EC-LATEST", "", Kind::EddyCurrent, {2025, 7, 1}, {2024, 3, 1}, {}, {}, false},
    {"Acme Dive", "EC-LATEST", "", Kind::EddyCurrent, {2026, 3, 1}, {2024, 3, 1}, {}, {}, false},
    // A visit without eddy current starts no eddy-current interval.
    {"Blue Water", "NO-EC", "", Kind::HydroOnly, {2025, 7, 1}, {2025, 7, 1}, {}, {}, false},
    {"Acme Dive", "OVERDUE", "", Kind::EddyCurrent, {2026, 1, 1}, {2021, 5, 1}, {}, {}, false},
    {"Acme Dive", "DELETED", "", Kind::EddyCurrent, {2026, 1, 1}, {2021, 7, 1}, {}, {}, true},
    // The hydro record's test is later than the hydro date entered.
    {"Blue Water",
     "HYDRO-RECORD",
     "",
     Kind::EddyCurrent,
     {2026, 1, 1},
     {2021, 7, 1},
     {},
     {2024, 7, 1},
     false},
    {"Blue Water", "EDGE-IN", "", Kind::EddyCurrent, {2025, 8, 14}, {2024, 1, 1}, {}, {}, false},
    {"Blue Water", "EDGE-OUT", "", Kind::EddyCurrent, {2025, 8, 15}, {2024, 1, 1}, {}, {}, false},
    // An eddy-current inspection done elsewhere, as entered; 1 January 1970 means none.
    {"Acme Dive",
     "ENTERED-HX",
     "",
     Kind::HydroOnly,
     {2026, 1, 5},
     {2025, 1, 1},
     {2025, 7, 25},
     {},
     false},
    {"Acme Dive",
     "NEVER-HX",
     "",
     Kind::HydroOnly,
     {2026, 1, 5},
     {2025, 1, 1},
     {1970, 1, 1},
     {},
     false},
    {"Acme Dive", "SPEC-3AL", " 3AL", Kind::EddyCurrent, {2026, 5, 1}, {2023, 7, 1}, {}, {}, false},
    {"Blue Water", "TODAY", "", Kind::EddyCurrent, {2025, 6, 15}, {2024, 1, 1}, {}, {}, false},
};

} // namespace

// Each backend is filled once from kRows and reused by every row of selects; the settings files
// for the intervals live in m_dir.
class TestComingDue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void selects_data();
    void selects();
    void settingsEntries_data();
    void settingsEntries();
    void intervalsRoundTrip();

private:
    CHelixorODBCDatabase &filled(bool pg);

    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<BackendDatabases> m_databases;
    std::set<bool> m_filled;
};

void TestComingDue::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.reg"));
    m_databases = std::make_unique<BackendDatabases>(*m_settings, m_prompter);
}

// m_filled records which backends already hold kRows, because selects() runs twice per backend and
// a second fill would double every cylinder's visits.
CHelixorODBCDatabase &TestComingDue::filled(bool pg)
{
    CHelixorODBCDatabase &db = m_databases->get(pg);
    if (m_filled.count(pg))
        return db;
    m_filled.insert(pg);
    CCustomersRecordset customers(db);
    QHash<QString, qint64> customerIds;
    for (const Row &r : kRows) {
        const QString customer = QString::fromUtf8(r.customer);
        // Each customer name is inserted once, and its id is reused by that customer's later rows.
        if (!customerIds.contains(customer)) {
            CCustomersRecordset::Data data;
            data.name = customer;
            customerIds[customer] = customers.Insert(data);
        }
        // Rows without a hydroTest point at the blank hydro record, so only HYDRO-RECORD carries a
        // real hydro test date.
        qint64 hydroId = db.blankHydroRecordId();
        if (r.hydroTest.isValid()) {
            CHydroRecords hydro(db);
            hydroId = hydro.Save(0, {{CHydroRecords::TestDate, r.hydroTest.startOfDay()}});
        }
        CInspectionRecords rs(db);
        rs.AddNew();
        rs.setValue(CInspectionRecords::CustomerID, customerIds.value(customer));
        rs.setValue(CInspectionRecords::SerialNumber, QString::fromUtf8(r.serial));
        rs.setValue(CInspectionRecords::Manufacturer, QStringLiteral("LUXFER"));
        rs.setValue(CInspectionRecords::DOTSpecExempt, QString::fromUtf8(r.specification));
        // Inspections carry a time of day while the window is given in dates; EDGE-IN, stored at
        // 16:45, is still expected due on the window's last day.
        rs.setValue(CInspectionRecords::InspectionDate, QDateTime(r.inspected, QTime(16, 45)));
        rs.setValue(CInspectionRecords::LastHydroDate, r.lastHydro.startOfDay());
        if (r.enteredEddyCurrent.isValid())
            rs.setValue(CInspectionRecords::LastHXDate, r.enteredEddyCurrent.startOfDay());
        rs.setValue(CInspectionRecords::CalibrationRecordID,
                    r.kind == Kind::HydroOnly ? db.blankCalibrationRecordId()
                                              : db.blankCalibrationRecordId() + 7);
        rs.setValue(CInspectionRecords::HydroRecordID, hydroId);
        rs.setValue(CInspectionRecords::InspectionResult, 1);
        const qint64 id = rs.InsertCurrent();
        // qFatal aborts the run, because every later case depends on the full fixture.
        if (id <= 0)
            qFatal("the fixture inspection could not be stored: %s", qPrintable(rs.lastError()));
        // DELETED has the same dates as HYDRO-IN but is marked deleted after the insert, so its
        // absence from both lists shows that deleted visits are ignored.
        if (r.deleted)
            rs.SetDeleted(id, true);
    }
    return db;
}

// Each backend gets two rows, one with the default intervals and one with a store of changed
// intervals; the expected serials and their due kinds are compared in order.
void TestComingDue::selects_data()
{
    QTest::addColumn<bool>("pg");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("serials");
    QTest::addColumn<QStringList>("due");
    for (bool pg : backends()) {
        const char *backend = pg ? "postgresql" : "sqlite";
        // By customer, then by the first date due.
        QTest::addRow("%s, default intervals", backend)
            << pg << false << QStringList{"EC-IN", "ENTERED-HX", "TODAY", "HYDRO-IN", "EDGE-IN"}
            << QStringList{"Eddy Current", "Eddy Current", "Eddy Current", "Hydro", "Eddy Current"};
        // Eddy current every 6 months; 3AL hydro tested every 3 years.
        QTest::addRow("%s, changed intervals", backend)
            << pg << true
            << QStringList{"OVERDUE", "SPEC-3AL", "HYDRO-OUT", "HYDRO-IN", "HYDRO-RECORD"}
            << QStringList{"Eddy Current", "Hydro", "Eddy Current", "Hydro, Eddy Current",
                           "Eddy Current"};
    }
}

void TestComingDue::selects()
{
    QFETCH(bool, pg);
    QFETCH(bool, changed);
    QFETCH(QStringList, serials);
    QFETCH(QStringList, due);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = filled(pg);

    // A separate file per case keeps the changed intervals out of the default case, and a store
    // that is never written loads the defaults.
    SettingsStore store(m_dir.filePath(changed ? "changed.reg" : "default.reg"));
    // With eddy current every 6 months, HYDRO-OUT, inspected 2026-02-01, becomes due 2026-08-01,
    // inside the window. HYDRO-IN is due on both counts: hydro on 2026-07-01 and eddy current on
    // 2026-07-10. OVERDUE's hydro date of 2026-05-01 lies before the window and is not listed, but
    // its eddy current on 2026-07-01 is.
    if (changed) {
        RetestIntervals intervals;
        intervals.eddyCurrentMonths = 6;
        // The lowercase 3al still matches SPEC-3AL's stored " 3AL", giving a hydro date of
        // 2023-07-01 plus 36 months, 2026-07-01.
        intervals.specifications << RetestInterval{QStringLiteral("3al"), 36, 12};
        intervals.save(store);
    }
    QString error;
    // Under the defaults, HYDRO-RECORD is absent: its hydro record's 2024-07-01 test outranks the
    // entered 2021-07-01 and pushes hydro out to 2029. EC-LATEST takes Acme's 2026-03-01 visit,
    // due 2027-03-01.
    const auto list = ReadComingDue(db, RetestIntervals::load(store), kWindow, &error);
    QVERIFY2(list, qPrintable(error));
    QStringList gotSerials, gotDue;
    for (const DueCylinder &c : *list) {
        gotSerials << c.serialNumber;
        // The last text cell names what falls due, such as Hydro or Eddy Current.
        gotDue << ComingDueTexts::cells(c).last();
    }
    QCOMPARE(gotSerials, serials);
    QCOMPARE(gotDue, due);

    if (!changed) {
        // The cylinder's latest visit names it; the hydro date is the latest known.
        const DueCylinder &hydroIn = list->at(3);
        // The cells run customer, serial, manufacturer, specification, last hydro, hydro due, last
        // eddy current, eddy-current due and what is due; the empty specification stays an empty
        // text.
        QCOMPARE(ComingDueTexts::cells(hydroIn),
                 (QStringList{"Blue Water", "HYDRO-IN", "LUXFER", "", "2021-07-01", "2026-07-01",
                              "2026-01-10", "2027-01-10", "Hydro"}));
        // Acme Dive sorts first even though Blue Water's rows were stored first.
        QCOMPARE(list->at(0).customer, QStringLiteral("Acme Dive"));
    }
}

void TestComingDue::settingsEntries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("specification");
    QTest::addColumn<int>("hydro");
    QTest::addColumn<int>("eddy");
    // The last two comma-separated fields are the hydro and eddy-current months; everything before
    // them, commas included, is the name, trimmed of blanks.
    QTest::newRow("plain") << "3AL,36,6" << true << "3AL" << 36 << 6;
    QTest::newRow("blanks") << " DOT-SP 10915 , 60 , 0 " << true << "DOT-SP 10915" << 60 << 0;
    QTest::newRow("comma in the name")
        << "TC-3ALM, 246,60,12" << true << "TC-3ALM, 246" << 60 << 12;
    QTest::newRow("empty") << "" << false << "" << 0 << 0;
    QTest::newRow("no name") << ",60,12" << false << "" << 0 << 0;
    QTest::newRow("one number") << "3AL,60" << false << "" << 0 << 0;
    QTest::newRow("not a number") << "3AL,five,12" << false << "" << 0 << 0;
}

void TestComingDue::settingsEntries()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // An invalid entry gives an empty optional, so the other columns are left unread.
    const auto entry = RetestIntervals::parseEntry(text);
    QCOMPARE(entry.has_value(), valid);
    if (!valid)
        return;
    QFETCH(QString, specification);
    QFETCH(int, hydro);
    QFETCH(int, eddy);
    QCOMPARE(entry->specification, specification);
    QCOMPARE(entry->hydroMonths, hydro);
    QCOMPARE(entry->eddyCurrentMonths, eddy);
    // entryText must write back a text that parses to the same entry, comma-bearing names
    // included.
    QCOMPARE(RetestIntervals::parseEntry(RetestIntervals::entryText(*entry)), entry);
}

// Defaults without a store, a hand-edited entry and a repeat skipped, and a shorter table
// saved over a longer one leaves nothing of the old behind.
void TestComingDue::intervalsRoundTrip()
{
    const RetestIntervals defaults;
    QCOMPARE(defaults.hydroMonths, 60);
    QCOMPARE(defaults.eddyCurrentMonths, 12);
    QVERIFY(defaults.specifications.isEmpty());

    SettingsStore store(m_dir.filePath("roundtrip.reg"));
    const QString section = SettingsCatalogue::retestIntervalsSection();
    // Specification2 is unreadable and Specification3 repeats 3AA in other case, so both are
    // dropped and the first 3AA wins.
    store.writeString(section, "Specification1", "3AA,120,12");
    store.writeString(section, "Specification2", "nonsense");
    store.writeString(section, "Specification3", "3aa,1,1");
    store.writeString(section, "Specification4", "3AL,60,6");
    RetestIntervals loaded = RetestIntervals::load(store);
    QCOMPARE(loaded.specifications, (QList<RetestInterval>{{"3AA", 120, 12}, {"3AL", 60, 6}}));
    // Lookup trims blanks and ignores case, and an unlisted specification falls back to the
    // general intervals.
    QCOMPARE(loaded.forSpecification(" 3al ").eddyCurrentMonths, 6);
    QCOMPARE(loaded.forSpecification("3HT").hydroMonths, 60);

    loaded.specifications.removeFirst();
    loaded.hydroMonths = 48;
    // Saving one entry over the four written by hand must leave nothing of the others readable, as
    // the load below shows.
    loaded.save(store);
    const RetestIntervals again = RetestIntervals::load(store);
    QCOMPARE(again.hydroMonths, 48);
    QCOMPARE(again.specifications, (QList<RetestInterval>{{"3AL", 60, 6}}));
    // Numbers never used stay unwritten.
    QVERIFY(!store.contains(section, "Specification5"));
}

QTEST_GUILESS_MAIN(TestComingDue)
#include "tst_comingdue.moc"
