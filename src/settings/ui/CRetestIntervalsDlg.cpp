/*
 * Edits a RetestIntervals value. Two spin boxes hold the shop-wide hydrostatic and eddy-current
 * months, and a three-column table holds the per-specification overrides. The table is filled from
 * RetestIntervalsEdit::rowsOf and read back as raw cell text on OK. RetestIntervalsEdit::fromRows
 * checks that text and reports problems through the prompter. While it returns nothing, the dialog
 * stays open with the offending row selected. intervals() returns the value passed in until an
 * accept succeeds, and the edited result after that.
 */
#include "settings/ui/CRetestIntervalsDlg.h"

#include "settings/RetestIntervalsEdit.h"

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

namespace
{

// Builds a months spin box shared by the hydrostatic and eddy-current defaults.
QSpinBox *monthsBox(int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    // The range runs from 0 to kMaxMonths. With the special value text, 0 shows as "never" and 12
    // shows as "12 months".
    box->setRange(0, RetestIntervalsEdit::kMaxMonths);
    box->setSuffix(QStringLiteral(" months"));
    box->setSpecialValueText(QStringLiteral("never"));
    box->setValue(value);
    return box;
}

QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    // A cell with no item reads as an empty string, and fromRows decides what an empty cell means.
    return item ? item->text() : QString();
}

} // namespace

CRetestIntervalsDlg::CRetestIntervalsDlg(const RetestIntervals &intervals, Prompter &prompter,
                                         QWidget *parent)
    : QDialog(parent), m_intervals(intervals), m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("Retest Intervals"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The coming-due list counts from each cylinder's "
                                                "last test with these intervals."),
                                 this));
    auto *defaults = new QFormLayout;
    m_hydro = monthsBox(intervals.hydroMonths, this);
    m_eddy = monthsBox(intervals.eddyCurrentMonths, this);
    defaults->addRow(QStringLiteral("Hydrostatic test every"), m_hydro);
    defaults->addRow(QStringLiteral("Eddy-current inspection every"), m_eddy);
    layout->addLayout(defaults);

    layout->addWidget(new QLabel(QStringLiteral("Specifications with intervals of their own "
                                                "(months, 0 for never):"),
                                 this));
    m_table = new QTableWidget(0, 3, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Specification"),
                                        QStringLiteral("Hydro Months"),
                                        QStringLiteral("Eddy Current Months")});
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_table->verticalHeader()->setVisible(false);
    // Each stored override becomes one row of plain text cells, in the order rowsOf returns them.
    for (const RetestIntervalsEdit::Row &row : RetestIntervalsEdit::rowsOf(intervals))
        addRow(row.specification, row.hydroMonths, row.eddyCurrentMonths);
    layout->addWidget(m_table, 1);

    auto *rowButtons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("&Add Specification"), this);
    auto *remove = new QPushButton(QStringLiteral("&Remove Selected"), this);
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch(1);
    layout->addLayout(rowButtons);
    connect(add, &QPushButton::clicked, this, [this] {
        // The table never grows past kSpecifications rows. Further clicks on Add do nothing, with
        // no message.
        if (m_table->rowCount() >= RetestIntervals::kSpecifications)
            return;
        // A new row starts from the defaults currently in the spin boxes. For example, a
        // hydrostatic box showing 60 gives the text "60", and a box showing "never" gives "0".
        addRow(QString(), QString::number(m_hydro->value()), QString::number(m_eddy->value()));
        m_table->setCurrentCell(m_table->rowCount() - 1, 0);
        // Selects the new row's specification cell and opens its editor, so the user can type the
        // name straight away.
        m_table->editItem(m_table->item(m_table->rowCount() - 1, 0));
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = m_table->currentRow();
        // currentRow() is -1 when no row is current, and then nothing is removed.
        if (row >= 0)
            m_table->removeRow(row);
    });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 420);
}

void CRetestIntervalsDlg::addRow(const QString &specification, const QString &hydro,
                                 const QString &eddy)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, 0, new QTableWidgetItem(specification));
    m_table->setItem(row, 1, new QTableWidgetItem(hydro));
    m_table->setItem(row, 2, new QTableWidgetItem(eddy));
}

void CRetestIntervalsDlg::accept()
{
    QList<RetestIntervalsEdit::Row> rows;
    // Every row is collected as three strings, empty rows included. All parsing and checking is
    // left to fromRows.
    for (int r = 0; r < m_table->rowCount(); ++r)
        rows.append({cellText(m_table, r, 0), cellText(m_table, r, 1), cellText(m_table, r, 2)});
    // Stays -1 unless fromRows names the row that failed.
    int bad = -1;
    const auto intervals =
        RetestIntervalsEdit::fromRows(m_hydro->value(), m_eddy->value(), rows, m_prompter, &bad);
    // On failure the dialog stays open and m_intervals keeps its previous value.
    if (!intervals) {
        if (bad >= 0)
            m_table->setCurrentCell(bad, 0);
        return;
    }
    // The result is stored only after the check passes, so Cancel leaves intervals() as it was
    // given.
    m_intervals = *intervals;
    QDialog::accept();
}

} // namespace helixor
