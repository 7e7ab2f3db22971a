#include "shell/DisplayCommands.h"

namespace helixor
{

const std::vector<DisplayTab> &displayTabs()
{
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
    default:
        return DisplayType::ThreadOverlay;
    }
}

double zoomIn(double zoom)
{
    return zoom + 0.2;
}

double zoomOut(double zoom)
{
    // Steps of 0.2 do not add up exactly in binary: 1.0 minus four steps leaves
    // 0.2000000000000001, which must count as the floor, or one more step would
    // flatten the display to nothing.
    constexpr double tolerance = 1e-9;
    return zoom > 0.2 + tolerance ? zoom - 0.2 : zoom;
}

double subtractMore(double baseline)
{
    return baseline + 10.0;
}

double subtractLess(double baseline)
{
    return baseline > 10.0 ? baseline - 10.0 : 0.0;
}

} // namespace helixor
