#pragma once

#include "devices/CHydroBenchLine.h"
#include "devices/CSerialInterfaceDevice.h"

#include <QString>

namespace helixor
{

// The scale under one water jacket: 19200 baud, 7 data bits, odd parity, one
// stop bit. Its weight in grams is read as the jacket's expansion in cc.
class CHydroScale : public CSerialInterfaceDevice
{
public:
    explicit CHydroScale(Prompter &prompter);

    void setTiming(const HydroBenchTiming &t) { m_timing = t; }
    HydroBenchTiming timing() const { return m_timing; }

    bool ReadWeight(double &weight, bool &stable);
    // Sets the zero; the scale sends no answer. True when the command went out whole.
    bool Tare();
    bool Identify();
    // Clears the detected flag, then identifies the scale.
    bool Detect() override;
    QString identification() const { return m_identification; }

    // Sends command and reads one line that must end in a carriage return.
    // On any failure both buffers are purged and reply is empty.
    bool Transact(const QByteArray &command, QByteArray &reply, int timeoutMs);
    bool ReadReplyLine(QByteArray &line, int timeoutMs);

protected:
    void ConfigureLine(SerialPort::LineSettings &settings) override;
    void ConfigureTimeouts(SerialPort::Timeouts &timeouts) override;

private:
    HydroBenchTiming m_timing;
    QString m_identification;
};

} // namespace helixor
