/*
 * Runs the simulator as a child process for a test, learns from its standard output the terminal
 * path the gauge answers on, and can signal it to pull the cables or end it. start stops any
 * earlier run, then reads output lines through waitForLine until the gauge's line appears; the
 * same reading also records the instrument's terminal and, later, the unplug confirmation. Lines a
 * wait passes over are consumed, so a path is known only if its line came before the line being
 * waited for.
 */
#pragma once

// Starts helixor-sim with the depth gauge for a test and reads the gauge's
// terminal path; stops it again.

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/types.h>

namespace helixor::test
{

class GaugeSim
{
public:
    GaugeSim() = default;
    ~GaugeSim() { stop(); }
    GaugeSim(const GaugeSim &) = delete;
    GaugeSim &operator=(const GaugeSim &) = delete;

    bool start(const QStringList &options = {}, int timeoutMs = 5000)
    {
        stop();
        m_process.setProgram(
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("HELIXOR_BINARY_DIR")) +
            QStringLiteral("/sim/helixor-sim"));
        m_process.setArguments(QStringList{QStringLiteral("--caviton")} + options);
        m_process.start();
        if (!m_process.waitForStarted(timeoutMs))
            return false;
        const QString line = waitForLine(QStringLiteral("caviton "), timeoutMs);
        // mid(8) drops the 8-character prefix; a timeout yields an empty line and so a false
        // result. Each of the two waits may take the full timeout, so start can last up to twice
        // timeoutMs.
        m_path = line.mid(8).trimmed();
        return !m_path.isEmpty();
    }

    QString path() const { return m_path; }
    // The instrument's terminal, which the simulator always opens as well.
    QString helixorPath() const { return m_helixorPath; }
    // Reads the error output gathered so far, so a second call returns only newer text.
    QString errorText() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

    // Pulls the cables; returns when the simulator has confirmed it.
    bool unplug(int timeoutMs = 5000)
    {
        ::kill(pid_t(m_process.processId()), SIGUSR1);
        return waitUnplugged(timeoutMs);
    }
    bool waitUnplugged(int timeoutMs = 5000)
    {
        return !waitForLine(QStringLiteral("unplugged caviton"), timeoutMs).isEmpty();
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        // Escalates to a kill when terminate is not obeyed within 3 s.
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

private:
    QString waitForLine(const QString &prefix, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
                if (line.startsWith(QLatin1String("helixor ")))
                    m_helixorPath = line.mid(8);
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
    QString m_helixorPath;
};

} // namespace helixor::test
