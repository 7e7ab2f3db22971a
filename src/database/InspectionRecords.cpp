/*
 * Recordset views of InspectionRecords, some joined with HydroRecords or CalibrationRecords, plus
 * CDataFiles for data files stored as bytes. Two classes override selectStatement.
 * CInspectionRecords adds HydroRecords to its FROM only while m_joinHydro is set, which
 * OpenHydroHistory does just around its OpenWhere call. CShipmentRecordRecordset writes its whole
 * WHERE clause itself, so Search clears the inherited filter and supplies only the bound serial
 * number. CDataFiles rejects data over MaxDataFileSize before touching the database, and reports
 * failures to the user itself.
 */
#include "database/InspectionRecords.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <QStringList>

namespace helixor
{

namespace
{
// Length of the serial number and manufacturer columns, shared by the look-up views below.
constexpr int kText = 255;
} // namespace

// Entries follow the Column enum in InspectionRecords.h one for one; the number after a Text type
// is that column's length.
CInspectionRecords::CInspectionRecords(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("InspectionRecords"),
                 {{"ID", ColumnType::Int},
                  {"CustomerID", ColumnType::Int},
                  {"InspectedByID", ColumnType::Int},
                  {"CalibrationRecordID", ColumnType::Int},
                  {"SerialNumber", ColumnType::Text, kText},
                  {"Manufacturer", ColumnType::Text, kText},
                  {"LastHydroDate", ColumnType::DateTime},
                  {"LastHXDate", ColumnType::DateTime},
                  {"MfgDate", ColumnType::DateTime},
                  {"InspectionResult", ColumnType::Int},
                  {"InspectionDate", ColumnType::DateTime},
                  {"Comments", ColumnType::Text, CommentsLength},
                  {"FilePathName", ColumnType::Text, CommentsLength},
                  {"IsDeleted", ColumnType::Int},
                  {"CracksFound", ColumnType::Int},
                  {"UnitOnTimeSec", ColumnType::Int},
                  {"DataFileID", ColumnType::Int},
                  {"ShopID", ColumnType::Int},
                  {"DOTSpecExempt", ColumnType::Text, 50},
                  {"Volume", ColumnType::Text, 20},
                  {"Market", ColumnType::Text, 20},
                  {"Color", ColumnType::Text, 20},
                  {"WorkingPressure", ColumnType::Text, 20},
                  {"Material", ColumnType::Text, 20},
                  {"Valve", ColumnType::Text, 20},
                  {"Gas", ColumnType::Text, 20},
                  {"Boot", ColumnType::Bit},
                  {"Backpack", ColumnType::Bit},
                  {"ValveCover", ColumnType::Bit},
                  {"HydroRecordID", ColumnType::Int},
                  {"VisualInspectionResult", ColumnType::Int},
                  {"Agency", ColumnType::Text, 20},
                  {"Size", ColumnType::Text, 20},
                  {"WorkflowFlags", ColumnType::Int},
                  {"DataEntryByID", ColumnType::Int},
                  {"VisualInspectionByID", ColumnType::Int},
                  {"HydroTestingSupervisorID", ColumnType::Int},
                  {"CustomerTrackingNo", ColumnType::Text, 30},
                  {"ValveTrackingNo", ColumnType::Text, 50}})
{
}

QString CInspectionRecords::selectStatement() const
{
    // While joined, each column is prefixed with "InspectionRecords." because HydroRecords has its
    // own ID column, and a bare "ID" would be ambiguous.
    if (!m_joinHydro)
        return CRecordset::selectStatement();
    QStringList names;
    for (const ColumnDef &c : columns())
        names << QStringLiteral("InspectionRecords.") + QLatin1String(c.name);
    return QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM InspectionRecords, HydroRecords");
}

bool CInspectionRecords::OpenHistory(const QString &serialNumber)
{
    m_joinHydro = false;
    // Unlike OpenHydroHistory, this includes rows marked deleted.
    return OpenWhere(QStringLiteral("SerialNumber = ?"), {serialNumber},
                     QStringLiteral("InspectionDate"));
}

bool CInspectionRecords::OpenHydroHistory(const QString &serialNumber)
{
    // The join is only in the FROM list of selectStatement; the condition below relates the two
    // tables through HydroRecordID.
    m_joinHydro = true;
    const bool ok =
        OpenWhere(QStringLiteral("InspectionRecords.SerialNumber = ? AND "
                                 "InspectionRecords.HydroRecordID = HydroRecords.ID AND "
                                 "InspectionRecords.IsDeleted = 0"),
                  {serialNumber}, QStringLiteral("HydroRecords.TestDate"));
    // The flag is reset whatever OpenWhere returned, so the next open of this object builds the
    // plain single-table select.
    m_joinHydro = false;
    return ok;
}

qint64 CInspectionRecords::InsertCurrent()
{
    // Forced to 0 so a row inserted here never starts out marked deleted.
    setValue(IsDeleted, 0);
    return Update() ? insertedId() : -1;
}

bool CInspectionRecords::SetDeleted(qint64 id, bool deleted)
{
    // A direct UPDATE, so the recordset need not be positioned on the row; true stores 1 and false
    // stores 0.
    return db().exec(QStringLiteral("UPDATE InspectionRecords SET IsDeleted = ? WHERE ID = ?"),
                     {deleted ? 1 : 0, id});
}

CInspectionRecordsFileInfo::CInspectionRecordsFileInfo(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("InspectionRecords"),
                 {{"ID", ColumnType::Int},
                  {"DataFileID", ColumnType::Int},
                  {"FilePathName", ColumnType::Text, CInspectionRecords::CommentsLength},
                  {"WorkflowFlags", ColumnType::Int},
                  {"CustomerID", ColumnType::Int},
                  {"InspectionDate", ColumnType::DateTime}})
{
}

bool CInspectionRecordsFileInfo::OpenFor(qint64 inspectionId)
{
    return OpenWhere(QStringLiteral("IsDeleted = 0 AND ID = ?"), {inspectionId});
}

CInspectionRecordsForFix::CInspectionRecordsForFix(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("InspectionRecords"),
                 {{"ID", ColumnType::Int},
                  {"InspectedByID", ColumnType::Int},
                  {"CalibrationRecordID", ColumnType::Int}})
{
}

CInspectionRecordsLookupValveTrackingNo::CInspectionRecordsLookupValveTrackingNo(
    CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("InspectionRecords, HydroRecords"),
                 {{"InspectionRecords.ID", ColumnType::Int},
                  {"CustomerID", ColumnType::Int},
                  {"SerialNumber", ColumnType::Text, kText},
                  {"Manufacturer", ColumnType::Text, kText},
                  {"MfgDate", ColumnType::DateTime},
                  {"InspectionDate", ColumnType::DateTime},
                  {"ValveTrackingNo", ColumnType::Text, 50},
                  {"REE", ColumnType::Float},
                  {"REESource", ColumnType::Text, 20}},
                 QStringLiteral("InspectionRecords"))
{
}

bool CInspectionRecordsLookupValveTrackingNo::OpenWithFilter(const QString &condition,
                                                             const QVariantList &values)
{
    // Nothing in this class relates the two listed tables, so the condition passed in has to join
    // them as well as filter.
    return OpenWhere(condition, values);
}

CShipmentRecordRecordset::CShipmentRecordRecordset(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("InspectionRecords, CalibrationRecords"),
                 {{"InspectionRecords.ID", ColumnType::Int},
                  {"InspectionRecords.SerialNumber", ColumnType::Text, kText},
                  {"InspectionRecords.InspectionDate", ColumnType::DateTime}},
                 QStringLiteral("InspectionRecords"))
{
}

QString CShipmentRecordRecordset::selectStatement() const
{
    // Example: Search("A123", Match::Probe) returns undeleted inspections of A123 whose
    // calibration record's ProbeSerialNo is also A123.
    const char *match = m_match == Match::Unit    ? "CalibrationRecords.UnitSerialNumber"
                        : m_match == Match::Probe ? "CalibrationRecords.ProbeSerialNo"
                                                  : "CalibrationRecords.CalStdSerialNo";
    return CRecordset::selectStatement() +
           QStringLiteral(
               " WHERE InspectionRecords.SerialNumber = ? AND "
               "InspectionRecords.IsDeleted = 0 AND InspectionRecords.CalibrationRecordID "
               "= CalibrationRecords.ID AND InspectionRecords.SerialNumber = ") +
           QLatin1String(match);
}

bool CShipmentRecordRecordset::Search(const QString &serialNumber, Match match)
{
    m_match = match;
    // Cleared because the WHERE clause is already built into selectStatement; its single '?' takes
    // the one value set on the next line.
    m_strFilter.clear();
    m_filterValues = {serialNumber};
    m_strSort = QStringLiteral("InspectionRecords.InspectionDate DESC");
    return Open();
}

CShipmentRecordRecordsetUpdate::CShipmentRecordRecordsetUpdate(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("InspectionRecords"),
                 {{"ID", ColumnType::Int},
                  {"LastHXDate", ColumnType::DateTime},
                  {"Comments", ColumnType::Text, 10000}})
{
}

CDataFiles::CDataFiles(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("DataFiles"),
                 {{"ID", ColumnType::Int}, {"DataFile", ColumnType::Binary, MaxDataFileSize}})
{
}

qint64 CDataFiles::Save(const QByteArray &data, qint64 existingId)
{
    Prompter &prompter = db().prompter();
    // Checked before any row is read or added. Example: 1048577 bytes gives the message and
    // returns 0, while 1048576 bytes is stored.
    if (data.size() > MaxDataFileSize) {
        prompter.showMessage(QStringLiteral("The data file is %1 bytes long; at most %2 bytes can "
                                            "be stored in the database.")
                                 .arg(data.size())
                                 .arg(MaxDataFileSize),
                             Prompter::Icon::Error);
        // Failures here return 0, not the -1 used by the other Save methods.
        return 0;
    }
    if (existingId > 0) {
        if (!FindById(existingId) || IsEOF()) {
            db().reportLastError(QStringLiteral("The stored data file could not be found."));
            return 0;
        }
        Edit();
    } else {
        AddNew();
    }
    setValue(DataFile, data);
    if (!Update()) {
        db().reportLastError(QStringLiteral("The data file could not be saved to the database."));
        return 0;
    }
    return existingId > 0 ? existingId : insertedId();
}

bool CDataFiles::Load(QIODevice &file, qint64 id)
{
    // Always read afresh: a row held from an earlier load may have been
    // overwritten since (by this workstation or another one).
    if (!FindById(id) || IsEOF())
        return false;
    const QByteArray data = bytes(DataFile);
    // Only file and buffer devices are truncated; otherwise a stored file shorter than the old
    // contents would leave their tail behind.
    if (auto *f = qobject_cast<QFileDevice *>(&file))
        f->resize(0);
    else if (auto *b = qobject_cast<QBuffer *>(&file))
        b->buffer().clear();
    // A short write counts as failure; the final seek leaves the device ready to be read from the
    // start.
    if (!file.seek(0) || file.write(data) != data.size())
        return false;
    return file.seek(0);
}

} // namespace helixor
