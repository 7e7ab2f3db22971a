// helixor-cli analyse: the analysis Stop Recording runs, on a data file's traces.
#include "CliCommand.h"

#include "document/DocumentJson.h"
#include "document/HelixorDoc.h"
#include "document/MessageLogPrompter.h"
#include "settings/SettingsStore.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"
#include "trace/TraceAnalysis.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace helixor::cli
{
namespace
{

QString verdictOf(const InspectionAnalysis &a)
{
    if (!a.analysed)
        return QStringLiteral("not analysed");
    if (a.failInspection)
        return QStringLiteral("fail");
    return a.crackCount > 0 ? QStringLiteral("questionable") : QStringLiteral("pass");
}

int runAnalyse(const QStringList &args, QTextStream &out, QTextStream &err)
{
    bool json = false;
    QStringList files;
    for (const QString &a : args) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << "Usage: helixor-cli analyse FILE.vis [--json]\n\n"
                   "Evaluates the calibration standard recorded in the file, then smooths,\n"
                   "filters and analyses the inspection trace against it, as Stop Recording\n"
                   "does. Prints the verdict (pass, fail, questionable for cracks on alloy\n"
                   "6061, or not analysed), the calibration result, the indications and the\n"
                   "cracks. The file is not changed.\n";
            return ExitOk;
        }
        if (a == QLatin1String("--json"))
            json = true;
        else if (a.startsWith(QLatin1String("--")))
            return err << "helixor-cli analyse: unknown option '" << a << "'\n", ExitUsage;
        else
            files << a;
    }
    if (files.size() != 1) {
        err << "Usage: helixor-cli analyse FILE.vis [--json]\n";
        return ExitUsage;
    }
    SettingsStore settings;
    MessageLogPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    if (!doc.OnOpenDocument(files.first())) {
        for (const QString &t : prompter.take())
            err << "helixor-cli analyse: " << t << '\n';
        return ExitFailure;
    }
    const QStringList loadMessages = prompter.take();
    CCalibrationResult &calibration = doc.calibrationResult();
    const InspectionAnalysis analysis =
        AnalyzeInspection(doc.inspectionTrace(), doc.calibrationTrace(), calibration,
                          doc.fields().alloyClass, prompter);
    const double zoom = calibration.height > 0 ? 511.0 / calibration.height : 1.0;
    QStringList messages = loadMessages + prompter.take();

    QJsonObject o{
        {QStringLiteral("verdict"), verdictOf(analysis)},
        {QStringLiteral("analysed"), analysis.analysed},
        {QStringLiteral("crackCount"), analysis.crackCount},
        {QStringLiteral("failInspection"), analysis.failInspection},
        {QStringLiteral("alloyClass"), doc.fields().alloyClass},
        {QStringLiteral("zoom"), zoom},
        {QStringLiteral("comments"), analysis.comments},
        {QStringLiteral("messages"), QJsonArray::fromStringList(messages)},
        {QStringLiteral("calibrationResult"), DocumentJson::calibrationResult(calibration)},
        {QStringLiteral("inspectionTrace"),
         DocumentJson::trace(doc.inspectionTrace(), calibration.height)}};
    if (json) {
        out << QJsonDocument(o).toJson(QJsonDocument::Indented);
        return ExitOk;
    }
    out << "Verdict: " << verdictOf(analysis) << '\n';
    out << "Calibration: "
        << (calibration.IsValid() ? calibration.Text() : QStringLiteral("not valid")) << '\n';
    for (const QString &m : messages)
        out << "Message: " << m << '\n';
    if (analysis.analysed) {
        out << QString(analysis.comments).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QJsonObject t = o.value(QStringLiteral("inspectionTrace")).toObject();
        out << "Indications: " << t.value(QStringLiteral("indications")).toArray().size() << '\n';
        for (const QJsonValue &i : t.value(QStringLiteral("indications")).toArray()) {
            const QJsonObject io = i.toObject();
            out << "  turn " << io.value(QStringLiteral("turn")).toInt() << ", "
                << io.value(QStringLiteral("angleDegrees")).toInt() << " deg, height "
                << io.value(QStringLiteral("height")).toInt() << ", width "
                << io.value(QStringLiteral("width")).toInt() << " deg\n";
        }
    }
    return ExitOk;
}

} // namespace

HELIXOR_CLI_COMMAND("analyse", "analyse the traces of a data file as Stop Recording would",
                    runAnalyse);

} // namespace helixor::cli
