/*
 * Implements the customer and inspector editors and the inspector selection directly on the
 * database. Each editor holds a database pointer that may be null, plus the Prompter. rows lists
 * entries not deleted, sorted by name. add and update trim the name and reject a blank one before
 * they look at the database. remove reads the name for its confirmation question, then sets
 * IsDeleted rather than deleting the row. selectInspectors turns typed names into inspector IDs
 * and creates any inspector it does not find. Failures come back as -1, false or an empty
 * optional, usually after a message.
 */
#include "editors/ReferenceEditors.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"

#include <QSqlQuery>

namespace helixor
{

QString EditorTexts::databaseClosed()
{
    return QStringLiteral("The database is closed and database operations are not available.");
}

QString EditorTexts::nameBlank()
{
    return QStringLiteral("The Name field cannot be blank.");
}

namespace
{
// Shared by both editors. It runs after the name checks, so a blank name is reported before a
// closed database.
bool isUsable(CHelixorODBCDatabase *db, Prompter &prompter)
{
    if (db && db->isOpen())
        return true;
    prompter.showMessage(EditorTexts::databaseClosed(), Prompter::Icon::Warning);
    return false;
}

// The order must match the column lists of both the INSERT in add and the UPDATE in update: name,
// address, city, state, zip, phone, certification, email.
QVariantList customerValues(const CustomerFields &f)
{
    return {f.name, f.address, f.city, f.state, f.zip, f.phone, f.certification, f.email};
}
} // namespace

CCustomerEditor::CCustomerEditor(CHelixorODBCDatabase *db, Prompter &prompter)
    : m_db(db), m_prompter(prompter)
{
}

bool CCustomerEditor::usable() const
{
    return isUsable(m_db, m_prompter);
}

QList<CustomerRow> CCustomerEditor::rows() const
{
    QList<CustomerRow> out;
    // With no usable database, rows returns an empty list without a message, unlike the editing
    // methods.
    if (!m_db || !m_db->isOpen())
        return out;
    QSqlQuery q(m_db->connection());
    if (!m_db->select(q, QStringLiteral("SELECT ID, Name, Address, City, State, ZipCode, Phone, "
                                        "Email, Certification FROM Customers WHERE IsDeleted = 0 "
                                        "ORDER BY Name")))
        return out;
    while (q.next()) {
        CustomerRow r;
        r.id = q.value(0).toLongLong();
        // Braced initialisation follows the struct's member order (…phone, email, certification).
        // That is why column 7 is Email and column 8 is Certification, the reverse of the order
        // used by customerValues.
        r.fields = {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                    q.value(7).toString(), q.value(8).toString()};
        out.append(r);
    }
    return out;
}

qint64 CCustomerEditor::add(CustomerFields fields)
{
    fields.name = fields.name.trimmed();
    if (fields.name.isEmpty()) {
        m_prompter.showMessage(EditorTexts::nameBlank(), Prompter::Icon::Warning);
        return -1;
    }
    if (!usable())
        return -1;
    const qint64 id = m_db->insertReturningId(
        QStringLiteral("INSERT INTO Customers (Name, Address, City, State, ZipCode, Phone, "
                       "Certification, Email, IsDeleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
        customerValues(fields));
    // insertReturningId signals failure with a negative ID; after the error is reported, that ID
    // is returned to the caller as is.
    if (id < 0)
        m_db->reportLastError(QStringLiteral("Could not open customer records table."));
    return id;
}

bool CCustomerEditor::update(qint64 id, CustomerFields fields)
{
    // A customer without a name could no longer be told apart in any list.
    fields.name = fields.name.trimmed();
    if (fields.name.isEmpty()) {
        m_prompter.showMessage(EditorTexts::nameBlank(), Prompter::Icon::Warning);
        return false;
    }
    if (!usable())
        return false;
    QVariantList values = customerValues(fields);
    // The ID goes last so that it binds to the final placeholder, "WHERE ID = ?".
    values << id;
    if (m_db->exec(QStringLiteral("UPDATE Customers SET Name = ?, Address = ?, City = ?, State = "
                                  "?, ZipCode = ?, Phone = ?, Certification = ?, Email = ? WHERE "
                                  "ID = ?"),
                   values))
        return true;
    m_db->reportLastError(QStringLiteral("Could not open customer records table."));
    return false;
}

bool CCustomerEditor::remove(qint64 id)
{
    if (!usable())
        return false;
    QSqlQuery q(m_db->connection());
    // If the customer cannot be read, because the select fails or no row has that ID, remove
    // returns false without any message.
    if (!m_db->select(q, QStringLiteral("SELECT Name FROM Customers WHERE ID = ?"), {id}) ||
        !q.next())
        return false;
    const QString name = q.value(0).toString();
    // The result set is released before the question and the update that follow.
    q.finish();
    if (!m_prompter.askYesNo(QStringLiteral("Are you sure you want to delete customer '") + name +
                             QStringLiteral("'?")))
        return false;
    // The row stays in the table, so inspections that reference it still resolve. rows no longer
    // lists it.
    if (m_db->exec(QStringLiteral("UPDATE Customers Set IsDeleted = 1 Where ID = ?"), {id}))
        return true;
    m_db->reportLastError(QStringLiteral("Could not open customer records table."));
    return false;
}

CInspectorEditor::CInspectorEditor(CHelixorODBCDatabase *db, Prompter &prompter)
    : m_db(db), m_prompter(prompter)
{
}

bool CInspectorEditor::usable() const
{
    return isUsable(m_db, m_prompter);
}

QList<InspectorRow> CInspectorEditor::rows() const
{
    QList<InspectorRow> out;
    if (!m_db || !m_db->isOpen())
        return out;
    QSqlQuery q(m_db->connection());
    if (!m_db->select(q, QStringLiteral("SELECT ID, Name, IsDeleted, PSIInspectorNumber FROM "
                                        "Inspectors WHERE IsDeleted = 0 ORDER BY Name")))
        return out;
    while (q.next())
        out.append({q.value(0).toLongLong(), {q.value(1).toString(), q.value(3).toString()}});
    return out;
}

qint64 CInspectorEditor::add(InspectorFields fields)
{
    fields.name = fields.name.trimmed();
    if (fields.name.isEmpty()) {
        m_prompter.showMessage(EditorTexts::nameBlank(), Prompter::Icon::Warning);
        return -1;
    }
    if (!usable())
        return -1;
    const qint64 id = m_db->insertReturningId(
        QStringLiteral("INSERT INTO Inspectors (Name, PSIInspectorNumber, IsDeleted) VALUES (?, "
                       "?, 0)"),
        {fields.name, fields.psiInspectorNumber});
    if (id < 0)
        m_db->reportLastError(QStringLiteral("Could not add the inspector."));
    return id;
}

bool CInspectorEditor::update(qint64 id, InspectorFields fields)
{
    fields.name = fields.name.trimmed();
    if (fields.name.isEmpty()) {
        m_prompter.showMessage(EditorTexts::nameBlank(), Prompter::Icon::Warning);
        return false;
    }
    if (!usable())
        return false;
    if (m_db->exec(QStringLiteral("UPDATE Inspectors SET Name = ?, PSIInspectorNumber = ? WHERE "
                                  "ID = ?"),
                   {fields.name, fields.psiInspectorNumber, id}))
        return true;
    m_db->reportLastError(QStringLiteral("Could not update the inspector."));
    return false;
}

bool CInspectorEditor::remove(qint64 id)
{
    if (!usable())
        return false;
    QSqlQuery q(m_db->connection());
    if (!m_db->select(q,
                      QStringLiteral("SELECT ID, Name, IsDeleted, PSIInspectorNumber FROM "
                                     "Inspectors WHERE ID = ?"),
                      {id}) ||
        !q.next())
        return false;
    // Name is column 1 here because the query selects ID first.
    const QString name = q.value(1).toString();
    q.finish();
    if (!m_prompter.askYesNo(QStringLiteral("Are you sure you want to delete inspector '") + name +
                             QStringLiteral("'?")))
        return false;
    if (m_db->exec(QStringLiteral("UPDATE Inspectors Set IsDeleted = 1 Where ID = ?"), {id}))
        return true;
    m_db->reportLastError(QStringLiteral("Could not delete the inspector."));
    return false;
}

namespace
{
// Returns the ID of a non-deleted inspector with exactly this name. If several match, it takes
// whichever row the query returns first. A failed lookup counts as no match, and a new inspector
// with an empty PSI number is inserted; a negative result means that insert failed.
qint64 inspectorIdFor(CHelixorODBCDatabase &db, const QString &name)
{
    QSqlQuery q(db.connection());
    if (db.select(q,
                  QStringLiteral("SELECT ID, Name, IsDeleted, PSIInspectorNumber FROM "
                                 "Inspectors WHERE Name = ? AND IsDeleted = ?"),
                  {name, 0}) &&
        q.next())
        return q.value(0).toLongLong();
    // The lookup's result set is released before the insert runs on the same connection.
    q.finish();
    return db.insertReturningId(
        QStringLiteral("INSERT INTO Inspectors (Name, PSIInspectorNumber, IsDeleted) VALUES (?, "
                       "?, 0)"),
        {name, QString()});
}
} // namespace

std::optional<SelectedInspectors> selectInspectors(CHelixorODBCDatabase *db,
                                                   const QString &inspector,
                                                   const std::optional<QString> &supervisor,
                                                   Prompter &prompter)
{
    const QString name = inspector.trimmed();
    if (name.isEmpty()) {
        prompter.showMessage(QStringLiteral("Please enter the inspector name, this field is "
                                            "mandatory and cannot be blank."),
                             Prompter::Icon::Warning);
        return std::nullopt;
    }
    // A supervisor is checked only when one was asked for. For example, a supervisor of "  " trims
    // to empty and is refused, while std::nullopt skips the check.
    const QString supervisorName = supervisor ? supervisor->trimmed() : QString();
    if (supervisor && supervisorName.isEmpty()) {
        prompter.showMessage(QStringLiteral("Please enter the supervisor name, this field is "
                                            "mandatory and cannot be blank."),
                             Prompter::Icon::Warning);
        return std::nullopt;
    }
    // Unlike the editors, a missing or closed database gives an empty result here without a
    // message.
    if (!db || !db->isOpen())
        return std::nullopt;
    SelectedInspectors ids;
    ids.inspectorId = inspectorIdFor(*db, name);
    // When no supervisor was asked for, supervisorId keeps its default of -1, and the check below
    // ignores it.
    if (supervisor)
        ids.supervisorId = inspectorIdFor(*db, supervisorName);
    if (ids.inspectorId < 0 || (supervisor && ids.supervisorId < 0)) {
        db->reportLastError(QStringLiteral("Could not add the inspector."));
        return std::nullopt;
    }
    return ids;
}

} // namespace helixor
