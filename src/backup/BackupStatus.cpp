/*
 * Keeps the shared backup and restore status under a mutex and calls the listener outside the
 * lock, so a listener that calls snapshot() does not deadlock.
 */
#include "backup/BackupStatus.h"

namespace helixor
{

BackupStatus::Snapshot BackupStatus::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

void BackupStatus::report(const QString &text, int stage, const QString &detail)
{
    {
        std::lock_guard lock(m_mutex);
        // Once an abort is requested, the aborted text and an empty detail replace whatever the
        // worker reports.
        m_state.text = m_abort ? abortedText() : text;
        m_state.detail = m_abort ? QString() : detail;
        m_state.stage = stage;
    }
    notify(Event::StatusChanged);
}

void BackupStatus::setTotal(qint64 totalBytes)
{
    std::lock_guard lock(m_mutex);
    // A zero or negative total becomes 1, so the percentage never divides by zero.
    m_state.totalBytes = totalBytes > 0 ? totalBytes : 1;
}

void BackupStatus::setDone(qint64 bytesDone)
{
    int percent = 0;
    bool changed = false;
    {
        std::lock_guard lock(m_mutex);
        // Example: with a total of 1000 and 555 done, the percentage is 55.
        m_state.bytesDone = qBound<qint64>(0, bytesDone, m_state.totalBytes);
        percent = m_state.totalBytes > 0 ? int(m_state.bytesDone * 100 / m_state.totalBytes) : 0;
        changed = percent != m_state.percent;
        m_state.percent = percent;
    }
    // Progress is signalled only when the whole percentage changes.
    if (changed)
        notify(Event::Progress);
}

void BackupStatus::finish()
{
    notify(Event::Finished);
}

} // namespace helixor
