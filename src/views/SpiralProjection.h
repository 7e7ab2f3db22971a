#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>

namespace helixor
{

// The 3D spiral's camera: 45 degree vertical field of view, depth range 3 to
// 7, the model 4.5 units in front of the eye and turned by the two drag
// rotations (about X, then Y).
class SpiralProjection
{
public:
    static constexpr double kNear = 3.0;
    static constexpr double kFar = 7.0;

    SpiralProjection(const QRect &viewport, double rotationX, double rotationY);

    // Window point of a model point; false when it lies outside the depth range.
    bool project(double x, double y, double z, QPointF &out) const;

    // Colour of a segment by the change of height over four positions: flat
    // green, steep red.
    static QColor slopeColour(int change);

private:
    QRect m_viewport;
    double m_cosX, m_sinX, m_cosY, m_sinY;
    double m_focal, m_focalX;
};

} // namespace helixor
