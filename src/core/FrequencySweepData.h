#pragma once

#include <QVector>

namespace helixor
{

// One frequency sweep of the probe: the instrument's response at each point,
// in order of rising frequency, with the range swept and the operating
// frequency chosen at calibration (0 when none was chosen).
class CFrequencySweepData
{
public:
    QVector<quint32> values;
    qint32 startFrequency = 0;       // Hz, first point
    qint32 endFrequency = 0;         // Hz, last point
    qint32 calibrationFrequency = 0; // Hz

    bool isEmpty() const { return values.isEmpty(); }
    int pointCount() const { return int(values.size()); }

    void clear()
    {
        values.clear();
        startFrequency = 0;
        endFrequency = 0;
        calibrationFrequency = 0;
    }

    // Frequency of point i; every point counts as 0 Hz when the sweep has
    // fewer than three points.
    qint32 frequencyAt(int i) const
    {
        const qint64 n = values.size();
        if (n < 3)
            return 0;
        return qint32(startFrequency + (qint64(endFrequency) - startFrequency) * i / (n - 1));
    }

    friend bool operator==(const CFrequencySweepData &a, const CFrequencySweepData &b)
    {
        return a.values == b.values && a.startFrequency == b.startFrequency &&
               a.endFrequency == b.endFrequency && a.calibrationFrequency == b.calibrationFrequency;
    }
};

} // namespace helixor
