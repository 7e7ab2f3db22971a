/*
 * Reads every inspection stored for one serial number, newest first, and skips rows marked
 * deleted. A private recordset joins the inspection rows to their customers and binds the serial
 * number as a parameter. ReadCylinderHistory opens that recordset, then walks it to the end,
 * copying each row into a CylinderInspection. A failure to open gives no list, and the recordset's
 * error goes to the caller when they asked for it.
 */
#include "records/CylinderHistory.h"

#include "database/Recordset.h"

namespace helixor
{

namespace
{

// Inspections joined with their customer's name; the serial number is bound,
// never pasted into the statement.
class CylinderHistoryRecordset : public CRecordset
{
public:
    // The enum order must match the order of the column list given to the base class, because
    // values are read by these indexes.
    enum Column {
        ID,
        InspectionDate,
        Customer,
        SerialNumber,
        Manufacturer,
        Result,
        Cracks,
        Comments
    };

    // The LEFT JOIN still returns an inspection whose customer row is missing.
    explicit CylinderHistoryRecordset(CHelixorODBCDatabase &db)
        : CRecordset(db,
                     QStringLiteral("InspectionRecords LEFT JOIN Customers ON "
                                    "InspectionRecords.CustomerID = Customers.ID"),
                     {{"InspectionRecords.ID", ColumnType::Int},
                      {"InspectionRecords.InspectionDate", ColumnType::DateTime},
                      {"Customers.Name", ColumnType::Text, 255},
                      {"InspectionRecords.SerialNumber", ColumnType::Text, 255},
                      {"InspectionRecords.Manufacturer", ColumnType::Text, 255},
                      {"InspectionRecords.InspectionResult", ColumnType::Int},
                      {"InspectionRecords.CracksFound", ColumnType::Int},
                      {"InspectionRecords.Comments", ColumnType::Text, 10240}})
    {
    }

    bool OpenFor(const QString &serialNumber)
    {
        // Only rows not marked deleted are read, ordered newest inspection first.
        return OpenWhere(QStringLiteral("InspectionRecords.SerialNumber = ? AND "
                                        "InspectionRecords.IsDeleted = 0"),
                         {serialNumber}, QStringLiteral("InspectionRecords.InspectionDate DESC"));
    }
};

} // namespace

std::optional<QList<CylinderInspection>>
ReadCylinderHistory(CHelixorODBCDatabase &db, const QString &serialNumber, QString *error)
{
    using R = CylinderHistoryRecordset;
    R rs(db);
    // An open failure gives nullopt. A serial number with no rows instead gives an empty list, so
    // callers can tell a database failure from no history.
    if (!rs.OpenFor(serialNumber)) {
        if (error)
            *error = rs.lastError();
        return std::nullopt;
    }
    QList<CylinderInspection> rows;
    while (!rs.IsEOF()) {
        CylinderInspection row;
        row.id = rs.value(R::ID).toLongLong();
        row.inspectionDate = rs.dateTime(R::InspectionDate);
        row.customer = rs.text(R::Customer);
        row.serialNumber = rs.text(R::SerialNumber);
        row.manufacturer = rs.text(R::Manufacturer);
        row.result = rs.intValue(R::Result);
        row.cracksFound = rs.intValue(R::Cracks);
        row.comments = rs.text(R::Comments);
        rows.append(row);
        // Without this step the loop would never reach the end of the recordset.
        rs.MoveNext();
    }
    return rows;
}

} // namespace helixor
