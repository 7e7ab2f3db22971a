// A shop re-checks a whole data folder after changing a threshold:
// `helixor-cli analyse` over 1,000 ordinary data files in one call (the
// process as a user starts it), and the open-and-analyse step of one file
// inside a process, which is what the call repeats per file.

#include "document/HelixorDoc.h"
#include "document/MessageLogPrompter.h"
#include "settings/SettingsStore.h"
#include "trace/AngularTrace.h"
#include "trace/SyntheticRecording.h"
#include "trace/TraceAnalysis.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace helixor;

namespace
{

// Number of data files written into the folder; it is also the larger argument of the command
// benchmark.
constexpr int kFiles = 1000;

// A folder of data files like a shop's: each a 6351 cylinder inspected over
// 30 turns with one crack, and the calibration standard recorded before it.
struct DataFolder {
    // Every data file, the settings file and the config and data folders live under this temporary
    // folder.
    QTemporaryDir dir;
    // Full paths in the order written, starting with SN-00000.vis; the benchmarks index into this
    // list.
    QStringList files;

    DataFolder()
    {
        // These are set before any settings or document exist. Each helixor-cli process started
        // later inherits them, so the document here and every child process use the same folders.
        qputenv("HELIXOR_CONFIG_DIR", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        qputenv("HELIXOR_DATA_DIR", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
        SettingsStore settings(dir.filePath(QStringLiteral("settings.reg")));
        MessageLogPrompter prompter;
        CHelixorDoc doc(settings, prompter);
        SyntheticRecording standard;
        standard.noise = 2;
        standard.wave = 6;
        standard.cracks.push_back({90, 180, 12, 0, 7, 10});
        SyntheticRecording::Record(doc.calibrationTrace(), standard.BackAndForth(-1, 9, 3));
        SyntheticRecording thread;
        thread.baseline = 310;
        thread.noise = 2;
        thread.wave = 8;
        thread.cracks.push_back({200, 120, 10, 10, 15, 10});
        SyntheticRecording::Record(doc.inspectionTrace(), thread.BackAndForth(-2, 30, 3));
        doc.fields().customerName = QStringLiteral("ACME");
        doc.fields().manufacturer = QStringLiteral("Luxfer");
        doc.fields().alloyClass = 2;
        // Only the serial number changes between files, so every file holds the same two
        // recordings and fields. For example, i = 7 gives SN-00007.
        for (int i = 0; i < kFiles; ++i) {
            doc.fields().serialNumber = QStringLiteral("SN-%1").arg(i, 5, 10, QLatin1Char('0'));
            QString error;
            const QByteArray bytes = doc.Serialize(&error);
            const QString path = dir.filePath(doc.fields().serialNumber + QStringLiteral(".vis"));
            QFile f(path);
            // An empty serialization, a failed open or a short write stops the program before any
            // benchmark runs.
            if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(path));
            files << path;
        }
    }
};

DataFolder &folder()
{
    // Built on the first call only. main makes that call before the benchmarks start, so writing
    // the 1,000 files is never timed.
    static DataFolder f;
    return f;
}

void BM_AnalyseCommand(benchmark::State &state)
{
    // range(0) is 1 or kFiles, so one call passes either the first file alone or the whole folder.
    const QStringList files = folder().files.mid(0, int(state.range(0)));
    QStringList args{QStringLiteral("analyse"), QStringLiteral("--json")};
    args += files;
    qint64 bytes = 0;
    for (auto _ : state) {
        QProcess p;
        // Standard output is discarded. Standard error stays in this process's pipe so it can be
        // counted below.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral(HELIXOR_CLI_PATH), args);
        // Each call gets at most 300000 ms, five minutes. A timeout, a crash or a nonzero exit
        // code ends the benchmark as failed.
        if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0) {
            state.SkipWithError("helixor-cli analyse failed");
            break;
        }
        bytes += p.readAllStandardError().size();
    }
    // Any byte on standard error, over all runs, marks the result as failed even when every exit
    // code was 0.
    if (bytes)
        state.SkipWithError("helixor-cli analyse wrote to standard error");
    // Items are counted per file, so items per second compare the single-file call with the
    // 1,000-file call.
    state.SetItemsProcessed(int64_t(state.iterations()) * files.size());
}
// Wall-clock time is used because the work happens in the child process and does not show in this
// process's CPU time.
BENCHMARK(BM_AnalyseCommand)
    ->Arg(1)
    ->Arg(kFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_OpenAndAnalyse(benchmark::State &state)
{
    const QStringList &files = folder().files;
    SettingsStore settings(folder().dir.filePath(QStringLiteral("settings.reg")));
    MessageLogPrompter prompter;
    // One document opens file after file, cycling through all 1,000 with i modulo the file count.
    CHelixorDoc doc(settings, prompter);
    int i = 0;
    for (auto _ : state) {
        if (!doc.OnOpenDocument(files[i++ % files.size()])) {
            state.SkipWithError("a data file did not open");
            break;
        }
        // The analysis uses only what the open just read: both traces, the calibration result and
        // the alloy class.
        const InspectionAnalysis a =
            AnalyzeInspection(doc.inspectionTrace(), doc.calibrationTrace(),
                              doc.calibrationResult(), doc.fields().alloyClass, prompter);
        benchmark::DoNotOptimize(a.crackCount);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_OpenAndAnalyse)->Unit(benchmark::kMicrosecond);

// Same loop without the analysis, so its difference from BM_OpenAndAnalyse is the analysis's share
// of the time.
void BM_Open(benchmark::State &state)
{
    const QStringList &files = folder().files;
    SettingsStore settings(folder().dir.filePath(QStringLiteral("settings.reg")));
    MessageLogPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    int i = 0;
    for (auto _ : state) {
        if (!doc.OnOpenDocument(files[i++ % files.size()])) {
            state.SkipWithError("a data file did not open");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The application object exists before the folder or any document is made.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Writes the data folder up front, outside every timed loop.
    folder();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
