#include "simulation/SimulatedInstrument.h"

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
const char kControlLinePrefix[] = "control ";

QString pathAfter(const QByteArray &line, const char *prefix, size_t prefixSize)
{
    if (!line.startsWith(prefix))
        return QString();
    const QString path = QString::fromLocal8Bit(line.mid(qsizetype(prefixSize) - 1));
    return path.startsWith(QLatin1Char('/')) ? path : QString();
}

// The hydro bench comes along too: four cylinders that pass, one with
// permanent expansion over the limit, a hold long enough for the default
// 30 s hold time.
QStringList hydroBenchOptions()
{
    return {QStringLiteral("--hydro"),      QStringLiteral("--hydro-hold"),
            QStringLiteral("45"),           QStringLiteral("--hydro-jacket"),
            QStringLiteral("1=180.5,9"),    QStringLiteral("--hydro-jacket"),
            QStringLiteral("2=150.2,4.1"),  QStringLiteral("--hydro-jacket"),
            QStringLiteral("3=201.3,24.6"), QStringLiteral("--hydro-jacket"),
            QStringLiteral("4=120.8,2.2")};
}
} // namespace

QString SimulatedInstrument::findExecutable()
{
    // An installation keeps it beside the program, a build folder in a folder
    // of its own; the one of the same installation or build wins over PATH.
    const QString folder = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {folder + QStringLiteral("/helixor-sim"),
                                     folder + QStringLiteral("/../../sim/helixor-sim")}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.canonicalFilePath();
    }
    return QStandardPaths::findExecutable(QStringLiteral("helixor-sim"));
}

QStringList SimulatedInstrument::defaultOptions()
{
    // Free air and the ends of a thread read near the top of the scale, as a
    // probe does out of metal; the ring's crack is the simulator's default.
    return {QStringLiteral("--out-level"), QStringLiteral("1010")};
}

bool SimulatedInstrument::start(const QString &program, const QStringList &options, int timeoutMs)
{
    stop();
    m_error.clear();
    if (program.isEmpty()) {
        m_error = QStringLiteral("helixor-sim was not found beside the program or on PATH");
        return false;
    }
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid()) {
        m_error = QStringLiteral("cannot make a folder for the simulator: %1")
                      .arg(m_folder->errorString());
        return false;
    }
    m_process.setProgram(program);
    // The depth gauge comes along on a terminal of its own, linked where
    // this run can find it; the simulator makes the link before it reports.
    const QString gauge = m_folder->filePath(QStringLiteral("caviton"));
    m_process.setArguments(options +
                           QStringList{QStringLiteral("--control"),
                                       m_folder->filePath(QStringLiteral("control")),
                                       QStringLiteral("--caviton-link"), gauge} +
                           hydroBenchOptions());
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
            if (const QString port = pathAfter(line, kDeviceLinePrefix, sizeof kDeviceLinePrefix);
                !port.isEmpty())
                m_portPath = port;
            if (const QString control =
                    pathAfter(line, kControlLinePrefix, sizeof kControlLinePrefix);
                !control.isEmpty())
                m_controlPath = control;
            // The bench's terminals are reported before the control socket.
            if (line.startsWith("hydro-")) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() == 2)
                    m_hydroPaths.insert(QString::fromLocal8Bit(parts[0]),
                                        QString::fromLocal8Bit(parts[1]));
            }
            if (!m_portPath.isEmpty() && !m_controlPath.isEmpty()) {
                m_gaugePath = gauge;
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
    m_controlPath.clear();
    m_gaugePath.clear();
    m_hydroPaths.clear();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    // The control socket's folder goes with the simulator that listened in it.
    m_folder.reset();
}

} // namespace helixor
