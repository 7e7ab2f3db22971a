// What Start and Stop Recording need from outside the document: the panel,
// the views, the shop's records, the alloy rule and the last calibration.
#include "app/CInspectionInfoViewBase.h"
#include "app/CMainFrame.h"
#include "app/InspectionRecordCommands.h"
#include "app/ShellServices.h"
#include "database/HelixorODBCDatabase.h"
#include "document/HelixorDoc.h"
#include "document/LastCalibration.h"
#include "document/PSIFormData.h"
#include "document/RecordingControl.h"
#include "records/AlloyRule.h"
#include "records/CylinderHistory.h"
#include "records/ShopRecord.h"
#include "records/ui/CLuxferAlloyDlg.h"
#include "reports/InspectionListReport.h"
#include "reports/InspectionSearchFilter.h"
#include "reports/ui/CInspectionListGridDlg.h"
#include "session/InstrumentSession.h"

namespace helixor
{

namespace
{
// The inspection form's item that keeps the cylinder model the alloy rule
// asked for, so that it is asked only once per inspection.
constexpr int kCylinderModelItem = 104;
} // namespace

void CMainFrame::wireRecordingHooks()
{
    RecordingControl::Hooks hooks;
    hooks.takePanelContents = [this] { return takePanelContents(); };
    hooks.updateAllViews = [this] { refreshViews(); };
    hooks.focusField = [this](RecordingControl::Field field) {
        if (m_info)
            m_info->focusField(field);
    };
    hooks.alloyClass = [this](const CHelixorDoc &) {
        DocumentFields &f = m_doc.fields();
        CPSIFormData &form = m_doc.inspectionForm();
        QString model = form.text(kCylinderModelItem);
        const int alloy = DetermineAlloy(
            luxferAlloyModels(), f.manufacturer, f.originalManufacturingDate, model,
            [this] { return CLuxferAlloyDlg::choose(m_services.prompter, this); },
            m_services.prompter);
        form.setText(kCylinderModelItem, model);
        return alloy;
    };
    if (m_services.lastCalibration)
        hooks.copyCurrentCalibration = [this](CHelixorDoc &doc) {
            m_services.lastCalibration->copyInto(doc);
        };
    if (m_services.connection) {
        hooks.loadShopInformation = [this](CHelixorDoc &doc) {
            if (m_services.databaseOpen)
                LoadShopRecord(*m_services.connection, m_services.shopId, doc.fields());
        };
        hooks.showPreviousInspections = [this](const QString &serialNumber) {
            if (!m_services.databaseOpen)
                return;
            // Only inspections that are not deleted decide whether the list
            // comes up; once it does, it is the full history of the cylinder.
            const auto rows = ReadCylinderHistory(*m_services.connection, serialNumber);
            if (!rows || rows->isEmpty())
                return;
            // Like every inspection list it shares the search of this run (a
            // saved report carries it); the serial number alone picks the rows.
            InspectionSearchFilter ownFilter;
            InspectionSearchFilter &filter =
                m_recordCommands ? m_recordCommands->searchFilter() : ownFilter;
            InspectionListReport::Options options;
            options.serialOnly = serialNumber;
            InspectionListReport report(*m_services.connection, m_services.settings,
                                        m_services.prompter, filter, options);
            CInspectionListGridDlg dlg(report, m_services.prompter, 0, this);
            dlg.exec();
        };
    }
    m_session->control().setHooks(std::move(hooks));
    bindCalibrationWizard();
}

} // namespace helixor
