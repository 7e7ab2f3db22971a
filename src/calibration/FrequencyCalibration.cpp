/*
 * Finds and sets a probe's operating frequency from frequency sweeps. AutoCalibrateFrequency runs
 * one wide sweep to locate the response minimum. It then runs a narrower sweep around that
 * minimum, kept in the caller's target, and four flank sweeps over a window starting at the
 * target's minimum. MinMax supplies each sweep's extremes, and FirstAbove walks from a sweep's
 * minimum to the first point past a threshold. The four flank frequencies are averaged and written
 * to the instrument.
 */
#include "calibration/FrequencyCalibration.h"

#include "core/Prompter.h"
#include "devices/CHelixorXP.h"

#include <algorithm>

namespace helixor
{

namespace
{
constexpr double kSearchStartHz = 100000.0;
constexpr double kSearchEndHz = 250000.0;
constexpr int kSearchPoints = 400;
constexpr int kTargetPoints = 400;
constexpr int kFlankPoints = 200;
constexpr int kFlankSweeps = 4;
constexpr qint32 kLowestResonanceHz = 10000;
constexpr double kFlankRise = 0.35;
constexpr qint64 kLeastRise = 50;
} // namespace

// A single pass keeps the first index of each extreme, because only a strictly smaller or larger
// value replaces it.
SweepExtremes MinMax(const CFrequencySweepData &data)
{
    SweepExtremes e;
    const int n = data.pointCount();
    if (n < 3)
        return e;
    int lo = 0;
    int hi = 0;
    for (int i = 1; i < n; ++i) {
        if (data.values[i] < data.values[lo])
            lo = i;
        if (data.values[i] > data.values[hi])
            hi = i;
    }
    e.minimum = data.values[lo];
    e.minimumFrequency = data.frequencyAt(lo);
    e.maximum = data.values[hi];
    e.maximumFrequency = data.frequencyAt(hi);
    return e;
}

bool FirstAbove(const CFrequencySweepData &data, qint64 fromHz, quint32 threshold,
                qint32 &frequencyHz)
{
    const int n = data.pointCount();
    if (n < 3 || fromHz < data.startFrequency || fromHz > data.endFrequency)
        return false;
    // A sweep of one frequency only has its first point to start from.
    const qint64 span = qint64(data.endFrequency) - data.startFrequency;
    // Maps fromHz to a point index, rounding down: a sweep from 100000 to 250000 Hz with 401
    // points puts 175000 Hz at index 75000 × 400 / 150000 = 200.
    const qint64 first = span > 0 ? (fromHz - data.startFrequency) * (n - 1) / span : 0;
    for (qint64 i = first; i < n; ++i) {
        if (data.values[int(i)] > threshold) {
            frequencyHz = data.frequencyAt(int(i));
            return true;
        }
    }
    return false;
}

bool AutoCalibrateFrequency(CHelixorXP &instrument, CFrequencySweepData &target, bool steel,
                            Prompter &prompter)
{
    CFrequencySweepData scratch;
    if (!instrument.Sweep(scratch, kSearchStartHz, kSearchEndHz, kSearchPoints))
        return false;
    const qint32 resonance = MinMax(scratch).minimumFrequency;
    // Also rejects the 0 that MinMax returns for a sweep of fewer than three points.
    if (resonance < kLowestResonanceHz)
        return false;

    // Steel probes are tuned above their resonance, over a wider window.
    const double low = steel ? resonance + 2000.0 : resonance - 10000.0;
    const double high = steel ? resonance + 32000.0 : resonance + 10000.0;
    if (!instrument.Sweep(target, low, high, kTargetPoints))
        return false;
    const double windowLow = MinMax(target).minimumFrequency;
    const double windowHigh = windowLow + (steel ? 30000.0 : 10000.0);

    double sum = 0.0;
    for (int k = 0; k < kFlankSweeps; ++k) {
        if (!instrument.Sweep(scratch, windowLow, windowHigh, kFlankPoints))
            return false;
        const SweepExtremes e = MinMax(scratch);
        if (e.minimum > e.maximum) {
            prompter.showMessage(QStringLiteral("Could not calibrate probe, minimum frequency "
                                                "cannot be greater than maximum frequency."));
            return false;
        }
        const qint64 rise =
            std::max(qint64(double(qint64(e.maximum) - e.minimum) * kFlankRise), kLeastRise);
        const qint64 threshold = qint64(e.minimum) + rise;
        qint32 flank = 0;
        // A threshold beyond the unsigned 32-bit range is not searched, so that sweep adds 0 to
        // the sum. A sweep where no point exceeds the threshold also adds 0.
        if (threshold <= qint64(0xFFFFFFFFu))
            FirstAbove(scratch, e.minimumFrequency, quint32(threshold), flank);
        sum += flank;
    }
    // Averages over the four flank sweeps; the result is 0 only when every sweep found nothing.
    const double result = sum * 0.25;
    if (result == 0.0)
        return false;
    return instrument.SetFrequency(1, result);
}

} // namespace helixor
