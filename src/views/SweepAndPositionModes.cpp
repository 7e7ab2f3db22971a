// Calibration frequency sweep and position-sensor calibration displays.

#include "views/GraphModes.h"

#include "core/FrequencySweepData.h"
#include "trace/Accelerometer.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace helixor::GraphModes
{

namespace
{

// Maps each sample to a point. x steps evenly across the plot by width / pointCount, and y rises
// from the bottom by value · height / 1023, so a value of 1023 reaches the top edge. For example,
// 200 points on a 400-pixel-wide plot put sample 50 at left + 100. Every caller passes a sweep of
// at least two points, so the division never has a zero divisor.
QPolygon sweepLine(const CFrequencySweepData &sweep, const QRect &plot)
{
    const double step = double(plot.width()) / sweep.pointCount();
    const double scale = double(plot.height()) / 1023.0;
    QPolygon line;
    line.reserve(sweep.pointCount());
    for (int i = 0; i < sweep.pointCount(); ++i)
        line << QPoint(plot.left() + int(i * step), plot.bottom() - int(sweep.values[i] * scale));
    return line;
}

} // namespace

// Draws four things. The sweep is a green curve, and a baseline sweep, when present, is drawn in
// yellow on top of it. A red line marks the calibration frequency, and a red tick with its value
// marks the curve's minimum. A labelled frequency axis runs beneath. Without sweep data only the
// axis is drawn, and it is labelled from 0.
void frequencySweep(GraphPaintContext &ctx, QRect graph)
{
    QPainter &p = ctx.painter;
    // A one-percent inset on each side keeps the margins proportional to the graph's width.
    const int inset = graph.width() / 100;
    QRect area = graph.adjusted(inset, 0, -inset, 0);
    const QColor text = ctx.foreground();
    p.setFont(ctx.dpiFont(0.15));
    const QFontMetrics fm = p.fontMetrics();
    // Margins are measured in widths of a typical axis label and in text lines. The small layout
    // leaves one of each; the full layout leaves two label widths at each side and four lines
    // above and below, which gives room for the axis labels and the minimum's label.
    const int w = fm.horizontalAdvance(QStringLiteral("180kHz"));
    const int h = fm.height();
    const bool small = ctx.options.smallSweep;
    const QRect plot =
        small ? area.adjusted(w, h, -w, -h) : area.adjusted(2 * w, 4 * h, -2 * w, -4 * h);

    const CFrequencySweepData *sweep = ctx.data.sweep;
    // A missing sweep counts as zero points, so the curve, the markers and their labels are all
    // skipped.
    const int points = sweep ? sweep->pointCount() : 0;
    if (points >= 2) {
        const double step = double(plot.width()) / points;
        const double scale = double(plot.height()) / 1023.0;
        p.setPen(QPen(QColor(0, 200, 0), 1));
        p.drawPolyline(sweepLine(*sweep, plot));
        const int calibration = sweep->calibrationFrequency;
        // Writes the calibration frequency on the curve at the first sample whose frequencyAt
        // value exceeds it. When no sample does, there is no label.
        for (int i = 0; i < points; ++i) {
            if (sweep->frequencyAt(i) > calibration) {
                p.setPen(text);
                p.drawText(QPoint(plot.left() + int(i * step),
                                  plot.bottom() - int(sweep->values[i] * scale)),
                           QString::asprintf("  %.3fkHz", calibration / 1000.0));
                break;
            }
        }
        // The baseline is drawn after the main curve, so where the two cross it lies on top.
        if (ctx.data.baselineSweep && ctx.data.baselineSweep->pointCount() >= 2) {
            p.setPen(QPen(QColor(200, 200, 0), 1));
            p.drawPolyline(sweepLine(*ctx.data.baselineSweep, plot));
        }
        if (calibration != 0) {
            int index = -1;
            // Computed in 64 bits so that end − start and its product with the point count cannot
            // overflow an int. Example: start 100000, end 200000, 101 points and calibration
            // 150000 give index 50000 · 100 / 100000 = 50. The index is computed only for at least
            // three points, a nonzero range and a calibration between the two ends, which may come
            // in either order.
            const qint64 range = qint64(sweep->endFrequency) - sweep->startFrequency;
            if (points >= 3 && range != 0 &&
                calibration >= std::min(sweep->startFrequency, sweep->endFrequency) &&
                calibration <= std::max(sweep->startFrequency, sweep->endFrequency))
                index = int((qint64(calibration) - sweep->startFrequency) * (points - 1) / range);
            const int x = plot.left() + int(index * step);
            p.setPen(QPen(QColor(200, 0, 0), 1));
            p.drawLine(x, plot.bottom() - 2, x, plot.top() + 1);
        }
        // The sweep's minimum.
        const auto minimum = std::min_element(sweep->values.begin(), sweep->values.end());
        const int minIndex = int(minimum - sweep->values.begin());
        const int minFrequency = sweep->frequencyAt(minIndex);
        // The tick and its label appear only when that sample's frequency is nonzero.
        if (minFrequency != 0) {
            const QPoint at(plot.left() + int(minIndex * step),
                            plot.bottom() - int(*minimum * scale));
            p.setPen(QPen(QColor(200, 0, 0), 1));
            p.drawLine(at.x(), at.y() - 5, at.x(), at.y() + 5);
            const QString label =
                QString::asprintf("  %d@%.3fkHz", int(*minimum), minFrequency / 1000.0);
            p.setPen(text);
            // The box is 400 label widths wide and centred on the tick, so the centred text is not
            // cut off. It starts one pixel below the tick's lower end at y + 5.
            p.drawText(QRect(at.x() - 200 * w, at.y() + 6, 400 * w, h),
                       Qt::AlignHCenter | Qt::AlignTop, label);
        }
    }

    // The axis with its frequency labels.
    p.setPen(QPen(text, 1));
    p.drawLine(plot.left(), plot.bottom(), plot.right(), plot.bottom());
    // The axis gets intervals + 1 evenly spaced ticks. Label i shows start + i · (end − start) /
    // intervals in kHz. For example, 100 kHz to 200 kHz over 5 intervals gives 100.0, 120.0, …
    // 200.0kHz.
    const int intervals = small ? 2 : 5;
    const double start = sweep ? sweep->startFrequency : 0;
    const double end = sweep ? sweep->endFrequency : 0;
    for (int i = 0; i <= intervals; ++i) {
        const int x = plot.left() + plot.width() * i / intervals;
        p.drawLine(x, plot.bottom(), x, plot.bottom() + h);
        const QString label =
            QString::asprintf("%.1fkHz", (start + i * ((end - start) / intervals)) / 1000.0);
        p.drawText(QRect(x - 4 * w, plot.bottom() + h / 5, 8 * w, h),
                   Qt::AlignHCenter | Qt::AlignTop, label);
    }
}

// First centres a square in rect by trimming the longer side equally, with the odd pixel taken off
// the far edge; 300×200 becomes 200×200, starting 50 pixels in. The one-bit picture is drawn only
// when its byte count equals side · side / 8, i.e. one bit per pixel. Colour-table entry 0 (zero
// bits) is the background and entry 1 is green.
static void drawPosition(GraphPaintContext &ctx, const CAccelerometer &position, QRect rect)
{
    QPainter &p = ctx.painter;
    if (rect.width() > rect.height())
        rect.adjust((rect.width() - rect.height()) / 2, 0, -(rect.width() - rect.height() + 1) / 2,
                    0);
    else
        rect.adjust(0, (rect.height() - rect.width()) / 2, 0,
                    -(rect.height() - rect.width() + 1) / 2);
    const int side = position.PictureSize();
    if (side > 0 && position.PictureBytes() == side * side / 8) {
        QImage picture(position.Picture(), side, side, side / 8, QImage::Format_Mono);
        picture.setColorTable({ctx.background().rgb(), QColor(0, 220, 0).rgb()});
        // Smooth scaling keeps a one-pixel path visible when the picture shrinks.
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(rect, picture.convertToFormat(QImage::Format_RGB32));
        p.restore();
    }
    // The angle text is drawn whether or not a picture was available.
    double mean = 0, noise = 0;
    position.AngleStatistics(mean, noise);
    p.setPen(ctx.foreground());
    p.drawText(rect.left() + 10, rect.top() + 50,
               QString::asprintf("Angle: %.1f, Noise: %.1f", mean, noise));
}

// Draws a frame inset one percent, the position picture inside it, a title, the RPM, and a
// link-statistics line at the graph's very top. The video source is used only when the live data
// says video supplies the position and a video probe position exists. Otherwise the probe position
// is used, and when that is null no picture or angle is drawn.
void positionCalibration(GraphPaintContext &ctx, QRect graph)
{
    QPainter &p = ctx.painter;
    const int inset = graph.width() / 100;
    const QRect frame = graph.adjusted(inset, inset, -inset, -inset);
    p.setPen(QPen(ctx.foreground(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
    p.setFont(ctx.dpiFont(0.15));
    const QFontMetrics fm = p.fontMetrics();
    const GraphLiveValues &live = ctx.data.live;
    const bool video = live.videoSuppliesPosition && ctx.data.videoProbePosition;
    const CAccelerometer *position = video ? ctx.data.videoProbePosition : ctx.data.probePosition;
    if (position)
        drawPosition(ctx, *position, frame.adjusted(6, 6, -6, -6));
    p.setPen(ctx.foreground());
    // The link statistics line runs along the very top; the title goes below
    // it where the two would overlap.
    const int titleTop = std::max(frame.top() + 10, graph.top() + 5 + fm.height());
    p.drawText(frame.left() + 10, titleTop + fm.ascent(),
               video ? QStringLiteral("Iriscam Video Position Sensor Calibration")
                     : QStringLiteral("Helixor 3 Position Sensor Calibration"));
    // The RPM comes from the same source as the picture and title.
    p.drawText(frame.left() + 10, frame.top() + 70 + fm.ascent(),
               QString::asprintf("RPM: %d", video ? live.videoSpeed : live.speed));
    p.drawText(
        graph.left() + 10, graph.top() + 5 + fm.ascent(),
        QString::asprintf("Osc: %d, RcvGood: %d, RcvBad: %d, RcvTimeout: %d, RcvGoodPerSec: %d",
                          live.oscillator, live.receivedGood, live.receivedBad,
                          live.receiveTimeouts, live.receivedGoodPerSecond));
}

} // namespace helixor::GraphModes
