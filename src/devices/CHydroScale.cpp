/*
 * Drives one jacket scale in the same way as the pressure gauge, at 19200 baud, reusing the
 * gauge's line and timeout helpers. Transact sends, waits, reads a line checked by
 * acceptScaleLine, and purges on failure. ReadWeight, Identify and Detect are built on it; Tare
 * only sends. Identify keeps the trimmed reply as the identification text and clears it when
 * identification fails.
 */
#include "devices/CHydroScale.h"

#include "core/MonotonicClock.h"
#include "devices/CHydroPressureGauge.h"

namespace helixor
{

CHydroScale::CHydroScale(Prompter &prompter) : CSerialInterfaceDevice(prompter) {}

void CHydroScale::ConfigureLine(SerialPort::LineSettings &settings)
{
    configureHydroLine(settings, 19200);
}

void CHydroScale::ConfigureTimeouts(SerialPort::Timeouts &timeouts)
{
    configureHydroTimeouts(timeouts);
}

bool CHydroScale::ReadReplyLine(QByteArray &line, int timeoutMs)
{
    QByteArray got;
    if (!readHydroReplyLine(port(), m_timing, timeoutMs, got) || !acceptScaleLine(got))
        return false;
    line = got;
    return true;
}

bool CHydroScale::Transact(const QByteArray &command, QByteArray &reply, int timeoutMs)
{
    reply.clear();
    if (!Send(command)) {
        if (isOpen())
            port().purge();
        return false;
    }
    sleepMs(m_timing.afterCommandMs);
    if (!ReadReplyLine(reply, timeoutMs)) {
        // Dropping any late or partial reply keeps it from being read as the answer to the next
        // command.
        port().purge();
        reply.clear();
        return false;
    }
    return true;
}

bool CHydroScale::ReadWeight(double &weight, bool &stable)
{
    QByteArray reply;
    if (!Transact(QByteArrayLiteral("P\r"), reply, m_timing.replyMs))
        return false;
    return parseWeightReply(reply, weight, stable);
}

bool CHydroScale::Tare()
{
    // No reply is read, so only a short write can fail here; Send purges in that case itself.
    if (!Send(QByteArrayLiteral("T\r")))
        return false;
    sleepMs(m_timing.afterCommandMs);
    return true;
}

bool CHydroScale::Identify()
{
    QByteArray reply;
    if (!Transact(QByteArrayLiteral("I"), reply, m_timing.replyMs)) {
        m_identification.clear();
        return false;
    }
    // Trimming drops the line's trailing carriage return and blanks, leaving only the scale's own
    // text.
    m_identification = QString::fromLatin1(reply).trimmed();
    return true;
}

bool CHydroScale::Detect()
{
    setDetected(false);
    const bool ok = Identify();
    setDetected(ok);
    return ok;
}

} // namespace helixor
