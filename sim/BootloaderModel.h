#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace helixor::sim
{

// Everything about the simulated unit's bootloader that a command line can set.
struct BootOptions {
    // The flash as a file of 8192 bytes: read at start when it exists,
    // written (temporary file, then rename) whenever the bootloader is left
    // or a session ends, so that a test can read back what was programmed.
    QString flashFile;
    bool startInBootloader = false; // the unit's program is damaged
    bool entryCommand = true;       // the running firmware knows the entry command
    QByteArray versionReply = "HXBOOT";
    // Faults; each happens once.
    int badBlock = -1;           // the first verification of this block reads wrong
    QByteArray lostReply;        // this reply is not sent ("S" "e" "A" "m" "g" "@"...)
    int lostReplyOccurrence = 1; // ... the n-th time it is due
    int dropAtBlock = -1;        // the bootloader gives up the session at this block's "m"
    int powerLossMs = -1;        // the power fails during the erase, back after this long

    static bool knows(const QString &option);
    // False with error set when the value does not suit the option.
    bool parse(const QString &option, const QString &value, QString &error);
    static QString helpText();
};

// The Helixor unit's bootloader as seen from the line: it greets, takes the
// login, erases, programs and verifies its flash block by block and restarts
// into the firmware when a whole image has been programmed.
class BootloaderModel
{
public:
    static constexpr int kFlashSize = 8192;
    static constexpr int kBlockSize = 64;
    static constexpr int kBlockCount = 112;
    // Greeting again and again while no host has logged in.
    static constexpr int kGreetingIntervalMs = 1000;
    // A session without a byte for this long is over; the bootloader then
    // greets again, ready for a new login.
    static constexpr int kSessionIdleMs = 5000;
    static constexpr int kPartialCommandMs = 500;

    using Sender = std::function<void(const QByteArray &bytes)>;
    // The unit leaves the bootloader for its firmware; the version found in
    // the new image ("a.b.c.d"), or empty when the image names none.
    using FirmwareStart = std::function<void(const QByteArray &version)>;

    BootloaderModel(const BootOptions &options, qint64 nowMs);

    void setSender(Sender s) { m_send = std::move(s); }
    void setFirmwareStart(FirmwareStart f) { m_firmwareStart = std::move(f); }

    bool active() const { return m_state != State::Off; }
    // The running firmware received the entry command.
    void enter(qint64 nowMs);
    void receive(const QByteArray &bytes, qint64 nowMs);
    void tick(qint64 nowMs);
    const QByteArray &flash() const { return m_flash; }

private:
    enum class State { Off, Greeting, HalfLoggedIn, Session, PoweredDown };

    void onByte(char c, qint64 nowMs);
    void execute(char command, const QByteArray &argument, qint64 nowMs);
    void reply(const QByteArray &key, const QByteArray &bytes);
    void toGreeting(qint64 nowMs, int delayMs);
    void saveFlash() const;
    bool imageComplete() const;

    BootOptions m_options;
    Sender m_send;
    FirmwareStart m_firmwareStart;
    State m_state = State::Off;
    qint64 m_nextGreetingMs = 0;
    qint64 m_lastByteMs = 0;
    qint64 m_powerBackMs = 0;

    QByteArray m_flash;
    QByteArray m_buffer; // one block, filled by "C"
    int m_bufferIndex = 0;
    int m_address = 0;
    bool m_erased = false;
    QList<bool> m_programmed; // blocks written since the last erase

    char m_command = 0;
    QByteArray m_argument;
    qint64 m_commandStartMs = 0;
    int m_lostCount = 0;
    bool m_badBlockDone = false;
};

} // namespace helixor::sim
