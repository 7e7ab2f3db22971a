/*
 * Collects the depths an external probe records into one comma-separated text, and keeps the last
 * depth readout.
 */
#include "depthgauge/ExternalProbeRecorder.h"

namespace helixor
{

void ExternalProbeRecorder::append(double inches)
{
    // With units 1 the value is converted to millimetres, so 0.5 in becomes "12.70mm"; any other
    // units value is written in inches with three decimals.
    const QString value = m_units == 1 ? QString::asprintf("%.2fmm", inches * 25.4)
                                       : QString::asprintf("%.3fin", inches);
    // Only entries after the first get a ", " separator.
    m_recorded += m_recorded.isEmpty() ? value : QStringLiteral(", ") + value;
}

bool ExternalProbeRecorder::applyReading(const ProbeReading &reading)
{
    if (!reading.ok)
        return false;
    const bool recorded = reading.pressed && reading.held;
    if (recorded)
        append(reading.heldDepth);
    m_depthText = depthReadout(reading.shownDepth(), m_units);
    return recorded;
}

bool ExternalProbeRecorder::measured(const ProbeReading &current)
{
    if (!current.ok)
        return false;
    append(current.depth);
    m_depthText = depthReadout(current.depth, m_units);
    return true;
}

} // namespace helixor
