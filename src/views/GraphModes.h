#pragma once

// Internal to the views library: one drawing function per display mode and
// what they share.

#include "views/GraphData.h"
#include "views/GraphLabels.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QRect>

#include <vector>

class QPainter;

namespace helixor
{

struct GraphPaintContext {
    QPainter &painter;
    const GraphData &data;
    const GraphPaintOptions &options;
    // Texts are placed into this while the mode draws and painted after it,
    // on top of the lines.
    GraphLabelLayout &labels;

    bool onScreen() const { return options.target == GraphTarget::Screen; }
    bool onPaper() const { return options.target == GraphTarget::Paper; }
    bool exporting() const { return options.target == GraphTarget::Export; }
    bool whitePage() const { return onPaper() || (exporting() && options.whiteBackground); }
    // Frames, grid text and labels: black on white, white on black.
    QColor foreground() const { return whitePage() ? Qt::black : Qt::white; }
    QColor background() const { return whitePage() ? Qt::white : Qt::black; }
    // Trace line width: the printed thickness on paper, else one pixel.
    int traceWidth() const { return onPaper() ? qMax(1, options.printedLineThickness) : 1; }
    // Label font: Arial 12 pixels, or the printed size in points on paper.
    QFont labelFont() const;
    QFontMetricsF labelMetrics() const;
    // Arial of a height relative to the device's horizontal resolution.
    QFont dpiFont(double inchFraction) const;
    // Live values (needle, cursor) are shown on screen only.
    bool showsLive() const { return onScreen(); }
};

namespace GraphModes
{
// Draws the live signal bar at the right of graph and returns the graph less it.
QRect liveSignalBar(GraphPaintContext &ctx, const QRect &graph);
// Degree labels of a polar frame, measured once per paint and reused for
// every plot of it.
struct PolarLabels {
    std::vector<QString> texts; // one per even tick
    std::vector<QSizeF> sizes;  // of their text lines
};
PolarLabels polarLabels(const QFontMetricsF &metrics, int ticks);
// Draws the frame and places its degree labels inside area, clear of its ticks.
void polarFrame(GraphPaintContext &ctx, LabelPlacer &placer, const QRect &area, QPoint centre,
                double radius, int ticks, double k, bool no180Label, const PolarLabels &labels);
// Paints the placed labels from index first on in the label font.
void drawLabels(GraphPaintContext &ctx, size_t first = 0);

void threadOverlay(GraphPaintContext &ctx, QRect graph);
void individualThreads(GraphPaintContext &ctx, QRect graph);
void multiRowLinear(GraphPaintContext &ctx, QRect graph);
void singleRowLinear(GraphPaintContext &ctx, QRect graph);
void spiral(GraphPaintContext &ctx, QRect graph);
void images(GraphPaintContext &ctx, QRect graph);
void frequencySweep(GraphPaintContext &ctx, QRect graph);
void positionCalibration(GraphPaintContext &ctx, QRect graph);
void history(GraphPaintContext &ctx, QRect graph);
} // namespace GraphModes

} // namespace helixor
