#include "views/GraphPainter.h"

#include "core/FileAccess.h"
#include "views/GraphLayout.h"
#include "views/GraphModes.h"
#include "views/ThreadTypes.h"

#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QSaveFile>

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

QFont GraphPaintContext::dpiFont(double inchFraction) const
{
    QFont font(QStringLiteral("Arial"));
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
    const int barTop = h - static_cast<int>((h - 20) * static_cast<int64_t>(signal) / 1024) - 20;
    p.fillRect(QRect(QPoint(r - 30, top + qMin(barTop, h - 20)),
                     QPoint(r - 11, top + qMax(barTop, h - 20) - 1)),
               Qt::white);
    const int baseY = h - static_cast<int>((h - 20) * ctx.data.baselineRemoval / 1024) - 20;
    p.setPen(QPen(QColor(0, 220, 0), 2));
    p.drawLine(r - 40, top + baseY, r, top + baseY);
    p.setPen(Qt::white);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    p.setFont(font);
    p.drawText(QRect(r - 30, top + h - 20, 20, 10), Qt::AlignCenter | Qt::TextDontClip,
               QString::number(signal));
    return graph.adjusted(0, 0, -GraphLayout::kLiveBarWidth, 0);
}

PolarLabels polarLabels(GraphPaintContext &ctx, int ticks)
{
    PolarLabels labels;
    const QFont font = ctx.labelFont();
    for (int i = 0; i < ticks; i += 2) {
        QStaticText text(QString::number(360 * i / ticks) + QChar(0x00B0));
        text.setTextFormat(Qt::PlainText);
        text.prepare(ctx.painter.transform(), font);
        labels.sizes.push_back(text.size());
        labels.texts.push_back(std::move(text));
    }
    return labels;
}

void polarFrame(GraphPaintContext &ctx, QPoint centre, double radius, int ticks, double k,
                bool no180Label, const PolarLabels &labels)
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
    p.setFont(ctx.labelFont());
    std::vector<QLineF> tickLines;
    tickLines.reserve(size_t(ticks));
    for (int i = 0; i < ticks; ++i) {
        const double deg = i * 360.0 / ticks;
        const double theta = deg * pi / 180.0 + pi / 2;
        const double c = std::cos(theta), s = std::sin(theta);
        const double r0 = (1 - 0.02 * k) * radius, r1 = (1 + 0.02 * k) * radius;
        tickLines.emplace_back(QPointF(centre.x() + c * r0, centre.y() - s * r0),
                               QPointF(centre.x() + c * r1, centre.y() - s * r1));
        if (i % 2 != 0 || size_t(i / 2) >= labels.texts.size())
            continue;
        const int value = 360 * i / ticks;
        if (value == 180 && no180Label)
            continue;
        const double rl = (1 + 0.08 * k) * radius;
        const QSizeF size = labels.sizes[size_t(i / 2)];
        p.drawStaticText(QPointF(centre.x() + c * rl - size.width() / 2,
                                 centre.y() - s * rl - size.height() / 2),
                         labels.texts[size_t(i / 2)]);
    }
    p.drawLines(tickLines.data(), int(tickLines.size()));
}

} // namespace GraphModes

namespace GraphPainter
{

QString statusLine(const GraphData &d)
{
    const QString head =
        QString::asprintf("Baseline: %.0f, Zoom: %.1fX", d.baselineRemoval, d.zoom);
    if (!d.calibrationValid)
        return head;
    const QString prefix = d.probeModel == 2   ? QStringLiteral("PD ")
                           : d.probeModel == 3 ? QStringLiteral("MAG ")
                                               : QString();
    QString probe = threadTypeName(d.threadType);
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
    switch (type) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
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
    return mode == 1 || mode == 2 || mode == 3 || mode == 5;
}

void paintGraph(QPainter &painter, const QRect &graph, const GraphData &data,
                const GraphPaintOptions &options)
{
    GraphPaintContext ctx{painter, data, options};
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
    default:
        GraphModes::individualThreads(ctx, graph);
        break;
    }
    painter.restore();
    if (ctx.onPaper() && data.dataSource == 1 && hasStatusLine(data.displayType)) {
        painter.save();
        painter.setPen(Qt::black);
        painter.setFont(ctx.dpiFont(0.14));
        const QFontMetrics fm = painter.fontMetrics();
        painter.drawText(graph.left() + 30, graph.top() + 6 + fm.ascent(),
                         QStringLiteral("Calibration"));
        painter.restore();
    }
}

void paintScreen(QPainter &painter, const QRect &client, const GraphData &data,
                 const GraphPaintOptions &options)
{
    painter.fillRect(client, Qt::black);
    if (data.displayType == 4) {
        paintGraph(painter, client, data, options);
        return;
    }
    const QRect graph = client.adjusted(0, 0, 0, -GraphLayout::kStatusStripHeight);
    paintGraph(painter, graph, data, options);
    if (hasStatusLine(data.displayType) && !options.embedded) {
        painter.save();
        painter.setPen(Qt::white);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(14);
        painter.setFont(font);
        const QRect strip(client.left() + 10, graph.bottom() + 1, client.width() - 10,
                          GraphLayout::kStatusStripHeight);
        painter.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, statusLine(data));
        font.setPixelSize(12);
        painter.setFont(font);
        painter.drawText(QRect(client.left() + 30, client.top() + 6, client.width(), 20),
                         Qt::AlignLeft | Qt::AlignTop,
                         data.dataSource == 1 ? QStringLiteral("Calibration")
                                              : QStringLiteral("Inspection"));
        painter.restore();
    }
}

QImage renderImage(const GraphData &data, int width, int height, bool whiteBackground,
                   const GraphPaintOptions &base)
{
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    image.fill(whiteBackground ? Qt::white : Qt::black);
    GraphPaintOptions options = base;
    options.target = GraphTarget::Export;
    options.whiteBackground = whiteBackground;
    QPainter painter(&image);
    paintGraph(painter, image.rect(), data, options);
    painter.end();
    return image;
}

QImage renderWindowImage(const GraphData &data, int width, int height,
                         const GraphPaintOptions &options)
{
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    GraphPaintOptions screen = options;
    screen.target = GraphTarget::Screen;
    QPainter painter(&image);
    paintScreen(painter, image.rect(), data, screen);
    painter.end();
    return image;
}

bool renderToImageFile(const GraphData &data, const QString &path, int width, int height,
                       const QString &format, bool whiteBackground, const GraphPaintOptions &base)
{
    if (width <= 0 || height <= 0 || width > 20000 || height > 20000)
        return false;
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
        file.cancelWriting();
        return false;
    }
    return FileAccess::commit(file);
}

} // namespace GraphPainter
} // namespace helixor
