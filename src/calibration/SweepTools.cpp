/*
 * Sweep utilities for the calibration dialogs: saving a sweep or a results table as text, checking
 * a sweep request, the repeatability test and the continuous sweep. RepeatabilityTest fills its
 * CSV text and its frequency and baseline lists together in run, and spread and save read them
 * afterwards. ContinuousSweep hands sweeps from its worker thread to the window through m_latest,
 * guarded by m_mutex. m_stop and the condition variable end the worker's wait between sweeps.
 */
#include "calibration/SweepTools.h"

#include "calibration/FrequencyCalibration.h"
#include "core/MonotonicClock.h"
#include "core/Prompter.h"
#include "devices/CHelixorXP.h"

#include <QSaveFile>

#include <cmath>

namespace helixor
{

namespace
{
bool writeText(const QString &path, const QByteArray &text, QString &error)
{
    // QSaveFile replaces the target only on a successful commit, so a failed open, short write or
    // commit leaves an existing file as it was. Every one of these failures gives the same
    // message.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        error = QStringLiteral("Error opening file '") + path + QLatin1Char('\'');
        return false;
    }
    return true;
}
} // namespace

bool ExportSweep(const CFrequencySweepData &data, const QString &path, QString &error)
{
    QByteArray text;
    for (int i = 0; i < data.pointCount(); ++i)
        text += QByteArray::number(data.frequencyAt(i)) + ',' +
                QByteArray::number(qint64(data.values[i])) + '\n';
    return writeText(path, text, error);
}

SweepRequest SweepRequest::lastOf(const CHelixorXP &instrument)
{
    SweepRequest r;
    // periodMs keeps its default; only the span and point count come from the instrument.
    r.startHz = instrument.frequency(2);
    r.endHz = instrument.frequency(3);
    r.points = instrument.sweepPoints();
    return r;
}

QString SweepRequest::problem() const
{
    // The negated comparisons make a NaN in either frequency fail as well; only the first failing
    // rule is reported.
    if (!(startHz > 0.0) || !(endHz > startHz) || endHz > 2.0e9)
        return QStringLiteral("The ending frequency must be above the starting frequency, and "
                              "both above 0 Hz.");
    if (points < 3 || points > 65535)
        return QStringLiteral("The number of scan steps must be between 3 and 65535.");
    if (periodMs < 10)
        return QStringLiteral("The scan period must be at least 10 ms.");
    return {};
}

QString RepeatabilityTest::countProblem(int repetitions)
{
    if (repetitions < 1)
        return QStringLiteral("The number of repetitions must be at least 1.");
    if (repetitions > kMaxRepetitions)
        return QStringLiteral("The number of repetitions must be at most %1.").arg(kMaxRepetitions);
    return {};
}

QString RepeatabilityTest::row(int test, quint32 onTimeSeconds, double frequencyHz, double baseline)
{
    // The frequency is printed in kHz to three decimals and the baseline to one: 152345.6 Hz and
    // 812.24 become "152.346" and "812.2".
    return QStringLiteral("%1,%2,%3,%4\r\n")
        .arg(test)
        .arg(qint32(onTimeSeconds))
        .arg(frequencyHz / 1000.0, 0, 'f', 3)
        .arg(baseline, 0, 'f', 1);
}

bool RepeatabilityTest::run(CHelixorXP &instrument, CFrequencySweepData &sweep, bool steel,
                            int repetitions, Prompter &prompter,
                            const std::function<void(int)> &progress,
                            const std::atomic<bool> &cancel)
{
    // Earlier results are cleared, so a second run starts a fresh table instead of appending to
    // the last one.
    m_text = QStringLiteral("Test #,On Time (sec),Frequency(kHz),Baseline\r\n");
    m_frequencies.clear();
    m_baselines.clear();
    // cancel is read only between tests, so a test under way is not interrupted.
    for (int k = 0; k < repetitions && !cancel; ++k) {
        quint32 onTime = 0;
        if (!instrument.ReadOnTime(onTime)) {
            prompter.showMessage(QStringLiteral("Unable to get unit on time."),
                                 Prompter::Icon::Error);
            return false;
        }
        if (!AutoCalibrateFrequency(instrument, sweep, steel, prompter)) {
            prompter.showMessage(QStringLiteral("Unable to run calibration sweep."),
                                 Prompter::Icon::Error);
            return false;
        }
        const double frequency = instrument.frequency(1);
        double sum = 0.0;
        // The baseline is the mean of eight position sensor reads; the other three values read
        // each time are not used.
        for (int i = 0; i < 8; ++i) {
            int baseline = 0, x = 0, y = 0, reference = 0;
            if (!instrument.ReadPositionSensor(baseline, x, y, reference)) {
                prompter.showMessage(QStringLiteral("Unable to get the baseline value."),
                                     Prompter::Icon::Error);
                return false;
            }
            sum += baseline;
        }
        const double baseline = sum / 8.0;
        m_text += row(k, onTime, frequency, baseline);
        m_frequencies.append(frequency / 1000.0);
        m_baselines.append(baseline);
        if (progress)
            progress(k);
    }
    return true;
}

