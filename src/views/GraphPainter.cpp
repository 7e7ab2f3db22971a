/*
 * Paints the trace display onto any QPainter, so that the window, a printed page and an exported
 * picture all come from one path. paintScreen and paintGraph reset a label layout, then paintMode
 * chooses one GraphModes function by displayType. The mode draws its lines and places its texts
 * through LabelPlacer into the shared GraphLabelLayout, and drawLabels paints those texts
 * afterwards so they sit above the lines. The data source name is entered before the mode runs, as
 * a fixed label on screen or as a mark on paper, so that the mode's labels keep clear of it. The
 * render functions wrap this painting in a QImage, and renderToImageFile saves that image through
 * QSaveFile.
 */
#include "views/GraphPainter.h"

#include "core/FileAccess.h"
#include "core/ThreadTypes.h"
#include "views/GraphLayout.h"
#include "views/GraphModes.h"

#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QSaveFile>
#include <QStaticText>

#include <algorithm>
#include <cmath>

namespace helixor
{

QFont GraphPaintContext::labelFont() const
{
    QFont font(QStringLiteral("Arial"));
    if (onPaper())
        font.setPointSize(qMax(1, options.printedFontSize));
    else
        font.setPixelSize(12);
    return font;
}

QFontMetricsF GraphPaintContext::labelMetrics() const
{
    // Measured against the painter's device, so printed text is sized for the printer's
    // resolution.
    return QFontMetricsF(labelFont(), painter.device());
}

QFont GraphPaintContext::dpiFont(double inchFraction) const
{
    QFont font(QStringLiteral("Arial"));
    // Without a device the resolution falls back to 96 dpi; for example, 0.14 inch then gives 13
    // pixels.
    const int dpi = painter.device() ? painter.device()->logicalDpiX() : 96;
    font.setPixelSize(qMax(1, static_cast<int>(inchFraction * dpi)));
    return font;
}

namespace GraphModes
{

QRect liveSignalBar(GraphPaintContext &ctx, const QRect &graph)
{
    QPainter &p = ctx.painter;
    const int top = graph.top();
    const int h = graph.height();
    const int r = graph.right() + 1;
    const int signal = ctx.data.live.latestSignal;
    // The bar spans h - 20 pixels for signals 0..1024. For example, h 420 and signal 512 give 200,
    // so the bar runs from 200 down to the base at 400. Signal 0 gives an empty bar.
    const int barTop = h - static_cast<int>((h - 20) * static_cast<int64_t>(signal) / 1024) - 20;
    // qMin and qMax order the corners, so that a barTop below the base still forms a valid
    // rectangle.
    p.fillRect(QRect(QPoint(r - 30, top + qMin(barTop, h - 20)),
                     QPoint(r - 11, top + qMax(barTop, h - 20) - 1)),
               Qt::white);
    // The baseline is drawn on the same scale as the signal, across the bar's full 40 pixels.
    const int baseY = h - static_cast<int>((h - 20) * ctx.data.baselineRemoval / 1024) - 20;
    p.setPen(QPen(QColor(0, 220, 0), 2));
    p.drawLine(r - 40, top + baseY, r, top + baseY);
    p.setPen(Qt::white);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    p.setFont(font);
    // The number is centred in a 20 x 10 box under the bar; TextDontClip lets a wider number spill
    // past that box.
    p.drawText(QRect(r - 30, top + h - 20, 20, 10), Qt::AlignCenter | Qt::TextDontClip,
               QString::number(signal));
    return graph.adjusted(0, 0, -GraphLayout::kLiveBarWidth, 0);
}

PolarLabels polarLabels(const QFontMetricsF &metrics, int ticks)
{
    PolarLabels labels;
    for (int i = 0; i < ticks; i += 2) {
        // Integer degrees on every second tick; for example, 36 ticks give 0, 20, 40 up to 340.
        const QString text = QString::number(360 * i / ticks) + QChar(0x00B0);
        labels.sizes.emplace_back(metrics.horizontalAdvance(text), metrics.height());
        labels.texts.push_back(text);
    }
    return labels;
}

void polarFrame(GraphPaintContext &ctx, LabelPlacer &placer, const QRect &area, QPoint centre,
                double radius, int ticks, double k, bool no180Label, const PolarLabels &labels)
{
    QPainter &p = ctx.painter;
    p.setPen(QPen(ctx.foreground(), 1));
    p.setBrush(Qt::NoBrush);
    const int r = static_cast<int>(radius);
    p.drawEllipse(centre, r, r);

    // The marker at the top: an arrow from just inside the circle to beyond it.
    const double inner = (1 - 0.02 * k) * radius;
    const double outer = (1 + 0.06 * k) * radius;
    const double half = 0.015 * k * radius;
    const QPointF arrow[] = {
        QPointF(centre.x(), centre.y() - inner),
        QPointF(centre.x() - half, centre.y() - outer),
        QPointF(centre.x() + half, centre.y() - outer),
    };
    p.drawPolygon(arrow, 3);

    const double pi = 3.141592502593994;
    std::vector<QLineF> tickLines;
    std::vector<QRect> tickPixels;
    tickLines.reserve(size_t(ticks));
    tickPixels.reserve(size_t(ticks));
    for (int i = 0; i < ticks; ++i) {
        const double deg = i * 360.0 / ticks;
        // Same convention as polarPoint: 0 is straight up, and angles run counter-clockwise
        // because y is subtracted.
        const double theta = deg * pi / 180.0 + pi / 2;
        const double c = std::cos(theta), s = std::sin(theta);
        const double r0 = (1 - 0.02 * k) * radius, r1 = (1 + 0.02 * k) * radius;
        tickLines.emplace_back(QPointF(centre.x() + c * r0, centre.y() - s * r0),
                               QPointF(centre.x() + c * r1, centre.y() - s * r1));
        // The pixels the tick covers; a tick along an axis is one pixel wide.
        QRect covered =
            QRectF(tickLines.back().p1(), tickLines.back().p2()).normalized().toAlignedRect();
        // A horizontal or vertical tick would give a zero-width or zero-height rectangle, which
        // never intersects anything; widening it to 1 makes it block labels.
        covered.setWidth(std::max(1, covered.width()));
        covered.setHeight(std::max(1, covered.height()));
        tickPixels.push_back(covered);
        // Ticks become marks, so that later labels placed through this placer also keep clear of
        // them.
        placer.addMark(covered);
    }
    p.drawLines(tickLines.data(), int(tickLines.size()));

    // A label centred on its radius meets its tick in a small plot (the text
    // does not shrink with the circle); it then moves out along its radius
    // until it is clear of the ticks, a few pixels at most.
    constexpr int kMostOutward = 12;
    // Tests only this frame's ticks; clashes with other labels and the area bounds are left to
    // place.
    auto onTick = [&](const QRect &box) {
        return std::any_of(tickPixels.begin(), tickPixels.end(),
                           [&](const QRect &t) { return t.intersects(box); });
    };
    for (int i = 0; i < ticks; i += 2) {
        // Stops if labels was measured for fewer ticks than this frame draws.
        if (size_t(i / 2) >= labels.texts.size())
            break;
        const int value = 360 * i / ticks;
        if (value == 180 && no180Label)
            continue;
        const double theta = i * 360.0 / ticks * pi / 180.0 + pi / 2;
        const QSizeF size = labels.sizes[size_t(i / 2)];
        for (int out = 0; out <= kMostOutward; ++out) {
            // Starts just outside the ticks' outer end, at 1 + 0.02k, then moves out one pixel per
            // try.
            const double rl = (1 + 0.08 * k) * radius + out;
            const GraphLabel label =
                placer.label(labels.texts[size_t(i / 2)],
                             QPointF(centre.x() + std::cos(theta) * rl - size.width() / 2,
                                     centre.y() - std::sin(theta) * rl - size.height() / 2));
            if (onTick(label.box))
                continue;
            // The result of place is ignored: a label that overlaps an earlier one or leaves area
            // is dropped without further tries. A label still on a tick after 12 steps is dropped
            // as well.
            placer.place(label, area);
            break;
        }
    }
}

void drawLabels(GraphPaintContext &ctx, size_t first)
{
    const std::vector<GraphLabel> &labels = ctx.labels.labels;
    // first lets a caller paint only the labels added after a given count.
    if (first >= labels.size())
        return;
    QPainter &p = ctx.painter;
    p.save();
    p.setPen(ctx.foreground());
    const QFont font = ctx.labelFont();
    p.setFont(font);
    // Lines of one label are drawn one label-font line apart, matching how GraphLabel lays out its
    // text.
    const qreal lineHeight = ctx.labelMetrics().height();
    // The same few texts recur in every cell: each is laid out once.
    QHash<QString, QStaticText> prepared;
    for (size_t i = first; i < labels.size(); ++i) {
        const QStringList lines = labels[i].text.split(QLatin1Char('\n'));
        for (int n = 0; n < lines.size(); ++n) {
            auto it = prepared.find(lines[n]);
            if (it == prepared.end()) {
                QStaticText text(lines[n]);
                text.setTextFormat(Qt::PlainText);
                // Prepared for the current transform and font; the cache lives only for this call.
                text.prepare(p.transform(), font);
                it = prepared.insert(lines[n], text);
            }
            // drawStaticText takes the top left of the text, which is what topLeft holds for the
            // first line.
            p.drawStaticText(labels[i].topLeft + QPointF(0, n * lineHeight), *it);
        }
    }
    p.restore();
}

} // namespace GraphModes

namespace GraphPainter
{

QString statusLine(const GraphData &d)
{
    const QString head =
        QString::asprintf("Baseline: %.0f, Zoom: %.1fX", d.baselineRemoval, d.zoom);
    // Without valid calibration the line ends after "Baseline: 12, Zoom: 1.5X"-style text.
    if (!d.calibrationValid)
        return head;
    // Probe models 2 and 3 get a prefix; every other model gets none.
    const QString prefix = d.probeModel == 2   ? QStringLiteral("PD ")
                           : d.probeModel == 3 ? QStringLiteral("MAG ")
                                               : QString();
    QString probe = threadTypeName(d.threadType);
    // Serial numbers appear only when the probe has one; the standard's serial is shown only
    // together with it.
    if (!d.probeSerialNumber.isEmpty()) {
        if (d.calibrationStandardSerialNumber.isEmpty())
            probe += QStringLiteral(" (Serial# %1)").arg(d.probeSerialNumber);
        else
            probe += QStringLiteral(" (Serial# %1, Cal.Std. Serial# %2)")
                         .arg(d.probeSerialNumber, d.calibrationStandardSerialNumber);
    }
    return QStringLiteral("%1, %2Probe: %3; %4; Calibrated By: %5")
        .arg(head, prefix, probe, d.calibrationShortText, d.calibratedByName);
}

// Any display type not drawn otherwise shows the individual threads.
static int drawnMode(int type)
{
    // The types listed here are exactly those paintMode's switch handles; anything else falls to
    // its default.
    switch (type) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 100:
    case 110:
        return type;
    default:
        return 2;
    }
}

static bool hasStatusLine(int type)
{
    const int mode = drawnMode(type);
    // An unknown type maps to 2 and so also gets a status line.
    return mode == 1 || mode == 2 || mode == 3 || mode == 5;
}

// The mode into graph; its texts join labels, which may already hold ones
// placed around it, and everything in labels is painted last.
static void paintMode(QPainter &painter, const QRect &graph, const GraphData &data,
                      const GraphPaintOptions &options, GraphLabelLayout &labels)
{
    GraphPaintContext ctx{painter, data, options, labels};
    // The printed source name is in a font of its own; the mode's texts keep
    // clear of it as of a mark.
    const bool printedSource =
        ctx.onPaper() && data.dataSource == 1 && hasStatusLine(data.displayType);
    const QString source = QStringLiteral("Calibration");
    if (printedSource) {
        const QFontMetricsF fm(ctx.dpiFont(0.14), painter.device());
        // A throwaway placer only adds the mark. Its box is the tight ink rectangle moved to the
        // same baseline that drawText uses below, so the mode's labels avoid the exact pixels. It
        // must be added before the mode runs.
        LabelPlacer(labels, ctx.labelMetrics())
            .addMark(fm.tightBoundingRect(source)
                         .translated(graph.left() + 30, graph.top() + 6 + fm.ascent())
                         .toAlignedRect());
    }
    // Isolates the mode's pen, brush and clip changes from drawLabels and the source text.
    painter.save();
    switch (data.displayType) {
    case 1:
        GraphModes::threadOverlay(ctx, graph);
        break;
    case 3:
        GraphModes::multiRowLinear(ctx, graph);
        break;
    case 4:
        GraphModes::spiral(ctx, graph);
        break;
    case 5:
        GraphModes::singleRowLinear(ctx, graph);
        break;
    case 6:
        GraphModes::images(ctx, graph);
        break;
    case 100:
        GraphModes::frequencySweep(ctx, graph);
        break;
    case 110:
        GraphModes::positionCalibration(ctx, graph);
        break;
    case 8:
        GraphModes::history(ctx, graph);
        break;
    default:
        GraphModes::individualThreads(ctx, graph);
        break;
    }
    painter.restore();
    // Also paints labels entered before this call, such as the screen's fixed source name.
    GraphModes::drawLabels(ctx);
    if (printedSource) {
        painter.save();
        painter.setPen(Qt::black);
        painter.setFont(ctx.dpiFont(0.14));
        const QFontMetrics fm = painter.fontMetrics();
        painter.drawText(graph.left() + 30, graph.top() + 6 + fm.ascent(), source);
        painter.restore();
    }
}

void paintGraph(QPainter &painter, const QRect &graph, const GraphData &data,
                const GraphPaintOptions &options, GraphLabelLayout *labels)
{
    GraphLabelLayout own;
    GraphLabelLayout &layout = labels ? *labels : own;
    // The layout is cleared even when the caller supplies one; without one, a local layout is
    // used.
    layout = {};
    paintMode(painter, graph, data, options, layout);
}

void paintScreen(QPainter &painter, const QRect &client, const GraphData &data,
                 const GraphPaintOptions &options, GraphLabelLayout *labels)
{
    GraphLabelLayout own;
    GraphLabelLayout &layout = labels ? *labels : own;
    layout = {};
    painter.fillRect(client, Qt::black);
    // The spiral display takes the whole client area, with no status strip and no source name.
    if (data.displayType == 4) {
        paintMode(painter, client, data, options, layout);
        return;
    }
    // The strip is reserved for every other mode, even when no status line is drawn.
    const QRect graph = client.adjusted(0, 0, 0, -GraphLayout::kStatusStripHeight);
    // An embedded view never shows the status line.
    const bool status = hasStatusLine(data.displayType) && !options.embedded;
    if (status) {
        // The data source's name comes first: the mode's texts keep clear of it.
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(12);
        // 12-pixel Arial, the same font drawLabels uses on screen, paints this label later.
        LabelPlacer placer(layout, QFontMetricsF(font, painter.device()));
        placer.placeFixed(placer.label(data.dataSource == 1 ? QStringLiteral("Calibration")
                                                            : QStringLiteral("Inspection"),
                                       QPointF(client.left() + 30, client.top() + 6)));
    }
    paintMode(painter, graph, data, options, layout);
    if (status) {
        painter.save();
        painter.setPen(Qt::white);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(14);
        painter.setFont(font);
        const QRect strip(client.left() + 10, graph.bottom() + 1, client.width() - 10,
                          GraphLayout::kStatusStripHeight);
        painter.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, statusLine(data));
        painter.restore();
    }
}

