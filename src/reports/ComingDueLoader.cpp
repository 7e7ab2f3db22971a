/*
 * Runs ReadComingDue on a std::thread with its own CHelixorODBCDatabase, opened from a
 * WorkerConnection taken from the owner's database, and posts the result back through a queued
 * call that emits finished. A shared cancel flag stops the read between rows, and a generation
 * counter, raised by every cancel and start, discards answers from earlier reads.
 */
#include "reports/ComingDueLoader.h"

#include "database/HelixorODBCDatabase.h"
#include "database/WorkerConnection.h"
#include "document/MessageLogPrompter.h"

#include <QPointer>

namespace helixor
{

ComingDueLoader::ComingDueLoader(CHelixorODBCDatabase &db, QObject *parent)
    : QObject(parent), m_db(db)
{
    // Lets QList<DueCylinder> travel through queued signal connections.
    qRegisterMetaType<QList<helixor::DueCylinder>>();
}

ComingDueLoader::~ComingDueLoader()
{
    stop();
}

void ComingDueLoader::stop()
{
    if (m_cancelled)
        m_cancelled->store(true);
    if (m_thread.joinable())
        m_thread.join();
    m_running.store(false);
}

void ComingDueLoader::cancel()
{
    ++m_generation;
    stop();
}

void ComingDueLoader::start(const RetestIntervals &intervals, const ComingDueWindow &window)
{
    cancel();
    const quint64 generation = m_generation;
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    const WorkerConnection connection = WorkerConnection::of(m_db);
    SettingsStore &settings = m_db.settings();
    auto cancelled = m_cancelled;
    QPointer<ComingDueLoader> self(this);
    m_running.store(true);
    // The thread copies the shared flag, so the flag outlives a later start that replaces
    // m_cancelled.
    m_thread = std::thread([=, &settings] {
        QList<DueCylinder> rows;
        QString error;
        {
            MessageLogPrompter messages;
            CHelixorODBCDatabase db(settings, messages);
            if (!connection.open(db)) {
                error = messages.texts().isEmpty()
                            ? QStringLiteral("The database could not be opened.")
                            : messages.texts().last();
            } else {
                const auto read = ReadComingDue(db, intervals, window, &error, cancelled.get());
                if (read)
                    rows = *read;
            }
        }
        // A read cancelled after it finished posts nothing.
        if (cancelled->load())
            return;
        QMetaObject::invokeMethod(
            self,
            [self, generation, rows, error] {
                if (!self || self->m_generation != generation)
                    return;
                // Joins the thread and clears isRunning before listeners see the result.
                self->stop();
                emit self->finished(rows, error);
            },
            Qt::QueuedConnection);
    });
}

} // namespace helixor
