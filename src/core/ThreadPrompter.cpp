/*
 * Forwards each prompt to the target prompter on the thread that owns this object. A call from
 * another thread wraps the prompt in a Request on its own stack and queues a pointer to it. It
 * then posts deliverPending() to the owning thread's event loop and sleeps on the condition
 * variable until done is set. deliverPending() drains the queue one request at a time and runs
 * each prompt outside the lock, so an open dialog never holds the mutex. The destructor marks
 * every queued request done, so each blocked worker returns the default answer its wrapper started
 * with.
 */
#include "core/ThreadPrompter.h"

#include <QMetaObject>
#include <QThread>

namespace helixor
{

ThreadPrompter::ThreadPrompter(Prompter &target) : m_target(target) {}

ThreadPrompter::~ThreadPrompter()
{
    std::lock_guard lock(m_mutex);
    m_closing = true;
    for (Request *r : m_pending)
        r->done = true; // the worker keeps the answer it started with
    m_pending.clear();
    m_answered.notify_all();
}

void ThreadPrompter::run(const std::function<void()> &show)
{
    // On the owning thread the prompt runs directly: queuing it and waiting would block the very
    // event loop that has to deliver it.
    if (QThread::currentThread() == thread()) {
        show();
        return;
    }
    Request request{show, false};
    {
        std::lock_guard lock(m_mutex);
        // Once destruction has begun, nothing is queued, and the wrapper's default answer stands.
        if (m_closing)
            return;
        m_pending.push_back(&request);
    }
    QMetaObject::invokeMethod(
        this, [this] { deliverPending(); }, Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    m_answered.wait(lock, [&request] { return request.done; });
}

void ThreadPrompter::deliverPending()
{
    for (;;) {
        Request *request = nullptr;
        {
            std::lock_guard lock(m_mutex);
            if (m_pending.empty())
                return;
            request = m_pending.front();
            m_pending.pop_front();
        }
        // The worker stays blocked in run(), so the request outlives this call.
        request->show();
        std::lock_guard lock(m_mutex);
        request->done = true;
        m_answered.notify_all();
    }
}

void ThreadPrompter::showMessage(const QString &text, Icon icon)
{
    run([&] { m_target.showMessage(text, icon); });
}

bool ThreadPrompter::askYesNo(const QString &text, Icon icon)
{
    bool yes = false;
    run([&] { yes = m_target.askYesNo(text, icon); });
    return yes;
}

bool ThreadPrompter::askOkCancel(const QString &text, Icon icon)
{
    bool ok = false;
    run([&] { ok = m_target.askOkCancel(text, icon); });
    return ok;
}

Prompter::Answer ThreadPrompter::askYesNoCancel(const QString &text, Icon icon)
{
    Answer answer = Answer::Cancel;
    run([&] { answer = m_target.askYesNoCancel(text, icon); });
    return answer;
}

} // namespace helixor
