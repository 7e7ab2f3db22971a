/*
 * Serves the Unix-domain control socket. listen creates a non-blocking listener, appendPollFds
 * hands the listener and each client to the caller's poll, and service, called after poll, accepts
 * clients, reads what has arrived and passes each whole line to the handler. The handler's reply
 * is sent back with a newline. A client is closed and removed on end of input, on a read or write
 * error, on an overlong line without an end, or when its reply cannot be sent in full.
 */
#include "ControlChannel.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace helixor::sim
{

ControlChannel::~ControlChannel()
{
    for (Client &c : m_clients)
        ::close(c.fd);
    // The socket file is removed only when listen succeeded, since m_path is set only then.
    if (m_listener >= 0) {
        ::close(m_listener);
        ::unlink(m_path.toLocal8Bit().constData());
    }
}

bool ControlChannel::listen(const QString &path, QString &error)
{
    const QByteArray local = path.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zero-filled and the path must be shorter than sun_path, so the copy always
    // leaves a terminating zero.
    if (local.isEmpty() || size_t(local.size()) >= sizeof address.sun_path) {
        error = QStringLiteral("control socket path '%1' is empty or too long").arg(path);
        return false;
    }
    std::memcpy(address.sun_path, local.constData(), size_t(local.size()));
    struct stat st {
    };
    // lstat does not follow links, so a symbolic link at path counts as "not a socket" and is
    // refused rather than followed.
    if (::lstat(local.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error = QStringLiteral("%1 exists and is not a socket").arg(path);
            return false;
        }
        ::unlink(local.constData());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = QStringLiteral("socket: %1").arg(std::strerror(errno));
        return false;
    }
    // Only this user steers the probe.
    const mode_t old = ::umask(0077);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::umask(old);
    if (!bound || ::listen(fd, kMaxClients) != 0) {
        error = QStringLiteral("cannot listen at %1: %2").arg(path, std::strerror(errno));
        ::close(fd);
        return false;
    }
    m_listener = fd;
    m_path = path;
    return true;
}

void ControlChannel::appendPollFds(std::vector<pollfd> &fds) const
{
    if (m_listener >= 0)
        fds.push_back({m_listener, POLLIN, 0});
    for (const Client &c : m_clients)
        fds.push_back({c.fd, POLLIN, 0});
}

void ControlChannel::acceptClients()
{
    for (;;) {
        // The listener is non-blocking, so accept4 fails once no connection is waiting and the
        // loop ends. Connections beyond kMaxClients are accepted and closed at once instead of
        // waiting in the backlog.
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (int(m_clients.size()) >= kMaxClients) {
            ::close(fd);
            continue;
        }
        m_clients.push_back({fd, {}});
    }
}

bool ControlChannel::serviceClient(Client &client, const Handler &handler)
{
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(client.fd, buffer, sizeof buffer);
        if (n == 0)
            return false;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            return false;
        }
        client.pending.append(buffer, n);
        // The cut-off applies only while the whole buffer has no newline; a long burst that holds
        // complete lines is kept and split below.
        if (client.pending.size() > kMaxLineLength && !client.pending.contains('\n'))
            return false;
    }
    qsizetype end = 0;
    while ((end = client.pending.indexOf('\n')) >= 0) {
        const QByteArray line = client.pending.left(end);
        client.pending.remove(0, end + 1);
        // A trailing carriage return is dropped, so clients that end lines with CRLF are answered
        // the same way.
        QByteArray reply = handler(line.endsWith('\r') ? line.chopped(1) : line) + '\n';
        // Replies are a line each; a client that does not read them is dropped
        // rather than allowed to stall the instrument.
        const char *p = reply.constData();
        qsizetype left = reply.size();
        while (left > 0) {
            // MSG_NOSIGNAL makes a vanished peer fail with an error instead of raising SIGPIPE.
            // Because the socket is non-blocking, a full send buffer fails too, and the client is
            // dropped.
            const ssize_t w = ::send(client.fd, p, size_t(left), MSG_NOSIGNAL);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            p += w;
            left -= w;
        }
    }
    return true;
}

void ControlChannel::service(const Handler &handler)
{
    if (m_listener < 0)
        return;
    acceptClients();
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if (serviceClient(*it, handler)) {
            ++it;
        } else {
            ::close(it->fd);
            // erase returns the next client, so the loop neither skips nor revisits one.
            it = m_clients.erase(it);
        }
    }
}

} // namespace helixor::sim
