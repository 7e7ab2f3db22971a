/*
 * Reads and writes the shop database for the inspection forms through the record-set classes: the
 * pick lists shown when a form opens, a customer's stored particulars by name, the write-back of a
 * form's owner fields and the earlier inspections of a serial number. Every function first checks
 * for an open connection and returns an empty or neutral result without one.
 * LookupPreviousCylinderData uses previousInspections to offer rows, lets the caller choose one,
 * then re-reads that record by ID and copies its cylinder description into the document's fields
 * and form items.
 */
#include "forms/FormRecords.h"

#include "database/HelixorODBCDatabase.h"
#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"

namespace helixor
{

namespace
{

bool connected(CHelixorODBCDatabase *db)
{
    return db && db->isOpen();
}

DateValue dateOf(const CRecordset &rs, int column)
{
    const QDateTime dt = rs.dateTime(column);
    // Missing or unreadable database dates come back as the null DateValue, so the form shows a
    // blank date.
    return dt.isValid() ? DateValue::fromDateTime(dt) : DateValue::null();
}

} // namespace

FormLists FormLists::read(CHelixorODBCDatabase *db)
{
    FormLists lists;
    if (!connected(db))
        return lists;
    CCustomersRecordset customers(*db);
    // A list whose record set cannot be opened stays empty; the other lists are still read.
    if (customers.OpenList()) {
        for (; !customers.IsEOF(); customers.MoveNext())
            lists.customers.append({customers.text(CCustomersRecordset::Name),
                                    customers.intValue(CCustomersRecordset::ID), QString()});
    }
    CInspectors inspectors(*db);
    if (inspectors.OpenList()) {
        for (; !inspectors.IsEOF(); inspectors.MoveNext())
            lists.inspectors.append({inspectors.text(CInspectors::Name),
                                     inspectors.intValue(CInspectors::ID),
                                     inspectors.text(CInspectors::PSIInspectorNumber)});
    }
    // Type 0 is unused, so the loop reads types 1 to values.size()-1, which is 1 to 16 with the
    // default 17 entries; a type whose values cannot be opened keeps an empty list.
    for (int type = 1; type < lists.values.size(); ++type) {
        CSelectionValues values(*db);
        if (!values.OpenType(type))
            continue;
        for (; !values.IsEOF(); values.MoveNext())
            lists.values[type].append(values.text(CSelectionValues::Val));
    }
    CSettingsRecordset settings(*db);
    // Only whether the password setting row exists counts here; its value is not read.
    lists.adminPassword = settings.FindByName(CHelixorODBCDatabase::settingName(
                              CHelixorODBCDatabase::DeleteButtonPassword)) &&
                          !settings.IsEOF();
    return lists;
}

std::optional<CustomerParticulars> readCustomerByName(CHelixorODBCDatabase *db, const QString &name)
{
    // A blank or all-space name matches no customer; the lookup uses the trimmed name.
    if (!connected(db) || name.trimmed().isEmpty())
        return std::nullopt;
    using C = CCustomersRecordset;
    C rs(*db);
    if (!rs.FindByName(name.trimmed()) || rs.IsEOF())
        return std::nullopt;
    CustomerParticulars c;
    c.id = rs.intValue(C::ID);
    c.name = rs.text(C::Name);
    c.address = rs.text(C::Address);
    c.city = rs.text(C::City);
    c.state = rs.text(C::State);
    c.zipCode = rs.text(C::ZipCode);
    c.phone = rs.text(C::Phone);
    c.certification = rs.text(C::Certification);
    c.email = rs.text(C::Email);
    return c;
}

bool writeBackCustomer(CHelixorODBCDatabase *db, CustomerParticulars &c, bool withContact,
                       bool *inserted, QString *error)
{
    // Reset first so every early return, failures included, reports no insert.
    if (inserted)
        *inserted = false;
    // Without a connection there is nothing to write, which counts as success.
    if (!connected(db))
        return true;
    // Trimmed in the caller's struct too, so the caller can take back the name as stored.
    c.name = c.name.trimmed();
    using C = CCustomersRecordset;
    C rs(*db);
    // Shared failure path: copies the record set's last error into error when asked and returns
    // false.
    auto fail = [&] {
        if (error)
            *error = rs.lastError();
        return false;
    };
    // An ID below 1 means the customer has no row yet; a blank name then means there is no
    // customer to store.
    if (c.id < 1) {
        if (c.name.isEmpty())
            return true;
        // Without withContact the new row gets empty certification and e-mail.
        C::Data d{c.name,
                  c.address,
                  c.city,
                  c.state,
                  c.zipCode,
                  c.phone,
                  withContact ? c.certification : QString(),
                  withContact ? c.email : QString()};
        const qint64 id = rs.Insert(d);
        // Insert returns the new row's ID; zero or less is treated as a refusal.
        if (id <= 0)
            return fail();
        c.id = int(id);
        if (inserted)
            *inserted = true;
        return true;
    }
    if (!rs.FindById(c.id))
        return fail();
    if (rs.IsEOF())
        return true; // gone meanwhile: the document keeps its values
    if (!rs.Edit())
        return fail();
    rs.setValue(C::Name, c.name);
    rs.setValue(C::Address, c.address);
    rs.setValue(C::City, c.city);
    rs.setValue(C::State, c.state);
    rs.setValue(C::ZipCode, c.zipCode);
    rs.setValue(C::Phone, c.phone);
    // Without withContact the row's stored certification and e-mail are left as they were.
    if (withContact) {
        rs.setValue(C::Email, c.email);
        rs.setValue(C::Certification, c.certification);
    }
    // True when Update succeeds; otherwise fail() records the error and yields false.
    return rs.Update() || fail();
}

QList<PreviousInspection> previousInspections(CHelixorODBCDatabase *db, const QString &serialNumber)
{
    QList<PreviousInspection> rows;
    const QString serial = serialNumber.trimmed();
    // The serial is trimmed before use; a blank one lists nothing.
    if (!connected(db) || serial.isEmpty())
        return rows;
    using R = CInspectionRecords;
    R rs(*db);
    if (!rs.OpenHistory(serial))
        return rows;
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.append({rs.value(R::ID).toLongLong(), dateOf(rs, R::InspectionDate),
                     rs.text(R::Manufacturer), dateOf(rs, R::MfgDate)});
    return rows;
}

bool LookupPreviousCylinderData(CHelixorODBCDatabase *db, CHelixorDoc &doc,
                                const QString &serialNumber,
                                const std::function<int(const QList<PreviousInspection> &)> &choose)
{
    const QList<PreviousInspection> rows = previousInspections(db, serialNumber);
    // Nothing is loaded when there is no earlier inspection or no chooser.
    if (rows.isEmpty() || !choose)
        return false;
    const int chosen = choose(rows);
    // An index outside the list, such as -1 for none, loads nothing.
    if (chosen < 0 || chosen >= rows.size())
        return false;
    using R = CInspectionRecords;
    R rs(*db);
    // The chosen row is read again by ID because the history rows carry only the ID, the two dates
    // and the manufacturer.
    if (!rs.FindById(rows[chosen].id) || rs.IsEOF())
        return false;
    DocumentFields &f = doc.fields();
    CPSIFormData &form = doc.inspectionForm();
    f.serialNumber = rs.text(R::SerialNumber).trimmed();
    f.manufacturer = rs.text(R::Manufacturer);
    f.originalManufacturingDate = dateOf(rs, R::MfgDate);
    f.lastHydroDate = dateOf(rs, R::LastHydroDate);
    form.setText(95, rs.text(R::Agency));
    f.specification = rs.text(R::DOTSpecExempt);
    form.setText(12, rs.text(R::Gas));
    form.setText(9, rs.text(R::WorkingPressure));
    form.setText(96, rs.text(R::Size));
    form.setText(6, rs.text(R::Volume));
    form.setText(10, rs.text(R::Material));
    form.setText(7, rs.text(R::Market));
    form.setText(11, rs.text(R::Valve));
    form.setText(8, rs.text(R::Color));
    form.setIntValue(13, rs.intValue(R::Boot));
    form.setIntValue(14, rs.intValue(R::Backpack));
    form.setIntValue(75, rs.intValue(R::ValveCover));
    // The last eddy-current date takes that inspection's date only when the record's calibration
    // record ID differs from the database's blank calibration record ID; otherwise the document's
    // date stays.
    if (rs.intValue(R::CalibrationRecordID) != db->blankCalibrationRecordId())
        f.lastEddyCurrentDate = dateOf(rs, R::InspectionDate);
    return true;
}

} // namespace helixor
