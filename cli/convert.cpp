// helixor-cli convert: rewrites data files of any version as the current one.
#include "CliCommand.h"
#include "CommandLine.h"
#include "DataFiles.h"

#include "document/VisFile.h"

#include <QFileInfo>
#include <QHash>

namespace helixor::cli
{
namespace
{

int runConvert(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(
        QStringLiteral("convert"),
        QStringLiteral("Usage: helixor-cli convert IN.vis OUT.vis [--json]\n"
                       "       helixor-cli convert --out-dir DIR IN.vis... [--json]\n"),
        QStringLiteral("Reads data files of any format version (1 to 35) and writes them as\n"
                       "version 35: IN.vis as OUT.vis, or each IN.vis under its own name in DIR\n"
                       "(which may be the files' own folder). An existing output file is kept as\n"
                       "its .bak. One line per file; a file that cannot be converted is reported\n"
                       "and the others are still converted, the exit status is then 1.\n"));
    cl.option(QStringLiteral("out-dir"), QStringLiteral("DIR"),
              QStringLiteral("write each converted file into the folder DIR"));
    cl.flag(QStringLiteral("json"),
            QStringLiteral("print one JSON object per file, each on a line"));
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    const bool json = cl.isSet(QStringLiteral("json"));
    OutputJobs jobs;
    // An empty suffix keeps each input's own file name inside --out-dir.
    if (const int rc = outputJobs(cl, cl.value(QStringLiteral("out-dir")), QString(), err, jobs);
        rc != CommandLine::GoOn)
        return rc;

    DataFiles data;
    CHelixorDoc &doc = data.doc();
    // Keys are absolute paths, so "x.vis" and "./x.vis" count as the same output.
    QHash<QString, QString> written; // output path -> the input written there
    int failures = 0;
    for (const auto &[in, target] : jobs) {
        const QString key = QFileInfo(target).absoluteFilePath();
        bool ok = false;
        // A second input aimed at an output already written (for example, two IN.vis of the same
        // name from different folders into one DIR) is refused and counted as a failure, instead
        // of overwriting the first.
        if (written.contains(key)) {
            data.prompter().showMessage(
                QStringLiteral("%1 is not converted: %2 was written from %3 already.")
                    .arg(in, target, written.value(key)));
        } else {
            ok = doc.OnOpenDocument(in);
            if (ok) {
                // The instrument port of the file is not read back; keep none of ours in it.
                doc.fields().instrumentPort.clear();
                // The save runs only after a successful open, and an output path enters written
                // only after a successful save. A failed save can therefore be retried by a later
                // job with the same target.
                ok = doc.OnSaveDocument(target);
                if (ok)
                    written.insert(key, in);
            }
        }
        // This is read after the open attempt but used only when ok. On a failure it may still
        // hold the previous file's version.
        const int fromVersion = doc.fields().formatVersion;
        // take() drains every message of this job, the duplicate notice included, so all of them
        // reach err and, with --json, the "error" field.
        const QStringList messages = data.take();
        for (const QString &t : messages)
            err << cl.prefix() << t << '\n';
        if (!ok)
            ++failures;
        if (json) {
            QJsonObject o{{QStringLiteral("file"), in}, {QStringLiteral("out"), target}};
            if (ok) {
                o.insert(QStringLiteral("fromVersion"), fromVersion);
                o.insert(QStringLiteral("toVersion"), VisFile::CurrentVersion);
            } else {
                o.insert(QStringLiteral("error"), messages.join(u'\n'));
            }
            writeJsonLine(out, o);
        } else if (ok) {
            out << "Converted version " << fromVersion << " to version " << VisFile::CurrentVersion
                << ": " << target << '\n';
        }
    }
    return failures == 0 ? ExitOk : ExitFailure;
}

} // namespace

HELIXOR_CLI_CORE_COMMAND("convert", "rewrite data files of any version as version 35", runConvert);

} // namespace helixor::cli
