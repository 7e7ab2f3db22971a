// helixor-cli export-csv: the trace arrays of a data file as CSV text.
#include "CliCommand.h"

#include "document/HelixorDoc.h"
#include "document/MessageLogPrompter.h"
#include "settings/SettingsStore.h"
#include "trace/AngularTrace.h"

namespace helixor::cli
{
namespace
{

void usage(QTextStream &s)
{
    s << "Usage: helixor-cli export-csv FILE.vis OUT.csv [--inspection|--calibration] "
         "[--process]\n";
}

int runExportCsv(const QStringList &args, QTextStream &out, QTextStream &err)
{
    enum class Which { DataSource, Inspection, Calibration } which = Which::DataSource;
    bool process = false;
    QStringList files;
    for (const QString &a : args) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage(out);
            out << "\nWrites \"Position, Raw Data, Smoothed Data, Filtered Data\" and one line\n"
                   "per recorded position with a signal. The trace is the one the file's\n"
                   "data source selects unless --inspection or --calibration says otherwise.\n"
                   "Files keep only the raw signal, so the smoothed and filtered columns are\n"
                   "-1 unless --process smooths and filters the trace first.\n";
            return ExitOk;
        }
        if (a == QLatin1String("--inspection"))
            which = Which::Inspection;
        else if (a == QLatin1String("--calibration"))
            which = Which::Calibration;
        else if (a == QLatin1String("--process"))
            process = true;
        else if (a.startsWith(QLatin1String("--")))
            return err << "helixor-cli export-csv: unknown option '" << a << "'\n", ExitUsage;
        else
            files << a;
    }
    if (files.size() != 2) {
        usage(err);
        return ExitUsage;
    }
    SettingsStore settings;
    MessageLogPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    const bool ok = doc.OnOpenDocument(files[0]);
    for (const QString &t : prompter.take())
        err << "helixor-cli export-csv: " << t << '\n';
    if (!ok)
        return ExitFailure;
    CAngularTrace &trace = which == Which::Inspection    ? doc.inspectionTrace()
                           : which == Which::Calibration ? doc.calibrationTrace()
                                                         : doc.currentTrace();
    if (process && trace.HasData())
        trace.Filter();
    if (!trace.ExportCsv(files[1])) {
        err << "helixor-cli export-csv: cannot write " << files[1] << '\n';
        return ExitFailure;
    }
    return ExitOk;
}

} // namespace

HELIXOR_CLI_COMMAND("export-csv", "write the trace arrays of a data file as CSV", runExportCsv);

} // namespace helixor::cli
