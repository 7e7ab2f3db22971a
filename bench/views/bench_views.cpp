// Repaint of a full 100-turn trace in every display mode into a window-sized
// picture, as the view does up to 25 times a second while recording.

#include "core/FrequencySweepData.h"
#include "support/ScriptedPrompter.h"
#include "trace/Accelerometer.h"
#include "trace/AngularTrace.h"
#include "trace/SyntheticRecording.h"
#include "views/GraphPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace helixor;

namespace
{

// One recording, sweep and probe path, built once and drawn by every display mode.
struct FullTrace {
    CAngularTrace trace;
    CFrequencySweepData sweep;
    CAccelerometer position;

    FullTrace()
    {
        SyntheticRecording rec;
        rec.baseline = 300;
        rec.noise = 6;
        rec.wave = 40;
        rec.cracks.push_back({120, 200, 12, 10, 30});
        rec.cracks.push_back({250, 120, 10, 60, 80});
        rec.Fill(trace, -50, 50); // the whole capacity: 100 turns
        ScriptedPrompter prompter;
        // Indications are found once, before any repaint, so the timed loop only paints.
        trace.FindIndications(false, nullptr, 1, prompter);
        sweep.startFrequency = 100000;
        sweep.endFrequency = 400000;
        for (int i = 0; i < 512; ++i)
            sweep.values.push_back(quint32(800 - 500 * std::exp(-std::pow((i - 300) / 40.0, 2))));
        // Produces 3600 points on a circle of radius 180 around (256, 256). The angle a / 573
        // reaches about 6.28 radians, one full turn.
        for (int a = 0; a < 3600; ++a)
            position.SetPixel(int(256 + 180 * std::cos(a / 573.0)),
                              int(256 + 180 * std::sin(a / 573.0)));
    }
};

FullTrace &fullTrace()
{
    static FullTrace t;
    return t;
}

// range(0) is the display type, taken from the arguments listed below.
void BM_Repaint(benchmark::State &state)
{
    FullTrace &t = fullTrace();
    GraphData data;
    data.displayType = int(state.range(0));
    data.trace = &t.trace;
    data.zoom = 2.0;
    data.baselineRemoval = 200;
    data.calibrationValid = true;
    data.calibrationHeight = 160;
    data.live.acquisitionRunning = true;
    data.live.recording = true;
    data.live.latestSignal = 400;
    data.live.latestAngle = 700;
    data.sweep = &t.sweep;
    data.probePosition = &t.position;
    data.scrollPosition = 500;
    // One window-sized picture is reused. Each iteration paints over it with a fresh painter,
    // ended before the bits are read.
    QImage window(1024, 700, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        GraphPainter::paintScreen(painter, window.rect(), data, GraphPaintOptions{});
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
    // The label shows the type and the number of turns, which is the trace's position span divided
    // by 1440 positions a turn.
    state.SetLabel(QStringLiteral("type %1, %2 turns")
                       .arg(data.displayType)
                       .arg((t.trace.Last() - t.trace.First() + 1) / 1440)
                       .toStdString());
}

} // namespace

BENCHMARK(BM_Repaint)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Arg(100)
    ->Arg(110)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Uses the offscreen platform only when QT_QPA_PLATFORM is unset or empty, so the benchmark
    // runs without a display. It must be set before QGuiApplication is constructed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
