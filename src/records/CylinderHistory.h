#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace helixor
{

class CHelixorODBCDatabase;

// The shop's earlier inspections of one cylinder, shown before it is
// recorded again so the inspector sees what was found last time.
struct CylinderInspection {
    qint64 id = 0;
    QDateTime inspectionDate;
    QString customer;
    QString serialNumber;
    QString manufacturer;
    int result = 0; // 0 not determined, 1 passed, 2 failed
    int cracksFound = 0;
    QString comments;
};

// The inspections of a serial number that are not deleted, newest first;
// nothing when the database could not be read (`error` then says why).
std::optional<QList<CylinderInspection>> ReadCylinderHistory(CHelixorODBCDatabase &db,
                                                             const QString &serialNumber,
                                                             QString *error = nullptr);

} // namespace helixor
