/*
 * Runs the search for a device's serial port on a worker thread. prepare() resets the shared
 * state, stops the acquisition and shows the ready prompt. start() launches worker() on a copy of
 * the port list, and wait() polls until the worker clears m_running, then joins it. The worker
 * probes ports in order through the PortProber and reports each step through put(), which prepends
 * to the log under m_mutex and fires the refreshed notification. It stops at the first port that
 * answers, or at an abort request seen between ports. The calls must come in the order prepare(),
 * start(), wait(), since start() refuses without a fresh prepare().
 */
#include "devices/PortDiscovery.h"

#include "core/Prompter.h"
#include "devices/PortProber.h"

#include <chrono>

namespace helixor
{

PortDiscovery::PortDiscovery(PortProber &prober, Prompter &prompter)
    : m_prober(prober), m_prompter(prompter), m_log(initialLog())
{
}

PortDiscovery::~PortDiscovery()
{
    // Abort first so the worker stops before its next port; wait() then joins it, so the thread
    // never outlives the members it uses.
    requestAbort();
    wait();
}

void PortDiscovery::setNotifications(std::function<void()> refreshed,
                                     std::function<void()> finished)
{
    m_refreshed = std::move(refreshed);
    m_finished = std::move(finished);
}

QString PortDiscovery::readyMessage(const QString &device)
{
    return QStringLiteral("Please make sure that %1 is connected to the computer. If the unit is "
                          "currently on (red light illuminated on the front panel) please turn it "
                          "off and then turn it back on. Please wait 3 seconds before proceeding.")
        .arg(device);
}

QString PortDiscovery::testingLine(const QString &port)
{
    return QStringLiteral("Testing com port %1\r\n").arg(port);
}

QString PortDiscovery::foundLine(const QString &device, const QString &port)
{
    return QStringLiteral("Found %1 on com port %2.\r\n").arg(device, port);
}

QString PortDiscovery::notFoundLine(const QString &device)
{
    return QStringLiteral("Could not find %1 on any available com port.\r\n").arg(device);
}

QString PortDiscovery::notFoundMessage(const QString &device)
{
    return QStringLiteral(
               "Could not find %1 on any available com port. Please make sure that %1 is "
               "connected and turned on before attempting auto detection again. The red LED on "
               "the front panel should be illuminated. If using a USB-Serial adapter please "
               "double check that the device is working properly by selecting Device Manager in "
               "Hardware tab of System item in the control panel. The USB-Serial adapter should "
               "be listed under Ports (COM & LPT) item and the device status should say that this "
               "device is working properly. There should not be any yellow or red icons on the "
               "device. If you have a yellow icon please reinstall the drivers or call for "
               "assistance.")
        .arg(device);
}

QString PortDiscovery::deviceName() const
{
    return m_prober.deviceName();
}

QString PortDiscovery::foundPort() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_foundPort;
}

PortDiscovery::Snapshot PortDiscovery::snapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_log, m_progress};
}

bool PortDiscovery::prepare(const QStringList &ports)
{
    // A running search is never reset under the worker: the caller gets false and nothing changes.
    if (isRunning())
        return false;
    wait(); // a finished worker of an earlier search
    // Dropped first, so any refusal below leaves start() refusing as well.
    m_prepared = false;
    m_abort.store(false);
    m_found.store(false);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_foundPort.clear();
        m_log = initialLog();
        m_progress = 0;
    }
    // This runs before the list is checked, so even an empty list leaves the acquisition stopped.
    if (m_stopAcquisition)
        m_stopAcquisition();
    m_ports = ports;
    if (m_ports.isEmpty()) {
        m_prompter.showMessage(noPortsMessage(), Prompter::Icon::Error);
        return false;
    }
    m_prompter.showMessage(readyMessage(deviceName()), Prompter::Icon::Information);
    // Set only on this path and consumed by start(), so each search needs its own prepare().
    m_prepared = true;
    return true;
}

bool PortDiscovery::start()
{
    if (!m_prepared || isRunning())
        return false;
    // Joins an earlier worker that has ended; assigning a new std::thread over a still-joinable
    // one would call std::terminate.
    wait();
    m_prepared = false;
    // Set here rather than by the worker, so that a Cancel right after the
    // start already sees a search to wait for.
    m_running.store(true);
    // The worker gets its own copy: the window may read the list meanwhile.
    m_thread = std::thread([this, ports = m_ports] { worker(ports); });
    return true;
}

void PortDiscovery::wait()
{
    // The worker clears m_running as its very last step, after the finished notification, so
    // wait() returns only once that handler has run.
    while (m_running.load()) {
        if (m_waitHook)
            m_waitHook();
        // With the default 100 ms, an ended search may be noticed up to 100 ms late.
        std::this_thread::sleep_for(std::chrono::milliseconds(m_pollMs));
    }
    // Nothing to join when start() never ran, and a second wait() finds the thread already joined.
    if (m_thread.joinable())
        m_thread.join();
}

bool PortDiscovery::run(const QStringList &ports)
{
    // Short-circuits: start() runs only after a successful prepare().
    if (!prepare(ports) || !start())
        return false;
    wait();
    return found();
}

// Prepends so that the newest line comes first. The lock is released before notifying, so a
// refreshed handler may call snapshot() without deadlocking on the non-recursive mutex.
void PortDiscovery::put(const QString &line, int progress)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_log.prepend(line);
        m_progress = progress;
    }
    notify(m_refreshed);
}

void PortDiscovery::worker(const QStringList &ports)
{
    const QString device = deviceName();
    const int count = int(ports.size());
    bool aborted = false;
    // Progress is the 1-based index of the port being tried: with 4 ports the third shows 3, and a
    // find jumps straight to 4.
    for (int k = 0; k < count; ++k) {
        const QString &port = ports.at(k);
        put(testingLine(port), k + 1);
        // The check follows the testing line, so a cancelled search logs the port it stopped at
        // but does not probe it; a cancel during probe() is seen only at the next port.
        if (m_abort.load()) {
            put(abortedLine(), k + 1);
            aborted = true;
            break;
        }
        // On success the prober leaves the port open for the device to use.
        if (m_prober.probe(port)) {
            const QString line = foundLine(device, port);
            put(line, count);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_foundPort = port;
            }
            // The port is stored before m_found is set, so a reader that sees found() true also
            // gets the port from foundPort().
            m_found.store(true);
            // The log's line without its line end.
            m_prompter.showMessage(line.chopped(2), Prompter::Icon::Information);
            break;
        }
    }
    // Covers both a cancelled search and one that tried every port without an answer.
    if (!m_found.load()) {
        // A cancelled search leaves no port of the search open either.
        m_prober.release();
        if (!aborted) {
            put(notFoundLine(device), count);
            // A cancel that arrives during the last probe ends the loop normally; this check still
            // suppresses the warning then.
            if (!m_abort.load())
                m_prompter.showMessage(notFoundMessage(device), Prompter::Icon::Warning);
        }
    }
    // Fires before m_running is cleared, so a waiting thread cannot return while the handler still
    // runs.
    notify(m_finished);
    m_running.store(false);
}

} // namespace helixor
