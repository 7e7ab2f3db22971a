/*
 * Wires one instrument, acquisition stream, document sink and recording control together, and
 * routes recording and position-calibration steps through them. An owning session builds all of
 * these in Parts and binds m_control to Parts' control. A non-owning session only binds the
 * reference. Either way, every accessor goes through that control. Between calls, calibration
 * keeps the probe type and a running flag: entering sets the flag, and ending or leaving clears
 * it.
 */
#include "session/InstrumentSession.h"

#include "document/HelixorDoc.h"
#include "trace/Accelerometer.h"
#include "trace/CalibrationResult.h"
#include "trace/PositionRangeCheck.h"
#include "trace/PositionRangeReport.h"

namespace helixor
{

struct InstrumentSession::Parts {
    // Members are initialised in declaration order, so the thread prompter exists before the
    // instrument and stream that take it. control, built last, is destroyed first.
    Parts(CHelixorDoc &doc, SettingsStore &settings, Prompter &prompter, int softwareVersion)
        : threadPrompter(prompter), instrument(threadPrompter), sink(doc),
          acquisition(instrument, threadPrompter, sink),
          control(doc, instrument, acquisition, sink, settings, threadPrompter, softwareVersion)
    {
    }
    ThreadPrompter threadPrompter;
    CHelixorXP instrument;
    DocumentAcquisitionSink sink;
    Acquisition acquisition;
    RecordingControl control;
};

// m_parts is declared before m_control, so the reference is bound to an already built control.
InstrumentSession::InstrumentSession(CHelixorDoc &doc, SettingsStore &settings, Prompter &prompter,
                                     const QString &portName, int softwareVersion)
    : m_parts(std::make_unique<Parts>(doc, settings, prompter, softwareVersion)),
      m_control(m_parts->control)
{
    instrument().SetPortName(portName);
    // A stop waits for the thread, which may wait for its message to be shown.
    acquisition().setWaitHook([this] { deliverPending(); });
}

InstrumentSession::InstrumentSession(RecordingControl &control) : m_control(control) {}

InstrumentSession::~InstrumentSession()
{
    // A session without Parts owns nothing, so it stops and closes nothing.
    if (!m_parts)
        return;
    // The stream is stopped before the port closes, and both happen before Parts is destroyed.
    if (acquisition().isRunning())
        acquisition().StopAcquisition(false);
    instrument().ClosePort();
}

void InstrumentSession::deliverPending()
{
    if (m_parts)
        m_parts->threadPrompter.deliverPending();
}

bool InstrumentSession::ensureConnected()
{
    return instrument().isPortOpen() || instrument().Connect();
}

bool InstrumentSession::startRecording()
{
    // The checks that need no instrument come first; the connection is made
    // only once the recording may go ahead.
    if (!instrument().positionSensorCalibrated.load() || instrument().isPortOpen())
        return m_control.StartRecording();
    // Reached only when the sensor is calibrated and the port is not yet open.
    if (!ensureConnected())
        return false;
    return m_control.StartRecording();
}

bool InstrumentSession::startRecordingStandard()
{
    // The connection is made only when the sensor is calibrated. Otherwise BeginRecording runs
    // without one.
    if (instrument().positionSensorCalibrated.load() && !ensureConnected())
        return false;
    return m_control.BeginRecording(1);
}

bool InstrumentSession::startIdle()
{
    return ensureConnected() && m_control.StartAcquisition(false);
}

bool InstrumentSession::startPositionCalibration()
{
    if (!ensureConnected())
        return false;
    // If the stream cannot be stopped, calibration ends with a message before the instrument's
    // mode is touched.
    if (!acquisition().StopAcquisition(true)) {
        prompter().showMessage(QStringLiteral("Could not stop Helixor data acquisition stream."),
                               Prompter::Icon::Error);
        return false;
    }
    // If the probe type cannot be read, the last known type is used and the document's probe model
    // is left as it was.
    int probeType = m_probeType;
    quint32 type = 0;
    if (instrument().ReadProbeType(type)) {
        probeType = int(type);
        document().fields().probeModel = probeType;
    }
    return enterPositionCalibration(probeType);
}

bool InstrumentSession::enterPositionCalibration(int probeType)
{
    m_probeType = probeType;
    // Cleared first, so a failed mode switch or stream start leaves the session not calibrating.
    m_positionCalibration = false;
    if (!instrument().SetPositionCalibrationMode(true))
        return false;
    clearPositionData();
    m_positionCalibration = acquisition().StartAcquisition(false);
    return m_positionCalibration;
}

bool InstrumentSession::endPositionCalibration()
{
    // Without a running calibration, nothing is left or checked.
    if (!m_positionCalibration)
        return false;
    leavePositionCalibration();
    CHelixorDoc &doc = document();
    CHelixorXP &xp = instrument();
    const CAccelerometer &p = doc.probePosition();
    CCalibrationResult &r = doc.calibrationResult();
    // The ranges seen by the probe position are copied into the calibration result, then checked
    // there.
    r.TakeRangesFrom(p);
    const QString problem =
        CheckPositionRange(r.minimumX, r.maximumX, r.minimumY, r.maximumY, m_probeType);
    // An empty problem text means the ranges passed. The result is then the instrument's own
    // calibrated flag.
    if (problem.isEmpty())
        return xp.positionSensorCalibrated.load();
    xp.positionSensorCalibrated = false;
    const PositionRangeReport report = PositionRangeReport::fromResult(problem, r, m_probeType);
    // A set handler receives the report instead of the prompter.
    if (m_rangeProblem)
        m_rangeProblem(report);
    else
        prompter().showMessage(report.fullText(), Prompter::Icon::Error);
    return false;
}

void InstrumentSession::leavePositionCalibration()
{
    m_positionCalibration = false;
    // Recording is cleared and the stream stopped before the mode is switched off. A failed switch
    // is only reported.
    instrument().recording = false;
    acquisition().StopAcquisition(true);
    if (!instrument().SetPositionCalibrationMode(false))
        prompter().showMessage(QStringLiteral("Could not stop calibration mode."));
}

bool InstrumentSession::finishPositionCalibration()
{
    if (!endPositionCalibration())
        return false;
    // Only a passing check reaches the document.
    document().positionCalibrationFinished();
    return true;
}

void InstrumentSession::clearPositionData()
{
    document().probePosition().Clear();
}

} // namespace helixor
