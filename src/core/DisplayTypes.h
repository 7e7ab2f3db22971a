#pragma once

namespace helixor
{

// Display type codes of the trace display, as the document stores them.
namespace DisplayType
{
constexpr int ThreadOverlay = 1;
constexpr int IndividualThreads = 2;
constexpr int MultiRowLinear = 3;
constexpr int Spiral3D = 4;
constexpr int SingleRowLinear = 5;
constexpr int Images = 6;
constexpr int Hydro = 7;
// The filtered signal beside the cylinder's earlier inspections.
constexpr int History = 8;
constexpr int FrequencySweep = 100;
constexpr int AccelerometerCalibration = 110;
} // namespace DisplayType

} // namespace helixor
