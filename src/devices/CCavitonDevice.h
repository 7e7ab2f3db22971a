#pragma once

#include "core/DateValue.h"
#include "devices/CSerialInterfaceDevice.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace helixor
{

class Prompter;

// The Caviton depth gauge: depth readings of its probes, the LED of the
// Iriscam video probe and the stream of the Iriscam's angular position. Its
// link (framing, reply lines, command errors, stream frames) is the Helixor
// unit's with the gauge's own commands and texts. One object lives with the
// application for the whole run; the port opens on the first command.
class CCavitonDevice : public CSerialInterfaceDevice
{
public:
    // Waits of the protocol. The defaults are the gauge's; tests shorten the
    // reply waits so that a missing reply does not cost two seconds each time.
    struct Timing {
        int replyMs = 2000;        // ordinary replies
        int streamEchoMs = 250;    // "t" and "m"
        int echoMs = 1000;         // "d0".."d2", "j", "z"
        int depthMs = 500;         // "C" and "G"
        int depthPauseMs = 100;    // between writing "C"/"G" and reading
        int stopPauseMs = 100;     // between the two "T" of StopStream
        int writeTimeoutMs = 1000; // a write that cannot finish in this time is short
        int silentGapMs = 1000;    // one silent second of the position stream
        int speedIntervalMs = 100;
        int rateIntervalMs = 1000;
        int idlePauseMs = 1;
        int stopPollMs = 10;
    };

    enum Probe { InternalProbe = 0, ExternalProbe = 1, IriscamProbe = 2 };
    enum StreamMode { NormalStream = 0, CalibrationStream = 1 };

    static constexpr int kBaudRate = 38400;
    static constexpr int kMinimumFirmwareVersion = 9;
    static constexpr int kMaxLineLength = 4096;
    static constexpr int kSilentSecondsLimit = 2;
    static constexpr int kRecentAngles = 20;

    // The position sensor's range over a turn: calibration learns it, the
    // stream turns readings into angles with its centre.
    struct PositionRange {
        int minX = 0;
        int maxX = 0;
        int minY = 0;
        int maxY = 0;
        bool empty() const { return maxX == 0 && maxY == 0; }
    };

    // One decoded frame of the position stream, as the stream saw it.
    struct StreamSample {
        int x = 0;
        int y = 0;
        int quarterDegrees = 0; // relative in normal mode, absolute in calibration
        bool probeOk = true;
    };

    explicit CCavitonDevice(Prompter &prompter);
    ~CCavitonDevice() override;

    void setTiming(const Timing &t) { m_timing = t; }
    Timing timing() const { return m_timing; }
    // What a Yes to "upload latest firmware" (or a firmware too old) does:
    // the application opens the firmware update window; nothing when unset.
    void setFirmwareUpdateHandler(std::function<void()> handler)
    {
        m_firmwareUpdate = std::move(handler);
    }

    // "COM2", "/dev/ttyUSB1" or a simulator's terminal. Closes the port.
    void SetPortName(const QString &name);
    QString portName() const { return m_portName; }

    bool Open() override; // the checked, talkative open
    bool Close() override;
    // Connects quietly if needed, then "I" and "D0"; a failure closes the port.
    bool Detect() override;

    bool OpenPort(bool quiet, bool skipLineCheck);
    bool ClosePort() { return Close(); }
    bool isPortOpen() const { return isOpen(); }
    bool Connect(bool verifyFirmware = true, bool skipSerialRead = false, bool quiet = false);
    QByteArray ReadLine(int timeoutMs);
    bool ReportCommandError(int kind, const QByteArray &command);

    // Commands.
    bool StopStream(bool connectIfClosed);
    bool StartStream();
    bool ReadIdentification(QString &identification);
    bool ReadFirmwareVersion();
    // "P"; false when the reply is not a hexadecimal number. With report set,
    // the command error is shown.
    bool ReadSerialNumber(quint16 &serial, bool report = true);
    QString UnitId(); // "B%06d"; empty when "P" failed
    bool ReadOnTime(quint32 &seconds);
    bool ReadSensorValues(int &first, int &x, int &y, int &reference);
    bool ReadStoredWord(quint16 address, quint16 &value);
    bool ReadCalibrationDate(DateValue &date);
    // "C" and "G" are polled by the readouts: a failure is not reported here
    // (the readout says "Lost Connection to Caviton"), only purged.
    bool ReadDepth(double &inches, bool &buttonPressed);
    bool ReadHeldDepth(double &inches);
    bool SetZero();
    bool SelectProbe(int probe);
    bool SetBrightness(int brightness); // 0..1023; anything else is not sent
    bool ReadBrightness(int &brightness);
    bool BrightnessReleased();
    // On: "Z" (the stream that follows runs in calibration mode). Off: the
    // sensor counts as calibrated; nothing is sent.
    bool SetPositionCalibrationMode(bool on);

    // The position stream of the Iriscam probe, on a thread of its own.
    // Everything it reports goes through the prompter from that thread.
    bool StartPositionStream(int mode);
    // Stops the thread (polling, with the wait hook) and sends "T".
    bool StopPositionStream();
    bool isStreamRunning() const { return m_streamRunning.load(); }
    // Runs on the stopping thread while it polls: a window delivers the
    // stream's pending messages here.
    void setWaitHook(std::function<void()> hook) { m_waitHook = std::move(hook); }
    // Called on the stream's thread for every decoded frame with sensor values.
    void setSampleHook(std::function<void(const StreamSample &)> hook)
    {
        m_sampleHook = std::move(hook);
    }
    void setPositionRange(const PositionRange &range);
    PositionRange positionRange() const;
    // What the calibration stream has seen since the last clear.
    PositionRange livePositionRange() const;
    void clearLivePositionData();
    // "Set Zero" of the video window: the next frame becomes the new zero.
    void SetZeroAngle() { referenceTaken = false; }
    // Degrees of the stored relative angle, as the video window shows them.
    double relativeAngleDegrees() const { return relativeAngle.load() * 0.25; }

    int firmwareVersion() const { return m_firmwareVersion; }
    quint16 serialNumber() const { return m_serialNumber; }

    // Stream state, shared with the stream's thread.
    std::atomic<int> stopFlag{0};
    std::atomic<int> sampleCount{0};
    std::atomic<int> silentSeconds{0};
    std::atomic<int> samplesPerSecond{0};
    std::atomic<int> streamMode{NormalStream};
    std::atomic<bool> positionCalibrationMode{false};
    std::atomic<bool> positionCalibrated{false};
    std::atomic<bool> referenceTaken{false};
    std::atomic<int> relativeAngle{0}; // quarter degrees 0..1439
    std::atomic<int> currentAngle{0};  // absolute, quarter degrees
    std::atomic<int> turnsPerMinute{0};
    std::atomic<int> maxTurnsPerMinute{0};

protected:
    void ConfigureLine(SerialPort::LineSettings &settings) override;
    void ConfigureTimeouts(SerialPort::Timeouts &timeouts) override;

private:
    bool writeDirect(const QByteArray &bytes);
    bool send(const QByteArray &text, const QByteArray &argument = QByteArray());
    bool query(const QByteArray &text, const QByteArray &argument, int digits, quint32 &value);
    bool echo(const QByteArray &command, int timeoutMs);
    QByteArray readTransactionLine(int timeoutMs);
    std::optional<QByteArray> transaction(const QByteArray &command);
    void offerFirmwareUpdate(const QString &question);
    void streamThread(int mode);
    void loseStream(const char *message, bool closePort);

    Timing m_timing;
    std::function<void()> m_firmwareUpdate;
    std::function<void()> m_waitHook;
    std::function<void(const StreamSample &)> m_sampleHook;
    QString m_portName;
    int m_firmwareVersion = 0;
    int m_openError = 0; // of the last OpenPort: 0 when the port itself opened
    quint16 m_serialNumber = 0;

    std::thread m_stream;
    std::atomic<bool> m_streamRunning{false};
    mutable std::mutex m_rangeMutex; // the ranges, read by windows while the stream runs
    PositionRange m_range;
    PositionRange m_live;
};

} // namespace helixor
