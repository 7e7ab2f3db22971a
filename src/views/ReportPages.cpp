#include "views/ReportPages.h"

#include "views/ReportData.h"

namespace helixor
{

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

bool canDrawPage(ReportPage kind)
{
    // The form page and the depth pictures page are drawn by the forms work
    // that is still to come.
    return kind == ReportPage::Graph;
}

std::vector<ReportPage> printablePageList(const ReportData &data)
{
    std::vector<ReportPage> pages;
    for (ReportPage kind :
         reportPageList(data.formOpened, data.inspectionTraceEmpty, data.pictureCountListA)) {
        if (canDrawPage(kind))
            pages.push_back(kind);
    }
    if (pages.empty())
        pages.push_back(ReportPage::Graph);
    return pages;
}

} // namespace helixor
