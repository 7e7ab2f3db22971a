/*
 * Simulates the unit's bootloader on the serial line, set up by BootOptions parsed from the
 * command line. The constructor loads the flash file. tick() drives the timed parts: repeated
 * greetings, the idle timeout and the return after a power loss. receive() passes bytes to
 * onByte(), which runs the two-byte login and then collects each command letter with its argument
 * bytes before execute() acts on m_flash. Every answer goes through reply(), which can drop one
 * chosen reply. The owner must set the sender and firmware-start callbacks. A host is expected to
 * erase, then for each block send A, C words, m and g, and finally '@', which starts the firmware
 * only once every block has been programmed since the erase.
 */
#include "BootloaderModel.h"

#include "devices/BootloaderProtocol.h"
#include "devices/HelixorProtocol.h"

#include <QFile>
#include <QSaveFile>

namespace helixor::sim
{

namespace
{
// The first greeting follows a restart after about this long.
constexpr int kRestartMs = 50;

// Only 'A' and 'C' carry two argument bytes; onByte runs a command once this many bytes have
// followed its letter.
int argumentLength(char command)
{
    return command == 'A' || command == 'C' ? 2 : 0;
}

// The only bytes that can start a command in a session; onByte ends the session on any other byte.
bool isCommand(char c)
{
    return c == 'S' || c == 'e' || c == 'A' || c == 'C' || c == 'm' || c == 'g' || c == '@';
}

// Returns the text after the identification prefix from the first match that parseIdentification
// accepts, or an empty array when none does.
QByteArray versionIn(const QByteArray &flash)
{
    const QByteArray prefix = helixor::protocol::identificationPrefix();
    // Searching again from at + 1 means overlapping matches are tried too.
    for (qsizetype at = flash.indexOf(prefix); at >= 0; at = flash.indexOf(prefix, at + 1)) {
        // mid() clips at the end of the flash, so a prefix near the end gives a shorter window,
        // which the parser may refuse.
        const QByteArray text = flash.mid(at, prefix.size() + 7);
        if (helixor::protocol::parseIdentification(text))
            return text.mid(prefix.size());
    }
    return QByteArray();
}
} // namespace

// Lets a caller tell the bootloader's eight options apart before handing the value to parse().
bool BootOptions::knows(const QString &option)
{
    static const QStringList names = {
        QStringLiteral("--flash-file"),     QStringLiteral("--start-in"),
        QStringLiteral("--boot-entry"),     QStringLiteral("--boot-id"),
        QStringLiteral("--boot-bad-block"), QStringLiteral("--boot-lose-reply"),
        QStringLiteral("--boot-drop-at"),   QStringLiteral("--boot-power-loss")};
    return names.contains(option);
}

bool BootOptions::parse(const QString &option, const QString &value, QString &error)
{
    auto bad = [&] {
        error = QStringLiteral("option '%1': bad value '%2'").arg(option, value);
        return false;
    };
    // Bounds are inclusive: for the block options that is 0 to 111, since kBlockCount is 112. The
    // output is written only when the value passes.
    auto number = [&](int min, int max, int &out) {
        bool ok = false;
        const int v = value.toInt(&ok);
        if (!ok || v < min || v > max)
            return bad();
        out = v;
        return true;
    };
    if (option == QLatin1String("--flash-file")) {
        if (value.isEmpty())
            return bad();
        flashFile = value;
    } else if (option == QLatin1String("--start-in")) {
        if (value != QLatin1String("firmware") && value != QLatin1String("bootloader"))
            return bad();
        startInBootloader = value == QLatin1String("bootloader");
    } else if (option == QLatin1String("--boot-entry")) {
        if (value != QLatin1String("on") && value != QLatin1String("off"))
            return bad();
        entryCommand = value == QLatin1String("on");
    } else if (option == QLatin1String("--boot-id")) {
        // A reply text of 1 to 16 characters.
        if (value.isEmpty() || value.size() > 16)
            return bad();
        versionReply = value.toLatin1();
    } else if (option == QLatin1String("--boot-bad-block")) {
        return number(0, BootloaderModel::kBlockCount - 1, badBlock);
    } else if (option == QLatin1String("--boot-drop-at")) {
        return number(0, BootloaderModel::kBlockCount - 1, dropAtBlock);
    } else if (option == QLatin1String("--boot-power-loss")) {
        return number(0, 60000, powerLossMs);
    } else if (option == QLatin1String("--boot-lose-reply")) {
        // "m:3" drops the third 'm' reply; a plain "m" drops the first. 'C' and '@' are absent
        // from the list because neither ever replies under a key.
        const QStringList parts = value.split(QLatin1Char(':'));
        static const QStringList replies = {"B", "Q", "X", "S", "e", "A", "m", "g"};
        if (parts.size() > 2 || !replies.contains(parts[0]))
            return bad();
        lostReply = parts[0].toLatin1();
        lostReplyOccurrence = 1;
        if (parts.size() == 2) {
            bool ok = false;
            lostReplyOccurrence = parts[1].toInt(&ok);
            if (!ok || lostReplyOccurrence < 1)
                return bad();
        }
    } else {
        // An unknown option gets the same bad-value message.
        return bad();
    }
    return true;
}

QString BootOptions::helpText()
{
    return QStringLiteral(
        "\n"
        "The bootloader (firmware update):\n"
        "  The running firmware restarts into the bootloader on its entry command.\n"
        "  The bootloader greets with 'BOOT' every second until a host logs in; it\n"
        "  then erases, programs and verifies its 8192-byte flash in blocks of 64\n"
        "  bytes and, on '@', starts the new firmware once a whole image (blocks 0\n"
        "  to 111) has been programmed since the erase; otherwise it stays in the\n"
        "  bootloader. The new firmware reports the version written in the image\n"
        "  after 'Helixor XP v' (else the old one). A session silent for 5 s, or\n"
        "  an unknown command, ends; the bootloader greets again.\n"
        "  --flash-file PATH       the flash as a file: read at start, written when\n"
        "                          the bootloader is left or a session ends\n"
        "  --start-in WHERE        firmware (default) or bootloader (a damaged program)\n"
        "  --boot-entry on|off     whether the firmware knows the entry command\n"
        "                          (off: only switching off and on reaches the\n"
        "                          bootloader, which the simulator never does)\n"
        "  --boot-id TEXT          the bootloader's answer to 'S' (default HXBOOT)\n"
        "Bootloader faults (each happens once):\n"
        "  --boot-bad-block N      block N reads wrong in the first verification\n"
        "  --boot-lose-reply R[:N] the N-th reply R (default the first) is not sent;\n"
        "                          R is B (greeting), Q or X (login), S e A m g\n"
        "  --boot-drop-at N        the bootloader gives up the session at block N's\n"
        "                          'm', as a reset half-way would, and greets again\n"
        "  --boot-power-loss MS    the power fails during the erase, half the flash\n"
        "                          erased; it is back MS ms later, in the bootloader\n");
}

// The flash and the block buffer start erased (all 0xFF), with no block marked as programmed.
BootloaderModel::BootloaderModel(const BootOptions &options, qint64 nowMs)
    : m_options(options), m_flash(kFlashSize, char(0xFF)), m_buffer(kBlockSize, char(0xFF)),
      m_programmed(kBlockCount, false)
{
    if (!m_options.flashFile.isEmpty()) {
        QFile f(m_options.flashFile);
        if (f.open(QIODevice::ReadOnly)) {
            // Reading one byte more than the flash size shows up an oversized file. Only a file of
            // exactly 8192 bytes replaces the erased flash; a missing or wrong-sized file is
            // ignored.
            const QByteArray bytes = f.read(kFlashSize + 1);
            if (bytes.size() == kFlashSize)
                m_flash = bytes;
        }
    }
    // Otherwise the state stays Off, so active() is false and the firmware runs.
    if (m_options.startInBootloader)
        toGreeting(nowMs, kRestartMs);
}

// Also drops any half-received command. A delay of 0 makes the next tick at or after nowMs greet.
void BootloaderModel::toGreeting(qint64 nowMs, int delayMs)
{
    m_state = State::Greeting;
    m_nextGreetingMs = nowMs + delayMs;
    m_command = 0;
    m_argument.clear();
}

void BootloaderModel::enter(qint64 nowMs)
{
    // With the entry command off, the call leaves the model as it was.
    if (m_options.entryCommand)
        toGreeting(nowMs, kRestartMs);
}

void BootloaderModel::reply(const QByteArray &key, const QByteArray &bytes)
{
    // The count only rises when the key matches. With "g:2" the first 'g' is sent, the second is
    // dropped, and from the third on the count is past 2, so each later one is sent.
    if (!m_options.lostReply.isEmpty() && key == m_options.lostReply &&
        ++m_lostCount == m_options.lostReplyOccurrence)
        return;
    // Without a sender, replies vanish.
    if (m_send)
        m_send(bytes);
}

void BootloaderModel::saveFlash() const
{
    if (m_options.flashFile.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a short
    // write leaves the old file in place.
    QSaveFile f(m_options.flashFile);
    if (f.open(QIODevice::WriteOnly) && f.write(m_flash) == m_flash.size())
        f.commit();
}

bool BootloaderModel::imageComplete() const
{
    // Only blocks 0 to 111 (7168 bytes) must be programmed; the rest of the 8192-byte flash is not
    // checked.
    return m_erased && !m_programmed.contains(false);
}

void BootloaderModel::tick(qint64 nowMs)
{
    switch (m_state) {
    case State::Greeting:
        // The greeting repeats every kGreetingIntervalMs until the first login byte arrives.
        if (nowMs >= m_nextGreetingMs) {
            reply("B", boot::kGreeting);
            m_nextGreetingMs = nowMs + kGreetingIntervalMs;
        }
        break;
    case State::HalfLoggedIn:
    case State::Session:
        // Both login halves and the session time out 5000 ms after the last byte. The flash is
        // saved first so that a test can read what was written.
        if (nowMs - m_lastByteMs > kSessionIdleMs) {
            saveFlash();
            toGreeting(nowMs, 0);
        }
        break;
    case State::PoweredDown:
        // When the power comes back, the bootloader greets after the usual restart delay.
        if (nowMs >= m_powerBackMs)
            toGreeting(nowMs, kRestartMs);
        break;
    case State::Off:
        break;
    }
}

void BootloaderModel::receive(const QByteArray &bytes, qint64 nowMs)
{
    // Every byte of one read shares the same timestamp.
    for (char c : bytes)
        onByte(c, nowMs);
}

void BootloaderModel::onByte(char c, qint64 nowMs)
{
    // Updated for every byte, even while Off or powered down, so the idle timeout counts from the
    // latest byte.
    m_lastByteMs = nowMs;
    switch (m_state) {
    case State::Off:
    case State::PoweredDown:
        return;
    case State::Greeting:
        // While greeting, anything but the first login byte is ignored.
        if (c == boot::kLoginFirst) {
            reply("Q", QByteArray(1, boot::kLoginFirstAnswer));
            m_state = State::HalfLoggedIn;
        }
        return;
    case State::HalfLoggedIn:
        if (c == boot::kLoginSecond) {
            reply("X", QByteArray(1, boot::kLoginSecondAnswer));
            m_state = State::Session;
            m_command = 0;
            m_argument.clear();
        } else {
            // A wrong second byte cancels the login and the bootloader greets again at once.
            toGreeting(nowMs, 0);
        }
        return;
    case State::Session:
        break;
    }

    // A command still waiting for its arguments after 500 ms is abandoned, so this byte starts
    // afresh.
    if (m_command != 0 && nowMs - m_commandStartMs > kPartialCommandMs) {
        m_command = 0;
        m_argument.clear();
    }
    if (m_command == 0) {
        if (!isCommand(c)) {
            // Not a host that knows this bootloader: the session is over.
            saveFlash();
            toGreeting(nowMs, kRestartMs);
            return;
        }
        m_command = c;
        m_commandStartMs = nowMs;
    } else {
        m_argument.append(c);
    }
    // 'A' waits for its letter and two more bytes; 'S', 'e', 'm', 'g' and '@' run at once.
    if (m_argument.size() < argumentLength(m_command))
        return;
    // The pending command is copied and cleared before execute(), because execute() can itself
    // reset state through toGreeting().
    const char command = m_command;
    const QByteArray argument = m_argument;
    m_command = 0;
    m_argument.clear();
    execute(command, argument, nowMs);
}

void BootloaderModel::execute(char command, const QByteArray &argument, qint64 nowMs)
{
    // Big-endian: the bytes 0x01 0x40 give 0x0140 = 320, the start of block 5.
    const auto word = [&] { return (quint8(argument[0]) << 8) | quint8(argument[1]); };
    switch (command) {
    case 'S':
        reply("S", m_options.versionReply + "\r\n");
        return;
    case 'e':
        // The power loss is armed once and fires on the first erase. No 'e' reply is sent, and
        // m_erased stays false, so a later '@' cannot start the firmware until a full erase
        // follows.
        if (m_options.powerLossMs >= 0) {
            // Half the flash is erased when the power goes; the program is gone.
            m_powerBackMs = nowMs + m_options.powerLossMs;
            m_options.powerLossMs = -1;
            // Only the lower 4096 bytes are erased; the upper half keeps its contents.
            m_flash.replace(0, kFlashSize / 2, QByteArray(kFlashSize / 2, char(0xFF)));
            m_erased = false;
            m_programmed.fill(false);
            saveFlash();
            m_state = State::PoweredDown;
            return;
        }
        m_flash.fill(char(0xFF));
        m_erased = true;
        m_programmed.fill(false);
        reply("e", "e\r\n");
        return;
    case 'A':
        // The modulo keeps the address inside the flash: 0x2040 (8256) becomes 64. The index is
        // reset but the buffer's bytes are not.
        m_address = word() % kFlashSize;
        m_bufferIndex = 0;
        reply("A", "A\r\n");
        return;
    case 'C':
        // At most 32 words (64 bytes) fit in a block; any further 'C' is ignored. 'C' never
        // replies.
        if (m_bufferIndex < kBlockSize / 2) {
            // The high byte comes first; the flash keeps the low byte first.
            m_buffer[2 * m_bufferIndex] = argument[1];
            m_buffer[2 * m_bufferIndex + 1] = argument[0];
            ++m_bufferIndex;
        }
        return;
    case 'm': {
        const int block = m_address / kBlockSize;
        // The drop happens once. No 'm' reply is sent and the block is not written.
        if (block == m_options.dropAtBlock) {
            m_options.dropAtBlock = -1;
            saveFlash();
            toGreeting(nowMs, kRestartMs);
            return;
        }
        // A block that would run past the end (address 8160 + 64 = 8224) is not written, but 'm'
        // is still answered.
        if (m_address + kBlockSize <= kFlashSize) {
            m_flash.replace(m_address, kBlockSize, m_buffer);
            // Only block-aligned writes below block 112 count towards a complete image. An
            // unaligned write changes the flash without marking any block.
            if (m_address % kBlockSize == 0 && block < kBlockCount)
                m_programmed[block] = true;
        }
        // The buffer is re-erased, so words left unsent in the next block program as 0xFF.
        m_buffer.fill(char(0xFF));
        m_bufferIndex = 0;
        reply("m", "m\r\n");
        return;
    }
    case 'g': {
        // An 8-bit sum of the 64 bytes, wrapping past the end of the flash. An erased block gives
        // 64 × 0xFF = 16320, which is 192 (0xC0) modulo 256.
        quint8 sum = 0;
        for (int i = 0; i < kBlockSize; ++i)
            sum = quint8(sum + quint8(m_flash[(m_address + i) % kFlashSize]));
        // The bad block's sum is one off, and only the first time it is verified.
        if (m_address / kBlockSize == m_options.badBlock && !m_badBlockDone) {
            m_badBlockDone = true;
            sum = quint8(sum + 1);
        }
        // Moving on one block lets successive 'g' commands verify successive blocks without a new
        // 'A'.
        m_address = (m_address + kBlockSize) % kFlashSize;
        reply("g", QByteArray(1, char(sum)) + "\r\n");
        return;
    }
    case '@':
        // The flash is saved whether or not the image is complete. An incomplete image leaves the
        // unit in the bootloader, greeting again.
        saveFlash();
        if (!imageComplete()) {
            toGreeting(nowMs, kRestartMs);
            return;
        }
        // Off hands the line to the firmware, which is given the version found in the new image,
        // or an empty one.
        m_state = State::Off;
        if (m_firmwareStart)
            m_firmwareStart(versionIn(m_flash));
        return;
    default:
        return;
    }
}

} // namespace helixor::sim
