/*
 * Writes, removes and checks the per-user desktop entry and shared-mime-info package for the data
 * files. The constructor fixes the data home, and desktopPath and mimePath are built from it.
 * install puts the quoted program into the desktop template, writes only files whose content
 * differs, and runs the cache tools only when something was written. uninstall deletes both files
 * and then refreshes the caches. providedBySystem lets a caller skip the per-user copy when a
 * system data folder already has both files.
 */
#include "shell/FileTypeRegistration.h"

#include "core/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace helixor
{

namespace
{

// An unopenable file gives an empty array, so its content counts as different from any non-empty
// content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// changed is only ever set to true, never cleared, so install can pass one flag through both
// writes. QSaveFile replaces the target only on commit, so an early return leaves the old file in
// place.
bool writeIfDifferent(const QString &path, const QByteArray &content, bool &changed)
{
    if (QFileInfo::exists(path) && readAll(path) == content)
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(content) != content.size())
        return false;
    if (!FileAccess::commit(f))
        return false;
    changed = true;
    return true;
}

// Missing tools and tool failures are ignored. Output is merged and discarded. A run longer than
// 10 s is killed, followed by a 1 s wait to reap the process.
void runIfPresent(const QString &tool, const QString &folder)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty())
        return;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, {folder});
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
    }
}

} // namespace

FileTypeRegistration::FileTypeRegistration(const QString &dataHome, Files files)
    : m_dataHome(QDir::cleanPath(dataHome)), m_files(std::move(files))
{
}

QString FileTypeRegistration::defaultDataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QStringList FileTypeRegistration::systemDataDirs()
{
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // The data home is dropped so that a per-user copy is never mistaken for a system
    // installation.
    dirs.removeAll(defaultDataHome());
    return dirs;
}

bool FileTypeRegistration::providedBySystem(const QStringList &systemDataDirs)
{
    for (const QString &dir : systemDataDirs) {
        // Skipping empty entries keeps "/applications/..." from being tested as a path at the
        // file-system root.
        if (dir.isEmpty())
            continue;
        if (QFileInfo::exists(dir + QStringLiteral("/applications/") + desktopFileName()) &&
            QFileInfo::exists(dir + QStringLiteral("/mime/packages/") + mimeFileName()))
            return true;
    }
    return false;
}

// Worked example: /opt/My App/x has a space and becomes "/opt/My App/x" in quotes. a$b becomes
// "a\\$b", and a single backslash becomes four backslashes.
QString FileTypeRegistration::quoteExec(const QString &program)
{
    // Desktop entry rules: reserved characters need quoting; inside quotes
    // '"', '`', '$' and '\' are escaped with a backslash, and the key's own
    // string escaping doubles every backslash once more.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    for (QChar c : program) {
        if (reserved.contains(c)) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return program;
    QString out;
    for (QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$')
            out += QStringLiteral("\\\\") + c; // backslash, itself escaped
        else if (c == u'\\')
            out += QStringLiteral("\\\\\\\\");
        else
            out += c;
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString FileTypeRegistration::desktopPath() const
{
    return m_dataHome + QStringLiteral("/applications/") + desktopFileName();
}

QString FileTypeRegistration::mimePath() const
{
    return m_dataHome + QStringLiteral("/mime/packages/") + mimeFileName();
}

FileTypeRegistration::Result FileTypeRegistration::install(const QString &programPath,
                                                           bool runTools)
{
    // An empty or "." data home would place the files relative to the working directory.
    if (m_dataHome.isEmpty() || m_dataHome == QLatin1String("."))
        return Result::Failed;
    QByteArray desktop = m_files.desktopEntry;
    // Every @EXEC@ in the template is replaced.
    desktop.replace("@EXEC@", quoteExec(programPath).toUtf8());
    bool changed = false;
    // The mime package is written first. If it fails, the desktop entry is left untouched. Any
    // failure returns Failed without running the tools.
    if (!writeIfDifferent(mimePath(), m_files.mimePackage, changed) ||
        !writeIfDifferent(desktopPath(), desktop, changed))
        return Result::Failed;
    // Both files already matched, so the caches are not touched.
    if (!changed)
        return Result::Unchanged;
    if (runTools)
        refreshCaches();
    return Result::Updated;
}

bool FileTypeRegistration::uninstall(bool runTools)
{
    bool ok = true;
    // Both removals are attempted even if the first one fails. Absent files do not count as
    // failures.
    for (const QString &path : {desktopPath(), mimePath()}) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            ok = false;
    }
    if (runTools)
        refreshCaches();
    return ok;
}

void FileTypeRegistration::refreshCaches() const
{
    // The mime database is rebuilt before the desktop database.
    runIfPresent(QStringLiteral("update-mime-database"), m_dataHome + QStringLiteral("/mime"));
    runIfPresent(QStringLiteral("update-desktop-database"),
                 m_dataHome + QStringLiteral("/applications"));
}

} // namespace helixor
