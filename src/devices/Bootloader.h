#pragma once

#include "devices/IntelHexFile.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace helixor
{

class Prompter;
class SerialPort;

// One instrument's bootloader, reached over the instrument's own port. The
// erase, program, verify and restart exchanges are the same for every
// instrument of the family; how the bootloader is entered, what it calls
// itself and what the update window says about the device are each
// instrument's own.
class Bootloader
{
public:
    // The protocol's waits; tests lengthen them so that a busy machine is
    // not mistaken for a lost reply.
    struct Timing {
        int pollMs = 10;      // between reads when nothing has arrived
        int rawReplyMs = 200; // "A" and "g"
        int versionMs = 1000; // "S"
        int eraseMs = 1000;   // "e"
        int blockMs = 500;    // "m"
    };
    static constexpr int kRawReplyMaxBytes = 20;

    using Progress = std::function<void(int percent)>;

    Bootloader(SerialPort &port, std::atomic<bool> &abort, Prompter &prompter);
    virtual ~Bootloader() = default;
    Bootloader(const Bootloader &) = delete;
    Bootloader &operator=(const Bootloader &) = delete;

    void setTiming(const Timing &t) { m_timing = t; }
    Timing timing() const { return m_timing; }
    std::atomic<bool> &abortFlag() { return m_abort; }

    // What the update says about the device ("Helixor").
    virtual QString deviceName() const = 0;
    // The image file's name in the application folder.
    virtual QString imageFileName() const = 0;
    // The last status of a successful update.
    virtual QString completedText() const = 0;

    bool BootLogin();
    bool BootCheckVersion();
    bool BootErase();
    bool BootProgram(const FirmwareImage &image, const Progress &progress);
    bool BootVerify(const FirmwareImage &image, const Progress &progress);
    void BootRestart();
    virtual void closePort() = 0;

protected:
    // Opens the port without checking the instrument and without a message.
    virtual bool connectQuietly() = 0;
    // Asks the running firmware to restart into the bootloader, when it
    // answers and knows how; otherwise sends nothing, and the operator's
    // switching the device off and on does it.
    virtual void enterBootMode() = 0;
    virtual QByteArray bootVersionReply() const = 0;
    // A reply line, by the instrument's own line reader; empty on time-out.
    virtual QByteArray readLine(int timeoutMs) = 0;

    SerialPort &port() { return m_port; }
    bool send(const QByteArray &bytes);
    bool sendWithWord(char command, quint16 argument);

private:
    bool readOneByte(char &byte); // false once aborted
    QByteArray readRaw();
    bool expectLine(const QByteArray &command, const QByteArray &reply, int timeoutMs);

    SerialPort &m_port;
    std::atomic<bool> &m_abort;
    Prompter &m_prompter;
    Timing m_timing;
};

} // namespace helixor
