// helixor-cli label: fills a label template and prints it to a PDF or PNG file,
// so that a shop can try a template without wasting labels.
#include "CliCommand.h"
#include "CommandLine.h"

#include "views/labels/LabelDocument.h"

#include <QGuiApplication>

namespace helixor::cli
{
namespace
{

// "KEY=VALUE" split at the first '='; false when there is none or KEY is empty.
bool splitAssignment(const QString &text, QString &key, QString &value)
{
    // indexOf gives -1 when there is no '=' and 0 when the text starts with one, so both fail the
    // test. Only the first '=' splits the text: "a=b=c" gives key "a" and value "b=c".
    const int eq = int(text.indexOf(u'='));
    if (eq <= 0)
        return false;
    key = text.left(eq);
    value = text.mid(eq + 1);
    return true;
}

// Turns every value of the option into an (index, value) pair, in command-line order, and keeps
// repeated indexes as separate pairs. It stops at the first bad value and leaves its message in
// bad. "2=ABC" gives {2, "ABC"}. "x=ABC" fails because toInt clears ok, and "1000=ABC" fails the 0
// to 999 range.
bool indexedValues(const CommandLine &cl, const QString &option,
                   QList<std::pair<int, QString>> &out, QString &bad)
{
    for (const QString &text : cl.values(option)) {
        QString key;
        QString value;
        bool ok = false;
        // When splitAssignment fails, toInt is never called, so ok stays false and the check below
        // rejects the text.
        const int index = splitAssignment(text, key, value) ? key.toInt(&ok) : -1;
        if (!ok || index < 0 || index > 999) {
            bad = QStringLiteral("--%1 wants N=VALUE with N a number from 0, not '%2'")
                      .arg(option, text);
            return false;
        }
        out.append({index, value});
    }
    return true;
}

// All options are checked before the graphics check and before any drawing. Argument problems go
// through usageError. A missing graphics application and a failed job return ExitFailure.
int runLabel(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(
        QStringLiteral("label"),
        QStringLiteral("Usage: helixor-cli label TEMPLATE.lbl [--set NAME=VALUE]... "
                       "[--barcode N=DATA]... [--image N=FILE]...\n"
                       "                         (--pdf OUT.pdf | --png OUT.png [--dpi N]) "
                       "[--copies N] [--fit]\n"),
        QStringLiteral("Fills a label template and prints it into a PDF or PNG file instead of "
                       "on the label printer.\n"),
        QStringLiteral("Texts go by object name; a name the template lacks is reported and "
                       "left out, as a printed label leaves it out. Bar codes and images go by "
                       "their number in the template, the first being 0. The label fails "
                       "whole (exit status 1, no file written) when the template cannot be "
                       "read, a bar code cannot hold its data or a picture cannot be read.\n"));
    cl.option(QStringLiteral("set"), QStringLiteral("NAME=VALUE"),
              QStringLiteral("the text of the object NAME (a bar code's data)"));
    cl.option(QStringLiteral("barcode"), QStringLiteral("N=DATA"),
              QStringLiteral("the data of the template's bar code N"));
    cl.option(QStringLiteral("image"), QStringLiteral("N=FILE"),
              QStringLiteral("the picture of the template's image N"));
    cl.option(QStringLiteral("pdf"), QStringLiteral("OUT.pdf"),
              QStringLiteral("write the label to this PDF file (replaced when it exists)"));
    cl.option(QStringLiteral("png"), QStringLiteral("OUT.png"),
              QStringLiteral("write the label to this PNG picture (replaced when it exists)"));
    cl.option(QStringLiteral("dpi"), QStringLiteral("N"),
              QStringLiteral("dots per inch of the PNG picture, 72 to 1200 (default 300)"),
              QStringLiteral("300"));
    cl.option(QStringLiteral("copies"), QStringLiteral("N"),
              QStringLiteral("number of labels, 1 to 99 (PDF pages; default 1)"),
              QStringLiteral("1"));
    cl.flag(QStringLiteral("fit"),
            QStringLiteral("list the texts that had to shrink to fit their boxes, or do not fit"));
    // Any result other than GoOn is already the exit code, for example after --help.
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    const QStringList operands = cl.operands();
    if (operands.size() > 1)
        return cl.usageError(err, QStringLiteral("unexpected argument '%1'").arg(operands[1]));
    const bool pdf = cl.isSet(QStringLiteral("pdf"));
    const bool png = cl.isSet(QStringLiteral("png"));
    // pdf == png is true both when neither option is set and when both are, so exactly one output
    // kind must be chosen.
    if (operands.isEmpty() || pdf == png)
        return cl.usageError(err);
    bool ok = false;
    // --dpi has the default "300", so this parse succeeds when the option is absent. The range is
    // checked for PDF output too.
    const int dpi = cl.value(QStringLiteral("dpi")).toInt(&ok);
    if (!ok || dpi < 72 || dpi > 1200)
        return cl.usageError(err, QStringLiteral("--dpi wants a number from 72 to 1200"));
    const int copies = cl.value(QStringLiteral("copies")).toInt(&ok);
    if (!ok || copies < 1 || copies > 99)
        return cl.usageError(err, QStringLiteral("--copies wants a number from 1 to 99"));

    LabelJob job;
    job.templatePath = operands.first();
    // The copy count travels in the job text. With --copies 3 the text is "Helixor,3".
    job.jobText = QStringLiteral("Helixor,%1").arg(copies);
    for (const QString &text : cl.values(QStringLiteral("set"))) {
        QString name;
        QString value;
        // A --set without '=' or with an empty name is a usage error. Repeated names are all kept,
        // in order.
        if (!splitAssignment(text, name, value))
            return cl.usageError(err, QStringLiteral("--set wants NAME=VALUE, not '%1'").arg(text));
        job.texts.append({name, value});
    }
    QString bad;
    // Thanks to ||, the --image values are read only when every --barcode value parsed, so bad
    // holds the first failure only.
    if (!indexedValues(cl, QStringLiteral("barcode"), job.barcodes, bad) ||
        !indexedValues(cl, QStringLiteral("image"), job.images, bad))
        return cl.usageError(err, bad);
    // Drawing needs the QGuiApplication that main creates. A plain QCoreApplication is refused
    // with exit status 1.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        err << cl.prefix() << "the graphics system is not initialised\n";
        return ExitFailure;
    }

