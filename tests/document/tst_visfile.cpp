/*
 * Tests reading and writing the .vis inspection data file through the document. A fully filled
 * document saved and reopened must compare equal and write the same bytes again, and fixture files
 * of each version 1 to 35 must load with the fields that version carries and convert to the
 * current one. Truncated, bit-flipped and malformed files must be refused with a message and leave
 * the document cleared. Oversized files, and saves whose contents exceed the 256 MB limit, are
 * refused too. A document reused for several files must keep nothing of earlier traces. The
 * anonymous-namespace helpers build the documents, hand-made archives and comparisons the tests
 * share.
 */
#include "DocTestUtil.h"
#include "VisFixtures.h"

#include "core/Archive.h"
#include "document/FileNaming.h"
#include "document/InspectionContent.h"
#include "document/TraceRecords.h"
#include "document/VisFile.h"

#include <QFile>
#include <QTest>

#include <limits>

using namespace helixor;
using testutil::DocFixture;

namespace
{

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Succeeds only if the file opens and every byte is written; a short write counts as failure.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Copies the samples from First() to Last() inclusive, so a range of 1440 to 1445 yields six
// values.
std::vector<qint32> rawRange(const CAngularTrace &t)
{
    return std::vector<qint32>(t.Raw() + t.First(), t.Raw() + t.Last() + 1);
}

// Every value of a document that the data file keeps.
void fillEverything(CHelixorDoc &doc)
{
    // Values differ from the cleared defaults, so a field dropped by the writer or the reader
    // shows as a mismatch in compareContent().
    DocumentFields &f = doc.fields();
    f.customerName = QStringLiteral("ACME \u00c6gir");
    f.inspectorName = QStringLiteral("Pat");
    f.calibratedByName = QStringLiteral("Sam");
    f.serialNumber = QStringLiteral("SN-1");
    f.specification = QStringLiteral("DOT-3AL");
    f.manufacturer = QStringLiteral("Luxfer");
    f.reservedText = QStringLiteral("reserved");
    f.keltoTexts = {QStringLiteral("M"), QStringLiteral("S"), QStringLiteral("W"),
                    QStringLiteral("T"), QStringLiteral("B")};
    f.comment = QString(300, QLatin1Char('c')); // a 16-bit text length
    f.instrumentPort = QStringLiteral("/dev/ttyUSB0");
    f.inspectionStatus = 2;
    f.inspectionDate = DateValue::fromDays(45000.25);
    f.originalManufacturingDate = DateValue::fromDate(QDate(2001, 2, 1));
    f.lastHydroDate = DateValue::fromDate(QDate(2002, 3, 1));
    // A null date is included so that an unset date goes through the round trip too.
    f.lastEddyCurrentDate = DateValue::null();
    f.unitOnTime = TimeSpan::fromDays(123.5);
    f.factoryCalibrationDate = DateValue::fromDate(QDate(2019, 6, 1));
    f.softwareVersion = 4001;
    f.firmwareVersion = 212;
    f.unitSerialNumber = QStringLiteral("HX-7");
    f.threadType = 10004;
    f.probeModel = 2;
    f.probeSerialNumber = QStringLiteral("P-1");
    f.calibrationStandardSerialNumber = QStringLiteral("CS-9");
    f.calibrationValues = {7, 8, 9};
    f.alloyClass = 4;
    f.maximumProbeSpeed = 88;
    f.displayType = 5;
    f.zoom = 3.25;
    f.calibrationHalfHeight = 41;
    f.baselineRemoval = -12.5;
    f.displayScrollPosition = 999;
    f.dataSource = 1;
    f.savedToDatabase = 1;
    f.shopName = QStringLiteral("Shop");
    f.shopAddress1 = QStringLiteral("1 Main");
    f.shopAddress2 = QStringLiteral("Unit 2");
    f.shopCityStateZip = QStringLiteral("Town CA 90210");
    f.shopState = QStringLiteral("CA");
    f.shopZip = QStringLiteral("90210");
    f.shopPhone = QStringLiteral("555");
    f.shopEmail = QStringLiteral("s@x");
    f.shopCode = QStringLiteral("SC");
    f.shopRegistrationNumber = QStringLiteral("RIN");
    f.depthGaugeSerialNumber = QStringLiteral("DG-5");
    f.depthGaugeFirmwareVersion = 301;
    f.depthGaugeOnTime = TimeSpan::fromDays(2.25);
    f.depthGaugeFactoryCalibrationDate = DateValue::fromDate(QDate(2018, 2, 1));

    CAngularTrace &t = doc.inspectionTrace();
    // Samples run from 70000 to 75999; multiples of 1440 such as 70560 and 72000 read 800, the
    // rest 500 plus (p / 7) % 13, so 70001 gives 500 + 10000 % 13 = 503.
    for (int p = 70000; p < 76000; ++p)
        t.SetValue(p, 500 + (p % 1440 == 0 ? 300 : (p / 7) % 13));
    CIndication ind{70010, 70030, 70020, 300, 2, 70015, 70025, 510};
    t.Indications().Add(ind);
    // The second indication differs from the first only in its peak position.
    ind.peakPosition = 71460;
    t.Indications().Add(ind);
    CDetectedCrack crack;
    crack.position = 5;
    crack.height = 300;
    crack.width = 2;
    crack.firstThread = -2;
    crack.lastThread = -1;
    crack.members = {0, 1};
    t.Cracks().Add(crack);
    // The calibration trace holds just two samples, 0 and 1023, at neighbouring positions.
    CAngularTrace &c = doc.calibrationTrace();
    c.SetValue(72000, 0);
    c.SetValue(72001, 1023);

    // Three pixels and explicit bounds give the probe position picture content to write.
    doc.probePosition().SetPixel(0, 0);
    doc.probePosition().SetPixel(511, 511);
    doc.probePosition().SetPixel(200, 100);
    doc.probePosition().minimumX = 10;
    doc.probePosition().maximumX = 900;
    doc.probePosition().minimumY = 20;
    doc.probePosition().maximumY = 800;
    doc.frequencySweep().values = {1, 2, 3, 65535};
    doc.frequencySweep().startFrequency = 100000;
    doc.frequencySweep().endFrequency = 400000;
    doc.frequencySweep().calibrationFrequency = 250000;
    doc.calibrationResult() = CCalibrationResult{160, 8, 412, 1, 2, 3, 4, 250000};
    doc.depthGaugeCalibrationResult() = CCalibrationResult{0, 0, 0, 5, 6, 7, 8, 0};
    CPSIFormData &form = doc.inspectionForm();
    form.setText(1, QStringLiteral("addr"));
    form.setIntValue(22, 1);
    // Form items of each kind are set: text, integer, time, date including a null one, and double.
    form.setTimeValue(41, 1600000000);
    form.setDateValue(77, DateValue::fromDays(44000.5));
    form.setDateValue(91, DateValue::null());
    form.setDoubleValue(87, 12.75);
    form.setText(104, QStringLiteral("model"));
    doc.setCustomerTrackingNumber(QStringLiteral("TRK"));
    doc.hydroSamples().samples = {{0.0, 10.0, 0.0, 0}, {1.0, 3000.0, 55.5, 1}};
    CKTMeasurement m;
    m.value = 0.031;
    m.units = 1;
    m.description = QStringLiteral("pit");
    m.jpegPicture = QByteArray("\xff\xd8 jpeg bytes \xff\xd9", 17);
    m.condition = 4;
    m.location = 2;
    // List 0 gets two copies of a measurement with a picture; list 2 gets one without a picture
    // and of type 1.
    doc.depthMeasurements(0).entries = {m, m};
    m.jpegPicture.clear();
    m.type = 1;
    doc.depthMeasurements(2).entries = {m};
}

void compareContent(CHelixorDoc &a, CHelixorDoc &b)
{
    // Compared first, so a failure shows the differing customer text before the whole-struct
    // check.
    QCOMPARE(a.fields().customerName, b.fields().customerName);
    QVERIFY(a.fields() == b.fields());
    // The same checks run on both traces through a pointer to the accessor member.
    for (auto pick : {&CHelixorDoc::inspectionTrace, &CHelixorDoc::calibrationTrace}) {
        CAngularTrace &x = (a.*pick)();
        CAngularTrace &y = (b.*pick)();
        QCOMPARE(x.Count(), y.Count());
        QCOMPARE(x.First(), y.First());
        QCOMPARE(x.Last(), y.Last());
        // Every raw sample over the whole count is compared, not only the recorded range.
        QVERIFY(std::equal(x.Raw(), x.Raw() + x.Count(), y.Raw()));
        QVERIFY(x.Indications() == y.Indications());
        QVERIFY(x.Cracks() == y.Cracks());
    }
    QVERIFY(a.probePosition() == b.probePosition());
    QVERIFY(a.frequencySweep() == b.frequencySweep());
    QVERIFY(a.calibrationResult() == b.calibrationResult());
    QVERIFY(a.depthGaugeCalibrationResult() == b.depthGaugeCalibrationResult());
    QVERIFY(a.inspectionForm() == b.inspectionForm());
    QVERIFY(a.hydroSamples() == b.hydroSamples());
    for (int l = 0; l < 3; ++l)
        QVERIFY(a.depthMeasurements(l) == b.depthMeasurements(l));
}

// A cleared document: nothing of a file left in it.
// A version 4 file up to its inspection trace record (the last item of that version).
QByteArray version4Head()
{
    // Writes the fields a version 4 file holds before its trace, each text as one zero byte, so a
    // hand-made trace record can follow.
    ArchiveWriter w;
    w.writeInt32(4);
    for (int i = 0; i < 7; ++i)
        w.writeUInt8(0); // customer, inspector, 2 ignored, serial, comment, port
    w.writeInt32(0);
    w.writeInt32(0);
    w.writeInt32(0); // status
    w.writeInt32(0); // time
    w.writeUInt8(0);
    w.writeUInt8(0);
    w.writeCount(0); // old node list
    for (int i = 0; i < 8; ++i)
        w.writeUInt8(0); // shop texts, unit serial, ignored text
    return w.data();
}

// A version 4 file whose trace holds one crack of the given number of members
// and `copies - 1` references back to it: a small file standing for a huge one.
QByteArray crackCopies(quint32 members, quint32 copies)
{
    ArchiveWriter w;
    for (qint32 v : {7, 100, 0, 0, 5}) // trace record 7: capacity, first, last, one sample
        w.writeInt32(v);
    w.writeCount(0); // no indications
    w.writeInt32(2);
    // The list holds `copies` entries; only the first is written in full after its class tag, the
    // others follow as two-byte references.
    w.writeCount(copies);
    w.writeObjectTag(QStringLiteral("CDetectedCrack"), 3); // class 1, object 2
    for (qint32 v : {3, 90, 0, 1})
        w.writeInt32(v);
    // Members are four zero bytes each, so 250000 members make 1,000,000 bytes per crack and 270
    // copies would expand to 270,000,000 bytes.
    w.writeCount(members);
    w.writeBytes(QByteArray(qsizetype(members) * 4, '\0'));
    w.writeInt32(100);
    w.writeInt32(10);
    // Each later entry is the 16-bit reference 2, the object number the tag above gave the first
    // crack.
    for (quint32 i = 1; i < copies; ++i)
        w.writeUInt16(2);
    w.writeInt32(1);
    return version4Head() + w.data();
}

// A current file whose first depth measurement list holds one measurement with
// a picture of the given size and `copies - 1` references back to it.
QByteArray measurementCopies(qsizetype pictureBytes, quint16 copies)
{
    // The file comes from the real writer and is then patched: the list count before the
    // measurement's class tag is raised to `copies`, and the references go where the measurement's
    // record ends.
    DocFixture fx;
    CKTMeasurement m;
    m.jpegPicture = QByteArray(pictureBytes, 'J');
    fx.doc->depthMeasurements(0).entries = {m};
    QByteArray bytes = fx.doc->Serialize();
    // No object comes before it: its class is number 1, the measurement 2.
    const QByteArray name("CKTMeasurement");
    const qsizetype tag = bytes.indexOf(name) - 6; // FFFF, schema, name length
    // Adds up the bytes the writer puts after the tag for this measurement, whose description is
    // empty and whose picture is pictureBytes long, giving the offset just past its record.
    const qsizetype recordEnd =
        tag + 6 + name.size() + 4 + 8 + 4 + 4 /* empty text */ + 4 + 4 + pictureBytes + 3 * 4;
    // The two bytes before the tag hold the list count, written low byte first.
    bytes[tag - 2] = char(copies & 0xFF);
    bytes[tag - 1] = char(copies >> 8);
    QByteArray refs;
    for (int i = 1; i < copies; ++i)
        refs.append("\x02\x00", 2);
    return bytes.insert(recordEnd, refs);
}

void verifyClearState(CHelixorDoc &doc, const DocumentFields &cleared)
{
    // Fields are compared as a whole against the values the fixture had before any load.
    DocumentFields f = doc.fields();
    f.inspectionDate = cleared.inspectionDate; // "now" moves on
    QVERIFY(f == cleared);
    QVERIFY(!doc.inspectionTrace().HasData());
    QVERIFY(!doc.calibrationTrace().HasData());
    // A cleared trace is back at its default count, whatever count a loaded file set.
    QCOMPARE(doc.inspectionTrace().Count(), CAngularTrace::kDefaultCount);
    QVERIFY(doc.inspectionTrace().Indications().IsEmpty());
    QVERIFY(doc.frequencySweep().isEmpty());
    QVERIFY(doc.hydroSamples().samples.isEmpty());
    QVERIFY(doc.depthMeasurements(0).entries.isEmpty());
}

} // namespace

