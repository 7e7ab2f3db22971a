// helixor-cli search: the inspection list of the search filter, as a table,
// CSV, spreadsheet or JSON.
#include "CliCommand.h"
#include "CommandLine.h"
#include "ShopDatabase.h"

#include "core/StreamPrompter.h"
#include "database/HelixorODBCDatabase.h"
#include "reports/InspectionListModel.h"
#include "reports/InspectionListQuery.h"
#include "reports/InspectionSearchFilter.h"
#include "reports/QueryChoices.h"
#include "reports/ReportColumns.h"
#include "reports/ReportExport.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QJsonObject>

namespace helixor::cli
{
namespace
{

const char kUsage[] =
    "Usage: helixor-cli search [FILTER OPTIONS] [--columns IDS] [--csv FILE | --xlsx FILE | "
    "--json]\n"
    "                          [--dsn NAME|CONNECT-STRING | --file PATH]\n";

const char kDescription[] =
    "Lists the inspections (or with --hydro the hydrostatic tests) the search filter\n"
    "selects, as the Inspection List does: a table on standard output, or the CSV\n"
    "or spreadsheet export of the list, or one JSON object per row. Patterns\n"
    "(--serial, --tracking) take % for any text and _ for any one character.\n"
    "Dates are YYYY-MM-DD; the upper bounds include their whole day. Customer,\n"
    "inspector and shop are names as the search dialog lists them.\n";

const char kEpilogue[] =
    "Columns: IDs of the report columns, separated by commas (default\n"
    "0,2,3,7,5,1,8,4). Exit status 1 when the list cannot be read or written, or\n"
    "a name is not known.\n";

// A date option's value; false after saying what is wrong.
bool dateOption(const CommandLine &cl, const QString &name, int &enabled, DateValue &date,
                QTextStream &err)
{
    // An option that is not set leaves enabled and date as the filter already holds them and
    // counts as success.
    if (!cl.isSet(name))
        return true;
    // Only the strict ISO form passes: a value such as 31/12 or a day past the end of its month
    // yields an invalid QDate.
    const QDate d = QDate::fromString(cl.value(name), Qt::ISODate);
    if (!d.isValid()) {
        err << cl.prefix() << "--" << name << " takes a date as YYYY-MM-DD, not '" << cl.value(name)
            << "'\n";
        return false;
    }
    // The enabled flag is set only once the date has parsed, so a rejected value never switches a
    // bound on.
    enabled = 1;
    date = DateValue::fromDate(d);
    return true;
}

// The record ID of a name of a drop-down of the search dialog; 0 after saying
// that no such name is listed.
int choiceId(const QList<QueryChoice> &choices, const QString &name, const char *what,
             const CommandLine &cl, QTextStream &err)
{
    // The scan is linear and the comparison exact and case-sensitive, so "acme" does not match
    // "Acme"; when two entries share a name, the first one's id is returned.
    for (const QueryChoice &c : choices) {
        if (c.name == name)
            return c.id;
    }
    err << cl.prefix() << "no " << what << " is named '" << name << "'\n";
    return 0;
}

// Validates every option before touching the database, then opens it, turns customer, inspector
// and shop names into record IDs, builds the list query and streams its rows. The rows go to
// exactly one destination: a CSV or spreadsheet export, JSON lines, or a text table.
int runSearch(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(QStringLiteral("search"), QString::fromLatin1(kUsage),
                   QString::fromLatin1(kDescription), QString::fromLatin1(kEpilogue));
    cl.option(QStringLiteral("serial"), QStringLiteral("PATTERN"),
              QStringLiteral("cylinder serial numbers like PATTERN"));
    cl.option(QStringLiteral("from"), QStringLiteral("DATE"),
              QStringLiteral("inspected (hydro tested) on or after DATE"));
    cl.option(QStringLiteral("to"), QStringLiteral("DATE"),
              QStringLiteral("inspected (hydro tested) on or before DATE"));
    cl.option(QStringLiteral("manufactured-from"), QStringLiteral("DATE"),
              QStringLiteral("manufactured on or after DATE"));
    cl.option(QStringLiteral("manufactured-to"), QStringLiteral("DATE"),
              QStringLiteral("manufactured on or before DATE"));
    cl.option(QStringLiteral("customer"), QStringLiteral("NAME"), QStringLiteral("the customer"));
    cl.option(QStringLiteral("inspector"), QStringLiteral("NAME"),
              QStringLiteral("inspected by (with --hydro: hydro tested by)"));
    cl.option(QStringLiteral("shop"), QStringLiteral("NAME"), QStringLiteral("the shop"));
    cl.option(QStringLiteral("manufacturer"), QStringLiteral("NAME"),
              QStringLiteral("the cylinder manufacturer"));
    cl.option(QStringLiteral("result"), QStringLiteral("RESULT"),
              QStringLiteral("not-determined, passed or failed (with --hydro: the disposition "
                             "A to E)"));
    cl.option(QStringLiteral("tracking"), QStringLiteral("PATTERN"),
              QStringLiteral("customer tracking numbers like PATTERN"));
    cl.option(QStringLiteral("eddy-current"), QStringLiteral("yes|no"),
              QStringLiteral("with --hydro: whether an eddy-current inspection was done"));
    cl.flag(QStringLiteral("deleted"), QStringLiteral("list deleted records too"));
    cl.flag(QStringLiteral("hydro"), QStringLiteral("search the hydrostatic tests"));
    cl.option(QStringLiteral("columns"), QStringLiteral("IDS"), QStringLiteral("the columns"));
    cl.option(QStringLiteral("csv"), QStringLiteral("FILE"),
              QStringLiteral("write the list to FILE as CSV"));
    cl.option(QStringLiteral("xlsx"), QStringLiteral("FILE"),
              QStringLiteral("write the list to FILE as a spreadsheet"));
    cl.flag(QStringLiteral("json"),
            QStringLiteral("print one JSON object per row, each on a line"));
    addDatabaseOptions(cl);
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    // The search takes no operands; the first stray one is named in the error.
    if (!cl.operands().isEmpty())
        return cl.usageError(err,
                             QStringLiteral("unexpected argument '%1'").arg(cl.operands().first()));
    const QString csv = cl.value(QStringLiteral("csv"));
    const QString xlsx = cl.value(QStringLiteral("xlsx"));
    const bool json = cl.isSet(QStringLiteral("json"));
    // Each output choice counts as 1, so "--csv a.csv --json" sums to 2 and is refused; a sum of 0
    // means the text table.
    if (int(!csv.isEmpty()) + int(!xlsx.isEmpty()) + int(json) > 1)
        return cl.usageError(err, QStringLiteral("give one of --csv, --xlsx and --json"));

    InspectionSearchFilter filter;
    filter.hydroMode = cl.isSet(QStringLiteral("hydro"));
    filter.serialNumber = cl.value(QStringLiteral("serial"));
    filter.customerTrackingNo = cl.value(QStringLiteral("tracking"));
    filter.manufacturer = cl.value(QStringLiteral("manufacturer"));
    filter.showDeleted = cl.isSet(QStringLiteral("deleted")) ? 1 : 0;
    // Evaluation stops at the first bad date. dateOption has already printed the reason, so
    // ExitUsage is returned directly rather than through usageError, which would report again.
    if (!dateOption(cl, QStringLiteral("from"), filter.dateFromEnabled, filter.dateFrom, err) ||
        !dateOption(cl, QStringLiteral("to"), filter.dateToEnabled, filter.dateTo, err) ||
        !dateOption(cl, QStringLiteral("manufactured-from"), filter.mfgFromEnabled, filter.mfgFrom,
                    err) ||
        !dateOption(cl, QStringLiteral("manufactured-to"), filter.mfgToEnabled, filter.mfgTo, err))
        return ExitUsage;
    if (cl.isSet(QStringLiteral("result"))) {
        const QString r = cl.value(QStringLiteral("result"));
        static const QStringList results{QStringLiteral("not-determined"), QStringLiteral("passed"),
                                         QStringLiteral("failed")};
        // In hydro mode the code is the letter's code point, so "C" gives 67, and lowercase
        // letters are refused. Otherwise it is the position in the list: not-determined 0, passed
        // 1, failed 2. A hydro letter given without --hydro, or a word given with it, falls
        // through to the error.
        if (filter.hydroMode && r.size() == 1 && r.at(0) >= u'A' && r.at(0) <= u'E')
            filter.resultCode = r.at(0).unicode();
        else if (!filter.hydroMode && results.contains(r))
            filter.resultCode = int(results.indexOf(r));
        else
            return cl.usageError(err, QStringLiteral("unknown result '%1'").arg(r));
    }
    if (cl.isSet(QStringLiteral("eddy-current"))) {
        const QString e = cl.value(QStringLiteral("eddy-current"));
        if (e != QLatin1String("yes") && e != QLatin1String("no"))
            return cl.usageError(err, QStringLiteral("--eddy-current takes yes or no"));
        // yes is stored as 1 and no as 0.
        filter.eddyCurrentPerformed = e == QLatin1String("yes") ? 1 : 0;
    }
    // --columns replaces the default selection entirely rather than adding to it.
    QList<int> columns = ReportColumns::defaultSelection();
    if (cl.isSet(QStringLiteral("columns"))) {
        columns.clear();
        // Pieces are trimmed, so "0, 2,5" gives 0, 2, 5 in that order. "0,,2" fails because the
        // empty piece does not parse, and "1,1" fails as a repeat.
        for (const QString &id : cl.value(QStringLiteral("columns")).split(u',')) {
            bool ok = false;
            const int n = id.trimmed().toInt(&ok);
            if (!ok || !ReportColumns::isValidId(n) || columns.contains(n))
                return cl.usageError(err,
                                     QStringLiteral("unknown or repeated column '%1'").arg(id));
            columns << n;
        }
    }
    QString dsn, file;
    // Fills either dsn or file from the database options; a result other than GoOn ends the
    // command with that code.
    if (const int rc = databaseOptions(cl, err, dsn, file); rc != CommandLine::GoOn)
        return rc;

    SettingsStore settings;
    StreamPrompter prompter(err, cl.prefix());
    CHelixorODBCDatabase db(settings, prompter);
    // The shop ID from the settings is applied before the database is opened.
    db.setCurrentShopId(ShopInformation::load(settings).shopId);
    if (!openShopDatabase(db, file, dsn, false, cl, err))
        return ExitFailure;
    // The choice lists are loaded only when a name has to be resolved, so a search without these
    // options never reads them.
    if (cl.isSet(QStringLiteral("customer")) || cl.isSet(QStringLiteral("inspector")) ||
        cl.isSet(QStringLiteral("shop"))) {
        InspectionQueryChoices choices;
        QString error;
        if (!InspectionQueryChoices::Load(db, choices, &error)) {
            err << cl.prefix() << error << '\n';
            return ExitFailure;
        }
        // An option that is not set leaves both filter fields untouched and succeeds. Otherwise
        // both the name and the looked-up ID are stored, and an ID of 0 reports failure.
        const auto pick = [&](const char *option, const QList<QueryChoice> &list, const char *what,
                              QString &name, int &id) {
            const QString option_ = QLatin1String(option);
            if (!cl.isSet(option_))
                return true;
            name = cl.value(option_);
            id = choiceId(list, name, what, cl, err);
            return id != 0;
        };
        // Evaluation stops at the first unknown name, whose message choiceId has already printed;
        // this ends with ExitFailure, not a usage error.
        if (!pick("customer", choices.customers, "customer", filter.customerName,
                  filter.customerID) ||
            !pick("inspector", choices.inspectors, "inspector", filter.inspectorName,
                  filter.inspectorID) ||
            !pick("shop", choices.shops, "shop", filter.shopName, filter.shopID))
            return ExitFailure;
    }

    const InspectionListQuery query =
        InspectionListQuery::build(columns, filter, filter.hydroMode, std::nullopt, db.dialect(),
                                   db.blankCalibrationRecordId());
    const bool provincePostal =
        PreferenceValues::load(settings).printProvincePostalInsteadOfStateZip;
    // Dates as a script reads them, whatever the user's locale.
    InspectionListCursor rows(db, columns, provincePostal, QLocale::c());
    if (!rows.open(query)) {
        err << cl.prefix() << rows.error() << '\n';
        return ExitFailure;
    }
    if (!csv.isEmpty() || !xlsx.isEmpty()) {
        const ReportExport::Result written = csv.isEmpty()
                                                 ? ReportExport::writeXlsx(xlsx, rows, prompter)
                                                 : ReportExport::writeCsv(csv, rows, prompter);
        return written == ReportExport::Result::Written ? ExitOk : ExitFailure;
    }
    // Headings are read once, before the loop, because they become the keys of each JSON object.
    const QStringList headings = rows.headings();
    QList<QStringList> table;
    InspectionListRow row;
    // Table rows are collected in memory and printed only after the loop, whereas each JSON line
    // is written as soon as its row arrives.
    while (rows.nextRow(row)) {
        if (!json) {
            table << row.texts;
            continue;
        }
        // Each object holds id, "deleted" only when true, then heading-to-text pairs. The loop
        // stops at the shorter of headings and texts. Because insert replaces an existing key, a
        // heading named "id" or "deleted" overwrites that entry.
        QJsonObject o{{QStringLiteral("id"), row.id}};
        if (row.isDeleted)
            o.insert(QStringLiteral("deleted"), true);
        for (qsizetype c = 0; c < headings.size() && c < row.texts.size(); ++c)
            o.insert(headings[c], row.texts[c]);
        writeJsonLine(out, o);
    }
    // A false nextRow may mean either the end or a read error; error() distinguishes them. JSON
    // lines written before the error stay on standard output, but the table is not printed.
    if (!rows.error().isEmpty()) {
        err << cl.prefix() << rows.error() << '\n';
        return ExitFailure;
    }
    if (!json)
        writeTable(out, headings, table);
    return ExitOk;
}

} // namespace

// Registers runSearch under the name "search".
HELIXOR_CLI_CORE_COMMAND("search", "list the inspections a search filter selects", runSearch);

} // namespace helixor::cli
