// helixor-cli due: the cylinders coming due for a hydrostatic test or an eddy-current
// inspection, as a table, CSV, spreadsheet or JSON.
#include "CliCommand.h"
#include "CommandLine.h"
#include "ShopDatabase.h"

#include "core/StreamPrompter.h"
#include "database/HelixorODBCDatabase.h"
#include "reports/ComingDue.h"
#include "reports/ReportExport.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QJsonObject>

namespace helixor::cli
{
namespace
{

// Lists cylinders coming due for retest. runDue checks every option, opens the shop database, and
// asks ReadComingDue for the list using the stored retest intervals and a window of N days counted
// from a start date. It then writes the list one of four ways. The table and the CSV and
// spreadsheet exports share the headings and cells from ComingDueTexts. The JSON lines are built
// directly from each DueCylinder's fields, so a field added to one form does not show up in the
// other.
const char kUsage[] =
    "Usage: helixor-cli due [--days N] [--as-of DATE] [--csv FILE | --xlsx FILE | --json]\n"
    "                       [--dsn NAME|CONNECT-STRING | --file PATH]\n";

const char kDescription[] =
    "Lists the cylinders whose next hydrostatic test or next eddy-current inspection\n"
    "falls within the next N days, grouped by customer: a table on standard output,\n"
    "or the CSV or spreadsheet export of the list, or one JSON object per cylinder.\n"
    "The next dates count from each cylinder's latest hydro test and eddy-current\n"
    "inspection with the months of the \"Retest Intervals\" settings (see\n"
    "helixor-cli settings).\n";

const char kEpilogue[] =
    "Exit status 1 when the database cannot be read or the file cannot be written.\n";

int runDue(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(QStringLiteral("due"), QString::fromLatin1(kUsage),
                   QString::fromLatin1(kDescription), QString::fromLatin1(kEpilogue));
    cl.option(QStringLiteral("days"), QStringLiteral("N"),
              QStringLiteral("the window in days, 0 to 3660 (default 60)"), QStringLiteral("60"));
    cl.option(QStringLiteral("as-of"), QStringLiteral("DATE"),
              QStringLiteral("count from DATE (YYYY-MM-DD) instead of today"));
    cl.option(QStringLiteral("csv"), QStringLiteral("FILE"),
              QStringLiteral("write the list to FILE as CSV"));
    cl.option(QStringLiteral("xlsx"), QStringLiteral("FILE"),
              QStringLiteral("write the list to FILE as a spreadsheet"));
    cl.flag(QStringLiteral("json"),
            QStringLiteral("print one JSON object per cylinder, each on a line"));
    addDatabaseOptions(cl);
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    // The command takes no operands, so the first one given is named in the error.
    if (!cl.operands().isEmpty())
        return cl.usageError(err,
                             QStringLiteral("unexpected argument '%1'").arg(cl.operands().first()));
    const QString csv = cl.value(QStringLiteral("csv"));
    const QString xlsx = cl.value(QStringLiteral("xlsx"));
    const bool json = cl.isSet(QStringLiteral("json"));
    // Counts the output choices given; more than one is rejected, and none means the plain table.
    if (int(!csv.isEmpty()) + int(!xlsx.isEmpty()) + int(json) > 1)
        return cl.usageError(err, QStringLiteral("give one of --csv, --xlsx and --json"));

    ComingDueWindow window;
    bool ok = false;
    // Falls back to the default "60" when --days is absent. Text that is not a number, or a value
    // outside 0..3660, is echoed back in the error.
    window.days = cl.value(QStringLiteral("days")).toInt(&ok);
    if (!ok || window.days < 0 || window.days > 3660)
        return cl.usageError(err, QStringLiteral("--days takes a number of days from 0 to 3660, "
                                                 "not '%1'")
                                      .arg(cl.value(QStringLiteral("days"))));
    // Today's date is the start unless --as-of replaces it. A malformed or impossible date gives
    // an invalid QDate and is rejected.
    window.today = QDate::currentDate();
    if (cl.isSet(QStringLiteral("as-of"))) {
        window.today = QDate::fromString(cl.value(QStringLiteral("as-of")), Qt::ISODate);
        if (!window.today.isValid())
            return cl.usageError(err, QStringLiteral("--as-of takes a date as YYYY-MM-DD, not "
                                                     "'%1'")
                                          .arg(cl.value(QStringLiteral("as-of"))));
    }
    QString dsn, file;
    // Fills either dsn or file from the database options, or stops with the status it returns.
    if (const int rc = databaseOptions(cl, err, dsn, file); rc != CommandLine::GoOn)
        return rc;

    SettingsStore settings;
    StreamPrompter prompter(err, cl.prefix());
    CHelixorODBCDatabase db(settings, prompter);
    if (!openShopDatabase(db, file, dsn, false, cl, err))
        return ExitFailure;
    QString error;
    // A failed read comes back empty with the reason in error, which is printed with the command
    // prefix.
    const auto due = ReadComingDue(db, RetestIntervals::load(settings), window, &error);
    if (!due) {
        err << cl.prefix() << error << '\n';
        return ExitFailure;
    }

    const QStringList headings = ComingDueTexts::headings();
    QList<QStringList> rows;
    // The cell rows are built once and used for the table and both exports.
    for (const DueCylinder &c : *due)
        rows << ComingDueTexts::cells(c);
    if (!csv.isEmpty() || !xlsx.isEmpty()) {
        ListRowSource source(headings, rows);
        // This branch needs one of the two files, so an empty csv means --xlsx was given.
        const ReportExport::Result written = csv.isEmpty()
                                                 ? ReportExport::writeXlsx(xlsx, source, prompter)
                                                 : ReportExport::writeCsv(csv, source, prompter);
        // Only Result::Written counts as success; any other result exits with status 1.
        return written == ReportExport::Result::Written ? ExitOk : ExitFailure;
    }
    if (!json) {
        writeTable(out, headings, rows);
        return ExitOk;
    }
    for (const DueCylinder &c : *due) {
        // Invalid dates become JSON null rather than an empty string.
        const auto date = [](const QDate &d) {
            return d.isValid() ? QJsonValue(d.toString(Qt::ISODate)) : QJsonValue();
        };
        // One compact object per line, so each cylinder can be read as its own JSON document.
        writeJsonLine(out, QJsonObject{{QStringLiteral("customer"), c.customer},
                                       {QStringLiteral("serialNumber"), c.serialNumber},
                                       {QStringLiteral("manufacturer"), c.manufacturer},
                                       {QStringLiteral("specification"), c.specification},
                                       {QStringLiteral("latestInspectionId"), c.latestInspectionId},
                                       {QStringLiteral("lastHydro"), date(c.lastHydro)},
                                       {QStringLiteral("nextHydro"), date(c.nextHydro)},
                                       {QStringLiteral("hydroDue"), c.hydroDue},
                                       {QStringLiteral("lastEddyCurrent"), date(c.lastEddyCurrent)},
                                       {QStringLiteral("nextEddyCurrent"), date(c.nextEddyCurrent)},
                                       {QStringLiteral("eddyCurrentDue"), c.eddyCurrentDue}});
    }
    return ExitOk;
}

} // namespace

HELIXOR_CLI_CORE_COMMAND("due", "list the cylinders coming due for a retest", runDue);

} // namespace helixor::cli
