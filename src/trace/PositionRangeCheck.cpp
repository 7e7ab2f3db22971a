/*
 * Turns the minimum and maximum readings of a position-sensor calibration into a message for the
 * user, or an empty string when the ranges can be used. CheckPositionRange first rules out a
 * disconnected probe. It then checks the X axis, and checks Y only if X passed, so at most one
 * fault is reported. Each axis range is maximum minus minimum and must lie from the required
 * minimum up to 3000 inclusive.
 */
#include "trace/PositionRangeCheck.h"

#include <algorithm>

namespace helixor
{

namespace
{
// If any one of the four bounds is below this, no sensor answered.
constexpr int kDisconnectedLimit = 10;
constexpr int kMaximumRange = 3000;

QString axisMessage(char axis, int range, bool magnetic, int minimumRange)
{
    // A positive minimumRange overrides the probe type's default. Zero or a negative value selects
    // 510 for the magnetic probe and 840 for any other, so minimumRange 0 on type 3 needs a range
    // of at least 510.
    const int minimum = minimumRange > 0 ? minimumRange : magnetic ? 510 : 840;
    QString text;
    if (range < minimum) {
        text = magnetic
                   ? QStringLiteral(
                         "Magnetic sensor range for %1 axis is %2, it should be at least %3. "
                         "Please make sure that you are turning the PROBE during calibration, "
                         "not the calibration ring. You should also try to change the probe "
                         "orientation as if the probe is closely aligned with earth's magnetic "
                         "field it will not work properly.")
                   : QStringLiteral(
                         "Accelerometer range for %1 axis is %2, it should be at least %3. "
                         "Please make sure that you are turning the PROBE during calibration, "
                         "not the calibration ring and that the probe is HORIZONTAL.");
        // The placeholders are filled in order: axis letter, measured range, required minimum.
        return text.arg(QLatin1Char(axis)).arg(range).arg(minimum);
    }
    // A range of exactly 3000 still passes; 3001 fails.
    if (range > kMaximumRange) {
        text = magnetic ? QStringLiteral(
                              "Accelerometer range for %1 axis is %2, it should be less than %3. "
                              "Please make sure that there are no magnets or ferrous metal "
                              "objects within 3ft (1 meter) of the probe.")
                        : QStringLiteral(
                              "Accelerometer range for %1 axis is %2, it should be less than %3. "
                              "Please make sure that you did not bump the probe during "
                              "calibration.");
        return text.arg(QLatin1Char(axis)).arg(range).arg(kMaximumRange);
    }
    // Empty means this axis is acceptable, and the caller moves on to the next axis.
    return QString();
}
} // namespace

bool PositionProbeDisconnected(int minX, int maxX, int minY, int maxY)
{
    // A single low bound is enough: (5, 900, 200, 1200) counts as disconnected even though the
    // other three look live.
    return std::min({minX, maxX, minY, maxY}) < kDisconnectedLimit;
}

QString CheckPositionRange(int minX, int maxX, int minY, int maxY, int probeType, int minimumRange)
{
    // This is tested before the ranges, so a dead sensor gets the connection message and not a
    // too-small-range message.
    if (PositionProbeDisconnected(minX, maxX, minY, maxY))
        return QStringLiteral(
            "Helixor encountered error during probe calibration. It appears that the probe is "
            "either disconnected or the probe cable connector is not fully plugged into Helixor. "
            "Please check connection and try again. If the problem persists please contact "
            "Quorlin.");
    const bool magnetic = probeType == kMagneticProbeType;
    // Y is checked only when X passed, so the user sees one axis problem at a time.
    QString message = axisMessage('X', maxX - minX, magnetic, minimumRange);
    if (message.isEmpty())
        message = axisMessage('Y', maxY - minY, magnetic, minimumRange);
    return message;
}

} // namespace helixor
