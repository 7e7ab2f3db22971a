// Times recording and analysing a full 100-turn trace with several cracks, and
// counts the heap allocations each step makes: the per-sample and per-position
// loops must not allocate.

#include "core/Prompter.h"
#include "trace/AngularTrace.h"
#include "trace/SyntheticRecording.h"
#include "trace/TraceAnalysis.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> g_allocations{0};
} // namespace

// Counting allocator for this program only.
void *operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

using namespace helixor;

namespace
{

// Messages are not expected here; any would show up as a failed state.
class SilentPrompter final : public Prompter
{
public:
    int shown = 0;
    void showMessage(const QString &, Icon) override { ++shown; }
    bool askYesNo(const QString &, Icon) override { return true; }
    bool askOkCancel(const QString &, Icon) override { return true; }
    Answer askYesNoCancel(const QString &, Icon) override { return Answer::Yes; }
};

SyntheticRecording inspectionThread()
{
    SyntheticRecording rec;
    rec.baseline = 310;
    rec.noise = 2;
    rec.wave = 8;
    rec.cracks = {{37, 90, 11, -40, -33, 10}, {0, 120, 14, -10, -4, 10},
                  {128, 70, 12, 5, 12, 10},   {250, 60, 17, 20, 26, 10},
                  {300, 150, 10, 40, 47, 10}, {181, 100, 9, -25, -21, 10}};
    return rec;
}

SyntheticRecording standardRing()
{
    SyntheticRecording rec;
    rec.noise = 2;
    rec.wave = 6;
    rec.cracks = {{90, 180, 12, 0, 7, 10}};
    return rec;
}

// The probe backs out 50 turns from where it started and runs in 100 turns:
// every one of the 144000 positions is recorded.
const std::vector<SyntheticRecording::Sample> &fullSamples()
{
    static const auto samples = inspectionThread().BackAndForth(-50, 50, 3);
    return samples;
}

void recordFull(CAngularTrace &trace)
{
    trace.Clear();
    SyntheticRecording::Record(trace, fullSamples());
}

void recordStandard(CAngularTrace &trace)
{
    trace.Clear();
    SyntheticRecording::Record(trace, standardRing().BackAndForth(-1, 9, 3));
}

void reportAllocations(benchmark::State &state, long before)
{
    state.counters["allocs/iter"] =
        benchmark::Counter(double(g_allocations.load() - before) / double(state.iterations()));
}

void BM_AddSample(benchmark::State &state)
{
    CAngularTrace trace;
    const auto &samples = fullSamples();
    const long before = g_allocations.load();
    for (auto _ : state) {
        state.PauseTiming();
        trace.Clear();
        state.ResumeTiming();
        for (const auto &s : samples)
            trace.AddSample(s.signal, s.angle);
        benchmark::DoNotOptimize(trace.Raw());
    }
    reportAllocations(state, before);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(samples.size()));
    state.counters["samples"] = double(samples.size());
    state.counters["first"] = trace.First();
    state.counters["last"] = trace.Last();
}
BENCHMARK(BM_AddSample)->Unit(benchmark::kMillisecond);

void BM_Smooth(benchmark::State &state)
{
    CAngularTrace trace;
    recordFull(trace);
    const long before = g_allocations.load();
    for (auto _ : state) {
        trace.Smooth(CAngularTrace::kSmoothingWindow);
        benchmark::DoNotOptimize(trace.Smoothed());
    }
    reportAllocations(state, before);
    state.SetItemsProcessed(int64_t(state.iterations()) * trace.Count());
}
BENCHMARK(BM_Smooth)->Unit(benchmark::kMicrosecond);

void BM_Filter(benchmark::State &state)
{
    CAngularTrace trace;
    recordFull(trace);
    const long before = g_allocations.load();
    for (auto _ : state) {
        trace.Filter();
        benchmark::DoNotOptimize(trace.Filtered());
    }
    reportAllocations(state, before);
    state.SetItemsProcessed(int64_t(state.iterations()) * trace.Count());
}
BENCHMARK(BM_Filter)->Unit(benchmark::kMicrosecond);

void BM_FindIndications(benchmark::State &state)
{
    CAngularTrace trace;
    recordFull(trace);
    CCalibrationResult cal;
    cal.height = 180;
    cal.width = 12;
    SilentPrompter prompter;
    int found = 0;
    trace.FindIndications(false, &cal, 2, prompter); // grows the indication array once
    const long before = g_allocations.load();
    for (auto _ : state) {
        found = trace.FindIndications(false, &cal, 2, prompter);
        benchmark::DoNotOptimize(found);
    }
    reportAllocations(state, before);
    state.counters["indications"] = found;
    if (prompter.shown)
        state.SkipWithError("a message was shown");
}
BENCHMARK(BM_FindIndications)->Unit(benchmark::kMicrosecond);

