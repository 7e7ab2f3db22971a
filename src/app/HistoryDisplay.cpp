/*
 * Reads the open cylinder's earlier inspections when the history display is chosen. read clears
 * the current overlay, then checks the database and serial number, then starts a HistoryLoader.
 * The loader's finished signal hands back an overlay that this object owns and lends to the graph
 * source. Choosing any other display cancels a load still running.
 */
#include "app/HistoryDisplay.h"

#include "app/CHelixorView.h"
#include "app/ShellServices.h"
#include "core/DisplayTypes.h"
#include "core/Prompter.h"
#include "document/HelixorDoc.h"
#include "records/HistoryLoader.h"
#include "trace/AngularTrace.h"
#include "views/DocumentGraphData.h"

namespace helixor
{

HistoryDisplay::HistoryDisplay(ShellServices &services, CHelixorDoc &doc,
                               DocumentGraphSource &source, CHelixorView &view, QObject *parent)
    : QObject(parent), m_services(services), m_doc(doc), m_source(source), m_view(view)
{
}

// The window's graph source goes before its children: it is not told.
HistoryDisplay::~HistoryDisplay() = default;

bool HistoryDisplay::isReading() const
{
    // False before the first read, when no loader exists yet.
    return m_loader && m_loader->isRunning();
}

void HistoryDisplay::displayShown(int displayType)
{
    if (displayType == DisplayType::History) {
        read();
        return;
    }
    if (m_loader)
        m_loader->cancel();
}

void HistoryDisplay::read()
{
    // The old overlay is withdrawn from the source before it is freed, so the graph never paints
    // from a deleted one. The view is repainted empty even when a check below stops the read.
    m_source.setHistory(nullptr);
    m_overlay.reset();
    m_view.repaintGraph();
    if (!m_services.databaseOpen || !m_services.connection) {
        m_services.prompter.showMessage(
            QStringLiteral("The cylinder's history is kept in the database, which is not open."),
            Prompter::Icon::Information);
        return;
    }
    const DocumentFields &f = m_doc.fields();
    const QString serial = f.serialNumber.trimmed();
    if (serial.isEmpty()) {
        m_services.prompter.showMessage(
            QStringLiteral("Enter the cylinder's serial number to see its earlier inspections."),
            Prompter::Icon::Information);
        return;
    }
    // The loader and its connection are made once and reused, so each result reaches a single
    // handler.
    if (!m_loader) {
        m_loader = new HistoryLoader(*m_services.connection, this);
        connect(m_loader, &HistoryLoader::finished, this,
                [this](const HistoryOverlay &overlay, const QString &error) {
                    // On error only the message is shown; the overlay stays empty from the
                    // clearing at the top.
                    if (!error.isEmpty()) {
                        m_services.prompter.showMessage(error, Prompter::Icon::Information);
                        return;
                    }
                    m_overlay = std::make_unique<HistoryOverlay>(overlay);
                    m_source.setHistory(m_overlay.get());
                    m_view.repaintGraph();
                    emit overlayShown();
                });
    }
    CAngularTrace &trace = m_doc.inspectionTrace();
    // With a trace in the document, it and its fields go to the loader as the reference visit;
    // otherwise startStored gets just the serial number.
    if (trace.HasData())
        m_loader->start(serial, ReferenceVisit(trace, f.probeModel, f.threadType,
                                               f.inspectionDate.toDateTime(), f.inspectionStatus,
                                               m_doc.recordIds.inspectionRecordID));
    else
        m_loader->startStored(serial);
}

} // namespace helixor
