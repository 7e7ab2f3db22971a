#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace helixor
{

// The simulated instrument of `helixor --simulate`: helixor-sim runs as a
// child process for this run only, and its pseudo-terminal stands in for the
// instrument's serial port. The simulator stops with this object.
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
    // The simulator's options: a thread with one crack to find.
    static QStringList defaultOptions();

    // Starts the simulator and waits for its terminal's path; false with
    // error() when it could not be started or did not answer in time.
    bool start(const QString &program, const QStringList &options = defaultOptions(),
               int timeoutMs = 5000);
    void stop();

    QString portPath() const { return m_portPath; }
    QString error() const { return m_error; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    QString m_portPath;
    QString m_error;
};

} // namespace helixor
