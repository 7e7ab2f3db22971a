#pragma once

#include "core/FrequencySweepData.h"

#include <QtGlobal>

namespace helixor
{

class CHelixorXP;
class Prompter;

// The lowest and highest response of a sweep with their frequencies (the
// first point of each when several share the value); all 0 for a sweep of
// fewer than three points.
struct SweepExtremes {
    quint32 minimum = 0;
    qint32 minimumFrequency = 0;
    quint32 maximum = 0;
    qint32 maximumFrequency = 0;
};

SweepExtremes MinMax(const CFrequencySweepData &data);

// The frequency of the first point at or above `fromHz` whose response
// exceeds `threshold`; false when `fromHz` lies outside the sweep or no
// point does.
bool FirstAbove(const CFrequencySweepData &data, qint64 fromHz, quint32 threshold,
                qint32 &frequencyHz);

// Tunes the probe: finds its resonance with a wide sweep, keeps a close
// sweep around it in `target`, and sets the instrument's operating frequency
// to the point on the rising flank after the minimum where the response has
// climbed 35% of the swept range, averaged over four sweeps. The stream must
// be stopped. False when a sweep fails or no frequency is found.
bool AutoCalibrateFrequency(CHelixorXP &instrument, CFrequencySweepData &target, bool steel,
                            Prompter &prompter);

} // namespace helixor
