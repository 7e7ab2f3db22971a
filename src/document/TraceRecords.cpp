/*
 * Reads and writes the binary records of angular traces, with their indications and cracks, plus
 * calibration results, frequency sweeps and the accelerometer picture, and reads and drops an old
 * trace node list. Each record starts with its own version number, and readers branch on it so
 * that fields added later are read only when present. From version 8, trace samples are stored as
 * deltas coded by SampleCoder; the picture is stored as runs coded by ByteRunCoder. Both writers
 * decode their coded output and compare it with the source. Readers report format errors through
 * ar.fail, and the anonymous helpers share the capacity, range and byte-count checks.
 */
#include "document/TraceRecords.h"

#include "core/Archive.h"
#include "core/FrequencySweepData.h"
#include "document/ByteRunCoder.h"
#include "document/ObjectList.h"
#include "document/SampleCoder.h"
#include "trace/Accelerometer.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"
#include "trace/TraceNode.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace helixor::TraceRecords
{

namespace
{

const QString kIndicationClass = QStringLiteral("CIndication");
const QString kCrackClass = QStringLiteral("CDetectedCrack");
const QString kTraceNodeClass = QStringLiteral("CTraceNode");
constexpr quint16 kIndicationSchema = 2;
constexpr quint16 kCrackSchema = 3;
constexpr qint32 kIndicationVersion = 2;
constexpr qint32 kCrackVersion = 3;
constexpr qint32 kIndicationArrayVersion = 2;
constexpr qint32 kCrackArrayVersion = 1;
constexpr qint32 kCalibrationResultVersion = 2;
constexpr qint32 kSweepVersion = 2;
constexpr qint32 kAccelerometerVersion = 1;

// The layout is the count, then for each indication an object tag, the version and eight ints,
// then the array version. base comes last because readIndications takes it only from version 2 on.
void writeIndications(ArchiveWriter &ar, const CIndicationArray &list)
{
    ar.writeCount(quint32(list.Count()));
    for (const CIndication &i : list) {
        ar.writeObjectTag(kIndicationClass, kIndicationSchema);
        ar.writeInt32(kIndicationVersion);
        for (qint32 v : {i.leftBase, i.rightBase, i.peakPosition, i.height, i.width, i.leftHalf,
                         i.rightHalf, i.base})
            ar.writeInt32(v);
    }
    ar.writeInt32(kIndicationArrayVersion);
}

// Reads into a temporary list and replaces out only after every element and the trailing array
// version are read, so a failure leaves out unchanged. The schema passed to the lambda is ignored.
// The per-object version decides whether base is present, and a version 1 object leaves base as
// CIndication starts it.
bool readIndications(ArchiveReader &ar, CIndicationArray &out)
{
    QVector<CIndication> list;
    const bool ok = readObjectList(ar, kIndicationClass, -1, list, [&ar](quint16, CIndication &i) {
        const qint32 version = ar.readInt32();
        i.leftBase = ar.readInt32();
        i.rightBase = ar.readInt32();
        i.peakPosition = ar.readInt32();
        i.height = ar.readInt32();
        i.width = ar.readInt32();
        i.leftHalf = ar.readInt32();
        i.rightHalf = ar.readInt32();
        if (version >= 2)
            i.base = ar.readInt32();
        return ar.ok();
    });
    ar.readInt32(); // array version
    if (!ok || !ar.ok())
        return false;
    out.RemoveAll();
    for (const CIndication &i : list)
        out.Add(i);
    return true;
}

// Each crack's member count and unsigned members sit between lastThread and height. height and
// width come last because readCracks takes them only from versions 2 and 3.
void writeCracks(ArchiveWriter &ar, const CDetectedCrackArray &list)
{
    ar.writeCount(quint32(list.Count()));
    for (const CDetectedCrack &c : list) {
        ar.writeObjectTag(kCrackClass, kCrackSchema);
        ar.writeInt32(kCrackVersion);
        ar.writeInt32(c.position);
        ar.writeInt32(c.firstThread);
        ar.writeInt32(c.lastThread);
        ar.writeCount(quint32(c.members.size()));
        for (quint32 m : c.members)
            ar.writeUInt32(m);
        ar.writeInt32(c.height);
        ar.writeInt32(c.width);
    }
    ar.writeInt32(kCrackArrayVersion);
}

// Follows the same pattern as readIndications: nothing reaches out unless every crack is read. The
// member loop also stops as soon as the archive fails, so a large count cannot keep it reading.
bool readCracks(ArchiveReader &ar, CDetectedCrackArray &out)
{
    QVector<CDetectedCrack> list;
    const bool ok = readObjectList(ar, kCrackClass, -1, list, [&ar](quint16, CDetectedCrack &c) {
        const qint32 version = ar.readInt32();
        c.position = ar.readInt32();
        c.firstThread = ar.readInt32();
        c.lastThread = ar.readInt32();
        const quint32 n = ar.readCount(4);
        c.members.reserve(n);
        for (quint32 k = 0; k < n && ar.ok(); ++k)
            c.members.push_back(ar.readUInt32());
        if (version >= 2)
            c.height = ar.readInt32();
        if (version >= 3)
            c.width = ar.readInt32();
        return ar.ok();
    });
    ar.readInt32(); // array version
    if (!ok || !ar.ok())
        return false;
    out.RemoveAll();
    for (CDetectedCrack &c : list)
        out.Add(std::move(c));
    return true;
}

// Checks a capacity read from a file and makes the trace that size, empty but
// for the raw positions [from, to), which the caller reads next.
bool prepareTrace(ArchiveReader &ar, CAngularTrace &trace, qint32 count, qint64 from = 0,
                  qint64 to = 0)
{
    if (!ar.ok())
        return false;
    // Zero, negative or oversized capacities from the file fail before any allocation.
    if (count <= 0 || count > CAngularTrace::kMaxCount) {
        ar.fail(QStringLiteral("bad trace capacity %1").arg(count));
        return false;
    }
    if (trace.Count() != count) {
        const auto error = trace.TryAllocate(count);
        if (error != CAngularTrace::AllocationError::None) {
            ar.fail(CAngularTrace::AllocationMessage(error));
            return false;
        }
    }
    // from and to are clamped into [0, count], so a range rejected later still clears within
    // bounds. Example: count 100, from 95, to 110 clears outside [95, 100).
    trace.ClearForRead(qint32(std::clamp<qint64>(from, 0, count)),
                       qint32(std::clamp<qint64>(to, 0, count)));
    return true;
}

bool setRange(ArchiveReader &ar, CAngularTrace &trace, qint32 first, qint32 last)
{
    if (!ar.ok())
        return false;
    if (!trace.SetFirstLast(first, last)) {
        ar.fail(QStringLiteral("bad trace range %1..%2").arg(first).arg(last));
        return false;
    }
    return true;
}

// Checks that n four-byte samples fit in the bytes left before writing any. Example: n 1000 needs
// 4000 bytes remaining.
bool readRawInts(ArchiveReader &ar, qint32 *dest, qint64 n)
{
    if (n * 4 > ar.remaining()) {
        ar.fail(QStringLiteral("trace samples exceed the file"));
        return false;
    }
    for (qint64 i = 0; i < n; ++i)
        dest[i] = ar.readInt32();
    return ar.ok();
}

} // namespace

QString encodeFailureMessage()
{
    return QStringLiteral("Unable to encode data correctly. Aborting save operation. Please "
                          "contact Quorlin with this error message.");
}

// Holds the trace's mutex so the range and the samples are read together. Writes the version, the
// capacity and the range with first <= last. When first equals last no samples follow, which
// version 8 readers expect. A missing buffer, a range outside the capacity or a failed round trip
// returns false, and the caller then drops the whole save.
bool writeTrace(ArchiveWriter &ar, const CAngularTrace &trace)
{
    std::lock_guard lock(trace.Mutex());
    qint32 first = trace.First();
    qint32 last = trace.Last();
    if (last < first)
        std::swap(first, last);
    ar.writeInt32(TraceVersion);
    ar.writeInt32(trace.Count());
    ar.writeInt32(first);
    ar.writeInt32(last);
    if (first != last) {
        const qint32 *raw = trace.Raw();
        const qsizetype n = qsizetype(last) - first + 1;
        if (!raw || first < 0 || last >= trace.Count())
            return false;
        std::vector<qint32> deltas(static_cast<size_t>(n));
        // The first delta is the sample itself, so the running sum starts from zero. Example:
        // samples 10, 13, 12 become deltas 10, 3, -1.
        deltas[0] = raw[first];
        for (qsizetype i = 1; i < n; ++i)
            deltas[i] = qint32(quint32(raw[first + i]) - quint32(raw[first + i - 1]));
        const QByteArray coded = SampleCoder::encode(deltas);
        std::vector<qint32> check;
        // The coded bytes must decode to n deltas whose running sum gives back every sample.
        if (!SampleCoder::decode(coded, n, check))
            return false;
        quint32 sum = 0;
        for (qsizetype i = 0; i < n; ++i) {
            sum += quint32(check[i]);
            if (qint32(sum) != raw[first + i])
                return false;
        }
        ar.writeInt32(qint32(coded.size()));
        ar.writeBytes(coded);
    }
    writeIndications(ar, trace.Indications());
    writeCracks(ar, trace.Cracks());
    return true;
}

// Versions 1 and 2 store the capacity, then every raw sample, then the range. Versions 3 to 7
// store the capacity and range, then only the raw samples first..last, then indications and cracks
// by version. Version 8 stores coded deltas instead of raw samples.
bool readTrace(ArchiveReader &ar, CAngularTrace &trace, QStringList &warnings)
{
    std::lock_guard lock(trace.Mutex());
    const qint32 version = ar.readInt32();
    if (!ar.ok())
        return false;
    if (version < 1 || version > TraceVersion) {
        ar.fail(QStringLiteral("unsupported trace record version %1").arg(version));
        return false;
    }
    if (version <= 2) {
        const qint32 count = ar.readInt32();
        // Done before prepareTrace, so a count too large for the file fails before anything is
        // allocated.
        if (ar.ok() && qint64(count) * 4 > ar.remaining()) {
            ar.fail(QStringLiteral("trace samples exceed the file"));
            return false;
        }
        if (!prepareTrace(ar, trace, count) || !readRawInts(ar, trace.Raw(), count))
            return false;
        qint32 first = ar.readInt32();
        qint32 last = ar.readInt32();
        if (last < first)
            std::swap(first, last);
        return setRange(ar, trace, first, last);
    }
    const qint32 count = ar.readInt32();
    qint32 first = ar.readInt32();
    qint32 last = ar.readInt32();
    if (last < first)
        std::swap(first, last);
    // Example: first 5 and last 9 give n 5, and prepareTrace clears all but [5, 10).
    const qint64 n = qint64(last) - first + 1;
    // Version 8 stores no sample for an empty trace; older ones store one.
    const bool samples = version <= 7 || first != last;
    if (!prepareTrace(ar, trace, count, first, samples ? first + n : first))
        return false;
    // Checked after prepareTrace has validated count, so a negative or past-the-end range stops
    // here before any sample is written.
    if (first < 0 || last >= count) {
        ar.fail(QStringLiteral("bad trace range %1..%2").arg(first).arg(last));
        return false;
    }
    if (version <= 7) {
        if (!readRawInts(ar, trace.Raw() + first, n) || !setRange(ar, trace, first, last))
            return false;
        if (version == 4 || version == 5)
            warnings
                << QStringLiteral("This version (#%1) of the file is not supported.").arg(version);
        // Indications arrived in version 6 and cracks in version 7; earlier versions read neither.
        if (version >= 6 && !readIndications(ar, trace.Indications()))
            return false;
        if (version >= 7 && !readCracks(ar, trace.Cracks()))
            return false;
        return ar.ok();
    }
    if (samples) {
        const qint32 length = ar.readInt32();
        // The coded length must be at least one byte and must fit in what is left.
        if (ar.ok() && (length < 1 || length > ar.remaining())) {
            ar.fail(QStringLiteral("bad coded trace length %1").arg(length));
            return false;
        }
        const QByteArray coded = ar.readBytes(length);
        if (!ar.ok())
            return false;
        // The deltas are decoded in place and summed up into the samples.
        qint32 *raw = trace.Raw() + first;
        if (!SampleCoder::decode(coded, n, raw)) {
            ar.fail(QStringLiteral("damaged trace samples"));
            return false;
        }
        // The quint32 running sum reverses the writer's deltas, so 10, 3, -1 become 10, 13, 12
        // again.
        quint32 sum = 0;
        for (qint64 i = 0; i < n; ++i) {
            sum += quint32(raw[i]);
            raw[i] = qint32(sum);
        }
    }
    if (!setRange(ar, trace, first, last))
        return false;
    return readIndications(ar, trace.Indications()) && readCracks(ar, trace.Cracks());
}

// Always writes version 2 with eight ints. readCalibrationResult reads only the first three for
// any version below 2 and leaves the others as they were.
void writeCalibrationResult(ArchiveWriter &ar, const CCalibrationResult &r)
{
    ar.writeInt32(kCalibrationResultVersion);
    for (qint32 v : {r.height, r.width, r.baseline, r.minimumX, r.maximumX, r.minimumY, r.maximumY,
                     r.frequency})
        ar.writeInt32(v);
}

bool readCalibrationResult(ArchiveReader &ar, CCalibrationResult &r)
{
    const qint32 version = ar.readInt32();
    r.height = ar.readInt32();
    r.width = ar.readInt32();
    r.baseline = ar.readInt32();
    if (version >= 2) {
        r.minimumX = ar.readInt32();
        r.maximumX = ar.readInt32();
        r.minimumY = ar.readInt32();
        r.maximumY = ar.readInt32();
        r.frequency = ar.readInt32();
    }
    return ar.ok();
}

// A zero step is written because version 2 readers take the end frequency, stored after the
// values.
void writeFrequencySweep(ArchiveWriter &ar, const CFrequencySweepData &s)
{
    ar.writeInt32(kSweepVersion);
    ar.writeInt32(s.startFrequency);
    ar.writeInt32(0); // step: the end frequency says it
    ar.writeInt32(s.calibrationFrequency);
    ar.writeCount(quint32(s.values.size()));
    for (quint32 v : s.values)
        ar.writeUInt32(v);
    ar.writeInt32(s.endFrequency);
}

bool readFrequencySweep(ArchiveReader &ar, CFrequencySweepData &s)
{
    const qint32 version = ar.readInt32();
    s.startFrequency = ar.readInt32();
    const qint32 step = ar.readInt32();
    s.calibrationFrequency = ar.readInt32();
    const quint32 n = ar.readCount(4);
    s.values.clear();
    s.values.reserve(n);
    for (quint32 i = 0; i < n && ar.ok(); ++i)
        s.values.append(ar.readUInt32());
    // Version 1 derives the end frequency from the step. Example: start 100, step 5 and 10 values
    // give 150. The product is formed in 64 bits and then cut to 32.
    if (version >= 2)
        s.endFrequency = ar.readInt32();
    else
        s.endFrequency = qint32(qint64(s.startFrequency) + qint64(step) * n);
    return ar.ok();
}

// Codes the picture's bytes and decodes them back before writing anything, so a failed round trip
// returns false with none of this record in the archive.
bool writeAccelerometer(ArchiveWriter &ar, const CAccelerometer &a)
{
    const QByteArrayView picture(reinterpret_cast<const char *>(a.Picture()), a.PictureBytes());
    const QByteArray coded = ByteRunCoder::encode(picture);
    QByteArray check;
    if (!ByteRunCoder::decode(coded, picture.size(), check) || check != picture)
        return false;
    ar.writeInt32(kAccelerometerVersion);
    ar.writeInt32(a.PictureSize());
    ar.writeInt32(a.minimumX);
    ar.writeInt32(a.maximumX);
    ar.writeInt32(a.minimumY);
    ar.writeInt32(a.maximumY);
    ar.writeInt32(qint32(coded.size()));
    ar.writeBytes(coded);
    return true;
}

// The record version is read and ignored. The bounds are stored only after the picture decodes.
bool readAccelerometer(ArchiveReader &ar, CAccelerometer &a)
{
    ar.readInt32(); // record version
    const qint32 size = ar.readInt32();
    const qint32 minX = ar.readInt32();
    const qint32 maxX = ar.readInt32();
    const qint32 minY = ar.readInt32();
    const qint32 maxY = ar.readInt32();
    const qint32 length = ar.readInt32();
    if (!ar.ok())
        return false;
    if (length < 0 || length > ar.remaining()) {
        ar.fail(QStringLiteral("bad picture length %1").arg(length));
        return false;
    }
    a.Clear();
    // Resizes only when the stored size differs; a size the accelerometer refuses fails the load.
    if (a.PictureSize() != size && !a.SetPictureSize(size)) {
        ar.fail(QStringLiteral("bad picture size %1").arg(size));
        return false;
    }
    const QByteArray coded = ar.readBytes(length);
    QByteArray picture;
    if (!ByteRunCoder::decode(coded, a.PictureBytes(), picture)) {
        ar.fail(QStringLiteral("damaged position picture"));
        return false;
    }
    std::copy(picture.cbegin(), picture.cend(), reinterpret_cast<char *>(a.Picture()));
    a.minimumX = minX;
    a.maximumX = maxX;
    a.minimumY = minY;
    a.maximumY = maxY;
    return ar.ok();
}

// Each node is an ignored int, two doubles and an int. The nodes are parsed into a local list only
// to move the archive past them, then dropped.
bool skipTraceNodeList(ArchiveReader &ar)
{
    QVector<CTraceNode> nodes;
    return readObjectList(ar, kTraceNodeClass, CTraceNode::kSchema, nodes,
                          [&ar](quint16, CTraceNode &n) {
                              ar.readInt32();
                              n.first = ar.readDouble();
                              n.second = ar.readDouble();
                              n.value = ar.readInt32();
                              return ar.ok();
                          });
}

} // namespace helixor::TraceRecords
