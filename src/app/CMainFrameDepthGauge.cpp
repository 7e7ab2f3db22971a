// The depth gauge's commands of the main window: its probes, its video
// probe, its test against the reference gauge, and the pit depth view.
#include "app/CMainFrame.h"
#include "app/ShellServices.h"
#include "core/AppPaths.h"
#include "core/DisplayTypes.h"
#include "database/HelixorODBCDatabase.h"
#include "depthgauge/PitDepthReadout.h"
#include "depthgauge/ui/CCavitonICVideoDlg.h"
#include "depthgauge/ui/CCavitonInternalDlg.h"
#include "depthgauge/ui/CCorrosionGaugeTestDlg.h"
#include "depthgauge/ui/CIriscamProbeTestDlg.h"
#include "depthgauge/ui/CKTCalWizardPropSheet.h"
#include "depthgauge/ui/CKTIriscamVideoCalDlg.h"
#include "depthgauge/ui/CPitDepthMeasurementDlg.h"
#include "depthgauge/ui/CVideoWindow.h"
#include "devices/CCavitonDevice.h"
#include "document/HelixorDoc.h"
#include "document/KTMeasurement.h"
#include "forms/FormDepthTools.h"
#include "session/InstrumentSession.h"
#include "settings/SettingsValues.h"
#include "trace/CalibrationResult.h"
#include "views/labels/LabelDocument.h"
#include "views/labels/Labels.h"

namespace helixor
{

namespace
{

// The inspection form's depth and video buttons, run on the gauge's windows.
class GaugeFormTools : public FormDepthTools
{
public:
    // All three must be set before the form uses the tools; bindDepthGaugeHandlers() sets them.
    std::function<bool(CKTMeasurementList &)> internal;
    std::function<bool(CKTMeasurementList &)> video;
    std::function<bool(QString &)> external;

