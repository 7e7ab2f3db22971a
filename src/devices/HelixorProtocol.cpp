/*
 * Parses and builds the Helixor instrument's reply and command bytes without touching any port:
 * hexadecimal fields, version and identification lines, serial and position-sensor replies, and
 * the binary sweep block. Beside them sit two numeric conversions: synthesiser tuning words
 * against the reference clock, and the calibration date split into four stored 16-bit words and
 * joined back. Parsers return nothing (or -1 for the serial reply) on a malformed line rather than
 * a partial value, and each encoder writes the layout its decoder reads.
 */
#include "devices/HelixorProtocol.h"

#include <cstring>

namespace helixor::protocol
{

namespace
{
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QByteArray guardedCommand(char letter, int guard)
{
    // The guard is zero-padded to three digits: guardedCommand('W', 317) gives "W317", and a guard
    // of 7 gives "W007".
    return QByteArray(1, letter) + QByteArray::number(guard).rightJustified(3, '0');
}

std::optional<quint32> parseHexDigits(const QByteArray &digits)
{
    // Empty or longer than eight digits is refused, so the value always fits in 32 bits; each
    // digit shifts the total left by four, so "1A" gives 0x1A.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    quint32 v = 0;
    for (char c : digits) {
        const int h = hexDigitValue(c);
        if (h < 0)
            return std::nullopt;
        v = (v << 4) | quint32(h);
    }
    return v;
}

std::optional<quint32> parseValueReply(const QByteArray &line, const QByteArray &command,
                                       int digits)
{
    // Only the command is lower-cased; with command "T" and 8 digits, "t=0000ABCD" gives 0xABCD,
    // and a line one character longer or shorter is refused.
    const QByteArray head = command.toLower() + '=';
    if (line.size() != head.size() + digits || !line.startsWith(head))
        return std::nullopt;
    return parseHexDigits(line.right(digits));
}

std::optional<int> parseFirmwareVersion(const QByteArray &line)
{
    if (line.size() != 7)
        return std::nullopt;
    for (int i = 0; i < 7; ++i) {
        const bool ok = (i % 2 == 0) ? isDigit(line[i]) : line[i] == '.';
        if (!ok)
            return std::nullopt;
    }
    return (line[0] - '0') * 1000 + (line[2] - '0') * 100 + (line[4] - '0') * 10 + (line[6] - '0');
}

QByteArray identificationPrefix()
{
    return QByteArrayLiteral("Helixor XP v");
}

std::optional<int> parseIdentification(const QByteArray &line)
{
    const QByteArray prefix = identificationPrefix();
    if (line.size() != prefix.size() + 7 || !line.startsWith(prefix))
        return std::nullopt;
    return parseFirmwareVersion(line.mid(prefix.size()));
}

qint64 parseSerialReply(const QByteArray &line)
{
    int i = 0;
    // Leading white space is skipped as "%x" does; the '\0' test keeps strchr from matching its
    // own string's terminator.
    while (i < line.size() && std::strchr(" \t\r\n\v\f", line[i]) && line[i] != '\0')
        ++i;
    // The "0x" prefix is taken only when a hex digit follows it, so "0x" alone reads as 0 from its
    // leading zero.
    if (i + 1 < line.size() && line[i] == '0' && (line[i + 1] == 'x' || line[i + 1] == 'X') &&
        i + 2 < line.size() && hexDigitValue(line[i + 2]) >= 0)
        i += 2;
    quint32 v = 0;
    int digits = 0;
    // Each digit shifts left by four within 32 bits, so past eight digits only the last eight
    // remain.
    for (; i < line.size() && hexDigitValue(line[i]) >= 0; ++i, ++digits)
        v = (v << 4) | quint32(hexDigitValue(line[i]));
    if (digits == 0)
        return -1;
    // The 32 bits are read as signed, so "80000000" comes back as -2147483648.
    return qint64(qint32(v));
}

std::optional<std::array<int, 4>> parsePositionSensorReply(const QByteArray &line)
{
    // Four fields of four digits plus three commas make the 19 characters, as in
    // "0123,4567,89AB,CDEF".
    if (line.size() != 19)
        return std::nullopt;
    const QList<QByteArray> parts = line.split(',');
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> values{};
    for (int i = 0; i < 4; ++i) {
        const std::optional<quint32> v = parseHexDigits(parts[i]);
        if (!v)
            return std::nullopt;
        values[size_t(i)] = int(*v);
    }
    return values;
}

qint32 tuningWord(double frequencyHz, double referenceClockHz)
{
    // The word is the frequency as a fraction of the reference clock, scaled to 32 bits: 1000 Hz
    // against 12288000 Hz gives about 349525.3, truncated to 349525.
    const double w = frequencyHz * 4294967295.0 / referenceClockHz;
    if (!(w > -2147483648.0 && w < 2147483648.0))
        return 0; // out of the synthesiser's range; never reached by real frequencies
    return qint32(w);
}

double frequencyOfTuningWord(quint32 word, double referenceClockHz)
{
    // The inverse of tuningWord up to its truncation: 349525 gives back about 999.999 Hz.
    return double(word) * referenceClockHz / 4294967295.0;
}

std::array<quint16, 4> calibrationDateWords(double days)
{
    // The double's bit pattern is copied into an integer and cut into bytes by shifts, so the
    // bytes come lowest first whatever the host's order; word 0 holds bytes 0 and 1.
    unsigned char bytes[8];
    quint64 bits = 0;
    static_assert(sizeof(bits) == sizeof(days));
    std::memcpy(&bits, &days, sizeof bits);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    std::array<quint16, 4> words{};
    for (int i = 0; i < 4; ++i)
        words[size_t(i)] = quint16(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return words;
}

double calibrationDateDays(const std::array<quint16, 4> &words)
{
    quint64 bits = 0;
    // Word i goes to bits 16i to 16i+15, undoing calibrationDateWords exactly.
    for (int i = 0; i < 4; ++i)
        bits |= quint64(words[size_t(i)]) << (16 * i);
    double days = 0;
    std::memcpy(&days, &bits, sizeof days);
    return days;
}

std::optional<int> sweepDataLength(const QByteArray &buffer)
{
    const qsizetype at = buffer.indexOf("\r\n");
    if (at < 0)
        return std::nullopt;
    return int(at);
}

QVector<quint32> decodeSweepValues(const QByteArray &buffer, int dataLength, int points)
{
    QVector<quint32> values(qMax(points, 0), 0u);
    // Offset 2 skips the reply's two leading bytes; value i comes from bytes 2i+2 and 2i+3, low
    // byte first. The loop stops at dataLength, the buffer's end or the points count, leaving
    // unfilled values 0: "z=", 0x34, 0x12, CR, LF with one point gives 0x1234.
    for (int o = 2; o < dataLength && o + 1 < buffer.size(); o += 2) {
        const int index = o / 2 - 1;
        if (index >= values.size())
            break;
        values[index] = quint32(quint8(buffer[o])) + 256u * quint32(quint8(buffer[o + 1]));
    }
    return values;
}

QByteArray encodeSweepReply(const QVector<quint16> &values)
{
    // The layout decodeSweepValues reads: "z=", each value low byte first, then CR LF, 2n + 4
    // bytes as sweepReplySize counts.
    QByteArray b("z=");
    b.reserve(sweepReplySize(int(values.size())));
    for (quint16 v : values) {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    }
    b.append("\r\n");
    return b;
}

QByteArray bigEndian16(quint16 v)
{
    QByteArray b(2, '\0');
    // Most significant byte first: 0x1234 becomes 0x12, 0x34.
    b[0] = char(v >> 8);
    b[1] = char(v & 0xFF);
    return b;
}

QByteArray bigEndian32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (24 - 8 * i)) & 0xFF);
    return b;
}

} // namespace helixor::protocol
