#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace helixor
{

// Runs the depth gauge's exchanges of a window on a thread of its own, one
// after the other, and hands each result back on the window's thread. Every
// exchange blocks until the gauge answers or its time-out passes (up to two
// seconds); done this way, a gauge that stops answering slows the readout
// but never freezes the window. A window posts its next reading only when the
// previous one has come back, so readings never pile up.
//
// Messages of the device go through the application's prompter, which
// forwards a worker's message to the window's thread; whoever waits for the
// worker therefore keeps delivering events (waitIdle does).
class GaugeWorker : public QObject
{
public:
    explicit GaugeWorker(QObject *parent = nullptr);
    // Waits for the exchange in hand; queued ones are dropped.
    ~GaugeWorker() override;

    // job runs on the worker; done (when given) runs afterwards on this
    // object's thread with the job's result, unless the worker was dropped.
    template <class Result> void post(std::function<Result()> job, std::function<void(Result)> done)
    {
        auto result = std::make_shared<Result>();
        enqueue([job, result] { *result = job(); },
                [done, result] {
                    if (done)
                        done(*result);
                });
    }
    void post(std::function<void()> job, std::function<void()> done = {})
    {
        enqueue(std::move(job), std::move(done));
    }

    // A job is queued, running, or its result not yet handed back.
    bool busy() const;
    // Until nothing is left: events are delivered meanwhile, so that results
    // and the device's messages come through.
    void waitIdle();

    // For tests and scripted callers without an event loop of their own:
    // posts, waits and returns the result.
    template <class Result> Result run(std::function<Result()> job)
    {
        Result out{};
        post<Result>(std::move(job), [&out](Result r) { out = r; });
        waitIdle();
        return out;
    }

private:
    void enqueue(std::function<void()> job, std::function<void()> done);
    void loop();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<std::function<void()>, std::function<void()>>> m_jobs;
    int m_outstanding = 0; // posted and not yet handed back
    bool m_stop = false;
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

} // namespace helixor
