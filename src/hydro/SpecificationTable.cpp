/*
 * Keeps the specification grid's rows, each a specification with its target pressure ratio, read
 * from SpecificationData joined to the selection values, and changes them through the database
 * with the Prompter for warnings and questions. Add, Edit and Delete each reload the rows after a
 * successful change, so the grid follows what is stored. Add may first insert the specification
 * into the selection values, and does that together with the data row in one transaction, while
 * Edit and Delete touch only the SpecificationData row.
 */
#include "hydro/SpecificationTable.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "database/ReferenceRecords.h"
#include "hydro/HydroStationData.h"

#include <QSqlQuery>

namespace helixor
{

SpecificationTable::SpecificationTable(CHelixorODBCDatabase *db, Prompter &prompter)
    : m_db(db), m_prompter(prompter)
{
}

QString SpecificationTable::deleteQuestion(const QString &specification)
{
    // For example, "DOT-3AL" gives a question that ends with 'DOT-3AL'?.
    return QStringLiteral(
               "Are you sure that you want to delete data for Specification/Special Permit '") +
           specification + QStringLiteral("'?");
}

bool SpecificationTable::connected() const
{
    // A null database pointer counts as not connected, so the callers that check this never use
    // m_db while it is false.
    return m_db && m_db->isOpen();
}

bool SpecificationTable::Load()
{
    // The rows are cleared first, so a failed or disconnected load leaves an empty grid rather
    // than stale rows.
    m_rows.clear();
    // Having no connection is not an error: the grid stays empty and Load still reports success.
    if (!connected())
        return true;
    QSqlQuery q(m_db->connection());
    // The join keeps only selection values that have a SpecificationData row, sorted by their
    // text.
    if (!m_db->select(q, QStringLiteral("SELECT SelectionValues.Val, "
                                        "SpecificationData.HTargetPressureNumerator, "
                                        "SpecificationData.HTargetPressureDenominator, "
                                        "SpecificationData.ID FROM SelectionValues, "
                                        "SpecificationData WHERE SelectionValues.ValueType = 9 "
                                        "AND SelectionValues.ID = SpecificationData.SpecID "
                                        "ORDER BY SelectionValues.Val")))
        return false;
    // The select's columns are in a different order from Row's fields: column 3 goes to id, column
    // 0 to the specification, and columns 1 and 2 to the numerator and denominator.
    while (q.next())
        m_rows.append(
            {q.value(3).toInt(), q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt()});
    return true;
}

QStringList SpecificationTable::specifications() const
{
    return HydroStationData::pickList(m_db, HydroStationData::Specifications);
}

const SpecificationTable::Row *SpecificationTable::find(int rowId) const
{
    for (const Row &r : m_rows)
        if (r.id == rowId)
            return &r;
    return nullptr;
}

bool SpecificationTable::checkDenominator(int denominator)
{
    // Accepts 1 through MaxDenominator inclusive; for example 0, a negative number or 100001 gives
    // a warning and false.
    if (denominator >= 1 && denominator <= MaxDenominator)
        return true;
    m_prompter.showMessage(
        QStringLiteral("Please enter an integer between 1 and %1.").arg(MaxDenominator),
        Prompter::Icon::Warning);
    return false;
}

bool SpecificationTable::Add(const QString &typed, int numerator, int denominator)
{
    // The text is trimmed and uppercased, so " dot-3aa " and "DOT-3AA" name the same
    // specification.
    const QString specification = typed.trimmed().toUpper();
    if (specification.isEmpty()) {
        m_prompter.showMessage(
            QStringLiteral("The Specification/Special Permit value cannot be blank."),
            Prompter::Icon::Warning);
        return false;
    }
    // The denominator is checked before the connection, so a bad denominator is reported even
    // offline. A missing connection fails without any message.
    if (!checkDenominator(denominator) || !connected())
        return false;
    // This is the shared failure path: it reports the database's last error and makes Add return
    // false.
    const auto failed = [this] {
        m_db->reportLastError(
            QStringLiteral("The specification data could not be stored in the database."));
        return false;
    };
    int specId = 0;
    CSelectionValues values(*m_db);
    if (!values.OpenType(HydroStationData::Specifications))
        return failed();
    // The selection values are compared in the same trimmed, uppercased form. An existing value is
    // reused rather than inserted twice, and the first match wins.
    for (; !values.IsEOF(); values.MoveNext()) {
        if (values.text(CSelectionValues::Val).trimmed().toUpper() == specification) {
            specId = values.intValue(CSelectionValues::ID);
            break;
        }
    }
    // A specification that already has a data row is refused, so Add gives each specification at
    // most one data row. Changes to it go through Edit.
    if (specId != 0) {
        CSpecificationData data(*m_db);
        if (!data.FindBySpecID(specId))
            return failed();
        if (!data.IsEOF()) {
            m_prompter.showMessage(
                QStringLiteral("This Specification/Special Permit already has data defined for "
                               "it. If you would like to edit it please use the Edit Selected "
                               "Record button."),
                Prompter::Icon::Warning);
            return false;
        }
    }
    // The selection value and the data row are inserted in one transaction, so a failed data row
    // does not leave a new selection value behind.
    if (!m_db->transaction())
        return failed();
    if (specId == 0) {
        const qint64 id = values.Insert(HydroStationData::Specifications, specification);
        // A non-positive id means the insert failed.
        if (id <= 0) {
            m_db->rollback();
            return failed();
        }
        specId = int(id);
    }
    CSpecificationData data(*m_db);
    data.AddNew();
    data.setValue(CSpecificationData::SpecID, specId);
    data.setValue(CSpecificationData::HTargetPressureNumerator, numerator);
    data.setValue(CSpecificationData::HTargetPressureDenominator, denominator);
    // If Update fails, the commit is never tried, and both inserts are rolled back.
    if (!data.Update() || !m_db->commit()) {
        m_db->rollback();
        return failed();
    }
    // The result is Load's result, so a row that was stored but could not be reloaded still
    // returns false.
    return Load();
}

bool SpecificationTable::Edit(int rowId, int numerator, int denominator)
{
    if (!checkDenominator(denominator) || !connected())
        return false;
    // Only the ratio changes; the specification text and its selection value stay as they are.
    // Nothing checks that rowId is one of the loaded rows.
    if (!m_db->exec(QStringLiteral("UPDATE SpecificationData SET HTargetPressureNumerator = ?, "
                                   "HTargetPressureDenominator = ? WHERE ID = ?"),
                    {numerator, denominator, rowId})) {
        m_db->reportLastError(
            QStringLiteral("The specification data could not be stored in the database."));
        return false;
    }
    return Load();
}

bool SpecificationTable::Delete(int rowId)
{
    // The rowId must be one of the loaded rows; otherwise nothing is asked or deleted.
    const Row *row = find(rowId);
    if (!row || !connected())
        return false;
    if (!m_prompter.askYesNo(deleteQuestion(row->specification)))
        return false;
    // Only the SpecificationData row is removed; the selection value stays in the specification
    // list.
    if (!m_db->exec(QStringLiteral("DELETE FROM SpecificationData WHERE ID = ?"), {rowId})) {
        m_db->reportLastError(
            QStringLiteral("The specification data could not be deleted from the database."));
        return false;
    }
    // A failed reload does not change the result, because the row has already been deleted.
    Load();
    return true;
}

} // namespace helixor
