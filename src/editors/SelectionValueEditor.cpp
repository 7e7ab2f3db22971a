/*
 * Edits the lists of choosable values kept in the SelectionValues table, one list per integer
 * ValueType. pages maps tab titles to those types and adds four more for the steel cylinder form.
 * The predefined manufacturer names are protected: canEdit, finishEdit and remove refuse to change
 * them when the type is kManufacturers. finishEdit inserts a row whose ID is negative or updates
 * an existing one, returning the row's ID or -1. remove deletes rows outright, unlike the soft
 * deletions of customers and inspectors.
 */
#include "editors/SelectionValueEditor.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "editors/ReferenceEditors.h"

#include <QSqlQuery>

namespace helixor
{

QList<CSelectionValueEditor::Page> CSelectionValueEditor::pages(bool steelCylinderForm)
{
    // Each number is the ValueType stored in the table. Tab order differs from numeric order; for
    // example, Market (6) is the second tab.
    QList<Page> p{{QStringLiteral("Manufacturers"), 1},
                  {QStringLiteral("Market"), 6},
                  {QStringLiteral("Material"), 2},
                  {QStringLiteral("Color"), 4},
                  {QStringLiteral("Volume"), 3},
                  {QStringLiteral("Working Pressure"), 5},
                  {QStringLiteral("Valve"), 7},
                  {QStringLiteral("Gas"), 8},
                  {QStringLiteral("Specification"), 9},
                  {QStringLiteral("Size (DIA x LGTH)"), 10},
                  {QStringLiteral("Regulatory Agency"), 11},
                  {QStringLiteral("REE Source"), 12}};
    // Types 13 to 16 are offered only for the steel cylinder form.
    if (steelCylinderForm)
        p += QList<Page>{{QStringLiteral("Pipe Mfg. Code"), 13},
                         {QStringLiteral("Pipe Size Code"), 14},
                         {QStringLiteral("Water Cap. Code"), 15},
                         {QStringLiteral("Thread Spec."), 16}};
    return p;
}

const QStringList &CSelectionValueEditor::predefinedManufacturers()
{
    // The list is built once, on first call, and returned by reference.
    static const QStringList names{QStringLiteral("Luxfer"),   QStringLiteral("Walter Kidde"),
                                   QStringLiteral("Catalina"), QStringLiteral("Spare Air"),
                                   QStringLiteral("SCI"),      QStringLiteral("Cliff-Impact"),
                                   QStringLiteral("Faber"),    QStringLiteral("Other"),
                                   QStringLiteral("PST"),      QStringLiteral("US Divers"),
                                   QStringLiteral("Dacor"),    QStringLiteral("Scott"),
                                   QStringLiteral("Hy-Mark"),  QStringLiteral("CIG Gas Cylinders")};
    return names;
}

CSelectionValueEditor::CSelectionValueEditor(CHelixorODBCDatabase *db, Prompter &prompter)
    : m_db(db), m_prompter(prompter)
{
}

bool CSelectionValueEditor::isPredefined(int valueType, const QString &text) const
{
    // Only the manufacturers type has predefined names. The match is exact and case-sensitive, so
    // "luxfer" is not protected.
    return valueType == kManufacturers && predefinedManufacturers().contains(text);
}

QList<SelectionValueRow> CSelectionValueEditor::rows(int valueType) const
{
    QList<SelectionValueRow> out;
    if (!m_db || !m_db->isOpen())
        return out;
    QSqlQuery q(m_db->connection());
    // Values come back in ID order, not alphabetically.
    if (!m_db->select(q,
                      QStringLiteral("SELECT ID, ValueType, Val FROM SelectionValues WHERE "
                                     "ValueType = ? ORDER BY ID"),
                      {valueType}))
        return out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(2).toString()});
    return out;
}

bool CSelectionValueEditor::canEdit(int valueType, const QString &text) const
{
    if (!isPredefined(valueType, text))
        return true;
    m_prompter.showMessage(QStringLiteral("Cannot modify a pre-defined manufacturer name."),
                           Prompter::Icon::Warning);
    return false;
}

qint64 CSelectionValueEditor::finishEdit(int valueType, const SelectionValueRow &row,
                                         const QString &newText)
{
    const QString text = newText.trimmed();
    if (text.isEmpty()) {
        m_prompter.showMessage(QStringLiteral("The value cannot be blank."),
                               Prompter::Icon::Warning);
        return -1;
    }
    // A value may keep a predefined name it already has, but no other row may take one. For
    // example, renaming "Acme" to "Faber" is refused, while saving "Faber" unchanged passes. Both
    // checks come before the database check.
    if (isPredefined(valueType, text) && text != row.text) {
        m_prompter.showMessage(QStringLiteral("This is a predefined manufacturer name which should "
                                              "have been defined already."),
                               Prompter::Icon::Warning);
        return -1;
    }
    if (!m_db || !m_db->isOpen()) {
        m_prompter.showMessage(EditorTexts::databaseClosed(), Prompter::Icon::Warning);
        return -1;
    }
    // A negative ID marks a row that has never been saved, so it is inserted and its new ID is
    // returned.
    if (row.id < 0) {
        const qint64 id = m_db->insertReturningId(
            QStringLiteral("INSERT INTO SelectionValues (ValueType, Val) VALUES (?, ?)"),
            {valueType, text});
        if (id < 0)
            m_db->reportLastError(QStringLiteral("The value could not be added."));
        return id;
    }
    if (!m_db->exec(QStringLiteral("UPDATE SelectionValues SET Val = ? WHERE ID = ?"),
                    {text, row.id})) {
        m_db->reportLastError(QStringLiteral("The value could not be changed."));
        return -1;
    }
    // An update keeps the row's existing ID.
    return row.id;
}

bool CSelectionValueEditor::remove(int valueType, const QList<SelectionValueRow> &rows)
{
    // Every row is checked before any deletion, so a selection containing a predefined name
    // deletes nothing.
    for (const SelectionValueRow &r : rows) {
        if (isPredefined(valueType, r.text)) {
            m_prompter.showMessage(QStringLiteral("Cannot delete a pre-defined manufacturer name."),
                                   Prompter::Icon::Warning);
            return false;
        }
    }
    if (!m_db || !m_db->isOpen()) {
        m_prompter.showMessage(EditorTexts::databaseClosed(), Prompter::Icon::Warning);
        return false;
    }
    for (const SelectionValueRow &r : rows) {
        // Rows with a negative ID were never stored and are skipped. Each delete runs on its own,
        // so if one fails, the rows deleted before it stay deleted.
        if (r.id >= 0 &&
            !m_db->exec(QStringLiteral("DELETE FROM SelectionValues WHERE ID = ?"), {r.id})) {
            m_db->reportLastError(QStringLiteral("The value could not be deleted."));
            return false;
        }
    }
    return true;
}

} // namespace helixor
