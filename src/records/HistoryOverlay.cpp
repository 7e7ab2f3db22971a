/*
 * Builds the history display's data: a reference recording and the earlier inspections of the same
 * serial number, each folded onto one turn. Stored visits are read from their inspection's data
 * file, and each trace is filtered before folding, the same as the reference. AlignHistory then
 * refuses visits recorded with another probe model or thread type and computes the turn alignment
 * of the rest. LoadHistoryOverlay takes the reference from the caller, while LoadStoredHistory
 * picks it from the database. A visit that cannot be read stays in the list with its reason
 * instead of being dropped.
 */
#include "records/HistoryOverlay.h"

#include "database/HelixorODBCDatabase.h"
#include "database/InspectionRecords.h"
#include "document/DocumentFields.h"
#include "document/InspectionContent.h"
#include "document/VisFile.h"
#include "trace/AngularTrace.h"

#include <QBuffer>

#include <memory>

namespace helixor
{

namespace
{

bool known(int value)
{
    // Zero, negatives and the thread type's "not selected" value count as not recorded, so they
    // never cause a refusal.
    return value > 0 && value != DocumentFields::ThreadTypeNotSelected;
}

std::vector<int> crackAngles(const CAngularTrace &trace)
{
    std::vector<int> angles;
    // Positions are copied in the trace's crack order, on the recording's own angles.
    for (int i = 0; i < trace.Cracks().Count(); ++i)
        angles.push_back(trace.Cracks()[i].position);
    return angles;
}

HistoryVisit visitOf(const CylinderInspection &row)
{
    HistoryVisit v;
    v.inspectionId = row.id;
    v.inspectionDate = row.inspectionDate;
    v.result = row.result;
    return v;
}

// Fills the visit from the stored data file of its inspection; false with the reason set.
bool readStoredVisit(CHelixorODBCDatabase &db, HistoryVisit &visit)
{
    using F = CInspectionRecordsFileInfo;
    F info(db);
    // A failed open and a missing row give the same reason.
    if (!info.OpenFor(visit.inspectionId) || info.IsEOF()) {
        visit.reason = QStringLiteral("the inspection could not be read");
        return false;
    }
    const int dataFileId = info.intValue(F::DataFileID);
    // A data file ID of 0 means the inspection has no file stored in the database.
    if (dataFileId == 0) {
        visit.reason = QStringLiteral("no data file in the database");
        return false;
    }
    CDataFiles files(db);
    QBuffer buffer;
    // The buffer is opened for writing so Load can fill it in memory.
    buffer.open(QIODevice::ReadWrite);
    if (!files.Load(buffer, dataFileId)) {
        visit.reason = QStringLiteral("the data file could not be found in the database");
        return false;
    }
    auto content = std::make_unique<InspectionContent>();
    content->restoreCapacityOnClear = false;
    const VisFile::ReadResult read = VisFile::read(buffer.data(), *content);
    if (!read.ok) {
        visit.reason = QStringLiteral("the data file could not be read: %1").arg(read.error);
        return false;
    }
    // These are set before the trace check, so a visit without a trace still carries its probe
    // model and thread type.
    visit.probeModel = content->fields.probeModel;
    visit.threadType = content->fields.threadType;
    CAngularTrace &trace = content->inspectionTrace;
    if (!trace.HasData()) {
        visit.reason = QStringLiteral("the data file holds no inspection trace");
        return false;
    }
    // Filtering before folding matches ReferenceVisit, so the two profiles are built the same way.
    trace.Filter();
    visit.profile = TurnProfile::fold(trace);
    visit.crackAngles = crackAngles(trace);
    return true;
}

} // namespace

int HistoryVisit::alignedCrackAngle(int crackAngle) const
{
    // The angle is multiplied by 4 before toReference and the result divided by 4 with integer
    // division. Any remainder is dropped: a result of 401 gives 100.
    return alignment.toReference(crackAngle * 4) / 4;
}

HistoryVisit ReferenceVisit(CAngularTrace &trace, int probeModel, int threadType,
                            const QDateTime &inspectionDate, int result, qint64 inspectionId)
{
    HistoryVisit v;
    v.inspectionId = inspectionId;
    v.inspectionDate = inspectionDate;
    v.result = result;
    v.probeModel = probeModel;
    v.threadType = threadType;
    if (trace.HasData()) {
        // Filtering changes the caller's trace in place.
        trace.Filter();
        v.profile = TurnProfile::fold(trace);
        v.crackAngles = crackAngles(trace);
        // The reference counts as overlaid on itself; a reference without a trace keeps a reason
        // and an empty profile.
        v.overlaid = true;
    } else {
        v.reason = QStringLiteral("no inspection trace");
    }
    return v;
}

QString OverlayRefusal(const HistoryVisit &reference, const HistoryVisit &visit)
{
    // Probe model is checked first. If both values differ, only the probe model is reported: a
    // reference with probe 3 and a visit with probe 5 gives "recorded with probe model 5, not 3".
    if (known(reference.probeModel) && known(visit.probeModel) &&
        reference.probeModel != visit.probeModel)
        return QStringLiteral("recorded with probe model %1, not %2")
            .arg(visit.probeModel)
            .arg(reference.probeModel);
    if (known(reference.threadType) && known(visit.threadType) &&
        reference.threadType != visit.threadType)
        return QStringLiteral("recorded on thread type %1, not %2")
            .arg(visit.threadType)
            .arg(reference.threadType);
    return {};
}

void AlignHistory(HistoryOverlay &overlay)
{
    for (HistoryVisit &v : overlay.earlier) {
        // A visit that already has a reason from reading, or has no profile, stays unaligned and
        // keeps that reason.
        if (!v.reason.isEmpty() || v.profile.isEmpty()) {
            v.overlaid = false;
            continue;
        }
        v.reason = OverlayRefusal(overlay.reference, v);
        // With an empty reference profile, no visit is overlaid, yet its reason stays empty.
        v.overlaid = v.reason.isEmpty() && !overlay.reference.profile.isEmpty();
        // Only overlaid visits get an alignment; the others keep the default one.
        if (v.overlaid)
            v.alignment = AlignTurn(overlay.reference.profile, v.profile);
    }
}

std::optional<HistoryOverlay> LoadHistoryOverlay(CHelixorODBCDatabase &db,
                                                 const QString &serialNumber,
                                                 const HistoryVisit &reference, QString *error,
                                                 const std::atomic<bool> *cancelled)
{
    const auto rows = ReadCylinderHistory(db, serialNumber, error);
    if (!rows)
        return std::nullopt;
    HistoryOverlay overlay;
    overlay.serialNumber = serialNumber;
    overlay.reference = reference;
    for (const CylinderInspection &row : *rows) {
        // A cancel returns nothing and leaves `error` untouched.
        if (cancelled && cancelled->load())
            return std::nullopt;
        // An ID of 0 marks an unsaved open inspection, which matches no stored row, so every row
        // is kept.
        if (reference.inspectionId != 0 && row.id == reference.inspectionId)
            continue;
        HistoryVisit v = visitOf(row);
        // The result is ignored on purpose: a failed read has set `reason`, and the visit is still
        // listed.
        readStoredVisit(db, v);
        overlay.earlier << v;
    }
    AlignHistory(overlay);
    return overlay;
}

std::optional<HistoryOverlay> LoadStoredHistory(CHelixorODBCDatabase &db,
                                                const QString &serialNumber, QString *error,
                                                const std::atomic<bool> *cancelled)
{
    const auto rows = ReadCylinderHistory(db, serialNumber, error);
    if (!rows)
        return std::nullopt;
    HistoryOverlay overlay;
    overlay.serialNumber = serialNumber;
    bool haveReference = false;
    for (const CylinderInspection &row : *rows) {
        if (cancelled && cancelled->load())
            return std::nullopt;
        HistoryVisit v = visitOf(row);
        const bool read = readStoredVisit(db, v);
        // The newest row with a readable file becomes the reference. For rows A (unreadable), B
        // and C, B is the reference and A and C go to earlier.
        if (!haveReference && read) {
            v.overlaid = true;
            overlay.reference = v;
            haveReference = true;
            continue;
        }
        overlay.earlier << v;
    }
    // An empty history and a history with no readable file give different errors.
    if (!haveReference) {
        if (error)
            *error = rows->isEmpty()
                         ? QStringLiteral("no inspection of %1 is stored").arg(serialNumber)
                         : QStringLiteral("no inspection of %1 has a readable data file")
                               .arg(serialNumber);
        return std::nullopt;
    }
    AlignHistory(overlay);
    return overlay;
}

} // namespace helixor
