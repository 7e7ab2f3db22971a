#pragma once

#include "reports/ComingDue.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace helixor
{

class CHelixorODBCDatabase;

// Reads the coming-due list on a thread of its own over a connection of its own to the same
// database, so that the window that shows it never waits for the database. One read at a
// time: starting another cancels the one before, whose answer is never delivered. The answer
// arrives on the owner's thread.
class ComingDueLoader : public QObject
{
    Q_OBJECT
public:
    // The database must stay open while the loader lives.
    explicit ComingDueLoader(CHelixorODBCDatabase &db, QObject *parent = nullptr);
    ~ComingDueLoader() override; // cancels and waits for the read

    void start(const RetestIntervals &intervals, const ComingDueWindow &window);
    void cancel();
    bool isRunning() const { return m_running.load(); }

signals:
    // error is empty on success; after cancel() nothing is delivered.
    void finished(const QList<helixor::DueCylinder> &rows, const QString &error);

private:
    void stop();

    CHelixorODBCDatabase &m_db;
    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::atomic<bool> m_running{false};
    quint64 m_generation = 0;
};

} // namespace helixor
