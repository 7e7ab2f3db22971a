/*
 * Reads the search dialog's pick lists from the database: customers, inspectors and shops through
 * their recordsets, then manufacturer names from SelectionValues rows of ValueType 1 in ID order.
 * Load fills a local object and assigns it to choices only after every read has succeeded, so a
 * failure leaves choices as it was.
 */
#include "reports/QueryChoices.h"

#include "database/HelixorODBCDatabase.h"
#include "database/ReferenceRecords.h"

#include <QSqlQuery>

namespace helixor
{

namespace
{
// Success is judged by an empty lastError, which also covers a failed OpenList.
template <class Recordset>
bool readChoices(Recordset &rs, int idColumn, int nameColumn, QList<QueryChoice> &out,
                 QString &error)
{
    if (rs.OpenList()) {
        for (; !rs.IsEOF(); rs.MoveNext())
            out.append({rs.text(nameColumn), rs.intValue(idColumn)});
    }
    error = rs.lastError();
    return error.isEmpty();
}
} // namespace

bool InspectionQueryChoices::Load(CHelixorODBCDatabase &db, InspectionQueryChoices &choices,
                                  QString *error)
{
    InspectionQueryChoices loaded;
    CCustomersRecordset customers(db);
    CInspectors inspectors(db);
    CShopInfoRecordset shops(db);
    QString why;
    // The && chain stops at the first list that fails, and why keeps that list's error.
    bool ok =
        readChoices(customers, CCustomersRecordset::ID, CCustomersRecordset::Name, loaded.customers,
                    why) &&
        readChoices(inspectors, CInspectors::ID, CInspectors::Name, loaded.inspectors, why) &&
        readChoices(shops, CShopInfoRecordset::ID, CShopInfoRecordset::Name, loaded.shops, why);
    if (ok) {
        QSqlQuery q(db.connection());
        ok = db.select(q,
                       QStringLiteral("SELECT Val FROM SelectionValues WHERE ValueType = ? "
                                      "ORDER BY ID"),
                       {1});
        while (ok && q.next())
            loaded.manufacturers << q.value(0).toString();
        if (!ok)
            why = db.lastError();
    }
    if (!ok) {
        if (error)
            *error = why;
        return false;
    }
    choices = loaded;
    return true;
}

} // namespace helixor
