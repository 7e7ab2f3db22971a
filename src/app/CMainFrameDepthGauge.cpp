// The depth gauge's video probe commands of the main window.
#include "app/CMainFrame.h"
#include "app/ShellServices.h"
#include "depthgauge/ui/CIriscamProbeTestDlg.h"
#include "depthgauge/ui/CKTIriscamVideoCalDlg.h"
#include "depthgauge/ui/CVideoWindow.h"
#include "devices/CCavitonDevice.h"

namespace helixor
{

void CMainFrame::bindDepthGaugeHandlers()
{
    // A simulated run shows the synthetic picture; without a capture device
    // the window says there is no video and the rest works on.
    m_router.bind(Handler::TestIriscamVideoProbe, [this](const CommandSpec &) {
        CVideoWindow window(m_services.prompter, m_services.simulated, this);
        window.startVideo();
        window.exec();
    });
    m_router.bind(Handler::IriscamVideoCalibration, [this](const CommandSpec &) {
        if (!m_services.depthGauge)
            return;
        CKTIriscamVideoCalDlg dialog(*m_services.depthGauge, m_services.prompter, this);
        dialog.exec();
    });
    m_router.bind(Handler::TestIriscamPositionSensor, [this](const CommandSpec &) {
        if (!m_services.depthGauge)
            return;
        CIriscamProbeTestDlg dialog(*m_services.depthGauge, m_services.prompter, this);
        if (dialog.begin())
            dialog.exec();
    });
}

} // namespace helixor