QImage renderImage(const GraphData &data, int width, int height, bool whiteBackground,
                   const GraphPaintOptions &base, GraphLabelLayout *labels)
{
    // qMax keeps the image non-empty. The fill is needed because paintGraph leaves the background
    // to the caller.
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    image.fill(whiteBackground ? Qt::white : Qt::black);
    GraphPaintOptions options = base;
    // Target and background always come from this call, whatever base holds.
    options.target = GraphTarget::Export;
    options.whiteBackground = whiteBackground;
    QPainter painter(&image);
    paintGraph(painter, image.rect(), data, options, labels);
    painter.end();
    return image;
}

QImage renderWindowImage(const GraphData &data, int width, int height,
                         const GraphPaintOptions &options, GraphLabelLayout *labels)
{
    // No fill is needed here, because paintScreen paints the client black itself.
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    GraphPaintOptions screen = options;
    screen.target = GraphTarget::Screen;
    QPainter painter(&image);
    paintScreen(painter, image.rect(), data, screen, labels);
    painter.end();
    return image;
}

bool renderToImageFile(const GraphData &data, const QString &path, int width, int height,
                       const QString &format, bool whiteBackground, const GraphPaintOptions &base)
{
    // Rejects empty sizes and sizes above 20000 pixels on either side before allocating.
    if (width <= 0 || height <= 0 || width > 20000 || height > 20000)
        return false;
    // An explicit format wins, then the path's suffix (for example "out.bmp" gives "bmp"), then
    // PNG.
    QByteArray fmt = format.toLatin1();
    if (fmt.isEmpty())
        fmt = QFileInfo(path).suffix().toLatin1();
    if (fmt.isEmpty())
        fmt = "PNG";
    const QImage image = renderImage(data, width, height, whiteBackground, base);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, fmt.constData())) {
        // cancelWriting discards the temporary file, so an existing file at path is not replaced
        // by a partial one.
        file.cancelWriting();
        return false;
    }
    return FileAccess::commit(file);
}

} // namespace GraphPainter
} // namespace helixor
