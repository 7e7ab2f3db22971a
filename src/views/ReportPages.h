#pragma once

#include <vector>

namespace helixor
{

struct ReportData;

// Kinds of report pages in print order.
enum class ReportPage { Graph = 0, InspectionForm = 1, DepthPictures = 2 };

// The page list: with an opened form or pictures in list A, the graph page
// (unless the inspection trace is empty), the form page when the form was
// opened, then the pictures page when list A has pictures; otherwise the
// graph page alone.
std::vector<ReportPage> reportPageList(bool formOpened, bool inspectionTraceEmpty,
                                       int picturesInListA);

// The page list of a report's data.
std::vector<ReportPage> reportPageList(const ReportData &data);

} // namespace helixor
