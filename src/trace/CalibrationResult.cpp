/*
 * Formats a calibration result as text and copies the four position sensor bounds into it, either
 * from a position calibration record or from another result. The copies leave the crack measures
 * and the frequency untouched.
 */
#include "trace/CalibrationResult.h"

#include "trace/Accelerometer.h"

namespace helixor
{

QString CCalibrationResult::Text(bool shortForm) const
{
    // Frequency is stored in Hz; dividing by 1000.0 prints 250000 as 250.00kHz.
    const QString measures = QString::asprintf("%d\u00b0 wide, %d high, %d baseline @ %.2fkHz",
                                               width, height, baseline, frequency / 1000.0);
    return shortForm ? measures : QStringLiteral("Cal Standard Crack: ") + measures;
}

void CCalibrationResult::TakeRangesFrom(const CAccelerometer &p)
{
    minimumX = p.minimumX;
    maximumX = p.maximumX;
    minimumY = p.minimumY;
    maximumY = p.maximumY;
}

void CCalibrationResult::TakeRangesFrom(const CCalibrationResult &other)
{
    minimumX = other.minimumX;
    maximumX = other.maximumX;
    minimumY = other.minimumY;
    maximumY = other.maximumY;
}

} // namespace helixor
