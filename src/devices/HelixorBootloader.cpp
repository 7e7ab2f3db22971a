#include "devices/HelixorBootloader.h"

#include "devices/BootloaderProtocol.h"
#include "devices/CHelixorXP.h"

namespace helixor
{

HelixorBootloader::HelixorBootloader(CHelixorXP &instrument, Prompter &prompter)
    : Bootloader(instrument.port(), instrument.bootloaderAbort, prompter), m_xp(instrument)
{
}

void HelixorBootloader::closePort()
{
    m_xp.ClosePort();
}

bool HelixorBootloader::connectQuietly()
{
    if (m_xp.isPortOpen())
        return true;
    // No link check: a unit that sits in its bootloader, or is switched off
    // for the operator to switch on again, does not answer "T".
    int error = 0;
    return m_xp.OpenPort(CHelixorXP::kDefaultBaudRate, error, true, true);
}

void HelixorBootloader::enterBootMode()
{
    if (!m_xp.StopStream(false) || !m_xp.ReadFirmwareVersion() ||
        m_xp.firmwareVersion() < boot::kHelixorEntryMinimumVersion ||
        !m_xp.RestoreDefaultBaudRate())
        return;
    m_xp.ClosePort();
    if (!connectQuietly())
        return;
    send(boot::kEntryCommand);
}

QByteArray HelixorBootloader::bootVersionReply() const
{
    return boot::kHelixorBootVersion;
}

QByteArray HelixorBootloader::readLine(int timeoutMs)
{
    return m_xp.ReadLine(timeoutMs);
}

} // namespace helixor
