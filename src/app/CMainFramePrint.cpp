// The main window's printing: Print, Print Preview and Capture In Metafile go
// through the graph view; the print log records each step.
#include "app/CHelixorView.h"
#include "app/CMainFrame.h"
#include "app/HistoryDisplay.h"
#include "app/ShellServices.h"
#include "core/Prompter.h"
#include "document/HelixorDoc.h"
#include "views/DocumentGraphData.h"
#include "views/PrintLogSink.h"
#include "views/ReportData.h"
#include "views/ui/CGraphView.h"

namespace helixor
{

void CMainFrame::logPrint(const QString &message)
{
    m_services.printLog.append(message);
}

bool CMainFrame::printReport(bool showDialog)
{
    if (!takePanelContents())
        return false;
    logPrint(
        QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!  PRINTING STARTING !!!!!!!!!!!!!!!!!!!!!!!!!!!!"));
    logPrint(QStringLiteral("Stopping acquisition before printing."));
    // Printing reads the traces the acquisition writes; a failed stop is said
    // and printing goes on, as the operator asked for the report.
    if (m_stopAcquisition && !m_stopAcquisition())
        m_services.prompter.showMessage(
            QStringLiteral(
                "Unable to stop acqusition before printing. Please contact tech support."),
            Prompter::Icon::Error);
    logPrint(QStringLiteral("Calling pGraphView->FilePrint(). CMainFrame::OnFilePrint"));
    const bool printed = m_view->graphView()->FilePrint(showDialog);
    logPrint(QStringLiteral("Returned from pGraphView->FilePrint(). CMainFrame::OnFilePrint"));
    logPrint(QStringLiteral("Restarting acquisition. CMainFrame::OnFilePrint"));
    if (m_restartAcquisition)
        m_restartAcquisition();
    logPrint(QStringLiteral("Restarted acquisition. CMainFrame::OnFilePrint"));
    return printed;
}

void CMainFrame::bindPrintHandlers()
{
    m_graphSource = std::make_unique<DocumentGraphSource>(m_doc);
    m_printLogSink =
        std::make_unique<FunctionPrintLog>([this](const QString &message) { logPrint(message); });
    CGraphView *graph = m_view->graphView();
    m_view->setSource(m_graphSource.get());
    m_historyDisplay = new HistoryDisplay(m_services, m_doc, *m_graphSource, *m_view, this);
    graph->setPrintLog(m_printLogSink.get());
    graph->setReportData(
        [this] { return reportFromDocument(m_doc, ReportSettings::load(m_services.settings)); });
    // Home and End change the baseline in the document.
    connect(graph, &CGraphView::documentChanged, this, [this] { updateCommandUI(); });

    m_router.bind(Handler::FilePrint, [this](const CommandSpec &) { printReport(true); });
    m_router.bind(Handler::PrintPreview, [this](const CommandSpec &) {
        if (takePanelContents())
            m_view->graphView()->FilePrintPreview();
    });
    m_router.bind(Handler::CaptureInMetafile, [this](const CommandSpec &) {
        m_view->graphView()->CaptureInMetafile(CGraphView::defaultCapturePath(),
                                               m_services.prompter);
    });
}

} // namespace helixor
