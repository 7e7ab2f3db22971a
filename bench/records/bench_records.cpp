// Times laying a cylinder's earlier inspections over the open one: ten recordings of a
// 20-turn thread with two cracks, each started at another probe angle.

#include "records/HistoryOverlay.h"
#include "trace/AngularTrace.h"
#include "trace/SyntheticRecording.h"
#include "trace/TurnAlignment.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace helixor;

namespace
{

constexpr int kVisits = 10;
constexpr int kTurns = 20;

// The cylinder's thread as a probe that started at startAngle (whole degrees) records it.
void recordVisit(CAngularTrace &trace, int startAngle, int seed)
{
    SyntheticRecording rec;
    rec.baseline = 310;
    rec.noise = 2 + seed % 3;
    const auto at = [&](int angle) { return ((angle - startAngle) % 360 + 360) % 360; };
    rec.cracks = {{at(37), 90, 11, 2, 12, 5}, {at(250), 60, 17, 5, 15, 5}};
    trace.Clear();
    rec.Fill(trace, 0, kTurns);
}

struct Recordings {
    std::vector<std::unique_ptr<CAngularTrace>> traces;
    Recordings()
    {
        for (int i = 0; i <= kVisits; ++i) {
            traces.push_back(std::make_unique<CAngularTrace>());
            recordVisit(*traces.back(), (i * 97) % 360, i);
        }
    }
};

const Recordings &recordings()
{
    static const Recordings r;
    return r;
}

} // namespace

// Ten visits whose data files are read: filtering, folding onto one turn and aligning.
static void BM_FilterFoldAndAlignTen(benchmark::State &state)
{
    const Recordings &r = recordings();
    for (auto _ : state) {
        HistoryOverlay overlay;
        overlay.reference = ReferenceVisit(*r.traces[0], 1, 3, {}, 0);
        for (int i = 1; i <= kVisits; ++i) {
            r.traces[std::size_t(i)]->Filter();
            HistoryVisit v;
            v.probeModel = 1;
            v.threadType = 3;
            v.profile = TurnProfile::fold(*r.traces[std::size_t(i)]);
            overlay.earlier << v;
        }
        AlignHistory(overlay);
        benchmark::DoNotOptimize(overlay.earlier.last().alignment.shift);
    }
}
BENCHMARK(BM_FilterFoldAndAlignTen)->Unit(benchmark::kMillisecond);

// The alignment alone, on profiles already folded.
static void BM_AlignTen(benchmark::State &state)
{
    const Recordings &r = recordings();
    HistoryOverlay overlay;
    overlay.reference = ReferenceVisit(*r.traces[0], 1, 3, {}, 0);
    for (int i = 1; i <= kVisits; ++i) {
        r.traces[std::size_t(i)]->Filter();
        HistoryVisit v;
        v.profile = TurnProfile::fold(*r.traces[std::size_t(i)]);
        overlay.earlier << v;
    }
    for (auto _ : state) {
        AlignHistory(overlay);
        benchmark::DoNotOptimize(overlay.earlier.last().alignment.shift);
    }
}
BENCHMARK(BM_AlignTen)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