class TestVisFile : public QObject
{
    Q_OBJECT
private slots:
    void fullDocumentRoundTrip();
    void oldVersions_data();
    void oldVersions();
    void emptyTraceHasNoSampleBytes();
    void failedEncodingStopsSave();
    void truncatedAndFlippedFiles();
    void refusesHostileFiles_data();
    void refusesHostileFiles();
    void refusesOversizedFile();
    void refusesToWriteWhatNoReaderTakes();
    void aDocumentReadAgainHoldsOnlyTheNewTraces_data();
    void aDocumentReadAgainHoldsOnlyTheNewTraces();
};

void TestVisFile::fullDocumentRoundTrip()
{
    DocFixture a;
    fillEverything(*a.doc);
    const QString path = a.path(QStringLiteral("full.vis"));
    QVERIFY(a.doc->OnSaveDocument(path));
    // No message is shown for a complete document.
    QCOMPARE(a.prompter.count(), 0);
    QVERIFY(!a.doc->isModified());
    // A successful save clears the modified flag and sets the document's path to the saved file.
    QCOMPARE(a.doc->pathName(), path);

    DocFixture b;
    // The instrument port is this workstation's setting, never taken from a file.
    b.doc->fields().instrumentPort = a.doc->fields().instrumentPort;
    QVERIFY(b.doc->OnOpenDocument(path));
    QCOMPARE(b.prompter.count(), 0);
    QVERIFY(b.doc->loadedInspection());
    QCOMPARE(b.doc->title(), QStringLiteral("full.vis"));
    QCOMPARE(b.doc->customerTrackingNumber(), QStringLiteral("TRK"));
    compareContent(*a.doc, *b.doc);
    // Written again, the bytes are the same: nothing is lost or altered.
    QCOMPARE(b.doc->Serialize(), readAll(path));
}

