/*
 * Builds a read-only table of earlier cylinder inspections, one row for each entry of rows in the
 * given order, with a single Close button.
 */
#include "records/ui/CCylinderHistoryDlg.h"

#include "shell/PanelFields.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace helixor
{

// The row count comes from rows, and the seven columns match the seven header labels and the seven
// cells built for each row.
CCylinderHistoryDlg::CCylinderHistoryDlg(const QList<CylinderInspection> &rows, QWidget *parent)
    : QDialog(parent), m_table(new QTableWidget(int(rows.size()), 7, this))
{
    setWindowTitle(QStringLiteral("Inspection List"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Insp. Date"), QStringLiteral("Customer"), QStringLiteral("Serial #"),
         QStringLiteral("Manufacturer"), QStringLiteral("Insp. Result"),
         QStringLiteral("Cracks Found"), QStringLiteral("Comments")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    // The user's default locale formats dates in its short form; an invalid date leaves the cell
    // empty.
    const QLocale locale;
    for (int r = 0; r < rows.size(); ++r) {
        const CylinderInspection &row = rows.at(r);
        const QStringList cells = {
            row.inspectionDate.isValid() ? locale.toString(row.inspectionDate, QLocale::ShortFormat)
                                         : QString(),
            row.customer, row.serialNumber, row.manufacturer, inspectionResultText(row.result),
            QString::number(row.cracksFound),
            // One line per row; the full comment is in the tool tip.
            row.comments.simplified()};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            // Column 6 is Comments: the cell shows the simplified one-line text, while the tool
            // tip holds the comment as stored, line breaks included.
            if (c == 6)
                item->setToolTip(row.comments);
            m_table->setItem(r, c, item);
        }
    }
    m_table->resizeColumnsToContents();
    // Set after sizing to contents, so the Comments column takes any width left over.
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close emits rejected and ends the dialog through reject; nothing in it is chosen or edited.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
    resize(820, 320);
}

} // namespace helixor
