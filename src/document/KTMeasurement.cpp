/*
 * Formats depth-gauge measurements and video positions for display, builds the two summaries the
 * inspection form shows, and writes and reads a measurement list as a count, tagged records and a
 * trailing list version. Reading fills a local vector through readObjectList and replaces the
 * entries only once every record and the trailing version were read without error.
 */
#include "document/KTMeasurement.h"

#include "document/ObjectList.h"

#include <QStringList>

namespace helixor
{

namespace
{
const QString kClass = QStringLiteral("CKTMeasurement");
constexpr quint16 kSchema = 0;
constexpr qint32 kRecordVersion = 2;
constexpr qint32 kListVersion = 1;
} // namespace

QString CKTMeasurement::depthText() const
{
    // Values are stored in inches and scaled by 25.4 only for display, e.g. 0.5 with units 1 shows
    // as 12.70mm.
    return units == 1 ? QString::asprintf("%.2fmm", value * 25.4)
                      : QString::asprintf("%.3fin", value);
}

QString CKTMeasurement::numberText() const
{
    return units == 1 ? QString::asprintf("%.2f", value * 25.4) : QString::asprintf("%.3f", value);
}

QString CKTMeasurement::positionText() const
{
    // Degrees are rounded to whole numbers, e.g. 47.6 shows as 48°.
    return QString::asprintf("%.0f", value) + QChar(0x00B0);
}

QString CKTMeasurement::conditionName(int condition)
{
    static const char *const names[kConditions] = {
        "Isolated Pits", "Line Corrosion", "General Corrosion", "Dents", "Gouges/Cuts/Dings"};
    // Any index outside the table, negative ones included, gives Unknown instead of reading past
    // the array.
    return condition >= 0 && condition < kConditions ? QString::fromLatin1(names[condition])
                                                     : QStringLiteral("Unknown");
}

QString CKTMeasurement::locationName(int location)
{
    static const char *const names[kLocations] = {"Sidewall", "Bottom", "Crown"};
    return location >= 0 && location < kLocations ? QString::fromLatin1(names[location])
                                                  : QStringLiteral("Unknown");
}

namespace
{
QString withDescription(const QString &text, const QString &description)
{
    // The description is appended in parentheses only when it is not empty, e.g. 0.050in (near
    // valve).
    return description.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, description);
}
} // namespace

bool CKTMeasurementList::removeAt(int row)
{
    if (row < 0 || row >= entries.size())
        return false;
    entries.removeAt(row);
    return true;
}

QString CKTMeasurementList::depthSummary() const
{
    QStringList conditions;
    for (int c = 0; c < CKTMeasurement::kConditions; ++c) {
        QStringList groups;
        for (int l = 0; l < CKTMeasurement::kLocations; ++l) {
            QStringList items;
            for (const CKTMeasurement &m : entries)
                if (m.condition == c && m.location == l)
                    items.append(withDescription(m.depthText(), m.description));
            if (!items.isEmpty())
                groups.append(items.join(QStringLiteral(", ")) + QStringLiteral(" [") +
                              CKTMeasurement::locationName(l) + QLatin1Char(']'));
        }
        if (!groups.isEmpty())
            conditions.append(CKTMeasurement::conditionName(c) + QStringLiteral(": ") +
                              groups.join(QStringLiteral(", ")));
    }
    return conditions.join(QStringLiteral(", "));
}

QString CKTMeasurementList::positionSummary() const
{
    QStringList items;
    for (const CKTMeasurement &m : entries)
        items.append(withDescription(m.positionText(), m.description));
    return items.join(QStringLiteral(", "));
}

void CKTMeasurementList::write(ArchiveWriter &ar) const
{
    ar.writeCount(quint32(entries.size()));
    for (const CKTMeasurement &m : entries) {
        ar.writeObjectTag(kClass, kSchema);
        ar.writeInt32(kRecordVersion);
        ar.writeDouble(m.value);
        ar.writeInt32(m.units);
        ar.writeText(m.description);
        // The picture is written as a flag, followed by its length and bytes only when present.
        ar.writeInt32(m.hasPicture() ? 1 : 0);
        if (m.hasPicture()) {
            ar.writeInt32(qint32(m.jpegPicture.size()));
            ar.writeBytes(m.jpegPicture);
        }
        ar.writeInt32(m.condition);
        ar.writeInt32(m.location);
        // The type field came with record version 2, which kRecordVersion announces to the reader.
        ar.writeInt32(m.type);
    }
    ar.writeInt32(kListVersion);
}

bool CKTMeasurementList::read(ArchiveReader &ar)
{
    QVector<CKTMeasurement> list;
    const bool ok = readObjectList(ar, kClass, kSchema, list, [&ar](quint16, CKTMeasurement &m) {
        const qint32 version = ar.readInt32();
        m.value = ar.readDouble();
        m.units = ar.readInt32();
        m.description = ar.readText();
        if (ar.readInt32() != 0) {
            const qint32 length = ar.readInt32();
            // The length is checked against the bytes left before reading, so a corrupt length
            // fails the record instead of asking for more bytes than the archive holds.
            if (ar.ok() && (length < 0 || length > ar.remaining())) {
                ar.fail(QStringLiteral("bad picture length %1").arg(length));
                return false;
            }
            m.jpegPicture = ar.readBytes(length);
        }
        m.condition = ar.readInt32();
        m.location = ar.readInt32();
        // Version 1 records end before the type and load as depth measurements.
        m.type = version >= 2 ? ar.readInt32() : 0;
        return ar.ok();
    });
    // The trailing list version is read but its value is not checked; a read failure here still
    // rejects the list.
    ar.readInt32(); // list version
    if (!ok || !ar.ok())
        return false;
    entries = std::move(list);
    return true;
}

} // namespace helixor
