#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <thread>

namespace helixor
{

class AcquisitionSink;
class CHelixorXP;
class Prompter;

// The acquisition stream: one worker thread that owns the instrument port
// while it runs, decodes the 5-byte sample frames, turns the position sensor's
// reading into the probe angle and speed, and hands samples and live values
// to a sink. The window's thread starts and stops it; the two share only the
// instrument's atomic flags and live values.
class Acquisition
{
public:
    // Pauses of the stream. Tests keep the defaults: they are the protocol's.
    struct Timing {
        int silentGapMs = 1000; // one silent second
        int speedIntervalMs = 100;
        int rateIntervalMs = 1000;
        int idlePauseMs = 1; // when no byte is waiting
        int stopPollMs = 10; // StopAcquisition looks at the thread this often
        int beforeStopStreamMs = 10;
        int afterStopStreamMs = 200;
    };

    static constexpr int kSilentSecondsLimit = 2;
    static constexpr double kCrackDisplayHeight = 511.0;

    Acquisition(CHelixorXP &instrument, Prompter &prompter, AcquisitionSink &sink);
    // Ends a running thread (without talking to the instrument) before the
    // instrument and the sink go away.
    ~Acquisition();
    Acquisition(const Acquisition &) = delete;
    Acquisition &operator=(const Acquisition &) = delete;

    void setTiming(const Timing &t) { m_timing = t; }
    // Called while StopAcquisition waits for the thread, on the caller's
    // thread: a window delivers the thread's pending messages here, since the
    // thread cannot end while its message waits for that very window.
    void setWaitHook(std::function<void()> hook) { m_waitHook = std::move(hook); }

    // Sets the recording flag, clears the baseline and the peak speed, and
    // starts the thread when none runs (after Connect). True when a thread
    // runs afterwards.
    bool StartAcquisition(bool record);
    // Stops recording and the stream, waits for the thread and sends the stop
    // command; the result is StopStream's.
    bool StopAcquisition(bool connectIfClosed);
    // Present while the thread runs; the thread clears it as its last action.
    bool isRunning() const { return m_running.load(); }

    // The thread procedure: 0 after a normal end, 1 when the stream could not
    // be started.
    int AcquisitionThread();

    // Zoom that shows a calibration crack of this height at 511 counts.
    static double zoomForCrackHeight(double height)
    {
        return height > 0 ? kCrackDisplayHeight / height : 1.0;
    }
    // Revolutions per minute for a move from one quarter-degree angle to
    // another in elapsedMs, the shorter way round; -1 when no time passed.
    static int speedRpm(int referenceAngle, int angle, qint64 elapsedMs);

    // Frame ends that did not close a whole frame during the last stream.
    int droppedFrames() const { return m_droppedFrames.load(); }

private:
    void joinFinished();
    void loseCommunication(const char *message);

    CHelixorXP &m_instrument;
    Prompter &m_prompter;
    AcquisitionSink &m_sink;
    Timing m_timing;
    std::function<void()> m_waitHook;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_baselineSet{false};
    std::atomic<int> m_droppedFrames{0};
};

} // namespace helixor
