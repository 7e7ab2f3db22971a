// helixor-cli analyse: the analysis Stop Recording runs, on the traces of data files.
#include "CliCommand.h"
#include "CommandLine.h"
#include "DataFiles.h"

#include "document/DocumentJson.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"
#include "trace/TraceAnalysis.h"

#include <QJsonArray>

namespace helixor::cli
{
namespace
{

// Every line of the analysis of one file.
void writeText(QTextStream &out, const QJsonObject &o, const InspectionAnalysis &analysis,
               const CCalibrationResult &calibration, const QStringList &messages)
{
    out << "Verdict: " << VerdictText(analysis) << '\n';
    out << "Calibration: "
        << (calibration.IsValid() ? calibration.Text() : QStringLiteral("not valid")) << '\n';
    for (const QString &m : messages)
        out << "Message: " << m << '\n';
    // A file that was not analysed stops after its verdict, calibration and messages; comments and
    // indications only follow an analysis.
    if (!analysis.analysed)
        return;
    // CRLF line ends in the comments become LF; no line break is appended after them.
    out << QString(analysis.comments).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The indications are read back from the JSON object runAnalyse built, so the text shows the
    // same values as --json. A key missing anywhere along the path gives an empty array and
    // "Indications: 0".
    const QJsonArray indications = o.value(QStringLiteral("inspectionTrace"))
                                       .toObject()
                                       .value(QStringLiteral("indications"))
                                       .toArray();
    out << "Indications: " << indications.size() << '\n';
    for (const QJsonValue &i : indications) {
        const QJsonObject io = i.toObject();
        // toInt gives 0 for a missing or non-numeric key, so an incomplete indication still prints
        // a line.
        out << "  turn " << io.value(QStringLiteral("turn")).toInt() << ", "
            << io.value(QStringLiteral("angleDegrees")).toInt() << " deg, height "
            << io.value(QStringLiteral("height")).toInt() << ", width "
            << io.value(QStringLiteral("width")).toInt() << " deg\n";
    }
}

// The analysis of one file among several, on one line.
QString summary(const InspectionAnalysis &analysis, const CAngularTrace &inspection,
                const QStringList &messages)
{
    // The verdict comes first; counts follow only after an analysis, e.g. "<verdict>, 2 crack(s),
    // 5 indication(s)". Each message is then appended after "; ", flattened by oneLine.
    QString line = VerdictText(analysis);
    if (analysis.analysed)
        line += QStringLiteral(", %1 crack(s), %2 indication(s)")
                    .arg(analysis.crackCount)
                    .arg(inspection.Indications().Count());
    for (const QString &m : messages)
        line += QStringLiteral("; ") + oneLine(m);
    return line;
}

int runAnalyse(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(
        QStringLiteral("analyse"),
        QStringLiteral("Usage: helixor-cli analyse FILE.vis... [--json]\n"),
        QStringLiteral("Evaluates the calibration standard recorded in each file, then smooths,\n"
                       "filters and analyses the inspection trace against it, as Stop Recording\n"
                       "does. Prints the verdict (pass, fail, questionable for cracks on alloy\n"
                       "6061, or not analysed), the calibration result, the indications and the\n"
                       "cracks; with several files, one line per file. The files are not changed.\n"
                       "A file that cannot be read is reported and the others are still analysed;\n"
                       "the exit status is then 1.\n"));
    cl.flag(QStringLiteral("json"), QStringLiteral("print one JSON object per file, each on a line "
                                                   "(\"file\" names it; \"error\" when it could "
                                                   "not be read)"));
    // Stops here after --help (ExitOk) or a parse error (ExitUsage).
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    const QStringList files = cl.operands();
    if (files.isEmpty())
        return cl.usageError(err);
    const bool json = cl.isSet(QStringLiteral("json"));

    DataFiles data;
    CHelixorDoc &doc = data.doc();
    int failures = 0;
    for (const QString &file : files) {
        // An unreadable file is counted, its messages go to err with the prefix, and with --json
        // it still gets a line holding "file" and "error" (messages joined by newlines). The loop
        // goes on to the next file.
        if (!data.open(file)) {
            ++failures;
            const QStringList messages = data.take();
            for (const QString &t : messages)
                err << cl.prefix() << t << '\n';
            if (json)
                writeJsonLine(out, {{QStringLiteral("file"), file},
                                    {QStringLiteral("error"), messages.join(u'\n')}});
            continue;
        }
        // The messages are taken right after the open, then joined with those raised during the
        // analysis, so each file reports only its own messages.
        const QStringList loadMessages = data.take();
        CCalibrationResult &calibration = doc.calibrationResult();
        const InspectionAnalysis analysis =
            AnalyzeInspection(doc.inspectionTrace(), doc.calibrationTrace(), calibration,
                              doc.fields().alloyClass, data.prompter());
        const QStringList messages = loadMessages + data.take();
        // With several files and no --json, each file gets only its summary line; a single file,
        // or --json, gets the full object.
        if (!json && files.size() > 1) {
            out << file << ": " << summary(analysis, doc.inspectionTrace(), messages) << '\n';
            continue;
        }
        // The zoom scales the calibration height to 511: a height of 255.5 gives 2.0 and a height
        // of 511 gives 1.0. A height of zero or less gives 1.0 instead of dividing by it.
        const double zoom = calibration.height > 0 ? 511.0 / calibration.height : 1.0;
        const QJsonObject o{
            {QStringLiteral("file"), file},
            {QStringLiteral("verdict"), VerdictText(analysis)},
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
        if (json)
            writeJsonLine(out, o);
        else
            writeText(out, o, analysis, calibration, messages);
    }
    // Only unreadable files set exit status 1; a failing verdict still exits with 0.
    return failures == 0 ? ExitOk : ExitFailure;
}

} // namespace

HELIXOR_CLI_CORE_COMMAND("analyse", "analyse the traces of data files as Stop Recording would",
                         runAnalyse);

} // namespace helixor::cli
