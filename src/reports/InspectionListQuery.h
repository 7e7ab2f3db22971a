#pragma once

#include "database/SqlDialect.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace helixor
{

class InspectionSearchFilter;

// The statements behind an inspection list: the list itself and its count,
// over every table joined with inner joins, so an inspection whose customer,
// inspector, shop, calibration or hydro row is missing is not listed.
struct InspectionListQuery {
    // Literal: values written into the SQL as the original back ends' texts
    // have them. Bound: every value a person typed is a parameter (what runs).
    enum class Form { Literal, Bound };

    QString listSql;
    QString countSql;
    QVariantList values; // the bound values of both statements, in order (Bound form)
    QString description; // "Filter: ..." above the grid
    // Result columns of listSql: the selected columns first, then the three
    // technical ones.
    int selectedColumns = 0;
    int idColumn() const { return selectedColumns; }
    int dataFileIdColumn() const { return selectedColumns + 1; }
    int isDeletedColumn() const { return selectedColumns + 2; }

    // serialNumber set: one cylinder's history, the filter is not used.
    static InspectionListQuery build(const QList<int> &columns,
                                     const InspectionSearchFilter &filter, bool listHydroMode,
                                     const std::optional<QString> &serialNumber, SqlDialect dialect,
                                     int blankCalibrationRecordId, Form form = Form::Bound);

    // The line above the grid: "Total Records: %d, %s".
    static QString totalText(qint64 count, const QString &description);
};

} // namespace helixor
