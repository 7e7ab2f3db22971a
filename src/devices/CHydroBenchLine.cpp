/*
 * Shared helpers of the bench's serial instruments: a polling reader that builds one reply line
 * through HydroReplyLine, and a parser that points a device at a port from a settings text. The
 * reader paces itself with the waits of HydroBenchTiming and hands back a line only when it is
 * complete. The port helper sets either a device path or a COM number, and each of these closes
 * the device's port first.
 */
#include "devices/CHydroBenchLine.h"

#include "core/MonotonicClock.h"
#include "devices/CSerialInterfaceDevice.h"
#include "devices/SerialPort.h"

namespace helixor
{

bool readHydroReplyLine(SerialPort &port, const HydroBenchTiming &timing, int timeoutMs,
                        QByteArray &line)
{
    const qint64 deadline = monotonicMs() + timeoutMs;
    HydroReplyLine reply;
    for (;;) {
        // The inner loop drains whatever bytes are waiting. An empty read ends it, and control
        // passes to the outer loop's deadline check.
        while (!reply.complete()) {
            quint8 byte = 0;
            const SerialPort::ReadResult r = port.readByte(byte);
            if (r == SerialPort::ReadResult::Error)
                return false;
            if (r == SerialPort::ReadResult::Nothing) {
                sleepMs(timing.afterByteMs);
                break;
            }
            reply.add(char(byte));
            if (!reply.withinBounds())
                return false;
            if (!reply.complete())
                sleepMs(timing.afterByteMs);
        }
        sleepMs(timing.betweenPollsMs);
        // The deadline is checked only here, after an empty read or a complete line. Bytes that
        // keep arriving are all read before the time is looked at.
        if (reply.complete() || monotonicMs() >= deadline)
            break;
    }
    if (!reply.complete())
        return false;
    line = reply.text();
    return true;
}

bool applyHydroPortText(CSerialInterfaceDevice &device, const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('/'))) {
        device.SetDevicePath(t);
        return true;
    }
    // At least one character must follow "COM". "COM0", "COM-1" and "COMx" then fail at the number
    // check below.
    if (t.size() < 4 || t.left(3).toUpper() != QLatin1String("COM"))
        return false;
    bool ok = false;
    const int n = t.mid(3).toInt(&ok, 10);
    if (!ok || n < 1)
        return false;
    device.SetPort(n);
    return true;
}

} // namespace helixor
