/*
 * Builds the statements that create the first schema version in the chosen dialect's syntax, then
 * runs them inside one transaction. The Version row is inserted last, at 1, so a database holds it
 * only once every table exists. A failed statement undoes all earlier ones.
 */
#include "database/BaseSchema.h"

#include "database/HelixorODBCDatabase.h"

namespace helixor::BaseSchema
{

QStringList statements(SqlDialect dialect)
{
    const bool pg = dialect == SqlDialect::PostgreSQL;
    // PostgreSQL writes an auto-numbered key as SERIAL; any other dialect gets INTEGER PRIMARY KEY
    // AUTOINCREMENT, and dates are stored as TEXT there.
    const QString key = pg ? QStringLiteral("ID SERIAL PRIMARY KEY")
                           : QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString date = pg ? QStringLiteral("TIMESTAMP") : QStringLiteral("TEXT");
    // InspectionRecords uses %2 several times; arg fills every occurrence with the same date type.
    return {
        QStringLiteral("CREATE TABLE Version (ID INTEGER PRIMARY KEY, Version INTEGER)"),
        QStringLiteral(
            "CREATE TABLE Customers (%1, Name VARCHAR(255), Address VARCHAR(255), City "
            "VARCHAR(255), State VARCHAR(255), ZipCode VARCHAR(255), Phone VARCHAR(255), "
            "IsDeleted INTEGER)")
            .arg(key),
        QStringLiteral("CREATE TABLE Inspectors (%1, Name VARCHAR(255), IsDeleted INTEGER)")
            .arg(key),
        QStringLiteral("CREATE TABLE CalibrationRecords (%1, InspectedByID INTEGER, "
                       "CalibratedFrequencyHz INTEGER, CalibratedBaseline INTEGER, "
                       "CalibrationPeaksFound INTEGER, AveragePeakHeight INTEGER, "
                       "AveragePeakWidthDegrees INTEGER, CalibrationDate %2, IsDeleted INTEGER)")
            .arg(key, date),
        QStringLiteral("CREATE TABLE InspectionRecords (%1, CustomerID INTEGER, InspectedByID "
                       "INTEGER, CalibrationRecordID INTEGER, SerialNumber VARCHAR(255), "
                       "Manufacturer VARCHAR(255), LastHydroDate %2, LastHXDate %2, MfgDate %2, "
                       "InspectionResult INTEGER, InspectionDate %2, Comments TEXT, FilePathName "
                       "TEXT, IsDeleted INTEGER, CracksFound INTEGER)")
            .arg(key, date),
        QStringLiteral("INSERT INTO Version (ID, Version) VALUES (1, 1)"),
    };
}

bool create(CHelixorODBCDatabase &db)
{
    // Nothing is executed when the transaction cannot start.
    if (!db.transaction())
        return false;
    for (const QString &sql : statements(db.dialect())) {
        if (!db.exec(sql)) {
            // create returns false whatever the rollback itself reports.
            db.rollback();
            return false;
        }
    }
    // A failed commit also makes create return false.
    return db.commit();
}

} // namespace helixor::BaseSchema
