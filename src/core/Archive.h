#pragma once

#include "core/DateValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVector>

namespace helixor
{

// The binary encoding shared by data files, report files and stored filters:
// little-endian numbers, length-prefixed texts, date values, counts and object
// references with one class table per archive.

// Object reference tag as found in an archive.
struct ArchiveObjectTag {
    enum class Kind {
        Null,          // no object
        NewObject,     // an object record follows
        BackReference, // an object written earlier, identified by number
        Error          // the reader has failed
    };
    Kind kind = Kind::Error;
    QString className;
    quint16 schema = 0;
    quint32 objectNumber = 0; // number of this object (new) or of the earlier one
};

// Reads an archive held in memory. Every read checks what is left; the first
// failure makes the reader fail for good and every later read returns a
// default value, so a record reader may check ok() once at its end.
class ArchiveReader
{
public:
    explicit ArchiveReader(QByteArrayView data);

    bool ok() const { return m_error.isEmpty(); }
    QString errorText() const { return m_error; }
    // Marks the archive as bad (first reason wins).
    void fail(const QString &reason);

    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }

    quint8 readUInt8();
    quint16 readUInt16();
    qint32 readInt32();
    quint32 readUInt32();
    qint64 readInt64();
    double readDouble();
    QByteArray readBytes(qsizetype n);

    // Any of the text forms (8-bit or UTF-16, with every length form).
    QString readText();
    // A time value, as seconds since 1970-01-01 UTC (12-byte form or old 4-byte form).
    qint64 readTimeValue();
    DateValue readDateValue();
    TimeSpan readTimeSpan();
    // A count of entries; fails when count * minBytesPerEntry exceeds what is left.
    quint32 readCount(qsizetype minBytesPerEntry);
    ArchiveObjectTag readObjectTag();

    // A back reference makes a copy of an object read earlier, so a small
    // archive can stand for a huge one. Readers charge every object they make
    // (copies too) with the size of its record; once the total passes the
    // limit the reader fails. 0 means no limit.
    void setExpansionLimit(qint64 bytes) { m_expansionLimit = bytes; }
    bool charge(qint64 bytes);

private:
    bool need(qsizetype n);
    qsizetype readTextLength(bool *wide);

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    QString m_error;
    // Entry n - 1 of the class/object table: class name index, or -1 for a class.
    struct MapEntry {
        bool isClass;
        int classIndex; // into m_classNames
    };
    QVector<MapEntry> m_map;
    QVector<QString> m_classNames;
    QVector<quint16> m_schemas;
    qint64 m_expansionLimit = 0;
    qint64 m_expanded = 0;
};

// Writes an archive into memory in the current encoding.
class ArchiveWriter
{
public:
    const QByteArray &data() const { return m_data; }

    // Largest archive to build (0: no limit). Writes that would pass it are
    // dropped and overflowed() tells, so that nothing the readers would refuse
    // is ever built, let alone written out.
    void setSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }
    bool overflowed() const { return m_overflowed; }

    void writeUInt8(quint8 v);
    void writeUInt16(quint16 v);
    void writeInt32(qint32 v);
    void writeUInt32(quint32 v);
    void writeInt64(qint64 v);
    void writeDouble(double v);
    void writeBytes(QByteArrayView bytes);

    // Always the UTF-16 form.
    void writeText(const QString &text);
    // 12-byte form: marker then 64-bit seconds.
    void writeTimeValue(qint64 secondsSinceEpoch);
    void writeDateValue(const DateValue &d);
    void writeTimeSpan(const TimeSpan &t);
    void writeCount(quint32 count);
    void writeNullObject();
    // Tag of a new object of the class; the object's record follows.
    void writeObjectTag(const QString &className, quint16 schema);

private:
    void append(const char *bytes, qsizetype n);

    QByteArray m_data;
    QHash<QString, quint32> m_classNumbers;
    quint32 m_nextNumber = 1;
    qint64 m_sizeLimit = 0;
    bool m_overflowed = false;
};

} // namespace helixor
