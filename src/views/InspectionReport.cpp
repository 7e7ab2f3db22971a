/*
 * Prints an inspection report on any paged device: the page list comes from the ReportData, and
 * each print runs prepare, then the pages, then end, sending a fixed log line before and after
 * every step to an optional sink. Printer-only steps (page range, validity, dialog) run only when
 * the device casts to QPrinter, so a PDF writer skips them. The graph page splits into a header
 * above and the graph below. printReportToPdf drives the same sequence without a dialog into a
 * save file that is committed only when printing succeeded.
 */
#include "views/InspectionReport.h"

#include "views/FormPage.h"

#include "core/FileAccess.h"
#include "views/GraphPainter.h"
#include "views/PrintLogSink.h"
#include "views/ReportHeader.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace helixor
{

InspectionReport::InspectionReport(const ReportData &data, PrintLogSink *log)
    : m_data(data), m_log(log), m_pages(reportPageList(data))
{
}

void InspectionReport::log(const QString &message) const
{
    // Without a sink the messages are dropped.
    if (m_log)
        m_log->append(message);
}

bool InspectionReport::filePrint(QPagedPaintDevice &device, bool showDialog,
                                 const PrintDialog &dialog)
{
    log(QStringLiteral("Calling CView::OnFilePrint(). CGraphView::FilePrint"));
    // Pages are printed only when preparation succeeded; a cancelled dialog or failed step returns
    // false without painting.
    bool printed = preparePrinting(device, showDialog, dialog);
    if (printed)
        printed = printPages(device);
    log(QStringLiteral("Returned from CView::OnFilePrint(). CGraphView::FilePrint"));
    return printed;
}

bool InspectionReport::preparePrinting(QPagedPaintDevice &device, bool showDialog,
                                       const PrintDialog &dialog)
{
    log(QStringLiteral("Starting printing session. CGraphView::OnPreparePrinting"));
    // Rebuilt from m_data so the list matches the data at print time.
    m_pages = reportPageList(m_data);
    QPrinter *printer = dynamic_cast<QPrinter *>(&device);
    if (printer) {
        // Resetting the range to 0..0 makes printPages print every page unless the dialog sets a
        // range.
        printer->setFromTo(0, 0);
        printer->setPrintRange(QPrinter::AllPages);
    }
    log(QStringLiteral("Page number set. CGraphView::OnPreparePrinting"));

    // Landscape is requested from any device; a refusal ends preparation with false.
    if (!device.setPageOrientation(QPageLayout::Landscape)) {
        log(QStringLiteral("GlobalLock failed. CGraphView::OnPreparePrinting"));
        return false;
    }
    log(QStringLiteral("Landscape orientation set. CGraphView::OnPreparePrinting"));

    // Devices that are not printers skip this validity check.
    if (printer && !printer->isValid()) {
        log(QStringLiteral("CreatePrinterDC failed. CGraphView::OnPreparePrinting"));
        return false;
    }
    log(QStringLiteral("PrinterDC created. CGraphView::OnPreparePrinting"));

    log(QStringLiteral("Starting DoPreparePrinting. CGraphView::OnPreparePrinting"));
    bool ok = true;
    // The dialog appears only with showDialog, a printer and a dialog together; it opens with the
    // whole report, 1 to the page count, and its answer decides.
    if (showDialog && printer && dialog) {
        printer->setFromTo(1, int(m_pages.size()));
        ok = dialog(*printer);
    }
    log(QStringLiteral("DoPreparePrinting Returned. CGraphView::OnPreparePrinting"));
    return ok;
}

bool InspectionReport::printPages(QPagedPaintDevice &device)
{
    log(QStringLiteral("Calling CView::OnBeginPrinting. CGraphView::OnBeginPrinting"));
    QPainter painter;
    const bool begun = painter.begin(&device);
    log(QStringLiteral("CView::OnBeginPrinting returned. CGraphView::OnBeginPrinting"));
    if (begun) {
        // A printer range narrows the pages: from is at least 1 and to at most the page count.
        // With 3 pages and 2..5 chosen, pages 2 and 3 print; with 4..5, from = 4 and to = 3, so
        // none print.
        int from = 1, to = int(m_pages.size());
        if (auto *printer = dynamic_cast<QPrinter *>(&device); printer && printer->fromPage() > 0) {
            from = std::max(1, printer->fromPage());
            to = std::min(to, std::max(from, printer->toPage()));
        }
        for (int page = from; page <= to; ++page) {
            // New pages go only between pages, so there is no blank page at the start or end.
            if (page > from)
                device.newPage();
            printPage(painter, QRect(0, 0, device.width(), device.height()), page);
        }
    }
    log(QStringLiteral("Calling CView::OnEndPrinting. CGraphView::OnEndPrinting"));
    // The result reports whether painting began, even when no page fell inside the range.
    if (begun)
        painter.end();
    log(QStringLiteral("CView::OnEndPrinting returned. CGraphView::OnEndPrinting"));
    return begun;
}

void InspectionReport::printPage(QPainter &painter, const QRect &page, int pageNumber)
{
    // Page numbers are 1-based into m_pages.
    if (pageNumber < 1 || pageNumber > int(m_pages.size()))
        return;
    switch (m_pages[size_t(pageNumber - 1)]) {
    case ReportPage::Graph:
        log(QStringLiteral("Generating graph page. CGraphView::OnPrint"));
        // Both branches draw the same page; only the log lines differ.
        if (m_data.graph.displayType == 4) {
            log(QStringLiteral("Generating 3D view printout. CGraphView::OnPrint"));
            drawGraphPage(painter, page, m_data);
            log(QStringLiteral("3D view printout completed. CGraphView::OnPrint"));
        } else {
            log(QStringLiteral("Calling OnDraw. CGraphView::OnPrint"));
            drawGraphPage(painter, page, m_data);
            log(QStringLiteral("OnDraw returned. CGraphView::OnPrint"));
        }
        break;
    case ReportPage::InspectionForm:
        log(QStringLiteral("Calling DrawPSIForm. CGraphView::OnPrint"));
        FormPage::drawFormPage(painter, page, m_data);
        log(QStringLiteral("DrawPSIForm returned. CGraphView::OnPrint"));
        break;
    case ReportPage::DepthPictures:
        log(QStringLiteral("Calling OnDraw. CGraphView::OnPrint"));
        FormPage::drawDepthPicturesPage(painter, page, m_data);
        log(QStringLiteral("OnDraw returned. CGraphView::OnPrint"));
        break;
    }
}

QRect InspectionReport::graphRect(const QRect &page)
{
    const int w = page.width(), h = page.height();
    // Margins are 3 % of the width on each side, and the graph is the bottom 60 %. A 1000×800 page
    // gives (30, 320) to (970, 799).
    const int margin = int(0.03 * w);
    return QRect(QPoint(page.left() + margin, page.top() + h - int(0.6 * h)),
                 QPoint(page.left() + w - margin, page.top() + h - 1));
}

QRect InspectionReport::headerRect(const QRect &page)
{
    const QRect graph = graphRect(page);
    // The header runs from the page top down to the graph's top row, sharing that row with the
    // graph.
    return QRect(QPoint(graph.left(), page.top()), QPoint(graph.right(), graph.top()));
}

void InspectionReport::drawGraphPage(QPainter &painter, const QRect &page, const ReportData &data)
{
    const QRect graph = graphRect(page);
    painter.save();
    painter.fillRect(graph, Qt::white);
    // Display type 6 gets no header box, so the area above the graph stays unpainted.
    if (data.graph.displayType != 6) {
        const QRect header = headerRect(page);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(header);
        ReportHeader::draw(painter, header, data);
    }
    GraphPaintOptions options;
    options.target = GraphTarget::Paper;
    options.printedLineThickness = data.settings.printedGraphLineThickness;
    options.printedFontSize = data.settings.printedGraphFontSize;
    // The inner save limits the clip to the graph painting; the frame is drawn afterwards, on top
    // of it.
    painter.save();
    painter.setClipRect(graph);
    GraphPainter::paintGraph(painter, graph, data.graph, options);
    painter.restore();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(graph);
    painter.restore();
}

bool printReportToPdf(const ReportData &data, const QString &path, PrintLogSink *log,
                      QString *error)
{
    // Output goes to a temporary file; path changes only when the file is committed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    bool ok = false;
    {
        // The writer lives in this block, so it is destroyed before the file is cancelled or
        // committed.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
        writer.setCreator(QStringLiteral("Helixor"));
        writer.setTitle(QStringLiteral("Helixor Inspection Report"));
        InspectionReport report(data, log);
        ok = report.filePrint(writer, false);
    }
    if (!ok) {
        // Cancelling discards the temporary file, so a failed report leaves whatever was at path
        // untouched.
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("The report could not be printed.");
        return false;
    }
    if (!FileAccess::commit(file)) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace helixor
