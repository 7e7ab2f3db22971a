/*
 * Recordsets over the HydroRecords table: the full row, whose Save edits or inserts, two narrower
 * column views of the same table, and a helper that passes a one-integer query to the connection.
 * Save positions the recordset, sets the given columns and calls Update, then runs a direct UPDATE
 * when an existing retest date must become NULL.
 */
#include "database/HydroRecords.h"

#include "database/HelixorODBCDatabase.h"

namespace helixor
{

// The column list follows the Column enum in HydroRecords.h entry for entry, because callers
// address columns by those enum values, so reordering one without the other sends values to the
// wrong column.
CHydroRecords::CHydroRecords(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("HydroRecords"),
                 {{"ID", ColumnType::Int},
                  {"TestDate", ColumnType::DateTime},
                  {"TestedByID", ColumnType::Int},
                  {"TestDurationSEC", ColumnType::Float},
                  {"SpecifiedPressure", ColumnType::Float},
                  {"ActualPressure", ColumnType::Float},
                  {"PressureUnits", ColumnType::Text, 10},
                  {"REE", ColumnType::Float},
                  {"RejectPercPermExp", ColumnType::Float},
                  {"REESource", ColumnType::Text, 20},
                  {"CodePlusStar", ColumnType::Text, 5},
                  {"TotalExpCC", ColumnType::Float},
                  {"PermanentExpCC", ColumnType::Float},
                  {"ElasticExpCC", ColumnType::Float},
                  {"PercentPermanentExp", ColumnType::Float},
                  {"Remarks", ColumnType::Text, 255},
                  {"AvgWallStressCalc", ColumnType::Text, 255},
                  {"ReTestOriginalDate", ColumnType::DateTime},
                  {"DispositionCode", ColumnType::Text, 10},
                  {"CodePlus", ColumnType::Int},
                  {"CodeStar", ColumnType::Int}})
{
}

qint64 CHydroRecords::Save(qint64 existingId, const QList<std::pair<int, QVariant>> &values)
{
    if (existingId > 0) {
        // A missing row, an empty result or a refused Edit each end the save with -1 before any
        // value is set.
        if (!FindById(existingId) || IsEOF() || !Edit())
            return -1;
    } else {
        AddNew();
    }
    bool clearRetest = false;
    for (const auto &[column, value] : values) {
        // A null retest date is never passed to setValue: on a new row the column is left unset,
        // and on an existing row the clearing is remembered for after Update.
        if (column == ReTestOriginalDate && value.isNull()) {
            clearRetest = existingId > 0;
            continue;
        }
        setValue(column, value);
    }
    if (!Update())
        return -1;
    // Example: Save(12, {{ReTestOriginalDate, QVariant()}, {Remarks, "ok"}}) stores the remark in
    // row 12, then sets its retest date to NULL and returns 12; Save(0, same pairs) inserts a row
    // without a retest date and returns insertedId().
    const qint64 id = existingId > 0 ? existingId : insertedId();
    // A retest date that became empty is cleared by its own statement.
    if (clearRetest &&
        !db().exec(QStringLiteral("UPDATE HydroRecords SET ReTestOriginalDate = NULL WHERE ID = ?"),
                   {id}))
        return -1;
    return id;
}

CHydroRecordsREEandREESource::CHydroRecordsREEandREESource(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("HydroRecords"),
                 {{"ID", ColumnType::Int},
                  {"REE", ColumnType::Float},
                  {"REESource", ColumnType::Text, 20}})
{
}

CHydroRecordsUpdateElasticAndPercPerm::CHydroRecordsUpdateElasticAndPercPerm(
    CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("HydroRecords"),
                 {{"ID", ColumnType::Int},
                  {"TotalExpCC", ColumnType::Float},
                  {"PermanentExpCC", ColumnType::Float},
                  {"ElasticExpCC", ColumnType::Float},
                  {"PercentPermanentExp", ColumnType::Float}})
{
}

bool CGetSingleLongValueFromDatabase::Get(const QString &sql, const QVariantList &values,
                                          qint64 &result)
{
    // The connection's selectInt supplies both the value and the success flag.
    return m_db.selectInt(sql, values, result);
}

} // namespace helixor
