/*
 * Maps an alloy class to its display name; both 6061 classes read "6061", and unlisted classes
 * give an empty string.
 */
#include "core/AlloyClass.h"

namespace helixor
{

QString alloyName(int alloyClass)
{
    switch (alloyClass) {
    case AlloyUnknown:
        return QStringLiteral("Unknown");
    case Alloy6061:
    case Alloy6061Catalina:
        return QStringLiteral("6061");
    case Alloy6351:
        return QStringLiteral("6351");
    case AlloySteel:
        return QStringLiteral("Steel");
    default:
        return QString();
    }
}

} // namespace helixor
