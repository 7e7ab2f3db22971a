#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

namespace helixor
{

// One 5-byte sample frame of the instrument's stream: a 10-bit eddy-current
// signal, the position sensor's 12-bit X and Y and the probe status. Only the
// last byte has bit 7 set, which is how a reader finds frame ends.
struct SampleFrame {
    int signal = 0;       // 0..1023 (a misaligned frame can read up to 1151)
    int x = 0;            // 0..4095
    int y = 0;            // 0..4095
    bool probeOk = false; // status bit: probe connected and answering

    static constexpr int kSize = 5;
    static constexpr quint8 kEndBit = 0x80;

    // bytes[0] is the oldest byte, bytes[4] the frame end. Byte 0 is used in
    // full, so a stray end byte there adds 128 to the signal, as the
    // instrument's own readers always did.
    static SampleFrame decode(const std::array<quint8, kSize> &bytes);
    // Values are masked to their field widths.
    static std::array<quint8, kSize> encode(int signal, int x, int y, bool probeOk);
    static QByteArray encodeBytes(int signal, int x, int y, bool probeOk);
};

// Probe direction in degrees [0, 360) from a position reading and the sensor's
// calibrated range, in the instrument's single-precision arithmetic so that
// every reader gets the same quarter degree.
float positionAngleDegrees(int x, int y, int minX, int maxX, int minY, int maxY);
// Quarter degrees 0..1439 of an angle in degrees.
int quarterDegrees(float degrees);

} // namespace helixor
