/*
 * Draws one of two warning pictures for a position calibration problem: a probe plug pulled out of
 * the instrument's socket, or the probe lying near a magnet. Every shape is placed as a fraction
 * of the target rectangle's width and height, so the picture scales with any size it is given.
 * draw saves the painter, turns on antialiasing, hands the rectangle to one of the two drawing
 * functions and restores the painter afterwards. image builds a white image and draws into it
 * through draw.
 */
#include "views/PositionProblemPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace helixor::PositionProblemPictures
{

namespace
{

const QColor kCable(40, 40, 40);
const QColor kMetal(170, 170, 180);
const QColor kWarning(210, 0, 0);

// The instrument's front with its socket on the left, the probe cable with
// its plug pulled out on the right, and an arrow pushing it home.
void disconnected(QPainter &p, const QRectF &r)
{
    // The shapes are set as fractions of w and h. For the default 240 by 150 size, the box starts
    // 9.6 pixels from the left and 30 from the top.
    const double w = r.width(), h = r.height();
    const QRectF box(r.left() + 0.04 * w, r.top() + 0.2 * h, 0.3 * w, 0.6 * h);
    p.setPen(QPen(kCable, 2));
    p.setBrush(QColor(235, 235, 240));
    p.drawRoundedRect(box, 6, 6);
    // The font size follows the height: h = 150 gives int(150 / 12) = 12.
    p.setFont(QFont(QStringLiteral("Arial"), int(h / 12)));
    p.drawText(box.adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Helixor"));
    // The socket sits just inside the box's right edge, centred vertically on the picture, so the
    // plug to its right shows the gap.
    const QRectF socket(box.right() - 0.05 * w, r.center().y() - 0.08 * h, 0.05 * w, 0.16 * h);
    p.setBrush(kMetal);
    p.drawRect(socket);

    const QRectF plug(r.left() + 0.5 * w, r.center().y() - 0.07 * h, 0.12 * w, 0.14 * h);
    p.setBrush(kMetal);
    p.drawRect(plug);
    QPainterPath cable;
    cable.moveTo(plug.right(), plug.center().y());
    // The cable leaves the plug's right end, bows up and then down through the two control points,
    // and ends near the right edge.
    cable.cubicTo(r.left() + 0.8 * w, r.top() + 0.2 * h, r.left() + 0.85 * w, r.top() + 0.9 * h,
                  r.right() - 0.02 * w, r.top() + 0.6 * h);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kCable, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(cable);

    // The gap and the arrow that closes it.
    p.setPen(QPen(kWarning, 3, Qt::SolidLine, Qt::RoundCap));
    // The arrow runs above the plug and socket, from the plug's left side to just past the socket.
    const double y = r.center().y() - 0.18 * h;
    const QPointF from(plug.left() + 0.02 * w, y), to(socket.right() + 0.02 * w, y);
    p.drawLine(from, to);
    // Both head strokes go right and up or down from `to`, so the arrowhead points left, toward
    // the socket.
    p.drawLine(to, to + QPointF(0.04 * w, -0.05 * h));
    p.drawLine(to, to + QPointF(0.04 * w, 0.05 * h));
}

// The probe, a horseshoe magnet beside it and the distance to keep.
void magnetic(QPainter &p, const QRectF &r)
{
    const double w = r.width(), h = r.height();
    const QRectF probe(r.left() + 0.08 * w, r.center().y() - 0.06 * h, 0.42 * w, 0.12 * h);
    p.setPen(QPen(kCable, 2));
    p.setBrush(kMetal);
    p.drawRoundedRect(probe, 4, 4);
    p.setPen(QPen(kCable, 1));
    // Slanted strokes are spaced 0.02·w apart over the probe's left part. Each one leans 0.01·w
    // across the probe's height.
    for (double x = probe.left() + 0.04 * w; x < probe.left() + 0.14 * w; x += 0.02 * w)
        p.drawLine(QPointF(x, probe.top()), QPointF(x + 0.01 * w, probe.bottom()));

    // Horseshoe magnet, red and white poles.
    const QRectF magnet(r.left() + 0.68 * w, r.top() + 0.25 * h, 0.22 * w, 0.5 * h);
    QPainterPath shoe;
    shoe.moveTo(magnet.left(), magnet.top());
    shoe.lineTo(magnet.left(), magnet.center().y());
    // In Qt, 180 degrees is the left side and a positive sweep turns counter-clockwise. This arc
    // therefore runs from the left through the bottom to the right, making the U of the horseshoe.
    // The rectangle starts 0.1·h below the magnet's top.
    shoe.arcTo(magnet.left(), magnet.top() + 0.1 * h, magnet.width(), magnet.height() - 0.1 * h,
               180, 180);
    shoe.lineTo(magnet.right(), magnet.top());
    p.setBrush(Qt::NoBrush);
    // The whole horseshoe is stroked red with a thick flat-capped pen, 0.08·w wide, and no fill.
    p.setPen(QPen(kWarning, 0.08 * w, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(shoe);
    p.setPen(QPen(kMetal, 0.08 * w, Qt::SolidLine, Qt::FlatCap));
    // The top 0.1·h of each leg is redrawn in metal colour over the red, to show the poles.
    p.drawLine(QPointF(magnet.left(), magnet.top()),
               QPointF(magnet.left(), magnet.top() + 0.1 * h));
    p.drawLine(QPointF(magnet.right(), magnet.top()),
               QPointF(magnet.right(), magnet.top() + 0.1 * h));

    // "3ft (1 m)" between them.
    p.setPen(QPen(kCable, 1, Qt::DashLine));
    const double y = r.top() + 0.88 * h;
    p.drawLine(QPointF(probe.right(), y), QPointF(magnet.left(), y));
    p.setFont(QFont(QStringLiteral("Arial"), int(h / 13)));
    // The label is centred on the midpoint of the dashed line, in a box 0.5·w wide that sits just
    // above the line.
    const double middle = (probe.right() + magnet.left()) / 2;
    p.drawText(QRectF(middle - 0.25 * w, y - 0.16 * h, 0.5 * w, 0.14 * h), Qt::AlignCenter,
               QStringLiteral("3ft (1 m)"));
}

} // namespace

void draw(QPainter &painter, const QRect &rect, PositionRangeReport::Picture picture)
{
    if (picture == PositionRangeReport::Picture::None)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Any picture other than None and Disconnected gets the magnet drawing.
    if (picture == PositionRangeReport::Picture::Disconnected)
        disconnected(painter, QRectF(rect));
    else
        magnetic(painter, QRectF(rect));
    painter.restore();
}

QImage image(PositionRangeReport::Picture picture, QSize size)
{
    // An empty size also gives the null image, so no zero-sized QImage or painter is created.
    if (picture == PositionRangeReport::Picture::None || size.isEmpty())
        return {};
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A white fill is needed because the ARGB image would otherwise start out with undefined
    // pixels.
    img.fill(Qt::white);
    QPainter painter(&img);
    draw(painter, img.rect(), picture);
    return img;
}

} // namespace helixor::PositionProblemPictures
