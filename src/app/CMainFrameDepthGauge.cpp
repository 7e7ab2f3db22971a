// The depth gauge's video probe commands of the main window.
#include "app/CMainFrame.h"
#include "app/ShellServices.h"
#include "core/DisplayTypes.h"
#include "depthgauge/ui/CIriscamProbeTestDlg.h"
#include "depthgauge/ui/CKTIriscamVideoCalDlg.h"
#include "depthgauge/ui/CVideoWindow.h"
#include "devices/CCavitonDevice.h"
#include "document/HelixorDoc.h"
#include "trace/CalibrationResult.h"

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
    // The gauge's own commands exist only with a gauge (the application always
    // has one).
    if (!m_services.depthGauge)
        return;
    m_router.bind(Handler::IriscamVideoCalibration, [this](const CommandSpec &) {
        CCavitonDevice &gauge = *m_services.depthGauge;
        CKTIriscamVideoCalDlg dialog(gauge, m_services.prompter, this);
        dialog.setLivePosition(&m_doc.secondProbePosition());
        int displayBefore = 0;
        dialog.setStartedHandler([this, &displayBefore] {
            displayBefore = m_doc.displayType();
            showDisplayType(DisplayType::AccelerometerCalibration);
        });
        dialog.exec();
        DocumentFields &fields = m_doc.fields();
        if (dialog.opened()) {
            const IriscamPositionCalibration::UnitData unit = dialog.unitData();
            fields.depthGaugeSerialNumber = unit.unitId;
            fields.depthGaugeFirmwareVersion = unit.firmwareVersion;
            fields.depthGaugeOnTime = TimeSpan::fromDays(unit.onTimeDays);
            fields.depthGaugeFactoryCalibrationDate = unit.calibrationDate;
            m_doc.setModified(true);
        }
        // Cancel leaves the display as it is.
        if (!dialog.finishChosen())
            return;
        if (displayBefore > 0)
            showDisplayType(displayBefore);
        const CCavitonDevice::PositionRange range = dialog.range();
        CCalibrationResult &result = m_doc.depthGaugeCalibrationResult();
        result.minimumX = range.minX;
        result.maximumX = range.maxX;
        result.minimumY = range.minY;
        result.maximumY = range.maxY;
        fields.depthGaugeFirmwareVersion = gauge.firmwareVersion();
    });
    m_router.bind(Handler::TestIriscamPositionSensor, [this](const CommandSpec &) {
        CIriscamProbeTestDlg dialog(*m_services.depthGauge, m_services.prompter, this);
        if (dialog.begin())
            dialog.exec();
    });
}

} // namespace helixor
