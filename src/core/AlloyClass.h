#pragma once

#include <QString>

namespace helixor
{

// Alloy classes kept with an inspection; they choose the analysis thresholds
// and the calibration crack's height limit.
enum AlloyClass : int {
    AlloyUnknown = 0,
    Alloy6061 = 1,
    Alloy6351 = 2,
    Alloy6061Catalina = 3, // the alloy rule's second 6061 outcome
    AlloySteel = 4,
};

// Alloy 6061 gets the stricter analysis rules and the softer wording.
inline bool isAlloy6061(int alloyClass)
{
    return alloyClass == Alloy6061 || alloyClass == Alloy6061Catalina;
}

// As printed: 0 "Unknown", 1 and 3 "6061", 2 "6351", 4 "Steel"; any other
// value empty.
QString alloyName(int alloyClass);

} // namespace helixor
