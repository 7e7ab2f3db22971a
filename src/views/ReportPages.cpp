/*
 * Decides which pages the printed report has, and in what order, from whether the form was opened,
 * whether the inspection trace is empty, and how many pictures list A has.
 */
#include "views/ReportPages.h"

#include "views/ReportData.h"

namespace helixor
{

// The result is never empty. Without a form or pictures, the graph page prints even for an empty
// trace. Otherwise at least one of the later pages follows.
std::vector<ReportPage> reportPageList(bool formOpened, bool inspectionTraceEmpty,
                                       int picturesInListA)
{
    if (!formOpened && picturesInListA <= 0)
        return {ReportPage::Graph};
    std::vector<ReportPage> pages;
    if (!inspectionTraceEmpty)
        pages.push_back(ReportPage::Graph);
    if (formOpened)
        pages.push_back(ReportPage::InspectionForm);
    if (picturesInListA > 0)
        pages.push_back(ReportPage::DepthPictures);
    return pages;
}

std::vector<ReportPage> reportPageList(const ReportData &data)
{
    return reportPageList(data.formOpened(), data.inspectionTraceEmpty, data.pictureCountListA);
}

} // namespace helixor
