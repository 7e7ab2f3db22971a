/*
 * Reads and writes the binary archive format: little-endian numbers, texts, time and date values,
 * counts and object tags. ArchiveReader walks a byte view with one cursor, and a single error
 * latch stops every later read. It also builds a class/object table from the tags, so back
 * references can be resolved. ArchiveWriter appends to a growing buffer, up to an optional size
 * limit. It numbers classes and objects the same way the reader counts them, so the two stay in
 * step only when tags are written in the order objects are read back.
 */
#include "core/Archive.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace helixor
{

namespace
{
// A time value whose first four bytes equal this marker carries 64-bit seconds next; any other
// first word is itself the 32-bit signed seconds of the old form.
constexpr quint32 kTimeValueMarker = 0x8000000Au;
constexpr quint16 kNullTag = 0x0000;
// A new class: a schema, a name length and the Latin-1 name follow.
constexpr quint16 kNewClassTag = 0xFFFF;
// In the 16-bit form, this bit marks a reference to a class (a new object of it) rather than to an
// earlier object.
constexpr quint16 kClassTag = 0x8000;
// Escape word: a 32-bit reference follows, with kBigClassTag as its class bit.
constexpr quint16 kBigObjectTag = 0x7FFF;
constexpr quint32 kBigClassTag = 0x80000000u;
// Class names are short identifiers; anything longer is not one of ours.
constexpr quint16 kMaxClassNameLength = 64;

// Old files hold 8-bit texts in the Western Windows code page; its 0x80-0x9F
// block differs from Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One QChar per byte. Bytes below 0x80 and from 0xA0 up keep their own value as code point (byte
// 0x41 gives 'A'), and only the 0x80-0x9F block goes through the table.
QString fromCodePage(QByteArrayView bytes)
{
    QString s(bytes.size(), Qt::Uninitialized);
    QChar *out = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<quint8>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return s;
}
} // namespace

ArchiveReader::ArchiveReader(QByteArrayView data) : m_data(data) {}

// Moving the cursor to the end makes remaining() 0 and atEnd() true, so loops driven by either
// stop after a failure.
void ArchiveReader::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason.isEmpty() ? QStringLiteral("format error") : reason;
    m_pos = m_data.size();
}

bool ArchiveReader::need(qsizetype n)
{
    if (!ok())
        return false;
    // A negative n, such as a length computed from bad data, fails like a short file.
    if (n < 0 || n > remaining()) {
        fail(QStringLiteral("unexpected end of file at byte %1").arg(m_pos));
        return false;
    }
    return true;
}

quint8 ArchiveReader::readUInt8()
{
    if (!need(1))
        return 0;
    return static_cast<quint8>(m_data[m_pos++]);
}

quint16 ArchiveReader::readUInt16()
{
    if (!need(2))
        return 0;
    const quint16 v = qFromLittleEndian<quint16>(m_data.data() + m_pos);
    m_pos += 2;
    return v;
}

quint32 ArchiveReader::readUInt32()
{
    if (!need(4))
        return 0;
    const quint32 v = qFromLittleEndian<quint32>(m_data.data() + m_pos);
    m_pos += 4;
    return v;
}

qint32 ArchiveReader::readInt32()
{
    return static_cast<qint32>(readUInt32());
}

qint64 ArchiveReader::readInt64()
{
    if (!need(8))
        return 0;
    const qint64 v = qFromLittleEndian<qint64>(m_data.data() + m_pos);
    m_pos += 8;
    return v;
}

