/*
 * Builds the one-line summaries shown under the form's depth and video buttons, using plain loops
 * over a measurement list's entries. Each entry's text gets its description in parentheses when it
 * has one.
 */
#include "forms/MeasurementSummary.h"

#include "document/KTMeasurement.h"

#include <QStringList>

namespace helixor
{

namespace
{

QString withDescription(const QString &value, const QString &description)
{
    return description.isEmpty() ? value : value + QStringLiteral(" (") + description + u')';
}

QString depthText(const CKTMeasurement &m)
{
    // A units value of 1 shows millimetres by multiplying by 25.4, so a stored 0.05 shows as
    // 1.27mm. Any other units value shows the stored value to three places, as 0.050in.
    return m.units == 1 ? QString::asprintf("%.2fmm", m.value * 25.4)
                        : QString::asprintf("%.3fin", m.value);
}

} // namespace

QString depthSummary(const CKTMeasurementList &list)
{
    static const char *const conditions[] = {"Isolated Pits", "Line Corrosion", "General Corrosion",
                                             "Dents", "Gouges/Cuts/Dings"};
    static const char *const locations[] = {"Sidewall", "Bottom", "Crown"};
    QStringList parts;
    // Only conditions 0 to 4 and locations 0 to 2 are visited, so an entry coded outside those
    // ranges never appears. Within a group, entries keep list order, giving for example "Isolated
    // Pits: 0.050in, 0.100in (deep) [Sidewall], Dents: 0.020in [Crown]".
    for (int c = 0; c < 5; ++c) {
        QStringList groups;
        for (int l = 0; l < 3; ++l) {
            QStringList items;
            for (const CKTMeasurement &m : list.entries) {
                if (m.condition == c && m.location == l)
                    items << withDescription(depthText(m), m.description);
            }
            if (!items.isEmpty())
                groups << items.join(QStringLiteral(", ")) + QStringLiteral(" [") +
                              QLatin1String(locations[l]) + u']';
        }
        if (!groups.isEmpty())
            parts << QLatin1String(conditions[c]) + QStringLiteral(": ") +
                         groups.join(QStringLiteral(", "));
    }
    return parts.join(QStringLiteral(", "));
}

QString positionSummary(const CKTMeasurementList &list)
{
    QStringList items;
    for (const CKTMeasurement &m : list.entries)
        items << withDescription(QString::asprintf("%.0f", m.value) + QChar(0x00B0), m.description);
    return items.join(QStringLiteral(", "));
}

} // namespace helixor
