// libFuzzer target for the instrument's reply parsers: any line is read or
// refused, and what is read is in its range.
#include "devices/HelixorProtocol.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace helixor;
namespace p = helixor::protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char *>(data), qsizetype(size));
    if (auto v = p::parseValueReply(line, "o", 8); v && line.size() != 10)
        std::abort(); // "o=" and eight digits, nothing else
    p::parseValueReply(line, "y", 4);
    if (auto v = p::parseHexDigits(line); v && (line.isEmpty() || line.size() > 8))
        std::abort();
    if (auto v = p::parseFirmwareVersion(line); v && (*v < 0 || *v > 9999))
        std::abort();
    p::parseIdentification(line);
    // Read the way "%x" reads into an int: any 32-bit value, -1 for none.
    p::parseSerialReply(line);
    // Four numbers read with "%x": any 32-bit values, as the unit's own
    // readers take them.
    if (auto v = p::parsePositionSensorReply(line); v && line.size() != 19)
        std::abort();
    if (auto length = p::sweepDataLength(line)) {
        if (*length < 0 || *length > line.size())
            std::abort();
        const int points = int(size % 1024);
        const QVector<quint32> values = p::decodeSweepValues(line, *length, points);
        if (values.size() > points)
            std::abort();
    }
    return 0;
}
