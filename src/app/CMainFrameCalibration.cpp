// The calibration wizard (F4) from the main window.
#include "app/CHelixorView.h"
#include "app/CInspectionInfoViewBase.h"
#include "app/CMainFrame.h"
#include "app/CPositionCalibrationErrorDlg.h"
#include "app/InspectionRecordCommands.h"
#include "app/ShellServices.h"
#include "calibration/CalibrationWizardModel.h"
#include "calibration/ui/CCalWizPropertySheet.h"
#include "core/AppPaths.h"
#include "database/HelixorODBCDatabase.h"
#include "document/HelixorDoc.h"
#include "session/InstrumentSession.h"
#include "shell/AppVersion.h"
#include "shell/CommandIds.h"
#include "views/labels/Labels.h"
#include "views/ui/CLabelPreviewDlg.h"

#include <QComboBox>
#include <QPointer>

namespace helixor
{

namespace
{
// The calibration certificate on the label printer of the settings. A label
// that cannot be printed is left out silently, as every label is.
void printCertificate(CHelixorDoc &doc, const SettingsStore &settings)
{
    // A label document is built from the settings on each print and is released when the function
    // returns.
    const std::unique_ptr<LabelDocument> labels = LabelDocument::create(settings);
    printCalibrationLabel(doc, labels.get(), AppPaths::dataFolder());
}
} // namespace

// The handler reads m_calibrationForClient to run the wizard in automation mode.
// m_calibrationFinished is cleared first so that an earlier run's result is never reported. When
// the handler returns early for want of a session, the dispatch can still be Done while
// m_calibrationFinished stays false, so the result is false.
bool CMainFrame::runCalibrationForClient()
{
    m_calibrationFinished = false;
    m_calibrationForClient = true;
    const bool ran = runCommand(CommandId::CalibrationWizard);
    m_calibrationForClient = false;
    return ran && m_calibrationFinished;
}

void CMainFrame::bindLabelCommands()
{
    // Both label commands are bound with or without an instrument session.
    m_router.bind(Handler::PrintCalibrationCertificate,
                  [this](const CommandSpec &) { printCertificate(m_doc, m_services.settings); });
    m_router.bind(Handler::PrintLabelPreview, [this](const CommandSpec &) {
        CLabelPreviewDlg dlg(m_doc, m_services.settings, AppPaths::dataFolder(), this);
        dlg.exec();
    });
}

void CMainFrame::bindCalibrationWizard()
{
    m_router.bind(Handler::CalibrationWizard, [this](const CommandSpec &) {
        // Without an instrument session the command does nothing.
        if (!m_session)
            return;
        // The database is handed over only while it is open, else as null. The version is the
        // version text with its dots removed and read as an integer: "3.2.1" becomes 321.
        // Automation mode is on when the program was started by automation or the run came through
        // runCalibrationForClient().
        CalibrationWizardModel::Services services{
            m_doc,
            m_session->instrument(),
            m_session->acquisition(),
            m_session->control(),
            m_services.settings,
            m_session->prompter(),
            m_services.databaseOpen ? m_services.connection : nullptr,
            m_services.lastCalibration,
            m_services.shopId,
            AppVersion::current().text().remove(QLatin1Char('.')).toInt(),
            m_services.testingMode,
            m_services.startedByAutomation || m_calibrationForClient};
        // Null until the sheet exists; the QPointer also clears itself when the sheet is
        // destroyed. That lets rangeProblem parent its dialog to the sheet while it is open and to
        // the main window otherwise.
        QPointer<CCalWizPropertySheet> sheet;
        CalibrationWizardModel::Hooks hooks;
        hooks.takePanelContents = [this] { return takePanelContents(); };
        hooks.rangeProblem = [this, &sheet](const PositionRangeReport &report) {
            CPositionCalibrationErrorDlg dlg(report, sheet ? static_cast<QWidget *>(sheet.data())
                                                           : static_cast<QWidget *>(this));
            dlg.exec();
        };
        hooks.showDisplayType = [this](int type) { showDisplayType(type); };
        // A new inspector is added to the panel's "inspector" pick list only when no entry has
        // exactly that name, and its id is kept as the item's data.
        hooks.inspectorAdded = [this](const CalibrationWizardModel::Inspector &inspector) {
            if (!m_info)
                return;
            if (auto *list = m_info->findChild<QComboBox *>(QStringLiteral("inspector")))
                if (list->findText(inspector.name, Qt::MatchExactly) < 0)
                    list->addItem(inspector.name, inspector.id);
        };
        hooks.refreshPanel = [this] { refreshViews(); };
        hooks.printCalibrationLabel = [this] { printCertificate(m_doc, m_services.settings); };
        hooks.saveToDatabase = [this](const SaveToDatabaseOptions &options) {
            // False when no record commands exist, as well as when the save itself fails.
            return m_recordCommands && m_recordCommands->saveToDatabase(options);
        };
        hooks.stepEntered = [this](WorkflowStep step) {
            // The standard's recording step is reported only once that recording has its first
            // sample; every other step is reported at once.
            if (step == WorkflowStep::RecordStandard)
                reportStepOnceRecording(step);
            else
                reportStep(step);
        };

        // begin() runs before the sheet is built. The sheet pointer is set right after
        // construction, so hooks fired during exec() can already use it as their parent.
        CalibrationWizardModel model(services, std::move(hooks));
        model.begin();
        CCalWizPropertySheet wizard(model, this);
        sheet = &wizard;
        // end() runs only when the wizard was accepted. The step report, the refresh, the graph
        // repaint and the command update run after Cancel as well.
        m_calibrationFinished = wizard.exec() == QDialog::Accepted;
        if (m_calibrationFinished)
            model.end();
        reportStep(WorkflowStep::CalibrationEnded);
        refreshViews();
        m_view->repaintGraph();
        updateCommandUI();
    });
}

} // namespace helixor
