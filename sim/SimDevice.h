#pragma once

#include "PtyEndpoint.h"

#include <QByteArray>
#include <QString>

namespace helixor::sim
{

// One simulated instrument on its own pseudo-terminal. The main loop feeds it
// the bytes the program wrote and gives it a tick; it answers through its line.
class SimDevice
{
public:
    virtual ~SimDevice() = default;

    // The name printed before the terminal path ("helixor").
    virtual QString name() const = 0;
    virtual void receive(const QByteArray &bytes, qint64 nowMs) = 0;
    // False once the device wants its line unplugged.
    virtual bool tick(qint64 nowMs) = 0;
    // True while it has something timed to send (a stream, reply pieces).
    virtual bool busy() const = 0;

    PtyEndpoint &line() { return m_line; }
    const PtyEndpoint &line() const { return m_line; }

private:
    PtyEndpoint m_line;
};

} // namespace helixor::sim