void TestVisFile::oldVersions_data()
{
    QTest::addColumn<int>("version");
    // One row per format version the reader accepts, 1 through 35.
    for (int v = 1; v <= 35; ++v)
        QTest::addRow("v%d", v) << v;
}

void TestVisFile::oldVersions()
{
    QFETCH(int, version);
    const int v = version;
    DocFixture fx;
    CHelixorDoc &doc = *fx.doc;
    const DocumentFields cleared = doc.fields();
    QString error;
    QStringList warnings;
    // fixtures::buildVersion() builds a file of version v; the error text is printed if the load
    // fails.
    QVERIFY2(doc.loadFromBytes(fixtures::buildVersion(v), &error, &warnings), qPrintable(error));
    const DocumentFields &f = doc.fields();
    auto at = [](int from, auto value, auto fallback) { return from ? value : fallback; };
    Q_UNUSED(at);

    QCOMPARE(f.formatVersion, v);
    QCOMPARE(f.customerName, QStringLiteral("ACME Dive"));
    QCOMPARE(f.serialNumber, QStringLiteral("SN-42"));
    QCOMPARE(f.comment, QStringLiteral("Dent near neck"));
    QCOMPARE(f.inspectionStatus, 2);
    QCOMPARE(f.manufacturer, QStringLiteral("Luxfer"));
    // From version 29 the expected inspection date is a calendar date and time; before that it is
    // a seconds-since-epoch time in local time, with another value below version 9.
    if (v >= 29)
        QCOMPARE(f.inspectionDate.toDateTime(), QDateTime(QDate(2020, 5, 6), QTime(10, 30)));
    else
        QCOMPARE(f.inspectionDate.toDateTime(),
                 QDateTime::fromSecsSinceEpoch(v < 9 ? 1000000000 : 1100000000).toLocalTime());
    QCOMPARE(f.shopName, v >= 2 ? QStringLiteral("Shop") : QString());
    QCOMPARE(f.unitSerialNumber, v >= 2 ? QStringLiteral("HX-7") : QString());

    const CAngularTrace &t = doc.inspectionTrace();
    // The trace record version differs from the file version; traceVersionFor() gives the one the
    // fixture writes, which decides whether indications and cracks are present.
    const int tv = fixtures::traceVersionFor(v);
    // Files before version 4 carry no trace samples, so the trace stays empty.
    if (v >= 4) {
        QCOMPARE(t.Count(), 2880);
        QCOMPARE(t.First(), 1440);
        QCOMPARE(t.Last(), 1445);
        QCOMPARE(rawRange(t), (std::vector<qint32>{100, 101, 103, 103, 90, 1023}));
        QCOMPARE(t.Indications().Count(), tv >= 6 ? 1 : 0);
        // Trace version 6 expects an indication base of 0, later versions 70.
        if (tv >= 6)
            QCOMPARE(t.Indications()[0].base, tv == 6 ? 0 : 70);
        QCOMPARE(t.Cracks().Count(), tv >= 7 ? 1 : 0);
        if (tv >= 7)
            QCOMPARE(t.Cracks()[0].members, (std::vector<quint32>{0}));
    } else {
        QVERIFY(!t.HasData());
    }
    // Version 5 still loads, but with exactly one warning that it is not supported.
    QCOMPARE(warnings.size(), v == 5 ? 1 : 0);
    if (v == 5)
        QCOMPARE(warnings.first(),
                 QStringLiteral("This version (#5) of the file is not supported."));
    // Where a version lacks a field, the expected value is the cleared default captured before the
    // load.
    QCOMPARE(f.displayType, v >= 5 ? 3 : cleared.displayType);
    QCOMPARE(f.zoom, v >= 5 ? 2.5 : cleared.zoom);
    QCOMPARE(f.baselineRemoval, v >= 6 ? 12.5 : cleared.baselineRemoval);
    QCOMPARE(f.dataSource, v >= 7 ? 1 : 0);
    if (v >= 7)
        QCOMPARE(rawRange(doc.calibrationTrace()),
                 (std::vector<qint32>{101, 102, 104, 104, 91, 1024}));

    const QDate monthStart(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // Manufacturing and eddy-current dates are calendar dates from version 28, seconds-based times
    // from 9 to 27, and the cleared defaults before 9: first of the current month and 1 January
    // 1970.
    if (v >= 28) {
        QCOMPARE(f.originalManufacturingDate.date(), QDate(2001, 2, 1));
        QCOMPARE(f.lastEddyCurrentDate.date(), QDate(2003, 4, 1));
        QCOMPARE(f.unitOnTime.days(), 4.5);
    } else if (v >= 9) {
        QCOMPARE(
            f.originalManufacturingDate.toDateTime(),
            QDateTime(QDateTime::fromSecsSinceEpoch(1200000000).toLocalTime().date(), QTime(0, 0)));
        QCOMPARE(f.lastEddyCurrentDate.date(),
                 QDateTime::fromSecsSinceEpoch(1400000000).toLocalTime().date());
    } else {
        QCOMPARE(f.originalManufacturingDate.date(), monthStart);
        QCOMPARE(f.lastEddyCurrentDate.date(), QDate(1970, 1, 1));
    }
    // Versions 11 to 27 carry an on time of 3 days; from 28 it is 4.5 days, as checked above.
    if (v >= 11 && v < 28)
        QCOMPARE(f.unitOnTime.days(), 3.0);

    const CPSIFormData &form = doc.inspectionForm();
    // Versions 10 to 30 fill the form items checked here, while 31 onwards checks other items and
    // the customer tracking number.
    if (v >= 10 && v < 31) {
        QCOMPARE(form.text(7), QStringLiteral("f7"));
        QCOMPARE(form.intValue(40), 40);
        QCOMPARE(form.timeValue(41), 1500000000LL);
        QCOMPARE(form.text(44), QStringLiteral("f44"));
        QCOMPARE(form.intValue(46), 46);
        QCOMPARE(form.intValue(47), 1); // later items keep their defaults
        QCOMPARE(form.text(82), QStringLiteral("PSI"));
    } else if (v >= 31) {
        QCOMPARE(form.text(104), QStringLiteral("Model X"));
        QCOMPARE(doc.customerTrackingNumber(), QStringLiteral("TRK-1"));
        QCOMPARE(form.doubleValue(88), 0.75);
    } else {
        QVERIFY(form.text(7).isEmpty());
    }
    if (v >= 11) {
        QCOMPARE(doc.frequencySweep().values, (QVector<quint32>{5, 6, 7}));
        QCOMPARE(doc.frequencySweep().calibrationFrequency, 150000);
        // The sweep's end frequency differs between versions before 20 and from 20 on.
        QCOMPARE(doc.frequencySweep().endFrequency, v < 20 ? 103000 : 300000);
    } else {
        QVERIFY(doc.frequencySweep().isEmpty());
    }
    QCOMPARE(f.savedToDatabase, v >= 12 ? 1 : 0);
    QCOMPARE(doc.calibrationResult().height, v >= 13 ? 160 : 0);
    QCOMPARE(doc.calibrationResult().frequency, v >= 20 ? 250000 : 0);
    QCOMPARE(f.softwareVersion, v >= 14 ? 3125 : 0);
    QCOMPARE(f.maximumProbeSpeed, v >= 15 ? 77 : 0);
    // Before version 16 the thread type is the not-selected marker, not zero.
    QCOMPARE(f.threadType, v >= 16 ? 10003 : DocumentFields::ThreadTypeNotSelected);
    QCOMPARE(f.calibratedByName, v >= 17 ? QStringLiteral("Sam") : QString());
    if (v >= 18) {
        // From version 18 the probe picture is 16 pixels across, with the corner pixels (0, 0) and
        // (15, 15) set; earlier versions keep the default size.
        QCOMPARE(doc.probePosition().PictureSize(), 16);
        QVERIFY(doc.probePosition().Pixel(0, 0));
        QVERIFY(doc.probePosition().Pixel(15, 15));
        QVERIFY(!doc.probePosition().Pixel(1, 0));
        QCOMPARE(doc.probePosition().maximumY, 4);
    } else {
        QCOMPARE(doc.probePosition().PictureSize(), CAccelerometer::kDefaultPictureSize);
    }
    QCOMPARE(f.alloyClass, v >= 19 ? 2 : 0);
    QCOMPARE(f.shopZip, v >= 20 ? QStringLiteral("90210") : QString());
    QCOMPARE(f.shopCode, v >= 21 ? QStringLiteral("SC1") : QString());
    QCOMPARE(f.specification, v >= 22 ? QStringLiteral("DOT-3AL") : QString());
    QCOMPARE(f.probeSerialNumber, v >= 23 ? QStringLiteral("P-1") : QString());
    QCOMPARE(f.probeModel, v >= 24 ? 3 : cleared.probeModel);
    QCOMPARE(f.calibrationValues[2], v >= 25 ? 9 : 0);
    QCOMPARE(f.calibrationStandardSerialNumber, v >= 26 ? QStringLiteral("CS-9") : QString());
    QCOMPARE(f.factoryCalibrationDate.date(), v >= 27 ? QDate(2019, 6, 1) : QDate(2004, 1, 1));
    QCOMPARE(f.shopRegistrationNumber, v >= 30 ? QStringLiteral("RIN-1") : QString());
    QCOMPARE(doc.hydroSamples().samples.size(), v >= 31 ? 2 : 0);
    if (v >= 31)
        QCOMPARE(doc.hydroSamples().samples[1].pressure, 3001.0);
    QCOMPARE(doc.depthMeasurements(0).entries.size(), v >= 32 ? 1 : 0);
    if (v >= 32) {
        QVERIFY(doc.depthMeasurements(0).entries[0].hasPicture());
        QCOMPARE(doc.depthMeasurements(0).entries[0].type, 0);
        QCOMPARE(doc.depthMeasurements(0).entries[0].location, 2);
    }
    QCOMPARE(f.depthGaugeSerialNumber, v >= 33 ? QStringLiteral("DG-5") : QString());
    QCOMPARE(f.depthGaugeFactoryCalibrationDate.date(),
             v >= 33 ? QDate(2018, 2, 1) : QDate(2004, 1, 1));
    QCOMPARE(doc.depthGaugeCalibrationResult().frequency, v >= 33 ? 250000 : 0);
    QCOMPARE(doc.depthMeasurements(2).entries.size(), v >= 34 ? 1 : 0);
    if (v >= 34)
        QCOMPARE(doc.depthMeasurements(2).entries[0].type, 1);
    QCOMPARE(f.keltoTexts[DocumentFields::BatchNumber], v >= 35 ? QStringLiteral("B") : QString());

    // Converted to the current version, the file reads back the same.
    const QByteArray converted = doc.Serialize();
    QVERIFY(!converted.isEmpty());
    // The converted bytes are read by a second fixture, so the check covers both writer and
    // reader.
    DocFixture again;
    QVERIFY(again.doc->loadFromBytes(converted, &error));
    QCOMPARE(again.doc->fields().formatVersion, 35);
    // The format version is the one field that changes on conversion, so it is set back to v
    // before the whole contents are compared.
    again.doc->fields().formatVersion = v;
    compareContent(doc, *again.doc);
}

void TestVisFile::emptyTraceHasNoSampleBytes()
{
    CAngularTrace trace;
    ArchiveWriter w;
    // writeTrace() succeeds for an empty trace.
    QVERIFY(TraceRecords::writeTrace(w, trace));
    // version, count, first, last, then the two empty arrays (count + version each).
    ArchiveWriter expected;
    // An empty trace has a count of 144000 and first and last both at 72000, and no sample values
    // follow.
    for (qint32 v : {8, 144000, 72000, 72000})
        expected.writeInt32(v);
    expected.writeCount(0);
    expected.writeInt32(2);
    expected.writeCount(0);
    expected.writeInt32(1);
    QCOMPARE(w.data(), expected.data());
}

void TestVisFile::failedEncodingStopsSave()
{
    DocFixture fx;
    const QString path = fx.path(QStringLiteral("keep.vis"));
    const QString backup = FileNaming::backupPath(path);
    // Old contents in both the file and its backup show that neither is touched when encoding
    // fails.
    QVERIFY(writeAll(path, "old file"));
    QVERIFY(writeAll(backup, "old backup"));
    // A jump of -2^31 cannot be coded in 32 bits.
    fx.doc->inspectionTrace().SetValue(72000, 0);
    fx.doc->inspectionTrace().SetValue(72001, std::numeric_limits<qint32>::min());
    // The save reports the trace encoder's own message and leaves the old file and the old backup
    // as they were.
    QVERIFY(!fx.doc->OnSaveDocument(path));
    QCOMPARE(fx.prompter.lastText(), TraceRecords::encodeFailureMessage());
    QCOMPARE(readAll(path), QByteArray("old file"));
    QCOMPARE(readAll(backup), QByteArray("old backup"));
    // No temporary file was left in the folder.
    QCOMPARE(QDir(fx.dir.path()).entryList({QStringLiteral("keep*")}, QDir::Files).size(), 2);

    // A save into a folder that does not exist fails the same way, with its reason.
    fx.doc->inspectionTrace().Clear();
    // With the trace cleared, the missing folder is the only reason left for the save to fail.
    QVERIFY(!fx.doc->OnSaveDocument(fx.path(QStringLiteral("missing/x.vis"))));
    QVERIFY(fx.prompter.lastText().startsWith(QStringLiteral("Unable to save the file")));
}

void TestVisFile::truncatedAndFlippedFiles()
{
    // A small document with at least one entry in each list, so every part of the format is
    // present in the bytes that get cut and flipped.
    DocFixture src;
    DocumentFields &f = src.doc->fields();
    f.customerName = QStringLiteral("C");
    f.serialNumber = QStringLiteral("S");
    src.doc->inspectionTrace().SetValue(72000, 5);
    src.doc->inspectionTrace().SetValue(72003, 9);
    src.doc->inspectionTrace().Indications().Add(CIndication{1, 2, 3, 4, 5, 6, 7, 8});
    src.doc->probePosition().SetPixel(3, 3);
    src.doc->hydroSamples().samples = {{1, 2, 3, 1}};
    CKTMeasurement m;
    m.jpegPicture = "JPG";
    src.doc->depthMeasurements(1).entries = {m};
    const QByteArray good = src.doc->Serialize();
    QVERIFY(!good.isEmpty());
    // Kept under 2000 bytes because the loops below load once per prefix and up to twice per byte.
    QVERIFY(good.size() < 2000);

    DocFixture fx;
    CHelixorDoc &doc = *fx.doc;
    const DocumentFields cleared = doc.fields();
    QString error;
    // Every proper prefix, from the empty array to one byte short, must fail with an error text
    // and leave the document cleared.
    for (qsizetype n = 0; n < good.size(); ++n) {
        QVERIFY2(!doc.loadFromBytes(good.left(n), &error), qPrintable(QString::number(n)));
        QVERIFY(!error.isEmpty());
        verifyClearState(doc, cleared);
    }
    int loaded = 0;
    for (qsizetype i = 0; i < good.size(); ++i) {
        // Every byte inverted, and every third one with its low bit flipped.
        for (char mask : {char(0xFF), char(0x01)}) {
            // The low-bit flip is applied only at indices divisible by 3.
            if (mask == char(0x01) && i % 3)
                continue;
            QByteArray bad = good;
            bad[i] = char(bad[i] ^ mask);
            // A flip inside a value may still give a valid file; such loads are counted and undone
            // rather than failed.
            if (doc.loadFromBytes(bad, &error)) {
                ++loaded;
                // Back to the starting point for the next case.
                doc.fields() = cleared;
                // DeleteContents() keeps names such as the customer, so the fields are restored
                // first; otherwise a loaded file's names would carry into the next case.
                doc.DeleteContents();
                continue;
            }
            // A refused load must leave the document in the same cleared state as a truncated one.
            verifyClearState(doc, cleared);
        }
    }
    // Some flips only change a value; most break the structure.
    QVERIFY(loaded > 0);
    // After all the damaged inputs, the intact bytes still load into the same document.
    QVERIFY(doc.loadFromBytes(good, &error));
    QCOMPARE(doc.fields().serialNumber, QStringLiteral("S"));
}

void TestVisFile::refusesHostileFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // Builds a file from a list of 32-bit integers, the first being the format version.
    auto file = [](std::initializer_list<qint32> head) {
        ArchiveWriter w;
        for (qint32 v : head)
            w.writeInt32(v);
        return w.data();
    };
    // Each reason is a fragment that must appear in the message shown; an empty reason marks a row
    // that must load.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("end of file");
    // Versions 0 and 36 lie just outside the accepted range 1 to 35.
    QTest::newRow("version 0") << file({0}) << QStringLiteral("unsupported format version 0");
    QTest::newRow("version 36") << file({36}) << QStringLiteral("unsupported format version 36");
    QTest::newRow("negative version") << file({-1}) << QStringLiteral("unsupported format");

    // Version 4 file whose trace claims a huge capacity.
    const auto v4Head = version4Head;
    // Each trace row follows the version 4 head with a trace record: version 3, then capacity,
    // first and last. A capacity of 2000000000 is over the limit, a full 144000-sample range needs
    // more bytes than follow, and a last of 200 lies beyond a capacity of 100.
    QTest::newRow("trace capacity beyond limit")
        << v4Head() + file({3, 2000000000, 0, 10}) << QStringLiteral("capacity");
    QTest::newRow("trace samples beyond file")
        << v4Head() + file({3, 144000, 0, 143999}) << QStringLiteral("exceed");
    QTest::newRow("trace range outside capacity")
        << v4Head() + file({3, 100, 50, 200}) << QStringLiteral("range");
    // Trace record version 1 takes a single count, here one million, which the remaining bytes
    // cannot hold; version 9 is a trace record version the reader does not know.
    QTest::newRow("old trace count beyond file")
        << v4Head() + file({1, 1000000}) << QStringLiteral("exceed");
    QTest::newRow("unknown trace version")
        << v4Head() + file({9}) << QStringLiteral("trace record version 9");

    // Object lists: a node list of another class, a node of the wrong schema.
    auto v1Head = [] {
        // A version 1 head with all texts empty, after which a node list begins.
        ArchiveWriter w;
        w.writeInt32(1);
        for (int i = 0; i < 7; ++i)
            w.writeUInt8(0);
        w.writeInt32(0);
        w.writeInt32(0);
        w.writeInt32(0);
        w.writeInt32(0);
        w.writeUInt8(0);
        w.writeUInt8(0);
        return w.data();
    };
    // A one-entry node list whose object has the given class name and schema, then one integer,
    // two doubles and one integer, which the well formed row shows a CTraceNode of schema 1
    // accepts.
    auto nodeList = [](const char *cls, quint16 schema) {
        ArchiveWriter w;
        w.writeCount(1);
        w.writeObjectTag(QString::fromLatin1(cls), schema);
        w.writeInt32(1);
        w.writeDouble(0);
        w.writeDouble(0);
        w.writeInt32(0);
        return w.data();
    };
    QTest::newRow("v1 well formed") << v1Head() + nodeList("CTraceNode", 1) << QString();
    // An unknown class and a known class with another schema are both refused; the message names
    // the class or the schema.
    QTest::newRow("unknown class") << v1Head() + nodeList("CEvil", 1) << QStringLiteral("CEvil");
    QTest::newRow("wrong schema") << v1Head() + nodeList("CTraceNode", 2)
                                  << QStringLiteral("schema");
    QTest::newRow("list count beyond file") << v1Head() + QByteArray::fromHex("ffff"
                                                                              "ffffff7f")
                                            << QStringLiteral("count");

    // Back references: a few copies are what old files may hold; copies that
    // expand beyond what a data file can hold are refused, not built.
    QTest::newRow("crack copied a few times") << crackCopies(1000, 5) << QString();
    // Five copies of a 1000-member crack, 20,000 member bytes, load; 270 copies of 250000 members
    // would be 270,000,000 bytes, above 256 × 2^20, and are refused.
    QTest::newRow("crack copied beyond a data file")
        << crackCopies(250000, 270) << QStringLiteral("its objects expand to more than 256 MB");
    // Five copies of a 1000-byte picture load; 300 copies of a 1 MiB picture would be 300 MiB and
    // are refused.
    QTest::newRow("picture copied a few times") << measurementCopies(1000, 5) << QString();
    QTest::newRow("picture copied beyond a data file")
        << measurementCopies(1 << 20, 300)
        << QStringLiteral("its objects expand to more than 256 MB");
}

