#pragma once

#include <QString>

namespace helixor
{

class CHelixorDoc;
class CHelixorODBCDatabase;

// The database side of taking the typed customer and inspector names: each
// name is looked up in the shop's lists (not deleted) and added when it is
// not there, and its ID goes into the document, so that the inspection row
// points at real customer and inspector rows. With updateNumber the found
// inspector's PSI number becomes formNumber. Empty names are left alone.
// False, with the reason in error, when the lists could not be read or
// written; the document then keeps the IDs it had.
bool CommitPanelNames(CHelixorODBCDatabase &db, CHelixorDoc &doc, bool updateNumber,
                      const QString &formNumber, QString *error = nullptr);

} // namespace helixor