double ArchiveReader::readDouble()
{
    const quint64 bits = static_cast<quint64>(readInt64());
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

QByteArray ArchiveReader::readBytes(qsizetype n)
{
    if (!need(n))
        return {};
    QByteArray b(m_data.data() + m_pos, n);
    m_pos += n;
    return b;
}

// Length chain: one byte below 0xFF; else a 16-bit word, where 0xFFFE flags UTF-16 and restarts
// the chain, and 0xFFFF escapes to 32 bits. Bytes 03 give 3 narrow chars; FF 2C 01 give 300; FF FE
// FF 05 give 5 UTF-16 units.
qsizetype ArchiveReader::readTextLength(bool *wide)
{
    *wide = false;
    const quint8 first = readUInt8();
    if (first < 0xFF)
        return first;
    const quint16 second = readUInt16();
    if (second == 0xFFFE) {
        *wide = true;
        const quint8 b = readUInt8();
        if (b < 0xFF)
            return b;
        const quint16 w = readUInt16();
        if (w < 0xFFFF)
            return w;
        return readUInt32();
    }
    if (second < 0xFFFF)
        return second;
    return readUInt32();
}

QString ArchiveReader::readText()
{
    bool wide = false;
    const qsizetype length = readTextLength(&wide);
    if (!ok())
        return {};
    // The UTF-16 form counts code units, two bytes each. The byte count is checked against what is
    // left before any QString is sized.
    const qsizetype bytes = wide ? length * 2 : length;
    if (!need(bytes))
        return {};
    const char *p = m_data.data() + m_pos;
    m_pos += bytes;
    if (!wide)
        return fromCodePage(QByteArrayView(p, length));
    QString s(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        s[i] = QChar(qFromLittleEndian<quint16>(p + 2 * i));
    return s;
}

qint64 ArchiveReader::readTimeValue()
{
    const quint32 first = readUInt32();
    if (first == kTimeValueMarker)
        return readInt64();
    // The old form's word is reinterpreted as signed, so times before 1970 come out negative.
    return static_cast<qint32>(first);
}

DateValue ArchiveReader::readDateValue()
{
    const qint32 status = readInt32();
    const double days = readDouble();
    if (!ok())
        return DateValue::invalid();
    // Status 0 may still come back Invalid when fromDays finds the days out of range. Status 2
    // drops the stored days, and any other status keeps them as Invalid.
    switch (status) {
    case 0:
        return DateValue::fromDays(days, DateValue::Status::Valid);
    case 2:
        return DateValue::null();
    default:
        return DateValue::fromDays(days, DateValue::Status::Invalid);
    }
}

TimeSpan ArchiveReader::readTimeSpan()
{
    const qint32 status = readInt32();
    const double days = readDouble();
    if (!ok())
        return TimeSpan::fromDays(0, TimeSpan::Status::Invalid);
    switch (status) {
    case 0:
        return TimeSpan::fromDays(days, TimeSpan::Status::Valid);
    case 2:
        // Unlike a date, a null span keeps its stored days.
        return TimeSpan::fromDays(days, TimeSpan::Status::Null);
    default:
        return TimeSpan::fromDays(days, TimeSpan::Status::Invalid);
    }
}

// A 16-bit count, or 0xFFFF and then a 32-bit count. The 64-bit product keeps a forged count from
// overflowing the check: 100000 entries of 8 bytes need 800000 bytes left. A minBytesPerEntry of 0
// skips the check.
quint32 ArchiveReader::readCount(qsizetype minBytesPerEntry)
{
    quint32 count = readUInt16();
    if (count == 0xFFFF)
        count = readUInt32();
    if (!ok())
        return 0;
    if (minBytesPerEntry > 0 && qint64(count) * minBytesPerEntry > remaining()) {
        fail(QStringLiteral("count %1 at byte %2 exceeds the file").arg(count).arg(m_pos));
        return 0;
    }
    return count;
}

bool ArchiveReader::charge(qint64 bytes)
{
    if (!ok())
        return false;
    // Negative sizes add nothing, so the total only grows.
    m_expanded += std::max<qint64>(bytes, 0);
    if (m_expansionLimit > 0 && m_expanded > m_expansionLimit) {
        fail(QStringLiteral("its objects expand to more than %1 MB")
                 .arg(m_expansionLimit / (1024 * 1024)));
        return false;
    }
    return true;
}

// Numbering starts at 1, and map entry n - 1 describes number n. A new class takes two numbers,
// the class and then its first object. Each later new object of a known class takes one. The first
// tag in an archive thus yields class 1 and object 2. A later 0x8001 makes object 3, and 0x0002
// refers back to object 2.
ArchiveObjectTag ArchiveReader::readObjectTag()
{
    ArchiveObjectTag tag;
    const quint16 word = readUInt16();
    if (!ok())
        return tag;
    if (word == kNullTag) {
        tag.kind = ArchiveObjectTag::Kind::Null;
        return tag;
    }
    if (word == kNewClassTag) {
        const quint16 schema = readUInt16();
        const quint16 nameLength = readUInt16();
        if (ok() && (nameLength == 0 || nameLength > kMaxClassNameLength)) {
            fail(QStringLiteral("bad class name length %1").arg(nameLength));
            return tag;
        }
        const QByteArray name = readBytes(nameLength);
        if (!ok())
            return tag;
        m_classNames.append(QString::fromLatin1(name));
        m_schemas.append(schema);
        m_map.append({true, int(m_classNames.size() - 1)});
        m_map.append({false, int(m_classNames.size() - 1)});
        tag.kind = ArchiveObjectTag::Kind::NewObject;
        tag.className = m_classNames.last();
        tag.schema = schema;
        tag.objectNumber = quint32(m_map.size());
        return tag;
    }
    quint32 number = 0;
    bool classRef = false;
    if (word == kBigObjectTag) {
        const quint32 big = readUInt32();
        classRef = (big & kBigClassTag) != 0;
        number = big & ~kBigClassTag;
    } else {
        classRef = (word & kClassTag) != 0;
        number = word & ~kClassTag;
    }
    if (!ok())
        return tag;
    // Number 0, numbers past the table, and a kind mismatch all fail. A class bit pointing at an
    // object entry is a mismatch, and so is a back reference pointing at a class entry.
    if (number == 0 || number > quint32(m_map.size()) || m_map[number - 1].isClass != classRef) {
        fail(QStringLiteral("bad object reference %1 at byte %2").arg(number).arg(m_pos));
        return tag;
    }
    const MapEntry entry = m_map[number - 1];
    tag.className = m_classNames[entry.classIndex];
    tag.schema = m_schemas[entry.classIndex];
    if (classRef) {
        // A class reference is a new object, so it gets the next number just as the writer counts
        // it.
        m_map.append({false, entry.classIndex});
        tag.kind = ArchiveObjectTag::Kind::NewObject;
        tag.objectNumber = quint32(m_map.size());
    } else {
        tag.kind = ArchiveObjectTag::Kind::BackReference;
        tag.objectNumber = number;
    }
    return tag;
}

void ArchiveWriter::append(const char *bytes, qsizetype n)
{
    // After the first dropped write every later one is dropped too, so the buffer never holds
    // bytes that follow a gap.
    if (m_overflowed)
        return;
    if (m_sizeLimit > 0 && qint64(m_data.size()) + n > m_sizeLimit) {
        m_overflowed = true;
        return;
    }
    m_data.append(bytes, n);
}

void ArchiveWriter::writeUInt8(quint8 v)
{
    const char b = char(v);
    append(&b, 1);
}

void ArchiveWriter::writeUInt16(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    append(b, 2);
}

void ArchiveWriter::writeUInt32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    append(b, 4);
}

void ArchiveWriter::writeInt32(qint32 v)
{
    writeUInt32(static_cast<quint32>(v));
}

void ArchiveWriter::writeInt64(qint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    append(b, 8);
}

void ArchiveWriter::writeDouble(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    writeInt64(static_cast<qint64>(bits));
}

void ArchiveWriter::writeBytes(QByteArrayView bytes)
{
    append(bytes.data(), bytes.size());
}

// Always writes the UTF-16 flag FF FE FF and then the length chain, with one 16-bit code unit per
// QChar. A 300-unit text gives FF FE FF FF 2C 01 and 600 bytes. Lengths of 0xFFFE and up go to the
// 32-bit form.
void ArchiveWriter::writeText(const QString &text)
{
    const qsizetype n = text.size();
    writeUInt8(0xFF);
    writeUInt16(0xFFFE);
    if (n < 0xFF) {
        writeUInt8(quint8(n));
    } else if (n < 0xFFFE) {
        writeUInt8(0xFF);
        writeUInt16(quint16(n));
    } else {
        writeUInt8(0xFF);
        writeUInt16(0xFFFF);
        writeUInt32(quint32(n));
    }
    for (QChar c : text)
        writeUInt16(c.unicode());
}

void ArchiveWriter::writeTimeValue(qint64 secondsSinceEpoch)
{
    writeUInt32(kTimeValueMarker);
    writeInt64(secondsSinceEpoch);
}

void ArchiveWriter::writeDateValue(const DateValue &d)
{
    // The status is stored as its enum value, which matches the 0 valid / 2 null codes the reader
    // decodes.
    writeInt32(static_cast<qint32>(d.status()));
    writeDouble(d.days());
}

void ArchiveWriter::writeTimeSpan(const TimeSpan &t)
{
    writeInt32(static_cast<qint32>(t.status()));
    writeDouble(t.days());
}

void ArchiveWriter::writeCount(quint32 count)
{
    // Counts below 0xFFFF fit the 16-bit word; 0xFFFF itself is the escape, so it goes to the
    // 32-bit form.
    if (count < 0xFFFF) {
        writeUInt16(quint16(count));
    } else {
        writeUInt16(0xFFFF);
        writeUInt32(count);
    }
}

void ArchiveWriter::writeNullObject()
{
    writeUInt16(kNullTag);
}

// Every call starts a new object, and back references are never written. The class keeps the
// number of its first tag. After new classes A then B, A is 1 and B is 3, and a second A object
// writes 0x8001 and takes number 5.
void ArchiveWriter::writeObjectTag(const QString &className, quint16 schema)
{
    const auto it = m_classNumbers.constFind(className);
    if (it == m_classNumbers.constEnd()) {
        const QByteArray name = className.toLatin1();
        writeUInt16(kNewClassTag);
        writeUInt16(schema);
        writeUInt16(quint16(name.size()));
        writeBytes(name);
        m_classNumbers.insert(className, m_nextNumber);
        m_nextNumber += 2; // the class, then the object
        return;
    }
    const quint32 classNumber = it.value();
    // Below 0x7FFF the class bit fits in 16 bits. Class number 0x7FFF would make 0xFFFF, the
    // new-class tag, so it and larger numbers use the escape word with a 32-bit reference.
    if (classNumber < kBigObjectTag) {
        writeUInt16(quint16(kClassTag | classNumber));
    } else {
        writeUInt16(kBigObjectTag);
        writeUInt32(kBigClassTag | classNumber);
    }
    ++m_nextNumber;
}

} // namespace helixor
