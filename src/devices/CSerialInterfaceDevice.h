#pragma once

#include "devices/SerialPort.h"

#include <QByteArray>
#include <QString>

namespace helixor
{

class Prompter;

// Base of the simple serial instruments of the hydro bench (pressure gauge,
// jacket scales): owns one port, opens it on demand with the line settings
// and time-outs the derived device supplies, and writes framed commands.
// Each derived device reads and parses its own replies.
class CSerialInterfaceDevice
{
public:
    explicit CSerialInterfaceDevice(Prompter &prompter);
    virtual ~CSerialInterfaceDevice();
    CSerialInterfaceDevice(const CSerialInterfaceDevice &) = delete;
    CSerialInterfaceDevice &operator=(const CSerialInterfaceDevice &) = delete;

    // Port n is "COMn", device /dev/ttyS(n-1). Closes the port first.
    virtual void SetPort(int portNumber);
    // A device path of its own (a USB adapter, a simulator's pty); it wins
    // over the port number until SetPort is called again. Closes the port.
    void SetDevicePath(const QString &path);
    virtual bool Open();
    virtual bool Close();
    virtual bool Detect() = 0;
    // prefix and suffix 0 mean none. True when every byte was written.
    virtual bool Send(const QByteArray &command, char prefix = 0, char suffix = 0);

    int portNumber() const { return m_portNumber; }
    QString devicePath() const;
    bool isOpen() const { return m_port.isOpen(); }
    bool detected() const { return m_detected != 0; }

    static constexpr int kPauseAfterSendMs = 20;

protected:
    virtual void ConfigureLine(SerialPort::LineSettings &settings) = 0;
    virtual void ConfigureTimeouts(SerialPort::Timeouts &timeouts) = 0;

    SerialPort &port() { return m_port; }
    Prompter &prompter() { return m_prompter; }
    void setDetected(bool on) { m_detected = on ? 1 : 0; }

private:
    Prompter &m_prompter;
    SerialPort m_port;
    int m_detected = 0;
    int m_portNumber = 0;
    QString m_devicePath;
};

} // namespace helixor
