// The history display: the filtered signal of one recording folded onto one turn, with the
// same of the cylinder's earlier inspections turned onto its angles, one colour per visit.

#include "views/GraphModes.h"

#include "records/HistoryOverlay.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace helixor::GraphModes
{

namespace
{

// Indexes 0..N-1 of a profile are the angles of one turn, in quarter degrees on the x axis.
constexpr int N = TurnProfile::kPositions;

// Colours that stay apart on black and on white; the reference takes the first.
QColor visitColour(int index)
{
    static const QColor colours[] = {
        QColor(230, 40, 40),  QColor(30, 150, 255),  QColor(0, 190, 80),   QColor(230, 150, 0),
        QColor(190, 60, 220), QColor(0, 190, 190),   QColor(150, 110, 60), QColor(255, 90, 170),
        QColor(120, 160, 0),  QColor(110, 110, 255), QColor(200, 200, 0),  QColor(255, 120, 80),
    };
    constexpr int count = int(sizeof colours / sizeof colours[0]);
    // Colours repeat after twelve visits; the curves and the legend swatches both use the position
    // in drawn, so swatch and curve always match.
    return colours[index % count];
}

// Codes 1 and 2 are named; any other value reads as Not Determined.
QString resultText(int result)
{
    switch (result) {
    case 1:
        return QStringLiteral("Passed");
    case 2:
        return QStringLiteral("Failed");
    default:
        return QStringLiteral("Not Determined");
    }
}

QString dateText(const HistoryVisit &v)
{
    return v.inspectionDate.isValid() ? v.inspectionDate.date().toString(Qt::ISODate)
                                      : QStringLiteral("no date");
}

QString degreesText(double degrees)
{
    // Whole numbers get no decimals and others get two, e.g. 12 gives "12°" and 12.5 gives
    // "12.50°".
    return QString::number(degrees, 'f', degrees == std::floor(degrees) ? 0 : 2) + QChar(0x00B0);
}

// The visit's value at the reference's angle r (quarter degrees).
double valueAt(const HistoryVisit &v, int r)
{
    // The second modulo keeps the index in 0..N-1 when r is smaller than the shift, e.g. r = 0
    // with shift 10 gives N − 10.
    const int own = ((r - v.alignment.shift) % N + N) % N;
    return v.profile.values[std::size_t(own)];
}

} // namespace

void history(GraphPaintContext &ctx, QRect graph)
{
    QPainter &p = ctx.painter;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(ctx.labelFont());
    const QFontMetricsF fm = ctx.labelMetrics();
    const int line = int(std::ceil(fm.height()));
    const HistoryOverlay *overlay = ctx.data.history;
    p.setPen(ctx.foreground());
    if (!overlay) {
        p.drawText(graph, Qt::AlignCenter,
                   QStringLiteral("No earlier inspections of this cylinder are loaded."));
        return;
    }

    // Which visits are drawn, reference first, and the texts of the legend.
    std::vector<const HistoryVisit *> drawn;
    // If the reference has no profile, the first overlaid earlier visit becomes drawn[0] and takes
    // the first colour and the thicker pen, but its legend still reads "shifted".
    if (!overlay->reference.profile.isEmpty())
        drawn.push_back(&overlay->reference);
    for (const HistoryVisit &v : overlay->earlier) {
        if (v.overlaid && !v.profile.isEmpty())
            drawn.push_back(&v);
    }
    QStringList legend;
    for (const HistoryVisit *v : drawn) {
        QString text = dateText(*v) + QStringLiteral("  ") + resultText(v->result);
        if (v == &overlay->reference)
            text += QStringLiteral("  (reference)");
        else
            text += QStringLiteral("  shifted %1").arg(degreesText(v->alignment.shiftDegrees()));
        if (!v->crackAngles.empty())
            text += v->crackAngles.size() == 1
                        ? QStringLiteral(", 1 crack")
                        : QStringLiteral(", %1 cracks").arg(v->crackAngles.size());
        legend << text;
    }
    QStringList notDrawn;
    // An overlaid visit with an empty profile shows up in neither list.
    for (const HistoryVisit &v : overlay->earlier) {
        if (!v.overlaid)
            notDrawn << QStringLiteral("%1  %2  not overlaid: %3")
                            .arg(dateText(v), resultText(v.result), v.reason);
    }

    const int margin = std::max(8, line / 2);
    QRect area = graph.adjusted(margin, margin, -margin, -margin);
    p.drawText(QRectF(area.left(), area.top(), area.width(), line), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("History of serial number %1: filtered signal over one turn")
                   .arg(overlay->serialNumber));
    area.setTop(area.top() + line + margin / 2);
    // One line per legend row from both lists; the plot gets what is left after the title, legend,
    // degree scale and margins, and its left edge leaves room for a "-0000" value label.
    const int legendHeight = int(legend.size() + notDrawn.size()) * line;
    const int scaleHeight = line + 4;
    QRect plot(area.left() + int(fm.horizontalAdvance(QStringLiteral("-0000"))) + 6, area.top(), 0,
               0);
    plot.setRight(area.right());
    plot.setBottom(area.bottom() - legendHeight - scaleHeight - margin);
    // When too little space is left, the plot takes the whole area below the title.
    if (plot.height() < 20 || plot.width() < 40)
        plot = area;

    // A scale wide enough for every drawn signal, the same on both sides of zero.
    double peak = 1.0;
    // The scale starts at 1, so all-zero signals still give a non-zero scale; 10 % headroom
    // follows. A largest |value| of 200 gives peak 220 and labels ±200.
    for (const HistoryVisit *v : drawn)
        for (float value : v->profile.values)
            peak = std::max(peak, double(std::fabs(value)));
    peak *= 1.1;
    // Quarter degrees 0..N span the plot's width; zero sits at the vertical centre, with ±peak one
    // pixel inside the edges.
    const auto x = [&](double quarterDegrees) {
        return plot.left() + quarterDegrees * (plot.width() - 1) / N;
    };
    const auto y = [&](double value) {
        return plot.center().y() - value / peak * (plot.height() / 2.0 - 1);
    };

    // Frame, angle grid every 30 degrees, zero line.
    const QColor grid(128, 128, 128);
    p.setPen(QPen(grid, 1, Qt::DotLine));
    // Dotted lines run from 30 to 330 degrees, because 0 and 360 fall on the frame itself.
    for (int deg = 30; deg < 360; deg += 30)
        p.drawLine(QPointF(x(deg * 4), plot.top()), QPointF(x(deg * 4), plot.bottom()));
    p.drawLine(QPointF(plot.left(), y(0)), QPointF(plot.right(), y(0)));
    p.setPen(ctx.foreground());
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    for (int deg = 0; deg <= 360; deg += 30) {
        const QString text = QString::number(deg) + QChar(0x00B0);
        const double w = fm.horizontalAdvance(text);
        // Labels are clamped so that 0° and 360° do not run past the area's sides.
        const double left = std::clamp(x(deg * 4) - w / 2, double(area.left()), area.right() - w);
        p.drawText(QPointF(left, plot.bottom() + 2 + fm.ascent()), text);
    }
    // Dividing out the headroom makes the labels show the largest drawn value, rounded.
    const int scaleValue = int(std::lround(peak / 1.1));
    for (int sign : {1, -1}) {
        const QString text = QString::number(sign * scaleValue);
        p.drawText(QPointF(plot.left() - 4 - fm.horizontalAdvance(text),
                           y(sign * scaleValue) + fm.ascent() / 2),
                   text);
    }

    // The earlier visits first, so that the reference stays on top.
    const int lineWidth = std::max(1, ctx.traceWidth() / 2);
    // Drawn in reverse order, so drawn[0] is painted last and stays on top; i is also the colour
    // index.
    for (int i = int(drawn.size()) - 1; i >= 0; --i) {
        const HistoryVisit &v = *drawn[std::size_t(i)];
        const QColor colour = visitColour(i);
        QPainterPath path;
        path.moveTo(x(0), y(valueAt(v, 0)));
        // The curve ends at position N − 1 and is not closed back to 360°.
        for (int r = 1; r < N; ++r)
            path.lineTo(x(r), y(valueAt(v, r)));
        p.setPen(QPen(colour, i == 0 ? lineWidth + 1 : lineWidth));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // Each crack as a small triangle above the plot's top edge, in the visit's colour.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (int crack : v.crackAngles) {
            // The aligned crack angle is multiplied by 4 to land on the quarter-degree axis.
            const double cx = x(v.alignedCrackAngle(crack) * 4);
            // Each visit's triangles sit 3 px lower than the previous one's, so that cracks at the
            // same angle stay apart.
            const double top = plot.top() + 2 + i * 3;
            const QPointF triangle[] = {QPointF(cx - 5, top), QPointF(cx + 5, top),
                                        QPointF(cx, top + 9)};
            p.drawPolygon(triangle, 3);
        }
    }

    // The legend under the scale: a swatch per drawn visit, then those left out.
    double top = plot.bottom() + scaleHeight + margin;
    for (qsizetype i = 0; i < legend.size(); ++i) {
        // The swatch uses the same index as the curve drawn for this visit.
        p.fillRect(QRectF(area.left(), top + line / 2.0 - 2, 24, 4), visitColour(int(i)));
        p.setPen(ctx.foreground());
        p.drawText(QPointF(area.left() + 32, top + fm.ascent()), legend.at(i));
        top += line;
    }
    // Visits left out are listed in grey, with no swatch, indented like the legend.
    p.setPen(grid);
    for (const QString &text : notDrawn) {
        p.drawText(QPointF(area.left() + 32, top + fm.ascent()), text);
        top += line;
    }
}

} // namespace helixor::GraphModes
