/*
 * Brings a database schema up to the current version. run reads the stored version, replays the
 * cascade of numbered upgrade steps from it up to version 22, and then postUpgradeChecks loads the
 * blank-record IDs, applies the version-22 fix-ups and the version-23 depth-gauge tables, and
 * creates indexes. runUntil follows the same path but stops at a given target. Each step runs its
 * SQL, message and data-migration actions in order and then stores the next version number, inside
 * a transaction on SQLite and PostgreSQL. The data actions pass the current shop ID and blank
 * hydro record ID through the database object, and later SQL uses them via fillArg.
 */
#include "database/SchemaUpgrader.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QHash>
#include <QSqlQuery>

namespace helixor
{

namespace
{
// Whichever of ';' or ',' comes first is the separator.
int indexOfSeparator(const QString &text)
{
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == u';' || text.at(i) == u',')
            return i;
    return -1;
}
} // namespace

// Traced on "Town; ST, 12345": the first separator gives city Town, and the second splits state ST
// from zip 12345. With one separator, "Town, ST 12345" gives city Town, state "ST 12345" and an
// empty zip; with none, the whole text becomes the state.
SchemaUpgrader::CityStateZip SchemaUpgrader::splitCityStateZip(const QString &text)
{
    CityStateZip out;
    QString rest = text;
    const int first = indexOfSeparator(text);
    if (first >= 0) {
        out.city = text.left(first).trimmed();
        rest = text.mid(first + 1);
    }
    const int second = indexOfSeparator(rest);
    if (second < 0) {
        out.state = rest.trimmed();
    } else {
        out.state = rest.left(second).trimmed();
        out.zip = rest.mid(second + 1).trimmed();
    }
    return out;
}

bool SchemaUpgrader::transactional() const
{
    // Only these two dialects wrap a step in a transaction; on the others each statement stands
    // alone, and a failed step can leave part of its work applied.
    return m_db.dialect() == SqlDialect::SQLite || m_db.dialect() == SqlDialect::PostgreSQL;
}

bool SchemaUpgrader::fail(const QString &what)
{
    // Rolls back the open transaction where there is one, then reports the database's last error
    // under the given heading; it always returns false, so callers can return it directly.
    if (transactional())
        m_db.rollback();
    m_db.reportLastError(what);
    return false;
}

bool SchemaUpgrader::run()
{
    int version = 0;
    // Without a readable version nothing is upgraded, and the user is told that database functions
    // are off.
    if (!m_db.ReadSchemaVersion(version)) {
        m_db.prompter().showMessage(
            QStringLiteral("The database has no schema version. Database functions will not "
                           "be available.\n\n") +
                m_db.lastError(),
            Prompter::Icon::Error);
        return false;
    }
    // Versions 1 to 21 replay every cascade step numbered at or above the stored version, each
    // step storing its number plus one; e.g. version 20 runs the steps numbered 20 and up and ends
    // at 22. Version 0 and versions of 22 and above go straight to the checks.
    if (version >= 1 && version < 22) {
        for (const UpgradeStep &step : UpgradeSteps::cascade()) {
            if (step.number >= version && !runStep(step))
                return false;
        }
        version = 22;
    }
    return postUpgradeChecks(version);
}

bool SchemaUpgrader::runUntil(int target)
{
    int version = 0;
    if (!m_db.ReadSchemaVersion(version))
        return false;
    // Steps below the stored version are skipped and the target's own step is not run, e.g.
    // version 5 with target 10 runs steps 5 to 9.
    for (const UpgradeStep &step : UpgradeSteps::cascade()) {
        if (step.number >= version && step.number < target && !runStep(step))
            return false;
    }
    // The blank hydro record ID is loaded before the fix-ups, because hiddenInspector looks that
    // record up.
    if (target >= 23 && version <= 22) {
        int blankHydro = 0;
        if (!m_db.ReadSettingInt(CHelixorODBCDatabase::BlankHydroRecordID, blankHydro))
            return false;
        m_db.setBlankHydroRecordId(blankHydro);
        if (!version22FixUps())
            return false;
    }
    if (target >= 24 && version <= 23) {
        // The depth-gauge tables are added and version 24 is stored only for a target of at least
        // 24.
        if (!runActions(23, UpgradeSteps::depthGaugeTables()) || !m_db.SetSchemaVersion(24))
            return false;
    }
    return true;
}

