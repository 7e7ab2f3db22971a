/*
 * One dialog edits either customers or inspectors, chosen by Kind, through CCustomerEditor or
 * CInspectorEditor. rebuild refills the table from the editor's rows and keeps m_ids parallel to
 * the table rows. Each row's Update and Delete buttons capture the record ID rather than the row
 * number, and rowOf maps an ID back to its current row. The hidden form adds a record, and Update
 * reads the edited cells of its row. Each successful change, and each accepted merge, rebuilds the
 * whole table.
 */
#include "editors/ui/CReferenceEditorDlg.h"

#include "editors/MergeItems.h"
#include "editors/ui/CMergeDatabaseItemsDlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace helixor
{

namespace
{
// Customers get eight titles and inspectors two. The table, the form and the index-based field
// lists in addClicked and updateClicked all depend on this count and order.
QStringList columnTitles(CReferenceEditorDlg::Kind kind)
{
    if (kind == CReferenceEditorDlg::Kind::Customers)
        return {QStringLiteral("Name"),  QStringLiteral("Address"),
                QStringLiteral("City"),  QStringLiteral("State"),
                QStringLiteral("Zip"),   QStringLiteral("Phone"),
                QStringLiteral("Email"), QStringLiteral("Certification #")};
    return {QStringLiteral("Name"), QStringLiteral("PSI Inspector Number")};
}
} // namespace

CReferenceEditorDlg::CReferenceEditorDlg(Kind kind, CHelixorODBCDatabase *db, Prompter &prompter,
                                         QWidget *parent)
    : QDialog(parent), m_kind(kind), m_db(db), m_prompter(prompter), m_customers(db, prompter),
      m_inspectors(db, prompter)
{
    const bool customers = kind == Kind::Customers;
    setWindowTitle(customers ? QStringLiteral("Customers") : QStringLiteral("Inspectors"));
    const QString what = customers ? QStringLiteral("customer") : QStringLiteral("inspector");
    auto *description = new QLabel(
        (customers ? QStringLiteral("To add a new customer")
                   : QStringLiteral("To add a new inspector")) +
            QStringLiteral(" click on the <STRONG>Add New</STRONG> button on the right. To update "
                           "information for a particular ") +
            what +
            QStringLiteral(", please change the appropriate field values and click "
                           "<STRONG>Update</STRONG> button in that row. To delete ") +
            (customers ? QStringLiteral("a customer") : QStringLiteral("an inspector")) +
            QStringLiteral(" click on the <STRONG>Delete</STRONG> button in that ") + what +
            QStringLiteral("s row."),
        this);
    description->setWordWrap(true);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    auto *addNew = new QPushButton(QStringLiteral("Add New"), this);
    auto *merge = new QPushButton(QStringLiteral("Merge"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(addNew, &QPushButton::clicked, this, &CReferenceEditorDlg::addNewClicked);
    connect(merge, &QPushButton::clicked, this, &CReferenceEditorDlg::mergeClicked);
    auto *top = new QHBoxLayout;
    top->addWidget(description, 1);
    auto *topButtons = new QVBoxLayout;
    for (QPushButton *b : {close, addNew, merge})
        topButtons->addWidget(b);
    topButtons->addStretch();
    top->addLayout(topButtons);

    const QStringList titles = columnTitles(kind);
    // Two extra columns follow the data columns for the Update and Delete buttons, and their
    // headers are left empty. For example, customers get ten columns, with the buttons in columns
    // 8 and 9.
    m_table = new QTableWidget(0, int(titles.size()) + 2, this);
    m_table->setHorizontalHeaderLabels(titles + QStringList{QString(), QString()});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    m_form = new QGroupBox(this);
    auto *formLayout = new QFormLayout(m_form);
    formLayout->addRow(new QLabel((customers ? QStringLiteral("To add a new customer")
                                             : QStringLiteral("To add a new inspector")) +
                                  QStringLiteral(" fill out fields below and click on "
                                                 "<STRONG>Add New</STRONG>.")));
    // One line edit is made per column title, in the same order, so the form's texts map to fields
    // by index.
    for (const QString &title : titles) {
        auto *field = new QLineEdit(m_form);
        m_formFields << field;
        formLayout->addRow(title, field);
    }
    auto *add = new QPushButton(QStringLiteral("Add New"), m_form);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), m_form);
    connect(add, &QPushButton::clicked, this, &CReferenceEditorDlg::addClicked);
    // Cancel only hides the form; the typed texts stay until Add New clears them.
    connect(cancel, &QPushButton::clicked, m_form, &QWidget::hide);
    auto *formButtons = new QHBoxLayout;
    formButtons->addStretch();
    formButtons->addWidget(add);
    formButtons->addWidget(cancel);
    formLayout->addRow(formButtons);
    m_form->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_form);
    resize(customers ? 900 : 520, 480);
    rebuild();
}

