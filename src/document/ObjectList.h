#pragma once

#include "core/Archive.h"

#include <QHash>
#include <QVector>

namespace helixor
{

// Reads a counted list of object references whose entries are all of one
// class. readRecord(schema, out) reads one record. A reference back to an
// entry read earlier in the same list yields a copy of it. Null references
// are skipped. Each entry, copies included, is charged to the archive's
// expansion limit with the size of its record. False on any format error.
template <typename T, typename ReadRecord>
bool readObjectList(ArchiveReader &ar, const QString &className, int requiredSchema,
                    QVector<T> &out, ReadRecord readRecord)
{
    out.clear();
    // Every reference takes at least two bytes.
    const quint32 count = ar.readCount(2);
    struct Entry {
        qsizetype index;
        qint64 recordBytes;
    };
    QHash<quint32, Entry> byNumber;
    for (quint32 i = 0; i < count && ar.ok(); ++i) {
        const ArchiveObjectTag tag = ar.readObjectTag();
        if (tag.kind == ArchiveObjectTag::Kind::Error)
            return false;
        if (tag.kind == ArchiveObjectTag::Kind::Null)
            continue;
        if (tag.className != className) {
            ar.fail(QStringLiteral("unexpected class %1 in a list of %2")
                        .arg(tag.className, className));
            return false;
        }
        if (tag.kind == ArchiveObjectTag::Kind::BackReference) {
            const auto it = byNumber.constFind(tag.objectNumber);
            if (it == byNumber.constEnd()) {
                ar.fail(QStringLiteral("reference to an object outside its list"));
                return false;
            }
            if (!ar.charge(it->recordBytes))
                return false;
            out.append(T(out[it->index]));
            continue;
        }
        if (requiredSchema >= 0 && tag.schema != requiredSchema) {
            ar.fail(QStringLiteral("unsupported schema %1 of %2").arg(tag.schema).arg(className));
            return false;
        }
        T item{};
        const qsizetype start = ar.position();
        if (!readRecord(tag.schema, item) || !ar.ok())
            return false;
        const qint64 recordBytes = ar.position() - start;
        if (!ar.charge(recordBytes))
            return false;
        byNumber.insert(tag.objectNumber, {out.size(), recordBytes});
        out.append(std::move(item));
    }
    return ar.ok();
}

} // namespace helixor
