#include "trace/CalibrationResult.h"

namespace helixor
{

QString CCalibrationResult::Text(bool shortForm) const
{
    const QString measures = QString::asprintf("%d\u00b0 wide, %d high, %d baseline @ %.2fkHz",
                                               width, height, baseline, frequency / 1000.0);
    return shortForm ? measures : QStringLiteral("Cal Standard Crack: ") + measures;
}

} // namespace helixor
