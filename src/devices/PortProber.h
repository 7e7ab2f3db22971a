#pragma once

#include <QString>

namespace helixor
{

class CCavitonDevice;
class CHelixorXP;

// What a port search needs of one kind of device: open a port quietly and ask
// the device who it is. The search itself (PortDiscovery) is the same for
// every kind.
class PortProber
{
public:
    virtual ~PortProber() = default;

    // The device's name in the search's texts ("Helixor", "Caviton").
    virtual QString deviceName() const = 0;
    // Makes port the device's port, opens it without checks or messages and
    // asks for the identification. True when the device answered as itself;
    // its port then stays open.
    virtual bool probe(const QString &port) = 0;
    // No port answered or the search was cancelled: the device's port is left
    // closed.
    virtual void release() = 0;
};

// The Helixor instrument: a quiet open at 38400 baud and the "I" command,
// whose reply must be the exact identification form.
class HelixorPortProber final : public PortProber
{
public:
    explicit HelixorPortProber(CHelixorXP &instrument) : m_instrument(instrument) {}

    QString deviceName() const override { return QStringLiteral("Helixor"); }
    bool probe(const QString &port) override;
    void release() override;

private:
    CHelixorXP &m_instrument;
};

// The depth gauge: its quiet open without the line check and the "I"
// command, whose reply must be the gauge's identification form.
class CavitonPortProber final : public PortProber
{
public:
    explicit CavitonPortProber(CCavitonDevice &gauge) : m_gauge(gauge) {}

    QString deviceName() const override { return QStringLiteral("Caviton"); }
    bool probe(const QString &port) override;
    void release() override;

private:
    CCavitonDevice &m_gauge;
};

} // namespace helixor
