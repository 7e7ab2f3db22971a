// helixor-cli info: the fields of inspection data files.
#include "CliCommand.h"
#include "CommandLine.h"
#include "DataFiles.h"

#include "document/DocumentJson.h"

namespace helixor::cli
{
namespace
{

// The fields that tell one inspection from another, for a line per file.
QString summary(const QJsonObject &o)
{
    // A null field prints as "-". A key missing from o is undefined rather than null, so it prints
    // as an empty string.
    const auto text = [&](const char *key) {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isNull() ? QStringLiteral("-") : v.toVariant().toString();
    };
    // The six fields are passed to one multi-argument arg() call, so a value containing "%1" is
    // not substituted again.
    return QStringLiteral("serial %1, customer %2, manufacturer %3, inspected %4, status %5, "
                          "format version %6")
        .arg(text("serialNumber"), text("customerName"), text("manufacturer"),
             text("inspectionDate"), text("inspectionStatus"), text("formatVersion"));
}

// Reads each FILE in turn with one DataFiles object. The output form depends on the flags and on
// the number of files.
int runInfo(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(
        QStringLiteral("info"), QStringLiteral("Usage: helixor-cli info FILE.vis... [--json]\n"),
        QStringLiteral("Prints the fields of inspection data files (any format version):\n"
                       "cylinder, dates, status, instrument and firmware data, calibration\n"
                       "result, trace ranges, indications and cracks. With one FILE every field\n"
                       "is printed, one a line; with several, one line per file. A file that\n"
                       "cannot be read is reported and the others are still read; the exit\n"
                       "status is then 1.\n"));
    cl.flag(QStringLiteral("json"), QStringLiteral("print one JSON object per file, each on a line "
                                                   "(\"file\" names it; \"error\" when it could "
                                                   "not be read)"));
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    const QStringList files = cl.operands();
    if (files.isEmpty())
        return cl.usageError(err);
    const bool json = cl.isSet(QStringLiteral("json"));

    DataFiles data;
    int failures = 0;
    for (const QString &file : files) {
        // Whatever data.take() returns is printed to standard error whether or not the open
        // succeeded. In JSON mode the same messages, joined with newlines, also become the "error"
        // field of a failed file.
        const bool ok = data.open(file);
        const QStringList messages = data.take();
        for (const QString &t : messages)
            err << cl.prefix() << t << '\n';
        // A failed file is counted and skipped, and the files after it are still read.
        if (!ok) {
            ++failures;
            if (json)
                writeJsonLine(out, {{QStringLiteral("file"), file},
                                    {QStringLiteral("error"), messages.join(u'\n')}});
            continue;
        }
        // With --json, each file becomes one object with a "file" key added. Without it, a single
        // file prints every field, and several files print one summary line each.
        QJsonObject o = DocumentJson::document(data.doc());
        if (json) {
            o.insert(QStringLiteral("file"), file);
            writeJsonLine(out, o);
        } else if (files.size() == 1) {
            out << DocumentJson::text(o);
        } else {
            out << file << ": " << summary(o) << '\n';
        }
    }
    // The exit status is 1 when at least one file failed, even if the others printed fine.
    return failures == 0 ? ExitOk : ExitFailure;
}

} // namespace

HELIXOR_CLI_CORE_COMMAND("info", "print the fields of inspection data files (.vis)", runInfo);

} // namespace helixor::cli
