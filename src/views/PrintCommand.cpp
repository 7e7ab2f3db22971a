/*
 * Runs the command-line print: it parses the arguments, checks the input, opens the data file,
 * builds the report data and writes it to a PDF. No user interaction takes place. Document
 * messages go to the error stream, and the print log goes to the output stream only when asked
 * for. Exit status is 0 on success, 1 for a runtime failure and 2 for bad arguments.
 */
#include "views/PrintCommand.h"

#include "document/HelixorDoc.h"
#include "document/MessageLogPrompter.h"
#include "settings/SettingsStore.h"
#include "views/InspectionReport.h"
#include "views/PrintLogSink.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace helixor
{

namespace
{

void usage(QTextStream &s)
{
    s << "Usage: helixor-cli print FILE.vis --pdf OUT.pdf [--display-type N] [--log]\n\n"
         "Prints the inspection report of a data file to a PDF file.\n\n"
         "  --pdf OUT.pdf       the PDF file to write (replaced when it exists)\n"
         "  --display-type N    print the graph in display type N (1 overlay, 2 individual\n"
         "                      threads, 3 multi-row linear, 4 3D spiral, 5 single-row\n"
         "                      linear, 6 images, 100 frequency sweep, 110 position sensor)\n"
         "                      instead of the one saved with the file\n"
         "  --log               write the print log lines to standard output\n";
}

bool knownDisplayType(int type)
{
    // The accepted values match the display types listed in usage.
    return (type >= 1 && type <= 6) || type == 100 || type == 110;
}

} // namespace

int runPrintCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString input, pdf;
    // -1 means no override: the display type saved with the file is kept.
    int displayType = -1;
    bool showLog = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage(out);
            return 0;
        }
        // An option given last without its value fails this test. It then falls through to the
        // leading-dash branch and is reported as an unexpected argument.
        if (a == QLatin1String("--pdf") && i + 1 < args.size()) {
            pdf = args[++i];
        } else if (a == QLatin1String("--display-type") && i + 1 < args.size()) {
            bool ok = false;
            displayType = args[++i].toInt(&ok);
            if (!ok || !knownDisplayType(displayType)) {
                err << "helixor-cli print: unknown display type '" << args[i] << "'\n";
                return 2;
            }
        } else if (a == QLatin1String("--log")) {
            showLog = true;
        } else if (a.startsWith(QLatin1Char('-')) || !input.isEmpty()) {
            err << "helixor-cli print: unexpected argument '" << a << "'\n";
            usage(err);
            return 2;
        } else {
            input = a;
        }
    }
    if (input.isEmpty() || pdf.isEmpty()) {
        usage(err);
        return 2;
    }
    // Printing needs fonts, so the command refuses to run without a QGuiApplication.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        err << "helixor-cli print: the graphics system is not initialised\n";
        return 1;
    }
    if (!QFileInfo(input).isFile()) {
        err << "helixor-cli print: no such file: " << input << '\n';
        return 1;
    }

    SettingsStore settings;
    // Nobody is at a screen: the document's messages are printed once it is read, and a
    // question is answered No, so that nothing is done on anyone's behalf.
    MessageLogPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    const bool opened = doc.OnOpenDocument(input);
    // Collected messages are written even when opening failed, so they come before the "cannot
    // read" line.
    for (const QString &text : prompter.texts())
        err << text << '\n';
    if (!opened) {
        err << "helixor-cli print: cannot read " << input << '\n';
        return 1;
    }
    ReportData data = reportFromDocument(doc, ReportSettings::load(settings));
    if (displayType != -1)
        data.graph.displayType = displayType;

    // The sink is always passed to printing. Without --log its lines are simply dropped.
    FunctionPrintLog log([&](const QString &line) {
        if (showLog)
            out << line << '\n';
    });
    QString error;
    if (!printReportToPdf(data, pdf, &log, &error)) {
        err << "helixor-cli print: " << error << '\n';
        return 1;
    }
    return 0;
}

} // namespace helixor
