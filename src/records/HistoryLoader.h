#pragma once

#include "records/HistoryOverlay.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace helixor
{

class CHelixorODBCDatabase;

// Reads a cylinder's earlier inspections with their data files and aligns them, on a thread
// of its own over a connection of its own to the same database, so that the window that
// shows the history display never waits for the database. One read at a time: starting
// another cancels the one before, whose answer is never delivered. The answer arrives on the
// owner's thread.
class HistoryLoader : public QObject
{
    Q_OBJECT
public:
    // The database must stay open while the loader lives.
    explicit HistoryLoader(CHelixorODBCDatabase &db, QObject *parent = nullptr);
    ~HistoryLoader() override; // cancels and waits for the read

    // The earlier inspections against the open inspection's recording (ReferenceVisit, made
    // on the window's thread: it filters the document's trace).
    void start(const QString &serialNumber, const HistoryVisit &reference);
    // No open inspection: the newest stored one is the reference.
    void startStored(const QString &serialNumber);
    void cancel();
    bool isRunning() const { return m_running.load(); }

signals:
    // error is empty on success; after cancel() nothing is delivered.
    void finished(const helixor::HistoryOverlay &overlay, const QString &error);

private:
    void run(const QString &serialNumber, const HistoryVisit *reference);
    void stop();

    CHelixorODBCDatabase &m_db;
    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::atomic<bool> m_running{false};
    quint64 m_generation = 0;
};

} // namespace helixor
