#pragma once

#include "core/DateValue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace helixor
{

class CHelixorDoc;
class CHelixorODBCDatabase;

// The shop database as the inspection forms read and write it: the pick
// lists, the owner's address kept with the customer, and the earlier
// inspections of a cylinder. Without an open connection every list is empty
// and nothing is written.

struct NamedId {
    QString name;
    int id = 0;
    QString number; // inspectors: their PSI number
};

// The pick lists the form's pages show (filled once when the form opens).
struct FormLists {
    QList<NamedId> customers;  // not deleted, by name
    QList<NamedId> inspectors; // not deleted, by name
    // SelectionValues by ValueType (index 1 to 16; 0 unused): the form's
    // lists and the steel-pipe codes (13 to 16).
    QList<QStringList> values = QList<QStringList>(17);
    // The administrator password exists: inspectors are only picked.
    bool adminPassword = false;

    static FormLists read(CHelixorODBCDatabase *db);
};

// A customer's stored particulars (the owner fields of the form).
struct CustomerParticulars {
    int id = 0;
    QString name, address, city, state, zipCode, phone, certification, email;
};
std::optional<CustomerParticulars> readCustomerByName(CHelixorODBCDatabase *db,
                                                      const QString &name);

// The owner fields of a confirmed form go back to the customer: a name
// without an ID becomes a new row (its ID returned in id), a known ID has
// its row overwritten. withContact also writes the certification and e-mail
// (forms that show them). False, with the reason in error, when the
// database refused; true when there was nothing to write.
bool writeBackCustomer(CHelixorODBCDatabase *db, CustomerParticulars &customer, bool withContact,
                       bool *inserted = nullptr, QString *error = nullptr);

// Earlier inspections of a serial number, as the look-up offers them.
struct PreviousInspection {
    qint64 id = 0;
    DateValue inspectionDate;
    QString manufacturer;
    DateValue manufacturingDate;
};
QList<PreviousInspection> previousInspections(CHelixorODBCDatabase *db,
                                              const QString &serialNumber);

// Offers the cylinder description of an earlier inspection of the same
// serial number: choose gets the rows and returns the index to load, or -1
// for none. The chosen row's description (serial number, manufacturer,
// dates, agency, specification, gas, pressure, size, volume, material,
// market, valve, colour, boot, backpack, valve cover) goes into the
// document; true when it did.
bool LookupPreviousCylinderData(
    CHelixorODBCDatabase *db, CHelixorDoc &doc, const QString &serialNumber,
    const std::function<int(const QList<PreviousInspection> &)> &choose);

} // namespace helixor
