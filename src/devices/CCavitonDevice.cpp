/*
 * Runs the serial link to the Caviton depth gauge and the thread that streams the Iriscam probe's
 * angle. OpenPort opens and configures the port, checks DSR and stops any stream; Connect adds a
 * serial number read and a firmware check that may offer an update. Ordinary commands go through
 * send, which connects on demand, refuses while the stream runs and closes the port after a failed
 * write; query, echo and transaction then read and check the reply line. The stream thread decodes
 * frames into quarter-degree angles, rates and speeds, and keeps its state in public atomics and
 * in ranges guarded by m_rangeMutex. It is stopped by setting stopFlag and polling
 * m_streamRunning.
 */
#include "devices/CCavitonDevice.h"

#include "core/MonotonicClock.h"
#include "core/Prompter.h"
#include "devices/Acquisition.h"
#include "devices/CavitonProtocol.h"
#include "devices/FrameReader.h"
#include "devices/HelixorProtocol.h"

#include <algorithm>

namespace helixor
{

namespace
{

const char *const kNotConnectedQuestion =
    "The device is not on/connected or the cable is bad. Please verify that the device\n"
    "is powered up and that a 9 pin straight through cable is connected between the\n"
    "device and the computer. Would you like to continue connecting anyway?";
const char *const kFirmwareQuestionTail =
    " It is likely that either Caviton is not connected to the computer or the COM port "
    "specified in Preferences is not the COM port to which Caviton is connected. In an "
    "extremely rare case that you aborted a firmware update operation it is likely that "
    "Caviton firmware is corrupted. Would you like to try to upload latest firmware to Caviton? "
    "(Please answer No if you did not abort a firmware update operation.)";
const char *const kFirmwareTooOld =
    "The firmware version '%1' of Caviton device needs to be upgraded to version '%2' before "
    "continuing. Please update the firmware.";
const char *const kErrorStarting = "Error starting acquisition.";
const char *const kLostProbe =
    "Lost communications with Iriscam Video probe. Please check all connections and re-run "
    "calibration before attempting measurement again.";
const char *const kLostGauge =
    "Lost communications with Iriscam Video. Please check all connections and re-run "
    "calibration before attempting measurement again.";

// 360 degrees times four quarter-degrees per degree gives 1440.
constexpr int kQuarterDegreesPerTurn = 1440;

bool isTrailingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

QByteArray stripTrailingSpace(QByteArray text)
{
    // Walks back from the end, so "12\r\n" becomes "12" and a line of only whitespace becomes
    // empty.
    qsizetype end = text.size();
    while (end > 0 && isTrailingSpace(text[end - 1]))
        --end;
    text.truncate(end);
    return text;
}

} // namespace

CCavitonDevice::CCavitonDevice(Prompter &prompter) : CSerialInterfaceDevice(prompter) {}

CCavitonDevice::~CCavitonDevice()
{
    // Stops the thread the same way StopPositionStream does, including the wait hook, but sends no
    // "T". The port is closed afterwards anyway.
    if (m_streamRunning.load()) {
        stopFlag = 1;
        // A stream waiting for its message to be seen would never end.
        while (m_streamRunning.load()) {
            if (m_waitHook)
                m_waitHook();
            sleepMs(m_timing.stopPollMs);
        }
    }
    if (m_stream.joinable())
        m_stream.join();
    Close();
}

// ---- link -----------------------------------------------------------------

void CCavitonDevice::SetPortName(const QString &name)
{
    // The stream's thread must not read a port being closed under it.
    if (m_streamRunning.load() || m_stream.joinable())
        StopPositionStream();
    m_portName = name;
    SetDevicePath(SerialPort::devicePathForName(name));
}

void CCavitonDevice::ConfigureLine(SerialPort::LineSettings &line)
{
    // 38400 baud, 8 data bits, no parity, 1 stop bit, no flow control, DTR raised and RTS low.
    line.baudRate = kBaudRate;
    line.dataBits = 8;
    line.parity = SerialPort::Parity::None;
    line.stopBits = 1;
    line.ctsFlowControl = false;
    line.xonXoff = false;
    line.dtr = true;
    line.rts = false;
}

void CCavitonDevice::ConfigureTimeouts(SerialPort::Timeouts &t)
{
    // The reading loops in this file poll readByte and sleep between empty reads. A write that
    // cannot finish within writeTimeoutMs comes back short, and writeDirect then reports failure.
    t.readIntervalMs = SerialPort::kReadReturnsAtOnce;
    t.readTotalMultiplierMs = 0;
    t.readTotalConstantMs = 0;
    t.writeTotalMultiplierMs = 0;
    t.writeTotalConstantMs = m_timing.writeTimeoutMs;
}

bool CCavitonDevice::Open()
{
    return OpenPort(false, false);
}

bool CCavitonDevice::Close()
{
    return CSerialInterfaceDevice::Close();
}

bool CCavitonDevice::OpenPort(bool quiet, bool skipLineCheck)
{
    // An open port is taken as is: no line check and no stream stop.
    if (isOpen())
        return true;
    // Only the open and set-up errors go through this quiet check. The DSR failure message and the
    // not-connected question are shown whatever quiet says.
    const auto openError = [this, quiet](int code) {
        if (!quiet)
            prompter().showMessage(QStringLiteral("Error opening communications port. %1")
                                       .arg(SerialPort::systemErrorText(code)),
                                   Prompter::Icon::Error);
    };
    // Stays 0 for every failure after the port itself opened; Connect uses this to ask about
    // firmware only when the gauge, not the port, failed.
    m_openError = 0;
    if (!port().open(devicePath())) {
        m_openError = port().lastError();
        openError(m_openError);
        return false;
    }
    if (!skipLineCheck) {
        bool dsr = false;
        if (!port().dataSetReady(dsr)) {
            prompter().showMessage(QStringLiteral("Unable to get control line status."),
                                   Prompter::Icon::Error);
            Close();
            return false;
        }
        // With DSR low the operator decides: Yes carries on with the open, and No closes the port.
        if (!dsr && !prompter().askYesNo(QString::fromLatin1(kNotConnectedQuestion))) {
            Close();
            return false;
        }
    }
    SerialPort::LineSettings line;
    if (!port().lineSettings(line)) {
        if (!quiet)
            prompter().showMessage(QStringLiteral("Unable to get comm state."),
                                   Prompter::Icon::Error);
        Close();
        return false;
    }
    // The current settings are read, overwritten by ConfigureLine and written back, so fields that
    // ConfigureLine leaves alone keep their values.
    ConfigureLine(line);
    if (!port().setLineSettings(line)) {
        m_openError = port().lastError();
        openError(m_openError);
        Close();
        return false;
    }
    SerialPort::Timeouts t = port().timeouts();
    ConfigureTimeouts(t);
    port().setTimeouts(t);
    port().purge();
    // The port is already open here, so StopStream does not connect again. A gauge that does not
    // answer the second "T" with "t" fails the open.
    if (!skipLineCheck && !StopStream(false)) {
        Close();
        return false;
    }
    return true;
}

void CCavitonDevice::offerFirmwareUpdate(const QString &question)
{
    if (prompter().askYesNo(question) && m_firmwareUpdate)
        m_firmwareUpdate();
}

bool CCavitonDevice::Connect(bool verifyFirmware, bool skipSerialRead, bool quiet)
{
    // An open port returns at once, with no serial or firmware check.
    if (isOpen())
        return true;
    // Quiet connects, as Detect and the stream thread use, only open and check the line;
    // verifyFirmware and skipSerialRead are not looked at.
    if (quiet)
        return OpenPort(true, false);
    if (!OpenPort(false, false)) {
        // A port that could not be opened has said so; the question is for
        // a port that opened and a gauge that did not answer.
        if (m_openError == 0)
            offerFirmwareUpdate(QStringLiteral("Unable to connect to Caviton.") +
                                QLatin1String(kFirmwareQuestionTail));
        return false;
    }
    if (!skipSerialRead) {
        quint16 serial = 0;
        // Runs with report off, so a failed serial read here is silent and does not fail the
        // connect.
        ReadSerialNumber(serial, false);
    }
    if (!verifyFirmware)
        return true;
    if (!ReadFirmwareVersion()) {
        offerFirmwareUpdate(QStringLiteral("Unable to get firmware version of the device.") +
                            QLatin1String(kFirmwareQuestionTail));
        Close();
        return false;
    }
    // For example, version 8 is below 9: the warning is shown, the update handler runs if set, and
    // the port closes. Version 9 passes.
    if (m_firmwareVersion >= kMinimumFirmwareVersion)
        return true;
    prompter().showMessage(
        QString::fromLatin1(kFirmwareTooOld).arg(m_firmwareVersion).arg(kMinimumFirmwareVersion),
        Prompter::Icon::Warning);
    if (m_firmwareUpdate)
        m_firmwareUpdate();
    Close();
    return false;
}

bool CCavitonDevice::Detect()
{
    // Cleared first, so any failure below leaves the device undetected.
    setDetected(false);
    QString identification;
    if (!Connect(true, false, true) || !ReadIdentification(identification) ||
        !SelectProbe(InternalProbe)) {
        Close();
        return false;
    }
    setDetected(true);
    return true;
}

QByteArray CCavitonDevice::ReadLine(int timeoutMs)
{
    // Drains every buffered byte before sleeping. Only the last kMaxLineLength bytes are kept, and
    // "t\r\n" comes back as "t". On time-out any partial text is dropped and the result is empty.
    const qint64 deadline = monotonicMs() + timeoutMs;
    QByteArray text;
    while (monotonicMs() < deadline) {
        quint8 byte = 0;
        while (port().readByte(byte) == SerialPort::ReadResult::Byte) {
            text.append(char(byte));
            if (text.size() > kMaxLineLength)
                text.remove(0, text.size() - kMaxLineLength);
            if (text.endsWith("\r\n"))
                return stripTrailingSpace(text);
            // A line that never ends (a running stream) must not hold the caller.
            if (monotonicMs() >= deadline)
                return QByteArray();
        }
        sleepMs(10);
    }
    return QByteArray();
}

QByteArray CCavitonDevice::readTransactionLine(int timeoutMs)
{
    // Unlike ReadLine, this ends at any '\n', gives up with an empty result once the line exceeds
    // kMaxLineLength, and sleeps 2 ms after each byte.
    const qint64 deadline = monotonicMs() + timeoutMs;
    QByteArray text;
    while (monotonicMs() < deadline) {
        quint8 byte = 0;
        if (port().readByte(byte) != SerialPort::ReadResult::Byte) {
            sleepMs(20);
            continue;
        }
        text.append(char(byte));
        if (byte == '\n')
            return stripTrailingSpace(text);
        if (text.size() > kMaxLineLength)
            return QByteArray();
        sleepMs(2);
    }
    return QByteArray();
}

// Kind 0 means no reply, 1 a wrong reply and 2 a failed write. The message is shown, the port
// purged and false always returned, so callers can return the call itself.
bool CCavitonDevice::ReportCommandError(int kind, const QByteArray &command)
{
    const QString cmd = QString::fromLatin1(command);
    QString text;
    switch (kind) {
    case 0:
        text = QStringLiteral("The Caviton unit did not respond to '%1' command.").arg(cmd);
        break;
    case 1:
        text = QStringLiteral("The Caviton unit gave wrong reply to '%1' command.").arg(cmd);
        break;
    case 2:
        text = QStringLiteral("Unable to send '%1' command to Caviton unit.").arg(cmd);
        break;
    default:
        text = QStringLiteral("Invalid error type '%1' for '%2' command. Please report this error "
                              "to the manufacturer.")
                   .arg(kind)
                   .arg(cmd);
        break;
    }
    prompter().showMessage(text, Prompter::Icon::Error);
    port().purge();
    return false;
}

bool CCavitonDevice::writeDirect(const QByteArray &bytes)
{
    // True only when the whole buffer was written.
    return port().write(bytes) == bytes.size();
}

bool CCavitonDevice::send(const QByteArray &text, const QByteArray &argument)
{
    // The stream's thread owns the port while it runs.
    if (m_streamRunning.load())
        return false;
    // Connect with its defaults: a closed port gets the full check including firmware, and an open
    // one returns at once.
    if (!Connect())
        return false;
    if (!writeDirect(text + argument)) {
        ReportCommandError(2, text);
        // A line that takes no bytes is gone (unplugged); closed, the next
        // command reconnects with the whole check instead of failing for ever.
        Close();
        return false;
    }
    return true;
}

bool CCavitonDevice::query(const QByteArray &text, const QByteArray &argument, int digits,
                           quint32 &value)
{
    // Stale bytes are dropped so that the line read belongs to this command. The purge happens
    // only on an open port, because send may still have to open it.
    value = 0;
    if (isOpen())
        port().purge();
    if (!send(text, argument))
        return false;
    const QByteArray line = ReadLine(m_timing.replyMs);
    if (const std::optional<quint32> v = protocol::parseValueReply(line, text, digits)) {
        value = *v;
        return true;
    }
    // An empty line means no reply (0), and any other unparsed line a wrong reply (1).
    return ReportCommandError(line.isEmpty() ? 0 : 1, text);
}

bool CCavitonDevice::echo(const QByteArray &command, int timeoutMs)
{
    if (!send(command))
        return false;
    const QByteArray line = ReadLine(timeoutMs);
    // The gauge echoes the command in lower case, so "D1" expects "d1" and "J" expects "j".
    if (line == command.toLower())
        return true;
    return ReportCommandError(line.isEmpty() ? 0 : 1, command);
}

std::optional<QByteArray> CCavitonDevice::transaction(const QByteArray &command)
{
    if (!send(command))
        return std::nullopt;
    sleepMs(m_timing.depthPauseMs);
    const QByteArray line = readTransactionLine(m_timing.depthMs);
    // An empty line or one starting with 'b' is a failure; the port is purged and nothing is
    // reported.
    if (line.isEmpty() || line.startsWith('b')) {
        port().purge();
        return std::nullopt;
    }
    return line;
}

// ---- commands -------------------------------------------------------------

bool CCavitonDevice::StopStream(bool connectIfClosed)
{
    if (!isOpen()) {
        // A closed port has no stream to stop, so this returns true without sending anything.
        if (!connectIfClosed)
            return true;
        if (!Connect())
            return false;
    }
    // The first "T" stops a stream; the purge drops what was still in flight;
    // the second "T" is the one answered.
    port().purge();
    // The first write's result is not checked; only the second "T" must go through and be
    // answered.
    writeDirect(QByteArrayLiteral("T"));
    sleepMs(m_timing.stopPauseMs);
    port().purge();
    if (!writeDirect(QByteArrayLiteral("T"))) {
        Close();
        return false;
    }
    return ReadLine(m_timing.streamEchoMs) == "t";
}

bool CCavitonDevice::StartStream()
{
    if (!StopStream(true))
        return false;
    port().purge();
    // writeDirect, not send: StartStream runs on the stream thread with m_streamRunning already
    // set, and send would refuse.
    if (!writeDirect(QByteArrayLiteral("M")))
        return false;
    return ReadLine(m_timing.streamEchoMs) == "m";
}

bool CCavitonDevice::ReadIdentification(QString &identification)
{
    identification.clear();
    // Writes directly, so the port must already be open, as Detect ensures by connecting first.
    if (!writeDirect(QByteArrayLiteral("I")))
        return false;
    const QByteArray line = ReadLine(m_timing.replyMs);
    const std::optional<int> v = caviton::parseIdentification(line);
    if (!v)
        return false;
    // The version parsed from the identification line is stored as a side effect.
    m_firmwareVersion = *v;
    identification = QString::fromLatin1(line);
    return true;
}

bool CCavitonDevice::ReadFirmwareVersion()
{
    // Zeroed first, so a failed read leaves 0 and Connect then offers the update.
    m_firmwareVersion = 0;
    if (!writeDirect(QByteArrayLiteral("V")))
        return false;
    const std::optional<int> v = protocol::parseFirmwareVersion(ReadLine(m_timing.replyMs));
    if (!v)
        return false;
    m_firmwareVersion = *v;
    return true;
}

bool CCavitonDevice::ReadSerialNumber(quint16 &serial, bool report)
{
    serial = 0;
    if (isOpen())
        port().purge();
    const QByteArray command = QByteArrayLiteral("P");
    // Connect reads the serial number itself, on a port not yet checked through.
    const bool sent = isOpen() ? writeDirect(command) : send(command);
    // With report off, every failure here returns false without a message.
    if (!sent)
        return report ? ReportCommandError(2, command) : false;
    const QByteArray line = ReadLine(m_timing.replyMs);
    const qint64 value = protocol::parseSerialReply(line);
    // A negative value means the reply did not parse; a good value is kept as 16 bits.
    if (value < 0)
        return report ? ReportCommandError(line.isEmpty() ? 0 : 1, command) : false;
    m_serialNumber = quint16(value);
    serial = m_serialNumber;
    return true;
}

QString CCavitonDevice::UnitId()
{
    quint16 serial = 0;
    if (!Connect() || !ReadSerialNumber(serial))
        return QString();
    return QString::fromLatin1(caviton::unitId(serial));
}

bool CCavitonDevice::ReadOnTime(quint32 &seconds)
{
    // On-time is a reply of eight digits.
    return query(QByteArrayLiteral("O"), QByteArray(), 8, seconds);
}

bool CCavitonDevice::ReadSensorValues(int &first, int &x, int &y, int &reference)
{
    // All four outputs are zero unless the reply parses, and they are filled in the reply's order.
    first = x = y = reference = 0;
    if (!send(QByteArrayLiteral("N")))
        return false;
    const QByteArray line = ReadLine(m_timing.replyMs);
    const auto v = protocol::parsePositionSensorReply(line);
    if (!v)
        return ReportCommandError(line.isEmpty() ? 0 : 1, QByteArrayLiteral("N"));
    first = (*v)[0];
    x = (*v)[1];
    y = (*v)[2];
    reference = (*v)[3];
    return true;
}

bool CCavitonDevice::ReadStoredWord(quint16 address, quint16 &value)
{
    quint32 v = 0;
    // The address goes out as two big-endian bytes, and the four-digit reply is cut to 16 bits.
    const bool ok = query(QByteArrayLiteral("Y"), protocol::bigEndian16(address), 4, v);
    value = quint16(v);
    return ok;
}

bool CCavitonDevice::ReadCalibrationDate(DateValue &date)
{
    // The date stays invalid unless the marker word matches and all four date words are read.
    date = DateValue::invalid();
    quint16 marker = 0;
    if (!ReadStoredWord(protocol::kCalibrationDateMarkerAddress, marker) ||
        marker != protocol::kCalibrationDateMarker)
        return false;
    std::array<quint16, 4> words{};
    for (size_t i = 0; i < words.size(); ++i) {
        if (!ReadStoredWord(protocol::kCalibrationDateAddresses[i], words[i]))
            return false;
    }
    date = DateValue::fromDays(protocol::calibrationDateDays(words));
    return true;
}

bool CCavitonDevice::ReadDepth(double &inches, bool &buttonPressed)
{
    inches = 0.0;
    buttonPressed = false;
    const std::optional<QByteArray> line = transaction(QByteArrayLiteral("C"));
    // The reply must carry the lower-case 'c'. Empty lines were already purged inside transaction;
    // a line that does not parse is purged here.
    const auto reading = line ? caviton::parseDepthReply(*line, 'c') : std::nullopt;
    if (!reading) {
        if (line)
            port().purge();
        return false;
    }
    inches = reading->inches;
    buttonPressed = reading->buttonPressed;
    return true;
}

bool CCavitonDevice::ReadHeldDepth(double &inches)
{
    inches = 0.0;
    const std::optional<QByteArray> line = transaction(QByteArrayLiteral("G"));
    const auto reading = line ? caviton::parseDepthReply(*line, 'g') : std::nullopt;
    if (!reading) {
        if (line)
            port().purge();
        return false;
    }
    inches = reading->inches;
    return true;
}

bool CCavitonDevice::SetZero()
{
    // No reply is read for "A".
    return send(QByteArrayLiteral("A"));
}

bool CCavitonDevice::SelectProbe(int probe)
{
    // Only probes 0 to 2 are sent, so "D2" expects "d2".
    if (probe < InternalProbe || probe > IriscamProbe)
        return false;
    return echo("D" + QByteArray::number(probe), m_timing.echoMs);
}

bool CCavitonDevice::SetBrightness(int brightness)
{
    const std::optional<QByteArray> argument = caviton::brightnessArgument(brightness);
    if (!argument)
        return false;
    quint32 value = 0;
    // The value in the reply is discarded; only its form decides success.
    return query(QByteArrayLiteral("H"), *argument, 4, value);
}

bool CCavitonDevice::ReadBrightness(int &brightness)
{
    quint32 value = 0;
    brightness = 0;
    if (!query(QByteArrayLiteral("K"), protocol::bigEndian16(0), 4, value))
        return false;
    brightness = caviton::brightnessOfReply(quint16(value));
    return true;
}

bool CCavitonDevice::BrightnessReleased()
{
    return echo(QByteArrayLiteral("J"), m_timing.echoMs);
}

bool CCavitonDevice::SetPositionCalibrationMode(bool on)
{
    // The flag is set before sending, so if the "Z" echo fails calibration mode stays on.
    positionCalibrationMode = on;
    if (!on) {
        positionCalibrated = true;
        return true;
    }
    return echo(QByteArrayLiteral("Z"), m_timing.echoMs);
}

// ---- position stream ------------------------------------------------------

void CCavitonDevice::setPositionRange(const PositionRange &range)
{
    // The stream thread reads m_range and writes m_live, so every access from other threads takes
    // the mutex.
    std::lock_guard lock(m_rangeMutex);
    m_range = range;
}

CCavitonDevice::PositionRange CCavitonDevice::positionRange() const
{
    std::lock_guard lock(m_rangeMutex);
    return m_range;
}

CCavitonDevice::PositionRange CCavitonDevice::livePositionRange() const
{
    std::lock_guard lock(m_rangeMutex);
    return m_live;
}

void CCavitonDevice::clearLivePositionData()
{
    std::lock_guard lock(m_rangeMutex);
    // An all-zero range reports empty(), so the next calibration frame starts the range again from
    // that frame.
    m_live = PositionRange();
}

bool CCavitonDevice::StartPositionStream(int mode)
{
    if (m_streamRunning.load())
        return false;
    // Joining a finished thread first is required: assigning to a std::thread that is still
    // joinable terminates the program.
    if (m_stream.joinable())
        m_stream.join(); // a stream that ended by itself
    stopFlag = 0;
    streamMode = mode;
    // Set before the thread starts, so commands through send are refused from this moment and
    // StopPositionStream already waits.
    m_streamRunning = true;
    m_stream = std::thread([this, mode] { streamThread(mode); });
    return true;
}

bool CCavitonDevice::StopPositionStream()
{
    stopFlag = 1;
    // Polls instead of joining at once: the thread may be blocked showing a message that only the
    // wait hook delivers.
    while (m_streamRunning.load()) {
        if (m_waitHook)
            m_waitHook();
        sleepMs(m_timing.stopPollMs);
    }
    if (m_stream.joinable())
        m_stream.join();
    // StopStream(false) sends nothing when the port is closed, as it is after a lost gauge.
    return StopStream(false);
}

void CCavitonDevice::loseStream(const char *message, bool closePort)
{
    // Set so the thread's loop condition also ends; the stream's callers break out right after
    // this call.
    stopFlag = 1;
    positionCalibrated = false;
    if (closePort)
        Close();
    else
        StopStream(false); // the gauge answers; only its probe is gone
    prompter().showMessage(QString::fromLatin1(message), Prompter::Icon::Error);
}

void CCavitonDevice::streamThread(int mode)
{
    // Any mode other than NormalStream calibrates. The maximum speed is kept across calibration
    // runs.
    const bool calibrating = mode != NormalStream;
    sampleCount = 0;
    silentSeconds = 0;
    samplesPerSecond = 0;
    turnsPerMinute = 0;
    if (!calibrating)
        maxTurnsPerMinute = 0;
    // On failure the mode flags are reset and m_streamRunning cleared before the thread ends; the
    // thread is joined later by the next start or stop.
    if (!Connect(true, false, true) || !StartStream()) {
        prompter().showMessage(QString::fromLatin1(kErrorStarting), Prompter::Icon::Error);
        streamMode = NormalStream;
        positionCalibrationMode = false;
        m_streamRunning = false;
        return;
    }

    qint64 now = monotonicMs();
    qint64 silentDeadline = now + m_timing.silentGapMs;
    qint64 rateDeadline = now + m_timing.rateIntervalMs;
    int rateCount = 0;
    qint64 speedTime = now;
    int speedAngle = 0;
    int reference = 0;
    FrameReader reader;
    while (stopFlag.load() == 0) {
        now = monotonicMs();
        if (now >= rateDeadline) {
            const int count = sampleCount.load();
            // Frames counted since the last rate deadline: counts of 530 then 560 give 30 per
            // second.
            samplesPerSecond = count - rateCount;
            rateCount = count;
            rateDeadline = now + m_timing.rateIntervalMs;
        }
        quint8 byte = 0;
        // An unplugged line reads as an error: to the stream it is silence.
        if (port().readByte(byte) != SerialPort::ReadResult::Byte) {
            // Every silent gap of silentGapMs adds one, and the counter is not reset when bytes
            // return, so the second gap of the run closes the port.
            if (now >= silentDeadline) {
                silentDeadline = now + m_timing.silentGapMs;
                if (++silentSeconds >= kSilentSecondsLimit) {
                    loseStream(kLostGauge, true);
                    break;
                }
            }
            sleepMs(m_timing.idlePauseMs);
            continue;
        }
        silentDeadline = now + m_timing.silentGapMs;
        SampleFrame frame;
        // Frames that are incomplete or have a zero x or y are skipped entirely: they are not
        // counted, hooked or used for angles.
        if (!reader.push(byte, frame) || frame.x == 0 || frame.y == 0)
            continue;

        PositionRange range;
        {
            std::lock_guard lock(m_rangeMutex);
            // Calibration widens the live range, seeded by its first frame, and measures angles
            // against it. Normal mode uses the stored range.
            if (calibrating) {
                if (m_live.empty()) {
                    m_live = {frame.x, frame.x, frame.y, frame.y};
                } else {
                    m_live.minX = std::min(m_live.minX, frame.x);
                    m_live.maxX = std::max(m_live.maxX, frame.x);
                    m_live.minY = std::min(m_live.minY, frame.y);
                    m_live.maxY = std::max(m_live.maxY, frame.y);
                }
                range = m_live;
            } else {
                range = m_range;
            }
        }
        const int q = quarterDegrees(
            positionAngleDegrees(frame.x, frame.y, range.minX, range.maxX, range.minY, range.maxY));
        currentAngle = q;
        int angle = q;
        if (!calibrating) {
            // Only when referenceTaken is clear, at the first frame or after SetZeroAngle, does
            // this frame become the zero.
            if (!referenceTaken.load()) {
                reference = q;
                referenceTaken = true;
            }
            // With reference 1400 and q 20: (20 - 1400 + 1440) % 1440 = 60, which is 15 degrees.
            angle = (q - reference + kQuarterDegreesPerTurn) % kQuarterDegreesPerTurn;
            relativeAngle = angle;
        }
        // The hook sees the frame before the probe check, so a frame reporting a lost probe still
        // reaches it.
        if (m_sampleHook)
            m_sampleHook({frame.x, frame.y, angle, frame.probeOk});
        // A lost probe ends only a normal stream, and the gauge itself is left open.
        if (!calibrating && !frame.probeOk) {
            loseStream(kLostProbe, false);
            break;
        }
        ++sampleCount;
        if (now - speedTime >= m_timing.speedIntervalMs) {
            // Every speedIntervalMs the speed comes from the angle change over the elapsed time. A
            // negative result is ignored, but the baseline still moves on.
            const int rpm = Acquisition::speedRpm(speedAngle, angle, now - speedTime);
            if (rpm >= 0) {
                turnsPerMinute = rpm;
                if (!calibrating && rpm > maxTurnsPerMinute.load())
                    maxTurnsPerMinute = rpm;
            }
            speedAngle = angle;
            speedTime = now;
        }
    }
    streamMode = NormalStream;
    positionCalibrationMode = false;
    // Cleared last, so a stopper that sees the stream ended also sees the mode flags reset.
    m_streamRunning = false;
}

} // namespace helixor
