/*
 * Turns numeric thread-type codes and alloy classes into the names the views print. Each switch
 * returns an empty string for any code it does not list, so an empty result marks an unknown code.
 */
#include "views/ThreadTypes.h"

namespace helixor
{

QString threadTypeName(int threadType)
{
    switch (threadType) {
    case 10000:
        return QStringLiteral("Not Selected");
    case 10001:
        return QStringLiteral("SCUBA #1 (0.75\"-14NPSM/BSPP)");
    case 10002:
        return QStringLiteral("SCBA #2 (0.75\"-16UNF)");
    case 10003:
        return QStringLiteral("SCBA #3 (1.125\"-12UNF)");
    case 10004:
        return QStringLiteral("SCBA #4 (0.875\"-14UNF)");
    case 10005:
        return QStringLiteral("M25 (M25 x 2.0)");
    case 10006:
        return QStringLiteral("SpareAir/Paintball #5 (0.625\"-18UNF)");
    case 10007:
        return QStringLiteral("25E Taper");
    case 10008:
        return QStringLiteral("M18 (M18 x 1.5)");
    case 10009:
        return QStringLiteral("#6 (0.75-14NGT)");
    case 10010:
        return QStringLiteral("#7 (0.715-18AU)");
    case 20000:
        return QStringLiteral("STEEL - 25E Taper");
    default:
        return QString();
    }
}

QString alloyName(int alloyClass)
{
    // Classes 1 and 3 share one name, so a printed name does not lead back to a single class.
    switch (alloyClass) {
    case 0:
        return QStringLiteral("Unknown");
    case 1:
    case 3:
        return QStringLiteral("6061");
    case 2:
        return QStringLiteral("6351");
    case 4:
        return QStringLiteral("Steel");
    default:
        return QString();
    }
}

} // namespace helixor
