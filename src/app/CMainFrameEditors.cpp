// The reference data editors and Shipment Entry of the main window.
#include "app/CMainFrame.h"
#include "app/ShellServices.h"
#include "database/HelixorODBCDatabase.h"
#include "document/HelixorDoc.h"
#include "editors/AdminPassword.h"
#include "editors/ui/CReferenceEditorDlg.h"
#include "editors/ui/CSelectShopDlg.h"
#include "editors/ui/CSelectionValuesPropSheet.h"
#include "editors/ui/CShipmentEntryDlg.h"
#include "records/ShopRecord.h"
#include "settings/SettingsValues.h"
#include "shell/CommandTable.h"

namespace helixor
{

// Each editor gets the connection only while the database is open, and no connection otherwise.
// Inspectors and Shop Information first pass the admin password check through allowProtected.
void CMainFrame::bindEditorHandlers()
{
    // The editors say themselves when the database is closed.
    auto database = [this]() -> CHelixorODBCDatabase * {
        return m_services.databaseOpen ? m_services.connection : nullptr;
    };
    auto allowProtected = [this, database] {
        return AdminPassword::allow(database(), m_askPassword, m_services.prompter);
    };
    m_router.bind(Handler::EditCustomers, [this, database](const CommandSpec &) {
        CReferenceEditorDlg dlg(CReferenceEditorDlg::Kind::Customers, database(),
                                m_services.prompter, this);
        dlg.exec();
        m_panelListsFilled = false; // the panel's lists follow the edits
        refreshViews();
    });
    m_router.bind(Handler::EditInspectors, [this, database, allowProtected](const CommandSpec &) {
        if (!allowProtected())
            return;
        CReferenceEditorDlg dlg(CReferenceEditorDlg::Kind::Inspectors, database(),
                                m_services.prompter, this);
        dlg.exec();
        // Clearing the flag makes fillPanelLists read the lists again during refreshViews.
        m_panelListsFilled = false;
        refreshViews();
    });
    m_router.bind(Handler::EditSelectionValues, [this, database](const CommandSpec &) {
        CSelectionValuesPropSheet sheet(
            database(), m_services.prompter,
            PreferenceValues::load(m_services.settings).usePipeMfgSizeWaterCapMainScreen, this);
        sheet.exec();
        m_panelListsFilled = false;
        refreshViews();
    });
    m_router.bind(Handler::ShopInformation, [this, database, allowProtected](const CommandSpec &) {
        CSelectShopDlg dlg(database(), m_services.prompter, m_services.settings, m_services.shopId,
                           allowProtected, this);
        if (dlg.exec() != QDialog::Accepted)
            return;
        // The dialog stores the chosen shop in the settings. It is read back from there and loaded
        // into the document's fields only when the database is open.
        m_services.shopId = ShopInformation::load(m_services.settings).shopId;
        if (CHelixorODBCDatabase *db = database())
            LoadShopRecord(*db, m_services.shopId, m_doc.fields());
        refreshViews();
    });
    m_router.bind(Handler::ShipmentEntry, [this, database](const CommandSpec &) {
        // Shipments have nothing to do with the panel's lists, so neither the lists nor the panes
        // are refreshed afterwards.
        CShipmentEntryDlg dlg(database(), m_services.prompter, this);
        dlg.exec();
    });
}

} // namespace helixor
