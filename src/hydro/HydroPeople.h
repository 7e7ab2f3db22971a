#pragma once

#include <QString>
#include <QStringList>

namespace helixor
{

class CHelixorODBCDatabase;

// The inspectors a hydro station names: the list to choose from, and the ID
// of a chosen name, added as a new inspector when the database has none of
// that name. 0 when it can be neither read nor added.
QStringList hydroInspectorNames(CHelixorODBCDatabase &db);
int hydroInspectorId(CHelixorODBCDatabase &db, const QString &name);

} // namespace helixor
