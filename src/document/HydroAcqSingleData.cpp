/*
 * Writes and reads the samples of a hydrostatic test as a version number, a count, then one tagged
 * record per sample. Reading goes through readObjectList into a local vector, so the samples are
 * replaced only when the whole list parsed and a format error leaves them as they were.
 */
#include "document/HydroAcqSingleData.h"

#include "document/ObjectList.h"

namespace helixor
{

namespace
{
const QString kNodeClass = QStringLiteral("CHydroAcqSingleDataNode");
constexpr quint16 kNodeSchema = 1;
constexpr qint32 kVersion = 1;
} // namespace

void CHydroAcqSingleData::write(ArchiveWriter &ar) const
{
    ar.writeInt32(kVersion);
    ar.writeCount(quint32(samples.size()));
    for (const CHydroAcqSingleDataNode &n : samples) {
        ar.writeObjectTag(kNodeClass, kNodeSchema);
        // Each record carries its own version, 1; the reader reads it and ignores it, so the
        // fields after it have one fixed layout.
        ar.writeInt32(1);
        ar.writeDouble(n.time);
        ar.writeDouble(n.pressure);
        ar.writeDouble(n.expansion);
        ar.writeInt32(n.stable);
    }
}

bool CHydroAcqSingleData::read(ArchiveReader &ar)
{
    ar.readInt32(); // record version, one layout so far
    QVector<CHydroAcqSingleDataNode> list;
    const bool ok = readObjectList(ar, kNodeClass, kNodeSchema, list,
                                   [&ar](quint16, CHydroAcqSingleDataNode &n) {
                                       ar.readInt32();
                                       n.time = ar.readDouble();
                                       n.pressure = ar.readDouble();
                                       n.expansion = ar.readDouble();
                                       n.stable = ar.readInt32();
                                       // A truncated archive makes ok() false here, which fails
                                       // the whole list.
                                       return ar.ok();
                                   });
    if (!ok)
        return false;
    samples = std::move(list);
    return true;
}

} // namespace helixor
