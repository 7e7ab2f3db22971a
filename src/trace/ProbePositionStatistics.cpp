/*
 * Keeps the last 20 readings of each axis, scaled to percent of the reference, in rings written
 * round-robin. It also keeps a running minimum and maximum since the last reset. The text helpers
 * format mean, spread and range from these.
 */
#include "trace/ProbePositionStatistics.h"

#include "trace/RingStatistics.h"

#include <algorithm>
#include <cmath>

namespace helixor
{

bool ProbePositionStatistics::addReading(int x, int y, int reference)
{
    // This is checked before dividing, so a zero reference neither divides by zero nor advances
    // the ring.
    if (reference == 0)
        return false;
    const double px = x * 100.0 / reference;
    const double py = y * 100.0 / reference;
    m_x[size_t(m_next)] = px;
    m_y[size_t(m_next)] = py;
    // After slot 19 the index wraps to 0, so each reading overwrites the oldest one.
    m_next = (m_next + 1) % kRingSize;
    // After resetRange the first reading seeds both bounds, so the old range is dropped rather
    // than widened.
    if (!m_rangeStarted) {
        m_minX = m_maxX = px;
        m_minY = m_maxY = py;
        m_rangeStarted = true;
        return true;
    }
    m_minX = std::min(m_minX, px);
    m_maxX = std::max(m_maxX, px);
    m_minY = std::min(m_minY, py);
    m_maxY = std::max(m_maxY, py);
    return true;
}

ProbePositionStatistics::Axis ProbePositionStatistics::axis(const Ring &ring, double minimum,
                                                            double maximum)
{
    Axis a;
    const RingStatistics stats = RingStatistics::of(ring);
    a.mean = stats.mean;
    a.deviation = stats.deviation;
    a.minimum = minimum;
    a.maximum = maximum;
    return a;
}

QString ProbePositionStatistics::meanText(const QString &name, const Axis &a)
{
    return name + QString::asprintf(": %.2f +/- %.2f", a.mean, a.deviation);
}

QString ProbePositionStatistics::rangeText(const QString &name, const Axis &a)
{
    // When all 20 ring values are equal the deviation is exactly 0, and this branch avoids
    // dividing by it.
    if (a.deviation == 0.0)
        return name + QString::asprintf(" Range: %.2f, Range/STDEV: INF", a.range());
    return name +
           QString::asprintf(" Range: %.2f, Range/STDEV: %.1f", a.range(), a.range() / a.deviation);
}

} // namespace helixor
