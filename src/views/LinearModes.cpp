// Multi-row and single-row linear displays: one cell per thread turn.

#include "views/GraphLayout.h"
#include "views/GraphModes.h"

#include "trace/AngularTrace.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <functional>

namespace helixor::GraphModes
{

namespace
{

const QColor kGrid(128, 128, 128);

// Cell geometry of one linear display: the rectangle of the turn with a given
// index from the first turn, or an empty one when it is off the window.
struct LinearLayout {
    int firstTurn = 0;
    int lastTurn = 0;
    int textHeight = 0;
    std::function<QRect(int index)> cell;

    QRect plot(int index) const { return cell(index).adjusted(0, 0, 0, -textHeight); }
};

int cursorAngle(const GraphPaintContext &ctx)
{
    const GraphLiveValues &live = ctx.data.live;
    if (ctx.options.recordedPosition)
        return ctx.options.recordedAngle * 4;
    return live.videoStreaming ? live.videoAngle * 4 : live.latestAngle;
}

void yAxisLabels(GraphPaintContext &ctx, int left, int rowTop, int cellHeight, int textHeight)
{
    QPainter &p = ctx.painter;
    p.setPen(ctx.foreground());
    const QFontMetrics fm = p.fontMetrics();
    const int plotBottom = rowTop + cellHeight - textHeight;
    const int spacing = (cellHeight - textHeight) / 3;
    for (int i = 0; i <= 3; ++i) {
        const int y = plotBottom - i * spacing;
        p.drawLine(left + 2, y, left + 10, y);
        const int value = static_cast<int>(cellHeight > 0 ? double(i) * spacing / cellHeight *
                                                                    (1024.0 / ctx.data.zoom) +
                                                                ctx.data.baselineRemoval
                                                          : ctx.data.baselineRemoval);
        const int baselineY = i == 3 ? y + fm.ascent() + 1 : y - fm.descent() - 1;
        p.drawText(left + 2, baselineY, QString::number(value));
    }
}

QPoint tracePoint(const QRect &plot, int angle, int height, double zoom)
{
    return QPoint(plot.left() + angle * plot.width() / 1440,
                  GraphLayout::linearY(plot.bottom(), plot.height(), height, zoom));
}

void drawTurnLine(GraphPaintContext &ctx, const CAngularTrace &trace, const QRect &plot, int turn,
                  int colour)
{
    const GraphLayout::TurnSpan span = GraphLayout::turnSpan(trace, turn);
    const int step = std::max(1, 1440 / std::max(1, plot.width()));
    const int32_t turnStart = trace.PositionOf(turn, 0);
    QPolygon line;
    for (int32_t pos = span.begin; pos <= span.end; pos += step) {
        const int value = GraphLayout::rawValue(trace, pos);
        const int d = GraphLayout::displayedHeight(value, ctx.data.baselineRemoval);
        if (value < 0 || d < 0)
            continue;
        line << tracePoint(plot, pos - turnStart, d, ctx.data.zoom);
    }
    if (line.size() > 1) {
        ctx.painter.setPen(QPen(GraphLayout::turnColour(colour), ctx.traceWidth()));
        ctx.painter.drawPolyline(line);
    } else if (line.size() == 1) {
        ctx.painter.setPen(QPen(GraphLayout::turnColour(colour), ctx.traceWidth()));
        ctx.painter.drawPoint(line.first());
    }
}

// Point of a position for marks and cursors; false when there is nothing to
// mark (no data, not above the zero line, off the window).
bool markPoint(const GraphPaintContext &ctx, const CAngularTrace &trace, const LinearLayout &layout,
               int32_t position, QPoint &at, QRect &plot, bool strictlyAbove = true)
{
    int32_t turn = 0, angle = 0;
    trace.TurnAndAngle(position, turn, angle);
    if (turn < layout.firstTurn || turn > layout.lastTurn)
        return false;
    plot = layout.plot(turn - layout.firstTurn);
    if (plot.isEmpty())
        return false;
    const int value = GraphLayout::rawValue(trace, position);
    const int d = GraphLayout::displayedHeight(value, ctx.data.baselineRemoval);
    if (value < 0 || d < 0 || (strictlyAbove && d <= 0))
        return false;
    at = tracePoint(plot, angle, d, ctx.data.zoom);
    return true;
}

void indicationMarks(GraphPaintContext &ctx, const CAngularTrace &trace, const LinearLayout &layout)
{
    QPainter &p = ctx.painter;
    const QColor colour = ctx.onPaper() ? Qt::black : (ctx.whitePage() ? Qt::black : Qt::white);
    p.setPen(QPen(colour, 1));
    const QFontMetrics fm = p.fontMetrics();
    const int lineHeight = fm.height();
    for (const CIndication &ind : trace.Indications()) {
        QPoint at;
        QRect plot;
        if (markPoint(ctx, trace, layout, ind.peakPosition, at, plot)) {
            const int drop = static_cast<int>(ind.height * ctx.data.zoom * plot.height() / 1023);
            p.drawLine(at.x(), at.y(), at.x(), at.y() + drop);
            p.drawLine(at.x() - 3, at.y() + drop, at.x() + 3, at.y() + drop);
        }
        if (markPoint(ctx, trace, layout, ind.leftBase, at, plot)) {
            p.drawLine(at.x(), at.y() - 5, at.x(), at.y() + 5);
            p.drawLine(at.x(), at.y() - 5, at.x() + 2, at.y() - 5);
            p.drawLine(at.x(), at.y() + 5, at.x() + 2, at.y() + 5);
        }
        if (markPoint(ctx, trace, layout, ind.rightBase, at, plot)) {
            p.drawLine(at.x(), at.y() - 5, at.x(), at.y() + 5);
            p.drawLine(at.x(), at.y() - 5, at.x() - 2, at.y() - 5);
            p.drawLine(at.x(), at.y() + 5, at.x() - 2, at.y() + 5);
        }
        for (int32_t half : {ind.leftHalf, ind.rightHalf}) {
            if (markPoint(ctx, trace, layout, half, at, plot))
                p.drawLine(at.x(), at.y() - 3, at.x(), at.y() + 3);
        }
        if (markPoint(ctx, trace, layout, ind.peakPosition, at, plot)) {
            const int calibration = ctx.data.calibrationHeight;
            const QString height =
                calibration != 0
                    ? QString::asprintf("Hgt: %d%%[%d]", ind.height * 100 / calibration, ind.height)
                    : QString::asprintf("Hgt: %d", ind.height);
            int32_t turn = 0, angle = 0;
            trace.TurnAndAngle(ind.peakPosition, turn, angle);
            p.drawText(at.x(), at.y() - lineHeight, height);
            p.drawText(at.x(), at.y() - 2 * lineHeight,
                       QStringLiteral("Ang: %1").arg(ind.width) + QChar(0x00B0));
            p.drawText(at.x(), at.y() - 3 * lineHeight,
                       QStringLiteral("Pos: %1").arg(angle / 4) + QChar(0x00B0));
        }
    }
}

void drawCells(GraphPaintContext &ctx, const CAngularTrace &trace, const LinearLayout &layout,
               bool singleRow)
{
    QPainter &p = ctx.painter;
    const int angle = cursorAngle(ctx);
    const bool cursor =
        ctx.showsLive() && (ctx.data.live.recording || ctx.data.live.videoStreaming ||
                            (singleRow && ctx.options.recordedPosition));
    const bool hasData = trace.HasData();
    for (int turn = layout.firstTurn; turn <= layout.lastTurn; ++turn) {
        const int index = turn - layout.firstTurn;
        const QRect cell = layout.cell(index);
        if (cell.isEmpty())
            continue;
        const QRect plot = layout.plot(index);
        if (!singleRow) {
            p.setPen(QPen(kGrid, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(cell);
        }
        if (hasData)
            drawTurnLine(ctx, trace, plot, turn, index % GraphLayout::kTurnColourCount);
        if (cursor && angle >= 0 && angle < 1440) {
            const int32_t position = trace.PositionOf(turn, angle);
            const int value = GraphLayout::rawValue(trace, position);
            const int d = GraphLayout::displayedHeight(value, ctx.data.baselineRemoval);
            const QPoint at = tracePoint(plot, angle, std::max(0, d), ctx.data.zoom);
            if (!singleRow) {
                p.setPen(QPen(Qt::white, 1));
                p.drawLine(at.x(), at.y() - 10, at.x(), at.y() + 10);
            } else if (turn == trace.Turn()) {
                p.setPen(QPen(Qt::white, 1));
                const int top = at.y() - 7, bottom = at.y() + 7;
                p.drawLine(at.x(), top, at.x(), bottom);
                p.drawLine(at.x(), top, at.x() - 3, top - 5);
                p.drawLine(at.x(), top, at.x() + 3, top - 5);
                p.drawLine(at.x(), bottom, at.x() - 3, bottom + 5);
                p.drawLine(at.x(), bottom, at.x() + 3, bottom + 5);
            } else if (ctx.options.embedded) {
                p.setPen(QPen(QColor(255, 0, 0), 3));
                p.drawLine(at.x(), at.y() - 14, at.x(), at.y() + 14);
            } else {
                p.setPen(QPen(Qt::white, 1));
                p.drawLine(at.x(), at.y() - 7, at.x(), at.y() + 7);
            }
        }
        p.setPen(ctx.foreground());
        p.drawText(cell, Qt::AlignHCenter | Qt::AlignBottom,
                   QStringLiteral("Thread #%1").arg(turn));
    }
    indicationMarks(ctx, trace, layout);
}

} // namespace

void multiRowLinear(GraphPaintContext &ctx, QRect graph)
{
    QPainter &p = ctx.painter;
    if (ctx.showsLive())
        graph = liveSignalBar(ctx, graph);
    p.setFont(ctx.labelFont());
    const int textHeight = p.fontMetrics().height();
    const CAngularTrace *trace = ctx.data.trace;
    const bool hasTrace = trace && trace->Count() > 0;
    GraphLayout::TurnRange turns;
    if (hasTrace)
        turns = GraphLayout::turnRange(*trace);
    const int rows = GraphLayout::multiRowLinearRows(turns.span());
    const int cellHeight = graph.height() / rows;
    for (int row = 0; row < rows; ++row)
        yAxisLabels(ctx, graph.left(), graph.top() + row * cellHeight, cellHeight, textHeight);
    const QRect area = GraphLayout::linearArea(graph);
    const int cellWidth = area.width() / 4;
    if (!hasTrace || cellWidth <= 0 || cellHeight <= textHeight)
        return;

    LinearLayout layout;
    layout.firstTurn = turns.firstTurn;
    layout.lastTurn = turns.lastTurn;
    layout.textHeight = textHeight;
    layout.cell = [&](int index) {
        return QRect(area.left() + (index % 4) * cellWidth, area.top() + (index / 4) * cellHeight,
                     cellWidth, cellHeight);
    };
    std::lock_guard<std::recursive_mutex> lock(trace->Mutex());
    drawCells(ctx, *trace, layout, false);
}

void singleRowLinear(GraphPaintContext &ctx, QRect graph)
{
    QPainter &p = ctx.painter;
    if (ctx.showsLive())
        graph = liveSignalBar(ctx, graph);
    p.setFont(ctx.labelFont());
    const int textHeight = p.fontMetrics().height();
    const int cellHeight = graph.height();
    yAxisLabels(ctx, graph.left(), graph.top(), cellHeight, textHeight);
    const QRect area = GraphLayout::linearArea(graph);
    const int cellWidth = area.width() / 4;
    if (cellWidth <= 0 || cellHeight <= textHeight)
        return;

    const CAngularTrace *trace = ctx.data.trace;
    const bool hasTrace = trace && trace->Count() > 0;
    int offset = 0;
    GraphLayout::TurnRange turns;
    if (hasTrace) {
        turns = GraphLayout::turnRange(*trace);
        offset = GraphLayout::singleRowOffsetPixels(ctx.data.scrollPosition,
                                                    GraphLayout::singleRowSpan(*trace), cellWidth);
    }

    // Grid: along the top and at every cell border, at least four cells.
    p.setPen(QPen(kGrid, 1));
    p.drawLine(area.left(), area.top(), area.right(), area.top());
    const int cells = std::max(4, turns.lastTurn - turns.firstTurn + 1);
    for (int i = 0; i <= cells; ++i) {
        const int x = area.left() + i * cellWidth - offset;
        if (x >= area.left() && x <= area.right())
            p.drawLine(x, area.top(), x, area.bottom());
    }
    if (!hasTrace)
        return;

    LinearLayout layout;
    layout.firstTurn = turns.firstTurn;
    layout.lastTurn = turns.lastTurn;
    layout.textHeight = textHeight;
    layout.cell = [&](int index) {
        const QRect cell(area.left() + index * cellWidth - offset, area.top(), cellWidth,
                         cellHeight);
        return cell.intersects(area) ? cell : QRect();
    };
    p.save();
    p.setClipRect(area);
    std::lock_guard<std::recursive_mutex> lock(trace->Mutex());
    drawCells(ctx, *trace, layout, true);
    p.restore();
}

} // namespace helixor::GraphModes
