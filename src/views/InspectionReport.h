#pragma once

#include "views/ReportData.h"
#include "views/ReportPages.h"

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace helixor
{

class PrintLogSink;

// The printed inspection report: the page list, the printing steps with their
// print-log lines, and the drawing of each page. Works on a printer, a print
// preview or a PDF writer alike.
class InspectionReport
{
public:
    // The print dialog: true to print, false when the user cancelled.
    using PrintDialog = std::function<bool(QPrinter &)>;

    InspectionReport(const ReportData &data, PrintLogSink *log);

    const ReportData &data() const { return m_data; }
    const std::vector<ReportPage> &pages() const { return m_pages; }

    // The print command: prepare (with the dialog when showDialog and one is
    // given), then begin, the pages and end. False when printing was
    // cancelled or failed.
    bool filePrint(QPagedPaintDevice &device, bool showDialog, const PrintDialog &dialog = {});

    // Printing steps, each with its log lines.
    bool preparePrinting(QPagedPaintDevice &device, bool showDialog,
                         const PrintDialog &dialog = {});
    // Begin, the pages of the device's range (a printer's from/to pages, else
    // all), end. False when the device cannot be painted on.
    bool printPages(QPagedPaintDevice &device);
    // One page; a page number beyond the list prints nothing.
    void printPage(QPainter &painter, const QRect &page, int pageNumber);

    // The graph page of a report on a page of the given size in device pixels.
    static void drawGraphPage(QPainter &painter, const QRect &page, const ReportData &data);
    // Rectangles of the graph page: the graph (bottom 60 %) and the header above.
    static QRect graphRect(const QRect &page);
    static QRect headerRect(const QRect &page);

    void log(const QString &message) const;

private:
    ReportData m_data;
    PrintLogSink *m_log;
    std::vector<ReportPage> m_pages;
};

// Prints the report into a PDF file (letter, landscape, 600 dots per inch)
// through a temporary file renamed over path. False with error set on failure.
bool printReportToPdf(const ReportData &data, const QString &path, PrintLogSink *log,
                      QString *error = nullptr);

} // namespace helixor
