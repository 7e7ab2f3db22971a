/*
 * Lets the specification table be browsed and edited. CHydroSpecDataDlg loads the table once and
 * shows each row's specification, target-pressure numerator and denominator, keeping the row id in
 * the first column's user data. Add and Edit open a CHydroSpecDataEntry, which writes through the
 * table's Add or Edit on Save. The grid is rebuilt from the table only after an accepted entry or
 * a successful delete.
 */
#include "hydro/ui/CHydroSpecDataDlg.h"

#include "core/Prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace helixor
{

CHydroSpecDataEntry::CHydroSpecDataEntry(SpecificationTable &table,
                                         const SpecificationTable::Row *row, QWidget *parent)
    : QDialog(parent), m_table(table), m_rowId(row ? row->id : 0)
{
    setWindowTitle(QStringLiteral("Specification/Special Permit"));
    m_specification = new QComboBox(this);
    // When editing, the specification is fixed and disabled. A new record may pick a listed
    // specification or type another, and NoInsert keeps typed text out of the list.
    m_specification->setEditable(!row);
    m_specification->setInsertPolicy(QComboBox::NoInsert);
    m_specification->setMinimumContentsLength(20);
    if (row) {
        m_specification->addItem(row->specification);
        m_specification->setEnabled(false);
    } else {
        m_specification->addItems(table.specifications());
        m_specification->setCurrentIndex(-1);
    }
    m_numerator = new QSpinBox(this);
    m_numerator->setRange(0, 1000000);
    // The range is checked on Save, with the table's own message.
    m_denominator = new QSpinBox(this);
    m_denominator->setRange(0, 1000000);
    // A new record starts at 5 over 3.
    m_numerator->setValue(row ? row->numerator : 5);
    m_denominator->setValue(row ? row->denominator : 3);

    auto *ratio = new QHBoxLayout;
    ratio->addWidget(m_numerator);
    ratio->addWidget(new QLabel(QStringLiteral("/"), this));
    ratio->addWidget(m_denominator);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Specification/Special Permit"), m_specification);
    form->addRow(QStringLiteral("Target Pressure"), ratio);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CHydroSpecDataEntry::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CHydroSpecDataEntry::accept()
{
    // The table's Add or Edit reports whether it stored the record; on false the window stays open
    // so the values can be corrected.
    const bool saved = m_rowId != 0
                           ? m_table.Edit(m_rowId, m_numerator->value(), m_denominator->value())
                           : m_table.Add(m_specification->currentText(), m_numerator->value(),
                                         m_denominator->value());
    if (saved)
        QDialog::accept();
}

CHydroSpecDataDlg::CHydroSpecDataDlg(SpecificationTable &table, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_table(table), m_prompter(prompter), m_grid(new QTableWidget(this))
{
    setWindowTitle(SpecificationTable::caption());
    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Specification/Special\nPermit"),
                                       QStringLiteral("Target Pressure\nNumerator"),
                                       QStringLiteral("Target Pressure\nDenominator")});
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setMinimumSize(460, 240);

    auto *add = new QPushButton(QStringLiteral("Add New Record"), this);
    auto *edit = new QPushButton(QStringLiteral("Edit Selected Record"), this);
    auto *remove = new QPushButton(QStringLiteral("Delete Selected Record"), this);
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {add, edit, remove, help, close}) {
        // With auto-default off, pressing Enter does not trigger whichever button happens to have
        // focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // The stretch goes before Help, so Add, Edit and Delete sit at the top and Help and Close at
    // the bottom.
    buttons->insertStretch(3);
    help->setEnabled(false); // no help topics are shipped
    auto *all = new QHBoxLayout(this);
    all->addWidget(m_grid, 1);
    all->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, [this] {
        CHydroSpecDataEntry entry(m_table, nullptr, this);
        if (entry.exec() == QDialog::Accepted)
            reload();
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        // Finds the selected id among the table's rows and passes a copy, so the pointer the entry
        // window gets stays valid even if the table's rows change. When nothing matches, no window
        // opens.
        const int id = selectedRowId();
        for (const SpecificationTable::Row &r : m_table.rows()) {
            if (r.id != id)
                continue;
            const SpecificationTable::Row row = r;
            CHydroSpecDataEntry entry(m_table, &row, this);
            if (entry.exec() == QDialog::Accepted)
                reload();
            return;
        }
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // Id 0 means nothing is selected; Delete's result decides whether the grid is rebuilt.
        const int id = selectedRowId();
        if (id != 0 && m_table.Delete(id))
            reload();
    });
    // Close just accepts: each add, edit and delete has already gone through the table.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    m_table.Load();
    reload();
}

void CHydroSpecDataDlg::reload()
{
    const QList<SpecificationTable::Row> &rows = m_table.rows();
    // setRowCount trims or extends the grid, and then every cell gets a fresh item, so nothing
    // from the previous contents remains.
    m_grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        auto *spec = new QTableWidgetItem(rows[i].specification);
        spec->setData(Qt::UserRole, rows[i].id);
        m_grid->setItem(i, 0, spec);
        m_grid->setItem(i, 1, new QTableWidgetItem(QString::number(rows[i].numerator)));
        m_grid->setItem(i, 2, new QTableWidgetItem(QString::number(rows[i].denominator)));
    }
}

int CHydroSpecDataDlg::selectedRowId() const
{
    const int row = m_grid->currentRow();
    const QTableWidgetItem *item = row >= 0 ? m_grid->item(row, 0) : nullptr;
    // currentRow can stay set after the selection is cleared, so an item alone is not enough. With
    // no selection the result is 0, which delete treats as nothing chosen and edit matches to no
    // row.
    return item && m_grid->selectionModel()->hasSelection() ? item->data(Qt::UserRole).toInt() : 0;
}

} // namespace helixor
