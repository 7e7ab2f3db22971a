#pragma once

#include "depthgauge/ProbeReading.h"

#include <QString>

namespace helixor
{

// The external probe window without its widgets: the depths taken with the
// probe's button or Measure, one text the inspection form's external page
// appends to its own.
class ExternalProbeRecorder
{
public:
    explicit ExternalProbeRecorder(int units) : m_units(units) {}

    // A timer tick: a press that "G" answered is recorded. True when the
    // recorded text grew.
    bool applyReading(const ProbeReading &reading);
    // "Measure [F6]" with the "C" it read.
    bool measured(const ProbeReading &current);
    void clear() { m_recorded.clear(); }

    QString recordedText() const { return m_recorded; }
    // "Depth: ..." of the last reading; empty before the first.
    QString depthText() const { return m_depthText; }
    int units() const { return m_units; }

private:
    void append(double inches);

    int m_units;
    QString m_recorded;
    QString m_depthText;
};

} // namespace helixor
