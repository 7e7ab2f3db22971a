#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <poll.h>
#include <vector>

namespace helixor::sim
{

// A local (Unix domain) socket on which a controlling program sends text
// lines and reads one reply line for each: the simulated operator's hand is
// steered through it. Several clients may connect; each line is handled on
// its own, in the order it arrived.
class ControlChannel
{
public:
    using Handler = std::function<QByteArray(const QByteArray &line)>;
    // A client sending more than this without a line end is cut off.
    static constexpr int kMaxLineLength = 4096;
    static constexpr int kMaxClients = 8;

    ControlChannel() = default;
    ~ControlChannel();
    ControlChannel(const ControlChannel &) = delete;
    ControlChannel &operator=(const ControlChannel &) = delete;

    // Listens at path; replaces a stale socket there but never another file.
    bool listen(const QString &path, QString &error);
    QString path() const { return m_path; }

    // The descriptors to poll for input.
    void appendPollFds(std::vector<pollfd> &fds) const;
    // Accepts new clients, reads what arrived and answers every whole line.
    void service(const Handler &handler);

private:
    struct Client {
        int fd = -1;
        QByteArray pending;
    };
    void acceptClients();
    // False when the client has gone or must be dropped.
    bool serviceClient(Client &client, const Handler &handler);

    int m_listener = -1;
    QString m_path;
    std::vector<Client> m_clients;
};

} // namespace helixor::sim
