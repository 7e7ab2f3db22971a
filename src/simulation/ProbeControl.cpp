/*
 * Talks a line protocol with the simulator over a local socket. Each program and each "status"
 * question is one newline-ended line, and replies are split on newlines. A timer asks for status
 * every kStatusIntervalMs, but only once the previous question was answered. The counters m_asked,
 * m_answered and m_freshFrom let statuses asked before the latest program be dropped, and losing
 * the connection resets the status.
 */
#include "simulation/ProbeControl.h"

namespace helixor
{

ProbeControl::ProbeControl(QObject *parent) : QObject(parent)
{
    m_poll.setInterval(kStatusIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &ProbeControl::askStatus);
    connect(&m_socket, &QLocalSocket::readyRead, this, &ProbeControl::readReplies);
    connect(&m_socket, &QLocalSocket::connected, this, [this] {
        // A new connection starts the counts afresh and discards any partial reply. Otherwise an
        // unanswered question from the old connection would keep m_answered below m_asked and stop
        // polling for good.
        m_asked = m_answered = m_freshFrom = 0;
        m_pending.clear();
        askStatus();
        m_poll.start();
    });
    connect(&m_socket, &QLocalSocket::disconnected, this, [this] {
        m_poll.stop();
        // A default status has valid false, so listeners see a probe that does not answer.
        m_status = ProbeStatus{};
        emit statusChanged(m_status);
    });
    connect(&m_socket, &QLocalSocket::errorOccurred, this,
            [this](QLocalSocket::LocalSocketError) { emit commandFailed(m_socket.errorString()); });
}

void ProbeControl::connectTo(const QString &path)
{
    m_socket.abort();
    m_socket.connectToServer(path);
}

bool ProbeControl::isConnected() const
{
    return m_socket.state() == QLocalSocket::ConnectedState;
}

void ProbeControl::send(const QByteArray &program)
{
    if (!isConnected()) {
        emit commandFailed(QStringLiteral("The simulated probe is not connected."));
        return;
    }
    write(program);
    // Show the new motion at once rather than at the next poll, and none of
    // the statuses from before it.
    writeStatusQuestion();
    // Set after the new question was counted, so only its reply and later ones are shown. With 5
    // asked and 4 answered, send makes asked 6 and m_freshFrom 6; the 5th reply is counted but
    // ignored, and the 6th is shown.
    m_freshFrom = m_asked;
}

void ProbeControl::write(const QByteArray &line)
{
    QByteArray out = line;
    // Newlines inside a program become spaces, so the whole program stays one line of the
    // protocol.
    out.replace('\n', ' ');
    m_socket.write(out + '\n');
}

void ProbeControl::askStatus()
{
    // One question at a time: a stalled simulator is not flooded.
    if (!isConnected() || m_answered < m_asked)
        return;
    writeStatusQuestion();
}

void ProbeControl::writeStatusQuestion()
{
    ++m_asked;
    write("status");
}

void ProbeControl::readReplies()
{
    // A trailing partial line stays in m_pending until the rest arrives.
    m_pending += m_socket.readAll();
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        if (line.startsWith("status")) {
            // Every status line counts as an answer, valid or not, so the counts stay matched with
            // the questions written.
            ++m_answered;
            const ProbeStatus s = ProbeStatus::parse(line);
            if (s.valid && m_answered >= m_freshFrom) {
                m_status = s;
                emit statusChanged(m_status);
            }
        } else if (line.startsWith("error")) {
            // Skips the five letters of "error" and the separator after them.
            emit commandFailed(QString::fromUtf8(line.mid(6)));
        }
    }
    // An unterminated remainder longer than kMaxReplyLength drops the connection instead of
    // growing without bound.
    if (m_pending.size() > kMaxReplyLength) {
        m_pending.clear();
        m_socket.abort();
    }
}

} // namespace helixor
