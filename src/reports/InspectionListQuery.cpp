/*
 * Builds the two SQL statements behind the inspection list from the chosen report columns and
 * either one serial number or the search filter. The select list, WHERE text, FROM clause and join
 * conditions are joined as plain strings. The same condition goes into both the list and the count
 * statement, so in the bound form one values list serves both. totalText formats the count line
 * shown above the grid.
 */
#include "reports/InspectionListQuery.h"

#include "reports/InspectionSearchFilter.h"
#include "reports/ReportColumns.h"

#include <QStringList>

namespace helixor
{

namespace
{
QString fromClause(SqlDialect dialect)
{
    // Access and SQL Server get bracket-quoted table names; every other dialect gets the unquoted
    // form.
    if (dialect == SqlDialect::Access || dialect == SqlDialect::SqlServer)
        return QStringLiteral(
            "FROM [Customers],[InspectionRecords],[Inspectors] AS InspMain,[Inspectors] AS "
            "InspHydro,[ShopInfo],[CalibrationRecords],[HydroRecords] ");
    // PostgreSQL knows no brackets; the names need no quoting at all.
    return QStringLiteral("FROM Customers, InspectionRecords, Inspectors AS InspMain, Inspectors "
                          "AS InspHydro, ShopInfo, CalibrationRecords, HydroRecords ");
}

// These join conditions are appended straight after the WHERE text, so that text has to end ready
// for another condition; the serial-number branch ends it with "AND ".
const QString kJoins = QStringLiteral(
    " InspectionRecords.CustomerID = Customers.ID AND InspectionRecords.InspectedByID = "
    "InspMain.ID AND HydroRecords.TestedByID = InspHydro.ID AND "
    "InspectionRecords.CalibrationRecordID = CalibrationRecords.ID AND InspectionRecords.ShopID = "
    "ShopInfo.ID AND InspectionRecords.HydroRecordID = HydroRecords.ID");
} // namespace

InspectionListQuery
InspectionListQuery::build(const QList<int> &columns, const InspectionSearchFilter &filter,
                           bool listHydroMode, const std::optional<QString> &serialNumber,
                           SqlDialect dialect, int blankCalibrationRecordId, Form form)
{
    InspectionListQuery q;
    const bool bound = form == Form::Bound;

    QStringList expressions;
    // Invalid IDs are skipped, so selectedColumns counts only the expressions actually selected:
    // columns {3, 99, 5} with 99 invalid gives 2, which puts the ID, DataFileID and IsDeleted
    // columns at 2, 3 and 4.
    for (int id : columns) {
        if (ReportColumns::isValidId(id))
            expressions << ReportColumns::expression(id);
    }
    q.selectedColumns = int(expressions.size());
    QString select = expressions.join(QStringLiteral(", "));
    if (!select.isEmpty())
        select += QStringLiteral(", ");
    select += QStringLiteral(
        "InspectionRecords.ID, InspectionRecords.DataFileID, InspectionRecords.IsDeleted ");
    // The inspection date is added after the three technical columns, so idColumn() and its
    // neighbours are not shifted by it.
    if (!columns.contains(0))
        select += QStringLiteral(" , InspectionRecords.InspectionDate ");

    QString condition;
    if (serialNumber) {
        if (bound) {
            condition = QStringLiteral("WHERE InspectionRecords.SerialNumber = ? AND ");
            q.values << *serialNumber;
        } else {
            // The literal form doubles each single quote: serial O'Neil is written as 'O''Neil'.
            condition = QStringLiteral("WHERE InspectionRecords.SerialNumber = '") +
                        QString(*serialNumber).replace(u'\'', QStringLiteral("''")) +
                        QStringLiteral("' AND ");
        }
        q.description = QStringLiteral("Filter: Serial# = ") + *serialNumber;
    } else {
        QString words;
        if (bound) {
            const BoundCondition c = filter.boundCondition(dialect, blankCalibrationRecordId);
            condition = QStringLiteral("WHERE ") + c.sql;
            q.values = c.values;
            words = filter.description();
        } else {
            condition = QStringLiteral("WHERE ") +
                        filter.BuildFilter(dialect, blankCalibrationRecordId, words);
        }
        q.description = QStringLiteral("Filter: ") + words;
    }

    const QString from = fromClause(dialect);
    const QString order = listHydroMode
                              ? QStringLiteral(" ORDER BY HydroRecords.TestDate ASC")
                              : QStringLiteral(" ORDER BY InspectionRecords.InspectionDate DESC");
    q.listSql = QStringLiteral("SELECT ") + select + from + condition + kJoins + order;
    // The count shares the FROM, WHERE and joins but has no ORDER BY, so its placeholders match
    // the list's one for one.
    q.countSql = QStringLiteral("SELECT COUNT(*) ") + from + condition + kJoins;
    return q;
}

QString InspectionListQuery::totalText(qint64 count, const QString &description)
{
    return QStringLiteral("Total Records: %1, %2").arg(count).arg(description);
}

} // namespace helixor
