/*
 * Works out the program's folders and the path of shipped files. Data and settings folders come
 * from an environment override, else from Qt's standard writable locations. Shipped files are
 * looked for beside the program first, then in the installed shared-data folder. Every folder text
 * returned ends in a separator, or is empty when it cannot be found.
 */
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace helixor::AppPaths
{

// An empty text stays empty rather than becoming "/", so a missing folder never turns into the
// root; "/tmp/x" becomes "/tmp/x/" and "C:\x\" is left as it is.
QString withTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

QString dataFolder()
{
    // cleanPath strips a trailing separator and resolves "..", so the separator is added back
    // afterwards: "/srv/h/../d/" gives "/srv/d/".
    const QString env = qEnvironmentVariable("HELIXOR_DATA_DIR");
    if (!env.isEmpty())
        return withTrailingSeparator(QDir::cleanPath(env));
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    return withTrailingSeparator(base) + QStringLiteral("Helixor/");
}

QString defaultDataDirectory()
{
    const QString data = dataFolder();
    // The empty result is passed on, so callers never get the relative "Data/".
    return data.isEmpty() ? QString() : data + QStringLiteral("Data/");
}

QString configFolder()
{
    const QString env = qEnvironmentVariable("HELIXOR_CONFIG_DIR");
    if (!env.isEmpty())
        return withTrailingSeparator(QDir::cleanPath(env));
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base.isEmpty() ? QString() : withTrailingSeparator(base) + QStringLiteral("Quorlin/");
}

QString applicationFolder()
{
    // applicationDirPath needs a live application object; before one exists the result is empty.
    if (!QCoreApplication::instance())
        return {};
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString sharedFile(const QString &relativePath, const QString &programFolderIn)
{
    const QString program =
        programFolderIn.isEmpty() ? applicationFolder() : withTrailingSeparator(programFolderIn);
    const QString beside = program + relativePath;
    // With no program folder, beside is relativePath alone and is returned unchecked.
    if (program.isEmpty() || QFileInfo::exists(beside))
        return beside;
    // The build system knows where an installation puts the program and its
    // data; the path between them is all the program needs to find its data.
    const QString installed = QDir::cleanPath(
        program + QStringLiteral(HELIXOR_SHARED_DATA_FROM_BIN) + u'/' + relativePath);
    // When neither location holds the file, the path beside the program is returned, so an error
    // names where a build folder would keep it.
    return QFileInfo::exists(installed) ? installed : beside;
}

} // namespace helixor::AppPaths
