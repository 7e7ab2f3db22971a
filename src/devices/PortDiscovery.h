#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace helixor
{

class PortProber;
class Prompter;

// The search for the port a device hangs on: a worker thread tries each port
// in turn and stops at the first one whose device answers as itself. The log
// (newest line first) and the progress are shared with the window under a
// lock; the window is told of changes through notifications that run on the
// worker's thread, so a window queues them to its own.
//
// The object never goes away with its worker running: the destructor cancels
// the search and waits for it, which takes at most one port's identification.
class PortDiscovery
{
public:
    struct Snapshot {
        QString log;
        int progress = 0;
    };

    // prober: the device's open and identification. prompter: the search's
    // messages; the worker's come from its own thread, so a window passes a
    // prompter that may be called from there (ThreadPrompter).
    PortDiscovery(PortProber &prober, Prompter &prompter);
    ~PortDiscovery();
    PortDiscovery(const PortDiscovery &) = delete;
    PortDiscovery &operator=(const PortDiscovery &) = delete;

    // Frees the device's port before the search (the acquisition stream owns
    // it while it runs).
    void setStopAcquisition(std::function<void()> stop) { m_stopAcquisition = std::move(stop); }
    // Runs on the waiting thread while wait() polls: a window delivers the
    // worker's pending messages here, or the worker could never end.
    void setWaitHook(std::function<void()> hook) { m_waitHook = std::move(hook); }
    // Called on the worker's thread after each change of log or progress, and
    // once when the search has ended. Set them before start().
    void setNotifications(std::function<void()> refreshed, std::function<void()> finished);
    // How often wait() looks at the worker.
    void setPollMs(int ms) { m_pollMs = ms > 0 ? ms : 1; }

    // Opening the search: clears the previous result, stops the acquisition and
    // takes the port list. An empty list shows "Could not find com port
    // information." and gives false: there is nothing to search. Otherwise the
    // user is asked to get the device ready and the result is true.
    bool prepare(const QStringList &ports);
    // Starts the worker on the prepared list; false when one runs or nothing
    // was prepared.
    bool start();
    // Cancel: seen between two ports.
    void requestAbort() { m_abort.store(true); }
    bool abortRequested() const { return m_abort.load(); }
    bool isRunning() const { return m_running.load(); }
    // Waits until the worker has ended, polling and calling the wait hook,
    // then joins it. Returns at once when none was started.
    void wait();
    // prepare(), start() and wait() in one, for a caller without a window.
    // True when the device was found.
    bool run(const QStringList &ports);

    Snapshot snapshot() const;
    int portCount() const { return int(m_ports.size()); }
    QStringList ports() const { return m_ports; }
    bool found() const { return m_found.load(); }
    QString foundPort() const;
    QString deviceName() const;

    // The texts of the search, for the device's name.
    static QString initialLog() { return QStringLiteral("Looking for com port."); }
    static QString noPortsMessage()
    {
        return QStringLiteral("Could not find com port information.");
    }
    static QString readyMessage(const QString &device);
    static QString testingLine(const QString &port);
    static QString abortedLine() { return QStringLiteral("Com port search aborted.\r\n"); }
    static QString foundLine(const QString &device, const QString &port);
    static QString notFoundLine(const QString &device);
    static QString notFoundMessage(const QString &device);

private:
    void worker(const QStringList &ports);
    void put(const QString &line, int progress);
    void notify(const std::function<void()> &f) const
    {
        if (f)
            f();
    }

    PortProber &m_prober;
    Prompter &m_prompter;
    std::function<void()> m_stopAcquisition;
    std::function<void()> m_waitHook;
    std::function<void()> m_refreshed;
    std::function<void()> m_finished;
    int m_pollMs = 100;

    QStringList m_ports;
    bool m_prepared = false;
    std::thread m_thread;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_found{false};

    mutable std::mutex m_mutex; // guards the log, the progress and the found port
    QString m_log;
    int m_progress = 0;
    QString m_foundPort;
};

} // namespace helixor