void BM_GroupIndications(benchmark::State &state)
{
    CAngularTrace trace;
    recordFull(trace);
    CCalibrationResult cal;
    cal.height = 180;
    cal.width = 12;
    SilentPrompter prompter;
    trace.FindIndications(false, &cal, 2, prompter);
    int cracks = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        cracks = trace.GroupIndications(2);
        benchmark::DoNotOptimize(cracks);
    }
    reportAllocations(state, before);
    state.counters["indications"] = trace.Indications().Count();
    state.counters["cracks"] = cracks;
}
BENCHMARK(BM_GroupIndications)->Unit(benchmark::kMicrosecond);

// What Stop Recording runs: the calibration standard is evaluated again, then
// the full inspection trace is filtered, scanned and grouped and the comments
// are written.
void BM_WholeAnalysis(benchmark::State &state)
{
    CAngularTrace inspection;
    recordFull(inspection);
    CAngularTrace calibration;
    recordStandard(calibration);
    CCalibrationResult cal;
    SilentPrompter prompter;
    InspectionAnalysis result;
    for (auto _ : state) {
        result = AnalyzeInspection(inspection, calibration, cal, 2, prompter);
        benchmark::DoNotOptimize(result.crackCount);
    }
    state.counters["cracks"] = result.crackCount;
    state.counters["calHeight"] = cal.height;
    state.counters["indications"] = inspection.Indications().Count();
    if (!result.analysed || prompter.shown || result.crackCount != 6)
        state.SkipWithError("the analysis did not find the six cracks");
}
BENCHMARK(BM_WholeAnalysis)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A trace of the largest capacity a data file may give (1000 turns), a peak
// every 12 degrees on every turn: 30000 indications in 30 chains of 1000. The
// grouping used to scan every later indication for every indication.
void fillDense(CAngularTrace &trace)
{
    trace.TryAllocate(CAngularTrace::kMaxCount);
    trace.Clear();
    SyntheticRecording rec;
    for (int32_t angle = 0; angle < 360; angle += 12)
        rec.cracks.push_back({angle, 100, 6, -500, 499, 1});
    rec.Fill(trace, -500, 500);
}

void BM_GroupIndicationsDense(benchmark::State &state)
{
    CAngularTrace trace;
    fillDense(trace);
    CCalibrationResult cal;
    cal.height = 180;
    cal.width = 12;
    SilentPrompter prompter;
    trace.FindIndications(false, &cal, 2, prompter);
    int cracks = 0;
    for (auto _ : state) {
        cracks = trace.GroupIndications(2);
        benchmark::DoNotOptimize(cracks);
    }
    state.counters["indications"] = trace.Indications().Count();
    state.counters["cracks"] = cracks;
    if (cracks != 30)
        state.SkipWithError("the 30 chains were not found");
}
BENCHMARK(BM_GroupIndicationsDense)->Unit(benchmark::kMillisecond);

// Stop Recording's analysis on that trace.
void BM_WholeAnalysisDense(benchmark::State &state)
{
    CAngularTrace inspection;
    fillDense(inspection);
    CAngularTrace calibration;
    recordStandard(calibration);
    CCalibrationResult cal;
    SilentPrompter prompter;
    InspectionAnalysis result;
    for (auto _ : state) {
        result = AnalyzeInspection(inspection, calibration, cal, 2, prompter);
        benchmark::DoNotOptimize(result.crackCount);
    }
    state.counters["cracks"] = result.crackCount;
    state.counters["indications"] = inspection.Indications().Count();
    if (!result.analysed || result.crackCount != 30)
        state.SkipWithError("the analysis did not find the 30 chains");
}
BENCHMARK(BM_WholeAnalysisDense)->Unit(benchmark::kMillisecond);

// The worst the grouping meets: crowded turns whose chains all run into the
// few chains of the sparse turns between them. The cracks would repeat their
// members some 170 million times; the grouping counts them and gives up.
void BM_GroupIndicationsMerging(benchmark::State &state)
{
    CAngularTrace trace;
    trace.TryAllocate(CAngularTrace::kMaxCount);
    trace.Clear();
    for (int turn = -500; turn < 500; ++turn) {
        for (int a = 0; a < 1440; a += turn % 2 == 0 ? 2 : 80) {
            CIndication ind;
            ind.peakPosition = trace.Count() / 2 + turn * 1440 + a;
            trace.Indications().Add(ind);
        }
    }
    int cracks = 0;
    for (auto _ : state) {
        cracks = trace.GroupIndications(2);
        benchmark::DoNotOptimize(cracks);
    }
    state.counters["indications"] = trace.Indications().Count();
    if (cracks != -1)
        state.SkipWithError("the grouping did not give up");
}
BENCHMARK(BM_GroupIndicationsMerging)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
