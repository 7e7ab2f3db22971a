/*
 * Implements the two probers on the devices' own calls. probe() sets the port name, opens it
 * quietly and gives the result of ReadIdentification, whose text is discarded; release() closes
 * the device's port. A failed open returns false without asking anything.
 */
#include "devices/PortProber.h"

#include "devices/CCavitonDevice.h"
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

bool CavitonPortProber::probe(const QString &port)
{
    m_gauge.SetPortName(port);
    if (!m_gauge.OpenPort(true, true))
        return false;
    QString identification;
    return m_gauge.ReadIdentification(identification);
}

void CavitonPortProber::release()
{
    m_gauge.ClosePort();
}

} // namespace helixor
