// What Start and Stop Recording need from outside the document: the panel,
// the views, and the shop's records.
#include "app/CMainFrame.h"
#include "app/InstrumentSession.h"
#include "document/RecordingControl.h"

namespace helixor
{

void CMainFrame::wireRecordingHooks()
{
    RecordingControl::Hooks hooks;
    hooks.takePanelContents = [this] { return takePanelContents(); };
    hooks.updateAllViews = [this] { refreshViews(); };
    m_session->control().setHooks(std::move(hooks));
}

} // namespace helixor
