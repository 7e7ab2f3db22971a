/*
 * Holds the trace display's tab list and the Switch To Next View cycle. displayTabs builds its
 * list once and hands out the same instance on every call. nextDisplayType steps through the seven
 * standard display types in a fixed order.
 */
#include "shell/DisplayCommands.h"

namespace helixor
{

const std::vector<DisplayTab> &displayTabs()
{
    // Function-local static: built on the first call, and the returned reference stays valid for
    // the rest of the program.
    static const std::vector<DisplayTab> tabs = {
        {QStringLiteral("Thread Overlay [1]"), DisplayType::ThreadOverlay, false},
        {QStringLiteral("Individual Threads [2]"), DisplayType::IndividualThreads, false},
        {QStringLiteral("Multi-Row Linear [3]"), DisplayType::MultiRowLinear, false},
        {QStringLiteral("Single Row Linear[4]"), DisplayType::SingleRowLinear, false},
        {QStringLiteral("3D Spiral [5]"), DisplayType::Spiral3D, false},
        {QStringLiteral("Images [6]"), DisplayType::Images, false},
        {QStringLiteral("Hydro [7]"), DisplayType::Hydro, false},
        {QStringLiteral("Cal. Freq. Sweep [8]"), DisplayType::FrequencySweep, true},
        {QStringLiteral("Acc. Cal. [9]"), DisplayType::AccelerometerCalibration, true},
        {QStringLiteral("History"), DisplayType::History, true},
    };
    return tabs;
}

int nextDisplayType(int current)
{
    switch (current) {
    case DisplayType::ThreadOverlay:
        return DisplayType::IndividualThreads;
    case DisplayType::IndividualThreads:
        return DisplayType::MultiRowLinear;
    case DisplayType::MultiRowLinear:
        return DisplayType::SingleRowLinear;
    case DisplayType::SingleRowLinear:
        return DisplayType::Spiral3D;
    case DisplayType::Spiral3D:
        return DisplayType::Images;
    case DisplayType::Images:
        return DisplayType::Hydro;
    // Hydro, the three tabs added on first use, History and any unknown value all land here and
    // restart at ThreadOverlay, so the cycle never selects a first-use tab.
    default:
        return DisplayType::ThreadOverlay;
    }
}

} // namespace helixor
