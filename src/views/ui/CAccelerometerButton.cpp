/*
 * Draws a circle with a green line from its centre at the angle given to SetAngle, in degrees
 * counter-clockwise from the positive x axis, and repaints whenever that angle changes.
 */
#include "views/ui/CAccelerometerButton.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace helixor
{

CAccelerometerButton::CAccelerometerButton(QWidget *parent) : QAbstractButton(parent) {}

void CAccelerometerButton::SetAngle(double degrees)
{
    m_angle = degrees;
    update();
}

QPoint CAccelerometerButton::lineEnd() const
{
    const QPoint centre = rect().center();
    // Example for 64 x 64: the centre is (31, 31) and the length is 64 / 2 - 3 = 29, so 90 degrees
    // ends at (31, 2). The y term is subtracted because screen y grows downward.
    const double length = std::min(width(), height()) / 2 - 3;
    const double radians = m_angle * M_PI / 180.0;
    return QPoint(centre.x() + int(std::lround(length * std::cos(radians))),
                  centre.y() - int(std::lround(length * std::sin(radians))));
}

void CAccelerometerButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QPen(QColor(0, 200, 0), 2));
    painter.drawLine(rect().center(), lineEnd());
}

} // namespace helixor
