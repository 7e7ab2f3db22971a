#include "devices/PortProber.h"

#include "devices/CHelixorXP.h"

namespace helixor
{

bool HelixorPortProber::probe(const QString &port)
{
    m_instrument.SetPortName(port);
    int error = 0;
    // No link check and no message: most ports tried are not the instrument.
    if (!m_instrument.OpenPort(CHelixorXP::kDefaultBaudRate, error, true, true))
        return false;
    QString identification;
    return m_instrument.ReadIdentification(identification);
}

void HelixorPortProber::release()
{
    m_instrument.ClosePort();
}

} // namespace helixor
