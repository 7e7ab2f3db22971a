#pragma once

#include "core/FrequencySweepData.h"

#include <QString>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace helixor
{

class CHelixorXP;
class Prompter;

// The sweep as "frequency,value" lines, one a point. False with the
// message's text when the file cannot be written; a file that existed is
// then left as it was.
bool ExportSweep(const CFrequencySweepData &data, const QString &path, QString &error);

// What a sweep dialog asks for: the span, the points and, for the continuous
// sweep, the period between sweeps.
struct SweepRequest {
    double startHz = 100000.0;
    double endHz = 250000.0;
    int points = 1000;
    int periodMs = 250;

    // The presets that repeat the instrument's last sweep.
    static SweepRequest lastOf(const CHelixorXP &instrument);
    // The dialog's refusal of these values, empty when they can be swept.
    QString problem() const;
};

// The calibration repeatability test: the automatic frequency calibration
// run again and again with the unit's on-time and the position sensor's
// baseline at each run, and the spread of the results.
class RepeatabilityTest
{
public:
    static constexpr int kMaxRepetitions = 10000;

    // Refusal of a repetition count, empty when it is good.
    static QString countProblem(int repetitions);

    // Runs `repetitions` tests on the calling thread (a worker: each takes
    // seconds). The stream must be stopped. progress(k) is called after test
    // k; `cancel` ends the run after the test under way. False (after the
    // message) when a test failed; the rows before it stay.
    bool run(CHelixorXP &instrument, CFrequencySweepData &sweep, bool steel, int repetitions,
             Prompter &prompter, const std::function<void(int)> &progress,
             const std::atomic<bool> &cancel);

    // "Test #,On Time (sec),Frequency(kHz),Baseline" and a row per test.
    QString resultsText() const { return m_text; }
    int completed() const { return int(m_frequencies.size()); }

    struct Spread {
        double average = 0.0;
        double deviation = -1.0; // sample form; -1 below two tests
        double variation = 0.0;  // deviation as a percentage of the average
    };
    Spread frequencySpread() const { return spread(m_frequencies); }
    Spread baselineSpread() const { return spread(m_baselines); }
    static Spread spread(const QVector<double> &values);

    // Writes the results text; false with the message's text when it cannot.
    bool save(const QString &path, QString &error) const;

    // One test's row as the results text holds it.
    static QString row(int test, quint32 onTimeSeconds, double frequencyHz, double baseline);

private:
    QString m_text;
    QVector<double> m_frequencies; // kHz
    QVector<double> m_baselines;
};

// The continuous sweep: sweeps back to back on a thread of its own, one each
// period, so the window keeps painting while the unit sweeps. The window
// takes the newest sweep on its own timer.
class ContinuousSweep
{
public:
    explicit ContinuousSweep(CHelixorXP &instrument);
    // Stops and waits.
    ~ContinuousSweep();
    ContinuousSweep(const ContinuousSweep &) = delete;
    ContinuousSweep &operator=(const ContinuousSweep &) = delete;

    // The stream must be stopped.
    void start(const SweepRequest &request);
    // Ends the sweep under way at once (it fails) and waits for the thread.
    void stop();
    bool isRunning() const { return m_thread.joinable(); }
    // The next finished sweep also becomes the baseline.
    void requestBaseline();

    struct Result {
        CFrequencySweepData sweep;
        bool baseline = false; // the baseline request was taken with it
    };
    // The newest sweep finished since the last call; false when none.
    bool takeLatest(Result &result);
    // Sweeps finished and failed since start.
    int finished() const { return m_finished; }
    int failed() const { return m_failed; }

private:
    void loop(SweepRequest request);

    CHelixorXP &m_xp;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_baselineRequested = false;
    bool m_fresh = false;
    Result m_latest;
    std::atomic<int> m_finished{0};
    std::atomic<int> m_failed{0};
};

} // namespace helixor
