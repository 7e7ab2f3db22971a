/*
 * Draws the calibration wizard's four sketches with plain painter shapes scaled to the given
 * rectangle. Each picture places a ring and a probe pointing right towards it, and sometimes adds
 * a straight or turning arrow. The helpers set their own pen and brush. DrawCalibrationPicture
 * saves and restores the painter around them, so the caller's painter state comes back unchanged.
 */
#include "calibration/CalibrationPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <algorithm>

namespace helixor
{

namespace
{
const QColor kMetal(150, 155, 165);
const QColor kRing(200, 170, 90);
const QColor kCrack(200, 30, 30);
const QColor kArrow(30, 110, 200);

// The ring seen from the side: a block with its thread lines, the crack as
// a red mark across some of them.
void drawRing(QPainter &p, const QRectF &r, bool crack)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kRing);
    p.drawRect(r);
    // Six slanted lines split the ring into seven parts, and each line leans left by half a part
    // from top to bottom.
    const int lines = 7;
    for (int i = 1; i < lines; ++i) {
        const double x = r.left() + r.width() * i / lines;
        p.drawLine(QPointF(x, r.top()), QPointF(x - r.width() / lines / 2, r.bottom()));
    }
    if (crack) {
        // The crack pen is a twelfth of the ring height but never under 2 pixels: a 60-pixel ring
        // gives 5, and a 12-pixel ring gives 2.
        p.setPen(QPen(kCrack, std::max(2.0, r.height() / 12)));
        p.drawLine(QPointF(r.left() + r.width() * 0.3, r.center().y()),
                   QPointF(r.left() + r.width() * 0.7, r.center().y()));
    }
}

// The probe lying level: handle, shaft and threaded tip; `tip` is the x of
// the tip's end.
void drawProbe(QPainter &p, double tip, double y, double length, double thickness)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kMetal);
    // The shaft ends at tip and reaches length to the left. The handle, three thicknesses wide and
    // twice as tall, sits left of the shaft.
    const QRectF shaft(tip - length, y - thickness / 2, length, thickness);
    p.drawRect(shaft);
    p.setBrush(Qt::darkGray);
    p.drawRect(QRectF(tip - length - thickness * 3, y - thickness, thickness * 3, thickness * 2));
}

void drawArrow(QPainter &p, QPointF from, QPointF to)
{
    p.setPen(QPen(kArrow, 3));
    p.drawLine(from, to);
    const QPointF d = to - from;
    // The length is held at 1 or more so a zero-length arrow does not divide by zero. u is the
    // unit direction and n is its normal, used to spread the 10-pixel head to both sides.
    const double len = std::max(1.0, std::hypot(d.x(), d.y()));
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    const double head = 10;
    QPolygonF tip;
    tip << to << to - u * head + n * head / 2 << to - u * head - n * head / 2;
    p.setBrush(kArrow);
    p.drawPolygon(tip);
}

// A turning arrow around a point.
void drawTurn(QPainter &p, QPointF centre, double radius)
{
    p.setPen(QPen(kArrow, 3));
    p.setBrush(Qt::NoBrush);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Qt arc angles are in sixteenths of a degree, so the arc starts at 30 degrees and sweeps 280,
    // leaving an 80-degree gap on the right of the centre.
    p.drawArc(box, 30 * 16, 280 * 16);
    drawArrow(p, centre + QPointF(radius * 0.7, radius * 0.3),
              centre + QPointF(radius, -radius * 0.5));
}
} // namespace

bool DrawCalibrationPicture(QPainter &painter, const QRectF &rect, int picture)
{
    // An unknown number returns before save(), so the painter is left untouched.
    if (picture != 162 && picture != 164 && picture != 165 && picture != 167)
        return false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = rect.width();
    const double h = rect.height();
    const double y = rect.top() + h / 2;
    // The ring always spans 55% to 85% of the width and the middle half of the height. For
    // example, in a 400 by 200 rectangle at the origin it covers x 220 to 340 and y 50 to 150.
    const QRectF ring(rect.left() + w * 0.55, rect.top() + h * 0.25, w * 0.3, h * 0.5);
    const double thickness = h * 0.16;
    const double length = w * 0.35;
    switch (picture) {
    case 162: // the probe beside the ring
        drawRing(painter, ring, true);
        drawProbe(painter, rect.left() + w * 0.45, y, length, thickness);
        break;
    case 164: // turned in the ring, held level
        drawRing(painter, ring, false);
        // The tip sits 30% of the way into the ring, so the probe overlaps it.
        drawProbe(painter, ring.left() + ring.width() * 0.3, y, length, thickness);
        drawTurn(painter, QPointF(rect.left() + w * 0.2, y), h * 0.3);
        break;
    case 165: // threaded all the way in
        drawRing(painter, ring, true);
        // The tip passes the ring's right edge by 5% of the width, and the shaft grows by the same
        // amount. As a result, the shaft's left end stays at ring.right minus length.
        drawProbe(painter, ring.right() + w * 0.05, y, length + w * 0.05, thickness);
        drawArrow(painter, QPointF(rect.left() + w * 0.1, rect.top() + h * 0.12),
                  QPointF(rect.left() + w * 0.45, rect.top() + h * 0.12));
        break;
    case 167: // threaded out over the crack
        drawRing(painter, ring, true);
        drawProbe(painter, ring.left() + ring.width() * 0.5, y, length, thickness);
        // This arrow runs right to left, the reverse of picture 165's arrow.
        drawArrow(painter, QPointF(rect.left() + w * 0.45, rect.top() + h * 0.12),
                  QPointF(rect.left() + w * 0.1, rect.top() + h * 0.12));
        break;
    default:
        break;
    }
    painter.restore();
    return true;
}

} // namespace helixor
