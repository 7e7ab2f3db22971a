#pragma once

#include <QDateTime>
#include <QString>

namespace helixor
{

// The optional print log "Data/PrintLog.txt" in the data folder: one line per
// event, "<local date and time>: <message>". The file is opened and closed for
// every line so that a crash loses nothing; a file that cannot be opened is
// skipped without a word.
class PrintLog
{
public:
    explicit PrintLog(const QString &dataFolder);

    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    QString filePath() const { return m_path; }

    // True when the line was written.
    bool append(const QString &message) { return append(message, QDateTime::currentDateTime()); }
    bool append(const QString &message, const QDateTime &now);

private:
    QString m_path;
    bool m_enabled = false;
};

} // namespace helixor
