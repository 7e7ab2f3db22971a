#pragma once

#include "records/CylinderHistory.h"
#include "trace/TurnAlignment.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <optional>
#include <vector>

namespace helixor
{

class CAngularTrace;
class CHelixorODBCDatabase;
class InspectionContent;

// One visit of a cylinder in the history display: its filtered signal folded onto one turn,
// turned onto the reference recording's angles, and its cracks.
struct HistoryVisit {
    qint64 inspectionId = 0; // 0: the open inspection, not yet stored
    QDateTime inspectionDate;
    int result = 0; // 0 not determined, 1 passed, 2 failed
    int probeModel = 0;
    int threadType = 0;
    TurnProfile profile;          // on the recording's own angles
    std::vector<int> crackAngles; // whole degrees, on the recording's own angles
    // Drawn over the reference; when not, `reason` says why.
    bool overlaid = false;
    QString reason;
    TurnAlignment alignment; // the reference's own is a shift of 0

    // A crack's angle on the reference's scale, whole degrees 0..359.
    int alignedCrackAngle(int crackAngle) const;
};

// The reference recording (the open inspection, or the newest stored one) and the earlier
// visits of the same serial number, newest first.
struct HistoryOverlay {
    QString serialNumber;
    HistoryVisit reference;
    QList<HistoryVisit> earlier;
};

// The reference visit of a recording: its trace is filtered here (Filter()).
HistoryVisit ReferenceVisit(CAngularTrace &trace, int probeModel, int threadType,
                            const QDateTime &inspectionDate, int result, qint64 inspectionId = 0);

// Why a recording cannot be laid over the reference, empty when it can: a recording of another
// probe model or thread type (a value not recorded, 0 or "not selected", does not count).
QString OverlayRefusal(const HistoryVisit &reference, const HistoryVisit &visit);

// Lays the visits of `overlay.earlier` that can be onto the reference: refusal, alignment.
void AlignHistory(HistoryOverlay &overlay);

// Reads the stored inspections of the reference's serial number except the reference's own
// (by ID) with their data files, and aligns them. A visit whose data file is missing or
// unreadable is listed with the reason. Nothing when the database could not be read.
// A set `cancelled` stops the reading between inspections (nothing, `error` empty).
std::optional<HistoryOverlay> LoadHistoryOverlay(CHelixorODBCDatabase &db,
                                                 const QString &serialNumber,
                                                 const HistoryVisit &reference,
                                                 QString *error = nullptr,
                                                 const std::atomic<bool> *cancelled = nullptr);

// For a cylinder with no open inspection: the newest stored inspection of the serial number
// that has a readable data file is the reference, the others are overlaid on it. Nothing (and
// `error` says why) when the database cannot be read or no inspection of it has a data file;
// a set `cancelled` stops it as it does LoadHistoryOverlay.
std::optional<HistoryOverlay> LoadStoredHistory(CHelixorODBCDatabase &db,
                                                const QString &serialNumber,
                                                QString *error = nullptr,
                                                const std::atomic<bool> *cancelled = nullptr);

} // namespace helixor
