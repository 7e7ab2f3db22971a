/*
 * Owns the port of one bench instrument: it chooses the port's path, opens it on demand and writes
 * framed commands. Open reads the port's current settings, lets the derived device adjust them
 * through ConfigureLine and ConfigureTimeouts, writes them back and purges. A failure shows an
 * error through the prompter and closes the port. Send opens the port first, so callers need not
 * call Open themselves.
 */
#include "devices/CSerialInterfaceDevice.h"

#include "core/MonotonicClock.h"
#include "core/Prompter.h"

namespace helixor
{

CSerialInterfaceDevice::CSerialInterfaceDevice(Prompter &prompter) : m_prompter(prompter) {}

CSerialInterfaceDevice::~CSerialInterfaceDevice()
{
    m_port.close();
}

void CSerialInterfaceDevice::SetPort(int portNumber)
{
    Close();
    m_portNumber = portNumber;
    // With the path cleared, devicePath falls back to the number again.
    m_devicePath.clear();
}

void CSerialInterfaceDevice::SetDevicePath(const QString &path)
{
    Close();
    m_devicePath = path;
}

QString CSerialInterfaceDevice::devicePath() const
{
    if (!m_devicePath.isEmpty())
        return m_devicePath;
    // Port 3, for example, becomes the name "COM3", which SerialPort maps to a device path.
    return SerialPort::devicePathForName(QStringLiteral("COM%1").arg(m_portNumber));
}

bool CSerialInterfaceDevice::Open()
{
    // An open port keeps its settings. A new port number or path takes effect only because SetPort
    // and SetDevicePath close it first.
    if (m_port.isOpen())
        return true;
    const auto fail = [this](int code) {
        m_prompter.showMessage(QStringLiteral("Error opening communications port. %1")
                                   .arg(SerialPort::systemErrorText(code)),
                               Prompter::Icon::Error);
        m_port.close();
        return false;
    };
    if (!m_port.open(devicePath()))
        return fail(m_port.lastError());

    // The hooks see the settings as the port had them, so whatever a device
    // leaves alone keeps its value.
    SerialPort::LineSettings line;
    if (!m_port.lineSettings(line))
        return fail(m_port.lastError());
    ConfigureLine(line);
    if (!m_port.setLineSettings(line))
        return fail(m_port.lastError());
    SerialPort::Timeouts timeouts = m_port.timeouts();
    ConfigureTimeouts(timeouts);
    m_port.setTimeouts(timeouts);
    // Drops bytes left in either buffer from before the open.
    m_port.purge();
    return true;
}

bool CSerialInterfaceDevice::Close()
{
    return m_port.close();
}

bool CSerialInterfaceDevice::Send(const QByteArray &command, char prefix, char suffix)
{
    if (!Open())
        return false;
    QByteArray bytes;
    if (prefix != 0)
        bytes.append(prefix);
    bytes.append(command);
    if (suffix != 0)
        bytes.append(suffix);
    // The pause after a whole write applies to every command, before any read a derived device
    // does.
    if (m_port.write(bytes) == bytes.size()) {
        sleepMs(kPauseAfterSendMs);
        return true;
    }
    // A half-written command must not mix with the next one.
    m_port.purge();
    return false;
}

} // namespace helixor
