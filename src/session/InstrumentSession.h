#pragma once

#include "core/ThreadPrompter.h"
#include "devices/Acquisition.h"
#include "devices/CHelixorXP.h"
#include "document/DocumentAcquisitionSink.h"
#include "document/RecordingControl.h"

#include <QString>

#include <functional>
#include <memory>

namespace helixor
{

class CHelixorDoc;
class SettingsStore;
struct PositionRangeReport;

// One instrument's work, whichever front end drives it: the unit on its
// port, the acquisition stream into the document, position calibration by
// turning the probe, and Start/Stop Recording. The main window, helixor-cli's
// recorder and the calibration wizard all go through it, so none of them
// holds its own copy of a step.
//
// The shape is the one later sessions follow (the D-Bus service over this
// one, the hydro bench and the depth gauge beside it): a widget-free object
// that owns its device and stream, tells the user everything through a
// Prompter, hands what only a window can show to a handler, and leaves the
// waiting to the front end (a window's event loop, a command's polling loop,
// a wizard's timer ticks). Messages of the acquisition thread reach the
// front end's prompter on the thread that made the session: a front end
// without an event loop calls deliverPending() while it waits.
class InstrumentSession
{
public:
    // portName: the instrument's port for this run (DataPort, or the
    // simulator's terminal).
    InstrumentSession(CHelixorDoc &doc, SettingsStore &settings, Prompter &prompter,
                      const QString &portName, int softwareVersion);
    // A session over an instrument, stream and recording control that
    // someone else owns (the wizard's model is handed the window's); it
    // stops and closes nothing when it goes.
    explicit InstrumentSession(RecordingControl &control);
    // An owning session stops the stream before the instrument and the sink
    // go away.
    ~InstrumentSession();
    InstrumentSession(const InstrumentSession &) = delete;
    InstrumentSession &operator=(const InstrumentSession &) = delete;

    CHelixorXP &instrument() { return m_control.instrument(); }
    Acquisition &acquisition() { return m_control.acquisition(); }
    DocumentAcquisitionSink &sink() { return m_control.sink(); }
    RecordingControl &control() { return m_control; }
    CHelixorDoc &document() { return m_control.document(); }
    // Safe to call from the acquisition thread.
    Prompter &prompter() { return m_control.prompter(); }
    // Shows what the acquisition thread is waiting to tell the user.
    void deliverPending();
    QString portName() { return instrument().portName(); }

    // Opens the port and checks the unit when it is not open yet; false
    // (after the message) when the instrument cannot be reached.
    bool ensureConnected();
    // Start Recording of an inspection: every check, the connection, then
    // the stream.
    bool startRecording();
    // A recording of the calibration standard: only the sensor's calibration
    // is asked for; the cylinder fields and the current calibration are not
    // an inspection's.
    bool startRecordingStandard();
    // Ends the recording (the stream keeps running) and analyses an
    // inspection; the analysis, not analysed when there was none.
    InspectionAnalysis stopRecording() { return m_control.StopRecording(); }
    // The stream without recording (Start Acq Thread, after printing).
    bool startIdle();
    bool stopAcquisition() { return acquisition().StopAcquisition(false); }

    // Position calibration by turning the probe: the stream tracks the
    // sensor's range until finishPositionCalibration() checks it. The probe
    // type read at the start becomes the document's probe model.
    bool startPositionCalibration();
    // The instrument into calibration mode and the stream tracking the
    // sensor's range, for a front end that has connected, stopped the stream
    // and read the probe type itself (the wizard does, around its frequency
    // calibration).
    bool enterPositionCalibration(int probeType);
    // Leaves the mode and checks the ranges; true when the sensor is
    // calibrated. A good range is kept for the inspections that follow
    // (CHelixorDoc::positionCalibrationFinished).
    bool finishPositionCalibration();
    // Leaves the mode and checks the ranges without keeping them (the wizard
    // keeps the whole calibration once it is finished). A failed check counts
    // the sensor as not calibrated and goes to the range problem handler.
    bool endPositionCalibration();
    // Leaves the mode without a check (the wizard's Back): the stream stops.
    void leavePositionCalibration();
    bool positionCalibrationRunning() const { return m_positionCalibration; }
    int probeType() const { return m_probeType; }
    // Starts the path picture and the ranges afresh. The acquisition thread
    // may be writing at the same time; a reading lost to the clear is of no
    // consequence, the next one draws again.
    void clearPositionData();
    // Shows a failed range check; without one the message and the figures
    // go to the prompter as one text.
    void setRangeProblemHandler(std::function<void(const PositionRangeReport &)> handler)
    {
        m_rangeProblem = std::move(handler);
    }

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts; // an owning session's instrument, stream and control
    RecordingControl &m_control;
    int m_probeType = 0;
    bool m_positionCalibration = false;
    std::function<void(const PositionRangeReport &)> m_rangeProblem;
};

} // namespace helixor
