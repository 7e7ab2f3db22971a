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

// The four ticks of a row's scale; they are drawn before any label is placed,
// so that no label of a neighbouring row covers one.
void yAxisTicks(GraphPaintContext &ctx, LabelPlacer &placer, int left, int rowTop, int cellHeight,
                int textHeight)
{
    QPainter &p = ctx.painter;
    p.setPen(ctx.foreground());
    const int plotBottom = rowTop + cellHeight - textHeight;
    const int spacing = (cellHeight - textHeight) / 3;
    for (int i = 0; i <= 3; ++i) {
        const int y = plotBottom - i * spacing;
        p.drawLine(left + 2, y, left + 10, y);
        placer.addMark(QRect(QPoint(left + 2, y), QPoint(left + 10, y)));
    }
}

// The values of a row's ticks, above their tick and the top one below it.
// The ends of the scale are placed first: when the row is too low for all
// four, the ones between are left out.
void yAxisLabels(GraphPaintContext &ctx, LabelPlacer &placer, const QRect &graph, int rowTop,
                 int cellHeight, int textHeight)
{
    const QFontMetricsF &fm = placer.metrics();
    const QRect row(graph.left(), rowTop, graph.width(), cellHeight);
    const int plotBottom = rowTop + cellHeight - textHeight;
    const int spacing = (cellHeight - textHeight) / 3;
    for (int i : {0, 3, 1, 2}) {
        const int y = plotBottom - i * spacing;
        const int value = static_cast<int>(cellHeight > 0 ? double(i) * spacing / cellHeight *
                                                                    (1024.0 / ctx.data.zoom) +
                                                                ctx.data.baselineRemoval
                                                          : ctx.data.baselineRemoval);
        const qreal top = i == 3 ? y + 1 : y - 1 - fm.height();
        placer.place(placer.label(QString::number(value), QPointF(graph.left() + 2, top)), row);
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

// Where a crack's note goes: three lines above its peak when they fit there,
// moved sideways when they run out of the area; otherwise beside the crack,
// as high as the note fits in the area.
void placeNote(LabelPlacer &placer, const QString &note, QPoint peak, const QRect &crack,
               const QRect &area)
{
    const qreal lineHeight = placer.lineHeight();
    const GraphLabel above = placer.label(
        note, QPointF(peak.x(), peak.y() - 3 * lineHeight - placer.metrics().ascent()));
    if (placer.place(above, area))
        return;
    constexpr int kGap = 2; // between the note and the crack's marks
    const QRect box = above.box;
    const int lowest = area.right() + 1 - box.width();
    auto inside = [&](int left) {
        return std::clamp(left, area.left(), std::max(area.left(), lowest));
    };
    for (int top = std::max(box.top(), area.top()); top + box.height() <= area.bottom() + 1;
         ++top) {
        for (int left :
             {inside(box.left()), crack.right() + 1 + kGap, crack.left() - kGap - box.width()}) {
            if (placer.place(LabelPlacer::movedBox(above, QPoint(left, top)), area))
                return;
        }
    }
}

struct CrackMarks {
    const CIndication *indication = nullptr;
    QPoint peak;
    int peakBottom = 0; // the lower end of the peak's line
    QRect plot;
    QRect covered; // all its marks in the peak's cell
};

// The marks of an indication, worked out before anything is drawn.
CrackMarks crackMarks(const GraphPaintContext &ctx, const CAngularTrace &trace,
                      const LinearLayout &layout, const CIndication &ind)
{
    CrackMarks m;
    if (!markPoint(ctx, trace, layout, ind.peakPosition, m.peak, m.plot))
        return m;
    m.indication = &ind;
    // The line reaches down by the indication's height from where the peak
    // would be; a peak above the cell's top is drawn at the top, but the
    // line's foot stays at the foot of the crack, inside the cell.
    const int d = GraphLayout::displayedHeight(GraphLayout::rawValue(trace, ind.peakPosition),
                                               ctx.data.baselineRemoval);
    const int64_t unclamped =
        m.plot.bottom() - int64_t(static_cast<int>(d * ctx.data.zoom)) * m.plot.height() / 1023;
    const int drop = static_cast<int>(ind.height * ctx.data.zoom * m.plot.height() / 1023);
    m.peakBottom = static_cast<int>(
        std::clamp<int64_t>(unclamped + drop, m.peak.y(), std::max(m.peak.y(), m.plot.bottom())));
    m.covered = QRect(QPoint(m.peak.x() - 3, m.peak.y()), QPoint(m.peak.x() + 3, m.peakBottom));
    QPoint at;
    QRect plot;
    for (int32_t base : {ind.leftBase, ind.rightBase}) {
        if (markPoint(ctx, trace, layout, base, at, plot) && plot == m.plot)
            m.covered |= QRect(at.x() - 2, at.y() - 5, 5, 11);
    }
    for (int32_t half : {ind.leftHalf, ind.rightHalf}) {
        if (markPoint(ctx, trace, layout, half, at, plot) && plot == m.plot)
            m.covered |= QRect(at.x(), at.y() - 3, 1, 7);
    }
    return m;
}

void indicationMarks(GraphPaintContext &ctx, LabelPlacer &placer, const CAngularTrace &trace,
                     const LinearLayout &layout, const QRect &visible)
{
    QPainter &p = ctx.painter;
    p.setPen(QPen(ctx.foreground(), 1));
    // Every crack's marks are in place before any note is placed, so that no
    // note hides another crack.
    std::vector<CrackMarks> cracks;
    for (const CIndication &ind : trace.Indications()) {
        const CrackMarks m = crackMarks(ctx, trace, layout, ind);
        if (m.indication) {
            placer.addMark(m.covered);
            cracks.push_back(m);
        }
    }
    for (const CrackMarks &m : cracks) {
        p.drawLine(m.peak.x(), m.peak.y(), m.peak.x(), m.peakBottom);
        p.drawLine(m.peak.x() - 3, m.peakBottom, m.peak.x() + 3, m.peakBottom);
    }
    for (const CIndication &ind : trace.Indications()) {
        QPoint at;
        QRect plot;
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
    }
    const int calibration = ctx.data.calibrationHeight;
    for (const CrackMarks &m : cracks) {
        if (m.peak.x() < visible.left() || m.peak.x() > visible.right())
            continue; // scrolled out of the window: its note would stand alone
        const CIndication &ind = *m.indication;
        int32_t turn = 0, angle = 0;
        trace.TurnAndAngle(ind.peakPosition, turn, angle);
        const QString height =
            calibration != 0
                ? QString::asprintf("Hgt: %d%%[%d]", ind.height * 100 / calibration, ind.height)
                : QString::asprintf("Hgt: %d", ind.height);
        const QString note = QStringLiteral("Pos: %1").arg(angle / 4) + QChar(0x00B0) +
                             QStringLiteral("\nAng: %1").arg(ind.width) + QChar(0x00B0) +
                             QLatin1Char('\n') + height;
        // A note may reach over into the next cell of its row, as it always
        // has, but not into another row or out of the window.
        const QRect band(visible.left(), m.plot.top(), visible.width(), m.plot.height());
        placeNote(placer, note, m.peak, m.covered, band & visible);
    }
}

// visible: the part of the window the cells may show, for the texts: the
// cells' area without the scale.
void drawCells(GraphPaintContext &ctx, LabelPlacer &placer, const CAngularTrace &trace,
               const LinearLayout &layout, const QRect &visible, bool singleRow)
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
        // The turn's name stands where the cell puts it, even where a crack's
        // base mark reaches down to it; only a name cut by the window's edge
        // is left out.
        const QString name = QStringLiteral("Thread #%1").arg(turn);
        const qreal nameWidth = placer.metrics().horizontalAdvance(name);
        const GraphLabel label =
            placer.label(name, QPointF(cell.left() + (cell.width() - nameWidth) / 2,
                                       cell.top() + cell.height() - placer.lineHeight()));
        if (visible.contains(label.box))
            placer.placeFixed(label);
    }
    indicationMarks(ctx, placer, trace, layout, visible);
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
    LabelPlacer placer(ctx.labels, ctx.labelMetrics());
    for (int row = 0; row < rows; ++row)
        yAxisTicks(ctx, placer, graph.left(), graph.top() + row * cellHeight, cellHeight,
                   textHeight);
    for (int row = 0; row < rows; ++row)
        yAxisLabels(ctx, placer, graph, graph.top() + row * cellHeight, cellHeight, textHeight);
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
    drawCells(ctx, placer, *trace, layout, area, false);
}

void singleRowLinear(GraphPaintContext &ctx, QRect graph)
{
    QPainter &p = ctx.painter;
    if (ctx.showsLive())
        graph = liveSignalBar(ctx, graph);
    p.setFont(ctx.labelFont());
    const int textHeight = p.fontMetrics().height();
    const int cellHeight = graph.height();
    LabelPlacer placer(ctx.labels, ctx.labelMetrics());
    yAxisTicks(ctx, placer, graph.left(), graph.top(), cellHeight, textHeight);
    yAxisLabels(ctx, placer, graph, graph.top(), cellHeight, textHeight);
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
    drawCells(ctx, placer, *trace, layout, area, true);
    p.restore();
}

} // namespace helixor::GraphModes
