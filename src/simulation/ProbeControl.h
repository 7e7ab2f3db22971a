#pragma once

#include "simulation/ProbeStatus.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QTimer>

namespace helixor
{

// The program's end of the simulator's control socket: sends the hand its
// programs and keeps the latest status, asked for a few times a second.
// Never blocks: replies are read as they arrive on the window's thread.
class ProbeControl : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStatusIntervalMs = 200;
    static constexpr int kMaxReplyLength = 4096;

    explicit ProbeControl(QObject *parent = nullptr);

    void connectTo(const QString &path);
    bool isConnected() const;
    // A program for the hand (commands separated by ';'). Sent at once when
    // connected, otherwise dropped with commandFailed.
    void send(const QByteArray &program);
    const ProbeStatus &status() const { return m_status; }

signals:
    void statusChanged(const helixor::ProbeStatus &status);
    // The simulator refused a program, or the socket failed.
    void commandFailed(const QString &reason);

private:
    void write(const QByteArray &line);
    void readReplies();
    void askStatus();
    void writeStatusQuestion();

    QLocalSocket m_socket;
    QTimer m_poll;
    QByteArray m_pending;
    // Status questions written and answered. Replies come in order, so a
    // status asked before the latest program is known to be stale.
    qint64 m_asked = 0;
    qint64 m_answered = 0;
    qint64 m_freshFrom = 0;
    ProbeStatus m_status;
};

} // namespace helixor
