// The shop database at the size of years of inspections: 1,000,000 inspection
// records of 100,000 cylinders with 10,000 customers in the embedded SQLite
// file; the history of one serial number and the insert of one inspection.
//
//   bench_database [--benchmark_repetitions=N] [google benchmark options]
#include "database/HelixorODBCDatabase.h"
#include "database/InspectionRecords.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace helixor;

namespace
{
// Each cylinder gets kInspections / kCylinders = 10 inspections, and each customer gets kCylinders
// / kCustomers = 10 cylinders.
constexpr int kInspections = 1000000;
constexpr int kCylinders = 100000;
constexpr int kCustomers = 10000;

// State shared by all benchmarks. db is built from settings and prompter, so it is declared after
// them and destroyed before them.
struct Shop {
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    ScriptedPrompter prompter;
    std::unique_ptr<CHelixorODBCDatabase> db;
    // Offset for the serials that BM_InsertOneInspection adds above the filled cylinders. It grows
    // across iterations and runs.
    int nextSerial = 0;
};

QString serialOf(int cylinder)
{
    // Zero-padded to seven digits: 12345 gives SN0012345, and kCylinders + 0 gives SN0100000, so
    // inserted serials never match a filled one.
    return QStringLiteral("SN%1").arg(cylinder, 7, 10, QLatin1Char('0'));
}

// Fills the database once: one transaction, prepared statements.
Shop &shop()
{
    // The lambda runs on the first call only. main calls shop() before the benchmarks, so the fill
    // is never timed.
    static Shop *s = [] {
        auto *shop = new Shop;
        shop->settings = std::make_unique<SettingsStore>(shop->dir.filePath("settings.ini"));
        shop->db = std::make_unique<CHelixorODBCDatabase>(*shop->settings, shop->prompter);
        // If the file cannot be opened or created, the program stops.
        if (!shop->db->OpenFile(shop->dir.filePath("helixor4.db"), true))
            qFatal("cannot create the database");
        QElapsedTimer timer;
        timer.start();
        CHelixorODBCDatabase &db = *shop->db;
        // All 1,010,000 inserts run in this one transaction, which is committed once below.
        db.transaction();
        QSqlQuery customer(db.connection());
        // Prepared once and bound again for each row; only the ? columns vary, and the rest are
        // fixed literals.
        customer.prepare("INSERT INTO Customers (Name, Address, City, State, ZipCode, Phone, "
                         "IsDeleted, Certification, Email) VALUES (?, ?, ?, ?, ?, ?, 0, '', '')");
        for (int i = 0; i < kCustomers; ++i) {
            customer.bindValue(0, QStringLiteral("Customer %1").arg(i));
            customer.bindValue(1, QStringLiteral("%1 Harbour Road").arg(i));
            customer.bindValue(2, QStringLiteral("Springfield"));
            customer.bindValue(3, QStringLiteral("IL"));
            customer.bindValue(4, QStringLiteral("62704"));
            customer.bindValue(5, QStringLiteral("555-0100"));
            if (!customer.exec())
                qFatal("customer insert failed");
        }
        QSqlQuery insp(db.connection());
        insp.prepare(
            "INSERT INTO InspectionRecords (CustomerID, InspectedByID, CalibrationRecordID, "
            "SerialNumber, Manufacturer, InspectionResult, InspectionDate, Comments, "
            "FilePathName, IsDeleted, CracksFound, ShopID, HydroRecordID, "
            "VisualInspectionResult, WorkflowFlags) VALUES (?, 1, ?, ?, 'Luxfer', ?, ?, "
            "'', '-None-', 0, 0, ?, ?, 3, 0)");
        // Rows are 300 seconds apart from this start, so 1,000,000 rows span 300,000,000 s, about
        // nine and a half years.
        const QDateTime start(QDate(2005, 1, 1), QTime(8, 0));
        for (int i = 0; i < kInspections; ++i) {
            // 7919 is odd and not a multiple of 5, so it shares no factor with 100,000. Each block
            // of 100,000 consecutive i therefore visits every cylinder once, and each cylinder
            // ends with exactly 10 inspections spread across the span.
            const int cylinder = int((qint64(i) * 7919) % kCylinders); // spread over the years
            // Maps cylinders to customer IDs 1 to 10,000, so each ID owns 10 cylinders.
            insp.bindValue(0, 1 + cylinder % kCustomers);
            insp.bindValue(1, db.blankCalibrationRecordId());
            insp.bindValue(2, serialOf(cylinder));
            // Results alternate between 1 and 2 from row to row.
            insp.bindValue(3, 1 + i % 2);
            insp.bindValue(4, db.toDb(start.addSecs(qint64(i) * 300)));
            insp.bindValue(5, db.currentShopId());
            insp.bindValue(6, db.blankHydroRecordId());
            if (!insp.exec())
                qFatal("inspection insert failed");
            // Progress goes to standard error every 100,000 rows, ten lines in all.
            if ((i + 1) % 100000 == 0) {
                std::fprintf(stderr, "  %d inspections, %.1f s\n", i + 1, timer.elapsed() / 1000.0);
                std::fflush(stderr);
            }
        }
        // If the commit fails, the program stops instead of benchmarking a partial database.
        if (!db.commit())
            qFatal("commit failed");
        std::printf("filled %d inspections and %d customers in %.1f s\n", kInspections, kCustomers,
                    timer.elapsed() / 1000.0);
        std::fflush(stdout);
        return shop;
    }();
    return *s;
}

void BM_SerialNumberHistory(benchmark::State &state)
{
    Shop &s = shop();
    CInspectionRecords records(*s.db);
    // Each iteration asks for a different serial, stepping by 7 and wrapping at kCylinders: 12345,
    // 12352, 12359 and so on.
    int cylinder = 12345;
    int rows = 0;
    for (auto _ : state) {
        // A failed query marks the run as failed, but the loop carries on.
        if (!records.OpenHistory(serialOf(cylinder)))
            state.SkipWithError("history query failed");
        rows = 0;
        // Walks every row, so the time includes reading the result set. After the fill, each
        // filled serial has 10 rows.
        for (; !records.IsEOF(); records.MoveNext())
            ++rows;
        cylinder = (cylinder + 7) % kCylinders;
    }
    // Holds the row count of the last iteration only.
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SerialNumberHistory)->Unit(benchmark::kMillisecond);

void BM_InsertOneInspection(benchmark::State &state)
{
    Shop &s = shop();
    CInspectionRecords records(*s.db);
    // One timestamp, taken before timing starts, is used for every insert.
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        records.AddNew();
        records.setValue(CInspectionRecords::CustomerID, 17);
        records.setValue(CInspectionRecords::InspectedByID, 1);
        records.setValue(CInspectionRecords::CalibrationRecordID, s.db->blankCalibrationRecordId());
        // nextSerial lives in the shared Shop, so each insert gets a serial not used by any
        // earlier insert.
        records.setValue(CInspectionRecords::SerialNumber, serialOf(kCylinders + s.nextSerial++));
        records.setValue(CInspectionRecords::Manufacturer, QStringLiteral("Catalina"));
        records.setValue(CInspectionRecords::InspectionResult, 1);
        records.setValue(CInspectionRecords::InspectionDate, now);
        records.setValue(CInspectionRecords::Comments, QStringLiteral("Threads clean."));
        records.setValue(CInspectionRecords::FilePathName, QStringLiteral("-None-"));
        records.setValue(CInspectionRecords::ShopID, s.db->currentShopId());
        records.setValue(CInspectionRecords::HydroRecordID, s.db->blankHydroRecordId());
        records.setValue(CInspectionRecords::VisualInspectionResult, 3);
        // InsertCurrent returning zero or less counts as a failed insert.
        if (records.InsertCurrent() <= 0)
            state.SkipWithError("insert failed");
    }
}
BENCHMARK(BM_InsertOneInspection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Fills the database before any benchmark, so the fill's time appears only in its own printed
    // line.
    shop();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
