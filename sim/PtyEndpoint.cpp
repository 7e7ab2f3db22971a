/*
 * Runs the instrument side of a pseudo-terminal: create opens the master non-blocking, opens the
 * slave as well and sets it raw, link can publish the slave path as a symbolic link, and unplug
 * closes both descriptors. Outgoing bytes pass through a queue of chunks that each carry a release
 * time. send fills that queue, and flush, called with the current time, writes whatever is due in
 * queue order. readAvailable drains everything the program has written.
 */
#include "PtyEndpoint.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace helixor::sim
{

PtyEndpoint::~PtyEndpoint()
{
    // Closing comes before removing the link; unplug alone leaves the link in place, and it goes
    // only when the endpoint is destroyed.
    unplug();
    if (!m_linkPath.isEmpty())
        ::unlink(m_linkPath.toLocal8Bit().constData());
}

bool PtyEndpoint::create(QString &error)
{
    // The descriptor is non-blocking so that the read and write loops below return at once on an
    // empty or full line instead of stalling the caller.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        error = QStringLiteral("cannot create a pseudo-terminal: %1").arg(std::strerror(errno));
        if (master >= 0)
            ::close(master);
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(master, name, sizeof name) != 0) {
        error = QStringLiteral("ptsname: %1").arg(std::strerror(errno));
        ::close(master);
        return false;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) {
        error = QStringLiteral("cannot open %1: %2").arg(name, std::strerror(errno));
        ::close(master);
        return false;
    }
    // Raw from the start: an echoing line would hand our own replies back to us.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B38400);
    ::cfsetospeed(&tio, B38400);
    ::tcsetattr(slave, TCSANOW, &tio);
    m_master = master;
    m_slaveKeeper = slave;
    m_slavePath = QString::fromLocal8Bit(name);
    return true;
}

bool PtyEndpoint::link(const QString &linkPath, QString &error)
{
    const QByteArray path = linkPath.toLocal8Bit();
    const QFileInfo info(linkPath);
    if (info.exists() && !info.isSymLink()) {
        error = QStringLiteral("%1 exists and is not a symbolic link").arg(linkPath);
        return false;
    }
    if (info.isSymLink())
        ::unlink(path.constData());
    if (::symlink(m_slavePath.toLocal8Bit().constData(), path.constData()) != 0) {
        error = QStringLiteral("cannot link %1: %2").arg(linkPath, std::strerror(errno));
        return false;
    }
    m_linkPath = linkPath;
    return true;
}

QByteArray PtyEndpoint::readAvailable()
{
    QByteArray all;
    if (m_master < 0)
        return all;
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        // Once the line is drained, the non-blocking read fails with EAGAIN; that failure, end of
        // file and any other error all end the loop, and whatever was gathered so far is returned.
        if (n <= 0)
            break;
        all.append(buf, n);
    }
    return all;
}

void PtyEndpoint::send(const QByteArray &bytes, qint64 nowMs, int pieceSize, int pieceDelayMs)
{
    if (m_master < 0 || bytes.isEmpty())
        return;
    if (pieceSize <= 0) {
        m_out.push_back({bytes, nowMs});
        return;
    }
    qint64 due = nowMs;
    // Example: 10 bytes with pieceSize 4, pieceDelayMs 5 and nowMs 100 become chunks of 4, 4 and 2
    // bytes, due at 100, 105 and 110.
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
        m_out.push_back({bytes.mid(at, pieceSize), due});
        due += pieceDelayMs;
    }
}

void PtyEndpoint::flush(qint64 nowMs)
{
    // Chunks leave strictly in queue order, so a chunk that is not yet due holds back everything
    // behind it, even later chunks whose time has come.
    while (m_master >= 0 && !m_out.empty() && m_out.front().dueMs <= nowMs) {
        Chunk &c = m_out.front();
        const ssize_t n = ::write(m_master, c.bytes.constData(), size_t(c.bytes.size()));
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return; // the line is full; try again on the next pass
            m_out.clear();
            return;
        }
        // A short write trims off what went out and keeps the rest at the front of the queue, to
        // be finished on a later pass.
        if (n < c.bytes.size()) {
            c.bytes.remove(0, n);
            return;
        }
        m_out.pop_front();
    }
}

qsizetype PtyEndpoint::pending() const
{
    qsizetype n = 0;
    for (const Chunk &c : m_out)
        n += c.bytes.size();
    return n;
}

void PtyEndpoint::unplug()
{
    // Queued output is discarded rather than flushed; m_slavePath and any link keep their values.
    m_out.clear();
    if (m_slaveKeeper >= 0)
        ::close(m_slaveKeeper);
    if (m_master >= 0)
        ::close(m_master);
    m_slaveKeeper = -1;
    m_master = -1;
}

} // namespace helixor::sim
