#pragma once

// Stored inspections of one cylinder whose recordings show the same crack, each recorded by a
// probe that started at another angle.

#include "database/HelixorODBCDatabase.h"
#include "database/InspectionRecords.h"
#include "document/HelixorDoc.h"
#include "support/ScriptedPrompter.h"
#include "trace/AngularTrace.h"
#include "trace/SyntheticRecording.h"

#include <QDateTime>

#include <cmath>

namespace helixor::test
{

// Where the crack is on the cylinder, whole degrees.
constexpr int kHistoryCrackAngle = 100;

// Degrees between two angles the short way round, 0 to 180.
inline double degreesApart(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

// Eight turns over the crack by a probe that started at startAngle, with the crack found as
// the analysis finds it.
inline void recordCrack(CAngularTrace &trace, int startAngle, int seed)
{
    SyntheticRecording s;
    s.noise = 3 + seed;
    SyntheticRecording::Crack crack;
    crack.angle = ((kHistoryCrackAngle - startAngle) % 360 + 360) % 360;
    crack.height = 60;
    crack.width = 10;
    crack.firstTurn = 1;
    crack.lastTurn = 6;
    crack.crown = 5; // a measured angle that noise does not move
    s.cracks.push_back(crack);
    trace.Clear();
    s.Fill(trace, 0, 8);
    CCalibrationResult cal;
    cal.height = 100;
    cal.width = 10;
    ScriptedPrompter prompter;
    trace.FindIndications(false, &cal, 2, prompter);
    trace.GroupIndications(CAngularTrace::MinimumChain(2));
}

// Stores a failed inspection of serial with such a recording (and its data file unless
// withFile is false); its ID.
inline qint64 storeCrackInspection(CHelixorODBCDatabase &db, CHelixorDoc &doc,
                                   const QString &serial, const QDate &date, int startAngle,
                                   int probeModel, int threadType, bool withFile)
{
    DocumentFields &f = doc.fields();
    f.serialNumber = serial;
    f.probeModel = probeModel;
    f.threadType = threadType;
    f.inspectionStatus = 2;
    f.inspectionDate = DateValue::fromDateTime(QDateTime(date, QTime(11, 0)));
    recordCrack(doc.inspectionTrace(), startAngle, int(date.year() % 3));
    if (doc.inspectionTrace().Cracks().Count() != 1)
        qFatal("the synthetic crack was not found");
    qint64 fileId = 0;
    if (withFile) {
        CDataFiles files(db);
        fileId = files.Save(doc.Serialize(), 0);
        if (fileId <= 0)
            qFatal("the data file could not be stored");
    }
    CInspectionRecords rs(db);
    rs.AddNew();
    rs.setValue(CInspectionRecords::SerialNumber, serial);
    rs.setValue(CInspectionRecords::InspectionDate, QDateTime(date, QTime(11, 0)));
    rs.setValue(CInspectionRecords::InspectionResult, 2);
    rs.setValue(CInspectionRecords::CracksFound, 1);
    rs.setValue(CInspectionRecords::DataFileID, fileId);
    return rs.InsertCurrent();
}

} // namespace helixor::test
