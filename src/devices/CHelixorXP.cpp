/*
 * Drives the Helixor instrument over a serial port. OpenPort sets up the line and checks that a
 * unit answers, and Connect adds serial-number and firmware checks on top. Each command method
 * sends ASCII text, sometimes followed by a big-endian argument, and reads one CRLF-ended reply
 * line through ReadLine. Sending goes through sendWithArgument, which calls Connect first, so most
 * commands open the link on demand. Reply failures funnel into ReportCommandError, which shows a
 * message, purges the port and returns false. The protocol helpers do the parsing; this code picks
 * the helper, the wait from m_timing and the error kind.
 */
#include "devices/CHelixorXP.h"

#include "core/MonotonicClock.h"
#include "core/Prompter.h"
#include "devices/HelixorProtocol.h"

#include <cstring>

namespace helixor
{

namespace
{

const char *const kOpenError = "Error opening communications port. %1";
const char *const kNotConnectedQuestion =
    "The device is not on/connected or the cable is bad. Please verify that the device\n"
    "is powered up and that a 9 pin straight through cable is connected between the\n"
    "device and the computer. Would you like to continue connecting anyway?";
const char *const kUnableToConnect =
    "Unable to connect to Helixor. It is likely that either Helixor is not connected to the "
    "computer or the COM port specified in Preferences is not the COM port to which Helixor is "
    "connected. In an extremely rare case that you aborted a firmware update operation it is "
    "likely that Helixor firmware is corrupted. Would you like to try to upload latest firmware "
    "to Helixor? (Please answer No if you did not abort a firmware update operation.)";
const char *const kNoFirmwareVersion =
    "Unable to get firmware version of the device. It is likely that either Helixor is not "
    "connected to the computer or the COM port specified in Preferences is not the COM port to "
    "which Helixor is connected. In an extremely rare case that you aborted a firmware update "
    "operation it is likely that Helixor firmware is corrupted. Would you like to try to upload "
    "latest firmware to Helixor? (Please answer No if you did not abort a firmware update "
    "operation.)";
const char *const kFirmwareTooOld =
    "The firmware version '%1' of Helixor device needs to be upgraded to version '%2' before "
    "continuing. Please update the firmware.";

// Used by ReadLine to strip the ending CRLF together with any blanks before it, so a reply "t
// \r\n" compares equal to "t".
bool isTrailingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

// Only a reference to the prompter is kept, so the prompter must outlive this object; the port
// stays closed until OpenPort or Connect.
CHelixorXP::CHelixorXP(Prompter &prompter) : m_prompter(prompter) {}

CHelixorXP::~CHelixorXP()
{
    // Releases the serial device on destruction even when the caller never closed it.
    ClosePort();
}

double CHelixorXP::frequency(int kind) const
{
    switch (kind) {
    case 1:
        return m_frequency1;
    case 2:
        return m_frequency2;
    case 3:
        return m_frequency3;
    default:
        return 0.0;
    }
}

// Maps the code read by ReadProbeType (the "D" query) to display text; for example, 3 gives the
// magnetic high-speed probe.
QString CHelixorXP::probeTypeText(quint32 type)
{
    switch (type) {
    case 1:
        return QStringLiteral("Standard Probe, Speed: LS");
    case 2:
        return QStringLiteral("Standard Probe, Speed: HS");
    case 3:
        return QStringLiteral("Magnetic Probe, Speed: HS");
    default:
        return QString();
    }
}

// ---- link -----------------------------------------------------------------

void CHelixorXP::SetPortName(const QString &name)
{
    // Connect returns early on an open port, so closing here makes the next Connect open the newly
    // named device.
    ClosePort();
    m_portName = name;
}

bool CHelixorXP::ClosePort()
{
    return m_port.close();
}

void CHelixorXP::showOpenError(int code)
{
    // %1 receives the operating system's text for the given code.
    m_prompter.showMessage(QString::fromLatin1(kOpenError).arg(SerialPort::systemErrorText(code)),
                           Prompter::Icon::Error);
}

bool CHelixorXP::OpenPort(int baud, int &errorCode, bool skipChecks, bool quiet)
{
    // A result of false with errorCode still 0 means the port opened but a check was declined or
    // went unanswered; Connect relies on that difference.
    errorCode = 0;
    // An open port counts as already set up, so a different baud argument has no effect until the
    // port is closed.
    if (m_port.isOpen())
        return true;

    if (!m_port.open(SerialPort::devicePathForName(m_portName))) {
        errorCode = m_port.lastError();
        if (!quiet)
            showOpenError(errorCode);
        return false;
    }

    if (!skipChecks) {
        bool dsr = false;
        if (!m_port.dataSetReady(dsr)) {
            errorCode = m_port.lastError();
            m_prompter.showMessage(QStringLiteral("Unable to get control line status."),
                                   Prompter::Icon::Error);
            if (!quiet)
                showOpenError(errorCode);
            // Closed so that the next connect attempt starts from scratch.
            ClosePort();
            return false;
        }
        // Low DSR suggests no powered unit on the cable, but the user may still choose to go on.
        if (!dsr && !m_prompter.askYesNo(QString::fromLatin1(kNotConnectedQuestion))) {
            ClosePort();
            return false;
        }
    }

    SerialPort::LineSettings line;
    if (!m_port.lineSettings(line)) {
        errorCode = m_port.lastError();
        if (!quiet) {
            showOpenError(errorCode);
            m_prompter.showMessage(QStringLiteral("Unable to get comm state."),
                                   Prompter::Icon::Error);
        }
        ClosePort();
        return false;
    }
    // Sets 8 data bits, no parity, one stop bit and no flow control, with DTR raised and RTS
    // lowered.
    line.baudRate = baud;
    line.dataBits = 8;
    line.parity = SerialPort::Parity::None;
    line.stopBits = 1;
    line.ctsFlowControl = false;
    line.xonXoff = false;
    line.dtr = true;
    line.rts = false;
    if (!m_port.setLineSettings(line)) {
        errorCode = m_port.lastError();
        if (!quiet)
            showOpenError(errorCode);
        ClosePort();
        return false;
    }
    m_baudRate = baud;

    SerialPort::Timeouts t = m_port.timeouts();
    // With the read wait set to return at once and no total time-out, readByte never blocks;
    // ReadLine and Sweep poll it against their own deadlines with 10 ms sleeps.
    t.readIntervalMs = SerialPort::kReadReturnsAtOnce;
    t.readTotalMultiplierMs = 0;
    t.readTotalConstantMs = 0;
    t.writeTotalMultiplierMs = 0;
    t.writeTotalConstantMs = m_timing.writeTimeoutMs;
    m_port.setTimeouts(t);

    m_port.purge();

    // The port is open at this point, so StopStream sends its "T" pair and succeeds only on a "t"
    // echo; a silent unit makes OpenPort fail with errorCode still 0.
    if (!skipChecks && !StopStream(false)) {
        ClosePort();
        return false;
    }
    return true;
}

void CHelixorXP::offerFirmwareUpdate(const QString &question)
{
    // The handler runs only after a Yes and only when one has been set.
    if (m_prompter.askYesNo(question) && m_firmwareUpdate)
        m_firmwareUpdate();
}

bool CHelixorXP::Connect(bool verifyFirmware, bool skipSerialRead, bool plainOpen)
{
    if (m_port.isOpen())
        return true;
    int error = 0;
    // plainOpen skips the DSR and stream checks, the serial-number read and the firmware check.
    if (plainOpen)
        return OpenPort(kDefaultBaudRate, error, true, false);

    if (!OpenPort(kDefaultBaudRate, error, false, false)) {
        // Error 0 means the port opened but a check failed (DSR declined or no "t" echo), which is
        // the case where corrupted firmware may be the cause; a system error gets only the open
        // message.
        if (error == 0)
            offerFirmwareUpdate(QString::fromLatin1(kUnableToConnect));
        return false;
    }
    if (!skipSerialRead)
        m_serialNumber = ReadSerialNumber(true);
    if (!verifyFirmware)
        return true;

    if (!ReadFirmwareVersion()) {
        offerFirmwareUpdate(QString::fromLatin1(kNoFirmwareVersion));
        // Closing means the next Connect starts from scratch instead of returning early on the
        // open port.
        ClosePort();
        return false;
    }
    // For example, firmware 200 is below 201, so the user is warned, the update handler runs
    // without being asked, and the connection is refused.
    if (m_firmwareVersion >= kMinimumFirmwareVersion)
        return true;
    m_prompter.showMessage(
        QString::fromLatin1(kFirmwareTooOld).arg(m_firmwareVersion).arg(kMinimumFirmwareVersion),
        Prompter::Icon::Warning);
    if (m_firmwareUpdate)
        m_firmwareUpdate();
    ClosePort();
    return false;
}

QByteArray CHelixorXP::ReadLine(int timeoutMs)
{
    // The deadline covers the whole line, not each byte.
    const qint64 deadline = monotonicMs() + timeoutMs;
    QByteArray text;
    while (monotonicMs() < deadline) {
        quint8 byte = 0;
        // The deadline is looked at between bytes too, so that a line that
        // never ends (a running stream) cannot hold the caller for ever.
        while (m_port.readByte(byte) == SerialPort::ReadResult::Byte) {
            text.append(char(byte));
            // Only the newest kMaxLineLength bytes are kept, so the ending can still be found
            // after a long run of noise; a longer line comes back with its head cut off.
            if (text.size() > kMaxLineLength)
                text.remove(0, text.size() - kMaxLineLength);
            // A line ends only at CR followed by LF; a lone CR or LF keeps the line going.
            if (text.endsWith("\r\n")) {
                // The trim removes CRLF and any blanks before it; for example, "0A1B\r\n" returns
                // "0A1B".
                qsizetype end = text.size();
                while (end > 0 && isTrailingSpace(text[end - 1]))
                    --end;
                text.truncate(end);
                return text;
            }
            if (monotonicMs() >= deadline)
                return QByteArray();
        }
        // Nothing is waiting, and readByte returns at once, so sleeping briefly avoids a busy
        // loop.
        sleepMs(10);
    }
    // An empty result means no complete line arrived in time; callers treat that as no response
    // (error kind 0).
    return QByteArray();
}

bool CHelixorXP::writeDirect(const QByteArray &bytes)
{
    // A short write, such as one cut off by writeTimeoutMs, counts as a failure.
    return m_port.write(bytes) == bytes.size();
}

bool CHelixorXP::sendWithArgument(const QByteArray &text, const QByteArray &argument)
{
    if (!Connect())
        return false;
    // Command text and argument go out in one write, for example "C1" followed by four big-endian
    // bytes.
    if (!writeDirect(text + argument))
        return ReportCommandError(2, text);
    return true;
}

bool CHelixorXP::SendCommand(const QByteArray &text)
{
    return sendWithArgument(text, QByteArray());
}

bool CHelixorXP::SendCommandWord(const QByteArray &text, quint16 value)
{
    return sendWithArgument(text, protocol::bigEndian16(value));
}

bool CHelixorXP::SendCommandLong(const QByteArray &text, quint32 value)
{
    return sendWithArgument(text, protocol::bigEndian32(value));
}

bool CHelixorXP::queryValue(const QByteArray &text, const QByteArray &argument, int digits,
                            quint32 &value)
{
    value = 0;
    // Purging before the send keeps a stale line from being taken as this command's reply.
    m_port.purge();
    if (!sendWithArgument(text, argument))
        return false;
    const QByteArray line = ReadLine(m_timing.replyMs);
    // parseValueReply checks the line against the command and reads the given number of digits: 8
    // for a 32-bit value, 4 for a 16-bit one.
    if (const std::optional<quint32> v = protocol::parseValueReply(line, text, digits)) {
        value = *v;
        return true;
    }
    // An empty line means no reply (kind 0); any other line that failed to parse is a wrong reply
    // (kind 1).
    return ReportCommandError(line.isEmpty() ? 0 : 1, text);
}

bool CHelixorXP::QueryLong(const QByteArray &text, quint32 &value)
{
    return queryValue(text, QByteArray(), 8, value);
}

bool CHelixorXP::QueryWord(const QByteArray &text, quint16 argument, quint16 &value)
{
    quint32 v = 0;
    const bool ok = queryValue(text, protocol::bigEndian16(argument), 4, v);
    // value is written even on failure, in which case it is 0 from queryValue.
    value = quint16(v);
    return ok;
}

bool CHelixorXP::QueryLongArg(const QByteArray &text, quint32 argument, quint32 &value)
{
    return queryValue(text, protocol::bigEndian32(argument), 8, value);
}

bool CHelixorXP::ReportCommandError(int kind, const QByteArray &command)
{
    const QString cmd = QString::fromLatin1(command);
    QString text;
    // Kinds are 0 for no reply, 1 for a wrong reply and 2 for a failed send. The method always
    // returns false so that callers can return its result directly.
    switch (kind) {
    case 0:
        text = QStringLiteral("The Helixor unit did not respond to '%1' command.").arg(cmd);
        break;
    case 1:
        text = QStringLiteral("The Helixor unit gave wrong reply to '%1' command.").arg(cmd);
        break;
    case 2:
        text = QStringLiteral("Unable to send '%1' command to Helixor unit.").arg(cmd);
        break;
    default:
        text = QStringLiteral("Invalid error type '%1' for '%2' command. Please report this error "
                              "to the manufacturer.")
                   .arg(kind)
                   .arg(cmd);
        break;
    }
    m_prompter.showMessage(text, Prompter::Icon::Error);
    // Purging drops the rest of a bad or late reply so it cannot be read as the answer to the next
    // command.
    m_port.purge();
    return false;
}

bool CHelixorXP::expectEcho(const QByteArray &command, int timeoutMs)
{
    const QByteArray line = ReadLine(timeoutMs);
    // The unit echoes a command in lower case; for example, "K0" is answered by "k0".
    if (line == command.toLower())
        return true;
    return ReportCommandError(line.isEmpty() ? 0 : 1, command);
}

// ---- commands -------------------------------------------------------------

bool CHelixorXP::StopStream(bool connectIfClosed)
{
    // A closed port has no stream to stop. With connectIfClosed set, Connect runs first, and its
    // OpenPort calls this method again with the port open.
    if (!m_port.isOpen()) {
        if (!connectIfClosed)
            return true;
        if (!Connect())
            return false;
    }
    // The first "T" stops the stream; the purge drops what was still in
    // flight; the second "T" is the one answered.
    m_port.purge();
    // The first write's result is not checked; only the second write decides the outcome.
    writeDirect(QByteArrayLiteral("T"));
    sleepMs(m_timing.stopPauseMs);
    m_port.purge();
    if (!writeDirect(QByteArrayLiteral("T"))) {
        ClosePort();
        return false;
    }
    // Success needs the echo "t" within streamEchoMs; silence or any other line returns false with
    // the port left open.
    return ReadLine(m_timing.streamEchoMs) == "t";
}

bool CHelixorXP::StartStream()
{
    // Live counters are reset before any I/O, so a failed start leaves no values from the previous
    // run.
    sampleCount = 0;
    silentSeconds = 0;
    if (!Connect())
        return false;
    if (!StopStream(true))
        return false;
    m_port.purge();
    if (!writeDirect(QByteArrayLiteral("M")))
        return false;
    // The unit confirms the stream with "m"; the samples that follow are read elsewhere.
    if (ReadLine(m_timing.streamEchoMs) != "m")
        return false;
    // The read waits are set again to return at once, so the acquisition loop's reads cannot
    // block.
    SerialPort::Timeouts t = m_port.timeouts();
    t.readIntervalMs = SerialPort::kReadReturnsAtOnce;
    t.readTotalMultiplierMs = 0;
    t.readTotalConstantMs = 0;
    m_port.setTimeouts(t);
    return true;
}

bool CHelixorXP::SetPositionCalibrationMode(bool on)
{
    // The flag is set before any I/O, so the acquisition thread sees the mode even when the
    // command below fails.
    positionCalibrationMode = on;
    Connect();
    m_port.purge();
    if (!on) {
        // Leaving the mode marks the sensor as calibrated without sending anything to the unit.
        positionSensorCalibrated = true;
        return true;
    }
    // -1 marks the minimum and maximum as not yet seen for the new calibration run.
    signalMinimum = -1;
    signalMaximum = -1;
    signalRangeStarted = true;
    if (!SendCommand(QByteArrayLiteral("A")))
        return false;
    return expectEcho(QByteArrayLiteral("A"), m_timing.slowEchoMs);
}

bool CHelixorXP::RestoreDefaultBaudRate()
{
    // Only 115200 is switched back; any other rate is left as it is and counts as success.
    if (m_baudRate != 115200)
        return true;
    if (!writeDirect(QByteArrayLiteral("H1")))
        return false;
    // The buffers are cleared before the local rate changes, so bytes from the old rate are not
    // read at the new one.
    m_port.purge();
    SerialPort::LineSettings line;
    if (!m_port.lineSettings(line))
        return false;
    line.baudRate = kDefaultBaudRate;
    if (!m_port.setLineSettings(line))
        return false;
    m_baudRate = kDefaultBaudRate;
    return true;
}

bool CHelixorXP::ReadFirmwareVersion()
{
    // Cleared first, so a failed read leaves 0, which is below kMinimumFirmwareVersion.
    m_firmwareVersion = 0;
    if (!writeDirect(QByteArrayLiteral("V")))
        return false;
    const std::optional<int> v = protocol::parseFirmwareVersion(ReadLine(m_timing.replyMs));
    if (!v)
        return false;
    m_firmwareVersion = *v;
    return true;
}

bool CHelixorXP::ReadIdentification(QString &identification)
{
    m_firmwareVersion = 0;
    identification.clear();
    if (!writeDirect(QByteArrayLiteral("I")))
        return false;
    const QByteArray line = ReadLine(m_timing.replyMs);
    const std::optional<int> v = protocol::parseIdentification(line);
    if (!v)
        return false;
    m_firmwareVersion = *v;
    // The whole reply line is kept as the identification text, beside the version parsed from it.
    identification = QString::fromLatin1(line);
    return true;
}

quint16 CHelixorXP::ReadSerialNumber(bool refresh)
{
    // Without refresh, returns the number cached by the last read, with no I/O.
    if (!refresh)
        return quint16(m_serialNumber);
    m_port.purge();
    if (!SendCommand(QByteArrayLiteral("P")))
        return 0xFFFF;
    // The reply is not checked here: a negative parse result is stored as it is, and its low 16
    // bits are returned.
    m_serialNumber = qint32(protocol::parseSerialReply(ReadLine(m_timing.replyMs)));
    return quint16(m_serialNumber);
}

bool CHelixorXP::ReadCheckedSerialNumber(quint16 &serial)
{
    serial = 0;
    m_port.purge();
    if (!SendCommand(QByteArrayLiteral("P")))
        return false;
    const QByteArray line = ReadLine(m_timing.replyMs);
    const qint64 value = protocol::parseSerialReply(line);
    if (value < 0)
        return ReportCommandError(line.isEmpty() ? 0 : 1, QByteArrayLiteral("P"));
    // Stored only after the check, so a refused reply leaves the cached number untouched.
    m_serialNumber = qint32(value);
    serial = quint16(m_serialNumber);
    return true;
}

QString CHelixorXP::UnitId()
{
    quint16 serial = 0;
    if (!ReadCheckedSerialNumber(serial))
        return QString();
    // Zero-padded to six decimal digits; for example, serial 42 gives "A000042".
    return QStringLiteral("A%1").arg(int(serial), 6, 10, QLatin1Char('0'));
}

bool CHelixorXP::ReadOnTime(quint32 &seconds)
{
    return QueryLong(QByteArrayLiteral("O"), seconds);
}

bool CHelixorXP::ReadFlashCycles(quint32 &count)
{
    return QueryLong(QByteArrayLiteral("F1"), count);
}

bool CHelixorXP::ReadProbeType(quint32 &type)
{
    return QueryLong(QByteArrayLiteral("D"), type);
}

bool CHelixorXP::ReadCalibrationRegisters(quint32 &first, quint32 &second)
{
    // J2 is queried only after J1 succeeds; when J1 fails, second keeps whatever the caller passed
    // in.
    return QueryLong(QByteArrayLiteral("J1"), first) && QueryLong(QByteArrayLiteral("J2"), second);
}

bool CHelixorXP::ReadOscillator(quint16 &value)
{
    value = 0;
    if (!SendCommand(QByteArrayLiteral("G")))
        return false;
    const QByteArray line = ReadLine(m_timing.replyMs);
    // The reply must be exactly four hexadecimal characters; any other length counts as a wrong
    // reply.
    const std::optional<quint32> v =
        line.size() == 4 ? protocol::parseHexDigits(line) : std::nullopt;
    if (!v)
        return ReportCommandError(line.isEmpty() ? 0 : 1, QByteArrayLiteral("G"));
    value = quint16(*v);
    return true;
}

bool CHelixorXP::ReadPositionSensor(int &baseline, int &x, int &y, int &reference)
{
    // All four outputs are zeroed first, so a failure leaves zeros rather than stale readings.
    baseline = x = y = reference = 0;
    if (!SendCommand(QByteArrayLiteral("N")))
        return false;
    const QByteArray line = ReadLine(m_timing.replyMs);
    const auto v = protocol::parsePositionSensorReply(line);
    if (!v)
        return ReportCommandError(line.isEmpty() ? 0 : 1, QByteArrayLiteral("N"));
    // The reply order is baseline, x, y, reference.
    baseline = (*v)[0];
    x = (*v)[1];
    y = (*v)[2];
    reference = (*v)[3];
    return true;
}

bool CHelixorXP::SetGain(bool high)
{
    const QByteArray command = high ? QByteArrayLiteral("K0") : QByteArrayLiteral("K1");
    if (!SendCommand(command))
        return false;
    return expectEcho(command, m_timing.slowEchoMs);
}

bool CHelixorXP::SetFrequency(int kind, double frequencyHz)
{
    if (kind < 1 || kind > 3) {
        m_prompter.showMessage(QStringLiteral("Unknown frequency type in SetFrequency() function."),
                               Prompter::Icon::Error);
        return false;
    }
    // For example, kind 2 gives the command "C2".
    const QByteArray command = "C" + QByteArray::number(kind);
    // The frequency becomes the unit's tuning word, derived from m_referenceClock, and is sent as
    // 32 bits.
    const qint32 word = protocol::tuningWord(frequencyHz, m_referenceClock);
    if (!SendCommandLong(command, quint32(word)))
        return false;
    (kind == 1 ? m_frequency1 : kind == 2 ? m_frequency2 : m_frequency3) = frequencyHz;
    // The stored frequency was already updated once the send succeeded, so it stays changed even
    // if this check fails. A valid reply has nine characters, and its last eight are the tuning
    // word in hexadecimal.
    const QByteArray line = ReadLine(m_timing.replyMs);
    if (line.size() != 9)
        return ReportCommandError(line.isEmpty() ? 0 : 1, command);
    const std::optional<quint32> echoed = protocol::parseHexDigits(line.right(8));
    if (!echoed || *echoed != quint32(word))
        return ReportCommandError(1, command);
    return true;
}

bool CHelixorXP::Sweep(CFrequencySweepData &data, double startHz, double endHz, int points)
{
    // The point count is sent as a 16-bit word, so only 0 to 65535 is accepted.
    if (points < 0 || points > 0xFFFF)
        return false;
    // Frequencies 1 and 2 both take the start and 3 takes the end; the first SetFrequency that
    // fails has already reported its error.
    if (!SetFrequency(1, startHz) || !SetFrequency(2, startHz) || !SetFrequency(3, endHz))
        return false;
    m_sweepPoints = points;
    // Cleared here so an abort left over from an earlier sweep does not end this one.
    sweepAbort = false;
    if (!SendCommandWord(QByteArrayLiteral("Z"), quint16(points)))
        return false;

    // This is the most bytes a reply for this many points can take; reaching it without a CRLF
    // ends the wait.
    const int capacity = protocol::sweepReplySize(points);
    QByteArray buffer;
    buffer.reserve(capacity);
    const qint64 deadline = monotonicMs() + m_timing.sweepMs;
    std::optional<int> length;
    // Bytes are read for as long as they arrive; the deadline and sweepAbort are checked only when
    // no byte is waiting.
    while (!length) {
        quint8 byte = 0;
        if (m_port.readByte(byte) == SerialPort::ReadResult::Byte) {
            buffer.append(char(byte));
            // When sweepDataLength gives no length for the buffer so far, the loop keeps reading.
            if (buffer.endsWith("\r\n"))
                length = protocol::sweepDataLength(buffer);
            // A full buffer without the ending can never complete; waiting
            // out the time-out would only freeze the caller.
            else if (buffer.size() >= capacity)
                break;
            continue;
        }
        if (monotonicMs() >= deadline || sweepAbort)
            break;
        sleepMs(10);
    }
    if (!length) {
        // After a time-out, an abort or a full buffer, the rest of the reply is purged so it is
        // not read as the next reply.
        m_port.purge();
        return false;
    }
    // A failed sweep leaves the caller's record as it was: a display or an
    // export of it must not show the new span over the old values.
    data.values = protocol::decodeSweepValues(buffer, *length, points);
    // The span is stored in whole hertz; the fractional part is dropped.
    data.startFrequency = qint32(startHz);
    data.endFrequency = qint32(endHz);
    return true;
}

bool CHelixorXP::ReadStoredWord(quint16 address, quint16 &value)
{
    return QueryWord(QByteArrayLiteral("Y"), address, value);
}

bool CHelixorXP::WriteStoredWord(quint16 address, quint16 value)
{
    const QByteArray command = protocol::guardedCommand('W', protocol::kStoreGuard);
    // The address fills the high half and the value the low half; for example, address 0x0010 with
    // value 0x1234 gives 0x00101234.
    if (!SendCommandLong(command, (quint32(address) << 16) | value))
        return false;
    quint16 readBack = 0;
    // Success needs the word read back with "Y" to equal what was written.
    return ReadStoredWord(address, readBack) && readBack == value;
}

bool CHelixorXP::ReadCalibrationDate(DateValue &date)
{
    // Both NotStored and Failed give false here.
    return ReadStoredCalibrationDate(date) == StoredDate::Stored;
}

CHelixorXP::StoredDate CHelixorXP::ReadStoredCalibrationDate(DateValue &date)
{
    date = DateValue::invalid();
    quint16 marker = 0;
    if (!ReadStoredWord(protocol::kCalibrationDateMarkerAddress, marker))
        return StoredDate::Failed;
    // Without the marker word, the date words are not read at all.
    if (marker != protocol::kCalibrationDateMarker)
        return StoredDate::NotStored;
    std::array<quint16, 4> words{};
    for (size_t i = 0; i < words.size(); ++i) {
        if (!ReadStoredWord(protocol::kCalibrationDateAddresses[i], words[i]))
            return StoredDate::Failed;
    }
    date = DateValue::fromDays(protocol::calibrationDateDays(words));
    return StoredDate::Stored;
}

bool CHelixorXP::WriteCalibrationDate(const DateValue &date)
{
    const std::array<quint16, 4> words = protocol::calibrationDateWords(date.days());
    for (size_t i = 0; i < words.size(); ++i) {
        if (!WriteStoredWord(protocol::kCalibrationDateAddresses[i], words[i]))
            return false;
    }
    // The marker is written only after all four date words were written and read back unchanged.
    return WriteStoredWord(protocol::kCalibrationDateMarkerAddress,
                           protocol::kCalibrationDateMarker);
}

void CHelixorXP::ProgramSerialNumber(quint16 serial)
{
    // Purging first drops any pending reply before the guarded "R" command.
    m_port.purge();
    SendCommandWord(protocol::guardedCommand('R', protocol::kStoreGuard), serial);
}

bool CHelixorXP::ProgramFlashCycles(quint32 count)
{
    quint32 value = 0;
    // Success needs the unit's reply to the guarded "F" command to equal count.
    return QueryLongArg(protocol::guardedCommand('F', protocol::kFlashCountGuard), count, value) &&
           value == count;
}

} // namespace helixor
