#pragma once

#include <QString>

#include <array>

namespace helixor
{

// The figures of the probe position test: each position reading as a
// percentage of the sensor's reference, the spread of the last 20 readings
// and the range covered since the user last reset it.
class ProbePositionStatistics
{
public:
    static constexpr int kRingSize = 20;

    struct Axis {
        double mean = 0.0;
        double deviation = 0.0; // sample standard deviation over the ring
        double minimum = 0.0;
        double maximum = 0.0;
        double range() const { return maximum - minimum; }
    };

    // One reading of the sensor. A reference of 0 gives no percentage: the
    // reading is not counted and false is returned.
    bool addReading(int x, int y, int reference);
    // The next reading starts new minimum and maximum values.
    void resetRange() { m_rangeStarted = false; }

    // Ring slots not written yet count as 0.
    Axis x() const { return axis(m_x, m_minX, m_maxX); }
    Axis y() const { return axis(m_y, m_minY, m_maxY); }

    // "X: %.2f +/- %.2f" and "X Range: %.2f, Range/STDEV: %.1f" (INF for no
    // spread); likewise for Y.
    QString xText() const { return meanText(QStringLiteral("X"), x()); }
    QString yText() const { return meanText(QStringLiteral("Y"), y()); }
    QString xRangeText() const { return rangeText(QStringLiteral("X"), x()); }
    QString yRangeText() const { return rangeText(QStringLiteral("Y"), y()); }

private:
    using Ring = std::array<double, kRingSize>;
    static Axis axis(const Ring &ring, double minimum, double maximum);
    static QString meanText(const QString &name, const Axis &a);
    static QString rangeText(const QString &name, const Axis &a);

    Ring m_x{};
    Ring m_y{};
    int m_next = 0;
    bool m_rangeStarted = false;
    double m_minX = 0.0, m_maxX = 0.0, m_minY = 0.0, m_maxY = 0.0;
};

} // namespace helixor
