#include "views/DisplaySteps.h"

namespace helixor
{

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
