#pragma once

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

#include <array>
#include <optional>

namespace helixor::protocol
{

// Reply lines of the Helixor instrument, checked as pure functions over bytes
// so that the instrument link and the simulator agree on one definition.

// Guard numbers of the commands that change the instrument's non-volatile
// store; the firmware refuses these commands without them. The flash-count
// guard must not start with 1: the unit tells "F1" (read the count) from
// "F" + guard (program it) by the digit after the letter.
inline constexpr int kStoreGuard = 317;      // "W" (stored word) and "R" (serial number)
inline constexpr int kFlashCountGuard = 529; // "F" (flash-cycle count)
inline constexpr double kReferenceClockHz = 12288000.0;
inline constexpr quint16 kCalibrationDateMarker = 171;
inline constexpr quint16 kCalibrationDateMarkerAddress = 8;
inline constexpr std::array<quint16, 4> kCalibrationDateAddresses = {10, 12, 14, 16};

QByteArray guardedCommand(char letter, int guard); // "W317" and the like

// "<cmd lower case>=XXXXXXXX" (digits = 8) or "=XXXX" (digits = 4). The command
// part is compared exactly; the digits may be in either case.
std::optional<quint32> parseValueReply(const QByteArray &line, const QByteArray &command,
                                       int digits);
// 0..15 for a hexadecimal digit of either case, -1 for any other byte.
int hexDigitValue(char c);
// A run of exactly `count` hexadecimal digits.
std::optional<quint32> parseHexDigits(const QByteArray &digits);
// "a.b.c.d" with one digit each: a*1000 + b*100 + c*10 + d.
std::optional<int> parseFirmwareVersion(const QByteArray &line);
// "Helixor XP v" followed by the version form.
std::optional<int> parseIdentification(const QByteArray &line);
QByteArray identificationPrefix();
// The serial-number reply: a hexadecimal number of any length, read the way a
// "%x" conversion reads it; -1 when there is none.
qint64 parseSerialReply(const QByteArray &line);
// The position sensor reply: four hexadecimal numbers separated by commas,
// exactly 19 characters.
std::optional<std::array<int, 4>> parsePositionSensorReply(const QByteArray &line);

// Tuning word of the frequency synthesiser for a frequency in Hz.
qint32 tuningWord(double frequencyHz, double referenceClockHz = kReferenceClockHz);
double frequencyOfTuningWord(quint32 word, double referenceClockHz = kReferenceClockHz);

// The calibration date as the four stored words (addresses 10 to 16): the
// little-endian bytes of the date's day count.
std::array<quint16, 4> calibrationDateWords(double days);
double calibrationDateDays(const std::array<quint16, 4> &words);

// The binary sweep reply to "Z" with n points: two bytes the reader ignores,
// n values least significant byte first, carriage return and line feed.
inline int sweepReplySize(int points)
{
    return 2 * points + 4;
}
// Bytes before the first carriage return + line feed, or nothing while the
// buffer holds no such pair. A value that happens to hold 13, 10 ends the
// reply early, which is how the instrument's block has always been read.
std::optional<int> sweepDataLength(const QByteArray &buffer);
QVector<quint32> decodeSweepValues(const QByteArray &buffer, int dataLength, int points);
QByteArray encodeSweepReply(const QVector<quint16> &values);

QByteArray bigEndian16(quint16 v);
QByteArray bigEndian32(quint32 v);

} // namespace helixor::protocol
