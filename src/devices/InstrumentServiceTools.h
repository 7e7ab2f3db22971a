#pragma once

#include "core/DateValue.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace helixor
{

class CHelixorXP;
class Prompter;

// The service staff's tools on the Helixor unit (the Advanced and Service
// menus, and helixor-cli's service commands): counters, identity, the drive
// frequency, programming the serial number, flash-cycle count and
// calibration date, and raw commands. Every tool stops the sample stream
// first, since the acquisition thread must be the port's only reader while
// it runs; none starts it again.
class InstrumentServiceTools
{
public:
    // stopAcquisition: stops the stream and its thread and returns when they
    // have stopped (the front end's Stop Acquisition).
    InstrumentServiceTools(CHelixorXP &instrument, Prompter &prompter,
                           std::function<void()> stopAcquisition);

    // The pause after stopping the stream, for the unit to settle; tests of
    // the texts shorten it.
    void setSettleMs(int ms) { m_settleMs = ms; }

    void showOnTime();
    void showFlashCycles();
    // 65535 when the command could not be sent.
    void showSerialNumber();
    bool setFrequency(double hz);
    void showCalibrationDate();
    // Writes `now` and reads it back; true when the unit holds it.
    bool programCalibrationDate(const DateValue &now);

    struct SerialResult {
        bool programmed = false;
        QString text;         // the dialog's result line
        quint16 next = 0;     // the number the field holds afterwards
        quint16 reported = 0; // what the unit reports after programming
    };
    SerialResult programSerialNumber(quint16 number);
    // The unit's own check of the count it stored; nothing is shown.
    bool programFlashCycles(quint32 count);
    // Sends the typed text as it is (no line end added) and waits for one
    // reply line; empty after the time-out or when nothing could be sent.
    QByteArray terminalSend(const QString &text, int timeoutMs = 5000);

    // "%m-%d-%Y %H:%M:%S" of the unit's date texts.
    static QString dateText(const DateValue &date);

private:
    void stopStream();

    CHelixorXP &m_xp;
    Prompter &m_prompter;
    std::function<void()> m_stopAcquisition;
    int m_settleMs = 200;
};

} // namespace helixor