bool SchemaUpgrader::runStep(const UpgradeStep &step)
{
    // On transactional dialects a step's actions and its new version number commit together, so a
    // failure rolls back both and the step can run again.
    if (transactional() && !m_db.transaction())
        return fail(QStringLiteral("The database upgrade could not start."));
    if (!runActions(step.number, step.actions))
        return fail(
            QStringLiteral("The database upgrade from version %1 failed.").arg(step.number));
    // Without a transaction the actions are already applied, so a failed version write is only
    // shown to the user and the step still counts as done.
    if (!m_db.SetSchemaVersion(step.number + 1)) {
        if (transactional())
            return fail(
                QStringLiteral("The database upgrade from version %1 failed.").arg(step.number));
        m_db.prompter().showMessage(
            QStringLiteral("Failed to update the database version number. Error code: %1").arg(-1),
            Prompter::Icon::Error);
    }
    if (transactional() && !m_db.commit())
        return fail(
            QStringLiteral("The database upgrade from version %1 failed.").arg(step.number));
    // Step messages are not shown while m_newDatabase is set.
    if (!step.messageAfterVersion.isEmpty() && !m_newDatabase)
        m_db.prompter().showMessage(step.messageAfterVersion);
    return true;
}

bool SchemaUpgrader::runActions(int step, const QList<UpgradeAction> &actions)
{
    for (int i = 0; i < actions.size(); ++i) {
        if (!runAction(actions.at(i)))
            return false;
        // The optional hook is called after each successful action with the step number and the
        // action's index.
        if (m_db.upgradeStatementHook())
            m_db.upgradeStatementHook()(step, i);
    }
    return true;
}

bool SchemaUpgrader::runAction(const UpgradeAction &a)
{
    switch (a.kind) {
    case UpgradeAction::Kind::Sql: {
        const QString &text = a.sql.forDialect(m_db.dialect());
        // An action with no SQL for the current dialect is a no-op that succeeds.
        if (text.isEmpty())
            return true;
        // fillArg fills in the action's integer argument, the current shop ID and the blank hydro
        // record ID, which earlier shopMove and blankHydroRecord actions may have set.
        return m_db.exec(
            UpgradeSteps::fillArg(text, a.intArg, m_db.currentShopId(), m_db.blankHydroRecordId()));
    }
    case UpgradeAction::Kind::Message:
        if (!m_newDatabase)
            m_db.prompter().showMessage(a.message);
        return true;
    case UpgradeAction::Kind::InspectorFixUp:
        return inspectorFixUp();
    case UpgradeAction::Kind::ShopMove:
        return shopMove();
    case UpgradeAction::Kind::BlankHydroRecord:
        return blankHydroRecord();
    case UpgradeAction::Kind::HydroRecompute:
        return hydroRecompute();
    }
    // An unknown action kind fails the step.
    return false;
}

// Every inspection linked to an existing calibration gets that calibration's inspector. Both
// selects run in their own scopes, so their result sets are closed before the updates run on the
// same connection.
bool SchemaUpgrader::inspectorFixUp()
{
    // Calibration ID -> inspector. An inspection whose calibration row does
    // not exist keeps its inspector rather than being reset to nobody.
    QHash<qint64, QVariant> inspectorOfCalibration;
    {
        QSqlQuery q(m_db.connection());
        if (!m_db.select(q, QStringLiteral("SELECT ID, InspectedByID FROM CalibrationRecords")))
            return false;
        while (q.next())
            inspectorOfCalibration.insert(q.value(0).toLongLong(), q.value(1));
    }
    QList<std::pair<qint64, QVariant>> updates;
    {
        QSqlQuery q(m_db.connection());
        if (!m_db.select(q, QStringLiteral("SELECT ID, InspectedByID, CalibrationRecordID FROM "
                                           "InspectionRecords")))
            return false;
        while (q.next()) {
            const qint64 calibration = q.value(2).toLongLong();
            // Inspections with no calibration (an ID of 0 or less) also keep their inspector.
            if (calibration <= 0 || !inspectorOfCalibration.contains(calibration))
                continue;
            updates.append({q.value(0).toLongLong(), inspectorOfCalibration.value(calibration)});
        }
    }
    for (const auto &[id, inspector] : updates) {
        if (!m_db.exec(
                QStringLiteral("UPDATE InspectionRecords SET InspectedByID = ? WHERE ID = ?"),
                {inspector, id}))
            return false;
    }
    return true;
}

