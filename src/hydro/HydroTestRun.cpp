/*
 * Runs one hydrostatic test as a state machine that Tick advances. Open zeroes the enabled scales
 * and arms the timer. Each later tick reads the gauge and every enabled jacket's scale, or the
 * recorded simulation rows instead, and appends a sample. The run then moves from pressurising
 * through settling and the total-expansion hold to the permanent reading after the dump.
 * Per-jacket figures go into m_results at the two measurement points. Status and button texts are
 * kept as strings for the window. Failures stop the timer and report through the Prompter, while
 * PressButton only flags an abort for the next tick to carry out.
 */
#include "hydro/HydroTestRun.h"

#include "core/MonotonicClock.h"
#include "core/Prompter.h"
#include "hydro/HydroBench.h"

#include <cmath>

namespace helixor
{

namespace
{

// The whole seconds left, as the status lines count them down.
int wholeSeconds(double s)
{
    // Truncates toward zero, so 14.7 s left shows as 14 and -0.5 shows as 0. NaN or infinity shows
    // as 0.
    return std::isfinite(s) ? int(std::trunc(s)) : 0;
}

} // namespace

// A negative jacket count is clamped to 0, leaving no per-jacket slots. Every slot starts at 0 cc
// and not stable.
CHydroAcqDataNode::CHydroAcqDataNode(double time, double pressure, int jackets)
    : m_time(time), m_pressure(pressure), m_expansion(std::max(jackets, 0), 0.0),
      m_stable(std::max(jackets, 0), 0)
{
}

double CHydroAcqDataNode::expansion(int j) const
{
    return j >= 0 && j < m_expansion.size() ? m_expansion[j] : 0.0;
}

int CHydroAcqDataNode::stable(int j) const
{
    return j >= 0 && j < m_stable.size() ? m_stable[j] : 0;
}

void CHydroAcqDataNode::setExpansion(int j, double cc)
{
    if (j >= 0 && j < m_expansion.size())
        m_expansion[j] = cc;
}

void CHydroAcqDataNode::setStable(int j, int stable)
{
    if (j >= 0 && j < m_stable.size())
        m_stable[j] = stable;
}

HydroTestRun::Clock HydroTestRun::systemClock()
{
    // Real time comes from monotonic milliseconds with real pauses. A test can pass its own pair
    // to step time without waiting.
    return {monotonicMs, sleepMs};
}

HydroTestRun::HydroTestRun(HydroBench &bench, Prompter &prompter,
                           const HydroTestParameters &parameters, Clock clock)
    : m_bench(bench), m_prompter(prompter), m_parameters(parameters), m_clock(std::move(clock)),
      m_results(HydroBench::kJackets)
{
    // Resizing to the bench's jacket count keeps Tick's loaded[j] in range for every jacket. Added
    // entries are 0, which means not loaded.
    m_parameters.loaded.resize(HydroBench::kJackets);
}

QString HydroTestRun::maximumLine() const
{
    const double target = m_parameters.targetPressure;
    // With no target set the percentage would divide by zero, so only the pressure is shown. With
    // a 3100 psi maximum and a 3000 psi target the line ends "3100psi (103% of target)".
    if (target == 0.0)
        return QStringLiteral("Maximum Reached Pressure: %1psi").arg(formatFixed(m_maximum, 0));
    return QStringLiteral("Maximum Reached Pressure: %1psi (%2% of target)")
        .arg(formatFixed(m_maximum, 0), formatFixed(m_maximum * 100 / target, 0));
}

QString HydroTestRun::valuesLine(const CHydroAcqDataNode &s) const
{
    QString line = QStringLiteral("Pressure: %1psi").arg(formatFixed(s.pressure(), 0));
    for (int j = 0; j < s.jacketCount(); ++j) {
        const QString cc = formatFixed(s.expansion(j), 1);
        // Stable readings are bracketed and unstable ones padded with spaces to the same width:
        // "Jacket 1: [12.3cc]" versus "Jacket 1:  12.3cc ".
        line += s.stable(j) ? QStringLiteral(", Jacket %1: [%2cc]").arg(j + 1).arg(cc)
                            : QStringLiteral(", Jacket %1:  %2cc ").arg(j + 1).arg(cc);
    }
    return line;
}

bool HydroTestRun::Open()
{
    m_status = QStringLiteral("Initializing...");
    // The simulation is neither tared nor paused for.
    if (!m_bench.simulationOn()) {
        for (int j = 0; j < HydroBench::kJackets; ++j) {
            if (!m_bench.jacketEnabled(j))
                continue;
            // The first failing tare ends the run before the timer is armed, and the jackets after
            // it are not tared.
            if (!m_bench.scale(j).Tare()) {
                m_running = false;
                m_state = FailedOrAborted;
                m_failureReason = QStringLiteral("Tare Error (#%1)").arg(j + 1);
                m_status = QStringLiteral("Test aborted.");
                m_button = QStringLiteral("Finish");
                m_prompter.showMessage(QStringLiteral("Error setting zero on scale %1.").arg(j + 1),
                                       Prompter::Icon::Error);
                return false;
            }
        }
        m_clock.sleep(1000);
    }
    // A false return leaves m_timer off. This success path arms it, so the window starts ticking.
    m_maximum = 0.0;
    m_timer = true;
    return true;
}

void HydroTestRun::fail(const QString &status, const QString &message)
{
    // fail leaves m_state unchanged. After a gauge or scale read error the state stays at the
    // phase it was in, and PressButton then answers CloseCancel.
    stopTimer();
    m_running = false;
    // An empty status keeps the last status text on screen.
    if (!status.isEmpty())
        m_status = status;
    m_prompter.showMessage(message, Prompter::Icon::Error);
}

bool HydroTestRun::readPressure(double &psi)
{
    if (m_bench.simulationOn())
        return m_bench.simulation().pressure(m_simulationRow, psi);
    return m_bench.gauge().ReadPressure(psi);
}

bool HydroTestRun::readScale(int j, double &cc, bool &stable)
{
    if (m_bench.simulationOn())
        return m_bench.simulation().expansion(m_simulationRow, j, cc) &&
               m_bench.simulation().stable(m_simulationRow, j, stable);
    return m_bench.scale(j).ReadWeight(cc, stable);
}

void HydroTestRun::finish(const CHydroAcqDataNode &sample)
{
    // Every jacket's permanent expansion comes from this final sample. Disabled jackets were
    // written as 0 cc.
    for (int j = 0; j < m_results.size(); ++j)
        m_results[j].permanentExpansion = sample.expansion(j);
    stopTimer();
    m_state = Completed;
    m_running = false;
    m_status = QStringLiteral("Test completed successfully.");
    m_button = QStringLiteral("Finish");
}

void HydroTestRun::Tick()
{
    // The abort is handled before any instrument read, so a requested abort takes no further
    // sample.
    if (m_abortRequested) {
        stopTimer();
        m_running = false;
        m_abortRequested = false;
        m_state = FailedOrAborted;
        m_status = QStringLiteral("Test aborted.");
        m_button = QStringLiteral("Finish");
        return;
    }
    const double target = m_parameters.targetPressure;
    // The first tick starts the clock and the pressurising phase, and rewinds the simulation to
    // its first row.
    if (!m_running) {
        m_startTick = m_clock.now();
        m_running = true;
        m_state = Pressurising;
        m_status = QStringLiteral("Please pressurize the system. Waiting to reach target pressure "
                                  "of %1psi...")
                       .arg(formatFixed(target, 0));
        m_simulationRow = 0;
    }
    // Ticks are late when the instruments are slow: the time is the clock's.
    double elapsed = double(quint64(m_clock.now() - m_startTick)) / 1000.0;
    if (m_bench.simulationOn()) {
        double t = 0.0;
        // In simulation the recorded row's time replaces the clock so phase timings replay the
        // recording. A row without a time keeps the clock value.
        if (m_bench.simulation().time(m_simulationRow, t))
            elapsed = t;
    }

    double pressure = 0.0;
    if (!readPressure(pressure)) {
        m_failureReason = QStringLiteral("Gauge read error.");
        fail(QString(), QStringLiteral("Error reading data from the pressure gauge."));
        return;
    }
    const int n = HydroBench::kJackets;
    // The sample is stored before the phase checks and scale reads. On the early returns below it
    // stays in m_samples without scale values and never reaches the hook.
    m_samples.append(CHydroAcqDataNode(elapsed, pressure, n));
    CHydroAcqDataNode &sample = m_samples.back();
    if (pressure > m_maximum)
        m_maximum = pressure;

    // Reaching the target starts settling. Below the target while pressurising the run keeps
    // waiting. Below it during settling or total measurement the test fails. In the permanent
    // phases the pressure is expected to fall.
    if (m_state == Pressurising && pressure >= target) {
        m_phaseStart = elapsed;
        m_state = SettlingAtTarget;
    } else if ((m_state == SettlingAtTarget || m_state == MeasuringTotal) && pressure < target) {
        m_state = FailedOrAborted;
        m_failureReason = QStringLiteral("Press. Drop");
        m_button = QStringLiteral("Finish");
        fail(QStringLiteral("Test failed."),
             QStringLiteral("The pressure has dropped below target pressure. Test abored. Please "
                            "check equipment."));
        return;
    }

    bool allStable = true;
    for (int j = 0; j < n; ++j) {
        // Disabled jackets count as stable at 0 cc, so they never hold back allStable.
        if (!m_bench.jacketEnabled(j)) {
            sample.setExpansion(j, 0.0);
            sample.setStable(j, 1);
            continue;
        }
        double cc = 0.0;
        bool stable = false;
        if (!readScale(j, cc, stable)) {
            m_failureReason = QStringLiteral("Scale %1 read error.").arg(j + 1);
            fail(QString(), QStringLiteral("Error reading data from scale %1.").arg(j + 1));
            return;
        }
        sample.setExpansion(j, cc);
        sample.setStable(j, stable ? 1 : 0);
        if (!stable)
            allStable = false;
    }
    // The simulation advances one row per tick but stays on its last row, so a short recording
    // repeats its final values.
    if (m_bench.simulationOn() && m_simulationRow + 1 < m_bench.simulation().rowCount())
        ++m_simulationRow;
    m_values = valuesLine(sample);

    // Settling ends as soon as every scale is stable, or after 15 s with the still-unstable
    // jackets flagged notStable. For example, if the scales are stable at 9 s, measuring starts
    // then.
    if (m_state == SettlingAtTarget) {
        const double waited = elapsed - m_phaseStart;
        if (allStable) {
            m_phaseStart = elapsed;
            m_state = MeasuringTotal;
        } else if (waited < 15.0) {
            m_status = QStringLiteral("Waiting for scale stability at target pressure, time to "
                                      "completion %1 sec.")
                           .arg(wholeSeconds(15.0 - waited));
        } else {
            for (int j = 0; j < n; ++j) {
                if (sample.stable(j) == 0)
                    m_results[j].notStable = 1;
            }
            m_phaseStart = elapsed;
            m_state = MeasuringTotal;
        }
    }
    // This falls through in the same tick: when settling has just ended, held is 0 and the
    // countdown shows the full hold time.
    if (m_state == MeasuringTotal) {
        const double held = elapsed - m_phaseStart;
        if (held < m_parameters.holdTime) {
            m_status = QStringLiteral("Measuring total expansion, time to completion %1 sec.")
                           .arg(wholeSeconds(m_parameters.holdTime - held));
        } else if (!allStable) {
            m_status = QStringLiteral("Measuring total expansion, waiting for scales to stabilize. "
                                      "If there is a leak abort the test.");
        } else {
            for (int j = 0; j < n; ++j) {
                // Test pressure and total expansion are recorded for every jacket from this one
                // sample, loaded or not.
                m_results[j].testPressure = pressure;
                m_results[j].totalExpansion = sample.expansion(j);
            }
            m_state = MeasuringPermanent;
            m_status = QStringLiteral("Measuring permanent expansion. Please dump the pressure.");
        }
    }
    // The permanent reading waits until the pressure is under dumpThreshold (2 psi from the
    // session) and every scale is stable.
    if ((m_state == MeasuringPermanent || m_state == ExtendedPermanent) &&
        pressure < m_parameters.dumpThreshold && allStable) {
        if (!m_parameters.extendedMode) {
            finish(sample);
        } else {
            bool exceeded = false;
            for (int j = 0; j < n; ++j) {
                // Only loaded jackets with a non-zero total are checked, which avoids dividing by
                // zero. For example, 1.2 cc permanent of 10 cc total is 12%, which is at or above
                // a rejectPercentage of 10, so the jacket counts as exceeded.
                if (m_parameters.loaded[j] != 1 || m_results[j].totalExpansion == 0.0)
                    continue;
                const double percent = sample.expansion(j) * 100 / m_results[j].totalExpansion;
                if (percent >= m_parameters.rejectPercentage)
                    exceeded = true;
            }
            const QString extended =
                QStringLiteral("Extended total expansion measurement, time to completion %1 sec.");
            if (m_state == ExtendedPermanent) {
                const double spent = elapsed - m_phaseStart;
                m_status = extended.arg(wholeSeconds(m_parameters.extendedPeriod - spent));
                // The extended phase ends when its period is spent or no jacket exceeds any
                // longer. For a 10 s period entered at 40 s, an exceeding jacket at 45 s shows "5
                // sec.", and at 50 s the run finishes regardless.
                if (!(spent < m_parameters.extendedPeriod && exceeded))
                    finish(sample);
            } else if (!exceeded) {
                finish(sample);
            } else {
                // The first excess starts the extended phase now, and the status shows the full
                // period.
                m_state = ExtendedPermanent;
                m_phaseStart = elapsed;
                m_status = extended.arg(m_parameters.extendedPeriod);
            }
        }
    }
    // The hook is called only for ticks that reach this point.
    if (m_sampleAdded)
        m_sampleAdded(sample);
}

HydroTestRun::ButtonAction HydroTestRun::PressButton()
{
    // After the end the button closes with OK. While running it only flags the abort, which the
    // next Tick carries out. Before the first tick, or after a read failure, it cancels.
    if (m_state == Completed || m_state == FailedOrAborted)
        return ButtonAction::CloseOk;
    if (m_running) {
        m_abortRequested = true;
        return ButtonAction::None;
    }
    return ButtonAction::CloseCancel;
}

} // namespace helixor
