#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace helixor
{

class CHelixorODBCDatabase;

// The reference data the hydro stations read and add to: pick lists,
// customers, and the hidden inspector who stands for "nobody yet".
namespace HydroStationData
{

// Selection value types of the stations' pick lists.
enum ListType {
    Manufacturers = 1,
    WorkingPressures = 5,
    Markets = 6,
    Gases = 8,
    Specifications = 9,
    Sizes = 10,
    Agencies = 11,
    ReeSources = 12,
};

struct Customer {
    int id = 0;
    QString name;
};

// The values of one pick list, in the table's order (empty without a connection).
QStringList pickList(CHelixorODBCDatabase *db, int valueType);
// The customers not deleted, by name.
QList<Customer> customers(CHelixorODBCDatabase *db);

// The ID of the customer of this name, added with empty address fields when
// there is none. 0 when the customers could not be read; -1 when the new
// customer could not be stored. added tells whether it was added.
int findOrAddCustomer(CHelixorODBCDatabase &db, const QString &name, bool *added = nullptr);

// The inspector the blank hydro record names: a hydro row of a cylinder not
// yet tested names the same one, so that lists joining the tester find it.
int notTestedInspectorId(CHelixorODBCDatabase &db);

// The valve tracking look-up of one serial number (already trimmed): the
// text the look-up window shows.
QString lookupValveTracking(CHelixorODBCDatabase &db, const QString &serialNumber);

} // namespace HydroStationData

} // namespace helixor
