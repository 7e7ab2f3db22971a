/*
 * Uses a single std::thread that pops jobs off a mutex-guarded deque, runs each job, then queues
 * its completion onto this object's thread. m_outstanding counts a job from enqueue until its
 * completion has run, and busy() and waitIdle() read that count. Once m_stop is set, new posts are
 * refused, queued jobs are discarded, and completions that are still pending return without
 * calling done.
 */
#include "depthgauge/GaugeWorker.h"

#include <QCoreApplication>
#include <QThread>

namespace helixor
{

GaugeWorker::GaugeWorker(QObject *parent) : QObject(parent), m_thread([this] { loop(); }) {}

GaugeWorker::~GaugeWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
    }
    // The loop sets m_finished only after the running job returns. Until then, events are
    // delivered so that a job waiting on a message shown on this thread can finish, and join
    // cannot deadlock.
    m_wake.notify_all();
    // The job in hand may wait for a message to be shown on this thread.
    while (!m_finished.load()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(1);
    }
    m_thread.join();
}

void GaugeWorker::enqueue(std::function<void()> job, std::function<void()> done)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stop)
            return;
        // The count is incremented under the same lock as the push, so busy() never sees a queued
        // job as idle.
        ++m_outstanding;
        m_jobs.emplace_back(std::move(job), std::move(done));
    }
    m_wake.notify_one();
}

void GaugeWorker::loop()
{
    for (;;) {
        std::pair<std::function<void()>, std::function<void()>> item;
        {
            std::unique_lock lock(m_mutex);
            // m_stop is checked before the queue, so a stop exits even when jobs remain.
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop) {
                m_finished = true;
                return;
            }
            item = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        item.first();
        auto done = std::move(item.second);
        QMetaObject::invokeMethod(
            this,
            [this, done] {
                {
                    std::lock_guard lock(m_mutex);
                    // The decrement happens even when stopped, which keeps m_outstanding accurate.
                    --m_outstanding;
                    if (m_stop)
                        return;
                }
                if (done)
                    done();
            },
            Qt::QueuedConnection);
    }
}

bool GaugeWorker::busy() const
{
    std::lock_guard lock(m_mutex);
    return m_outstanding > 0;
}

void GaugeWorker::waitIdle()
{
    while (busy()) {
        // Events are processed so that queued completions run; those completions are what bring
        // m_outstanding to zero.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (busy())
            QThread::msleep(1);
    }
}

} // namespace helixor
