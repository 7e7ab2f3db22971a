#include "DataFiles.h"

#include <QDir>
#include <QFileInfo>

namespace helixor::cli
{

QString outputInFolder(const QString &folder, const QString &input, const QString &suffix)
{
    const QFileInfo in(input);
    const QString name = suffix.isEmpty() ? in.fileName() : in.completeBaseName() + suffix;
    return QDir(folder).filePath(name);
}

QString oneLine(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
}

} // namespace helixor::cli
