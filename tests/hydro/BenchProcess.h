#pragma once

// Starts helixor-sim with its hydro bench for a test and reads the terminal
// paths of the gauge and the scales.

#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace helixor::test
{

class BenchProcess
{
public:
    BenchProcess() = default;
    ~BenchProcess() { stop(); }
    BenchProcess(const BenchProcess &) = delete;
    BenchProcess &operator=(const BenchProcess &) = delete;

    // Starts the simulator with --hydro and the given options; true once the
    // gauge and `scales` scales have their terminals.
    bool start(const QStringList &options, int scales = 4)
    {
        m_paths.clear();
        m_process.setProgram(
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("HELIXOR_BINARY_DIR")) +
            QStringLiteral("/sim/helixor-sim"));
        m_process.setArguments(QStringList{QStringLiteral("--hydro")} + options);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000 && m_paths.size() < scales + 1) {
            while (m_process.canReadLine()) {
                const QStringList parts =
                    QString::fromLocal8Bit(m_process.readLine()).trimmed().split(QLatin1Char(' '));
                if (parts.size() == 2 && parts[0].startsWith(QLatin1String("hydro-")))
                    m_paths[parts[0]] = parts[1];
            }
            if (m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(50);
        }
        return m_paths.size() == scales + 1;
    }

    QString gauge() const { return m_paths.value(QStringLiteral("hydro-gauge")); }
    // Jacket is 0-based.
    QString scale(int jacket) const
    {
        return m_paths.value(QStringLiteral("hydro-scale%1").arg(jacket + 1));
    }
    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

private:
    QProcess m_process;
    QMap<QString, QString> m_paths;
};

} // namespace helixor::test
