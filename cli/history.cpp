// helixor-cli history: a cylinder's stored inspections laid over the newest one, listed and
// drawn as the history display draws them.
#include "CliCommand.h"
#include "CommandLine.h"
#include "ShopDatabase.h"

#include "core/DisplayTypes.h"
#include "core/StreamPrompter.h"
#include "database/HelixorODBCDatabase.h"
#include "records/HistoryOverlay.h"
#include "settings/SettingsStore.h"
#include "views/GraphPainter.h"

#include <QJsonArray>
#include <QJsonObject>

namespace helixor::cli
{
namespace
{

// The usage text passes through QString::fromLatin1 when the CommandLine is built, so these
// strings are read as Latin-1 and not as UTF-8.
const char kUsage[] = "Usage: helixor-cli history SERIAL [--png FILE [--width W] [--height H] "
                      "[--black]] [--json]\n"
                      "                           [--dsn NAME|CONNECT-STRING | --file PATH]\n";

const char kDescription[] =
    "Reads the stored inspections of the cylinder SERIAL with their data files and\n"
    "lays the filtered signal of each, folded onto one turn, over the newest one:\n"
    "each recording counts its angles from where its probe started, so each is\n"
    "turned by the shift that correlates best. Lists every inspection with its\n"
    "shift, or why it was not overlaid (another probe model or thread type, no\n"
    "data file); with --png draws the history display into FILE.\n";

const char kEpilogue[] = "Exit status 1 when the database cannot be read, no inspection of "
                         "SERIAL has a\nreadable data file, or the picture cannot be written.\n";

// Turns the stored result code into the word that both the text output and the JSON output print:
// 1 is "passed", 2 is "failed", and any other value, 0 or negative included, gives
// "not-determined".
QString resultWord(int result)
{
    return result == 1   ? QStringLiteral("passed")
           : result == 2 ? QStringLiteral("failed")
                         : QStringLiteral("not-determined");
}

// Builds the JSON object for one visit. The reference visit gets "reference": true and no shift.
// An earlier visit that was overlaid gets its shift in degrees. An earlier visit that was not
// overlaid gets the reason in its place.
QJsonObject visitJson(const HistoryVisit &v, bool reference)
{
    QJsonObject o{{QStringLiteral("id"), v.inspectionId},
                  {QStringLiteral("date"), v.inspectionDate.date().toString(Qt::ISODate)},
                  {QStringLiteral("result"), resultWord(v.result)},
                  {QStringLiteral("overlaid"), v.overlaid}};
    if (reference)
        o.insert(QStringLiteral("reference"), true);
    else if (v.overlaid)
        o.insert(QStringLiteral("shiftDegrees"), v.alignment.shiftDegrees());
    else
        o.insert(QStringLiteral("reason"), v.reason);
    QJsonArray cracks;
    // Crack angles of an overlaid visit pass through its alignment, so they are given in the
    // reference's frame. A visit that was not overlaid has no shift to apply, so its angles stay
    // as it recorded them.
    for (int angle : v.crackAngles)
        cracks.append(v.overlaid ? v.alignedCrackAngle(angle) : angle);
    o.insert(QStringLiteral("cracks"), cracks);
    return o;
}

// Covers the same three cases as visitJson, as one text line: the date, the result word, then the
// reference mark, the shift or the reason. Crack angles appear only in the JSON output.
QString visitLine(const HistoryVisit &v, bool reference)
{
    QString text = v.inspectionDate.date().toString(Qt::ISODate) + QStringLiteral("  ") +
                   resultWord(v.result) + QStringLiteral("  ");
    if (reference)
        text += QStringLiteral("reference");
    else if (v.overlaid)
        text += QStringLiteral("shifted %1 degrees").arg(v.alignment.shiftDegrees());
    else
        text += QStringLiteral("not overlaid: ") + v.reason;
    return text;
}

// Parses a size option into value and accepts only an integer from 100 to 10000, both ends
// included: "1200" passes, while "50" and "12px" fail. value is overwritten even when the check
// fails.
bool sizeOption(const CommandLine &cl, const QString &name, int &value)
{
    bool ok = false;
    value = cl.value(name).toInt(&ok);
    return ok && value >= 100 && value <= 10000;
}

int runHistory(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(QStringLiteral("history"), QString::fromLatin1(kUsage),
                   QString::fromLatin1(kDescription), QString::fromLatin1(kEpilogue));
    cl.option(QStringLiteral("png"), QStringLiteral("FILE"),
              QStringLiteral("draw the history display into FILE"));
    cl.option(QStringLiteral("width"), QStringLiteral("W"),
              QStringLiteral("picture width in pixels (default 1200)"), QStringLiteral("1200"));
    cl.option(QStringLiteral("height"), QStringLiteral("H"),
              QStringLiteral("picture height in pixels (default 800)"), QStringLiteral("800"));
    cl.flag(QStringLiteral("black"), QStringLiteral("draw on black, as the screen does"));
    cl.flag(QStringLiteral("json"),
            QStringLiteral("print one JSON object per inspection, each on a line"));
    addDatabaseOptions(cl);
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    // Exactly one operand, the serial, is accepted. With two or more, the error names the second
    // one, so "history A1 B2" reports 'B2'.
    if (cl.operands().size() != 1)
        return cl.usageError(
            err, cl.operands().isEmpty()
                     ? QStringLiteral("a serial number is needed")
                     : QStringLiteral("unexpected argument '%1'").arg(cl.operands().at(1)));
    const QString serial = cl.operands().first().trimmed();
    int width = 0, height = 0;
    // The sizes are checked even without --png, so a bad --width stops the command before the
    // database is opened. The defaults "1200" and "800" always pass.
    if (!sizeOption(cl, QStringLiteral("width"), width) ||
        !sizeOption(cl, QStringLiteral("height"), height))
        return cl.usageError(err, QStringLiteral("--width and --height take 100 to 10000 pixels"));
    QString dsn, file;
    if (const int rc = databaseOptions(cl, err, dsn, file); rc != CommandLine::GoOn)
        return rc;

    SettingsStore settings;
    StreamPrompter prompter(err, cl.prefix());
    CHelixorODBCDatabase db(settings, prompter);
    // The database is opened only after every argument has been checked, so a usage error never
    // reaches it.
    if (!openShopDatabase(db, file, dsn, false, cl, err))
        return ExitFailure;
    QString error;
    const auto overlay = LoadStoredHistory(db, serial, &error);
    // When LoadStoredHistory gives nothing back, the text it put in error is printed with the
    // command prefix and the exit status is 1. Nothing has been printed to out at that point.
    if (!overlay) {
        err << cl.prefix() << error << '\n';
        return ExitFailure;
    }

    // The reference visit is always printed first, followed by the earlier visits in the order
    // overlay->earlier holds them.
    const bool json = cl.isSet(QStringLiteral("json"));
    if (json)
        writeJsonLine(out, visitJson(overlay->reference, true));
    else
        out << visitLine(overlay->reference, true) << '\n';
    for (const HistoryVisit &v : overlay->earlier) {
        if (json)
            writeJsonLine(out, visitJson(v, false));
        else
            out << visitLine(v, false) << '\n';
    }

    const QString png = cl.value(QStringLiteral("png"));
    if (png.isEmpty())
        return ExitOk;
    GraphData data;
    data.displayType = DisplayType::History;
    // The painter gets a pointer into overlay, which stays alive until runHistory returns, so the
    // pointer is valid for the whole render.
    data.history = &*overlay;
    // The last argument is the negation of --black, so without the flag the picture is drawn the
    // other way from the screen.
    if (!GraphPainter::renderToImageFile(data, png, width, height, QStringLiteral("PNG"),
                                         !cl.isSet(QStringLiteral("black")))) {
        err << cl.prefix() << "the picture could not be written to " << png << '\n';
        return ExitFailure;
    }
    return ExitOk;
}

} // namespace

// Registers runHistory as the handler of "history", with its one-line summary.
HELIXOR_CLI_COMMAND("history", "lay a cylinder's stored inspections over one another", runHistory);

} // namespace helixor::cli
