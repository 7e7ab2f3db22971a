/*
 * Turns an inspection's content into the bytes of an inspection data file and back. write emits
 * every field in one fixed order at CurrentVersion, using TraceRecords and the content's own
 * records for the traces, sweep, calibration results, accelerometer, form, hydro samples and depth
 * measurements. read follows the same order but gates each step on the file's version, so older
 * files skip the fields they lack. Fields that older versions stored but the content no longer
 * uses are read and dropped. Both stop at the first failure and report it through their result.
 */
#include "document/VisFile.h"

#include "core/Archive.h"
#include "document/InspectionContent.h"
#include "document/TraceRecords.h"

#include <QDateTime>

namespace helixor
{
namespace VisFile
{

namespace
{

// Old-style time values become local dates (and times).
DateValue localDateTime(qint64 secondsSinceEpoch, bool dateOnly)
{
    // QDateTime covers far more than the date format; beyond that the value is invalid.
    constexpr qint64 kLimit = qint64(400000) * 365 * 86400;
    // kLimit is 400000 years of 365 days, in seconds; anything beyond it is invalid without asking
    // QDateTime.
    if (secondsSinceEpoch < -kLimit || secondsSinceEpoch > kLimit)
        return DateValue::invalid();
    // The instant is turned into the workstation's local time, so the same file can show a
    // different date in another time zone.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toLocalTime();
    if (!local.isValid())
        return DateValue::invalid();
    return dateOnly ? DateValue::fromDate(local.date()) : DateValue::fromDateTime(local);
}

// Seconds become fractional days: 172800 gives 2.0, and 3600 gives about 0.0417. Values past the
// limit give an invalid zero span.
TimeSpan oldTimeSpan(qint32 seconds)
{
    constexpr double kMaxDays = 3615897.0;
    const double days = seconds / 86400.0;
    if (days > kMaxDays || days < -kMaxDays)
        return TimeSpan::fromDays(0, TimeSpan::Status::Invalid);
    return TimeSpan::fromDays(days);
}

void writeShopTexts(ArchiveWriter &ar, const DocumentFields &f)
{
    for (const QString *t : {&f.shopName, &f.shopAddress1, &f.shopAddress2, &f.shopCityStateZip,
                             &f.shopPhone, &f.shopEmail, &f.unitSerialNumber})
        ar.writeText(*t);
}

} // namespace

QString tooLargeMessage()
{
    return QStringLiteral("The inspection is too large for an inspection data file (more than "
                          "%1 MB). Aborting save operation.")
        .arg(MaxFileSize / (1024 * 1024));
}

// The order here must match read's version steps exactly, because the format carries no field
// names. Zero time values and a zero int fill the slots that older layouts had, where date values
// and time spans now carry the data. writeTrace and writeAccelerometer can refuse their round
// trip, which ends the save with the encode message and no bytes.
WriteResult write(const InspectionContent &c)
{
    WriteResult result;
    const DocumentFields &f = c.fields;
    ArchiveWriter ar;
    // Depth measurement pictures shared between entries, or a file read with
    // back references, can make a file larger than any reader takes.
    ar.setSizeLimit(MaxFileSize);
    ar.writeInt32(CurrentVersion);
    ar.writeText(f.customerName);
    ar.writeText(f.inspectorName);
    ar.writeText(f.serialNumber.trimmed());
    ar.writeText(f.comment);
    ar.writeText(f.instrumentPort);
    ar.writeInt32(f.inspectionStatus);
    ar.writeTimeValue(0); // the date values below carry the inspection time
    ar.writeText(f.manufacturer);
    ar.writeText(f.reservedText);
    writeShopTexts(ar, f);
    if (!TraceRecords::writeTrace(ar, c.inspectionTrace)) {
        result.error = TraceRecords::encodeFailureMessage();
        return result;
    }
    ar.writeInt32(f.displayType);
    ar.writeDouble(f.zoom);
    ar.writeInt32(f.calibrationHalfHeight);
    ar.writeDouble(f.baselineRemoval);
    ar.writeInt32(f.dataSource);
    if (!TraceRecords::writeTrace(ar, c.calibrationTrace)) {
        result.error = TraceRecords::encodeFailureMessage();
        return result;
    }
    // Three old date slots, always zero. read converts them for version 9 and later, but version
    // 28 date values overwrite them.
    for (int i = 0; i < 3; ++i)
        ar.writeTimeValue(0);
    c.inspectionForm.write(ar);
    ar.writeInt32(0); // old on-time form; the time-span value below carries it
    TraceRecords::writeFrequencySweep(ar, c.frequencySweep);
    ar.writeInt32(f.savedToDatabase);
    TraceRecords::writeCalibrationResult(ar, c.calibrationResult);
    ar.writeInt32(f.softwareVersion);
    ar.writeInt32(f.firmwareVersion);
    ar.writeInt32(f.maximumProbeSpeed);
    ar.writeInt32(f.threadType);
    ar.writeInt32(f.displayScrollPosition);
    ar.writeText(f.calibratedByName);
    if (!TraceRecords::writeAccelerometer(ar, c.probePosition)) {
        result.error = TraceRecords::encodeFailureMessage();
        return result;
    }
    ar.writeInt32(f.alloyClass);
    ar.writeText(f.shopState);
    ar.writeText(f.shopZip);
    ar.writeText(f.shopCode);
    ar.writeText(f.specification);
    ar.writeText(f.probeSerialNumber);
    ar.writeInt32(f.probeModel);
    // No count is written here or for the kelto texts. read fills as many values as its own
    // containers hold, so both sides must hold the same number.
    for (int v : f.calibrationValues)
        ar.writeInt32(v);
    ar.writeText(f.calibrationStandardSerialNumber);
    ar.writeDateValue(f.factoryCalibrationDate);
    ar.writeDateValue(f.originalManufacturingDate);
    ar.writeDateValue(f.lastHydroDate);
    ar.writeDateValue(f.lastEddyCurrentDate);
    ar.writeTimeSpan(f.unitOnTime);
    ar.writeDateValue(f.inspectionDate);
    ar.writeText(f.shopRegistrationNumber);
    c.hydroSamples.write(ar);
    c.depthMeasurementsA.write(ar);
    c.depthMeasurementsB.write(ar);
    ar.writeText(f.depthGaugeSerialNumber);
    ar.writeInt32(f.depthGaugeFirmwareVersion);
    ar.writeTimeSpan(f.depthGaugeOnTime);
    ar.writeDateValue(f.depthGaugeFactoryCalibrationDate);
    TraceRecords::writeCalibrationResult(ar, c.depthGaugeCalibrationResult);
    c.depthMeasurementsC.write(ar);
    for (const QString &t : f.keltoTexts)
        ar.writeText(t);
    // The size limit is checked once, at the end; an overflowed archive yields no bytes.
    if (ar.overflowed()) {
        result.error = tooLargeMessage();
        return result;
    }
    result.ok = true;
    result.bytes = ar.data();
    return result;
}

// Fields the file's version lacks keep whatever c already held, except the software and firmware
// versions, which start at zero, and traces the version does not store, which are emptied. On
// failure result.error holds the archive's reason and c may be partly filled.
ReadResult read(QByteArrayView bytes, InspectionContent &c)
{
    ReadResult result;
    ArchiveReader ar(bytes);
    ar.setExpansionLimit(MaxFileSize);
    DocumentFields &f = c.fields;
    f.softwareVersion = 0;
    f.firmwareVersion = 0;

    const qint32 v = ar.readInt32();
    // An unsupported version fails the archive, so every later step, including the trace reset, is
    // skipped.
    if (ar.ok() && (v < OldestVersion || v > CurrentVersion))
        ar.fail(QStringLiteral("unsupported format version %1").arg(v));
    // A trace the version does not carry is empty, at the capacity recording
    // uses; the ones it carries are set by their reader.
    for (CAngularTrace *t :
         {v < 4 ? &c.inspectionTrace : nullptr, v < 7 ? &c.calibrationTrace : nullptr}) {
        if (!t || !ar.ok())
            continue;
        // A trace already at kDefaultCount is only cleared; any other capacity is reallocated
        // first.
        const auto error = t->Count() == CAngularTrace::kDefaultCount
                               ? CAngularTrace::AllocationError::None
                               : t->TryAllocate(CAngularTrace::kDefaultCount);
        if (error != CAngularTrace::AllocationError::None)
            ar.fail(CAngularTrace::AllocationMessage(error));
        else
            t->Clear();
    }
    // Each step reads only while the archive is sound; a failure skips the rest.
    auto done = [&] { return !ar.ok(); };
    // A record reader that refuses its record without saying why still ends the load.
    auto must = [&](bool ok) {
        if (!ok)
            ar.fail(QStringLiteral("damaged record"));
    };
    if (!done()) {
        f.formatVersion = v;
        f.customerName = ar.readText();
        f.inspectorName = ar.readText();
        // Two texts stored only up to version 8 are read and dropped. Likewise, two ints up to
        // version 6 and one text in versions 3 to 8 are dropped.
        if (v <= 8) {
            ar.readText();
            ar.readText();
        }
        f.serialNumber = ar.readText().trimmed();
        f.comment = ar.readText();
        ar.readText(); // instrument port: this workstation's own setting counts
        if (v <= 6) {
            ar.readInt32();
            ar.readInt32();
        }
        f.inspectionStatus = ar.readInt32();
        const qint64 inspectionTime = ar.readTimeValue();
        // Converted only if the value was read. From version 29, a date value read further down
        // replaces it.
        if (ar.ok())
            f.inspectionDate = localDateTime(inspectionTime, false);
        f.manufacturer = ar.readText();
        f.reservedText = ar.readText();
        // Versions 6 and older carry a trace node list here, which is parsed and dropped.
        if (v <= 6)
            must(TraceRecords::skipTraceNodeList(ar));
    }
    if (!done() && v >= 2) {
        f.shopName = ar.readText();
        f.shopAddress1 = ar.readText();
        f.shopAddress2 = ar.readText();
        f.shopCityStateZip = ar.readText();
        f.shopPhone = ar.readText();
        f.shopEmail = ar.readText();
        f.unitSerialNumber = ar.readText();
    }
    if (!done() && v >= 3 && v <= 8)
        ar.readText();
    if (!done() && v >= 4)
        must(TraceRecords::readTrace(ar, c.inspectionTrace, result.warnings));
    if (!done() && v >= 5) {
        f.displayType = ar.readInt32();
        f.zoom = ar.readDouble();
        f.calibrationHalfHeight = ar.readInt32();
    }
    if (!done() && v >= 6)
        f.baselineRemoval = ar.readDouble();
    if (!done() && v >= 7) {
        f.dataSource = ar.readInt32();
        must(TraceRecords::readTrace(ar, c.calibrationTrace, result.warnings));
    }
    // Versions 9 and later keep three dates in old time slots, read as dates without a time.
    // Version 28 overwrites them with date values.
    if (!done() && v >= 9) {
        DateValue *dates[3] = {&f.originalManufacturingDate, &f.lastHydroDate,
                               &f.lastEddyCurrentDate};
        for (DateValue *d : dates) {
            const qint64 t = ar.readTimeValue();
            if (ar.ok())
                *d = localDateTime(t, true);
        }
    }
    if (!done() && v >= 10)
        must(c.inspectionForm.read(ar));
    if (!done() && v >= 11) {
        // The old on-time is a count of seconds; from version 28 a time span replaces it.
        const qint32 seconds = ar.readInt32();
        if (ar.ok())
            f.unitOnTime = oldTimeSpan(seconds);
        must(TraceRecords::readFrequencySweep(ar, c.frequencySweep));
    }
    if (!done() && v >= 12)
        f.savedToDatabase = ar.readInt32();
    if (!done() && v >= 13)
        must(TraceRecords::readCalibrationResult(ar, c.calibrationResult));
    if (!done() && v >= 14) {
        f.softwareVersion = ar.readInt32();
        f.firmwareVersion = ar.readInt32();
    }
    if (!done() && v >= 15)
        f.maximumProbeSpeed = ar.readInt32();
    if (!done() && v >= 16) {
        f.threadType = ar.readInt32();
        f.displayScrollPosition = ar.readInt32();
    }
    if (!done() && v >= 17)
        f.calibratedByName = ar.readText();
    if (!done() && v >= 18)
        must(TraceRecords::readAccelerometer(ar, c.probePosition));
    if (!done() && v >= 19)
        f.alloyClass = ar.readInt32();
    if (!done() && v >= 20) {
        f.shopState = ar.readText();
        f.shopZip = ar.readText();
    }
    if (!done() && v >= 21)
        f.shopCode = ar.readText();
    if (!done() && v >= 22)
        f.specification = ar.readText();
    if (!done() && v >= 23)
        f.probeSerialNumber = ar.readText();
    if (!done() && v >= 24)
        f.probeModel = ar.readInt32();
    if (!done() && v >= 25) {
        for (int &value : f.calibrationValues)
            value = ar.readInt32();
    }
    if (!done() && v >= 26)
        f.calibrationStandardSerialNumber = ar.readText();
    if (!done() && v >= 27)
        f.factoryCalibrationDate = ar.readDateValue();
    if (!done() && v >= 28) {
        f.originalManufacturingDate = ar.readDateValue();
        f.lastHydroDate = ar.readDateValue();
        f.lastEddyCurrentDate = ar.readDateValue();
        f.unitOnTime = ar.readTimeSpan();
    }
    if (!done() && v >= 29)
        f.inspectionDate = ar.readDateValue();
    if (!done() && v >= 30)
        f.shopRegistrationNumber = ar.readText();
    if (!done() && v >= 31)
        must(c.hydroSamples.read(ar));
    if (!done() && v >= 32) {
        must(c.depthMeasurementsA.read(ar));
        // B is read only if A succeeded, so its reader never starts on a failed archive.
        if (ar.ok())
            must(c.depthMeasurementsB.read(ar));
    }
    if (!done() && v >= 33) {
        f.depthGaugeSerialNumber = ar.readText();
        f.depthGaugeFirmwareVersion = ar.readInt32();
        f.depthGaugeOnTime = ar.readTimeSpan();
        f.depthGaugeFactoryCalibrationDate = ar.readDateValue();
        must(TraceRecords::readCalibrationResult(ar, c.depthGaugeCalibrationResult));
    }
    if (!done() && v >= 34)
        must(c.depthMeasurementsC.read(ar));
    if (!done() && v >= 35) {
        for (QString &t : f.keltoTexts)
            t = ar.readText();
    }
    // Warnings are dropped with a failed load, so only the error reaches the caller.
    if (!ar.ok()) {
        result.error = ar.errorText();
        result.warnings.clear();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace VisFile
} // namespace helixor
