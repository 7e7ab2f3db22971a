// Thread overlay and individual threads: the polar displays.

#include "views/GraphLayout.h"
#include "views/GraphModes.h"

#include "trace/AngularTrace.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace helixor::GraphModes
{

namespace
{

constexpr QColor kNeedle(0, 127, 127);

// Latest angle of the needle and cursor, quarter degrees.
int needleAngle(const GraphLiveValues &live)
{
    return live.videoStreaming ? live.videoAngle * 4 : live.latestAngle;
}

void drawNeedle(GraphPaintContext &ctx, QPoint centre, double radius, double zoom)
{
    const QPoint tip =
        GraphLayout::polarPoint(centre, radius, needleAngle(ctx.data.live), 1023, zoom);
    ctx.painter.setPen(QPen(kNeedle, 1));
    ctx.painter.drawLine(centre, tip);
}

} // namespace

void threadOverlay(GraphPaintContext &ctx, QRect graph)
{
    QPainter &p = ctx.painter;
    // The live signal bar takes its space first, and the returned rectangle is what remains for
    // the plot.
    if (ctx.showsLive())
        graph = liveSignalBar(ctx, graph);
    // Integer division happens before the 0.9 factor. A 301 by 200 graph gives 200 / 2 = 100, so
    // the radius is 90.
    const double radius = std::min(graph.width(), graph.height()) / 2 * 0.9;
    const QPoint centre = graph.center();
    LabelPlacer placer(ctx.labels, ctx.labelMetrics());
    polarFrame(ctx, placer, graph, centre, radius, 32, 1, false, polarLabels(placer.metrics(), 32));

    const CAngularTrace *trace = ctx.data.trace;
    if (trace && trace->Count() > 0 && trace->HasData()) {
        // The trace's lock is held for the whole loop, so positions and values are read under one
        // lock.
        std::lock_guard<std::recursive_mutex> lock(trace->Mutex());
        const int32_t first = trace->First();
        const int32_t last = trace->Last();
        const double zoom = ctx.data.zoom;
        const double baseline = ctx.data.baselineRemoval;
        // One polyline per colour; each run starts at the last point of the
        // previous one so the line stays continuous across turn changes.
        QPolygon run;
        int colour = -1;
        // INT32_MIN never equals a real turn, so the first position always starts a colour run.
        int previousTurn = INT32_MIN;
        bool havePoint = false;
        QPoint lastPoint;
        auto flush = [&]() {
            if (run.size() > 1) {
                p.setPen(QPen(GraphLayout::turnColour(colour), ctx.traceWidth()));
                p.drawPolyline(run);
            }
            run.clear();
        };
        // Only every fifth position is drawn.
        for (int32_t pos = first; pos <= last; pos += 5) {
            int32_t turn = 0, angle = 0;
            trace->TurnAndAngle(pos, turn, angle);
            if (turn != previousTurn) {
                previousTurn = turn;
                // The colour follows the offset from first, not the turn number, and is only
                // checked when the turn changes. With pos - first = 2880, the index is 2 modulo
                // kTurnColourCount.
                const int next = ((pos - first) / 1440) % GraphLayout::kTurnColourCount;
                if (next != colour) {
                    flush();
                    colour = next;
                    if (havePoint)
                        run << lastPoint;
                }
            }
            const int value = GraphLayout::rawValue(*trace, pos);
            const int d = GraphLayout::displayedHeight(value, baseline);
            // Skipped positions do not break the run, so the line joins straight across them.
            if (value < 0 || d <= 0)
                continue;
            const QPoint point = GraphLayout::polarPoint(centre, radius, angle, d, zoom);
            if (havePoint && point == lastPoint && !run.isEmpty())
                continue; // one pixel is drawn once
            lastPoint = point;
            havePoint = true;
            run << lastPoint;
        }
        flush();
    }
    // In the overlay the needle is drawn at zoom 1.0, while trace points use ctx.data.zoom.
    if (ctx.showsLive() && (ctx.data.live.recording || ctx.data.live.videoStreaming))
        drawNeedle(ctx, centre, radius, 1.0);
}

void individualThreads(GraphPaintContext &ctx, QRect graph)
{
    QPainter &p = ctx.painter;
    if (ctx.showsLive())
        graph = liveSignalBar(ctx, graph);
    const CAngularTrace *trace = ctx.data.trace;
    const bool hasTrace = trace && trace->Count() > 0;
    GraphLayout::TurnRange turns;
    if (hasTrace)
        turns = GraphLayout::turnRange(*trace);
    // Rows are computed even without a trace, from a default TurnRange. The early return comes
    // afterwards.
    const int rows = GraphLayout::individualRows(turns.span());
    const int cellWidth = graph.width() / 4;
    const int cellHeight = graph.height() / rows;
    const double radius = std::min(cellHeight, cellWidth) / 2 * 0.8;
    if (!hasTrace || cellWidth <= 0 || cellHeight <= 0)
        return;

    std::lock_guard<std::recursive_mutex> lock(trace->Mutex());
    const double zoom = ctx.data.zoom;
    const double baseline = ctx.data.baselineRemoval;
    LabelPlacer placer(ctx.labels, ctx.labelMetrics());
    const PolarLabels labels = polarLabels(placer.metrics(), 16);
    for (int turn = turns.firstTurn; turn <= turns.lastTurn; ++turn) {
        const int index = turn - turns.firstTurn;
        // Turns fill four columns row by row. Index 5 falls in column 1 of row 1.
        const QRect cell(graph.left() + (index % 4) * cellWidth,
                         graph.top() + (index / 4) * cellHeight, cellWidth, cellHeight);
        // The turn's name first, where the cell puts it even when the frame's
        // lowest tick reaches it; a degree label in its way is left out.
        const QString name = QStringLiteral("Thread #%1").arg(turn);
        const qreal nameWidth = placer.metrics().horizontalAdvance(name);
        placer.placeFixed(
            placer.label(name, QPointF(cell.left() + (cell.width() - nameWidth) / 2,
                                       cell.top() + cell.height() - placer.lineHeight())));
        p.save();
        // Clipping keeps each turn's frame, needle and trace inside its own cell. restore at the
        // end of the loop removes the clip.
        p.setClipRect(cell);
        const QPoint centre = cell.center();
        polarFrame(ctx, placer, cell, centre, radius, 16, 2, true, labels);
        if (ctx.showsLive() && ctx.data.live.recording)
            drawNeedle(ctx, centre, radius, zoom);

        if (trace->HasData()) {
            const GraphLayout::TurnSpan span = GraphLayout::turnSpan(*trace, turn);
            QPolygon line;
            line.reserve(span.end - span.begin + 1);
            for (int32_t pos = span.begin; pos <= span.end; ++pos) {
                const int value = GraphLayout::rawValue(*trace, pos);
                const int d = GraphLayout::displayedHeight(value, baseline);
                if (value < 0 || d <= 0)
                    continue;
                // The angle is the position's offset from the turn's position 0.
                const QPoint point = GraphLayout::polarPoint(
                    centre, radius, pos - trace->PositionOf(turn, 0), d, zoom);
                // Small plots put many positions on one pixel; one is enough.
                if (line.isEmpty() || line.constLast() != point)
                    line << point;
            }
            if (line.size() > 1) {
                // Colours cycle by the turn's index in the range, so the first turn shown always
                // gets colour 0.
                p.setPen(QPen(GraphLayout::turnColour(index % GraphLayout::kTurnColourCount),
                              ctx.traceWidth()));
                p.drawPolyline(line);
            }
        }
        p.restore();
    }
}

} // namespace helixor::GraphModes
