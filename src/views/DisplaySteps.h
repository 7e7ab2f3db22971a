#pragma once

namespace helixor
{

// The zoom and baseline steps of the trace display: one rule for the menu
// commands and for the graph view's own keys.
double zoomIn(double zoom);
// Subtracts 0.2 only while the factor is above 0.2.
double zoomOut(double zoom);
double subtractMore(double baseline);
// Subtracts 10 while above 10, otherwise goes to 0.
double subtractLess(double baseline);

} // namespace helixor
