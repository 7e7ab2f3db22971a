#pragma once

#include <QString>

namespace helixor
{

// Name of a thread type code as the calibration wizard lists it; empty for an
// unknown code. 10000 is "Not Selected".
QString threadTypeName(int threadType);

// Alloy class as printed: 0 "Unknown", 1 and 3 "6061", 2 "6351", 4 "Steel";
// any other value empty.
QString alloyName(int alloyClass);

} // namespace helixor
