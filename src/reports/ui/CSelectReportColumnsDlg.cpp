/*
 * Lets the user pick report columns by id and set their order, using two lists. Each item shows
 * ReportColumns::heading and carries its column id in Qt::UserRole. selectedColumns() reads the
 * ids back from the selected list in row order. Moves go through moveItem or the bulk loops, which
 * keep the available list sorted by heading and refresh which buttons are enabled. OK and Cancel
 * only close the dialog; it stores nothing itself.
 */
#include "reports/ui/CSelectReportColumnsDlg.h"

#include "reports/ReportColumns.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace helixor
{

namespace
{
// The heading depends on provincePostal, so one id can show two texts. The lists are read back by
// the id in UserRole, never by text.
QListWidgetItem *makeItem(int id, bool provincePostal)
{
    auto *item = new QListWidgetItem(ReportColumns::heading(id, provincePostal));
    item->setData(Qt::UserRole, id);
    return item;
}
} // namespace

CSelectReportColumnsDlg::CSelectReportColumnsDlg(const QList<int> &selected, bool provincePostal,
                                                 QWidget *parent)
    : QDialog(parent), m_provincePostal(provincePostal), m_available(new QListWidget(this)),
      m_selected(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Select Report Columns"));
    // Selected ids keep the caller's order. Ids that fail isValidId are dropped.
    for (int id : selected) {
        if (ReportColumns::isValidId(id))
            m_selected->addItem(makeItem(id, provincePostal));
    }
    // Available holds every id from 0 to Count-1 that the caller did not select.
    for (int id = 0; id < ReportColumns::Count; ++id) {
        if (!selected.contains(id))
            m_available->addItem(makeItem(id, provincePostal));
    }
    // sortItems compares item text, so the available list is in heading order, not id order.
    sortAvailable();
    for (QListWidget *list : {m_available, m_selected}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setMinimumSize(220, 320);
    }

    // Each button is recorded in m_buttons, so button() can find it later by its text.
    auto addButton = [this](const QString &text, void (CSelectReportColumnsDlg::*slot)()) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, slot);
        m_buttons << b;
        return b;
    };
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(addButton(QStringLiteral("Add Column"), &CSelectReportColumnsDlg::addColumn));
    middle->addWidget(
        addButton(QStringLiteral("Remove Column"), &CSelectReportColumnsDlg::removeColumn));
    middle->addSpacing(12);
    middle->addWidget(addButton(QStringLiteral("Add All"), &CSelectReportColumnsDlg::addAll));
    middle->addWidget(addButton(QStringLiteral("Remove All"), &CSelectReportColumnsDlg::removeAll));
    middle->addSpacing(12);
    middle->addWidget(addButton(QStringLiteral("Move Up"), &CSelectReportColumnsDlg::moveUp));
    middle->addWidget(addButton(QStringLiteral("Move Down"), &CSelectReportColumnsDlg::moveDown));
    middle->addStretch();

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Available Columns"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Selected Columns"), this), 0, 2);
    grid->addWidget(m_available, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_selected, 1, 2);

    auto *hint = new QLabel(QStringLiteral("Double-clicking column name moves it to the opposite "
                                           "list. Move Up/Down sets order of selected columns in "
                                           "the report."),
                            this);
    hint->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(hint);
    layout->addWidget(buttons);

    // A double-click takes the same path as Add Column or Remove Column, so sorting and button
    // state stay consistent.
    connect(m_available, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { moveItem(m_available, m_selected, item); });
    connect(m_selected, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { moveItem(m_selected, m_available, item); });
    connect(m_available, &QListWidget::currentRowChanged, this,
            &CSelectReportColumnsDlg::updateButtons);
    connect(m_selected, &QListWidget::currentRowChanged, this,
            &CSelectReportColumnsDlg::updateButtons);
    // Run once at the end, so the buttons start disabled or enabled correctly before any row is
    // current.
    updateButtons();
}

// Linear search by visible text that returns null for an unknown text. updateButtons() looks
// buttons up by the same literal texts, so a renamed button must be renamed there too.
QPushButton *CSelectReportColumnsDlg::button(const QString &text) const
{
    for (QPushButton *b : m_buttons) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

QList<int> CSelectReportColumnsDlg::selectedColumns() const
{
    QList<int> ids;
    for (int i = 0; i < m_selected->count(); ++i)
        ids << m_selected->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

void CSelectReportColumnsDlg::sortAvailable()
{
    m_available->sortItems(Qt::AscendingOrder);
}

void CSelectReportColumnsDlg::moveItem(QListWidget *from, QListWidget *to, QListWidgetItem *item)
{
    if (!item)
        return;
    // takeItem removes the item without deleting it, and addItem hands it to the target list.
    QListWidgetItem *taken = from->takeItem(from->row(item));
    to->addItem(taken);
    // Only the available list is re-sorted. An item moved to the selected list goes to its end.
    if (to == m_available)
        sortAvailable();
    // Making the moved item current in its new list means the next Add or Remove acts on it.
    to->setCurrentItem(taken);
    updateButtons();
}

void CSelectReportColumnsDlg::addColumn()
{
    moveItem(m_available, m_selected, m_available->currentItem());
}

void CSelectReportColumnsDlg::removeColumn()
{
    moveItem(m_selected, m_available, m_selected->currentItem());
}

void CSelectReportColumnsDlg::addAll()
{
    // The columns join in the order of their headings, after the ones shown.
    while (m_available->count() > 0)
        m_selected->addItem(m_available->takeItem(0));
    updateButtons();
}

void CSelectReportColumnsDlg::removeAll()
{
    // Taking row 0 each time empties the list in order. A single sort afterwards restores heading
    // order.
    while (m_selected->count() > 0)
        m_available->addItem(m_selected->takeItem(0));
    sortAvailable();
    updateButtons();
}

void CSelectReportColumnsDlg::moveUp()
{
    const int row = m_selected->currentRow();
    // Row -1 (nothing current) and row 0 are both left alone.
    if (row <= 0)
        return;
    // With row 2 current, the item is taken out and reinserted at row 1, swapping with the item
    // above it.
    m_selected->insertItem(row - 1, m_selected->takeItem(row));
    // setCurrentRow emits currentRowChanged, which reruns updateButtons, so this method needs no
    // call of its own.
    m_selected->setCurrentRow(row - 1);
}

void CSelectReportColumnsDlg::moveDown()
{
    const int row = m_selected->currentRow();
    // Nothing is current, or the current row is already the last.
    if (row < 0 || row + 1 >= m_selected->count())
        return;
    m_selected->insertItem(row + 1, m_selected->takeItem(row));
    m_selected->setCurrentRow(row + 1);
}

void CSelectReportColumnsDlg::updateButtons()
{
    // With 3 selected columns and row 2 current, Move Up is enabled and Move Down is not.
    const int row = m_selected->currentRow();
    button(QStringLiteral("Add Column"))->setEnabled(m_available->currentItem() != nullptr);
    button(QStringLiteral("Remove Column"))->setEnabled(m_selected->currentItem() != nullptr);
    button(QStringLiteral("Add All"))->setEnabled(m_available->count() > 0);
    button(QStringLiteral("Remove All"))->setEnabled(m_selected->count() > 0);
    button(QStringLiteral("Move Up"))->setEnabled(row > 0);
    button(QStringLiteral("Move Down"))->setEnabled(row >= 0 && row + 1 < m_selected->count());
}

} // namespace helixor
