#pragma once

#include "devices/CHydroBenchLine.h"
#include "devices/CSerialInterfaceDevice.h"

namespace helixor
{

// The test-pressure gauge of the hydro bench: 9600 baud, 7 data bits, odd
// parity, one stop bit; "TA*" asks for the pressure, in psi.
class CHydroPressureGauge : public CSerialInterfaceDevice
{
public:
    explicit CHydroPressureGauge(Prompter &prompter);

    void setTiming(const HydroBenchTiming &t) { m_timing = t; }
    HydroBenchTiming timing() const { return m_timing; }

    bool ReadPressure(double &pressure);
    // One pressure reading; its success is the detected flag.
    bool Detect() override;

    // Sends command and reads the gauge's reply line (trailing blanks gone).
    // On any failure both buffers are purged and reply is empty.
    bool Transact(const QByteArray &command, QByteArray &reply, int timeoutMs);
    bool ReadReplyLine(QByteArray &line, int timeoutMs);

protected:
    void ConfigureLine(SerialPort::LineSettings &settings) override;
    void ConfigureTimeouts(SerialPort::Timeouts &timeouts) override;

private:
    HydroBenchTiming m_timing;
};

// The settings of a bench device's line, shared by the gauge and the scales:
// no flow control of any kind, the other settings as given.
void configureHydroLine(SerialPort::LineSettings &settings, qint32 baudRate);
// Reads return at once with what has arrived; writes wait for the whole command.
void configureHydroTimeouts(SerialPort::Timeouts &timeouts);

} // namespace helixor
