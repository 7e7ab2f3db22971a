#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace helixor
{

// Registers the ".vis" data files with the desktop for the current user: a
// desktop entry under <data home>/applications and a shared-mime-info package
// under <data home>/mime/packages. The Linux counterpart of registering the
// document type with the shell.
class FileTypeRegistration
{
public:
    struct Files {
        QByteArray desktopEntry; // with @EXEC@ where the program's command goes
        QByteArray mimePackage;
    };

    // dataHome: the XDG data home (XDG_DATA_HOME, ~/.local/share by default).
    FileTypeRegistration(const QString &dataHome, Files files);

    static QString defaultDataHome();
    // The desktop's shared data folders (XDG_DATA_DIRS), without the data home.
    static QStringList systemDataDirs();
    // True when one of the folders holds both files, as an installation puts
    // them: the desktop then knows the data files already, and a per-user copy
    // would only hide the installed entry.
    static bool providedBySystem(const QStringList &systemDataDirs);
    static QString desktopFileName() { return QStringLiteral("org.quorlin.Helixor.desktop"); }
    static QString mimeFileName() { return QStringLiteral("org.quorlin.Helixor-vis.xml"); }
    static QString mimeType() { return QStringLiteral("application/x-helixor-vis"); }

    // Quotes a program path for a desktop entry's Exec key.
    static QString quoteExec(const QString &program);

    enum class Result { Unchanged, Updated, Failed };
    // Writes the two files when missing or different, then refreshes the
    // desktop's caches with update-mime-database and update-desktop-database
    // when those tools exist.
    Result install(const QString &programPath, bool runTools = true);
    // Removes both files (missing files are fine).
    bool uninstall(bool runTools = true);

    QString desktopPath() const;
    QString mimePath() const;

private:
    void refreshCaches() const;

    QString m_dataHome;
    Files m_files;
};

} // namespace helixor
