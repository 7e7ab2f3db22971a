/*
 * Derives what the report of a failed position calibration shows. It picks the picture using the
 * same disconnection test as the range check, and builds the four figure lines that go below the
 * message.
 */
#include "trace/PositionRangeReport.h"

#include "trace/PositionRangeCheck.h"

namespace helixor
{

PositionRangeReport::Picture PositionRangeReport::picture() const
{
    if (PositionProbeDisconnected(minimumX, maximumX, minimumY, maximumY))
        return Picture::Disconnected;
    return probeType == kMagneticProbeType ? Picture::Magnetic : Picture::None;
}

QStringList PositionRangeReport::figureLines() const
{
    return {QString::asprintf("X Axis Min/Max: %d, %d", minimumX, maximumX),
            QString::asprintf("X Range: %d", maximumX - minimumX),
            QString::asprintf("Y Axis Min/Max: %d, %d", minimumY, maximumY),
            QString::asprintf("Y Range: %d", maximumY - minimumY)};
}

QString PositionRangeReport::fullText() const
{
    // A blank line separates the message from the figures.
    return message + QStringLiteral("\n\n") + figureLines().join(QLatin1Char('\n'));
}

} // namespace helixor
