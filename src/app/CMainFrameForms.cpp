// The inspection form of the main window: Fill Out Inspection Form (F3),
// and Pass and Fail, which mark the form and may open it.
#include "app/CInspectionInfoViewBase.h"
#include "app/CMainFrame.h"
#include "app/ShellServices.h"
#include "database/HelixorODBCDatabase.h"
#include "document/HelixorDoc.h"
#include "forms/FormRecords.h"
#include "forms/InspectionFormCommand.h"
#include "forms/InspectionFormModel.h"
#include "forms/ui/CLoadCylinderDataDlg.h"
#include "forms/ui/CPSIFormPropSheet.h"
#include "forms/ui/HydroFormPage.h"
#include "shell/CommandTable.h"

namespace helixor
{

namespace
{
// Returns no connection while the database is marked closed, even if a connection object exists.
CHelixorODBCDatabase *openDatabase(const ShellServices &services)
{
    return services.databaseOpen ? services.connection : nullptr;
}
} // namespace

// Pass is status 1 and Fail is 2, the same values Save As requires. Leaving the serial number
// field starts the previous-data lookup.
void CMainFrame::bindFormHandlers()
{
    m_router.bind(Handler::InspectionForm, [this](const CommandSpec &) { openInspectionForm(); });
    m_router.bind(Handler::PassInspection, [this](const CommandSpec &) { setPassFail(1); });
    m_router.bind(Handler::FailInspection, [this](const CommandSpec &) { setPassFail(2); });
    connect(m_info, &CInspectionInfoViewBase::serialNumberLeft, this,
            &CMainFrame::lookupPreviousFromPanel);
}

// The lookup runs only with an open database and only for a document that was not read from an
// inspection record. Any data it loads marks the document modified and is shown.
void CMainFrame::lookupPreviousFromPanel(const QString &serialNumber)
{
    CHelixorODBCDatabase *db = openDatabase(m_services);
    if (!db || m_doc.loadedInspection())
        return;
    const bool loaded = LookupPreviousCylinderData(
        db, m_doc, serialNumber, [this](const QList<PreviousInspection> &rows) {
            // What is typed elsewhere in the panel stays: it goes into the
            // document before the chosen description fills it.
            QString tracking = m_doc.customerTrackingNumber();
            m_info->storeInto(m_doc.fields(), tracking);
            m_doc.setCustomerTrackingNumber(tracking);
            return CLoadCylinderDataDlg::choose(rows, this);
        });
    if (!loaded)
        return;
    m_doc.setModified(true);
    refreshViews();
}

void CMainFrame::fillPanelLists()
{
    CHelixorODBCDatabase *db = openDatabase(m_services);
    // When the database is closed the flag stays false, so the next refresh tries again.
    if (m_panelListsFilled || !db)
        return;
    m_info->fillLists(FormLists::read(db));
    m_panelListsFilled = true;
}

// The command drives the form and calls back through the hooks. It takes the panel contents first
// and refreshes the panes and lists after storing. New customers are added to the panel. runSheet
// shows the property sheet and returns whether it was accepted.
bool CMainFrame::openInspectionForm()
{
    CHelixorODBCDatabase *db = openDatabase(m_services);
    InspectionFormCommand command(m_doc, m_services.settings, m_services.prompter);
    command.setDatabase(db);
    InspectionFormCommand::Hooks hooks;
    hooks.takePanelContents = [this] { return takePanelContents(); };
    // Names the form stored join the panel's lists.
    hooks.refreshViews = [this] {
        m_panelListsFilled = false;
        refreshViews();
    };
    hooks.customerAdded = [this](const QString &name, int id) { m_info->addCustomer(name, id); };
    hooks.runSheet = [this, db](InspectionFormModel &model) {
        model.setDepthTools(m_formDepthTools);
        CPSIFormPropSheet sheet(model, FormLists::read(db), &m_doc, this);
        HydroFormServices hydro = HydroFormServices::fromSettings(m_services.settings);
        hydro.bench = m_services.hydroBench;
        hydro.prompter = &m_services.prompter;
        hydro.db = db;
        // The main and the simplified forms end with the hydro test.
        if (model.kind != 1)
            sheet.addPage(new HydroFormPage(model, sheet.lists(), m_doc, hydro, model.kind == 0),
                          QStringLiteral("Hydro"));
        return sheet.exec() == QDialog::Accepted;
    };
    command.setHooks(std::move(hooks));
    return command.OpenInspectionForm();
}

// A refused panel field stops the status change. The panes are refreshed before the form opens, so
// the new status is already shown when setInspectionStatus asks for the form.
void CMainFrame::setPassFail(int status)
{
    if (!takePanelContents())
        return;
    InspectionFormCommand command(m_doc, m_services.settings, m_services.prompter);
    const bool openForm = command.setInspectionStatus(status);
    refreshViews();
    if (openForm)
        openInspectionForm();
}

} // namespace helixor
