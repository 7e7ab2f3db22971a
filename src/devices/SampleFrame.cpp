/*
 * Packs and unpacks the 5-byte sample frame bit by bit, and turns a position reading into an angle
 * and quarter degrees.
 */
#include "devices/SampleFrame.h"

#include <cmath>

namespace helixor
{

SampleFrame SampleFrame::decode(const std::array<quint8, kSize> &b)
{
    SampleFrame f;
    // Signal bits 7-9 come from bits 4-6 of byte 1: b0 = 0x05 and b1 = 0x30 give 5 + 384 = 389.
    f.signal = int(b[0]) + (int(b[1] & 0x70) << 3);
    // X takes bits 0-3 from byte 1, bits 4-10 from byte 2 and bit 11 from bit 6 of byte 3 (0x40 <<
    // 5 = 0x800).
    f.x = int(b[1] & 0x0F) | (int(b[2] & 0x7F) << 4) | (int(b[3] & 0x40) << 5);
    f.y = int(b[3] & 0x3F) | (int(b[4] & 0x7E) << 5);
    f.probeOk = (b[4] & 0x01) != 0;
    return f;
}

std::array<quint8, SampleFrame::kSize> SampleFrame::encode(int signal, int x, int y, bool probeOk)
{
    signal &= 0x3FF;
    x &= 0xFFF;
    y &= 0xFFF;
    std::array<quint8, kSize> b{};
    b[0] = quint8(signal & 0x7F);
    b[1] = quint8((x & 0x0F) | ((signal >> 7) << 4));
    b[2] = quint8((x >> 4) & 0x7F);
    b[3] = quint8((y & 0x3F) | (((x >> 11) & 1) << 6));
    b[4] = quint8(kEndBit | ((y >> 6) << 1) | (probeOk ? 1 : 0));
    return b;
}

QByteArray SampleFrame::encodeBytes(int signal, int x, int y, bool probeOk)
{
    const auto b = encode(signal, x, y, probeOk);
    return QByteArray(reinterpret_cast<const char *>(b.data()), kSize);
}

float positionAngleDegrees(int x, int y, int minX, int maxX, int minY, int maxY)
{
    constexpr float kPi = 3.1415925f;
    // The centre is taken in integer division, and y is flipped so that a reading above centre
    // gives a positive f.
    const float g = float(x - (maxX + minX) / 2);
    const float f = float((maxY + minY) / 2 - y);
    float d;
    if (std::fabs(g) < 0.0001f)
        d = 1.5707963f;
    else
        d = std::fabs(std::atan(f / g));
    if (g < 0)
        d = kPi - d;
    if (f < 0)
        d = -d;
    float degrees = d * 180.0f / kPi + 360.0f;
    // Adding 360 and removing whole turns maps the signed angle into [0, 360).
    degrees = degrees - 360.0f * float(int(degrees / 360.0f));
    return degrees;
}

int quarterDegrees(float degrees)
{
    // Truncates: 90.3 degrees gives 361.2, hence 361.
    return int(degrees * 1440.0f / 360.0f);
}

} // namespace helixor
