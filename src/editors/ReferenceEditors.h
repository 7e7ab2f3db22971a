#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace helixor
{

class CHelixorODBCDatabase;
class Prompter;

// The logic of the customer and inspector editors (CCustomerEditorDlg, CInspectorListDlg) and of
// the inspector selection: every edit goes straight to the database, deletions are soft.

struct CustomerFields {
    QString name, address, city, state, zip, phone, email, certification;
};
struct CustomerRow {
    qint64 id = 0;
    CustomerFields fields;
};

struct InspectorFields {
    QString name, psiInspectorNumber;
};
struct InspectorRow {
    qint64 id = 0;
    InspectorFields fields;
};

// The texts both editors share.
namespace EditorTexts
{
QString databaseClosed();
QString nameBlank();
} // namespace EditorTexts

class CCustomerEditor
{
public:
    // db may be null or closed: every operation then says so.
    CCustomerEditor(CHelixorODBCDatabase *db, Prompter &prompter);

    // The customers not deleted, by name.
    QList<CustomerRow> rows() const;
    // Adds a customer (name trimmed, never blank); its ID, or -1 after a message.
    qint64 add(CustomerFields fields);
    bool update(qint64 id, CustomerFields fields);
    // Asks first; hides the customer, keeping its inspections.
    bool remove(qint64 id);

private:
    bool usable() const;
    CHelixorODBCDatabase *m_db;
    Prompter &m_prompter;
};

class CInspectorEditor
{
public:
    CInspectorEditor(CHelixorODBCDatabase *db, Prompter &prompter);

    QList<InspectorRow> rows() const;
    qint64 add(InspectorFields fields);
    bool update(qint64 id, InspectorFields fields);
    bool remove(qint64 id);

private:
    bool usable() const;
    CHelixorODBCDatabase *m_db;
    Prompter &m_prompter;
};

// The OK of the inspector selection: the inspector (and, when required, the supervisor) by
// name, each added as a new inspector when no inspector has that name. Empty when a name is
// blank (after saying so) or without a database.
struct SelectedInspectors {
    qint64 inspectorId = -1;
    qint64 supervisorId = -1; // -1 when no supervisor was asked for
};
std::optional<SelectedInspectors> selectInspectors(CHelixorODBCDatabase *db,
                                                   const QString &inspector,
                                                   const std::optional<QString> &supervisor,
                                                   Prompter &prompter);

} // namespace helixor
