#pragma once

#include <QByteArray>
#include <QString>

#include <deque>

namespace helixor::sim
{

// The instrument's end of one simulated serial line: a pseudo-terminal whose
// slave path the program under test opens. Output is queued with a release
// time so that replies can arrive in pieces. The endpoint keeps a slave
// descriptor of its own, so the line survives the program closing and
// reopening its end; unplugging closes everything, as pulling a cable would.
class PtyEndpoint
{
public:
    PtyEndpoint() = default;
    ~PtyEndpoint();
    PtyEndpoint(const PtyEndpoint &) = delete;
    PtyEndpoint &operator=(const PtyEndpoint &) = delete;

    bool create(QString &error);
    // A symbolic link at linkPath pointing at the slave; replaces an old link
    // but never a regular file.
    bool link(const QString &linkPath, QString &error);
    QString slavePath() const { return m_slavePath; }
    int fd() const { return m_master; }
    bool isOpen() const { return m_master >= 0; }

    // Everything the program has written since the last call.
    QByteArray readAvailable();
    // Queues bytes; with a piece size they leave in pieces pieceDelayMs apart.
    void send(const QByteArray &bytes, qint64 nowMs, int pieceSize = 0, int pieceDelayMs = 0);
    // Writes what is due. Stream bytes that the line cannot take are dropped,
    // as an instrument's transmitter would not wait for a reader either.
    void flush(qint64 nowMs);
    qsizetype pending() const;
    void unplug();

private:
    struct Chunk {
        QByteArray bytes;
        qint64 dueMs;
    };
    int m_master = -1;
    int m_slaveKeeper = -1;
    QString m_slavePath;
    QString m_linkPath;
    std::deque<Chunk> m_out;
};

} // namespace helixor::sim
