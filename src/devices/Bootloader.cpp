/*
 * Drives one instrument's bootloader through a firmware update over the instrument's own serial
 * port. BootLogin connects, asks the firmware to restart, waits for the greeting and answers two
 * one-byte exchanges. BootCheckVersion, BootErase, BootProgram, BootVerify and BootRestart each
 * run one exchange and return false on the first failed write or unexpected reply. Connecting,
 * entering boot mode, the expected version reply and line reading come from the subclass. The
 * shared abort flag is checked on every byte of the login and before every block, so the operator
 * can end any wait.
 */
#include "devices/Bootloader.h"

#include "core/MonotonicClock.h"
#include "core/Prompter.h"
#include "devices/BootloaderProtocol.h"
#include "devices/HelixorProtocol.h"
#include "devices/SerialPort.h"

namespace helixor
{

Bootloader::Bootloader(SerialPort &port, std::atomic<bool> &abort, Prompter &prompter)
    : m_port(port), m_abort(abort), m_prompter(prompter)
{
}

bool Bootloader::send(const QByteArray &bytes)
{
    // True only when the port reports every byte written, so a short or failed write counts as a
    // failure.
    return m_port.write(bytes) == bytes.size();
}

bool Bootloader::sendWithWord(char command, quint16 argument)
{
    // The command byte is followed by the argument in big-endian order, so 'A' with 0x0100 goes
    // out as 'A', 0x01, 0x00.
    return send(QByteArray(1, command) + protocol::bigEndian16(argument));
}

bool Bootloader::readOneByte(char &byte)
{
    // There is no deadline. A read error counts as no byte and is polled again until a byte
    // arrives or the abort flag is set.
    for (;;) {
        // Only the operator can end this wait: the device may be switched
        // off and on at any time.
        if (m_abort)
            return false;
        quint8 b = 0;
        const SerialPort::ReadResult r = m_port.readByte(b);
        if (r == SerialPort::ReadResult::Byte) {
            byte = char(b);
            return true;
        }
        sleepMs(m_timing.pollMs);
    }
}

QByteArray Bootloader::readRaw()
{
    // The deadline is checked only when no byte arrived, so bytes that keep coming are all read.
    // Reading stops at CRLF, at kRawReplyMaxBytes (20) bytes, on a read error or at the deadline,
    // and the reply may be empty.
    const qint64 deadline = monotonicMs() + m_timing.rawReplyMs;
    QByteArray reply;
    while (reply.size() < kRawReplyMaxBytes) {
        quint8 b = 0;
        const SerialPort::ReadResult r = m_port.readByte(b);
        if (r == SerialPort::ReadResult::Byte) {
            reply.append(char(b));
            if (reply.endsWith("\r\n"))
                break;
            continue;
        }
        if (r == SerialPort::ReadResult::Error || monotonicMs() >= deadline)
            break;
        sleepMs(m_timing.pollMs);
    }
    return reply;
}

bool Bootloader::expectLine(const QByteArray &command, const QByteArray &reply, int timeoutMs)
{
    return send(command) && readLine(timeoutMs) == reply;
}

bool Bootloader::BootLogin()
{
    if (!connectQuietly())
        return false;
    // Drops whatever the running firmware had sent, so the greeting search starts on fresh bytes.
    m_port.purge();
    // The abort flag is cleared when the update starts, not here: a Cancel
    // pressed before the login began must still end it.
    enterBootMode();

    const QByteArray greeting(boot::kGreeting);
    char c = 0;
    // Bytes are skipped until the greeting's first character. Then the rest of the greeting's
    // length (six bytes with its CRLF) is read and compared whole, and a mismatch fails without
    // resynchronising.
    do {
        if (!readOneByte(c))
            return false;
    } while (c != greeting[0]);
    QByteArray seen(1, c);
    while (seen.size() < greeting.size()) {
        if (!readOneByte(c))
            return false;
        seen.append(c);
    }
    if (seen != greeting)
        return false;

    if (!send(QByteArray(1, boot::kLoginFirst)) || !readOneByte(c) || c != boot::kLoginFirstAnswer)
        return false;
    if (!send(QByteArray(1, boot::kLoginSecond)) || !readOneByte(c) ||
        c != boot::kLoginSecondAnswer)
        return false;
    return true;
}

bool Bootloader::BootCheckVersion()
{
    return expectLine("S", bootVersionReply(), m_timing.versionMs);
}

bool Bootloader::BootErase()
{
    return expectLine("e", "e", m_timing.eraseMs);
}

bool Bootloader::BootProgram(const FirmwareImage &image, const Progress &progress)
{
    const QByteArray &bytes = image.bytes;
    for (int b = 0; b < FirmwareImage::kBlockCount; ++b) {
        if (progress)
            progress(b * 100 / FirmwareImage::kBlockCount);
        if (m_abort)
            return false;
        if (!sendWithWord('A', 0) || !readRaw().startsWith('A'))
            return false;
        sleepMs(1);
        for (int i = 0; i < FirmwareImage::kWordsPerBlock; ++i) {
            // k is the byte offset of word i of block b. The byte at k+1 goes out before the byte
            // at k, so each stored word is sent high byte first.
            const int k = (FirmwareImage::kWordsPerBlock * b + i) * 2;
            // One byte at a time: the bootloader takes the word as it comes.
            if (!send("C") || !send(QByteArray(1, bytes[k + 1])) || !send(QByteArray(1, bytes[k])))
                return false;
        }
        // The second 'A' carries the block's start, kBlockSize * b, truncated to 16 bits.
        if (!sendWithWord('A', quint16(FirmwareImage::kBlockSize * b)) ||
            !readRaw().startsWith('A'))
            return false;
        if (!expectLine("m", "m", m_timing.blockMs))
            return false;
    }
    return true;
}

bool Bootloader::BootVerify(const FirmwareImage &image, const Progress &progress)
{
    // A single 'A' with 0 precedes all blocks. After that, each "g" is answered with a reply whose
    // first byte must equal the block's sum.
    if (!sendWithWord('A', 0) || !readRaw().startsWith('A'))
        return false;
    for (int b = 0; b < FirmwareImage::kBlockCount; ++b) {
        if (progress)
            progress(b * 100 / FirmwareImage::kBlockCount);
        if (m_abort)
            return false;
        if (!send("g"))
            return false;
        const QByteArray reply = readRaw();
        // A time-out fails without a message; only a wrong sum is shown to the operator.
        if (reply.isEmpty())
            return false;
        if (quint8(reply[0]) != image.blockSum(b)) {
            m_prompter.showMessage(
                QStringLiteral("The contents of the chip do not match the contents of the file."),
                Prompter::Icon::Error);
            return false;
        }
    }
    return true;
}

void Bootloader::BootRestart()
{
    // No reply is read, and a failed write goes unnoticed.
    send("@");
}

} // namespace helixor
