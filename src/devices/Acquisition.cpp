/*
 * Runs the instrument's sample stream on one background thread. StartAcquisition connects, clears
 * the stop flag and launches AcquisitionThread. The thread reads bytes one at a time, builds
 * frames and turns each position reading into a quarter-degree angle measured from the first one.
 * It updates speed, rate and signal values on the instrument and hands positions and recorded
 * samples to the sink. StopAcquisition and the destructor raise the stop flag, poll m_running
 * until the thread clears it, then join. A lost link or probe raises the same flag from inside the
 * thread and closes the port after the user's message.
 */
#include "devices/Acquisition.h"

#include "core/MonotonicClock.h"
#include "core/Prompter.h"
#include "devices/AcquisitionSink.h"
#include "devices/CHelixorXP.h"
#include "devices/FrameReader.h"

#include <cmath>
#include <cstdlib>

namespace helixor
{

namespace
{
constexpr char kErrorStarting[] = "Error starting acquisition.";
constexpr char kLostInstrument[] =
    "Lost communications with Helixor. Please check all connections and re-run calibration "
    "before attempting measurement again.";
constexpr char kLostProbe[] =
    "Lost communications with Helixor probe. Please check all connections and re-run "
    "calibration before attempting measurement again.";
// There are four quarter-degree steps per degree and 360 degrees per turn.
constexpr int kQuarterDegreesPerTurn = 1440;
} // namespace

Acquisition::Acquisition(CHelixorXP &instrument, Prompter &prompter, AcquisitionSink &sink)
    : m_instrument(instrument), m_prompter(prompter), m_sink(sink)
{
}

Acquisition::~Acquisition()
{
    m_instrument.stopFlag = 1;
    while (m_running.load()) {
        if (m_waitHook)
            m_waitHook();
        sleepMs(m_timing.stopPollMs);
    }
    // Unlike StopAcquisition, this sends no stop command to the instrument.
    joinFinished();
}

void Acquisition::joinFinished()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool Acquisition::StartAcquisition(bool record)
{
    m_instrument.recording = record;
    m_baselineSet = false;
    m_instrument.peakSpeed = 0;
    if (m_running.load())
        return true; // the running thread sees the new flag at its next sample
    // A thread that ended by itself is still joinable, and assigning a new std::thread over it
    // would call std::terminate.
    joinFinished();
    if (!m_instrument.Connect())
        return false;
    // Cleared here rather than by the thread itself: a stop that comes before
    // the new thread's first step must not be forgotten, or the stop would
    // wait for ever for a thread that never looks at it.
    m_instrument.stopFlag = 0;
    m_running = true;
    m_thread = std::thread([this] { AcquisitionThread(); });
    return true;
}

bool Acquisition::StopAcquisition(bool connectIfClosed)
{
    m_instrument.stopFlag = 1;
    m_instrument.recording = false;
    m_instrument.positionCalibrationMode = false;
    while (m_running.load()) {
        if (m_waitHook)
            m_waitHook();
        sleepMs(m_timing.stopPollMs);
    }
    joinFinished();
    // The stop command is sent only after the thread has ended, so by then the thread no longer
    // reads the port.
    sleepMs(m_timing.beforeStopStreamMs);
    const bool stopped = m_instrument.StopStream(connectIfClosed);
    sleepMs(m_timing.afterStopStreamMs);
    return stopped;
}

int Acquisition::speedRpm(int referenceAngle, int angle, qint64 elapsedMs)
{
    // Example: from 100 to 1380 quarter degrees is 320 degrees one way and 40 the other. 40
    // degrees in 100 ms is 40/360 of a turn per 1/600 of a minute, which truncates to 66.
    double delta = std::abs(referenceAngle - angle) * 0.25;
    delta = std::min(delta, 360.0 - delta);
    const double minutes = double(elapsedMs) / 60000.0;
    if (minutes <= 0)
        return -1;
    return int(delta / 360.0 / minutes);
}

void Acquisition::loseCommunication(const char *message)
{
    m_instrument.stopFlag = 1;
    // The position calibration no longer holds once the link is lost.
    m_instrument.positionSensorCalibrated = false;
    // The thread waits here until the user has read the message.
    m_prompter.showMessage(QString::fromLatin1(message), Prompter::Icon::Error);
    m_instrument.ClosePort();
    m_sink.communicationLost();
}

int Acquisition::AcquisitionThread()
{
    CHelixorXP &xp = m_instrument;
    m_droppedFrames = 0;
    if (!xp.StartStream()) {
        m_prompter.showMessage(QString::fromLatin1(kErrorStarting), Prompter::Icon::Error);
        // Cleared so that a waiting StopAcquisition or destructor can return.
        m_running = false;
        return 1;
    }

    qint64 now = monotonicMs();
    qint64 lastByteDeadline = now + m_timing.silentGapMs;
    qint64 rateDeadline = now + m_timing.rateIntervalMs;
    // The rate is the growth of sampleCount over each rate interval.
    int rateCount = xp.sampleCount.load();
    qint64 speedDeadline = now + m_timing.speedIntervalMs;
    qint64 speedReferenceTime = now;
    int speedReferenceAngle = 0;
    xp.peakSpeed = 0;
    FrameReader reader;
    bool haveReference = false;
    int referenceAngle = 0;

    while (xp.stopFlag.load() == 0) {
        quint8 byte = 0;
        now = monotonicMs();
        // An unplugged line reads as an error: to the stream it is silence.
        if (xp.port().readByte(byte) != SerialPort::ReadResult::Byte) {
            if (now >= lastByteDeadline) {
                lastByteDeadline = now + m_timing.silentGapMs;
                // Not reset when bytes come back: two gaps in one stream end it.
                if (++xp.silentSeconds >= kSilentSecondsLimit)
                    loseCommunication(kLostInstrument);
            }
            // The rate is updated during silence too, so it drops to zero when no samples arrive
            // for a whole interval.
            if (now >= rateDeadline) {
                const int count = xp.sampleCount.load();
                xp.sampleRate = count - rateCount;
                rateCount = count;
                rateDeadline = now + m_timing.rateIntervalMs;
            }
            sleepMs(m_timing.idlePauseMs);
            continue;
        }
        lastByteDeadline = now + m_timing.silentGapMs;
        SampleFrame frame;
        // push returns false until a byte completes a frame, and the dropped count is refreshed
        // after each such byte.
        if (!reader.push(byte, frame)) {
            m_droppedFrames = reader.dropped();
            continue;
        }
        // A frame with a zero x or y is passed over: it gives no angle, no sample and no count.
        if (frame.x != 0 && frame.y != 0) {
            const bool calibrating = xp.positionCalibrationMode.load();
            if (calibrating)
                m_sink.AddPositionReading(frame.x, frame.y);
            int minX = 0, maxX = 0, minY = 0, maxY = 0;
            m_sink.positionRange(minX, maxX, minY, maxY);
            const float degrees = positionAngleDegrees(frame.x, frame.y, minX, maxX, minY, maxY);
            m_sink.addRecentAngle(degrees);
            const int q = quarterDegrees(degrees);

            int angle = q;
            bool probeLost = false;
            if (!calibrating) {
                if (!haveReference) {
                    referenceAngle = q;
                    haveReference = true;
                }
                // Adding one turn keeps the operand of % non-negative for angles within one turn:
                // q 10 against reference 1430 gives 20, not -1420.
                angle = (q - referenceAngle + kQuarterDegreesPerTurn) % kQuarterDegreesPerTurn;
                if (!frame.probeOk) {
                    // The signal of a probe that does not answer is not a
                    // measurement: the frame ends the stream without a sample.
                    probeLost = true;
                    loseCommunication(kLostProbe);
                }
            }

            // Speed compares the current angle with the one at the last speed check, and the peak
            // ignores calibration runs.
            if (now > speedDeadline) {
                const int rpm = speedRpm(speedReferenceAngle, angle, now - speedReferenceTime);
                if (rpm >= 0) {
                    xp.speed = rpm;
                    if (!calibrating && rpm > xp.peakSpeed.load())
                        xp.peakSpeed = rpm;
                }
                speedReferenceAngle = angle;
                speedReferenceTime = now;
                speedDeadline = now + m_timing.speedIntervalMs;
            }

            if (!probeLost) {
                if (calibrating) {
                    // signalRangeStarted marks a new calibration, and its first frame sets both
                    // ends of the range.
                    if (xp.signalRangeStarted.load()) {
                        xp.signalMinimum = frame.signal;
                        xp.signalMaximum = frame.signal;
                        xp.signalRangeStarted = false;
                    } else {
                        if (frame.signal < xp.signalMinimum.load())
                            xp.signalMinimum = frame.signal;
                        if (frame.signal > xp.signalMaximum.load())
                            xp.signalMaximum = frame.signal;
                    }
                } else if (xp.recording.load()) {
                    // The first recorded sample after StartAcquisition sets the baseline and the
                    // zoom; later samples can only lower the baseline.
                    if (!m_baselineSet.load()) {
                        m_sink.setBaselineRemoval(frame.signal);
                        m_sink.setZoom(zoomForCrackHeight(m_sink.calibrationCrackHeight()));
                        m_baselineSet = true;
                    } else if (frame.signal < m_sink.baselineRemoval()) {
                        m_sink.setBaselineRemoval(frame.signal);
                    }
                    m_sink.AddSample(frame.signal, angle);
                }
                ++xp.sampleCount;
                xp.lastAngle = angle;
                xp.lastSignal = frame.signal;
            }
        }
        if (now >= rateDeadline) {
            const int count = xp.sampleCount.load();
            xp.sampleRate = count - rateCount;
            rateCount = count;
            rateDeadline = now + m_timing.rateIntervalMs;
        }
    }

    // m_running is cleared last because, if it went first, a new StartAcquisition could set
    // recording and then see it reset here.
    xp.positionCalibrationMode = false;
    xp.recording = false;
    m_running = false;
    return 0;
}

} // namespace helixor