void TestVisFile::refusesHostileFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    DocFixture fx;
    const QString path = fx.path(QStringLiteral("bad.vis"));
    // The bytes go through a real file, so the open, its size check and its messages are tested,
    // not only loadFromBytes().
    QVERIFY(writeAll(path, bytes));
    // Content set before opening must be gone after a refused open.
    fx.doc->fields().serialNumber = QStringLiteral("before");
    fx.doc->inspectionTrace().SetValue(72000, 1);
    fx.doc->inspectionTrace().SetValue(72001, 1);
    const bool ok = fx.doc->OnOpenDocument(path);
    if (reason.isEmpty()) {
        QVERIFY(ok);
        return;
    }
    // A refused file gives exactly one message, starting with Unable to read the file and naming
    // the reason.
    QVERIFY(!ok);
    QCOMPARE(fx.prompter.count(), 1);
    QVERIFY2(fx.prompter.lastText().contains(reason), qPrintable(fx.prompter.lastText()));
    QVERIFY(fx.prompter.lastText().startsWith(QStringLiteral("Unable to read the file")));
    QVERIFY(fx.doc->fields().serialNumber.isEmpty());
    QVERIFY(!fx.doc->inspectionTrace().HasData());
    QVERIFY(!fx.doc->loadedInspection());
}

