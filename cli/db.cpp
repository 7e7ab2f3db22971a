// helixor-cli db: open a shop database, bring it to the current schema and
// report what it holds.
#include "CliCommand.h"
#include "CommandLine.h"
#include "ShopDatabase.h"
#include "core/StreamPrompter.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace helixor::cli
{

namespace
{

// These are the tables whose rows info and check count. A table whose count query fails is left
// out of "rows" rather than shown as 0.
const char *const kTables[] = {"Version",
                               "Settings",
                               "ShopInfo",
                               "Customers",
                               "Inspectors",
                               "CalibrationRecords",
                               "InspectionRecords",
                               "DataFiles",
                               "HydroRecords",
                               "SelectionValues",
                               "SpecificationData",
                               "KTTestRecords",
                               "KTTestRecordsDetails"};

const char kUsage[] =
    "Usage: helixor-cli db upgrade|info|check [--dsn NAME|CONNECT-STRING | --file PATH] "
    "[--json]\n";

// %1 is filled with the schema version the code upgrades to.
QString description()
{
    return QStringLiteral(
               "Opens the shop database and brings its schema to version %1 (every action\n"
               "does this first).\n"
               "  upgrade   only that; creates the SQLite file of --file when it does not "
               "exist\n"
               "  info      prints the version, dialect and the row count of every table\n"
               "  check     also checks the placeholder rows (blank calibration record, "
               "blank\n"
               "            hydro record, hidden inspector \"None\", a shop)\n")
        .arg(CHelixorODBCDatabase::CurrentSchemaVersion);
}

// Returns false both when the query fails and when the count is 0, so a failed query is reported
// as a missing row.
bool rowExists(CHelixorODBCDatabase &db, const QString &sql, const QVariantList &values)
{
    qint64 n = 0;
    return db.selectInt(sql, values, n) && n > 0;
}

} // namespace

// db save and db open (cli/db_inspections.cpp).
int dbInspectionCommand(const QStringList &args, QTextStream &out, QTextStream &err);

int dbCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // save and open go to their own parser before any option is read, because they take --out and
    // have their own usage. Only the first argument is checked: "db --json save" is parsed here,
    // and "save" is then rejected as an action.
    if (!args.isEmpty() &&
        (args.first() == QLatin1String("save") || args.first() == QLatin1String("open")))
        return dbInspectionCommand(args, out, err);
    CommandLine cl(QStringLiteral("db"), QString::fromLatin1(kUsage), description(),
                   QStringLiteral("Without --dsn or --file the database of the settings (section "
                                  "\"Database\") is used.\n"
                                  "Inspections: helixor-cli db save|open --help\n"));
    addDatabaseOptions(cl);
    cl.flag(QStringLiteral("json"), QStringLiteral("print a JSON object instead of text"));
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    const QStringList operands = cl.operands();
    // value(0) gives an empty string when there is no operand, which the check below turns into a
    // usage error.
    const QString action = operands.value(0);
    if (operands.size() > 1)
        return cl.usageError(err, QStringLiteral("unexpected argument '%1'").arg(operands[1]));
    if (action != QLatin1String("upgrade") && action != QLatin1String("info") &&
        action != QLatin1String("check"))
        return cl.usageError(err);
    const bool json = cl.isSet(QStringLiteral("json"));
    QString dsn, file;
    if (const int rc = databaseOptions(cl, err, dsn, file); rc != CommandLine::GoOn)
        return rc;

    SettingsStore settings;
    StreamPrompter prompter(err);
    CHelixorODBCDatabase db(settings, prompter);
    // The shop ID from the settings is set before the open, so the database opens with it as the
    // current shop.
    const ShopInformation shopLoaded = ShopInformation::load(settings);
    db.setCurrentShopId(shopLoaded.shopId);
    // Only upgrade may create the SQLite file of --file; info and check fail on a missing file.
    if (!openShopDatabase(db, file, dsn, action == QLatin1String("upgrade"), cl, err))
        return ExitFailure;
    // Only for the database named in the settings is the current shop ID, as it stands after the
    // open, written back to the settings. The loaded values are passed along too.
    if (file.isEmpty() && dsn.isEmpty()) {
        ShopInformation shop = shopLoaded;
        shop.shopId = db.currentShopId();
        shop.save(settings, shopLoaded);
    }

    int version = 0;
    // The return value is ignored: if the read fails, version stays 0, which check then reports as
    // a problem.
    db.ReadSchemaVersion(version);
    QJsonObject result{{"version", version},
                       {"dialect", dialectName(db.dialect())},
                       {"dbms", db.dbmsName()},
                       {"currentShopId", db.currentShopId()},
                       {"blankCalibrationRecordId", db.blankCalibrationRecordId()},
                       {"blankHydroRecordId", db.blankHydroRecordId()}};
    QJsonObject counts;
    // upgrade prints no row counts, only the version and IDs.
    if (action != QLatin1String("upgrade")) {
        for (const char *table : kTables) {
            qint64 n = 0;
            if (db.selectInt(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table), {}, n))
                counts.insert(QLatin1String(table), n);
        }
        result.insert(QStringLiteral("rows"), counts);
    }
    QJsonArray problems;
    if (action == QLatin1String("check")) {
        // A version of 0 or less gets the longer message; any other version that differs from the
        // current one is simply named.
        if (version <= 0)
            // The program takes such a database as current and upgrades
            // nothing, so tables and columns added since version 1 may be
            // missing and fail only when first used.
            problems << QStringLiteral("schema version is %1: the program takes it as current "
                                       "and upgrades nothing; tables and columns of later "
                                       "versions may be missing")
                            .arg(version);
        else if (version != CHelixorODBCDatabase::CurrentSchemaVersion)
            problems << QStringLiteral("schema version is %1").arg(version);
        if (!rowExists(db, QStringLiteral("SELECT COUNT(*) FROM CalibrationRecords WHERE ID = ?"),
                       {db.blankCalibrationRecordId()}))
            problems << QStringLiteral("the blank calibration record is missing");
        if (!rowExists(db, QStringLiteral("SELECT COUNT(*) FROM HydroRecords WHERE ID = ?"),
                       {db.blankHydroRecordId()}))
            problems << QStringLiteral("the blank hydro record is missing");
        // The blank hydro record must be tested by an inspector named "None" whose IsDeleted is 1;
        // a row missing on either side of the join counts as the same problem.
        if (!rowExists(db,
                       QStringLiteral("SELECT COUNT(*) FROM HydroRecords, Inspectors WHERE "
                                      "HydroRecords.ID = ? AND Inspectors.ID = "
                                      "HydroRecords.TestedByID AND Inspectors.Name = ? AND "
                                      "Inspectors.IsDeleted = 1"),
                       {db.blankHydroRecordId(), QStringLiteral("None")}))
            problems << QStringLiteral("the blank hydro record is not tested by the hidden "
                                       "inspector \"None\"");
        if (!rowExists(db, QStringLiteral("SELECT COUNT(*) FROM ShopInfo WHERE ID = ?"),
                       {db.currentShopId()}))
            problems << QStringLiteral("the current shop is missing");
        result.insert(QStringLiteral("problems"), problems);
    }

    if (json) {
        out << QJsonDocument(result).toJson(QJsonDocument::Indented);
    } else {
        out << "version: " << version << '\n'
            << "dialect: " << dialectName(db.dialect()) << " (" << db.dbmsName() << ")\n"
            << "current shop ID: " << db.currentShopId() << '\n'
            << "blank calibration record ID: " << db.blankCalibrationRecordId() << '\n'
            << "blank hydro record ID: " << db.blankHydroRecordId() << '\n';
        // QJsonObject keeps its keys sorted, so the text lists the tables alphabetically, not in
        // kTables order.
        for (auto it = counts.begin(); it != counts.end(); ++it)
            out << "rows " << it.key() << ": " << it.value().toInteger() << '\n';
        for (const auto &p : problems)
            out << "problem: " << p.toString() << '\n';
        if (action == QLatin1String("check") && problems.isEmpty())
            out << "check: ok\n";
    }
    // Only check can find problems, so info and upgrade exit with 0 once the database is open.
    return problems.isEmpty() ? ExitOk : ExitFailure;
}

HELIXOR_CLI_CORE_COMMAND("db", "open or upgrade a shop database, show its version and contents",
                         dbCommand);

} // namespace helixor::cli
