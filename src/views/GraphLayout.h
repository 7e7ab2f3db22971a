#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

#include <cstdint>

namespace helixor
{

class CAngularTrace;

// Geometry of the trace display, free of any painting so that it can be checked
// by itself.
namespace GraphLayout
{

constexpr int kPositionsPerTurn = 1440;
constexpr int kTurnColourCount = 13;
constexpr int kStatusStripHeight = 25;
constexpr int kLiveBarWidth = 40;
constexpr int kScrollMinimum = 0;
constexpr int kScrollMaximum = 999;
constexpr int kScrollPage = 50;
constexpr int kLinearLabelIndent = 15;

// Turn colour table; only the first 13 are used for turns.
QColor turnColour(int index);

// Truncating turn/angle split of a position relative to the middle of the
// trace (turn 0, angle 0), as the trace numbers its turns.
struct TurnRange {
    int firstTurn = 0;
    int lastTurn = 0;
    int span() const { return lastTurn > firstTurn ? lastTurn - firstTurn : firstTurn - lastTurn; }
};
TurnRange turnRange(const CAngularTrace &trace);

// Rows of the individual threads display: 3 up to 12 turns, then one per four.
int individualRows(int span);
// Rows of the multi-row linear display: 2 up to 8 turns, then one per four.
int multiRowLinearRows(int span);

// Positions [begin, end] of one turn within the recorded range.
struct TurnSpan {
    int32_t begin = 0;
    int32_t end = 0;
};
TurnSpan turnSpan(const CAngularTrace &trace, int turn);

// The displayed value of a position: always the raw signal, -1 for no data.
int rawValue(const CAngularTrace &trace, int32_t position);

// Displayed height of a raw value: value - baseline, truncated.
inline int displayedHeight(int value, double baselineRemoval)
{
    return static_cast<int>(value - baselineRemoval);
}

// The polar point of angle a (quarter degrees) at height d: angle 0 straight
// up, counter-clockwise. Angles outside one turn give the centre.
QPoint polarPoint(QPoint centre, double radius, int angle, int height, double zoom);

// Height in pixels above the plot bottom of a linear cell, clamped to the cell.
int linearY(int plotBottom, int plotHeight, int height, double zoom);

// Single-row display: positions the scroll range covers, and the offset of
// the scroll position in positions and in pixels.
int64_t singleRowSpan(const CAngularTrace &trace);
int64_t singleRowOffsetPositions(int scrollPosition, int64_t span);
int singleRowOffsetPixels(int scrollPosition, int64_t span, int cellWidth);
// Scroll position that keeps the newest sample near the middle while recording;
// returns current when the formula falls below the minimum.
int followRecording(int current, int32_t latestPosition, int32_t firstPosition, int64_t span);

// Cells of the linear modes after the y-axis labels.
QRect linearArea(const QRect &graph);

// The trace's current position for the instrument's latest angle.
int32_t latestPosition(const CAngularTrace &trace, int latestAngle);

} // namespace GraphLayout
} // namespace helixor
