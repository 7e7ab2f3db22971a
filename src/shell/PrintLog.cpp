/*
 * Appends timestamped lines to a log file under the data folder, opening and closing the file for
 * each line. append reports success only when every byte of the line was written.
 */
#include "shell/PrintLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace helixor
{

// The folder is joined without adding a separator, so it must end in one: "/d/" gives
// "/d/Data/PrintLog.txt". An empty folder leaves the path empty, and append then always fails.
PrintLog::PrintLog(const QString &dataFolder)
    : m_path(dataFolder.isEmpty() ? QString() : dataFolder + QStringLiteral("Data/PrintLog.txt"))
{
}

bool PrintLog::append(const QString &message, const QDateTime &now)
{
    if (!m_enabled || m_path.isEmpty())
        return false;
    // Creates the Data folder when it is missing; if that fails, the open below fails and append
    // returns false.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    // The short date and time format of the current locale, so the line's form follows the user's
    // locale settings.
    const QString line = QLocale().toString(now, QLocale::ShortFormat) + QStringLiteral(": ") +
                         message + QLatin1Char('\n');
    const QByteArray bytes = line.toUtf8();
    return file.write(bytes) == bytes.size();
}

} // namespace helixor
