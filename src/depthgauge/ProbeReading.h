#pragma once

#include <QString>

namespace helixor
{

class CCavitonDevice;

// One look at a depth probe, as every readout takes it: "C", and "G" when
// the probe's button was pressed.
struct ProbeReading {
    bool ok = false;       // "C" answered
    double depth = 0.0;    // inches, of "C"
    bool pressed = false;  // the button flag of "C"
    bool held = false;     // "G" answered after a press
    double heldDepth = 0.; // inches, of "G"

    // The depth the readout shows: "G" when it was taken, else "C".
    double shownDepth() const { return held ? heldDepth : depth; }
};

// Runs on the gauge's worker. A gauge that is not there gives a failed reading.
ProbeReading readProbe(CCavitonDevice &gauge);
// "C" alone (the Measure buttons).
ProbeReading readCurrentDepth(CCavitonDevice &gauge);

// "Depth: %.3fin" or "Depth: %.2fmm" of depth x 25.4 (units 1).
QString depthReadout(double inches, int units);

} // namespace helixor
