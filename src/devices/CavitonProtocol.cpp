/*
 * Byte-level readers and writers for the Caviton depth gauge's own replies and texts, reusing the
 * Helixor protocol helpers for hexadecimal digits, firmware versions and 16-bit arguments.
 * parseDepthReply and encodeDepthReply handle the same fixed-width depth reply from the two sides.
 * The brightness functions flip the 0..1023 scale in both directions.
 */
#include "devices/CavitonProtocol.h"

#include "devices/HelixorProtocol.h"

#include <cmath>

namespace helixor::caviton
{

QByteArray identificationPrefix()
{
    return QByteArrayLiteral("Caviton KT1 v");
}

std::optional<int> parseIdentification(const QByteArray &line)
{
    const QByteArray prefix = identificationPrefix();
    // The 13-character prefix plus "a.b.c.d" gives exactly 20 characters; a longer or shorter line
    // is refused before the version is read.
    if (line.size() != prefix.size() + 7 || !line.startsWith(prefix))
        return std::nullopt;
    return protocol::parseFirmwareVersion(line.mid(prefix.size()));
}

std::optional<DepthReading> parseDepthReply(const QByteArray &line, char letter)
{
    // 'c' expects 12 characters and any other letter 11. Letters other than 'c' and 'g' are
    // refused on the next line anyway.
    const int size = letter == 'c' ? kDepthReplySize : kHeldReplySize;
    if ((letter != 'c' && letter != 'g') || line.size() != size || line[0] != letter)
        return std::nullopt;
    // Eight digits and nothing shorter: a "%x" reading would take a blank for
    // the end of the number and a truncated reply for a small depth.
    const std::optional<quint32> magnitude = protocol::parseHexDigits(line.mid(3, 8));
    // The first of the eight digits must itself be a hexadecimal digit as well as the whole field
    // parsing.
    if (!magnitude || protocol::hexDigitValue(line[3]) < 0)
        return std::nullopt;
    DepthReading r;
    // For example, "000005A0" is 1440 counts, and 1440 / 720 gives 2.0 inches.
    r.inches = double(*magnitude) / kCountsPerInch;
    if (line[2] == '+')
        r.inches = -r.inches;
    // Index 11 exists only in the 12-character "C" reply, so a "G" reply never reports the button.
    r.buttonPressed = letter == 'c' && line[11] == 'Y';
    return r;
}

QByteArray encodeDepthReply(char letter, double inches, bool buttonPressed)
{
    // For example, -1.5 inches gives 1080 counts, written as "00000438" with sign '+', so 'c' with
    // the button up encodes as "c=+00000438N".
    const quint32 magnitude = quint32(std::lround(std::fabs(inches) * kCountsPerInch));
    QByteArray line(1, letter);
    line += '=';
    line += inches < 0 ? '+' : ' ';
    line += QByteArray::number(magnitude, 16).toUpper().rightJustified(8, '0');
    if (letter == 'c')
        line += buttonPressed ? 'Y' : 'N';
    return line;
}

std::optional<QByteArray> brightnessArgument(int brightness)
{
    if (brightness < 0 || brightness > kMaxBrightness)
        return std::nullopt;
    // The value sent is inverted: brightness 1023 travels as 0 and brightness 0 as 1023.
    return protocol::bigEndian16(quint16(kMaxBrightness - brightness));
}

int brightnessOfReply(quint16 value)
{
    return kMaxBrightness - int(value);
}

QByteArray unitId(quint16 serial)
{
    // Serial 42 gives "B000042"; serials above 999999 cannot occur in a quint16.
    return "B" + QByteArray::number(serial).rightJustified(6, '0');
}

QByteArray depthText(double inches, int units)
{
    // Not printf: the C locale of a desktop may write a decimal comma.
    if (units == 1)
        return "Depth: " + QByteArray::number(inches * kMillimetresPerInch, 'f', 2) + "mm";
    // Any units value other than 1 gives inches.
    return "Depth: " + QByteArray::number(inches, 'f', 3) + "in";
}

} // namespace helixor::caviton
