/*
 * Writes, field by field, the archive bytes of an inspection file of a given format version, for
 * reading tests to load. buildVersion appends each field only in the versions that have it, with
 * texts switching from 8-bit to UTF-16 at version 20. Helpers write the nested records: a sample
 * trace whose layout follows its own trace version, the old slot-by-slot form record,
 * measurements, calibration results, and dates as day counts from 30 December 1899. All values are
 * fixed so tests can compare what is read against them.
 */
#include "VisFixtures.h"

#include "core/Archive.h"
#include "document/ByteRunCoder.h"
#include "document/PSIFormData.h"
#include "document/SampleCoder.h"

#include <QDate>
#include <QDateTime>

#include <vector>

namespace helixor::fixtures
{

namespace
{

// One length byte, then the raw bytes, with no terminator.
void text8(ArchiveWriter &w, const QByteArray &s)
{
    w.writeUInt8(quint8(s.size()));
    w.writeBytes(s);
}

// Texts of files before version 20 are 8-bit, later ones UTF-16.
void text(ArchiveWriter &w, int version, const QString &s)
{
    if (version < 20)
        text8(w, s.toLatin1());
    else
        w.writeText(s);
}

// Days since 30 December 1899 plus a fraction of a day for the time; oleDays(1899, 12, 31) is 1,
// and a fraction of 0.5 adds noon.
double oleDays(int y, int m, int d, double fraction = 0)
{
    return QDate(1899, 12, 30).daysTo(QDate(y, m, d)) + fraction;
}

// A date value is a 32-bit 0 followed by that day count as a double.
void dateValue(ArchiveWriter &w, int y, int m, int d, double fraction = 0)
{
    w.writeInt32(0);
    w.writeDouble(oleDays(y, m, d, fraction));
}

// Six samples written from slot kFirst, so they fill slots 1440 to 1445 of the 2880.
const std::vector<qint32> kSamples{100, 101, 103, 103, 90, 1023};
constexpr qint32 kCount = 2880;
constexpr qint32 kFirst = 1440;

// offset is added to every sample so two traces in one file differ; with offset 1 the first sample
// is 101.
void trace(ArchiveWriter &w, int tv, int offset)
{
    std::vector<qint32> values;
    for (qint32 v : kSamples)
        values.push_back(v + offset);
    const qint32 last = kFirst + qint32(values.size()) - 1;
    w.writeInt32(tv);
    // Trace versions up to 2 write all 2880 slots, -1 outside 1440 to 1445, then the last slot
    // before the first.
    if (tv <= 2) {
        w.writeInt32(kCount);
        for (qint32 p = 0; p < kCount; ++p)
            w.writeInt32(p >= kFirst && p <= last ? values[size_t(p - kFirst)] : -1);
        // Old programs could leave first and last exchanged.
        w.writeInt32(last);
        w.writeInt32(kFirst);
        return;
    }
    // From trace version 3 only the range is written: count, first, last, then the samples.
    w.writeInt32(kCount);
    w.writeInt32(kFirst);
    w.writeInt32(last);
    if (tv <= 7) {
        for (qint32 v : values)
            w.writeInt32(v);
    } else {
        // From trace version 8 the first value, then each difference to the one before, coded by
        // SampleCoder after the coded length; for offset 0 that is 100, 1, 2, 0, -13, 933.
        std::vector<qint32> deltas{values[0]};
        for (size_t i = 1; i < values.size(); ++i)
            deltas.push_back(values[i] - values[i - 1]);
        const QByteArray coded = SampleCoder::encode(deltas);
        w.writeInt32(qint32(coded.size()));
        w.writeBytes(coded);
    }
    // From trace version 6 one CIndication record follows; its own version is 1 for trace version
    // 6 and 2 above, and only version 2 carries the extra 70.
    if (tv >= 6) {
        w.writeCount(1);
        w.writeObjectTag(QStringLiteral("CIndication"), 2);
        const int iv = tv == 6 ? 1 : 2;
        w.writeInt32(iv);
        for (qint32 v : {1440, 1445, 1442, 30, 1, 1441, 1443})
            w.writeInt32(v);
        if (iv >= 2)
            w.writeInt32(70);
        w.writeInt32(2);
    }
    // From trace version 7 one CDetectedCrack record follows as well.
    if (tv >= 7) {
        w.writeCount(1);
        w.writeObjectTag(QStringLiteral("CDetectedCrack"), 3);
        w.writeInt32(3);
        w.writeInt32(90);
        w.writeInt32(0);
        w.writeInt32(2);
        w.writeCount(1);
        w.writeUInt32(0);
        w.writeInt32(30);
        w.writeInt32(1);
        w.writeInt32(1);
    }
}

// Form record version 1, slot by slot: texts "f<item>", integers = item number.
void formVersion1(ArchiveWriter &w)
{
    // Every slot's value comes from its item number, so a test can tell which slot each read value
    // came from: text item 7 is "f7", integer item 21 is 21; skipped slots hold "x".
    auto t = [&w](int item) { text8(w, "f" + QByteArray::number(item)); };
    auto skipText = [&w] { text8(w, "x"); };
    auto i = [&w](int item) { w.writeInt32(item); };
    w.writeInt32(1);
    skipText();
    w.writeInt32(12345); // old 4-byte time value, ignored
    for (int k = 1; k <= 6; ++k)
        t(k);
    skipText();
    t(7);
    skipText();
    w.writeTimeValue(0);
    w.writeTimeValue(0);
    skipText();
    for (int k = 8; k <= 12; ++k)
        t(k);
    for (int k = 13; k <= 18; ++k)
        i(k);
    t(19);
    t(20);
    i(21);
    i(22);
    for (int k = 23; k <= 25; ++k)
        t(k);
    i(26);
    for (int k = 27; k <= 29; ++k)
        t(k);
    i(30);
    for (int k = 31; k <= 34; ++k)
        t(k);
    for (int k = 35; k <= 37; ++k)
        i(k);
    t(38);
    i(39);
    i(40);
    w.writeInt32(1500000000); // item 41, old form
    for (int k = 42; k <= 44; ++k)
        t(k);
    i(45);
    skipText();
    skipText();
    i(46);
}

// A record under the CKTMeasurement tag; the picture bytes, after their count, are written only
// when picture is set, and record version 2 adds one more integer at the end.
void measurement(ArchiveWriter &w, int recordVersion, bool picture, double value)
{
    w.writeObjectTag(QStringLiteral("CKTMeasurement"), 0);
    w.writeInt32(recordVersion);
    w.writeDouble(value);
    w.writeInt32(0);
    w.writeText(QStringLiteral("near valve"));
    w.writeInt32(picture ? 1 : 0);
    if (picture) {
        const QByteArray jpeg = QByteArray::fromHex("ffd8ffe000104a464946ffd9");
        w.writeInt32(qint32(jpeg.size()));
        w.writeBytes(jpeg);
    }
    w.writeInt32(1);
    w.writeInt32(2);
    if (recordVersion >= 2)
        w.writeInt32(1);
}

// Record version 1 holds three integers; version 2 adds five more.
void calibrationResult(ArchiveWriter &w, int rv)
{
    w.writeInt32(rv);
    for (qint32 v : {160, 8, 412})
        w.writeInt32(v);
    if (rv >= 2) {
        for (qint32 v : {10, 900, 20, 800, 250000})
            w.writeInt32(v);
    }
}

} // namespace

// Maps a file version to the version of its traces; the order does not rise with v, e.g. file
// version 7 uses trace version 3 and 8 uses 7. Versions below 4 give 0, and buildVersion writes no
// trace for them.
int traceVersionFor(int v)
{
    switch (v) {
    case 4:
        return 2;
    case 5:
        return 5;
    case 6:
        return 6;
    case 7:
        return 3;
    case 8:
        return 7;
    default:
        return v >= 9 ? 8 : 0;
    }
}

// Each block is guarded by the versions that have it, so every v yields that version's layout; v =
// 6, for example, has the two old integers and two CTraceNode records, one trace of version 6, and
// no form record.
QByteArray buildVersion(int v)
{
    ArchiveWriter w;
    w.writeInt32(v);
    text(w, v, QStringLiteral("ACME Dive"));
    text(w, v, QStringLiteral("Pat"));
    if (v <= 8) {
        text(w, v, QStringLiteral("old1"));
        text(w, v, QStringLiteral("old2"));
    }
    // The spaces around the serial number are written as they are.
    text(w, v, QStringLiteral("  SN-42 "));
    text(w, v, QStringLiteral("Dent near neck"));
    text(w, v, QStringLiteral("COM3"));
    if (v <= 6) {
        w.writeInt32(11);
        w.writeInt32(12);
    }
    w.writeInt32(2);
    // Below version 9 this time is a 32-bit integer, from 9 on a time value.
    if (v < 9)
        w.writeInt32(1000000000);
    else
        w.writeTimeValue(1100000000);
    text(w, v, QStringLiteral("Luxfer"));
    text(w, v, QStringLiteral("r"));
    if (v <= 6) {
        w.writeCount(2);
        for (int k = 0; k < 2; ++k) {
            w.writeObjectTag(QStringLiteral("CTraceNode"), 1);
            w.writeInt32(1);
            w.writeDouble(1.5);
            w.writeDouble(2.5);
            w.writeInt32(k);
        }
    }
    if (v >= 2) {
        for (const char *s : {"Shop", "A1", "A2", "CSZ", "555", "s@x", "HX-7"})
            text(w, v, QString::fromLatin1(s));
    }
    if (v >= 3 && v <= 8)
        text(w, v, QStringLiteral("ign"));
    if (v >= 4)
        trace(w, traceVersionFor(v), 0);
    if (v >= 5) {
        w.writeInt32(3);
        w.writeDouble(2.5);
        w.writeInt32(40);
    }
    if (v >= 6)
        w.writeDouble(12.5);
    if (v >= 7) {
        w.writeInt32(1);
        trace(w, traceVersionFor(v), 1);
    }
    if (v >= 9) {
        w.writeTimeValue(1200000000);
        w.writeTimeValue(1300000000);
        w.writeTimeValue(1400000000);
    }
    if (v >= 10) {
        // Versions 10 to 30 use the slot-by-slot form record, 31 and later a CPSIFormData with
        // three values set.
        if (v < 31) {
            formVersion1(w);
        } else {
            CPSIFormData form;
            form.setText(104, QStringLiteral("Model X"));
            form.setText(100, QStringLiteral("TRK-1"));
            form.setDoubleValue(88, 0.75);
            form.write(w);
        }
    }
    if (v >= 11) {
        w.writeInt32(3 * 86400);
        // This block's record version is 1 below file version 20 and 2 from there on, and only 2
        // writes the final integer.
        const int sv = v < 20 ? 1 : 2;
        w.writeInt32(sv);
        w.writeInt32(100000);
        w.writeInt32(1000);
        w.writeInt32(150000);
        w.writeCount(3);
        for (quint32 x : {5u, 6u, 7u})
            w.writeUInt32(x);
        if (sv >= 2)
            w.writeInt32(300000);
    }
    if (v >= 12)
        w.writeInt32(1);
    if (v >= 13)
        calibrationResult(w, v < 20 ? 1 : 2);
    if (v >= 14) {
        w.writeInt32(3125);
        w.writeInt32(212);
    }
    if (v >= 15)
        w.writeInt32(77);
    if (v >= 16) {
        w.writeInt32(10003);
        w.writeInt32(55);
    }
    if (v >= 17)
        text(w, v, QStringLiteral("Sam"));
    if (v >= 18) {
        w.writeInt32(1);
        w.writeInt32(16);
        for (qint32 x : {1, 2, 3, 4})
            w.writeInt32(x);
        // A 32-byte picture, zero but for its first and last bytes, coded by ByteRunCoder and
        // written after its coded length.
        QByteArray picture(32, '\0');
        picture[0] = char(0x80);
        picture[31] = char(0x01);
        const QByteArray coded = ByteRunCoder::encode(picture);
        w.writeInt32(qint32(coded.size()));
        w.writeBytes(coded);
    }
    if (v >= 19)
        w.writeInt32(2);
    if (v >= 20) {
        text(w, v, QStringLiteral("CA"));
        text(w, v, QStringLiteral("90210"));
    }
    if (v >= 21)
        text(w, v, QStringLiteral("SC1"));
    if (v >= 22)
        text(w, v, QStringLiteral("DOT-3AL"));
    if (v >= 23)
        text(w, v, QStringLiteral("P-1"));
    if (v >= 24)
        w.writeInt32(3);
    if (v >= 25) {
        for (qint32 x : {7, 8, 9})
            w.writeInt32(x);
    }
    if (v >= 26)
        text(w, v, QStringLiteral("CS-9"));
    if (v >= 27)
        dateValue(w, 2019, 6, 1);
    if (v >= 28) {
        dateValue(w, 2001, 2, 1);
        dateValue(w, 2002, 3, 1);
        dateValue(w, 2003, 4, 1);
        w.writeInt32(0);
        w.writeDouble(4.5);
    }
    if (v >= 29)
        dateValue(w, 2020, 5, 6, 0.4375); // 10:30
    if (v >= 30)
        text(w, v, QStringLiteral("RIN-1"));
    if (v >= 31) {
        w.writeInt32(1);
        w.writeCount(2);
        // Two CHydroAcqSingleDataNode records whose values depend on k, so each node read can be
        // told apart.
        for (int k = 0; k < 2; ++k) {
            w.writeObjectTag(QStringLiteral("CHydroAcqSingleDataNode"), 1);
            w.writeInt32(1);
            w.writeDouble(k * 1.0);
            w.writeDouble(3000 + k);
            w.writeDouble(0.5 * k);
            w.writeInt32(k);
        }
    }
    if (v >= 32) {
        w.writeCount(1);
        // One measurement with a picture here; version 34 adds one without.
        measurement(w, 1, true, 0.031);
        w.writeInt32(1);
        w.writeCount(0);
        w.writeInt32(1);
    }
    if (v >= 33) {
        // From here texts use writeText directly; all these versions are above 20, so this matches
        // what text() writes.
        w.writeText(QStringLiteral("DG-5"));
        w.writeInt32(301);
        w.writeInt32(0);
        w.writeDouble(2.0);
        dateValue(w, 2018, 2, 1);
        calibrationResult(w, 2);
    }
    if (v >= 34) {
        w.writeCount(1);
        measurement(w, 2, false, 45.0);
        w.writeInt32(1);
    }
    if (v >= 35) {
        for (const char *s : {"M", "S", "W", "T", "B"})
            w.writeText(QString::fromLatin1(s));
    }
    // The whole archive as bytes.
    return w.data();
}

} // namespace helixor::fixtures