RepeatabilityTest::Spread RepeatabilityTest::spread(const QVector<double> &values)
{
    Spread s;
    const int n = int(values.size());
    if (n == 0)
        return s;
    double sum = 0.0;
    for (double v : values)
        sum += v;
    s.average = sum / n;
    if (n >= 2) {
        double squares = 0.0;
        for (double v : values)
            squares += (v - s.average) * (v - s.average);
        // Sample deviation divides by n − 1: values 1, 2 and 3 give average 2, squared differences
        // totalling 2, deviation 1 and variation 50%.
        s.deviation = std::sqrt(squares / (n - 1));
    }
    // An average of 0 has no relative spread; the division would print inf.
    s.variation = s.average != 0.0 ? s.deviation * 100.0 / s.average : 0.0;
    return s;
}

bool RepeatabilityTest::save(const QString &path, QString &error) const
{
    return writeText(path, m_text.toLatin1(), error);
}

ContinuousSweep::ContinuousSweep(CHelixorXP &instrument) : m_xp(instrument) {}

ContinuousSweep::~ContinuousSweep()
{
    stop();
}

void ContinuousSweep::start(const SweepRequest &request)
{
    // Stopping first keeps a single worker thread, and the flags are reset under the mutex before
    // the new thread can read them.
    stop();
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
        m_baselineRequested = false;
        m_fresh = false;
    }
    m_finished = 0;
    m_failed = 0;
    m_thread = std::thread([this, request] { loop(request); });
}

void ContinuousSweep::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    // The abort flag cuts short a sweep in progress so join does not wait for a whole sweep;
    // notify_all wakes a worker that is waiting out its period.
    m_xp.sweepAbort = true;
    m_wake.notify_all();
    m_thread.join();
}

void ContinuousSweep::requestBaseline()
{
    std::lock_guard lock(m_mutex);
    m_baselineRequested = true;
}

bool ContinuousSweep::takeLatest(Result &result)
{
    std::lock_guard lock(m_mutex);
    if (!m_fresh)
        return false;
    result = m_latest;
    m_fresh = false;
    // Clearing the flag reports a taken baseline with exactly one result.
    m_latest.baseline = false;
    return true;
}

void ContinuousSweep::loop(SweepRequest request)
{
    CFrequencySweepData sweep;
    for (;;) {
        const qint64 began = monotonicMs();
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
        }
        // The sweep runs without the mutex held, so takeLatest and requestBaseline never wait on
        // the unit.
        const bool ok = m_xp.Sweep(sweep, request.startHz, request.endHz, request.points);
        {
            std::lock_guard lock(m_mutex);
            // Checked again after the sweep, so a sweep cut short by stop is neither stored nor
            // counted.
            if (m_stop)
                return;
            // A failed sweep leaves the previous result and any pending baseline request in place.
            if (ok) {
                m_latest.sweep = sweep;
                // A baseline taken and not yet collected stays taken.
                m_latest.baseline = m_latest.baseline || m_baselineRequested;
                m_baselineRequested = false;
                m_fresh = true;
            }
        }
        (ok ? m_finished : m_failed)++;
        std::unique_lock lock(m_mutex);
        // The wait fills out the period: with 250 ms and a sweep of 180 ms it waits 70 ms. A sweep
        // longer than the period makes this negative, which means no wait after a success.
        const qint64 left = request.periodMs - (monotonicMs() - began);
        // A unit that answers nothing must not be asked again at once for
        // ever; give it at least the period.
        m_wake.wait_for(
            lock, std::chrono::milliseconds(std::max<qint64>(left, ok ? 0 : request.periodMs)),
            [this] { return m_stop; });
        // wait_for returns as soon as stop sets m_stop and notifies, so the worker ends without
        // waiting out the period.
        if (m_stop)
            return;
    }
}

} // namespace helixor
