// The main window's commands on the document: new, open, save, pass/fail and
// the display commands, and the refresh of the panes from the document.
#include "app/CCommentView.h"
#include "app/CFileInformationDlg.h"
#include "app/CHelixorView.h"
#include "app/CInspectionInfoViewBase.h"
#include "app/CInstrumentInfoView.h"
#include "app/CMainFrame.h"
#include "app/CSetInspectionStatusDlg.h"
#include "app/HistoryDisplay.h"
#include "app/ShellServices.h"
#include "core/AppPaths.h"
#include "core/Prompter.h"
#include "core/ThreadPrompter.h"
#include "database/ui/DatabaseSettingsDlg.h"
#include "devices/CCavitonDevice.h"
#include "devices/PortList.h"
#include "document/FileInformation.h"
#include "document/HelixorDoc.h"
#include "session/InstrumentSession.h"
#include "settings/BackupReminder.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "settings/ui/CFindComPortDlg.h"
#include "settings/ui/PreferencesDialog.h"
#include "shell/DisplayCommands.h"
#include "shell/PanelFields.h"
#include "views/DisplaySteps.h"
#include "views/ui/CGraphView.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>

namespace helixor
{

namespace
{
// Both the Open and the Save As dialogs use this filter; a Qt file dialog starts on its first
// entry, the data files.
const QString kFilter = QStringLiteral("Helixor 3.0 Data Files (*.vis);;All Files (*)");
} // namespace

// Copies the document into every pane. The panel's lists are filled first (only once, and only
// while the database is open), then the panel, comment, display type and graph are updated. The
// command states are refreshed last so they match what is now shown.
void CMainFrame::refreshViews()
{
    fillPanelLists();
    m_info->showDocument(m_doc.fields(), m_doc.customerTrackingNumber());
    m_comment->setComment(m_doc.fields().comment);
    m_view->showDisplayType(m_doc.displayType());
    m_view->repaintGraph();
    setWindowTitle(m_doc.title() + QStringLiteral(" - Helixor"));
    updateCommandUI();
}

// Returns false without touching the document when the panel refuses a value. Otherwise it copies
// the panel's fields, tracking number and comment into the document. Every save, print and
// pass/fail step calls this first and stops on false.
bool CMainFrame::takePanelContents()
{
    // A refused field keeps the focus and stops whatever needed the values.
    if (const auto refused = m_info->refusal()) {
        m_services.prompter.showMessage(refused->message, Prompter::Icon::Warning);
        m_info->focusPanelField(refused->field);
        return false;
    }
    // storeInto takes the tracking number by reference, so it starts from the document's value and
    // writes back whatever the panel holds.
    QString tracking = m_doc.customerTrackingNumber();
    m_info->storeInto(m_doc.fields(), tracking);
    m_doc.setCustomerTrackingNumber(tracking);
    m_doc.fields().comment = m_comment->comment();
    return true;
}

// Returns true when the caller may go on: nothing changed, the user said No, or the save
// succeeded. It returns false on Cancel or on a failed or refused save, which keeps New and Open
// from discarding the document.
bool CMainFrame::saveModified()
{
    // Typed but not yet taken values count as changes too.
    DocumentFields typed = m_doc.fields();
    QString tracking = m_doc.customerTrackingNumber();
    m_info->storeInto(typed, tracking);
    typed.comment = m_comment->comment();
    const bool panelChanged =
        !(typed == m_doc.fields()) || tracking != m_doc.customerTrackingNumber();
    if (!m_doc.isModified() && !panelChanged)
        return true;
    // Yes defers to saveDocument, so a refused field or a cancelled Save As also stops the caller.
    // Any answer other than Yes or No counts as Cancel.
    switch (m_services.prompter.askYesNoCancel(
        QStringLiteral("Save changes to %1?").arg(m_doc.title()))) {
    case Prompter::Answer::Yes:
        return saveDocument();
    case Prompter::Answer::No:
        return true;
    default:
        return false;
    }
}

// Only a file that opened goes into the recent list. The panes are refreshed either way, and the
// result tells the recent-file command whether to drop its entry.
bool CMainFrame::openFile(const QString &path)
{
    const bool ok = m_doc.OnOpenDocument(path);
    if (ok)
        m_services.recentFiles.add(path);
    refreshViews();
    return ok;
}

bool CMainFrame::saveDocument()
{
    // A document that has never been saved has no path and goes through Save As, which asks for a
    // status and a name.
    if (m_doc.pathName().isEmpty())
        return saveAsFile();
    if (!takePanelContents())
        return false;
    const bool ok = m_doc.OnSaveDocument(m_doc.pathName());
    if (ok)
        notifyInspectionSaved(m_doc.pathName());
    refreshViews();
    return ok;
}

bool CMainFrame::saveAsFile()
{
    // A status of 0 means pass or fail has not been set. Only 1 or 2 from the dialog lets the save
    // go on, and these match the Pass and Fail commands. Without an m_askStatus handler the status
    // stays 0 and Save As stops.
    if (m_doc.InspectionStatus() == 0) {
        const int status = m_askStatus ? m_askStatus() : 0;
        if (status != 1 && status != 2)
            return false;
        m_doc.setInspectionStatus(status);
    }
    if (!takePanelContents())
        return false;
    // With a serial number the document proposes its own file name, and that file's folder is
    // created beforehand. Without one, the current path is offered, or the title for a new
    // document.
    QString suggested;
    if (!m_doc.fields().serialNumber.isEmpty()) {
        suggested = m_doc.suggestedFileName();
        QDir().mkpath(QFileInfo(suggested).absolutePath());
    } else {
        suggested = m_doc.pathName().isEmpty() ? m_doc.title() : m_doc.pathName();
    }
    // An empty path means the dialog was cancelled or no m_askSavePath handler is set; nothing is
    // written then.
    const QString path = m_askSavePath ? m_askSavePath(suggested) : QString();
    if (path.isEmpty())
        return false;
    const bool ok = m_doc.OnSaveDocument(path);
    if (ok) {
        notifyInspectionSaved(path);
        m_services.recentFiles.add(path);
        // A file read from an inspection record was printed when it was made.
        if (!m_doc.loadedInspection() &&
            PreferenceValues::load(m_services.settings).autoprintFileOnFirstSave)
            m_view->graphView()->FilePrint(false);
    }
    refreshViews();
    return ok;
}

// Passes the status, both record IDs and the path to whoever listens for saved inspections, once a
// write has succeeded.
void CMainFrame::notifyInspectionSaved(const QString &path)
{
    emit inspectionSaved(m_doc.InspectionStatus(), m_doc.recordIds.inspectionRecordID, path,
                         m_doc.recordIds.dataFileID);
}

// The command states are refreshed because whether the window may close affects what is enabled.
void CMainFrame::setAllowClose(bool allow)
{
    m_allowClose = allow;
    updateCommandUI();
}

// The document records the type before the view shows it, so a later refreshViews keeps the same
// display.
void CMainFrame::showDisplayType(int type)
{
    m_doc.setDisplayType(type);
    m_view->showDisplayType(type);
    if (m_historyDisplay) {
        // The serial number as typed in the panel names the cylinder.
        if (type == DisplayType::History)
            takePanelContents();
        m_historyDisplay->displayShown(type);
    }
    updateCommandUI();
}

// The file dialogs and the status dialog are reached only through the m_ask members. saveAsFile
// and the Open command treat a missing member as a cancel.
void CMainFrame::bindDocumentHandlers()
{
    m_askOpenPath = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(), kFilter);
    };
    m_askSavePath = [this](const QString &suggested) {
        QFileDialog dlg(this, QStringLiteral("Save As"), suggested, kFilter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("vis"));
        // When the user types no extension, ".vis" is added. An empty selection comes back as an
        // empty string, which callers read as a cancel.
        return dlg.exec() == QDialog::Accepted ? dlg.selectedFiles().value(0) : QString();
    };
    m_askStatus = [this] { return CSetInspectionStatusDlg::ask(this); };

    auto bind = [this](Handler h, std::function<void(const CommandSpec &)> fn) {
        m_router.bind(h, std::move(fn));
    };
    // saveModified runs first, so Cancel leaves the current document and panes untouched.
    bind(Handler::FileNew, [this](const CommandSpec &) {
        if (!saveModified())
            return;
        m_doc.OnNewDocument();
        refreshViews();
    });
    bind(Handler::FileOpen, [this](const CommandSpec &) {
        if (!saveModified())
            return;
        const QString path = m_askOpenPath ? m_askOpenPath() : QString();
        if (!path.isEmpty())
            openFile(path);
    });
    // checkValue is the index into the recent list. An empty entry returns before any save prompt.
    // If the open fails, the entry at that same index is removed.
    bind(Handler::RecentFile, [this](const CommandSpec &spec) {
        const QString path = m_services.recentFiles.at(spec.checkValue);
        if (path.isEmpty() || !saveModified())
            return;
        if (!openFile(path))
            m_services.recentFiles.remove(spec.checkValue);
    });
    bind(Handler::FileSave, [this](const CommandSpec &) { saveDocument(); });
    bind(Handler::SaveAsFile, [this](const CommandSpec &) { saveAsFile(); });
    // Once the dialog is accepted, the database settings are read again the same way as at
    // startup, using today's date and the system locale.
    bind(Handler::DatabaseSettings, [this](const CommandSpec &) {
        CDatabaseSettings dlg(m_services.settings, m_services.prompter, AppPaths::dataFolder(),
                              this);
        if (dlg.exec() != QDialog::Accepted)
            return;
        m_services.database =
            BackupReminder::settingsAtStartup(m_services.settings, QDate::currentDate(), QLocale());
        if (!dlg.exitRequired())
            return;
        // The dialog has said why; the database closes and so does the program.
        if (m_services.closeDatabase)
            m_services.closeDatabase();
        // Marking the database closed makes the editors and forms receive no connection while the
        // window closes.
        m_services.databaseOpen = false;
        close();
    });
    bind(Handler::FileInformation, [this](const CommandSpec &) {
        CFileInformationDlg dlg(FileInformation::lines(m_doc.fields()), this);
        dlg.exec();
    });
    bind(Handler::SetDisplayType,
         [this](const CommandSpec &spec) { showDisplayType(spec.checkValue); });
    // nextDisplayType steps on from the current type, and showDisplayType keeps the document, the
    // view and the history display in step.
    bind(Handler::NextView,
         [this](const CommandSpec &) { showDisplayType(nextDisplayType(m_doc.displayType())); });
    bind(Handler::ZoomIn, [this](const CommandSpec &) {
        // Zoom and baseline removal live in the document, so only the graph is repainted and the
        // panel is left alone.
        m_doc.setZoom(zoomIn(m_doc.zoom()));
        m_view->repaintGraph();
    });
    bind(Handler::ZoomOut, [this](const CommandSpec &) {
        m_doc.setZoom(zoomOut(m_doc.zoom()));
        m_view->repaintGraph();
    });
    bind(Handler::SubtractMore, [this](const CommandSpec &) {
        m_doc.setBaselineRemoval(subtractMore(m_doc.baselineRemoval()));
        m_view->repaintGraph();
    });
    bind(Handler::SubtractLess, [this](const CommandSpec &) {
        m_doc.setBaselineRemoval(subtractLess(m_doc.baselineRemoval()));
        m_view->repaintGraph();
    });
    bind(Handler::SetDataSource, [this](const CommandSpec &spec) {
        m_doc.setDataSource(spec.checkValue);
        m_view->repaintGraph();
    });
    bind(Handler::Preferences, [this](const CommandSpec &) {
        // The port the instrument is on now is offered even when the system does not list it
        // (the simulator's terminal).
        QList<PortChoice> known;
        // The instrument's current port is listed first and marked as in use, and any extra paths
        // follow it.
        if (m_session)
            known.append({m_session->portName(), QStringLiteral("in use by the instrument")});
        for (const QString &path : extraPortPaths())
            known.append({path, QString()});
        PreferencesDialog dlg(m_services.settings, m_services.prompter, systemPortChoices(), known,
                              this);
        // The search moves the instrument from port to port; it runs only with an instrument.
        const QString portBefore = m_session ? m_session->portName() : QString();
        bool searched = false;
        if (m_session) {
            dlg.setInstrumentPortFinder([this, &searched](QWidget *parent) {
                searched = true;
                CFindComPortDlg::HelixorSearch search;
                search.instrument = &m_session->instrument();
                search.prompter = &m_session->prompter();
                search.stopAcquisition = [this] { m_session->stopAcquisition(); };
                // While the search waits on a port, events pending on the session are delivered so
                // its prompts still show.
                search.waitHook = [this] { m_session->deliverPending(); };
                search.extraPaths = extraPortPaths();
                return CFindComPortDlg::findHelixor(search, parent);
            });
        }
        // The gauge's search moves it from port to port as well.
        CCavitonDevice *gauge = m_services.depthGauge;
        const QString gaugePortBefore = gauge ? gauge->portName() : QString();
        bool gaugeSearched = false;
        if (gauge) {
            dlg.setDepthGaugePortFinder([this, gauge, &gaugeSearched](QWidget *parent) {
                gaugeSearched = true;
                // The gauge search reports through a ThreadPrompter over the main prompter. The
                // wait hook flushes its pending messages while the search waits.
                ThreadPrompter prompter(m_services.prompter);
                CFindComPortDlg::CavitonSearch search;
                search.gauge = gauge;
                search.prompter = &prompter;
                search.waitHook = [&prompter] { prompter.deliverPending(); };
                search.extraPaths = extraPortPaths();
                return CFindComPortDlg::findCaviton(search, parent);
            });
        }
        const bool accepted = dlg.exec() == QDialog::Accepted;
        if (accepted)
            applyHydroSettings();
        if (gauge) {
            // Example: the gauge sat on COM3 and a search left it on COM5. If the dialog is
            // cancelled or its port is unchanged, the target is COM3 and the gauge moves back. If
            // the port was changed and accepted, the target is the saved Caviton port instead.
            const bool changed = accepted && dlg.portChanges().depthGauge;
            const QString target =
                changed ? PortSettings::load(m_services.settings).dataPortCaviton : gaugePortBefore;
            if ((changed || gaugeSearched) && gauge->portName() != target)
                gauge->SetPortName(target);
        }
        // This is read after the dialog so it holds any port that was just accepted.
        const QString dataPort = PortSettings::load(m_services.settings).dataPort;
        if (m_session) {
            // A changed port takes the saved one (a port just found stays open). Otherwise the
            // instrument goes back to the port it had: a search leaves it on the last port
            // tried, which is nobody's choice.
            const bool changed = accepted && dlg.portChanges().instrument;
            const QString target = changed ? dataPort : portBefore;
            if ((changed || searched) && m_session->portName() != target) {
                // Acquisition stops before the port changes, so no read runs on the port being
                // switched.
                m_session->stopAcquisition();
                m_session->instrument().SetPortName(target);
            }
        }
        if (!accepted)
            return;
        // Other devices reopen on their changed ports once they exist.
        // Only the values the document itself keeps (its folder and file naming) make it
        // worth saving again; an OK that changed nothing, or only the printing or the
        // devices, leaves the inspection as it was.
        const DocumentPreferences before = m_doc.preferences();
        // The document's preferences are compared before and after reloading. Only a real
        // difference marks the document modified, and so asks to save it again.
        m_doc.LoadPreferences();
        if (!(m_doc.preferences() == before))
            m_doc.setModified(true);
        // The instrument pane shows the port in use, or the saved data port when no instrument
        // session exists.
        m_instrument->setPort(m_session ? m_session->portName() : dataPort);
        update();
    });

    // A display picked in the view goes through the same path as the menu commands.
    connect(m_view, &CHelixorView::displayTypeSelected, this,
            [this](int type) { showDisplayType(type); });
}

} // namespace helixor
