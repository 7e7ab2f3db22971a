#pragma once

// Starts helixor-sim for a test, reads the pseudo-terminal path it prints and
// stops it again. Header-only so that any test folder can include it as
// "devices/SimProcess.h".

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/types.h>

namespace helixor::test
{

class SimProcess
{
public:
    SimProcess() = default;
    ~SimProcess() { stop(); }
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    static QString executable()
    {
        return QProcessEnvironment::systemEnvironment().value(
                   QStringLiteral("HELIXOR_BINARY_DIR")) +
               QStringLiteral("/sim/helixor-sim");
    }

    // Starts the simulator with the given options and waits for the first
    // device line. False (with error()) when it did not come up.
    bool start(const QStringList &options = {}, int timeoutMs = 5000)
    {
        stop();
        m_error.clear();
        m_process.setProgram(executable());
        m_process.setArguments(options);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(timeoutMs)) {
            m_error =
                QStringLiteral("cannot start %1: %2").arg(executable(), m_process.errorString());
            return false;
        }
        const QString line = waitForLine(QStringLiteral("helixor "), timeoutMs);
        if (line.isEmpty()) {
            m_error = QStringLiteral("no device line; stderr: %1")
                          .arg(QString::fromLocal8Bit(m_process.readAllStandardError()));
            stop();
            return false;
        }
        m_path = line.mid(8).trimmed();
        if (options.contains(QStringLiteral("--control"))) {
            const QString control = waitForLine(QStringLiteral("control "), timeoutMs);
            if (control.isEmpty()) {
                m_error = QStringLiteral("no control line");
                stop();
                return false;
            }
            m_controlPath = control.mid(8).trimmed();
        }
        return true;
    }

    QString path() const { return m_path; }
    QString controlPath() const { return m_controlPath; }
    QString error() const { return m_error; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }

    // Pulls the cable: the simulator closes its terminal at once. Returns
    // when the simulator has confirmed it.
    bool unplug(int timeoutMs = 5000)
    {
        if (!isRunning())
            return false;
        ::kill(pid_t(m_process.processId()), SIGUSR1);
        return waitUnplugged(timeoutMs);
    }

    // Waits for the simulator's "unplugged" line (after --unplug-after too).
    bool waitUnplugged(int timeoutMs = 5000)
    {
        return !waitForLine(QStringLiteral("unplugged helixor"), timeoutMs).isEmpty();
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
        m_path.clear();
    }

private:
    QString waitForLine(const QString &prefix, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
                if (line.startsWith(prefix))
                    return line;
            }
            if (m_process.state() != QProcess::Running)
                return QString();
            m_process.waitForReadyRead(50);
        }
        return QString();
    }

    QProcess m_process;
    QString m_path;
    QString m_controlPath;
    QString m_error;
};

} // namespace helixor::test
