/*
 * Captures an open connection's driver, database name, blank calibration and hydro record IDs and
 * current shop ID on the thread that owns it, then opens a worker's own database object on the
 * same target with those values.
 */
#include "database/WorkerConnection.h"

#include "database/HelixorODBCDatabase.h"

namespace helixor
{

WorkerConnection WorkerConnection::of(CHelixorODBCDatabase &db)
{
    WorkerConnection c;
    const QSqlDatabase source = db.connection();
    c.driver = source.driverName();
    c.target = source.databaseName();
    c.blankCalibrationRecordId = db.blankCalibrationRecordId();
    c.blankHydroRecordId = db.blankHydroRecordId();
    c.currentShopId = db.currentShopId();
    return c;
}

bool WorkerConnection::open(CHelixorODBCDatabase &db) const
{
    // SQLite targets are files and go through OpenFile; any other driver's database name is passed
    // to OpenDataSource.
    const bool opened = driver == QLatin1String("QSQLITE") ? db.OpenFile(target, false, false)
                                                           : db.OpenDataSource(target, false);
    if (!opened)
        return false;
    db.setBlankCalibrationRecordId(blankCalibrationRecordId);
    db.setBlankHydroRecordId(blankHydroRecordId);
    db.setCurrentShopId(currentShopId);
    return true;
}

} // namespace helixor
