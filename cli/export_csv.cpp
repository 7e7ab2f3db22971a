// helixor-cli export-csv: the trace arrays of data files as CSV text.
#include "CliCommand.h"
#include "CommandLine.h"
#include "DataFiles.h"

#include "trace/AngularTrace.h"

#include <QFileInfo>
#include <QHash>

namespace helixor::cli
{
namespace
{

// Exports trace arrays to CSV. outputJobs turns the operands and --out-dir into pairs of input and
// output paths, and each input is opened into the one document shared through DataFiles. The
// chosen trace is optionally filtered, then written with ExportCsv. After each pair, the messages
// raised while handling it are taken from DataFiles and printed to err with the command prefix, or
// put into the JSON error field. A failing pair is counted and the loop carries on, so the exit
// status tells whether every pair was written.
int runExportCsv(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(
        QStringLiteral("export-csv"),
        QStringLiteral(
            "Usage: helixor-cli export-csv FILE.vis OUT.csv [--inspection|--calibration] "
            "[--process] [--json]\n"
            "       helixor-cli export-csv --out-dir DIR FILE.vis... [OPTIONS]\n"),
        QStringLiteral(
            "Writes \"Position, Raw Data, Smoothed Data, Filtered Data\" and one line\n"
            "per recorded position with a signal: FILE.vis to OUT.csv, or each FILE.vis\n"
            "to the file of the same name ending in .csv in DIR. The trace is the one\n"
            "the file's data source selects unless --inspection or --calibration says\n"
            "otherwise. Files keep only the raw signal, so the smoothed and filtered\n"
            "columns are -1 unless --process smooths and filters the trace first.\n"
            "One line per file; a file that cannot be exported is reported and the\n"
            "others are still exported, the exit status is then 1.\n"));
    cl.option(QStringLiteral("out-dir"), QStringLiteral("DIR"),
              QStringLiteral("write one CSV file per data file into the folder DIR"));
    cl.flag(QStringLiteral("inspection"), QStringLiteral("export the inspection trace"));
    cl.flag(QStringLiteral("calibration"),
            QStringLiteral("export the calibration standard's trace"));
    cl.flag(QStringLiteral("process"), QStringLiteral("smooth and filter the trace first"));
    cl.flag(QStringLiteral("json"),
            QStringLiteral("print one JSON object per file, each on a line"));
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    const bool inspection = cl.isSet(QStringLiteral("inspection"));
    const bool calibration = cl.isSet(QStringLiteral("calibration"));
    const bool process = cl.isSet(QStringLiteral("process"));
    const bool json = cl.isSet(QStringLiteral("json"));
    // The two trace choices exclude each other; giving neither uses the document's current trace.
    if (inspection && calibration)
        return cl.usageError(err, QStringLiteral("give --inspection or --calibration, not both"));
    OutputJobs jobs;
    if (const int rc =
            outputJobs(cl, cl.value(QStringLiteral("out-dir")), QStringLiteral(".csv"), err, jobs);
        rc != CommandLine::GoOn)
        return rc;

    DataFiles data;
    CHelixorDoc &doc = data.doc();
    // Keyed by absolute path, so "out.csv" and "./out.csv" count as the same target and a later
    // job cannot overwrite an earlier one's output.
    QHash<QString, QString> written; // output path -> the input written there
    int failures = 0;
    for (const auto &[in, target] : jobs) {
        const QString key = QFileInfo(target).absoluteFilePath();
        bool ok = false;
        // A refused job leaves ok false, so it is counted as a failure and its message goes to
        // err.
        if (written.contains(key)) {
            data.prompter().showMessage(QStringLiteral("%1 is not exported: %2 was written from "
                                                       "%3 already.")
                                            .arg(in, target, written.value(key)));
        } else if (doc.OnOpenDocument(in)) {
            CAngularTrace &trace = inspection    ? doc.inspectionTrace()
                                   : calibration ? doc.calibrationTrace()
                                                 : doc.currentTrace();
            // Filter runs only on a trace with data; otherwise the file is exported unprocessed.
            if (process && trace.HasData())
                trace.Filter();
            ok = trace.ExportCsv(target);
            if (ok)
                written.insert(key, in);
            else
                data.prompter().showMessage(QStringLiteral("cannot write ") + target);
        }
        // Taking the messages after each job ties every err line, and the JSON error text, to the
        // file that caused it.
        const QStringList messages = data.take();
        for (const QString &t : messages)
            err << cl.prefix() << t << '\n';
        if (!ok)
            ++failures;
        // JSON gives a line for every job, with "error" only on failure. The text form prints only
        // successes, since failures were already reported on err.
        if (json) {
            QJsonObject o{{QStringLiteral("file"), in}, {QStringLiteral("out"), target}};
            if (!ok)
                o.insert(QStringLiteral("error"), messages.join(u'\n'));
            writeJsonLine(out, o);
        } else if (ok) {
            out << "Exported " << in << " to " << target << '\n';
        }
    }
    return failures == 0 ? ExitOk : ExitFailure;
}

} // namespace

HELIXOR_CLI_CORE_COMMAND("export-csv", "write the trace arrays of data files as CSV", runExportCsv);

} // namespace helixor::cli
