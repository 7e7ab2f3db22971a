/*
 * Owns one link to the unit and the parts built on it. The initializer list creates the
 * thread-safe prompter, the instrument, the document sink, the acquisition stream and the
 * recording control, each handed the ones before it. The port is opened lazily: recording, the
 * idle stream and position calibration each connect only when they need to. Position calibration
 * takes two calls, start then finish, and m_positionCalibration records that a start succeeded in
 * between.
 */
#include "app/InstrumentSession.h"

#include "trace/PositionRangeCheck.h"
#include "document/HelixorDoc.h"
#include "trace/Accelerometer.h"
#include "trace/CalibrationResult.h"
#include "trace/PositionRangeReport.h"

namespace helixor
{

InstrumentSession::InstrumentSession(CHelixorDoc &doc, SettingsStore &settings,
                                     Prompter &windowPrompter, const QString &portName,
                                     int softwareVersion)
    : m_threadPrompter(windowPrompter), m_doc(doc), m_instrument(m_threadPrompter), m_sink(doc),
      m_acquisition(m_instrument, m_threadPrompter, m_sink),
      m_control(doc, m_instrument, m_acquisition, m_sink, settings, m_threadPrompter,
                softwareVersion)
{
    m_instrument.SetPortName(portName);
    // A stop waits for the thread, which may wait for its message to be shown.
    m_acquisition.setWaitHook([this] { m_threadPrompter.deliverPending(); });
}

InstrumentSession::~InstrumentSession()
{
    // A running stream is stopped before the port closes.
    if (m_acquisition.isRunning())
        m_acquisition.StopAcquisition(false);
    m_instrument.ClosePort();
}

bool InstrumentSession::ensureConnected()
{
    // Connect() is tried only when the port is not already open.
    return m_instrument.isPortOpen() || m_instrument.Connect();
}

bool InstrumentSession::startRecording()
{
    // The checks that need no instrument come first; the connection is made
    // only once the recording may go ahead.
    if (!m_instrument.positionSensorCalibrated.load() || m_instrument.isPortOpen())
        return m_control.StartRecording();
    if (!ensureConnected())
        return false;
    return m_control.StartRecording();
}

bool InstrumentSession::startIdle()
{
    return ensureConnected() && m_control.StartAcquisition(false);
}

bool InstrumentSession::startPositionCalibration()
{
    if (!ensureConnected())
        return false;
    if (!m_acquisition.StopAcquisition(true)) {
        m_threadPrompter.showMessage(
            QStringLiteral("Could not stop Helixor data acquisition stream."),
            Prompter::Icon::Error);
        return false;
    }
    quint32 type = 0;
    // If the probe type cannot be read, the previous m_probeType and the document's probe model
    // stay as they were.
    if (m_instrument.ReadProbeType(type)) {
        m_probeType = int(type);
        m_doc.fields().probeModel = m_probeType;
    }
    if (!m_instrument.SetPositionCalibrationMode(true))
        return false;
    clearPositionData();
    m_positionCalibration = m_acquisition.StartAcquisition(false);
    return m_positionCalibration;
}

bool InstrumentSession::finishPositionCalibration()
{
    // Returns false unless a start succeeded. The flag is cleared before finishing, so a second
    // call also returns false.
    if (!m_positionCalibration)
        return false;
    m_positionCalibration = false;
    const QString problem = RecordingControl::FinishPositionCalibration(
        m_doc, m_instrument, m_acquisition, m_probeType, m_threadPrompter);
    if (!problem.isEmpty()) {
        const PositionRangeReport report =
            PositionRangeReport::fromResult(problem, m_doc.calibrationResult(), m_probeType);
        // The range report goes to the hook when one is set; otherwise its full text is shown as
        // an error.
        if (m_rangeProblem)
            m_rangeProblem(report);
        else
            m_threadPrompter.showMessage(report.fullText(), Prompter::Icon::Error);
        return false;
    }
    // Success is whatever calibrated flag the instrument holds after the finish.
    return m_instrument.positionSensorCalibrated.load();
}

void InstrumentSession::clearPositionData()
{
    m_doc.probePosition().Clear();
}

} // namespace helixor
