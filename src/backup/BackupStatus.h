#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

namespace helixor
{

// The record a backup or restore worker shares with whoever watches it (the progress dialog,
// the command line): status text, stage reached, percentage, byte counts and the abort flag.
// The worker writes it; the watcher is told through the listener, on the worker's thread, and
// reads a snapshot.
class BackupStatus
{
public:
    enum Stage { None = 0, SettingsDone = 1, DatabaseDone = 2, DataFilesDone = 3 };
    enum class Event { StatusChanged, Progress, Finished };

    struct Snapshot {
        QString text;
        QString detail; // the system's reason for a failure, or a note; may be empty
        int stage = None;
        int percent = 0;
        qint64 totalBytes = 0;
        qint64 bytesDone = 0;
    };

    using Listener = std::function<void(Event)>;
    // Set before the worker starts.
    void setListener(Listener listener) { m_listener = std::move(listener); }

    Snapshot snapshot() const;

    // Watcher side: asks the worker to stop at its next check.
    void requestAbort() { m_abort = true; }
    bool abortRequested() const { return m_abort; }

    // Worker side. While an abort is requested every status text reads "Operation aborted.".
    void report(const QString &text, int stage, const QString &detail = {});
    void setTotal(qint64 totalBytes);
    void setDone(qint64 bytesDone);
    void finish();

    static QString abortedText() { return QStringLiteral("Operation aborted."); }

private:
    void notify(Event e) const
    {
        if (m_listener)
            m_listener(e);
    }

    mutable std::mutex m_mutex;
    Snapshot m_state;
    std::atomic<bool> m_abort{false};
    Listener m_listener;
};

} // namespace helixor
