#pragma once

#include "core/FrequencySweepData.h"
#include "trace/Accelerometer.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"

#include <array>

namespace helixor
{

class CHelixorDoc;
class Prompter;

// The calibration new inspections start from: the application keeps it for
// the whole run and every new inspection and every recording takes a copy, so
// that a file always carries the calibration it was recorded under.
class LastCalibration
{
public:
    explicit LastCalibration(Prompter &prompter);

    // The calibration standard's trace, the result, the sweep, the position
    // sensor's record, the three calibration values and the probe model into
    // the document. False (after the allocation message) when the trace could
    // not be copied; the rest is copied all the same.
    bool copyInto(CHelixorDoc &doc) const;
    // The whole calibration from a document the calibration was made in.
    bool takeFrom(CHelixorDoc &doc);
    // Only the position sensor's part (its record and its ranges in the
    // result), for a position calibration made on its own.
    void takePositionFrom(CHelixorDoc &doc);

    const CCalibrationResult &result() const { return m_result; }
    const CAccelerometer &position() const { return m_position; }
    const CAngularTrace &trace() const { return m_trace; }

private:
    Prompter &m_prompter;
    CAngularTrace m_trace;
    CCalibrationResult m_result;
    CFrequencySweepData m_sweep;
    CAccelerometer m_position;
    std::array<int, 3> m_values{};
    int m_probeModel = 1;
};

} // namespace helixor
