#pragma once

#include <QString>

namespace helixor
{

class CKTMeasurementList;

// The one-line texts the form shows under its depth and video buttons: the
// pits grouped by condition and location, and the video positions in order.
// Both are empty for an empty list.
QString depthSummary(const CKTMeasurementList &list);
QString positionSummary(const CKTMeasurementList &list);

} // namespace helixor
