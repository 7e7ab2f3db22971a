/*
 * Holds the selectable thread types in a function-local static list built on the first call, and
 * maps a code back to its name by a linear search of that list.
 */
#include "core/ThreadTypes.h"

namespace helixor
{

const QList<ThreadType> &listedThreadTypes()
{
    // The order here, not the numeric order of the codes, is the order listedThreadTypes() gives
    // to choosers.
    static const QList<ThreadType> list = {
        {10001, QStringLiteral("SCUBA #1 (0.75\"-14NPSM/BSPP)")},
        {10002, QStringLiteral("SCBA #2 (0.75\"-16UNF)")},
        {10003, QStringLiteral("SCBA #3 (1.125\"-12UNF)")},
        {10004, QStringLiteral("SCBA #4 (0.875\"-14UNF)")},
        {10006, QStringLiteral("SpareAir/Paintball #5 (0.625\"-18UNF)")},
        {10009, QStringLiteral("#6 (0.75-14NGT)")},
        {10008, QStringLiteral("M18 (M18 x 1.5)")},
        {10005, QStringLiteral("M25 (M25 x 2.0)")},
        {ThreadTypeCode::Taper25E, QStringLiteral("25E Taper")},
        {ThreadTypeCode::Au715, QStringLiteral("#7 (0.715-18AU)")},
        {ThreadTypeCode::Steel, QStringLiteral("STEEL - 25E Taper")},
    };
    return list;
}

QString threadTypeName(int code)
{
    // NotSelected is tested first because it is not in the list: 10000 gives "Not Selected", while
    // a code found nowhere gives an empty string.
    if (code == ThreadTypeCode::NotSelected)
        return QStringLiteral("Not Selected");
    for (const ThreadType &t : listedThreadTypes())
        if (t.code == code)
            return t.text;
    return QString();
}

} // namespace helixor
