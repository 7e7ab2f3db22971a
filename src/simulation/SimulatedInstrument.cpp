#include "app/SimulatedInstrument.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace helixor
{

namespace
{
constexpr int kMaxLineLength = 4096;
const char kDeviceLinePrefix[] = "helixor ";
} // namespace

QString SimulatedInstrument::findExecutable()
{
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../sim/helixor-sim");
    const QFileInfo info(beside);
    if (info.isFile() && info.isExecutable())
        return info.canonicalFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("helixor-sim"));
}

QStringList SimulatedInstrument::defaultOptions()
{
    // One crack at 90 degrees over six turns of the thread, a turn off the
    // thread before it at the top of the scale: enough for the calibration
    // wizard to take it as its ring and for an inspection to find it.
    return {QStringLiteral("--lead-in"),   QStringLiteral("1"),
            QStringLiteral("--out-level"), QStringLiteral("1010"),
            QStringLiteral("--crack"),     QStringLiteral("90:200:10:6:3")};
}

bool SimulatedInstrument::start(const QString &program, const QStringList &options, int timeoutMs)
{
    stop();
    m_error.clear();
    if (program.isEmpty()) {
        m_error = QStringLiteral("helixor-sim was not found beside the program or on PATH");
        return false;
    }
    m_process.setProgram(program);
    m_process.setArguments(options);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Its notes on stderr are not ours to keep.
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(program, m_process.errorString());
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine(kMaxLineLength).trimmed();
            if (!line.startsWith(kDeviceLinePrefix))
                continue;
            const QString path =
                QString::fromLocal8Bit(line.mid(int(sizeof kDeviceLinePrefix) - 1));
            if (path.startsWith(QLatin1Char('/'))) {
                m_portPath = path;
                return true;
            }
        }
        if (m_process.state() != QProcess::Running)
            break;
        m_process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
    }
    m_error = QStringLiteral("%1 did not report its terminal").arg(program);
    stop();
    return false;
}

void SimulatedInstrument::stop()
{
    m_portPath.clear();
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

} // namespace helixor