bool SchemaUpgrader::shopMove()
{
    // Shop details move from the settings store into a new ShopInfo row, with the stored city line
    // split into its three columns.
    const ShopInformation shop = ShopInformation::load(m_db.settings());
    const CityStateZip place = splitCityStateZip(shop.shopCityStateZip);
    // The shop table of this step has no RIN column yet.
    const qint64 id = m_db.insertReturningId(
        QStringLiteral(
            "INSERT INTO ShopInfo (Name, Address, Address2, City, State, ZipCode, Phone, "
            "Email, IsDeleted, ShopCode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, '')"),
        {shop.shopName, shop.shopAddress1, shop.shopAddress2, place.city, place.state, place.zip,
         shop.shopPhoneNumber, shop.shopEMail});
    // The new ID must be positive and fit an int, because the current shop ID is held as an int
    // and later cascade SQL uses it.
    if (id <= 0 || id > INT_MAX)
        return false;
    m_db.setCurrentShopId(int(id));
    return true;
}

bool SchemaUpgrader::blankHydroRecord()
{
    int existing = 0;
    // An ID already in the settings is reused, so running this action twice creates no second
    // blank record.
    if (m_db.ReadSettingInt(CHelixorODBCDatabase::BlankHydroRecordID, existing)) {
        m_db.setBlankHydroRecordId(existing);
        return true;
    }
    const qint64 id =
        m_db.insertReturningId(QStringLiteral("INSERT INTO HydroRecords (TestedByID) VALUES (1)"));
    if (id <= 0 || id > INT_MAX)
        return false;
    m_db.setBlankHydroRecordId(int(id));
    return m_db.WriteSetting(CHelixorODBCDatabase::BlankHydroRecordID, QString::number(id));
}

bool SchemaUpgrader::hydroRecompute()
{
    struct Row {
        qint64 id;
        double elastic;
        QVariant percent;
    };
    QList<Row> rows;
    {
        QSqlQuery q(m_db.connection());
        if (!m_db.select(q, QStringLiteral("SELECT ID, TotalExpCC, PermanentExpCC, ElasticExpCC, "
                                           "PercentPermanentExp FROM HydroRecords")))
            return false;
        while (q.next()) {
            // A test that never measured an expansion (the blank hydro record)
            // has nothing to recompute.
            if (q.value(1).isNull() || q.value(2).isNull())
                continue;
            const double total = q.value(1).toDouble();
            const double permanent = q.value(2).toDouble();
            // Elastic expansion is total minus permanent, and the percentage is permanent over
            // total; e.g. total 50 and permanent 5 give 45 and 10. With a total of 0 the stored
            // percentage is kept.
            Row r{q.value(0).toLongLong(), total - permanent, q.value(4)};
            if (total != 0.0)
                r.percent = permanent * 100.0 / total;
            rows.append(r);
        }
    }
    // Rows are collected first and updated only after the select is closed.
    for (const Row &r : rows) {
        // A null percentage is bound as a double-typed null so the driver knows the parameter's
        // type.
        if (!m_db.exec(QStringLiteral("UPDATE HydroRecords SET ElasticExpCC = ?, "
                                      "PercentPermanentExp = ? WHERE ID = ?"),
                       {r.elastic,
                        r.percent.isNull() ? QVariant(QMetaType::fromType<double>())
                                           : QVariant(r.percent.toDouble()),
                        r.id}))
            return false;
    }
    return true;
}

