/*
 * Builds the Helixor unit from a thread model, the firmware model and the bootloader model, and
 * decides which of them owns the line. While the bootloader is active it gets the received bytes
 * and the ticks; otherwise the firmware does. The constructor's callbacks join them: the firmware
 * can enter the bootloader, and the bootloader sends on the line and restarts the firmware with a
 * version. A steered ProbeHand is created only when a control path is set.
 */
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
    : m_thread(options.seed), m_unit(options.instrument, m_thread, startMs),
      m_boot(options.boot, startMs)
{
    m_unit.setBootEntry([this](qint64 nowMs) { m_boot.enter(nowMs); });
    m_boot.setSender([this](const QByteArray &bytes) { line().send(bytes, monotonicMs()); });
    m_boot.setFirmwareStart([this](const QByteArray &version) { m_unit.restart(version); });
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
    // Replies are sent in pieces of pieceSize bytes with pieceDelay between them. Stream data is
    // dropped whenever 512 or more bytes are still pending.
    m_unit.setSender([this, pieceSize, pieceDelay](const QByteArray &bytes, bool isReply) {
        const qint64 now = monotonicMs();
        if (isReply)
            line().send(bytes, now, pieceSize, pieceDelay);
        else if (line().pending() < kStreamBacklogBytes)
            line().send(bytes, now);
    });
}

void HelixorDevice::receive(const QByteArray &bytes, qint64 nowMs)
{
    if (m_boot.active())
        m_boot.receive(bytes, nowMs);
    else
        m_unit.receive(bytes, nowMs);
}

bool HelixorDevice::tick(qint64 nowMs)
{
    if (m_boot.active()) {
        m_boot.tick(nowMs);
        // While the bootloader runs, the device always reports itself alive, whatever the firmware
        // model would say.
        return true;
    }
    return m_unit.tick(nowMs);
}

bool HelixorDevice::busy() const
{
    return m_unit.streaming() || line().pending() > 0;
}

} // namespace helixor::sim
