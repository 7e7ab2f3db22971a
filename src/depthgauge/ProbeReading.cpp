/*
 * Takes readings from the depth gauge: a current depth, plus a held depth when the button is
 * pressed. It also formats depths for display.
 */
#include "depthgauge/ProbeReading.h"

#include "devices/CCavitonDevice.h"
#include "devices/CavitonProtocol.h"

namespace helixor
{

ProbeReading readCurrentDepth(CCavitonDevice &gauge)
{
    ProbeReading r;
    // The && stops at a closed port, so ReadDepth is never tried on it, and the reading stays
    // failed with zero depth.
    r.ok = gauge.isPortOpen() && gauge.ReadDepth(r.depth, r.pressed);
    return r;
}

ProbeReading readProbe(CCavitonDevice &gauge)
{
    ProbeReading r = readCurrentDepth(gauge);
    // "G" is asked for only after a successful read that reports a press; otherwise held stays
    // false.
    if (r.ok && r.pressed)
        r.held = gauge.ReadHeldDepth(r.heldDepth);
    return r;
}

QString depthReadout(double inches, int units)
{
    return QString::fromLatin1(caviton::depthText(inches, units));
}

} // namespace helixor
