#pragma once

#include "views/FormSheet.h"

#include <QRect>

class QPainter;

namespace helixor
{

struct ReportData;

// The report's form page and depth pictures page. Both read as upright
// portrait forms on the landscape sheet: their text runs from the bottom of
// the sheet upwards.
namespace FormPage
{

// The page of the filled-in form in the layout of the report's form kind.
void drawFormPage(QPainter &painter, const QRect &page, const ReportData &data);
// The depth gauge's pictures under the cylinder section.
void drawDepthPicturesPage(QPainter &painter, const QRect &page, const ReportData &data);

// Draws sections down a form of the given width from its top (painter in
// form coordinates); returns the height used. fontScale shrinks the fonts
// from their full size (1.0).
int drawSections(QPainter &painter, const std::vector<FormSection> &sections, int width, double dpi,
                 double fontScale, bool shadedBands, bool paint = true);

// The largest font scale, down to a floor, at which the sections fit the
// length; the floor when nothing fits.
double fittingFontScale(QPainter &painter, const std::vector<FormSection> &sections, int width,
                        int length, double dpi, bool shadedBands);

} // namespace FormPage
} // namespace helixor
