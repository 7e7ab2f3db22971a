/*
 * Builds a shipment list from typed serial numbers and stamps the listed inspection records with a
 * ship date and comment. addSerial looks up the newest undeleted inspection record whose
 * calibration record carries the serial in the column chosen by type. It appends that record to
 * m_rows unless its ID is already listed. stamp then walks m_rows in order, checking and updating
 * each record, and stops at the first failure. Failures are reported through the prompter or the
 * database's own error report.
 */
#include "editors/ShipmentEntry.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"

#include <QSqlQuery>

namespace helixor
{

CShipmentEntry::CShipmentEntry(CHelixorODBCDatabase *db, Prompter &prompter)
    : m_db(db), m_prompter(prompter)
{
}

QStringList CShipmentEntry::headers()
{
    return {QStringLiteral("Serial# "), QStringLiteral("Test Date "), QStringLiteral("ID    ")};
}

QStringList CShipmentEntry::commentChoices()
{
    return {QStringLiteral("Initial QC"), QStringLiteral("Repair QC")};
}

QString CShipmentEntry::countText() const
{
    return QStringLiteral("Records Currently Selected: %1").arg(m_rows.size());
}

bool CShipmentEntry::addSerial(const QString &serial, SerialType type)
{
    if (!m_db || !m_db->isOpen()) {
        m_prompter.showMessage(
            QStringLiteral("Database is not accessable, could not add serial number."),
            Prompter::Icon::Warning);
        return false;
    }
    // The column is chosen by the program; the typed serial number is bound.
    const char *column = type == Probe                 ? "ProbeSerialNo"
                         : type == CalibrationStandard ? "CalStdSerialNo"
                                                       : "UnitSerialNumber";
    // The join keeps only inspections whose calibration record holds the same serial in the chosen
    // column; for example, Probe compares with CalibrationRecords.ProbeSerialNo. Rows come newest
    // date first, with the higher ID winning a tie, so the first row is the latest test.
    const QString sql =
        QStringLiteral("SELECT InspectionRecords.ID, InspectionRecords.SerialNumber, "
                       "InspectionRecords.InspectionDate FROM InspectionRecords, "
                       "CalibrationRecords WHERE InspectionRecords.SerialNumber = ? AND "
                       "InspectionRecords.IsDeleted = 0 AND "
                       "InspectionRecords.CalibrationRecordID = CalibrationRecords.ID AND "
                       "InspectionRecords.SerialNumber = CalibrationRecords.%1 ORDER BY "
                       "InspectionRecords.InspectionDate DESC, InspectionRecords.ID DESC")
            .arg(QLatin1String(column));
    QSqlQuery q(m_db->connection());
    if (!m_db->select(q, sql, {serial})) {
        m_prompter.showMessage(QStringLiteral("Could not open InspectionRecord table."),
                               Prompter::Icon::Error);
        return false;
    }
    // No row means no matching test for that serial under the selected type, so nothing is
    // appended.
    if (!q.next()) {
        m_prompter.showMessage(
            QStringLiteral("Could not find a record for this serial number. Please make sure that "
                           "the serial number type is set correctly and that this item has been "
                           "tested."),
            Prompter::Icon::Warning);
        return false;
    }
    const qint64 id = q.value(0).toLongLong();
    const QDateTime date = CHelixorODBCDatabase::dateFromDb(q.value(2));
    // Only the first row is used; finish tells the driver no more rows will be fetched before the
    // list is scanned.
    q.finish();
    // Duplicates are judged by record ID, so entering the same serial twice with the same type is
    // refused the second time.
    for (const Row &r : std::as_const(m_rows)) {
        if (r.id == id) {
            m_prompter.showMessage(QStringLiteral("Record for serial number '") + serial +
                                       QStringLiteral("' has been added already. Please make "
                                                      "sure you don't have duplicate numbers."),
                                   Prompter::Icon::Warning);
            return false;
        }
    }
    m_rows.append({serial, date, id});
    return true;
}

void CShipmentEntry::removeRow(int row)
{
    // An index outside the list is ignored.
    if (row >= 0 && row < m_rows.size())
        m_rows.removeAt(row);
}

int CShipmentEntry::stamp(const QDate &shipDate, const QString &comment)
{
    if (m_rows.isEmpty()) {
        m_prompter.showMessage(QStringLiteral("No shipment records entered to be updated."),
                               Prompter::Icon::Warning);
        return -1;
    }
    if (!m_db || !m_db->isOpen()) {
        m_prompter.showMessage(
            QStringLiteral("Database is not accessable, could not update shipment records."),
            Prompter::Icon::Warning);
        return -1;
    }
    int stamped = 0;
    // The ship date is stored as midnight of that day, converted once for all rows.
    const QVariant date = m_db->toDb(QDateTime(shipDate, QTime(0, 0)));
    for (const Row &r : std::as_const(m_rows)) {
        qint64 found = 0;
        // Each record is checked to still exist before its update, and a count of 0 stops the run.
        // With three rows whose second was removed, the first is stamped and a message names the
        // second. The call then returns 1 without the success message.
        if (!m_db->selectInt(QStringLiteral("SELECT COUNT(*) FROM InspectionRecords WHERE ID = ?"),
                             {r.id}, found)) {
            m_prompter.showMessage(QStringLiteral("Could not open InspectionRecord table."),
                                   Prompter::Icon::Error);
            return stamped;
        }
        if (found == 0) {
            m_prompter.showMessage(QStringLiteral("Unable to find record #") +
                                       QString::number(r.id),
                                   Prompter::Icon::Warning);
            return stamped;
        }
        // Both the date and the chosen comment overwrite the previous values of that record.
        if (!m_db->exec(QStringLiteral("UPDATE InspectionRecords SET LastHXDate = ?, Comments = ? "
                                       "WHERE ID = ?"),
                        {date, comment, r.id})) {
            m_db->reportLastError(QStringLiteral("Recordset is not updateable."));
            return stamped;
        }
        ++stamped;
    }
    m_prompter.showMessage(QStringLiteral("Successfully updated %1 records.").arg(stamped));
    return stamped;
}

} // namespace helixor
