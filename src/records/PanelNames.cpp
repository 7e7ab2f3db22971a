/*
 * Points the document's customer and inspector IDs at rows in the shop's lists, adding a row when
 * the trimmed name is not found. The customer is settled before the inspector, and the first
 * recordset error ends the whole call.
 */
#include "records/PanelNames.h"

#include "database/ReferenceRecords.h"
#include "document/HelixorDoc.h"

namespace helixor
{

bool CommitPanelNames(CHelixorODBCDatabase &db, CHelixorDoc &doc, bool updateNumber,
                      const QString &formNumber, QString *error)
{
    // Hands the failing recordset's last error out when the caller asked for it, and returns false
    // so each step can end with return fail(rs).
    auto fail = [error](const CRecordset &rs) {
        if (error)
            *error = rs.lastError();
        return false;
    };
    const QString customer = doc.fields().customerName.trimmed();
    const QString inspector = doc.fields().inspectorName.trimmed();
    if (!customer.isEmpty()) {
        CCustomersRecordset rs(db);
        if (!rs.FindByName(customer))
            return fail(rs);
        // No row has that name, so a new one is added; an ID of zero or less means the insert
        // failed.
        if (rs.IsEOF()) {
            CCustomersRecordset::Data data;
            data.name = customer;
            const qint64 id = rs.Insert(data);
            if (id <= 0)
                return fail(rs);
            doc.customerID = int(id);
        } else {
            doc.customerID = rs.intValue(CCustomersRecordset::ID);
        }
    }
    if (!inspector.isEmpty()) {
        CInspectors rs(db);
        if (!rs.FindByName(inspector, 0))
            return fail(rs);
        if (rs.IsEOF()) {
            const qint64 id = rs.Insert(inspector, formNumber, 0);
            if (id <= 0)
                return fail(rs);
            doc.inspectorID = int(id);
            doc.fields().inspectorName = inspector;
            doc.inspectorFormNumber = formNumber;
        } else {
            doc.inspectorID = rs.intValue(CInspectors::ID);
            // The stored name replaces the typed one, so the document carries the list's spelling.
            doc.fields().inspectorName = rs.text(CInspectors::Name);
            if (updateNumber) {
                if (!rs.Edit())
                    return fail(rs);
                rs.setValue(CInspectors::PSIInspectorNumber, formNumber);
                if (!rs.Update())
                    return fail(rs);
            }
            // Read back from the row, so without updateNumber the document gets the number already
            // stored rather than formNumber.
            doc.inspectorFormNumber = rs.text(CInspectors::PSIInspectorNumber);
        }
    }
    return true;
}

} // namespace helixor
