/*
 * Declares recordsets over the calibration and KT test tables by handing CRecordset each table's
 * name and its columns with their types, and text lengths where given. CCalibrationRecords adds
 * inserting the current row as not deleted and soft deletion by ID. CCalibrationRecordsForFix maps
 * only ID and InspectedByID of the same table. CKTTestRecords and CKTTestRecordsDetails cover KT
 * tests and their detail rows, the latter opened by test ID in ID order.
 */
#include "database/CalibrationRecords.h"

#include "database/HelixorODBCDatabase.h"

namespace helixor
{

// The list names columns that BaseSchema's CalibrationRecords table does not create, such as
// UnitOnTimeSec, ProbeID and ShopID.
CCalibrationRecords::CCalibrationRecords(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("CalibrationRecords"),
                 {{"ID", ColumnType::Int},
                  {"InspectedByID", ColumnType::Int},
                  {"CalibratedFrequencyHz", ColumnType::Int},
                  {"CalibratedBaseline", ColumnType::Int},
                  {"CalibrationPeaksFound", ColumnType::Int},
                  {"AveragePeakHeight", ColumnType::Int},
                  {"AveragePeakWidthDegrees", ColumnType::Int},
                  {"CalibrationDate", ColumnType::DateTime},
                  {"IsDeleted", ColumnType::Int},
                  {"UnitOnTimeSec", ColumnType::Int},
                  {"UnitSerialNumber", ColumnType::Text, 50},
                  {"AccelXMin", ColumnType::Int},
                  {"AccelXMax", ColumnType::Int},
                  {"AccelYMin", ColumnType::Int},
                  {"AccelYMax", ColumnType::Int},
                  {"SoftwareVersion", ColumnType::Int},
                  {"FirmwareVersion", ColumnType::Int},
                  {"ProbeID", ColumnType::Int},
                  {"ShopID", ColumnType::Int},
                  {"ProbeSerialNo", ColumnType::Text, 50},
                  {"CalStdSerialNo", ColumnType::Text, 10},
                  {"ProbeAccelType", ColumnType::Int}})
{
}

// Marks the current row as not deleted before Update(), then returns the new row's ID from
// insertedId(), or -1 when Update() fails.
qint64 CCalibrationRecords::InsertCurrent()
{
    setValue(IsDeleted, 0);
    return Update() ? insertedId() : -1;
}

// Soft deletion: the row stays, IsDeleted is set to 1 or back to 0, and the ID is bound as a
// parameter rather than pasted into the SQL.
bool CCalibrationRecords::SetDeleted(qint64 id, bool deleted)
{
    return db().exec(QStringLiteral("UPDATE CalibrationRecords SET IsDeleted = ? WHERE ID = ?"),
                     {deleted ? 1 : 0, id});
}

CCalibrationRecordsForFix::CCalibrationRecordsForFix(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("CalibrationRecords"),
                 {{"ID", ColumnType::Int}, {"InspectedByID", ColumnType::Int}})
{
}

CKTTestRecords::CKTTestRecords(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("KTTestRecords"),
                 {{"ID", ColumnType::Int},
                  {"TestDate", ColumnType::DateTime},
                  {"TestedByID", ColumnType::Int},
                  {"KTSerialNumber", ColumnType::Text, 10},
                  {"KTFirmwareVersion", ColumnType::Text, 10},
                  {"TestDetailsUnits", ColumnType::Int},
                  {"ExternalProbeSerialNo", ColumnType::Text, 10},
                  {"ExternalProbeTested", ColumnType::Int},
                  {"ExternalProbePassed", ColumnType::Int},
                  {"InternalProbeSerialNo", ColumnType::Text, 10},
                  {"InternalProbeTested", ColumnType::Int},
                  {"InternalProbePassed", ColumnType::Int},
                  {"IsDeleted", ColumnType::Int}})
{
}

// The same soft deletion for KTTestRecords, returning exec's result.
bool CKTTestRecords::SetDeleted(qint64 id, bool deleted)
{
    return db().exec(QStringLiteral("UPDATE KTTestRecords SET IsDeleted = ? WHERE ID = ?"),
                     {deleted ? 1 : 0, id});
}

CKTTestRecordsDetails::CKTTestRecordsDetails(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("KTTestRecordsDetails"),
                 {{"ID", ColumnType::Int},
                  {"IsExternalProbe", ColumnType::Int},
                  {"KTTestRecordID", ColumnType::Int},
                  {"TargetDepth", ColumnType::Float},
                  {"ActualDepth", ColumnType::Float},
                  {"ResultPass", ColumnType::Int}})
{
}

// Opens only the detail rows of one KT test, ordered by ID, with the test ID bound as a parameter.
bool CKTTestRecordsDetails::OpenForTest(qint64 testRecordId)
{
    return OpenWhere(QStringLiteral("KTTestRecordID = ?"), {testRecordId}, QStringLiteral("ID"));
}

} // namespace helixor
