/*
 * Drives the bench's pressure gauge through a CSerialInterfaceDevice port and holds the line and
 * timeout settings it shares with the scales. When the base class opens the port, it calls the two
 * Configure hooks: 7 data bits, odd parity, one stop bit, no flow control, and reads that return
 * at once. Transact sends a command, waits afterCommandMs, then reads one line through
 * readHydroReplyLine and acceptGaugeLine. ReadPressure sends "TA*" and parses the reply; Detect
 * records whether that worked.
 */
#include "devices/CHydroPressureGauge.h"

#include "core/MonotonicClock.h"

namespace helixor
{

void configureHydroLine(SerialPort::LineSettings &s, qint32 baudRate)
{
    s.baudRate = baudRate;
    s.dataBits = 7;
    s.parity = SerialPort::Parity::Odd;
    s.stopBits = 1;
    s.ctsFlowControl = false;
    s.xonXoff = false;
    s.dtr = false;
    s.rts = false;
}

void configureHydroTimeouts(SerialPort::Timeouts &t)
{
    // Reads return at once with what has arrived, so all waiting for a reply is done by the
    // polling and sleeps of readHydroReplyLine.
    t.readIntervalMs = SerialPort::kReadReturnsAtOnce;
    t.readTotalMultiplierMs = 0;
    t.readTotalConstantMs = 0;
    // Zero totals leave the write unbounded on the instruments' own system;
    // here the port bounds such a write by its own limit.
    t.writeTotalMultiplierMs = 0;
    t.writeTotalConstantMs = 0;
}

CHydroPressureGauge::CHydroPressureGauge(Prompter &prompter) : CSerialInterfaceDevice(prompter) {}

void CHydroPressureGauge::ConfigureLine(SerialPort::LineSettings &settings)
{
    configureHydroLine(settings, 9600);
}

void CHydroPressureGauge::ConfigureTimeouts(SerialPort::Timeouts &timeouts)
{
    configureHydroTimeouts(timeouts);
}

bool CHydroPressureGauge::ReadReplyLine(QByteArray &line, int timeoutMs)
{
    QByteArray got;
    if (!readHydroReplyLine(port(), m_timing, timeoutMs, got))
        return false;
    if (!acceptGaugeLine(got))
        return false;
    line = got;
    return true;
}

bool CHydroPressureGauge::Transact(const QByteArray &command, QByteArray &reply, int timeoutMs)
{
    reply.clear();
    // Send opens the port on demand. A failed open leaves it closed, so the purge is attempted
    // only when it is open.
    if (!Send(command)) {
        if (isOpen())
            port().purge();
        return false;
    }
    // Gives the gauge time to start answering before the first poll.
    sleepMs(m_timing.afterCommandMs);
    if (!ReadReplyLine(reply, timeoutMs)) {
        // A late reply must not be taken for the answer to the next command.
        port().purge();
        reply.clear();
        return false;
    }
    return true;
}

bool CHydroPressureGauge::ReadPressure(double &pressure)
{
    QByteArray reply;
    if (!Transact(QByteArrayLiteral("TA*"), reply, m_timing.replyMs))
        return false;
    return parsePressureReply(reply, pressure);
}

bool CHydroPressureGauge::Detect()
{
    double psi = 0.0;
    const bool ok = ReadPressure(psi);
    // A failed read clears the detected flag as well as returning false.
    setDetected(ok);
    return ok;
}

} // namespace helixor