bool SchemaUpgrader::blankCalibrationRecord()
{
    int existing = 0;
    // A stored setting is taken to mean the record exists; nothing else is checked.
    if (m_db.ReadSettingInt(CHelixorODBCDatabase::BlankCalibrationRecordID, existing))
        return true;
    // The same date goes in as a literal in a per-dialect format: month/day/year for Access and
    // SQL Server, a full timestamp text for SQLite, an ISO date for the others.
    const QString date =
        m_db.dialect() == SqlDialect::Access || m_db.dialect() == SqlDialect::SqlServer
            ? QStringLiteral("'01/01/2007'")
        : m_db.dialect() == SqlDialect::SQLite ? QStringLiteral("'2007-01-01 00:00:00'")
                                               : QStringLiteral("'2007-01-01'");
    const qint64 id = m_db.insertReturningId(
        QStringLiteral("INSERT INTO CalibrationRecords (CalibrationDate, ShopID, InspectedByID, "
                       "ProbeID) VALUES (%1, 0, 0, %2)")
            .arg(date)
            .arg(10001));
    if (id <= 0)
        return false;
    return m_db.WriteSetting(CHelixorODBCDatabase::BlankCalibrationRecordID, QString::number(id));
}

bool SchemaUpgrader::hiddenInspector()
{
    const int blank = m_db.blankHydroRecordId();
    QSqlQuery hydro(m_db.connection());
    // Looks up who tested the blank hydro record; when that record is missing, the method goes
    // straight to the TestedByID 0 reassignment.
    if (!m_db.select(hydro, QStringLiteral("SELECT ID, TestedByID FROM HydroRecords WHERE ID = ?"),
                     {blank}))
        return false;
    if (hydro.next()) {
        const QVariant testedBy = hydro.value(1);
        // finish releases each result set before the next statement runs on the same connection.
        hydro.finish();
        QSqlQuery inspector(m_db.connection());
        // A null TestedByID is bound as -1, so the lookup finds no inspector.
        if (!m_db.select(inspector,
                         QStringLiteral("SELECT ID, Name, IsDeleted, PSIInspectorNumber FROM "
                                        "Inspectors WHERE ID = ?"),
                         {testedBy.isNull() ? QVariant(-1) : testedBy}))
            return false;
        const bool isNone =
            inspector.next() && inspector.value(1).toString() == QLatin1String("None");
        inspector.finish();
        // Unless that tester is already an inspector named None, a deleted None inspector is
        // created and the blank record is pointed at it.
        if (!isNone) {
            const qint64 id = m_db.insertReturningId(
                QStringLiteral(
                    "INSERT INTO Inspectors (Name, PSIInspectorNumber, IsDeleted) VALUES "
                    "(?, ?, ?)"),
                {QStringLiteral("None"), QString(), 1});
            if (id <= 0 ||
                !m_db.exec(QStringLiteral("UPDATE HydroRecords SET TestedByID = ? WHERE ID = ?"),
                           {id, blank}))
                return false;
        }
    }
    hydro.finish();
    QSqlQuery none(m_db.connection());
    // Every hydro record with TestedByID 0 then gets the first deleted None inspector this query
    // returns.
    if (!m_db.select(
            none,
            QStringLiteral("SELECT ID, Name, IsDeleted, PSIInspectorNumber FROM Inspectors "
                           "WHERE Name = ? AND IsDeleted = ?"),
            {QStringLiteral("None"), 1}))
        return false;
    if (none.next()) {
        const qint64 id = none.value(0).toLongLong();
        none.finish();
        return m_db.exec(
            QStringLiteral("UPDATE HydroRecords SET TestedByID = ? WHERE TestedByID = 0"), {id});
    }
    return true;
}

