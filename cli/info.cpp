// helixor-cli info: the fields of an inspection data file.
#include "CliCommand.h"

#include "document/DocumentJson.h"
#include "document/HelixorDoc.h"
#include "document/MessageLogPrompter.h"
#include "settings/SettingsStore.h"

#include <QJsonDocument>

namespace helixor::cli
{
namespace
{

int runInfo(const QStringList &args, QTextStream &out, QTextStream &err)
{
    bool json = false;
    QStringList files;
    for (const QString &a : args) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << "Usage: helixor-cli info FILE.vis [--json]\n\n"
                   "Prints the fields of an inspection data file (any format version):\n"
                   "cylinder, dates, status, instrument and firmware data, calibration\n"
                   "result, trace ranges, indications and cracks.\n";
            return ExitOk;
        }
        if (a == QLatin1String("--json"))
            json = true;
        else if (a.startsWith(QLatin1String("--")))
            return err << "helixor-cli info: unknown option '" << a << "'\n", ExitUsage;
        else
            files << a;
    }
    if (files.size() != 1) {
        err << "Usage: helixor-cli info FILE.vis [--json]\n";
        return ExitUsage;
    }
    SettingsStore settings;
    MessageLogPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    const bool ok = doc.OnOpenDocument(files.first());
    for (const QString &t : prompter.take())
        err << "helixor-cli info: " << t << '\n';
    if (!ok)
        return ExitFailure;
    const QJsonObject o = DocumentJson::document(doc);
    if (json)
        out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    else
        out << DocumentJson::text(o);
    return ExitOk;
}

} // namespace

HELIXOR_CLI_COMMAND("info", "print the fields of an inspection data file (.vis)", runInfo);

} // namespace helixor::cli
