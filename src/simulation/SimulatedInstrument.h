#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace helixor
{

// The simulated instrument of `helixor --simulate`: helixor-sim runs as a
// child process for this run only, and its pseudo-terminal stands in for the
// instrument's serial port. The probe is steered by hand through the
// simulator's control socket, which lives in a private folder of this run.
// The simulator stops with this object.
class SimulatedInstrument
{
public:
    SimulatedInstrument() = default;
    ~SimulatedInstrument() { stop(); }
    SimulatedInstrument(const SimulatedInstrument &) = delete;
    SimulatedInstrument &operator=(const SimulatedInstrument &) = delete;

    // The simulator beside the program in the build tree, else on PATH;
    // empty when there is none.
    static QString findExecutable();
    // The simulator's options: a probe that reads at the top of the scale
    // off the thread, a calibration ring with one crack, cylinders the hand
    // chooses.
    static QStringList defaultOptions();

    // Starts the simulator and waits for its terminal's and control socket's
    // paths; false with error() when it could not be started or did not
    // answer in time.
    bool start(const QString &program, const QStringList &options = defaultOptions(),
               int timeoutMs = 5000);
    void stop();

    QString portPath() const { return m_portPath; }
    QString controlPath() const { return m_controlPath; }
    // The depth gauge's terminal (a link in the run's private folder).
    QString gaugePath() const { return m_gaugePath; }
    // The hydro bench's terminals; jacket is 0-based. Empty when not reported.
    QString hydroGaugePath() const { return m_hydroPaths.value(QStringLiteral("hydro-gauge")); }
    QString hydroScalePath(int jacket) const
    {
        return m_hydroPaths.value(QStringLiteral("hydro-scale%1").arg(jacket + 1));
    }
    QString error() const { return m_error; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_portPath;
    QString m_controlPath;
    QString m_gaugePath;
    QMap<QString, QString> m_hydroPaths;
    QString m_error;
};

} // namespace helixor
