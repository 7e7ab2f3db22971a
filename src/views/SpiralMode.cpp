// The 3D spiral: the trace as a helix seen in perspective, painted with
// QPainter from a projection of our own so that screen, paper and pictures
// share it.

#include "views/GraphLayout.h"
#include "views/GraphModes.h"
#include "views/SpiralProjection.h"

#include "trace/AngularTrace.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace helixor
{

// Converts the two rotations from degrees to radians and caches their sines and cosines, so each
// project call only multiplies.
SpiralProjection::SpiralProjection(const QRect &viewport, double rotationX, double rotationY)
    : m_viewport(viewport)
{
    const double rx = rotationX * M_PI / 180.0;
    const double ry = rotationY * M_PI / 180.0;
    m_cosX = std::cos(rx);
    m_sinX = std::sin(rx);
    m_cosY = std::cos(ry);
    m_sinY = std::sin(ry);
    // A viewport with zero height falls back to an aspect of 1 instead of dividing by zero.
    const double aspect =
        viewport.height() == 0 ? 1.0 : double(viewport.width()) / double(viewport.height());
    // Dividing the horizontal focal length by the aspect keeps circles round. For an 800 by 400
    // viewport, focalX is half of focal.
    m_focal = 1.0 / std::tan(22.5 * M_PI / 180.0);
    m_focalX = m_focal / aspect;
}

// The model origin lands at depth 4.5, where nx and ny are 0, which is the centre of the viewport.
bool SpiralProjection::project(double x, double y, double z, QPointF &out) const
{
    // Rotate about Y, then about X, then move away from the eye.
    const double x1 = x * m_cosY + z * m_sinY;
    const double z1 = -x * m_sinY + z * m_cosY;
    const double y2 = y * m_cosX - z1 * m_sinX;
    const double z2 = y * m_sinX + z1 * m_cosX;
    // The depth is 4.5 minus the rotated z. A point that rotation brings more than 1.5 units
    // toward or away from the eye falls outside 3 to 7 and is rejected.
    const double depth = -(z2 - 4.5);
    if (depth < kNear || depth > kFar)
        return false;
    const double nx = m_focalX * x1 / depth;
    const double ny = m_focal * y2 / depth;
    // Normalised coordinates from -1 to 1 are mapped onto the viewport. y is flipped so positive
    // model y is drawn upward.
    out = QPointF(m_viewport.left() + (nx + 1.0) / 2.0 * m_viewport.width(),
                  m_viewport.top() + (1.0 - ny) / 2.0 * m_viewport.height());
    return true;
}

// Only the size of the change counts. At 0 the colour is green 0.9. At 10 it is red 0.45 and green
// 0.45. At 20 and above it is red 0.9 with no green.
QColor SpiralProjection::slopeColour(int change)
{
    const double e = std::abs(change);
    const double red = std::clamp(0.9 * e / 20.0, 0.0, 1.0);
    const double green = std::clamp(0.9 - 0.9 * e / 20.0, 0.0, 1.0);
    return QColor::fromRgbF(float(red), float(green), 0.0f);
}

namespace GraphModes
{

void spiral(GraphPaintContext &ctx, QRect graph)
{
    QPainter &p = ctx.painter;
    p.fillRect(graph, ctx.background());
    p.save();
    p.setClipRect(graph);
    const SpiralProjection projection(graph, ctx.options.rotationX, ctx.options.rotationY);
    QPointF origin, tip;
    // Each axis line is drawn only when both its ends project. A cyan line runs along y and a blue
    // line along z.
    if (projection.project(0, 0, 0, origin)) {
        if (projection.project(0, 1, 0, tip)) {
            p.setPen(QPen(QColor(0, 255, 255), 1));
            p.drawLine(origin, tip);
        }
        if (projection.project(0, 0, 1, tip)) {
            p.setPen(QPen(QColor(0, 0, 255), 1));
            p.drawLine(origin, tip);
        }
    }

    const CAngularTrace *trace = ctx.data.trace;
    if (trace && trace->Count() > 0 && trace->HasData()) {
        // The lock is held for the whole read of the trace, so positions and values cannot change
        // partway through the strip.
        std::lock_guard<std::recursive_mutex> lock(trace->Mutex());
        const int32_t first = trace->First();
        const int32_t last = trace->Last();
        const double zoom = ctx.data.zoom;
        const double baseline = ctx.data.baselineRemoval;
        // centreZ is half the strip's length, so subtracting it centres the helix on z = 0, where
        // the camera's depth range is symmetric.
        const double centreZ = (last - first) / 1440.0 * 0.125 * 0.5;
        // Segments grouped by colour: the colour depends only on the clamped
        // slope, so a couple of dozen pens draw the whole strip.
        constexpr int kBuckets = 24;
        std::array<std::vector<QLineF>, kBuckets> segments;
        bool havePrevious = false;
        QPointF previous;
        // Every fifth position is drawn.
        for (int32_t pos = first; pos <= last; pos += 5) {
            const int value = GraphLayout::rawValue(*trace, pos);
            const int d = GraphLayout::displayedHeight(value, baseline);
            // A skipped point keeps the previous point, so the next segment joins across the gap.
            // Only a point outside the depth range breaks the strip.
            if (value < 0 || d <= 0)
                continue;
            int32_t turn = 0, angle = 0;
            trace->TurnAndAngle(pos, turn, angle);
            const double theta = angle * 0.017452778 * 360.0 / 1440.0 + 1.57075;
            const double radius = zoom * d / 1023.0;
            const double z = (pos - first) / 1440.0 * 0.125 - centreZ;
            QPointF point;
            // A point outside the depth range starts a new run, so no segment is drawn across the
            // part that cannot be seen.
            if (!projection.project(std::cos(theta) * radius, std::sin(theta) * radius, z, point)) {
                havePrevious = false;
                continue;
            }
            if (havePrevious) {
                const int d4 =
                    GraphLayout::displayedHeight(GraphLayout::rawValue(*trace, pos - 4), baseline);
                // The slope is the height change from four positions back. It is clamped to the
                // last bucket, so changes of 23 and more share one colour.
                const int bucket = std::min(std::abs(d - d4), kBuckets - 1);
                segments[static_cast<size_t>(bucket)].emplace_back(previous, point);
            }
            previous = point;
            havePrevious = true;
        }
        // One pen per non-empty bucket, drawn in a single drawLines call.
        for (int b = 0; b < kBuckets; ++b) {
            if (segments[static_cast<size_t>(b)].empty())
                continue;
            p.setPen(QPen(SpiralProjection::slopeColour(b), ctx.traceWidth()));
            p.drawLines(segments[static_cast<size_t>(b)].data(),
                        int(segments[static_cast<size_t>(b)].size()));
        }
    }
    p.restore();
}

} // namespace GraphModes
} // namespace helixor
