#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

namespace helixor
{

// Runs instrument work on a thread of its own so that the window keeps
// painting while the unit answers (a sweep, a reply that never comes, a test
// of many runs). For the first moment the window takes no input; after that
// a modal window says what is going on, with a progress bar and, when the
// work can stop early, Cancel. Messages of the work must go through a
// prompter that worker threads may call (the instrument session's).
class InstrumentJob
{
public:
    struct Progress {
        std::atomic<bool> cancel{false};
        std::atomic<int> done{0};
        std::atomic<int> total{0}; // 0: a busy bar
        std::atomic<bool> finished{false};
    };
    using Work = std::function<void(Progress &)>;

    // Returns when the work has ended. Cancel only sets `cancel`; the work
    // looks at it when it can.
    static void run(QWidget *parent, const QString &label, bool cancellable, const Work &work);

    // How long the window waits before it shows the progress window.
    static constexpr int kQuietMs = 400;
};

} // namespace helixor
