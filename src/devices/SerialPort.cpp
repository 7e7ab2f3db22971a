/*
 * Wraps a POSIX terminal device as the devices' serial port. open() locks the line exclusively and
 * sets raw non-blocking mode. setLineSettings() and lineSettings() map LineSettings to and from
 * termios and the modem lines. read() and write() emulate timeout rules on the non-blocking
 * descriptor with short poll() waits. Failures store an errno value in m_lastError and return
 * false, -1 or a short count; ports without modem lines, such as a pty, pass where those lines
 * would be set or read.
 */
#include "devices/SerialPort.h"

#include "core/MonotonicClock.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace helixor
{

namespace
{

struct BaudEntry {
    qint32 rate;
    speed_t code;
};

constexpr BaudEntry kBauds[] = {
    {300, B300},     {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},   {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400},
};

// Only rates in kBauds are accepted; any other rate makes setLineSettings fail with EINVAL.
bool baudCode(qint32 rate, speed_t &code)
{
    for (const BaudEntry &e : kBauds) {
        if (e.rate == rate) {
            code = e.code;
            return true;
        }
    }
    return false;
}

// Gives 0 for a code not in the table, and lineSettings then leaves the caller's baud rate as it
// was.
qint32 baudRate(speed_t code)
{
    for (const BaudEntry &e : kBauds) {
        if (e.code == code)
            return e.rate;
    }
    return 0;
}

// A pty and some adapters have no modem lines at all.
bool noModemLines(int err)
{
    return err == ENOTTY || err == EINVAL || err == ENOTSUP;
}

} // namespace

SerialPort::~SerialPort()
{
    close();
}

QString SerialPort::devicePathForName(const QString &portName)
{
    // COM1 to COM999 in any case map to /dev/ttyS0 upward (COM3 gives /dev/ttyS2); COM0 and every
    // other name come back unchanged and untrimmed.
    static const QRegularExpression com(QStringLiteral("^COM([0-9]{1,3})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(portName.trimmed());
    if (m.hasMatch()) {
        const int n = m.captured(1).toInt();
        if (n >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    return portName;
}

QString SerialPort::systemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool SerialPort::fail(int code)
{
    m_lastError = code;
    return false;
}

bool SerialPort::open(const QString &devicePath)
{
    // An open port reports success without reopening, even when another path is asked for.
    if (isOpen())
        return true;
    m_lastError = 0;
    const QByteArray path = devicePath.toLocal8Bit();
    if (path.isEmpty())
        return fail(ENOENT);
    // O_NONBLOCK keeps the open from waiting for carrier and makes reads and writes return at
    // once; O_NOCTTY keeps the port from becoming a controlling terminal.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    if (!::isatty(fd)) {
        ::close(fd);
        return fail(ENOTTY);
    }
    // Another program (or another object of ours) holding the line makes the
    // open fail the way an exclusive open fails elsewhere.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        // A lock held elsewhere is reported as EBUSY.
        return fail(err == EWOULDBLOCK ? EBUSY : err);
    }
    // TIOCEXCL makes the terminal refuse further opens while this descriptor holds it, also by
    // programs that ignore flock.
    if (::ioctl(fd, TIOCEXCL) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    // Raw bytes both ways; nothing the line discipline would change.
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines for the open and read; CREAD enables the receiver.
    tio.c_cflag |= CLOCAL | CREAD;
    // VMIN 1 so that an empty non-blocking read says EAGAIN, not end of file:
    // end of file is kept for a line that has hung up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    // Set only after every step has succeeded; each failure above closes its own descriptor and
    // leaves the object closed.
    m_fd = fd;
    m_path = devicePath;
    return true;
}

bool SerialPort::close()
{
    if (m_fd < 0)
        return true;
    ::ioctl(m_fd, TIOCNXCL);
    ::flock(m_fd, LOCK_UN);
    // Exclusivity and the lock are released first; m_fd is reset even when close fails, so the
    // object always counts as closed afterwards.
    const bool ok = ::close(m_fd) == 0;
    if (!ok)
        m_lastError = errno;
    m_fd = -1;
    return ok;
}

bool SerialPort::lineSettings(LineSettings &s)
{
    if (!isOpen())
        return fail(EBADF);
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        return fail(errno);
    const qint32 rate = baudRate(::cfgetospeed(&tio));
    // An unknown speed code leaves the caller's baud rate untouched.
    if (rate > 0)
        s.baudRate = rate;
    decodeFraming(tio.c_cflag, tio.c_iflag, s);
    int lines = 0;
    if (::ioctl(m_fd, TIOCMGET, &lines) == 0) {
        s.dtr = (lines & TIOCM_DTR) != 0;
        s.rts = (lines & TIOCM_RTS) != 0;
    } else {
        // Without modem lines, the values last set through setLineSettings are reported.
        s.dtr = m_dtr;
        s.rts = m_rts;
    }
    return true;
}

bool SerialPort::encodeFraming(const LineSettings &s, unsigned &cflag, unsigned &iflag)
{
    // Unsupported data or stop bits are refused before either flag word changes.
    if (s.dataBits < 5 || s.dataBits > 8 || (s.stopBits != 1 && s.stopBits != 2))
        return false;
    // Every framing bit is cleared first, so nothing from the driver or an earlier call survives.
    cflag &= ~unsigned(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    cflag |= s.dataBits == 5 ? CS5 : s.dataBits == 6 ? CS6 : s.dataBits == 7 ? CS7 : CS8;
    if (s.parity != Parity::None)
        cflag |= PARENB | (s.parity == Parity::Odd ? PARODD : 0);
    if (s.stopBits == 2)
        cflag |= CSTOPB;
    if (s.ctsFlowControl)
        cflag |= CRTSCTS;
    // Parity is generated and checked by the line; the bytes handed up are
    // the data bits alone, never marked or stripped by the line discipline.
    iflag &= ~unsigned(IXON | IXOFF | IXANY | INPCK | PARMRK | ISTRIP);
    if (s.xonXoff)
        iflag |= IXON | IXOFF;
    return true;
}

void SerialPort::decodeFraming(unsigned cflag, unsigned iflag, LineSettings &s)
{
    switch (cflag & CSIZE) {
    case CS5:
        s.dataBits = 5;
        break;
    case CS6:
        s.dataBits = 6;
        break;
    case CS7:
        s.dataBits = 7;
        break;
    // Any CSIZE value other than CS5, CS6 and CS7 reads as 8 bits.
    default:
        s.dataBits = 8;
        break;
    }
    if (!(cflag & PARENB))
        s.parity = Parity::None;
    else
        s.parity = (cflag & PARODD) ? Parity::Odd : Parity::Even;
    s.stopBits = (cflag & CSTOPB) ? 2 : 1;
    s.ctsFlowControl = (cflag & CRTSCTS) != 0;
    // Either IXON or IXOFF alone reads as XON/XOFF on.
    s.xonXoff = (iflag & (IXON | IXOFF)) != 0;
}

bool SerialPort::setLineSettings(const LineSettings &s)
{
    if (!isOpen())
        return fail(EBADF);
    speed_t code = 0;
    // The rate is checked before termios is touched, so a bad rate changes nothing.
    if (!baudCode(s.baudRate, code))
        return fail(EINVAL);
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        return fail(errno);
    unsigned cflag = tio.c_cflag;
    unsigned iflag = tio.c_iflag;
    if (!encodeFraming(s, cflag, iflag))
        return fail(EINVAL);
    tio.c_cflag = tcflag_t(cflag);
    tio.c_iflag = tcflag_t(iflag);
    ::cfsetispeed(&tio, code);
    ::cfsetospeed(&tio, code);
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0) {
        // The C library reports EINVAL when the driver kept framing bits of
        // its own; a pty always runs 8 bits without parity. The rate is what
        // must have taken.
        const int err = errno;
        termios now{};
        if (err != EINVAL || ::tcgetattr(m_fd, &now) != 0 || ::cfgetospeed(&now) != code)
            return fail(err);
    }
    const int dtr = TIOCM_DTR;
    const int rts = TIOCM_RTS;
    // DTR first, then RTS. A real failure returns before the second line and before m_dtr and
    // m_rts are updated.
    for (const auto &[on, bit] : {std::pair{s.dtr, dtr}, std::pair{s.rts, rts}}) {
        if (::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bit) != 0 && !noModemLines(errno))
            return fail(errno);
    }
    m_dtr = s.dtr;
    m_rts = s.rts;
    return true;
}

bool SerialPort::purge()
{
    if (!isOpen())
        return fail(EBADF);
    ::tcdrain(m_fd);
    if (::tcflush(m_fd, TCIFLUSH) != 0)
        return fail(errno);
    return true;
}

bool SerialPort::dataSetReady(bool &on)
{
    on = false;
    if (!isOpen())
        return fail(EBADF);
    int lines = 0;
    if (::ioctl(m_fd, TIOCMGET, &lines) != 0) {
        // A port without modem lines reports DSR as on, so a DSR check never holds up a pty.
        if (noModemLines(errno)) {
            on = true;
            return true;
        }
        return fail(errno);
    }
    on = (lines & TIOCM_DSR) != 0;
    return true;
}

SerialPort::ReadResult SerialPort::readByte(quint8 &byte)
{
    if (!isOpen()) {
        m_lastError = EBADF;
        return ReadResult::Error;
    }
    char c = 0;
    const ssize_t n = ::read(m_fd, &c, 1);
    if (n == 1) {
        byte = quint8(c);
        return ReadResult::Byte;
    }
    // EINTR counts as nothing read, like an empty queue.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return ReadResult::Nothing;
    // End of file on a terminal means the other side hung up.
    m_lastError = n == 0 ? EIO : errno;
    return ReadResult::Error;
}

qint64 SerialPort::read(char *data, qint64 maxBytes)
{
    if (!isOpen()) {
        m_lastError = EBADF;
        return -1;
    }
    if (maxBytes <= 0)
        return 0;
    const Timeouts t = m_timeouts;
    // The interval marker with zero totals means: return whatever is queued at once, possibly 0
    // bytes.
    const bool atOnce = t.readIntervalMs == kReadReturnsAtOnce && t.readTotalMultiplierMs == 0 &&
                        t.readTotalConstantMs == 0;
    const qint64 start = monotonicMs();
    // With multiplier 10 and constant 100, a 5-byte read may take 10*5 + 100 = 150 ms; 0 means no
    // total limit.
    const qint64 total = qint64(t.readTotalMultiplierMs) * maxBytes + t.readTotalConstantMs;
    qint64 got = 0;
    qint64 lastByteAt = start;
    for (;;) {
        const ssize_t n = ::read(m_fd, data + got, size_t(maxBytes - got));
        if (n > 0) {
            got += n;
            lastByteAt = monotonicMs();
            if (got == maxBytes)
                return got;
            continue;
        }
        // On hang-up or a hard error, bytes already read are still returned with the error left in
        // m_lastError; -1 only when nothing came.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            m_lastError = n == 0 ? EIO : errno;
            return got > 0 ? got : -1;
        }
        if (atOnce)
            return got;
        const qint64 now = monotonicMs();
        if (total > 0 && now - start >= total)
            return got;
        // The interval limit counts only after the first byte, so it never ends a read that has
        // received nothing.
        if (got > 0 && t.readIntervalMs > 0 && now - lastByteAt >= t.readIntervalMs)
            return got;
        // The marker with nonzero totals returns as soon as anything has arrived, and otherwise
        // waits up to the total limit.
        if (got > 0 && t.readIntervalMs == kReadReturnsAtOnce)
            return got;
        // The 5 ms wait keeps the limits checked often; its result is not needed, since the read
        // is simply retried.
        pollfd p{m_fd, POLLIN, 0};
        ::poll(&p, 1, 5);
    }
}

qint64 SerialPort::write(const QByteArray &data)
{
    if (!isOpen()) {
        m_lastError = EBADF;
        return -1;
    }
    qint64 limit =
        qint64(m_timeouts.writeTotalMultiplierMs) * data.size() + m_timeouts.writeTotalConstantMs;
    // Zero limits meant "wait for ever" to the old drivers; a stuck line must
    // not freeze the program, so they get a generous bound instead.
    if (limit <= 0)
        limit = kUnboundedWriteMs;
    // With multiplier 2 and constant 100, a 10-byte write gets 2*10 + 100 = 120 ms.
    const qint64 deadline = monotonicMs() + limit;
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(m_fd, data.constData() + done, size_t(data.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            m_lastError = errno;
            return done > 0 ? done : -1;
        }
        const qint64 left = deadline - monotonicMs();
        // On timeout the bytes written so far are returned with ETIMEDOUT set, so a short count is
        // the caller's signal.
        if (left <= 0) {
            m_lastError = ETIMEDOUT;
            return done;
        }
        pollfd p{m_fd, POLLOUT, 0};
        ::poll(&p, 1, int(std::min<qint64>(left, 50)));
    }
    return done;
}

} // namespace helixor
