#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace helixor::AppPaths
{

QString withTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

QString dataFolder()
{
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
    if (!QCoreApplication::instance())
        return {};
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

} // namespace helixor::AppPaths
