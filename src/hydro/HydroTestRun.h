#pragma once

#include "hydro/HydroResults.h"

#include <QString>
#include <QVector>

#include <functional>

namespace helixor
{

class HydroBench;
class Prompter;

// One sample of a test: the pressure and every jacket's scale.
class CHydroAcqDataNode
{
public:
    CHydroAcqDataNode() = default;
    CHydroAcqDataNode(double time, double pressure, int jackets);

    double time() const { return m_time; }
    double pressure() const { return m_pressure; }
    int jacketCount() const { return int(m_expansion.size()); }
    // A jacket outside 0..N-1 reads as 0 and is never written.
    double expansion(int jacket) const;
    int stable(int jacket) const;
    void setExpansion(int jacket, double cc);
    void setStable(int jacket, int stable);

private:
    double m_time = 0.0;
    double m_pressure = 0.0;
    QVector<double> m_expansion;
    QVector<int> m_stable;
};

struct HydroTestParameters {
    double targetPressure = 0.0; // psi
    double holdTime = 30.0;      // s, for total expansion
    double dumpThreshold = 2.0;  // psi
    double rejectPercentage = 10.0;
    bool extendedMode = true;
    int extendedPeriod = 10; // s
    QVector<int> loaded;     // per jacket: 1 holds a cylinder
};

// The test run: zeroes the scales, follows the pressure to the target, lets
// the scales settle, takes total expansion after the hold time and permanent
// expansion after the dump. Driven by a one-second tick that the window's
// timer (or a test) gives; it never waits for time to pass by itself, apart
// from the instruments' own pauses.
class HydroTestRun
{
public:
    enum State {
        NotStarted = 0,
        Pressurising = 1,
        SettlingAtTarget = 2,
        MeasuringTotal = 3,
        MeasuringPermanent = 4,
        ExtendedPermanent = 5,
        Completed = 6,
        FailedOrAborted = 7,
    };
    enum class ButtonAction { None, CloseOk, CloseCancel };

    // The milliseconds the run takes its times from, and its pauses.
    struct Clock {
        std::function<qint64()> now;
        std::function<void(int)> sleep;
    };
    static Clock systemClock();

    HydroTestRun(HydroBench &bench, Prompter &prompter, const HydroTestParameters &parameters,
                 Clock clock = systemClock());

    // Opening the window: zeroes the enabled scales (unless the recorded test
    // stands in for the bench). True when the tick timer is to be started.
    bool Open();
    void Tick();
    // The window's one button.
    ButtonAction PressButton();

    // True while the window's timer is to tick.
    bool timerActive() const { return m_timer; }
    State state() const { return m_state; }
    bool running() const { return m_running; }
    QString statusText() const { return m_status; }
    QString maximumLine() const;
    QString currentValuesLine() const { return m_values; }
    QString buttonText() const { return m_button; }
    QString failureReason() const { return m_failureReason; }
    double maximumPressure() const { return m_maximum; }
    const HydroTestParameters &parameters() const { return m_parameters; }
    const QVector<CHydroAcqDataNode> &samples() const { return m_samples; }
    const QVector<CHydroAcqResult> &results() const { return m_results; }
    int jacketCount() const { return int(m_results.size()); }

    // Called with each sample that reaches the chart.
    void setSampleAdded(std::function<void(const CHydroAcqDataNode &)> hook)
    {
        m_sampleAdded = std::move(hook);
    }

private:
    void stopTimer() { m_timer = false; }
    void fail(const QString &status, const QString &message);
    void finish(const CHydroAcqDataNode &sample);
    bool readPressure(double &psi);
    bool readScale(int jacket, double &cc, bool &stable);
    QString valuesLine(const CHydroAcqDataNode &sample) const;

    HydroBench &m_bench;
    Prompter &m_prompter;
    HydroTestParameters m_parameters;
    Clock m_clock;

    QVector<CHydroAcqDataNode> m_samples;
    QVector<CHydroAcqResult> m_results;
    State m_state = NotStarted;
    bool m_running = false;
    bool m_abortRequested = false;
    bool m_timer = false;
    qint64 m_startTick = 0;
    double m_phaseStart = 0.0;
    double m_maximum = 0.0;
    int m_simulationRow = 0;
    QString m_failureReason;
    QString m_status = QStringLiteral("Initializing...");
    QString m_values;
    QString m_button = QStringLiteral("Abort Test");
    std::function<void(const CHydroAcqDataNode &)> m_sampleAdded;
};

} // namespace helixor
