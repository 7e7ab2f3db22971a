#pragma once

#include "core/DateValue.h"

#include <QString>
#include <QStringList>

namespace helixor
{

struct DocumentFields;

// The texts of the "File Information" box.
namespace FileInformation
{

// The four lowest decimal digits separated by points: 3125 -> "3.1.2.5".
QString versionText(int version);
// "Days: %D, Hours: %H:%M:%S".
QString onTimeText(const TimeSpan &span);
// The six lines, each label and value; the factory calibration line is empty
// when the instrument's date was never programmed.
QStringList lines(const DocumentFields &fields);

} // namespace FileInformation
} // namespace helixor
