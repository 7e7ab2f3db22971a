#pragma once

#include "BootloaderModel.h"
#include "InstrumentModel.h"
#include "ProbeHand.h"
#include "SimDevice.h"
#include "ThreadModel.h"

#include <memory>

namespace helixor::sim
{

class SimOptions;

// The Helixor XP unit: its firmware model, the probe and thread it streams
// from, wired to its line.
class HelixorDevice final : public SimDevice
{
public:
    HelixorDevice(const SimOptions &options, qint64 startMs);

    QString name() const override { return QStringLiteral("helixor"); }
    // The bootloader has the line while it runs, the firmware otherwise.
    void receive(const QByteArray &bytes, qint64 nowMs) override;
    bool tick(qint64 nowMs) override;
    bool busy() const override;

    // The operator's hand, when the probe is steered (--control); else null.
    ProbeHand *hand() { return m_hand.get(); }

private:
    ThreadModel m_thread;
    std::unique_ptr<ProbeHand> m_hand;
    InstrumentModel m_unit;
    BootloaderModel m_boot;
};

} // namespace helixor::sim
