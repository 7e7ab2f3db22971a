#pragma once

#include <QString>

#include <vector>

namespace helixor
{

// Display type codes of the trace display.
namespace DisplayType
{
constexpr int ThreadOverlay = 1;
constexpr int IndividualThreads = 2;
constexpr int MultiRowLinear = 3;
constexpr int Spiral3D = 4;
constexpr int SingleRowLinear = 5;
constexpr int Images = 6;
constexpr int Hydro = 7;
constexpr int FrequencySweep = 100;
constexpr int AccelerometerCalibration = 110;
} // namespace DisplayType

struct DisplayTab {
    QString text;
    int displayType;
    bool addedOnFirstUse; // the tab appears the first time its type is selected
};

// The tabs of the trace display in their order.
const std::vector<DisplayTab> &displayTabs();

// Switch To Next View: 1 -> 2 -> 3 -> 5 -> 4 -> 6 -> 7 -> 1; anything else -> 1.
int nextDisplayType(int current);

// The steps below are the one rule for the menu commands and for the graph
// view's own Home and End keys.
double zoomIn(double zoom);
// Subtracts 0.2 only while the factor is above 0.2.
double zoomOut(double zoom);
double subtractMore(double baseline);
// Subtracts 10 while above 10, otherwise goes to 0.
double subtractLess(double baseline);

} // namespace helixor
