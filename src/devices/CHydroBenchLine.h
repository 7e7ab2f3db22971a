#pragma once

#include "devices/HydroReplies.h"

#include <QString>

namespace helixor
{

class CSerialInterfaceDevice;
class SerialPort;

// What the pressure gauge and the scales share: their waits, the reading of
// one reply line from the port and the port taken from a settings text.
struct HydroBenchTiming {
    int replyMs = 2000;       // a reply line must be complete within this
    int afterCommandMs = 100; // between a command and the first read, and after a tare
    int afterByteMs = 2;      // after each byte of a reply
    int betweenPollsMs = 20;  // after each look at the line
};

// Reads one reply line by polling: a byte at a time without blocking, a
// pause after each byte and between polls, until a line feed or the deadline.
// False without a line feed in time, on a line that overruns its bound, or
// when the line fails (unplugged); the partial line is then of no use.
bool readHydroReplyLine(SerialPort &port, const HydroBenchTiming &timing, int timeoutMs,
                        QByteArray &line);

// A port text of the settings. "COMn" (any case, n a decimal number) selects
// port n; a device path ("/dev/ttyUSB0", a simulator's pty) is used as it is,
// since ports have paths here. Any other text leaves the device's port as it
// was. True when the device got a port from the text.
bool applyHydroPortText(CSerialInterfaceDevice &device, const QString &text);

} // namespace helixor
