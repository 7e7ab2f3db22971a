#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace helixor::caviton
{

// Replies of the Caviton depth gauge, checked as pure functions over bytes so
// that the device link, the command line and the simulator share one reading.
// The query, version, serial-number and sensor replies have the Helixor unit's
// forms (HelixorProtocol.h); only what differs lives here.

inline constexpr int kMinimumFirmwareVersion = 9;
// Depths travel as counts of 1/720 inch.
inline constexpr double kCountsPerInch = 720.0;
inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr int kMaxBrightness = 1023;
inline constexpr int kDepthReplySize = 12; // "C"
inline constexpr int kHeldReplySize = 11;  // "G"

// "Caviton KT1 v": the product name and " v", 13 characters.
QByteArray identificationPrefix();
// The prefix followed by "a.b.c.d" (20 characters): the version number.
std::optional<int> parseIdentification(const QByteArray &line);

struct DepthReading {
    double inches = 0.0;
    bool buttonPressed = false; // "C" only
};

// The "C" reply (letter 'c', 12 characters, the probe button at the end) or
// the "G" reply (letter 'g', 11 characters): the letter, one character of any
// kind, the sign ("+" negates the value), eight hexadecimal digits of 1/720
// inch. A line of any other length or letter is refused; so is one that
// starts with "b", which the unit sends while it is busy.
std::optional<DepthReading> parseDepthReply(const QByteArray &line, char letter);
// The unit's side of the same replies, for the simulator.
QByteArray encodeDepthReply(char letter, double inches, bool buttonPressed);

// The two argument bytes of "H" for a brightness 0..1023; nothing for a
// brightness outside that range, which is never sent.
std::optional<QByteArray> brightnessArgument(int brightness);
// The brightness of the value in a "k" reply.
int brightnessOfReply(quint16 value);

// "B%06d": the unit id printed for the gauge's serial number.
QByteArray unitId(quint16 serial);

// The readout of a depth in the chosen unit: "Depth: %.3fin" or
// "Depth: %.2fmm" (units 0 and 1 of the KT Units setting).
QByteArray depthText(double inches, int units);

} // namespace helixor::caviton
