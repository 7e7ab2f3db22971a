#pragma once

#include "editors/ReferenceEditors.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QTableWidget;

namespace helixor
{

class CHelixorODBCDatabase;
class Prompter;

// The customer editor (CCustomerEditorDlg) and the inspector editor (CInspectorListDlg): a
// description with Close, Add New and Merge, one editable row per record with its own Update
// and Delete, and a form for a new record.
class CReferenceEditorDlg : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { Customers, Inspectors };
    CReferenceEditorDlg(Kind kind, CHelixorODBCDatabase *db, Prompter &prompter,
                        QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    QGroupBox *newRecordForm() const { return m_form; }
    // The row of a record, -1 when it is not listed.
    int rowOf(qint64 id) const;
    // The buttons of the description and of the rows, for tests and keyboard users alike.
    void addNewClicked();
    void addClicked();
    void updateClicked(qint64 id);
    void deleteClicked(qint64 id);
    void mergeClicked();
    QList<QLineEdit *> newRecordFields() const { return m_formFields; }

private:
    void rebuild();
    QStringList rowTexts(int row) const;

    Kind m_kind;
    CHelixorODBCDatabase *m_db;
    Prompter &m_prompter;
    CCustomerEditor m_customers;
    CInspectorEditor m_inspectors;
    QTableWidget *m_table = nullptr;
    QGroupBox *m_form = nullptr;
    QList<QLineEdit *> m_formFields;
    QList<qint64> m_ids;
};

} // namespace helixor
