/*
 * Reads and adds to the reference data the hydro stations use: pick-list values, the customer
 * list, a customer found or added by name, the inspector named by the blank hydro record, and the
 * latest valve tracking entry of a serial number. Each function opens its own recordset on the
 * given connection and reads it to the end or reads only its first row. When a read fails it
 * returns an empty, zero or "No results found." value, so no state is shared and the functions can
 * be called in any order.
 */
#include "hydro/HydroStationData.h"

#include "database/HelixorODBCDatabase.h"
#include "database/HydroRecords.h"
#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"

namespace helixor::HydroStationData
{

QStringList pickList(CHelixorODBCDatabase *db, int valueType)
{
    QStringList values;
    // A null or closed connection yields an empty list rather than an error.
    if (!db || !db->isOpen())
        return values;
    CSelectionValues list(*db);
    if (!list.OpenType(valueType))
        return values;
    for (; !list.IsEOF(); list.MoveNext())
        values << list.text(CSelectionValues::Val);
    return values;
}

QList<Customer> customers(CHelixorODBCDatabase *db)
{
    QList<Customer> list;
    if (!db || !db->isOpen())
        return list;
    CCustomersRecordset rows(*db);
    if (!rows.OpenList())
        return list;
    for (; !rows.IsEOF(); rows.MoveNext())
        list.append({rows.intValue(CCustomersRecordset::ID), rows.text(CCustomersRecordset::Name)});
    return list;
}

int findOrAddCustomer(CHelixorODBCDatabase &db, const QString &name, bool *added)
{
    if (added)
        *added = false;
    CCustomersRecordset rows(db);
    // A failed query is reported as 0. An open set at EOF means no customer has this name, and the
    // code falls through to the insert.
    if (!rows.FindByName(name))
        return 0;
    if (!rows.IsEOF())
        return rows.intValue(CCustomersRecordset::ID);
    CCustomersRecordset::Data data;
    data.name = name;
    const qint64 id = rows.Insert(data);
    // A zero or negative ID means the row was not stored. It is reported as -1 so callers can tell
    // it apart from the 0 of a failed read.
    if (id <= 0)
        return -1;
    if (added)
        *added = true;
    return int(id);
}

int notTestedInspectorId(CHelixorODBCDatabase &db)
{
    CHydroRecords blank(db);
    // A missing blank hydro record gives inspector ID 0.
    if (!blank.FindById(db.blankHydroRecordId()) || blank.IsEOF())
        return 0;
    return blank.intValue(CHydroRecords::TestedByID);
}

QString lookupValveTracking(CHelixorODBCDatabase &db, const QString &serialNumber)
{
    using L = CInspectionRecordsLookupValveTrackingNo;
    L rows(db);
    // The latest hydro test first.
    rows.m_strFilter = QStringLiteral("InspectionRecords.SerialNumber = ? AND "
                                      "InspectionRecords.HydroRecordID = HydroRecords.ID AND "
                                      "InspectionRecords.IsDeleted = 0");
    // The serial number is bound to the placeholder rather than spliced into the filter text.
    rows.m_filterValues = {serialNumber};
    rows.m_strSort = QStringLiteral("HydroRecords.TestDate DESC");
    // Only the first row is read, so with the TestDate DESC sort the answer comes from the most
    // recent hydro test.
    if (!rows.Open() || rows.IsEOF())
        return QStringLiteral("No results found.");
    return QStringLiteral("Valve Tracking No: %1\nCylinder Serial No: %2")
        .arg(rows.text(L::ValveTrackingNo), rows.text(L::SerialNumber));
}

} // namespace helixor::HydroStationData
