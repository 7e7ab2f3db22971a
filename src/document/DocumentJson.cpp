/*
 * Builds a JSON description of an inspection document and turns any JSON object into indented
 * "key: value" text. document() gathers the fields, both calibration results, a summary of the
 * frequency sweep, both traces and the sizes of the record lists, and it passes each date through
 * isoDate(). trace() holds the trace's lock while it reads counts, indications and cracks, so it
 * can run while the acquisition thread writes samples. text() walks an object recursively, so it
 * can print the result of document() or any part of it.
 */
#include "document/DocumentJson.h"

#include "document/FileInformation.h"
#include "document/HelixorDoc.h"
#include "document/InspectionContent.h"

#include <QJsonArray>

namespace helixor::DocumentJson
{

namespace
{

// An invalid date becomes JSON null rather than an empty string, so a reader can tell a missing
// date from a stored one.
QJsonValue dateJson(const DateValue &d, bool withTime)
{
    const QString s = isoDate(d, withTime);
    return s.isEmpty() ? QJsonValue() : QJsonValue(s);
}

// Called only from trace(), which already holds the trace's lock. The turn comes from
// TurnAndAngle, whose angle output is discarded; the degrees come from AngleDegrees instead.
QJsonObject indicationJson(const CAngularTrace &t, const CIndication &i)
{
    qint32 turn = 0, angle = 0;
    t.TurnAndAngle(i.peakPosition, turn, angle);
    return {{QStringLiteral("peakPosition"), i.peakPosition},
            {QStringLiteral("turn"), turn},
            {QStringLiteral("angleDegrees"), t.AngleDegrees(i.peakPosition)},
            {QStringLiteral("height"), i.height},
            {QStringLiteral("width"), i.width},
            {QStringLiteral("leftBase"), i.leftBase},
            {QStringLiteral("rightBase"), i.rightBase},
            {QStringLiteral("leftHalf"), i.leftHalf},
            {QStringLiteral("rightHalf"), i.rightHalf},
            {QStringLiteral("base"), i.base}};
}

} // namespace

// Two checks are needed: a DateValue can be valid and still convert to an invalid QDateTime. Both
// cases give an empty string, which dateJson turns into null.
QString isoDate(const DateValue &d, bool withTime)
{
    if (!d.isValid())
        return {};
    const QDateTime dt = d.toDateTime();
    if (!dt.isValid())
        return {};
    // The timed form has no time zone and no fractional seconds. The date-only form drops the time
    // of day entirely.
    return withTime ? dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                    : dt.date().toString(Qt::ISODate);
}

// The "valid" and "text" keys come from the result's own IsValid() and Text() methods, so they
// follow whatever rules those methods apply.
QJsonObject calibrationResult(const CCalibrationResult &r)
{
    return {{QStringLiteral("height"), r.height},     {QStringLiteral("width"), r.width},
            {QStringLiteral("baseline"), r.baseline}, {QStringLiteral("minimumX"), r.minimumX},
            {QStringLiteral("maximumX"), r.maximumX}, {QStringLiteral("minimumY"), r.minimumY},
            {QStringLiteral("maximumY"), r.maximumY}, {QStringLiteral("frequency"), r.frequency},
            {QStringLiteral("valid"), r.IsValid()},   {QStringLiteral("text"), r.Text()}};
}

QJsonObject trace(const CAngularTrace &t, int calibrationHeight)
{
    // The lock stays held to the end of the function, so the counts, turns, indications and cracks
    // all describe the same moment of the trace.
    std::lock_guard lock(t.Mutex());
    QJsonObject o{{QStringLiteral("count"), t.Count()},
                  {QStringLiteral("first"), t.First()},
                  {QStringLiteral("last"), t.Last()},
                  {QStringLiteral("hasData"), t.HasData()}};
    // The firstTurn and lastTurn keys are present only when the trace has data; without data they
    // are left out, not written as null.
    if (t.HasData()) {
        qint32 turn = 0, angle = 0;
        t.TurnAndAngle(t.First(), turn, angle);
        o.insert(QStringLiteral("firstTurn"), turn);
        t.TurnAndAngle(t.Last(), turn, angle);
        o.insert(QStringLiteral("lastTurn"), turn);
    }
    QJsonArray indications;
    for (const CIndication &i : t.Indications())
        indications.append(indicationJson(t, i));
    o.insert(QStringLiteral("indications"), indications);
    QJsonArray cracks;
    for (const CDetectedCrack &c : t.Cracks()) {
        QJsonArray members;
        // Each member is widened to qint64 before it goes into the array, so values above the int
        // range stay positive in the JSON.
        for (quint32 m : c.members)
            members.append(qint64(m));
        // The crack text is trimmed of surrounding whitespace, so each crack's text stands alone
        // in the output.
        cracks.append(QJsonObject{
            {QStringLiteral("position"), c.position},
            {QStringLiteral("height"), c.height},
            {QStringLiteral("width"), c.width},
            {QStringLiteral("firstThread"), c.firstThread},
            {QStringLiteral("lastThread"), c.lastThread},
            {QStringLiteral("members"), members},
            {QStringLiteral("text"), CAngularTrace::CrackText(c, calibrationHeight).trimmed()}});
    }
    o.insert(QStringLiteral("cracks"), cracks);
    return o;
}

// Takes a non-const document because the document's accessors used here are non-const.
QJsonObject document(CHelixorDoc &doc)
{
    const DocumentFields &f = doc.fields();
    QJsonArray calibrationValues;
    for (int v : f.calibrationValues)
        calibrationValues.append(v);
    QJsonObject keltoTexts{
        {QStringLiteral("pipeManufacturerCode"),
         f.keltoTexts[DocumentFields::PipeManufacturerCode]},
        {QStringLiteral("pipeSizeCode"), f.keltoTexts[DocumentFields::PipeSizeCode]},
        {QStringLiteral("waterCapacityCode"), f.keltoTexts[DocumentFields::WaterCapacityCode]},
        {QStringLiteral("threadSpecification"), f.keltoTexts[DocumentFields::ThreadSpecification]},
        {QStringLiteral("batchNumber"), f.keltoTexts[DocumentFields::BatchNumber]}};
    QJsonObject shop{{QStringLiteral("shopName"), f.shopName},
                     {QStringLiteral("shopAddress1"), f.shopAddress1},
                     {QStringLiteral("shopAddress2"), f.shopAddress2},
                     {QStringLiteral("shopCityStateZip"), f.shopCityStateZip},
                     {QStringLiteral("shopState"), f.shopState},
                     {QStringLiteral("shopZip"), f.shopZip},
                     {QStringLiteral("shopPhone"), f.shopPhone},
                     {QStringLiteral("shopEmail"), f.shopEmail},
                     {QStringLiteral("shopCode"), f.shopCode},
                     {QStringLiteral("shopRegistrationNumber"), f.shopRegistrationNumber}};
    QJsonObject depthGauge{
        {QStringLiteral("depthGaugeSerialNumber"), f.depthGaugeSerialNumber},
        {QStringLiteral("depthGaugeFirmwareVersion"), f.depthGaugeFirmwareVersion},
        {QStringLiteral("depthGaugeOnTimeDays"), f.depthGaugeOnTime.days()},
        {QStringLiteral("depthGaugeFactoryCalibrationDate"),
         dateJson(f.depthGaugeFactoryCalibrationDate, false)},
        {QStringLiteral("depthGaugeCalibrationResult"),
         calibrationResult(doc.depthGaugeCalibrationResult())}};
    const CFrequencySweepData &sweep = doc.frequencySweep();
    QJsonObject frequencySweep{{QStringLiteral("startFrequency"), sweep.startFrequency},
                               {QStringLiteral("endFrequency"), sweep.endFrequency},
                               {QStringLiteral("calibrationFrequency"), sweep.calibrationFrequency},
                               {QStringLiteral("pointCount"), sweep.pointCount()}};
    // The height of the main calibration result, not the depth gauge's, is used for the crack
    // texts of both traces.
    const int calHeight = doc.calibrationResult().height;
    // depthMeasurementCounts holds the sizes of lists 0, 1 and 2 in that order. hydroSampleCount
    // gives only the number of samples, not the samples themselves.
    QJsonObject o{
        {QStringLiteral("formatVersion"), f.formatVersion},
        {QStringLiteral("customerName"), f.customerName},
        {QStringLiteral("serialNumber"), f.serialNumber},
        {QStringLiteral("manufacturer"), f.manufacturer},
        {QStringLiteral("specification"), f.specification},
        {QStringLiteral("inspectorName"), f.inspectorName},
        {QStringLiteral("calibratedByName"), f.calibratedByName},
        {QStringLiteral("customerTrackingNumber"), doc.customerTrackingNumber()},
        {QStringLiteral("comment"), f.comment},
        {QStringLiteral("inspectionStatus"), f.inspectionStatus},
        {QStringLiteral("inspectionDate"), dateJson(f.inspectionDate, true)},
        {QStringLiteral("originalManufacturingDate"), dateJson(f.originalManufacturingDate, false)},
        {QStringLiteral("lastHydroDate"), dateJson(f.lastHydroDate, false)},
        {QStringLiteral("lastEddyCurrentDate"), dateJson(f.lastEddyCurrentDate, false)},
        {QStringLiteral("alloyClass"), f.alloyClass},
        {QStringLiteral("keltoTexts"), keltoTexts},
        {QStringLiteral("unitSerialNumber"), f.unitSerialNumber},
        {QStringLiteral("softwareVersion"), f.softwareVersion},
        {QStringLiteral("softwareVersionText"), FileInformation::versionText(f.softwareVersion)},
        {QStringLiteral("firmwareVersion"), f.firmwareVersion},
        {QStringLiteral("firmwareVersionText"), FileInformation::versionText(f.firmwareVersion)},
        {QStringLiteral("unitOnTimeDays"), f.unitOnTime.days()},
        {QStringLiteral("factoryCalibrationDate"), dateJson(f.factoryCalibrationDate, false)},
        {QStringLiteral("threadType"), f.threadType},
        {QStringLiteral("probeModel"), f.probeModel},
        {QStringLiteral("probeSerialNumber"), f.probeSerialNumber},
        {QStringLiteral("calibrationStandardSerialNumber"), f.calibrationStandardSerialNumber},
        {QStringLiteral("calibrationValues"), calibrationValues},
        {QStringLiteral("maximumProbeSpeed"), f.maximumProbeSpeed},
        {QStringLiteral("calibrationResult"), calibrationResult(doc.calibrationResult())},
        {QStringLiteral("frequencySweep"), frequencySweep},
        {QStringLiteral("displayType"), f.displayType},
        {QStringLiteral("zoom"), f.zoom},
        {QStringLiteral("baselineRemoval"), f.baselineRemoval},
        {QStringLiteral("dataSource"), f.dataSource},
        {QStringLiteral("savedToDatabase"), f.savedToDatabase},
        {QStringLiteral("shop"), shop},
        {QStringLiteral("depthGauge"), depthGauge},
        {QStringLiteral("inspectionTrace"), trace(doc.inspectionTrace(), calHeight)},
        {QStringLiteral("calibrationTrace"), trace(doc.calibrationTrace(), calHeight)},
        {QStringLiteral("hydroSampleCount"), int(doc.hydroSamples().samples.size())},
        {QStringLiteral("depthMeasurementCounts"),
         QJsonArray{int(doc.depthMeasurements(0).entries.size()),
                    int(doc.depthMeasurements(1).entries.size()),
                    int(doc.depthMeasurements(2).entries.size())}}};
    return o;
}

// QJsonObject iterates its keys in sorted order, so the lines come out alphabetically, not in the
// order document() inserted them. Example: {"b":{"c":null},"a":1} at indent 0 gives "a: 1\nb:\n
// c: -\n".
QString text(const QJsonObject &object, int indent)
{
    QString out;
    const QString pad(indent, QLatin1Char(' '));
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue v = it.value();
        out += pad + it.key() + QStringLiteral(":");
        if (v.isObject()) {
            out += QLatin1Char('\n') + text(v.toObject(), indent + 2);
        } else if (v.isArray()) {
            const QJsonArray a = v.toArray();
            // An array counts as plain only if none of its elements is an object. Plain arrays
            // print on one line; any object sends the whole array to the indexed form.
            bool plain = true;
            for (const QJsonValue &e : a)
                plain = plain && !e.isObject();
            if (plain) {
                QStringList parts;
                for (const QJsonValue &e : a)
                    parts << e.toVariant().toString();
                out += QLatin1Char(' ') + parts.join(QStringLiteral(", ")) + QLatin1Char('\n');
            } else {
                // Prints the element count after the colon. Each element then gets an "[i]" line
                // two spaces deeper, and its contents go four spaces deeper than the key.
                out += QStringLiteral(" %1\n").arg(a.size());
                for (int i = 0; i < a.size(); ++i)
                    out +=
                        pad + QStringLiteral("  [%1]\n").arg(i) + text(a[i].toObject(), indent + 4);
            }
        } else if (v.isNull()) {
            // Null values, such as invalid dates from dateJson, print as "-".
            out += QStringLiteral(" -\n");
        } else {
            // Scalars print through QVariant, so booleans show as true or false and numbers in
            // their default text form.
            out += QLatin1Char(' ') + v.toVariant().toString() + QLatin1Char('\n');
        }
    }
    return out;
}

} // namespace helixor::DocumentJson
