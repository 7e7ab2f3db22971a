#pragma once

#include "devices/SampleFrame.h"

#include <array>

namespace helixor
{

// Finds sample frames in the stream's bytes. Only a frame end with exactly
// four bytes without bit 7 since the previous frame end is a frame: when a byte
// is lost or a stray end byte arrives, the five most recent bytes straddle two
// frames and would decode into a sample with a wrong signal and angle (a lost
// byte alone adds 128 counts, which looks like a crack). Such windows are
// dropped, and the next whole frame decodes normally.
class FrameReader
{
public:
    // Feeds one byte; true when it completed a whole frame, decoded into frame.
    bool push(quint8 byte, SampleFrame &frame)
    {
        m_ring[m_index] = byte;
        m_index = (m_index + 1) % SampleFrame::kSize;
        if ((byte & SampleFrame::kEndBit) == 0) {
            if (m_dataBytes < SampleFrame::kSize)
                ++m_dataBytes;
            return false;
        }
        const bool whole = m_dataBytes == SampleFrame::kSize - 1;
        m_dataBytes = 0;
        if (!whole) {
            ++m_dropped;
            return false;
        }
        std::array<quint8, SampleFrame::kSize> bytes{};
        for (int i = 0; i < SampleFrame::kSize; ++i)
            bytes[i] = m_ring[(m_index + i) % SampleFrame::kSize]; // oldest first
        frame = SampleFrame::decode(bytes);
        return true;
    }

    // Frame ends that did not close a whole frame (the first partial frame of
    // a stream included).
    int dropped() const { return m_dropped; }

private:
    std::array<quint8, SampleFrame::kSize> m_ring{};
    int m_index = 0;
    // Bytes without bit 7 since the last frame end (or the stream's start: a
    // first frame cut short has fewer than four and is not taken).
    int m_dataBytes = 0;
    int m_dropped = 0;
};

} // namespace helixor
