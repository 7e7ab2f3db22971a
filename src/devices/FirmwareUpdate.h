#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace helixor
{

class Bootloader;
class Prompter;
struct FirmwareImage;

// One firmware update of one instrument: load the image, log into the
// bootloader, erase, program, verify, restart. It runs on a thread of its own
// (start) or on the caller's (run). Whatever ends it early leaves the
// instrument in its bootloader, where a new update can start.
class FirmwareUpdate
{
public:
    // Steps reached: 0 nothing yet, 1 connected, 2 erased, 3 programmed,
    // 4 verified, 5 restarted (success).
    static constexpr int kStepDone = 5;

    struct Status {
        QString text = QStringLiteral("Starting firmware update thread.");
        int step = 0;
        int percent = 0;
    };
    enum class Event { StatusChanged, Progress, Finished };
    // Called on the update's thread; a window posts it on to its own.
    using Listener = std::function<void(Event, const Status &)>;

    // prompter: for the messages of the image reader and the verification;
    // one the update's thread may call.
    FirmwareUpdate(Bootloader &bootloader, const QString &imagePath, Prompter &prompter);
    // Cancels and waits for a thread still running.
    ~FirmwareUpdate();
    FirmwareUpdate(const FirmwareUpdate &) = delete;
    FirmwareUpdate &operator=(const FirmwareUpdate &) = delete;

    void setListener(Listener listener) { m_listener = std::move(listener); }

    // Clears the abort flag and runs the update on a new thread.
    void start();
    // The same on the calling thread; returns when it has ended.
    bool run();
    // Asks the update to stop at its next look at the abort flag.
    void cancel();
    bool isRunning() const;
    // Waits for the thread; harmless when none runs.
    void join();

    Status status() const;
    bool succeeded() const { return status().step == kStepDone; }
    // Whether the bootloader took the login: after a failure from there on
    // the instrument waits in its bootloader for a new update.
    bool reachedBootloader() const { return m_reachedBootloader; }
    QString imagePath() const { return m_imagePath; }

private:
    void procedure();
    void steps(const FirmwareImage &image);
    void setStatus(const QString &text, int step, int percent);
    void setProgress(int percent);
    void notify(Event e);

    Bootloader &m_boot;
    QString m_imagePath;
    Prompter &m_prompter;
    Listener m_listener;
    mutable std::mutex m_mutex;
    Status m_status;
    bool m_running = false;
    std::atomic<bool> m_reachedBootloader{false};
    std::thread m_thread;
};

} // namespace helixor
