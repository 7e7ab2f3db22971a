#pragma once

#include <QString>

namespace helixor
{

// The check of a position-sensor calibration: the ranges the probe's sensor
// covered while it was turned. Empty when the calibration can be used,
// otherwise the message for the user. Probe type 3 is the magnetic sensor.
constexpr int kMagneticProbeType = 3;

// Any bound below 10: no sensor answered while the probe was turned.
bool PositionProbeDisconnected(int minX, int maxX, int minY, int maxY);

// minimumRange: the least range of each axis; 0 for the probe type's own
// (the depth gauge's sensor asks for less than either Helixor probe).
QString CheckPositionRange(int minX, int maxX, int minY, int maxY, int probeType,
                           int minimumRange = 0);

} // namespace helixor
