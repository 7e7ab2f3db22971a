/*
 * Turns operands into input/output pairs for commands that write one result per data file, and
 * flattens messages of several lines. outputJobs checks the operands and the folder, then uses
 * outputInFolder to name each output. Both hand their result back to the calling command.
 */
#include "DataFiles.h"

#include <QDir>
#include <QFileInfo>

namespace helixor::cli
{

QString outputInFolder(const QString &folder, const QString &input, const QString &suffix)
{
    const QFileInfo in(input);
    // completeBaseName drops only the last suffix, so "a.b.vis" with ".csv" gives "a.b.csv".
    const QString name = suffix.isEmpty() ? in.fileName() : in.completeBaseName() + suffix;
    return QDir(folder).filePath(name);
}

int outputJobs(const CommandLine &cl, const QString &folder, const QString &suffix,
               QTextStream &err, OutputJobs &jobs)
{
    const QStringList operands = cl.operands();
    // Without a folder there must be exactly two operands (IN OUT); with a folder, at least one.
    if (folder.isEmpty() ? operands.size() != 2 : operands.isEmpty())
        return cl.usageError(err);
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        err << cl.prefix() << "no such folder: " << folder << '\n';
        return ExitFailure;
    }
    jobs.clear();
    if (folder.isEmpty())
        jobs.append({operands[0], operands[1]});
    else
        for (const QString &in : operands)
            jobs.append({in, outputInFolder(folder, in, suffix)});
    return CommandLine::GoOn;
}

QString oneLine(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
}

} // namespace helixor::cli
