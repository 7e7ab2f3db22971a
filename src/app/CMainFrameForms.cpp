// The inspection form of the main window: Fill Out Inspection Form (F3),
// and Pass and Fail, which mark the form and may open it.
#include "app/CMainFrame.h"
#include "app/ShellServices.h"
#include "database/HelixorODBCDatabase.h"
#include "document/HelixorDoc.h"
#include "forms/FormRecords.h"
#include "forms/InspectionFormCommand.h"
#include "forms/InspectionFormModel.h"
#include "forms/ui/CPSIFormPropSheet.h"
#include "forms/ui/HydroFormPage.h"
#include "shell/CommandTable.h"

namespace helixor
{

namespace
{
CHelixorODBCDatabase *openDatabase(const ShellServices &services)
{
    return services.databaseOpen ? services.connection : nullptr;
}
} // namespace

void CMainFrame::bindFormHandlers()
{
    m_router.bind(Handler::InspectionForm, [this](const CommandSpec &) { openInspectionForm(); });
    m_router.bind(Handler::PassInspection, [this](const CommandSpec &) { setPassFail(1); });
    m_router.bind(Handler::FailInspection, [this](const CommandSpec &) { setPassFail(2); });
}

bool CMainFrame::openInspectionForm()
{
    CHelixorODBCDatabase *db = openDatabase(m_services);
    InspectionFormCommand command(m_doc, m_services.settings, m_services.prompter);
    command.setDatabase(db);
    InspectionFormCommand::Hooks hooks;
    hooks.takePanelContents = [this] { return takePanelContents(); };
    hooks.refreshViews = [this] { refreshViews(); };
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