    // Always true, so the form's buttons are enabled whenever these tools are installed.
    bool available() const override { return true; }
    bool openInternalProbe(CKTMeasurementList &list) override { return internal(list); }
    bool openVideoProbe(CKTMeasurementList &list) override { return video(list); }
    bool openExternalProbe(QString &recorded) override { return external(recorded); }
};

} // namespace

void CMainFrame::bindDepthGaugeHandlers()
{
    // The gauge's own commands exist only with a gauge (the application always
    // has one); without it the video probe's picture alone can be looked at.
    if (!m_services.depthGauge) {
        // Without a gauge only this bare video window is bound, and setFormDepthTools() is never
        // called here, so the form's depth and video buttons stay disabled.
        m_router.bind(Handler::TestIriscamVideoProbe, [this](const CommandSpec &) {
            CVideoWindow window(m_services.prompter, m_services.simulated, this);
            window.startVideo();
            window.exec();
        });
        return;
    }
    // Iriscam Video Calibration; true when Finish kept a calibration.
    const auto calibrateIriscam = [this]() -> bool {
        // Shared by the menu command, the video probe test and the form's video button; it reports
        // the live position of the document's second probe.
        CCavitonDevice &gauge = *m_services.depthGauge;
        CKTIriscamVideoCalDlg dialog(gauge, m_services.prompter, this);
        dialog.setLivePosition(&m_doc.secondProbePosition());
        // Stays 0 unless the dialog reports that it started. The start handler saves the display
        // type and switches to the accelerometer calibration display.
        int displayBefore = 0;
        dialog.setStartedHandler([this, &displayBefore] {
            displayBefore = m_doc.displayType();
            showDisplayType(DisplayType::AccelerometerCalibration);
        });
        dialog.exec();
        DocumentFields &fields = m_doc.fields();
        // The unit's identity is taken into the document whenever the unit was opened, even after
        // Cancel, and the document is then marked modified.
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
            return false;
        // The earlier display is restored only when the start handler saved one.
        if (displayBefore > 0)
            showDisplayType(displayBefore);
        const CCavitonDevice::PositionRange range = dialog.range();
        CCalibrationResult &result = m_doc.depthGaugeCalibrationResult();
        result.minimumX = range.minX;
        result.maximumX = range.maxX;
        result.minimumY = range.minY;
        result.maximumY = range.maxY;
        // The firmware version is read again from the gauge, replacing the one from the unit data.
        fields.depthGaugeFirmwareVersion = gauge.firmwareVersion();
        // True only when Finish was chosen and the dialog was accepted.
        return dialog.result() == QDialog::Accepted;
    };
    m_router.bind(Handler::IriscamVideoCalibration,
                  [calibrateIriscam](const CommandSpec &) { calibrateIriscam(); });
    // The units are read from the settings on every call, so a change in Preferences reaches the
    // next dialog.
    const auto units = [this] { return PreferenceValues::load(m_services.settings).ktUnits; };
    // The service menu's probe tests work on lists of their own, which are
    // dropped when the window closes.
    m_router.bind(Handler::TestInternalProbe, [this, units](const CommandSpec &) {
        CKTMeasurementList scratch;
        CCavitonInternalDlg dialog(*m_services.depthGauge, m_services.prompter, scratch, units(),
                                   m_services.simulated, this);
        dialog.exec();
    });
    m_router.bind(Handler::TestIriscamVideoProbe, [this, calibrateIriscam](const CommandSpec &) {
        CKTMeasurementList scratch;
        CCavitonICVideoDlg dialog(*m_services.depthGauge, m_services.prompter, m_doc, scratch,
                                  m_services.simulated, this);
        dialog.setCalibrationHandler(calibrateIriscam);
        dialog.exec();
    });
    // The tools are owned by m_gaugeFormTools, and the form gets only a raw pointer to them, so
    // they live as long as the window.
    auto tools = std::make_unique<GaugeFormTools>();
    tools->internal = [this, units](CKTMeasurementList &list) {
        CCavitonInternalDlg dialog(*m_services.depthGauge, m_services.prompter, list, units(),
                                   m_services.simulated, this);
        return dialog.exec() == QDialog::Accepted;
    };
    tools->video = [this, calibrateIriscam](CKTMeasurementList &list) {
        CCavitonICVideoDlg dialog(*m_services.depthGauge, m_services.prompter, m_doc, list,
                                  m_services.simulated, this);
        dialog.setCalibrationHandler(calibrateIriscam);
        return dialog.exec() == QDialog::Accepted;
    };
    // The recorded text is written only when the test dialog is accepted.
    tools->external = [this, units](QString &recorded) {
        CCorrosionGaugeTestDlg dialog(*m_services.depthGauge, units(), this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        recorded = dialog.recordedText();
        return true;
    };
    m_gaugeFormTools = std::move(tools);
    setFormDepthTools(m_gaugeFormTools.get());
    m_router.bind(Handler::CorrosionGaugeTest, [this, units](const CommandSpec &) {
        CCorrosionGaugeTestDlg dialog(*m_services.depthGauge, units(), this);
        dialog.exec();
    });
    // The connection is passed as it stands, along with the settings' units, the testing mode and
    // the document's inspector. Each service label builds its own label document, and the test is
    // finished only when the wizard is accepted.
    m_router.bind(Handler::CavitonCalibrationWizard, [this, units](const CommandSpec &) {
        CavitonCalibrationTest::Services services(*m_services.depthGauge, m_services.prompter);
        services.database = m_services.connection;
        services.units = units();
        services.testingMode = m_services.testingMode;
        services.documentInspectorName = m_doc.fields().inspectorName;
        services.printLabel = [this](const CavitonCalibrationTest::ServiceLabel &label) {
            const std::unique_ptr<LabelDocument> labels =
                LabelDocument::create(m_services.settings);
            printServiceLabel({label.serialNumber, label.testDate, label.inspectorName},
                              labels.get());
        };
        CKTCalWizardPropSheet wizard(std::move(services), this);
        if (wizard.exec() == QDialog::Accepted)
            wizard.test().finish();
    });
    m_router.bind(Handler::MeasurePitDepth, [this](const CommandSpec &) {
        // Pit depth reads through the instrument session, so without one the command does nothing.
        if (!m_session)
            return;
        PitDepthReadout readout(m_session->instrument(), m_session->acquisition(),
                                m_doc.frequencySweep(), m_session->prompter());
        CPitDepthMeasurementDlg dialog(readout, this);
        dialog.exec();
    });
    m_router.bind(Handler::TestIriscamPositionSensor, [this](const CommandSpec &) {
        CIriscamProbeTestDlg dialog(*m_services.depthGauge, m_services.prompter, this);
        // The dialog is shown only when begin() succeeds.
        if (dialog.begin())
            dialog.exec();
    });
}

} // namespace helixor
