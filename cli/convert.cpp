// helixor-cli convert: rewrites a data file of any version as the current one.
#include "CliCommand.h"

#include "document/HelixorDoc.h"
#include "document/MessageLogPrompter.h"
#include "document/VisFile.h"
#include "settings/SettingsStore.h"

namespace helixor::cli
{
namespace
{

int runConvert(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out << "Usage: helixor-cli convert IN.vis OUT.vis\n\n"
               "Reads a data file of any format version (1 to 35) and writes it as\n"
               "version 35. An existing OUT.vis is kept as OUT.vis.bak.\n";
        return ExitOk;
    }
    if (args.size() != 2 || args[0].startsWith(QLatin1String("--")) ||
        args[1].startsWith(QLatin1String("--"))) {
        err << "Usage: helixor-cli convert IN.vis OUT.vis\n";
        return ExitUsage;
    }
    SettingsStore settings;
    MessageLogPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    bool ok = doc.OnOpenDocument(args[0]);
    const int fromVersion = doc.fields().formatVersion;
    if (ok) {
        // The instrument port of the file is not read back; keep none of ours in it.
        doc.fields().instrumentPort.clear();
        ok = doc.OnSaveDocument(args[1]);
    }
    for (const QString &t : prompter.take())
        err << "helixor-cli convert: " << t << '\n';
    if (!ok)
        return ExitFailure;
    out << "Converted version " << fromVersion << " to version " << VisFile::CurrentVersion << ": "
        << args[1] << '\n';
    return ExitOk;
}

} // namespace

HELIXOR_CLI_COMMAND("convert", "rewrite a data file of any version as version 35", runConvert);

} // namespace helixor::cli
