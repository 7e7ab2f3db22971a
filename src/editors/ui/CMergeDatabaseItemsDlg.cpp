/*
 * Shows the merge candidates twice, as sources to pick several from and as a single target. On OK
 * it hands the chosen IDs to MergeItems::merge.
 */
#include "editors/ui/CMergeDatabaseItemsDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace helixor
{

CMergeDatabaseItemsDlg::CMergeDatabaseItemsDlg(MergeMode mode, CHelixorODBCDatabase *db,
                                               Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_db(db), m_prompter(prompter)
{
    setWindowTitle(MergeItems::title(mode));
    auto *text = new QLabel(MergeItems::instructions(), this);
    text->setWordWrap(true);
    m_sources = new QListWidget(this);
    m_sources->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_targets = new QListWidget(this);
    m_targets->setSelectionMode(QAbstractItemView::SingleSelection);
    // Both lists get the same entries in the same order, each item carrying its record ID under
    // Qt::UserRole.
    for (const MergeItem &item : MergeItems::candidates(db, mode)) {
        for (QListWidget *list : {m_sources, m_targets}) {
            auto *row = new QListWidgetItem(item.text, list);
            row->setData(Qt::UserRole, item.id);
        }
    }
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_sources);
    lists->addWidget(m_targets);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMergeDatabaseItemsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(lists, 1);
    layout->addWidget(buttons);
    resize(560, 420);
}

void CMergeDatabaseItemsDlg::accept()
{
    QList<qint64> sources;
    // Source IDs are collected in list order from the selected items.
    for (int i = 0; i < m_sources->count(); ++i)
        if (m_sources->item(i)->isSelected())
            sources << m_sources->item(i)->data(Qt::UserRole).toLongLong();
    std::optional<qint64> target;
    // With no target selected, the optional is passed to merge empty.
    if (!m_targets->selectedItems().isEmpty())
        target = m_targets->selectedItems().first()->data(Qt::UserRole).toLongLong();
    // The dialog stays open when merge returns false, so the choice can be changed and tried
    // again.
    if (MergeItems::merge(m_db, m_mode, sources, target, m_prompter))
        QDialog::accept();
}

} // namespace helixor
