// helixor-cli print: the inspection report of a data file as a PDF.
#include "CliCommand.h"
#include "CommandLine.h"

#include "core/DisplayTypes.h"
#include "document/HelixorDoc.h"
#include "document/MessageLogPrompter.h"
#include "settings/SettingsStore.h"
#include "views/InspectionReport.h"
#include "views/PrintLogSink.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace helixor::cli
{
namespace
{

// A type is printable when it falls in the contiguous range from ThreadOverlay to Images, or is
// one of the two listed types outside it. Any other number, including -1, is refused.
bool printableDisplayType(int type)
{
    using namespace DisplayType;
    return (type >= ThreadOverlay && type <= Images) || type == FrequencySweep ||
           type == AccelerometerCalibration;
}

// Runs in this order: check the arguments, check for a graphics application and the input file,
// read the document with a non-interactive prompter, build the report data, then write the PDF.
int runPrint(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(
        QStringLiteral("print"),
        QStringLiteral("Usage: helixor-cli print FILE.vis --pdf OUT.pdf [--display-type N] "
                       "[--log]\n"),
        QStringLiteral("Prints the inspection report of a data file to a PDF file.\n"));
    cl.option(QStringLiteral("pdf"), QStringLiteral("OUT.pdf"),
              QStringLiteral("the PDF file to write (replaced when it exists)"));
    cl.option(QStringLiteral("display-type"), QStringLiteral("N"),
              QStringLiteral("print the graph in display type N (1 overlay, 2 individual "
                             "threads, 3 multi-row linear, 4 3D spiral, 5 single-row linear, 6 "
                             "images, 100 frequency sweep, 110 position sensor) instead of the "
                             "one saved with the file"));
    cl.flag(QStringLiteral("log"), QStringLiteral("write the print log lines to standard output"));
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    const QStringList operands = cl.operands();
    const QString pdf = cl.value(QStringLiteral("pdf"));
    if (operands.size() > 1)
        return cl.usageError(err, QStringLiteral("unexpected argument '%1'").arg(operands[1]));
    // Both the data file and --pdf are required. An empty --pdf value counts as missing.
    if (operands.isEmpty() || pdf.isEmpty())
        return cl.usageError(err);
    // -1 means the graph keeps the display type saved with the file.
    int displayType = -1;
    if (cl.isSet(QStringLiteral("display-type"))) {
        const QString text = cl.value(QStringLiteral("display-type"));
        bool ok = false;
        displayType = text.toInt(&ok);
        // A non-number or an unprintable type returns the usage status directly instead of going
        // through usageError.
        if (!ok || !printableDisplayType(displayType)) {
            err << cl.prefix() << "unknown display type '" << text << "'\n";
            return ExitUsage;
        }
    }
    const QString input = operands.first();
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        err << cl.prefix() << "the graphics system is not initialised\n";
        return ExitFailure;
    }
    // isFile is false for folders as well as missing paths, so a folder is also reported as "no
    // such file".
    if (!QFileInfo(input).isFile()) {
        err << cl.prefix() << "no such file: " << input << '\n';
        return ExitFailure;
    }

    SettingsStore settings;
    // Nobody is at a screen: the document's messages are printed once it is read, and a
    // question is answered No, so that nothing is done on anyone's behalf.
    MessageLogPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    const bool opened = doc.OnOpenDocument(input);
    // The prompter's texts are printed even when reading failed, so they come before the "cannot
    // read" line.
    for (const QString &text : prompter.texts())
        err << text << '\n';
    if (!opened) {
        err << cl.prefix() << "cannot read " << input << '\n';
        return ExitFailure;
    }
    // The report settings come from the same store the document used. The display type override is
    // applied afterwards and changes only the graph's type.
    ReportData data = reportFromDocument(doc, ReportSettings::load(settings));
    if (displayType != -1)
        data.graph.displayType = displayType;

    // The lambda is called for each log line and checks --log every time; without the flag the
    // lines are dropped. It captures cl and out by reference, which stay valid throughout
    // printReportToPdf.
    FunctionPrintLog log([&](const QString &line) {
        if (cl.isSet(QStringLiteral("log")))
            out << line << '\n';
    });
    QString error;
    // On failure, error holds the reason, which is printed with the command prefix.
    if (!printReportToPdf(data, pdf, &log, &error)) {
        err << cl.prefix() << error << '\n';
        return ExitFailure;
    }
    return ExitOk;
}

} // namespace

HELIXOR_CLI_COMMAND("print", "print the inspection report of a data file to PDF", runPrint);

} // namespace helixor::cli