void TestVisFile::refusesOversizedFile()
{
    DocFixture fx;
    const QString path = fx.path(QStringLiteral("huge.vis"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One byte over MaxFileSize is enough for the open to be refused with a too large message.
    QVERIFY(f.resize(CHelixorDoc::MaxFileSize + 1)); // sparse: no disk used
    f.close();
    QVERIFY(!fx.doc->OnOpenDocument(path));
    QVERIFY(fx.prompter.lastText().contains(QStringLiteral("too large")));
}

// Depth measurements sharing one picture take little memory but a picture's
// bytes each in the file: the save is refused before anything is written.
void TestVisFile::refusesToWriteWhatNoReaderTakes()
{
    DocFixture fx;
    const QString path = fx.path(QStringLiteral("inspection.vis"));
    fx.doc->fields().serialNumber = QStringLiteral("S");
    // A first successful save gives a file whose bytes must survive the refused save below.
    QVERIFY(fx.doc->OnSaveDocument(path));
    const QByteArray before = readAll(path);
    CKTMeasurement m;
    m.jpegPicture = QByteArray(1 << 20, 'J');
    // The 257 entries copied from one measurement share its 1 MiB picture through Qt's implicit
    // sharing, yet would write 257 × 2^20 bytes, over the 256 MB limit.
    fx.doc->depthMeasurements(0).entries = QVector<CKTMeasurement>(257, m);
    QVERIFY(!fx.doc->OnSaveDocument(path));
    QCOMPARE(fx.prompter.lastText(),
             QStringLiteral("The inspection is too large for an inspection data file (more than "
                            "256 MB). Aborting save operation."));
    QCOMPARE(readAll(path), before);
    // The refused save leaves no .bak, unlike a normal save over an existing file.
    QVERIFY(!QFile::exists(FileNaming::backupPath(path)));
    // Two such measurements, about 2 MiB of pictures, save normally.
    fx.doc->depthMeasurements(0).entries.resize(2);
    QVERIFY(fx.doc->OnSaveDocument(path));
}

void TestVisFile::aDocumentReadAgainHoldsOnlyTheNewTraces_data()
{
    QTest::addColumn<int>("version");
    // Version 3 has no trace at all; the others come from different ranges of the format, up to
    // the current version.
    for (int v : {3, 6, 7, 20, 35})
        QTest::addRow("v%d", v) << v;
}

// Files read one after another into one document (helixor-cli on a folder)
// give the traces, smoothed and filtered arrays included, that the file gives
// a fresh document: nothing of a longer, analysed recording read before is left.
void TestVisFile::aDocumentReadAgainHoldsOnlyTheNewTraces()
{
    QFETCH(int, version);
    // Every position of the fixtures' capacity recorded, so that the arrays
    // are read into again rather than made anew.
    DocFixture before;
    fillEverything(*before.doc);
    // Both traces are allocated at 2880 positions, the count the version fixtures use, and filled
    // at every position.
    for (auto pick : {&CHelixorDoc::inspectionTrace, &CHelixorDoc::calibrationTrace}) {
        CAngularTrace &t = (before.doc.get()->*pick)();
        QVERIFY(t.TryAllocate(2880) == CAngularTrace::AllocationError::None);
        for (int p = 0; p < t.Count(); ++p)
            t.SetValue(p, 300 + (p / 7) % 40);
    }
    const QString full = before.path(QStringLiteral("full.vis"));
    QVERIFY(before.doc->OnSaveDocument(full));
    const QString old = before.path(QStringLiteral("old.vis"));
    QFile f(old);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(fixtures::buildVersion(version));
    f.close();

    DocFixture reused;
    // The instrument port is this workstation's setting, never taken from a file.
    reused.doc->fields().instrumentPort = before.doc->fields().instrumentPort;
    // Twice: whatever arrays the document reads into were analysed before.
    for (int i = 0; i < 2; ++i) {
        // Filter() after each open leaves smoothed and filtered arrays in the traces, which the
        // next read must not carry over.
        QVERIFY(reused.doc->OnOpenDocument(full));
        reused.doc->inspectionTrace().Filter();
        reused.doc->calibrationTrace().Filter();
    }
    // The old file goes into both the reused and a fresh document; every trace array, the turn and
    // the previous angle must then match.
    QVERIFY(reused.doc->OnOpenDocument(old));
    DocFixture fresh;
    QVERIFY(fresh.doc->OnOpenDocument(old));
    for (auto pick : {&CHelixorDoc::inspectionTrace, &CHelixorDoc::calibrationTrace}) {
        const CAngularTrace &x = (reused.doc.get()->*pick)();
        const CAngularTrace &y = (fresh.doc.get()->*pick)();
        QCOMPARE(x.Count(), y.Count());
        QCOMPARE(x.First(), y.First());
        QCOMPARE(x.Last(), y.Last());
        QVERIFY(std::equal(x.Raw(), x.Raw() + x.Count(), y.Raw()));
        QVERIFY(std::equal(x.Smoothed(), x.Smoothed() + x.Count(), y.Smoothed()));
        QVERIFY(std::equal(x.Filtered(), x.Filtered() + x.Count(), y.Filtered()));
        QVERIFY(x.Indications() == y.Indications());
        QVERIFY(x.Cracks() == y.Cracks());
        QCOMPARE(x.Turn(), y.Turn());
        QCOMPARE(x.PreviousAngle(), y.PreviousAngle());
    }
    // And the file read before is whole again when read again.
    QVERIFY(reused.doc->OnOpenDocument(full));
    // Reading the full file again restores it completely, so it serializes to exactly the bytes on
    // disk.
    QCOMPARE(reused.doc->Serialize(), readAll(full));
}

QTEST_GUILESS_MAIN(TestVisFile)
#include "tst_visfile.moc"
