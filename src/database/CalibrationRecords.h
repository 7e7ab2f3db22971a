#pragma once

#include "database/Recordset.h"

namespace helixor
{

// One row per instrument/probe calibration.
class CCalibrationRecords : public CRecordset
{
public:
    enum Column {
        ID,
        InspectedByID,
        CalibratedFrequencyHz,
        CalibratedBaseline,
        CalibrationPeaksFound,
        AveragePeakHeight,
        AveragePeakWidthDegrees,
        CalibrationDate,
        IsDeleted,
        UnitOnTimeSec,
        UnitSerialNumber,
        AccelXMin,
        AccelXMax,
        AccelYMin,
        AccelYMax,
        SoftwareVersion,
        FirmwareVersion,
        ProbeID,
        ShopID,
        ProbeSerialNo,
        CalStdSerialNo,
        ProbeAccelType
    };
    explicit CCalibrationRecords(CHelixorODBCDatabase &db);
    // Inserts the values set on a fresh AddNew() (IsDeleted forced to 0) and
    // returns the new ID, or -1.
    qint64 InsertCurrent();
    bool SetDeleted(qint64 id, bool deleted);
};

// The inspector repair's view of the calibrations.
class CCalibrationRecordsForFix : public CRecordset
{
public:
    enum Column { ID, InspectedByID };
    explicit CCalibrationRecordsForFix(CHelixorODBCDatabase &db);
};

// Depth-gauge test records and their measured depths.
class CKTTestRecords : public CRecordset
{
public:
    enum Column {
        ID,
        TestDate,
        TestedByID,
        KTSerialNumber,
        KTFirmwareVersion,
        TestDetailsUnits,
        ExternalProbeSerialNo,
        ExternalProbeTested,
        ExternalProbePassed,
        InternalProbeSerialNo,
        InternalProbeTested,
        InternalProbePassed,
        IsDeleted
    };
    explicit CKTTestRecords(CHelixorODBCDatabase &db);
    bool SetDeleted(qint64 id, bool deleted);
};

class CKTTestRecordsDetails : public CRecordset
{
public:
    enum Column { ID, IsExternalProbe, KTTestRecordID, TargetDepth, ActualDepth, ResultPass };
    explicit CKTTestRecordsDetails(CHelixorODBCDatabase &db);
    bool OpenForTest(qint64 testRecordId);
};

} // namespace helixor
