/*
 * Lists the names of all inspectors, and gives the ID of a name, adding a new inspector when the
 * lookup finds none.
 */
#include "hydro/HydroPeople.h"

#include "database/ReferenceRecords.h"

namespace helixor
{

QStringList hydroInspectorNames(CHelixorODBCDatabase &db)
{
    QStringList names;
    CInspectors list(db);
    if (!list.OpenList())
        return names;
    for (; !list.IsEOF(); list.MoveNext())
        names << list.text(CInspectors::Name);
    return names;
}

int hydroInspectorId(CHelixorODBCDatabase &db, const QString &name)
{
    CInspectors inspectors(db);
    // A find can succeed with no row, so the EOF check is also needed before the ID is read.
    if (inspectors.FindByName(name, 0) && !inspectors.IsEOF())
        return inspectors.intValue(CInspectors::ID);
    const qint64 id = inspectors.Insert(name, QString(), 0);
    // Only a positive insert ID is returned; any other result gives 0.
    return id > 0 ? int(id) : 0;
}

} // namespace helixor
