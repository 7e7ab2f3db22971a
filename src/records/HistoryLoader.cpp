/*
 * Runs a history read on a worker thread and sends the result back on the owner's thread as
 * finished(). Every start first cancels the previous read and waits for it. It then bumps a
 * generation counter, so any answer from an older read that is already queued is dropped. The
 * worker opens its own database from connection details and settings taken on the owner's thread.
 * It calls LoadHistoryOverlay or LoadStoredHistory, then posts its result back. A shared atomic
 * flag lets cancel() and the destructor stop the read between inspections.
 */
#include "records/HistoryLoader.h"

#include "database/HelixorODBCDatabase.h"
#include "database/WorkerConnection.h"
#include "document/MessageLogPrompter.h"

#include <QPointer>

#include <optional>

namespace helixor
{

HistoryLoader::HistoryLoader(CHelixorODBCDatabase &db, QObject *parent) : QObject(parent), m_db(db)
{
    // Registration lets the overlay type travel as a signal argument across threads.
    qRegisterMetaType<helixor::HistoryOverlay>();
}

HistoryLoader::~HistoryLoader()
{
    stop();
}

void HistoryLoader::stop()
{
    // The flag is checked by the worker between inspections; join() then blocks until the worker
    // has returned.
    if (m_cancelled)
        m_cancelled->store(true);
    if (m_thread.joinable())
        m_thread.join();
    m_running.store(false);
}

void HistoryLoader::cancel()
{
    // A result already posted from the previous read carries the old number and is thrown away
    // when it arrives.
    ++m_generation;
    stop();
}

void HistoryLoader::start(const QString &serialNumber, const HistoryVisit &reference)
{
    run(serialNumber, &reference);
}

void HistoryLoader::startStored(const QString &serialNumber)
{
    run(serialNumber, nullptr);
}

void HistoryLoader::run(const QString &serialNumber, const HistoryVisit *reference)
{
    // Only one worker exists at a time: the previous one is joined here before the new thread
    // object is assigned.
    cancel();
    const quint64 generation = m_generation;
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    // The connection details and settings are captured here, on the owner's thread; only the new
    // database object is made on the worker.
    const WorkerConnection connection = WorkerConnection::of(m_db);
    SettingsStore &settings = m_db.settings();
    const std::optional<HistoryVisit> given =
        reference ? std::optional<HistoryVisit>(*reference) : std::nullopt;
    auto cancelled = m_cancelled;
    // The guarded pointer becomes null if the loader is destroyed before the posted call runs.
    QPointer<HistoryLoader> self(this);
    m_running.store(true);
    m_thread = std::thread([=, &settings] {
        HistoryOverlay overlay;
        QString error;
        {
            MessageLogPrompter messages;
            CHelixorODBCDatabase db(settings, messages);
            if (!connection.open(db)) {
                // The last message logged while opening is used as the error, with a general text
                // when none was logged.
                error = messages.texts().isEmpty()
                            ? QStringLiteral("The database could not be opened.")
                            : messages.texts().last();
            } else {
                const auto read =
                    given ? LoadHistoryOverlay(db, serialNumber, *given, &error, cancelled.get())
                          : LoadStoredHistory(db, serialNumber, &error, cancelled.get());
                if (read)
                    overlay = *read;
            }
        }
        // A cancelled read posts nothing at all.
        if (cancelled->load())
            return;
        QMetaObject::invokeMethod(
            self,
            [self, generation, overlay, error] {
                if (!self || self->m_generation != generation)
                    return;
                // The worker has finished its work by now, so this join only waits for the thread
                // to end before finished() is emitted.
                self->stop();
                emit self->finished(overlay, error);
            },
            Qt::QueuedConnection);
    });
}

} // namespace helixor
