#pragma once

#include <QByteArray>
#include <QString>

namespace helixor
{

// One serial line on POSIX termios. Opened exclusively (O_NOCTTY, TIOCEXCL and
// an advisory flock, because TIOCEXCL does not stop root). Reads never block;
// writes are whole writes bounded by the write time-out. The class has no
// thread affinity: the acquisition thread and the window's thread use it in
// turn, never at once.
class SerialPort
{
public:
    enum class Parity { None, Odd, Even };

    struct LineSettings {
        qint32 baudRate = 9600;
        int dataBits = 8; // 5 to 8
        Parity parity = Parity::None;
        int stopBits = 1; // 1 or 2
        bool ctsFlowControl = false;
        bool xonXoff = false;
        bool dtr = true;
        bool rts = true;
    };

    // Read and write limits in the form the instruments' drivers have always
    // used. A read interval of kReadReturnsAtOnce with zero totals makes read()
    // return at once with whatever has arrived.
    struct Timeouts {
        int readIntervalMs = kReadReturnsAtOnce;
        int readTotalMultiplierMs = 0;
        int readTotalConstantMs = 0;
        int writeTotalMultiplierMs = 0;
        int writeTotalConstantMs = 1000;
    };
    static constexpr int kReadReturnsAtOnce = -1;
    static constexpr int kUnboundedWriteMs = 5000;

    enum class ReadResult { Byte, Nothing, Error };

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // A legacy "COMn" text maps to /dev/ttyS(n-1); anything else is a path.
    static QString devicePathForName(const QString &portName);
    // The system's text for an error number.
    static QString systemErrorText(int code);

    bool open(const QString &devicePath);
    bool close(); // true when closed already or closed cleanly
    bool isOpen() const { return m_fd >= 0; }
    QString devicePath() const { return m_path; }

    bool lineSettings(LineSettings &settings);
    bool setLineSettings(const LineSettings &settings);

    // The framing part of line settings (data bits, parity, stop bits, flow
    // control) as termios control and input flags, and back. Flags outside
    // the framing keep their values. Apart from the line because a pty always
    // runs eight bits without parity, whatever it is told.
    static bool encodeFraming(const LineSettings &settings, unsigned &cflag, unsigned &iflag);
    static void decodeFraming(unsigned cflag, unsigned iflag, LineSettings &settings);
    Timeouts timeouts() const { return m_timeouts; }
    void setTimeouts(const Timeouts &t) { m_timeouts = t; }

    // Lets the output drain, then discards what has been received. Discarding
    // the output queue right after a write could drop a command just written.
    bool purge();

    // Data-set-ready. A line that cannot report modem lines (a pty) counts as on.
    bool dataSetReady(bool &on);

    // One byte if one is waiting; never blocks.
    ReadResult readByte(quint8 &byte);
    // Up to maxBytes bytes within the read time-outs; -1 on error.
    qint64 read(char *data, qint64 maxBytes);
    // Writes all bytes within the write time-out; returns the count written,
    // -1 when nothing could be written because of an error.
    qint64 write(const QByteArray &data);

    int lastError() const { return m_lastError; }
    QString lastErrorText() const { return systemErrorText(m_lastError); }

private:
    bool fail(int code);

    int m_fd = -1;
    QString m_path;
    Timeouts m_timeouts;
    bool m_dtr = true;
    bool m_rts = true;
    int m_lastError = 0;
};

} // namespace helixor
