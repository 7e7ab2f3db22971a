#pragma once

#include "database/UpgradeSteps.h"

#include <QString>

namespace helixor
{

class CHelixorODBCDatabase;

// Brings a database from its stored version up to the current one, step by
// step, writing the new version after each step so that an interrupted upgrade
// resumes at the first unfinished step; then makes sure the placeholder rows
// exist. On SQLite and PostgreSQL each step and its version number are one
// transaction, so a step is either done completely or not at all.
class SchemaUpgrader
{
public:
    // newDatabase: the database was created empty a moment ago; the steps
    // run without their notices to the user, which speak of a shop's data.
    explicit SchemaUpgrader(CHelixorODBCDatabase &db, bool newDatabase = false)
        : m_db(db), m_newDatabase(newDatabase)
    {
    }

    bool run();
    // Runs the steps from the stored version up to (not including) the step
    // of version target, without the checks of a finished upgrade: builds a
    // database as an older program left it (tests, tools).
    bool runUntil(int target);

    // The shop address of the settings store: "City, State ZIP" split at the
    // first ';' or ',' and again in the rest.
    struct CityStateZip {
        QString city, state, zip;
    };
    static CityStateZip splitCityStateZip(const QString &text);

private:
    bool transactional() const;
    bool runStep(const UpgradeStep &step);
    bool runActions(int step, const QList<UpgradeAction> &actions);
    bool runAction(const UpgradeAction &action);
    bool postUpgradeChecks(int version);
    bool version22FixUps();
    bool shopCheck();
    bool inspectorFixUp();
    bool shopMove();
    bool blankHydroRecord();
    bool hydroRecompute();
    bool blankCalibrationRecord();
    bool hiddenInspector();
    void createPerformanceIndexes();
    bool fail(const QString &what);

    CHelixorODBCDatabase &m_db;
    bool m_newDatabase = false;
};

} // namespace helixor
