#pragma once

#include "reports/InspectionListReport.h"

#include <QList>
#include <QStringList>

class QPagedPaintDevice;

namespace helixor
{

// Prints an inspection list: every page carries the heading, the column
// headings and as many rows as fit, and ends with "Page: n". Columns share
// the page's width in proportion to their widths in the grid; a text too long
// for its cell is cut with an ellipsis. Colours are not printed.
namespace InspectionListPrint
{

// Paints every page on the device (a printer or a PDF writer). Returns the
// number of pages, 0 when the device could not be painted on.
int print(QPagedPaintDevice &device, const ListPrintHeading &heading,
          const QStringList &columnHeadings, const QList<int> &widths,
          const QList<QStringList> &rows);

} // namespace InspectionListPrint

} // namespace helixor