void CReferenceEditorDlg::rebuild()
{
    m_table->setRowCount(0);
    // m_ids is rebuilt in the same loop as the rows, so index i of m_ids is the record in table
    // row i.
    m_ids.clear();
    QList<QStringList> rows;
    if (m_kind == Kind::Customers) {
        for (const CustomerRow &r : m_customers.rows()) {
            const CustomerFields &f = r.fields;
            m_ids << r.id;
            rows << QStringList{f.name, f.address, f.city,  f.state,
                                f.zip,  f.phone,   f.email, f.certification};
        }
    } else {
        for (const InspectorRow &r : m_inspectors.rows()) {
            m_ids << r.id;
            rows << QStringList{r.fields.name, r.fields.psiInspectorNumber};
        }
    }
    m_table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        for (int c = 0; c < rows.at(row).size(); ++c)
            m_table->setItem(row, c, new QTableWidgetItem(rows.at(row).at(c)));
        const qint64 id = m_ids.at(row);
        auto *update = new QPushButton(QStringLiteral("Update"), m_table);
        auto *remove = new QPushButton(QStringLiteral("Delete"), m_table);
        // The lambdas capture the record ID. updateClicked maps it back to a row with rowOf, and
        // deleteClicked passes it straight on.
        connect(update, &QPushButton::clicked, this, [this, id] { updateClicked(id); });
        connect(remove, &QPushButton::clicked, this, [this, id] { deleteClicked(id); });
        // The buttons sit right after the data columns, at the record's field count and one past
        // it.
        m_table->setCellWidget(row, int(rows.at(row).size()), update);
        m_table->setCellWidget(row, int(rows.at(row).size()) + 1, remove);
    }
}

int CReferenceEditorDlg::rowOf(qint64 id) const
{
    return int(m_ids.indexOf(id));
}

QStringList CReferenceEditorDlg::rowTexts(int row) const
{
    QStringList texts;
    // Only the data columns are read, leaving out the two button columns; a cell without an item
    // reads as an empty string.
    for (int c = 0; c < m_table->columnCount() - 2; ++c)
        texts << (m_table->item(row, c) ? m_table->item(row, c)->text() : QString());
    return texts;
}

void CReferenceEditorDlg::addNewClicked()
{
    for (QLineEdit *f : std::as_const(m_formFields))
        f->clear();
    m_form->show();
    // Focus goes to the first field, the name.
    m_formFields.first()->setFocus();
}

void CReferenceEditorDlg::addClicked()
{
    QStringList t;
    for (QLineEdit *f : std::as_const(m_formFields))
        t << f->text();
    const qint64 id = m_kind == Kind::Customers
                          ? m_customers.add({t.at(0), t.at(1), t.at(2), t.at(3), t.at(4), t.at(5),
                                             t.at(6), t.at(7)})
                          : m_inspectors.add({t.at(0), t.at(1)});
    // On failure the form stays open with the typed texts, so they can be corrected.
    if (id < 0)
        return;
    m_form->hide();
    rebuild();
}

void CReferenceEditorDlg::updateClicked(qint64 id)
{
    const int row = rowOf(id);
    // An ID that is no longer listed is ignored.
    if (row < 0)
        return;
    // The values come from the row's cells as edited in place in the table.
    const QStringList t = rowTexts(row);
    const bool ok = m_kind == Kind::Customers
                        ? m_customers.update(id, {t.at(0), t.at(1), t.at(2), t.at(3), t.at(4),
                                                  t.at(5), t.at(6), t.at(7)})
                        : m_inspectors.update(id, {t.at(0), t.at(1)});
    // Only a successful change refills the table; on failure the edited cells keep their texts.
    if (ok)
        rebuild();
}

void CReferenceEditorDlg::deleteClicked(qint64 id)
{
    // The table is refilled only when the editor's remove reports success.
    const bool ok = m_kind == Kind::Customers ? m_customers.remove(id) : m_inspectors.remove(id);
    if (ok)
        rebuild();
}

void CReferenceEditorDlg::mergeClicked()
{
    CMergeDatabaseItemsDlg dlg(m_kind == Kind::Customers ? MergeMode::Customers
                                                         : MergeMode::Inspectors,
                               m_db, m_prompter, this);
    // A cancelled merge leaves the table as it is; an accepted one rebuilds it, since records may
    // have been merged away.
    if (dlg.exec() == QDialog::Accepted)
        rebuild();
}

} // namespace helixor