    LabelOutput output;
    output.kind = pdf ? LabelOutput::Kind::Pdf : LabelOutput::Kind::Png;
    output.target = cl.value(pdf ? QStringLiteral("pdf") : QStringLiteral("png"));
    output.dpi = dpi;
    // The same document, built for the chosen output, is used for the name check and then handed
    // to runLabelJob.
    LabelDocument document(output);
    // Names the template lacks are left out like on a printed label, but
    // someone trying a template wants to hear of them.
    if (document.Open(job.templatePath)) {
        // These warnings go only to err and do not change the exit status. When Open fails here,
        // no names are checked, but the job below still runs.
        for (const auto &[name, value] : job.texts)
            if (document.GetIndexByName(name) < 0)
                err << cl.prefix() << "the template has no object named '" << name << "'\n";
        document.Close();
    }
    QString why;
    // On failure, why holds the text that is printed after the command prefix.
    if (!runLabelJob(&document, job, &why)) {
        err << cl.prefix() << why << '\n';
        return ExitFailure;
    }
    // The fits are read after the job has run. A text printed at its designed size produces no
    // line. One designed at 12 pt and printed at 9 pt gives "shrunk from 12 to 9 pt".
    if (cl.isSet(QStringLiteral("fit"))) {
        for (const LabelTextFit &fit : document.textFits()) {
            if (!fit.fits)
                out << fit.name << ": does not fit its box even at " << fit.pointSize << " pt\n";
            else if (fit.pointSize < fit.designedSize)
                out << fit.name << ": shrunk from " << fit.designedSize << " to " << fit.pointSize
                    << " pt\n";
        }
    }
    return ExitOk;
}

} // namespace

HELIXOR_CLI_COMMAND("label", "fill a label template and print it to a PDF or PNG file", runLabel);

} // namespace helixor::cli
