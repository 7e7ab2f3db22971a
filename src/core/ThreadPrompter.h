#pragma once

#include "core/Prompter.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace helixor
{

// A Prompter that worker threads may call. It forwards to a prompter of the
// window's thread (the thread it was created on): called there, it passes the
// call straight through; called from a worker, it queues the call to the
// window's thread and blocks the worker until the user has answered.
//
// A window's thread that waits for a worker (a stop that polls until the
// thread has ended) must call deliverPending() while it waits, or the worker's
// message would wait for a thread that waits for the worker.
class ThreadPrompter final : public QObject, public Prompter
{
public:
    explicit ThreadPrompter(Prompter &target);
    // Pending questions of workers still blocked get the cautious answer.
    ~ThreadPrompter() override;

    void showMessage(const QString &text, Icon icon = Icon::Information) override;
    bool askYesNo(const QString &text, Icon icon = Icon::Question) override;
    bool askOkCancel(const QString &text, Icon icon = Icon::Question) override;
    Answer askYesNoCancel(const QString &text, Icon icon = Icon::Question) override;

    // On the window's thread: shows every message a worker is waiting on.
    void deliverPending();

private:
    struct Request {
        std::function<void()> show;
        bool done = false;
    };
    void run(const std::function<void()> &show);

    Prompter &m_target;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::deque<Request *> m_pending;
    bool m_closing = false;
};

} // namespace helixor
