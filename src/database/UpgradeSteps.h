#pragma once

#include "database/SqlDialect.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace helixor
{

// One statement in the four dialects. An empty text means "not in this
// dialect" (the SQL Server key constraints, for example).
struct DialectSql {
    QString access;
    QString sqlServer;
    QString sqlite;
    QString postgres;
    const QString &forDialect(SqlDialect dialect) const;
};

// What an upgrade step does, in order: statements, messages to the user and
// the few data fix-ups that are code rather than one statement.
struct UpgradeAction {
    enum class Kind {
        Sql,              // execute sql (its %d takes intArg)
        Message,          // show message
        InspectorFixUp,   // step 5: inspections take their calibration's inspector
        ShopMove,         // step 6: the shop address moves from the settings store
        BlankHydroRecord, // step 12: the placeholder hydro record
        HydroRecompute    // step 19: elastic and percent permanent expansion
    };
    enum class IntArg { None, ShopId, BlankHydroId, Three };

    Kind kind = Kind::Sql;
    DialectSql sql;
    IntArg intArg = IntArg::None;
    QString message;
};

struct UpgradeStep {
    int number = 0; // the stored version the step starts from
    QList<UpgradeAction> actions;
    QString messageAfterVersion; // shown once the new version is written
};

namespace UpgradeSteps
{

// Steps 1 to 21 of the cascade; the steps of versions 22 and 23 are the
// post-upgrade checks.
const QList<UpgradeStep> &cascade();
// The depth-gauge tables created when finishing version 23.
const QList<UpgradeAction> &depthGaugeTables();
// The statements a step executes in a dialect, in order, with %d filled in.
QStringList statementTexts(const QList<UpgradeAction> &actions, SqlDialect dialect, int shopId,
                           int blankHydroId);
QString fillArg(const QString &text, UpgradeAction::IntArg arg, int shopId, int blankHydroId);

// The selection values seeded by step 11, in insertion order.
struct Seed {
    int valueType;
    const char *text;
};
const QList<Seed> &seedValues();

// Indexes the shop's queries need (serial number history, dates, customer,
// deletion flag), for the dialects executed here.
QStringList performanceIndexes(SqlDialect dialect);

} // namespace UpgradeSteps
} // namespace helixor
