/*
 * Computes the geometry of the trace display without painting anything: turn colours, turn ranges
 * and row counts, the positions one turn covers, raw values, polar and linear plot coordinates,
 * and the scroll arithmetic of the single-row display. Every function is free and keeps no state,
 * apart from a table of cosines and sines that is built on first use and shared by all polarPoint
 * calls. Heights are scaled so that a height of 1023 at zoom 1 reaches the full radius or the full
 * plot height.
 */
#include "views/GraphLayout.h"

#include "trace/AngularTrace.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cmath>

namespace helixor::GraphLayout
{

QColor turnColour(int index)
{
    static const int table[14][3] = {{255, 0, 0},   {0, 255, 0},    {255, 0, 255},   {128, 128, 0},
                                     {0, 255, 255}, {127, 0, 0},    {128, 128, 128}, {0, 0, 255},
                                     {0, 127, 0},   {0, 0, 127},    {255, 128, 0},   {127, 0, 127},
                                     {0, 127, 127}, {127, 127, 127}};
    // Wraps any index, including negative ones, into the 14 entries; for example -1 gives 13 and
    // 15 gives 1.
    const int i = ((index % 14) + 14) % 14;
    return QColor(table[i][0], table[i][1], table[i][2]);
}

TurnRange turnRange(const CAngularTrace &trace)
{
    TurnRange r;
    int32_t angle = 0;
    // Only the turn half of each split is kept; angle is a throwaway output.
    trace.TurnAndAngle(trace.First(), r.firstTurn, angle);
    trace.TurnAndAngle(trace.Last(), r.lastTurn, angle);
    return r;
}

int individualRows(int span)
{
    // A span below 1 counts as zero. Span 11 gives q 2 and so 3 rows; span 12 gives q 3 and so 4
    // rows.
    const int q = span < 1 ? 0 : span / 4;
    return q > 2 ? q + 1 : 3;
}

int multiRowLinearRows(int span)
{
    // Span 7 gives q 1 and so 2 rows; span 8 gives q 2 and so 3 rows.
    const int q = span < 1 ? 0 : span / 4;
    return q < 2 ? 2 : q + 1;
}

TurnSpan turnSpan(const CAngularTrace &trace, int turn)
{
    TurnSpan s;
    // Both ends are clamped to the recorded range, so the first and last turns may be partial.
    s.begin = std::max(trace.First(), trace.PositionOf(turn, 0));
    s.end = std::min(trace.Last(), trace.PositionOf(turn, kPositionsPerTurn - 1));
    return s;
}

int rawValue(const CAngularTrace &trace, int32_t position)
{
    // An out-of-range position or a trace without a raw buffer yields kNoData instead of a read.
    if (position < 0 || position >= trace.Count() || !trace.Raw())
        return CAngularTrace::kNoData;
    return trace.Raw()[position];
}

namespace
{

// Cosine and sine of every quarter-degree angle of the polar plots: a paint
// of a full trace asks for them hundreds of thousands of times.
struct PolarTable {
    std::array<double, kPositionsPerTurn> cosines;
    std::array<double, kPositionsPerTurn> sines;

    PolarTable()
    {
        for (int a = 0; a < kPositionsPerTurn; ++a) {
            // Converts a quarter-degree index to radians and offsets it so that angle 0 points
            // straight up once polarPoint flips y.
            const double theta = a * 0.01745277777777778 * 360.0 / 1440.0 + 1.57075;
            cosines[size_t(a)] = std::cos(theta);
            sines[size_t(a)] = std::sin(theta);
        }
    }
};

const PolarTable &polarTable()
{
    static const PolarTable table; // immutable once built
    return table;
}

} // namespace

QPoint polarPoint(QPoint centre, double radius, int angle, int height, double zoom)
{
    if (angle < 0 || angle >= kPositionsPerTurn)
        return centre;
    const PolarTable &table = polarTable();
    // For example, height 1023 at zoom 1 puts the point exactly radius pixels from the centre.
    const double r = height * zoom / 1023.0 * radius;
    return QPoint(centre.x() + static_cast<int>(table.cosines[size_t(angle)] * r),
                  centre.y() - static_cast<int>(table.sines[size_t(angle)] * r));
}

int linearY(int plotBottom, int plotHeight, int height, double zoom)
{
    // The product is widened to 64 bits before multiplying by plotHeight. For example, plotBottom
    // 200, plotHeight 100, height 2046 and zoom 1 give scaled 200; 0 is then clamped to 100, the
    // top of the cell.
    const int64_t scaled =
        static_cast<int64_t>(static_cast<int>(height * zoom)) * plotHeight / 1023;
    return static_cast<int>(std::max<int64_t>(plotBottom - scaled, plotBottom - plotHeight));
}

int64_t singleRowSpan(const CAngularTrace &trace)
{
    // The recorded range plus two turns of margin. For example, First -1440 and Last 1440 give
    // 5760.
    return int64_t(trace.Last()) - trace.First() + 2 * kPositionsPerTurn;
}

int64_t singleRowOffsetPositions(int scrollPosition, int64_t span)
{
    // Scroll 999 of the range 0..999 maps to the whole span.
    return int64_t(scrollPosition) * span / (kScrollMaximum - kScrollMinimum);
}

int singleRowOffsetPixels(int scrollPosition, int64_t span, int cellWidth)
{
    // One cell width per turn of 1440 positions.
    return static_cast<int>(singleRowOffsetPositions(scrollPosition, span) * cellWidth /
                            kPositionsPerTurn);
}

int followRecording(int current, int32_t latestPosition, int32_t firstPosition, int64_t span)
{
    if (span <= 0)
        return current;
    // For example, span 5760, first -1440 and latest 2880 give 1440 * 999 / 5760 = 249.
    const int64_t pos = int64_t(kScrollMaximum - kScrollMinimum) *
                            (int64_t(latestPosition) - firstPosition - 2 * kPositionsPerTurn) /
                            span +
                        kScrollMinimum;
    // A negative result, early in a recording, leaves the scroll position unchanged; larger
    // results are capped at 999.
    if (pos < kScrollMinimum)
        return current;
    return static_cast<int>(std::min<int64_t>(pos, kScrollMaximum));
}

QRect linearArea(const QRect &graph)
{
    return graph.adjusted(kLinearLabelIndent, 0, 0, 0);
}

int32_t latestPosition(const CAngularTrace &trace, int latestAngle)
{
    return trace.PositionOf(trace.Turn(), latestAngle);
}

} // namespace helixor::GraphLayout