bool SchemaUpgrader::shopCheck()
{
    qint64 shopId = 0;
    {
        QSqlQuery q(m_db.connection());
        // The lowest shop ID is the fallback shop.
        if (!m_db.select(q, QStringLiteral("SELECT ID FROM ShopInfo ORDER BY ID")))
            return false;
        if (q.next())
            shopId = q.value(0).toLongLong();
    }
    // With no shop at all a placeholder shop is created; its INSERT names the RIN column, so it
    // needs the shop table that has RIN.
    if (shopId == 0) {
        shopId = m_db.insertReturningId(
            QStringLiteral("INSERT INTO ShopInfo (Name, Address, Address2, City, State, ZipCode, "
                           "Phone, Email, IsDeleted, ShopCode, RIN) VALUES (?, '', '', '', '', '', "
                           "'', '', 0, '', '')"),
            {QStringLiteral("Please enter shop name.")});
        if (shopId <= 0 || shopId > INT_MAX)
            return false;
        m_db.setCurrentShopId(int(shopId));
    } else if (m_db.currentShopId() == 0 && shopId <= INT_MAX) {
        m_db.setCurrentShopId(int(shopId));
    }
    // Inspections with ShopID 0 move to that shop, or to the placeholder just created.
    return m_db.exec(QStringLiteral("UPDATE InspectionRecords SET ShopID = ? WHERE ShopID = 0"),
                     {shopId});
}

bool SchemaUpgrader::version22FixUps()
{
    // The three fix-ups and the version bump to 23 commit or roll back together.
    if (transactional() && !m_db.transaction())
        return fail(QStringLiteral("The database upgrade could not start."));
    if (!blankCalibrationRecord() || !hiddenInspector() || !shopCheck() ||
        !m_db.SetSchemaVersion(23))
        return fail(QStringLiteral("The database upgrade from version 22 failed."));
    if (transactional() && !m_db.commit())
        return fail(QStringLiteral("The database upgrade from version 22 failed."));
    return true;
}

bool SchemaUpgrader::postUpgradeChecks(int version)
{
    Prompter &prompter = m_db.prompter();
    int blankHydro = 0;
    // The blank hydro record ID must be loaded before the version-22 fix-ups, because
    // hiddenInspector looks that record up.
    if (!m_db.ReadSettingInt(CHelixorODBCDatabase::BlankHydroRecordID, blankHydro)) {
        prompter.showMessage(QStringLiteral("Could not load blank hydro record ID."),
                             Prompter::Icon::Error);
        return false;
    }
    m_db.setBlankHydroRecordId(blankHydro);
    if (version == 22) {
        if (!version22FixUps())
            return false;
        version = 23;
    }
    int blankCalibration = 0;
    if (!m_db.ReadSettingInt(CHelixorODBCDatabase::BlankCalibrationRecordID, blankCalibration)) {
        prompter.showMessage(QStringLiteral("Could not load blank calibration record ID."),
                             Prompter::Icon::Error);
        return false;
    }
    m_db.setBlankCalibrationRecordId(blankCalibration);
    // A shop is ensured whenever no current shop is set, even on a database that is already
    // current.
    if (m_db.currentShopId() == 0 && !shopCheck())
        return fail(QStringLiteral("The shop check of the database failed."));
    // Version 23 gets the depth-gauge tables and is stored as 24 in one transaction, and then the
    // indexes are created.
    if (version == 23) {
        if (transactional() && !m_db.transaction())
            return fail(QStringLiteral("The database upgrade could not start."));
        if (!runActions(23, UpgradeSteps::depthGaugeTables()) || !m_db.SetSchemaVersion(24))
            return fail(QStringLiteral("The database upgrade from version 23 failed."));
        if (transactional() && !m_db.commit())
            return fail(QStringLiteral("The database upgrade from version 23 failed."));
        createPerformanceIndexes();
        return true;
    }
    if (version == CHelixorODBCDatabase::CurrentSchemaVersion) {
        createPerformanceIndexes();
        return true;
    }
    // Version 0 or below ends the checks with no indexes and no message.
    if (version <= 0)
        return true;
    // Any other positive version is treated as newer than this program supports.
    prompter.showMessage(QStringLiteral("The database schema number is newer than what is "
                                        "supported by this version of Helixor. Please update your "
                                        "Helixor software."),
                         Prompter::Icon::Error);
    return false;
}

void SchemaUpgrader::createPerformanceIndexes()
{
    // Only speed depends on them: a database user without the right to create
    // an index still gets a working program.
    for (const QString &sql : UpgradeSteps::performanceIndexes(m_db.dialect()))
        m_db.exec(sql);
}

} // namespace helixor
