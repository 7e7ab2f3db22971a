#pragma once

#include "core/DateValue.h"
#include "core/FrequencySweepData.h"
#include "devices/SerialPort.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace helixor
{

class Prompter;

// The connection to the Helixor inspection instrument: link checks, reply
// lines, command errors and every command sent outside the sample stream.
// One object lives with the inspection document for the whole run; the
// acquisition thread and the window's thread use it in turn.
class CHelixorXP
{
public:
    // Waits of the protocol. The defaults are the instrument's; tests shorten
    // them so that a missing reply does not cost two seconds every time.
    struct Timing {
        int replyMs = 2000;        // ordinary replies
        int streamEchoMs = 250;    // "t" and "m"
        int slowEchoMs = 1000;     // "a", "k0", "k1"
        int sweepMs = 20000;       // the "Z" block
        int stopPauseMs = 100;     // between the two "T" of StopStream
        int writeTimeoutMs = 1000; // a write that cannot finish in this time is short
    };

    static constexpr int kMinimumFirmwareVersion = 201;
    static constexpr int kDefaultBaudRate = 38400;
    static constexpr int kMaxLineLength = 4096;

    explicit CHelixorXP(Prompter &prompter);
    ~CHelixorXP();
    CHelixorXP(const CHelixorXP &) = delete;
    CHelixorXP &operator=(const CHelixorXP &) = delete;

    void setTiming(const Timing &t) { m_timing = t; }
    Timing timing() const { return m_timing; }
    // What a Yes to "upload latest firmware" (or a firmware too old) does:
    // the application opens the firmware update window; nothing when unset.
    void setFirmwareUpdateHandler(std::function<void()> handler)
    {
        m_firmwareUpdate = std::move(handler);
    }

    // Link operations.
    void SetPortName(const QString &name);
    QString portName() const { return m_portName; }
    bool ClosePort();
    bool isPortOpen() const { return m_port.isOpen(); }
    bool OpenPort(int baud, int &errorCode, bool skipChecks, bool quiet);
    bool Connect(bool verifyFirmware = true, bool skipSerialRead = false, bool plainOpen = false);
    QByteArray ReadLine(int timeoutMs);
    bool SendCommand(const QByteArray &text);
    bool SendCommandWord(const QByteArray &text, quint16 value);
    bool SendCommandLong(const QByteArray &text, quint32 value);
    bool QueryLong(const QByteArray &text, quint32 &value);
    bool QueryWord(const QByteArray &text, quint16 argument, quint16 &value);
    bool QueryLongArg(const QByteArray &text, quint32 argument, quint32 &value);
    bool ReportCommandError(int kind, const QByteArray &command);
    bool purge() { return m_port.purge(); }

    // Instrument operations.
    bool StopStream(bool connectIfClosed);
    bool StartStream();
    bool SetPositionCalibrationMode(bool on);
    // Brings a unit switched to 115200 baud back to 38400 ("H1") and the
    // port with it; at 38400 nothing is sent. For the bootloader's entry.
    bool RestoreDefaultBaudRate();
    bool ReadFirmwareVersion();
    bool ReadIdentification(QString &identification);
    quint16 ReadSerialNumber(bool refresh);
    // "P" with its reply checked: false (after the command error) when the
    // reply is empty or not a hexadecimal number, where ReadSerialNumber would
    // give 65535. For values that are kept with an inspection.
    bool ReadCheckedSerialNumber(quint16 &serial);
    // "A%06d" of the checked serial number; empty when the reply was refused.
    QString UnitId();
    bool ReadOnTime(quint32 &seconds);
    bool ReadFlashCycles(quint32 &count);
    bool ReadProbeType(quint32 &type);
    bool ReadCalibrationRegisters(quint32 &first, quint32 &second);
    bool ReadOscillator(quint16 &value);
    bool ReadPositionSensor(int &baseline, int &x, int &y, int &reference);
    bool SetGain(bool high);
    bool SetFrequency(int kind, double frequencyHz);
    bool Sweep(CFrequencySweepData &data, double startHz, double endHz, int points);
    bool ReadStoredWord(quint16 address, quint16 &value);
    bool WriteStoredWord(quint16 address, quint16 value);
    bool ReadCalibrationDate(DateValue &date);
    // ReadCalibrationDate telling a unit with no date stored from a failed read.
    enum class StoredDate { Stored, NotStored, Failed };
    StoredDate ReadStoredCalibrationDate(DateValue &date);
    bool WriteCalibrationDate(const DateValue &date);
    void ProgramSerialNumber(quint16 serial);
    bool ProgramFlashCycles(quint32 count);

    static QString probeTypeText(quint32 type); // empty for an unknown type

    // State read by callers.
    int firmwareVersion() const { return m_firmwareVersion; }
    qint32 serialNumber() const { return m_serialNumber; }
    int baudRate() const { return m_baudRate; }
    double referenceClock() const { return m_referenceClock; }
    double frequency(int kind) const; // kinds 1 to 3; 0.0 otherwise
    int sweepPoints() const { return m_sweepPoints; }
    SerialPort &port() { return m_port; }

    // Stream flags and live values, shared with the acquisition thread
    // without a lock: each is one 32-bit value.
    std::atomic<int> stopFlag{0};
    std::atomic<int> sampleCount{0};
    std::atomic<int> silentSeconds{0};
    std::atomic<int> sampleRate{0};
    std::atomic<bool> signalRangeStarted{true};
    std::atomic<bool> positionSensorCalibrated{false};
    std::atomic<bool> bootloaderAbort{false};
    // Ends a sweep's wait for its reply early (a continuous sweep being
    // stopped); the sweep then fails. Cleared when a sweep starts.
    std::atomic<bool> sweepAbort{false};
    std::atomic<bool> positionCalibrationMode{false};
    std::atomic<bool> recording{false};
    std::atomic<int> signalMinimum{-1};
    std::atomic<int> signalMaximum{-1};
    std::atomic<int> lastAngle{0};
    std::atomic<int> lastSignal{0};
    std::atomic<int> speed{0};
    std::atomic<int> peakSpeed{0};

private:
    bool writeDirect(const QByteArray &bytes);
    bool sendWithArgument(const QByteArray &text, const QByteArray &argument);
    bool queryValue(const QByteArray &text, const QByteArray &argument, int digits, quint32 &value);
    bool expectEcho(const QByteArray &command, int timeoutMs);
    void offerFirmwareUpdate(const QString &question);
    void showOpenError(int code);

    Prompter &m_prompter;
    SerialPort m_port;
    Timing m_timing;
    std::function<void()> m_firmwareUpdate;

    QString m_portName;
    int m_baudRate = kDefaultBaudRate;
    double m_referenceClock = 12288000.0;
    double m_frequency1 = 0.0;
    double m_frequency2 = 100000.0;
    double m_frequency3 = 250000.0;
    int m_sweepPoints = 1000;
    int m_firmwareVersion = 0;
    qint32 m_serialNumber = 0;
};

} // namespace helixor
