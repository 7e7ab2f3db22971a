#include "document/KTMeasurement.h"

#include "document/ObjectList.h"

namespace helixor
{

namespace
{
const QString kClass = QStringLiteral("CKTMeasurement");
constexpr quint16 kSchema = 0;
constexpr qint32 kRecordVersion = 2;
constexpr qint32 kListVersion = 1;
} // namespace

void CKTMeasurementList::write(ArchiveWriter &ar) const
{
    ar.writeCount(quint32(entries.size()));
    for (const CKTMeasurement &m : entries) {
        ar.writeObjectTag(kClass, kSchema);
        ar.writeInt32(kRecordVersion);
        ar.writeDouble(m.value);
        ar.writeInt32(m.units);
        ar.writeText(m.description);
        ar.writeInt32(m.hasPicture() ? 1 : 0);
        if (m.hasPicture()) {
            ar.writeInt32(qint32(m.jpegPicture.size()));
            ar.writeBytes(m.jpegPicture);
        }
        ar.writeInt32(m.condition);
        ar.writeInt32(m.location);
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
            if (ar.ok() && (length < 0 || length > ar.remaining())) {
                ar.fail(QStringLiteral("bad picture length %1").arg(length));
                return false;
            }
            m.jpegPicture = ar.readBytes(length);
        }
        m.condition = ar.readInt32();
        m.location = ar.readInt32();
        m.type = version >= 2 ? ar.readInt32() : 0;
        return ar.ok();
    });
    ar.readInt32(); // list version
    if (!ok || !ar.ok())
        return false;
    entries = std::move(list);
    return true;
}

} // namespace helixor
