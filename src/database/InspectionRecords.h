#pragma once

#include "database/Recordset.h"

class QIODevice;

namespace helixor
{

// One row per cylinder inspection, every column in table order.
class CInspectionRecords : public CRecordset
{
public:
    enum Column {
        ID,
        CustomerID,
        InspectedByID,
        CalibrationRecordID,
        SerialNumber,
        Manufacturer,
        LastHydroDate,
        LastHXDate,
        MfgDate,
        InspectionResult,
        InspectionDate,
        Comments,
        FilePathName,
        IsDeleted,
        CracksFound,
        UnitOnTimeSec,
        DataFileID,
        ShopID,
        DOTSpecExempt,
        Volume,
        Market,
        Color,
        WorkingPressure,
        Material,
        Valve,
        Gas,
        Boot,
        Backpack,
        ValveCover,
        HydroRecordID,
        VisualInspectionResult,
        Agency,
        Size,
        WorkflowFlags,
        DataEntryByID,
        VisualInspectionByID,
        HydroTestingSupervisorID,
        CustomerTrackingNo,
        ValveTrackingNo
    };
    static constexpr int CommentsLength = 10240;

    explicit CInspectionRecords(CHelixorODBCDatabase &db);

    // Every inspection of a serial number, oldest first.
    bool OpenHistory(const QString &serialNumber);
    // Inspections of a serial number that are not deleted, by hydro test date.
    bool OpenHydroHistory(const QString &serialNumber);
    // Inserts the values set on a fresh AddNew() (IsDeleted forced to 0).
    qint64 InsertCurrent();
    bool SetDeleted(qint64 id, bool deleted);

protected:
    QString selectStatement() const override;

private:
    bool m_joinHydro = false;
};

// What opening an inspection's data file needs.
class CInspectionRecordsFileInfo : public CRecordset
{
public:
    enum Column { ID, DataFileID, FilePathName, WorkflowFlags, CustomerID, InspectionDate };
    explicit CInspectionRecordsFileInfo(CHelixorODBCDatabase &db);
    bool OpenFor(qint64 inspectionId); // not deleted
};

// The inspector repair's view of the inspections.
class CInspectionRecordsForFix : public CRecordset
{
public:
    enum Column { ID, InspectedByID, CalibrationRecordID };
    explicit CInspectionRecordsForFix(CHelixorODBCDatabase &db);
};

// Inspections with their hydro test's REE, for the valve tracking look-up.
class CInspectionRecordsLookupValveTrackingNo : public CRecordset
{
public:
    enum Column {
        ID,
        CustomerID,
        SerialNumber,
        Manufacturer,
        MfgDate,
        InspectionDate,
        ValveTrackingNo,
        REE,
        REESource
    };
    explicit CInspectionRecordsLookupValveTrackingNo(CHelixorODBCDatabase &db);
    // The look-up dialog's condition, with '?' placeholders and their values.
    bool OpenWithFilter(const QString &condition, const QVariantList &values);
};

// The factory's shipment search: inspections of a serial number that is the
// instrument, probe or calibration standard of their calibration.
class CShipmentRecordRecordset : public CRecordset
{
public:
    enum Column { ID, SerialNumber, InspectionDate };
    enum class Match { Unit, Probe, CalibrationStandard };
    explicit CShipmentRecordRecordset(CHelixorODBCDatabase &db);
    bool Search(const QString &serialNumber, Match match);

protected:
    QString selectStatement() const override;

private:
    Match m_match = Match::Unit;
};

// The shipment tool's update of two columns of one inspection.
class CShipmentRecordRecordsetUpdate : public CRecordset
{
public:
    enum Column { ID, LastHXDate, Comments };
    explicit CShipmentRecordRecordsetUpdate(CHelixorODBCDatabase &db);
};

// Inspection data files kept in the database.
class CDataFiles : public CRecordset
{
public:
    enum Column { ID, DataFile };
    static constexpr int MaxDataFileSize = 1048576;
    explicit CDataFiles(CHelixorODBCDatabase &db);

    // Stores the bytes in the row existingId (0: a new row); the row's ID, or
    // 0 after telling the user why not.
    qint64 Save(const QByteArray &data, qint64 existingId);
    // Replaces the contents of file with the stored bytes and seeks to the start.
    bool Load(QIODevice &file, qint64 id);
};

} // namespace helixor
