// The main window's side of the instrument: Start/Stop Recording, the idle
// stream, position calibration by turning the probe, the live display and the
// acquisition around printing and closing.
#include "app/CHelixorView.h"
#include "app/CInstrumentInfoView.h"
#include "app/CMainFrame.h"
#include "app/CPositionCalibrationErrorDlg.h"
#include "app/CProbePositionTestDlg.h"
#include "app/InstrumentServiceCommands.h"
#include "app/ShellServices.h"
#include "devices/CCavitonDevice.h"
#include "devices/CHelixorXP.h"
#include "document/FileInformation.h"
#include "document/HelixorDoc.h"
#include "session/InstrumentSession.h"
#include "shell/DisplayCommands.h"
#include "views/DocumentGraphData.h"
#include "views/ui/CGraphView.h"

#include <QDateTime>
#include <QDockWidget>
#include <QTimer>

namespace helixor
{

void CMainFrame::attachInstrument(InstrumentSession *session)
{
    m_session = session;
    if (!session)
        return;
    m_instrument->setPort(session->portName());
    // A Yes to the connection checks' offer opens the update once the failed
    // command has returned, not inside it.
    session->instrument().setFirmwareUpdateHandler([this] {
        QMetaObject::invokeMethod(
            this, [this] { updateHelixorFirmware(); }, Qt::QueuedConnection);
    });

    wireRecordingHooks();

    m_graphSource->setLiveValues([this, session] {
        CHelixorXP &xp = session->instrument();
        GraphLiveValues live;
        // The position calibration display shows the video probe's circle
        // while the depth gauge streams in calibration mode.
        if (const CCavitonDevice *gauge = m_services.depthGauge) {
            live.videoSuppliesPosition =
                gauge->isStreamRunning() &&
                gauge->streamMode.load() == CCavitonDevice::CalibrationStream;
            live.videoSpeed = gauge->turnsPerMinute.load();
        }
        live.acquisitionRunning = session->acquisition().isRunning();
        live.recording = live.acquisitionRunning && xp.recording.load();
        live.latestSignal = xp.lastSignal.load();
        live.latestAngle = xp.lastAngle.load();
        live.speed = xp.speed.load();
        return live;
    });

    // Zoom and baseline set by the thread reach the document here, on the
    // window's thread, as often as the display repaints.
    m_displayTimer = new QTimer(this);
    connect(m_displayTimer, &QTimer::timeout, this, [this] {
        if (!m_session)
            return;
        if (m_session->acquisition().isRunning())
            m_session->sink().applyDisplayValues();
        m_instrument->setConnected(m_session->instrument().isPortOpen());
    });
    m_displayTimer->start(CGraphView::kRefreshMilliseconds);

    m_instrument->setGaugeSource([this, session] {
        const CHelixorXP &xp = session->instrument();
        const DocumentFields &f = m_doc.fields();
        SpeedGauge::Values v;
        v.speed = xp.speed.load();
        v.peakSpeed = xp.peakSpeed.load();
        v.serialNumber = xp.serialNumber();
        v.probeType = f.probeModel;
        v.instrumentNumber = f.unitSerialNumber;
        v.firmware = FileInformation::versionText(f.firmwareVersion);
        v.software = FileInformation::versionText(f.softwareVersion);
        return v;
    });
    session->setRangeProblemHandler([this](const PositionRangeReport &report) {
        CPositionCalibrationErrorDlg dlg(report, this);
        dlg.exec();
    });

    m_router.bind(Handler::StartRecording, [this](const CommandSpec &) {
        if (m_session->startRecording())
            reportStepOnceRecording(WorkflowStep::RecordingStarted);
        m_view->repaintGraph();
    });
    m_router.bind(Handler::StopRecording, [this](const CommandSpec &) {
        const bool wasRecording = isRecording();
        m_session->stopRecording();
        if (wasRecording)
            reportStep(WorkflowStep::RecordingStopped);
        m_view->repaintGraph();
    });
    m_serviceCommands = new InstrumentServiceCommands(*this, *session);
    m_serviceCommands->bind(m_router);
    m_router.bind(Handler::StartAcqThread, [this](const CommandSpec &) { m_session->startIdle(); });
    m_router.bind(Handler::StartAccelerometerAcq, [this](const CommandSpec &) {
        if (!m_session->positionCalibrationRunning() && m_session->startPositionCalibration())
            showDisplayType(DisplayType::AccelerometerCalibration);
    });
    m_router.bind(Handler::ClearAccelerometerAcq, [this](const CommandSpec &) {
        m_session->clearPositionData();
        m_view->repaintGraph();
    });
    // Stopping also finishes the calibration (leaves the mode and checks the
    // ranges), so that turning the probe here is enough to start recording.
    m_router.bind(Handler::StopAccelerometerAcq, [this](const CommandSpec &) {
        if (m_session->positionCalibrationRunning())
            m_session->finishPositionCalibration();
        else
            m_session->stopAcquisition();
        m_view->repaintGraph();
    });
    m_router.bind(Handler::TestProbePositionSensor, [this](const CommandSpec &) {
        CProbePositionTestDlg dlg(m_session->instrument(), m_session->acquisition(),
                                  m_services.prompter, this);
        if (dlg.begin())
            dlg.exec();
    });

    setAcquisitionControl([this] { return m_session->stopAcquisition(); },
                          [this] {
                              if (m_session->instrument().isPortOpen())
                                  m_session->acquisition().StartAcquisition(false);
                          });
    updateCommandUI();
}

void CMainFrame::reportStep(WorkflowStep step)
{
    if (m_stepObserver)
        m_stepObserver(step);
}

void CMainFrame::reportStepOnceRecording(WorkflowStep step)
{
    if (!m_stepObserver)
        return;
    // The acquisition thread starts the stream by itself, and the trace's
    // angle 0 is wherever the probe is at its first sample: a hand that moved
    // before then would shift every angle of the inspection.
    if (!m_session)
        return;
    auto *poll = new QTimer(this);
    poll->setInterval(20);
    const int before = m_session->sink().recorded();
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + kFirstSampleWaitMs;
    connect(poll, &QTimer::timeout, this, [this, poll, step, before, deadline] {
        // Only the new stream records; the idle one before it did not.
        const bool recorded = m_session && m_session->sink().recorded() > before;
        const bool running = m_session && m_session->acquisition().isRunning();
        if (recorded || !running || QDateTime::currentMSecsSinceEpoch() > deadline) {
            poll->deleteLater();
            if (recorded)
                reportStep(step);
        }
    });
    poll->start();
}

void CMainFrame::addSimulatedProbePanel(QWidget *panel)
{
    auto *dock = new QDockWidget(QStringLiteral("Simulated probe"), this);
    dock->setObjectName(QStringLiteral("SimulatedProbeDock"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    dock->setWidget(panel);
    addDockWidget(Qt::RightDockWidgetArea, dock);
}

bool CMainFrame::isRecording() const
{
    return m_session && m_session->control().isRecording();
}

void CMainFrame::stopAcquisitionForClose()
{
    if (m_serviceCommands)
        m_serviceCommands->stopContinuousSweep();
    if (m_session && m_session->acquisition().isRunning())
        m_session->stopAcquisition();
}

} // namespace helixor
