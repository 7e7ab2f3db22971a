#pragma once

#include "core/ThreadPrompter.h"
#include "devices/Acquisition.h"
#include "devices/CHelixorXP.h"
#include "document/DocumentAcquisitionSink.h"
#include "document/RecordingControl.h"

#include <QString>

#include <functional>

namespace helixor
{

class CHelixorDoc;
class SettingsStore;
struct PositionRangeReport;

// The instrument as the main window uses it: the unit on its port, the
// acquisition stream into the document, and Start/Stop Recording. The
// thread's messages reach the user on the window's thread.
class InstrumentSession
{
public:
    // portName: the instrument's port for this run (DataPort, or the
    // simulator's terminal).
    InstrumentSession(CHelixorDoc &doc, SettingsStore &settings, Prompter &windowPrompter,
                      const QString &portName, int softwareVersion);
    // Stops the stream before the instrument and the sink go away.
    ~InstrumentSession();
    InstrumentSession(const InstrumentSession &) = delete;
    InstrumentSession &operator=(const InstrumentSession &) = delete;

    CHelixorXP &instrument() { return m_instrument; }
    Acquisition &acquisition() { return m_acquisition; }
    DocumentAcquisitionSink &sink() { return m_sink; }
    RecordingControl &control() { return m_control; }
    ThreadPrompter &prompter() { return m_threadPrompter; }
    QString portName() const { return m_instrument.portName(); }

    // Opens the port and checks the unit when it is not open yet; false
    // (after the message) when the instrument cannot be reached.
    bool ensureConnected();
    // Start Recording: every check, the connection, then the stream.
    bool startRecording();
    void stopRecording() { m_control.StopRecording(); }
    // The stream without recording (Start Acq Thread, after printing).
    bool startIdle();
    bool stopAcquisition() { return m_acquisition.StopAcquisition(false); }

    // Position calibration by turning the probe: the stream tracks the
    // sensor's range until finishPositionCalibration() checks it. The
    // probe type read at the start becomes the document's probe model.
    bool startPositionCalibration();
    // Leaves the mode and checks the ranges; true when the sensor is
    // calibrated. A failed check goes to the range problem handler.
    bool finishPositionCalibration();
    bool positionCalibrationRunning() const { return m_positionCalibration; }
    int probeType() const { return m_probeType; }
    // Starts the path picture and the ranges afresh. The acquisition thread
    // may be writing at the same time; a reading lost to the clear is of no
    // consequence, the next one draws again.
    void clearPositionData();
    // Shows a failed range check; without one the message and the figures
    // go to the window's prompter as one text.
    void setRangeProblemHandler(std::function<void(const PositionRangeReport &)> handler)
    {
        m_rangeProblem = std::move(handler);
    }

private:
    ThreadPrompter m_threadPrompter;
    CHelixorDoc &m_doc;
    CHelixorXP m_instrument;
    DocumentAcquisitionSink m_sink;
    Acquisition m_acquisition;
    RecordingControl m_control;
    int m_probeType = 0;
    bool m_positionCalibration = false;
    std::function<void(const PositionRangeReport &)> m_rangeProblem;
};

} // namespace helixor
