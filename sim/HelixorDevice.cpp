#include "HelixorDevice.h"

#include "SimOptions.h"

#include "core/MonotonicClock.h"

namespace helixor::sim
{

namespace
{
// About what a UART and its driver hold: a transmitter does not wait for a
// reader that has stopped reading, so stream frames beyond this are lost.
constexpr qsizetype kStreamBacklogBytes = 512;
} // namespace

HelixorDevice::HelixorDevice(const SimOptions &options, qint64 startMs)
    : m_thread(options.seed), m_unit(options.instrument, m_thread, startMs)
{
    options.applyTo(m_thread);
    if (!options.controlPath.isEmpty()) {
        Workpiece ring;
        ring.threadTurns = options.ringTurns;
        ring.cracks = options.ringCracksOrDefault();
        m_hand = std::make_unique<ProbeHand>(ring, options.cylinderTurns);
        m_unit.setHand(m_hand.get());
    }
    const int pieceSize = options.instrument.pieceSize;
    const int pieceDelay = options.instrument.pieceDelayMs;
    m_unit.setSender([this, pieceSize, pieceDelay](const QByteArray &bytes, bool isReply) {
        const qint64 now = monotonicMs();
        if (isReply)
            line().send(bytes, now, pieceSize, pieceDelay);
        else if (line().pending() < kStreamBacklogBytes)
            line().send(bytes, now);
    });
}

bool HelixorDevice::busy() const
{
    return m_unit.streaming() || line().pending() > 0;
}

} // namespace helixor::sim
