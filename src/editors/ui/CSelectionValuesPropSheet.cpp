/*
 * Builds one tab per selection-value page, each a list of stored values with Add New, Edit and
 * Delete buttons, and stores each change through the editor as soon as it happens. Every list item
 * carries the row's stored ID and text in two data roles, so the editor always gets the last
 * stored version beside the new text. The page index captured by each slot is also the index into
 * m_pages and m_lists, because both are filled in the same loop order. Edits start only from the
 * buttons, and a list's itemChanged signal is what ends an edit and triggers the store.
 */
#include "editors/ui/CSelectionValuesPropSheet.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace helixor
{

namespace
{
// The stored ID and text of an entry, kept on its list item.
constexpr int kIdRole = Qt::UserRole;
constexpr int kTextRole = Qt::UserRole + 1;
} // namespace

CSelectionValuesPropSheet::CSelectionValuesPropSheet(CHelixorODBCDatabase *db, Prompter &prompter,
                                                     bool steelCylinderForm, QWidget *parent)
    : QDialog(parent), m_editor(db, prompter),
      m_pages(CSelectionValueEditor::pages(steelCylinderForm))
{
    setWindowTitle(QStringLiteral("Additional Selection Values"));
    m_tabs = new QTabWidget(this);
    for (int p = 0; p < m_pages.size(); ++p) {
        auto *page = new QWidget(m_tabs);
        auto *list = new QListWidget(page);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Items are editable, but with no edit triggers a double-click or key press cannot open
        // the editor; only addNew and edit call editItem.
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (const SelectionValueRow &row : m_editor.rows(m_pages.at(p).valueType)) {
            auto *item = new QListWidgetItem(row.text, list);
            item->setData(kIdRole, row.id);
            item->setData(kTextRole, row.text);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
        // itemChanged fires when an inline edit is committed; the other changes this class makes
        // to items are done under a QSignalBlocker, so they do not come back here.
        connect(list, &QListWidget::itemChanged, this,
                [this, p](QListWidgetItem *item) { editFinished(p, item); });
        auto *add = new QPushButton(QStringLiteral("Add New"), page);
        auto *edit = new QPushButton(QStringLiteral("Edit"), page);
        auto *remove = new QPushButton(QStringLiteral("Delete"), page);
        connect(add, &QPushButton::clicked, this, [this, p] { addNew(p); });
        connect(edit, &QPushButton::clicked, this, [this, p] { this->edit(p); });
        connect(remove, &QPushButton::clicked, this, [this, p] { deleteSelected(p); });
        auto *buttons = new QVBoxLayout;
        buttons->addWidget(add);
        buttons->addWidget(edit);
        buttons->addWidget(remove);
        buttons->addStretch();
        auto *layout = new QHBoxLayout(page);
        layout->addWidget(list, 1);
        layout->addLayout(buttons);
        m_tabs->addTab(page, m_pages.at(p).title);
        m_lists << list;
    }
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its rejected signal is the one that fires; it ends
    // the dialog through accept. Changes are already stored as each edit ends.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(close);
    resize(560, 420);
}

void CSelectionValuesPropSheet::addNew(int page)
{
    QListWidget *list = m_lists.value(page);
    if (!list)
        return;
    QListWidgetItem *item;
    {
        // Blocked so that adding the placeholder and setting its roles does not fire itemChanged
        // and send the placeholder text to the editor before the user has typed anything.
        const QSignalBlocker blocker(list);
        item = new QListWidgetItem(CSelectionValueEditor::newValueText(), list);
        // ID -1 marks a value with no stored row yet; editFinished deletes such an item when the
        // editor refuses it.
        item->setData(kIdRole, qint64(-1));
        item->setData(kTextRole, QString());
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    list->setCurrentItem(item);
    list->editItem(item);
}

void CSelectionValuesPropSheet::edit(int page)
{
    QListWidget *list = m_lists.value(page);
    QListWidgetItem *item = list ? list->currentItem() : nullptr;
    // The editor decides from the stored text, not the shown one, whether this value may be
    // changed.
    if (item && m_editor.canEdit(m_pages.at(page).valueType, item->data(kTextRole).toString()))
        list->editItem(item);
}

void CSelectionValuesPropSheet::editFinished(int page, QListWidgetItem *item)
{
    QListWidget *list = m_lists.at(page);
    // The row as last stored; a new entry has ID -1 and empty text.
    const SelectionValueRow row{item->data(kIdRole).toLongLong(), item->data(kTextRole).toString()};
    const qint64 id = m_editor.finishEdit(m_pages.at(page).valueType, row, item->text());
    // Blocks itemChanged for the restoring or updating below, which would otherwise re-enter this
    // method.
    const QSignalBlocker blocker(list);
    if (id < 0) {
        // Refused: the entry goes back to what it was; a new one was never stored.
        if (row.id < 0)
            delete item;
        else
            item->setText(row.text);
        return;
    }
    // On success the shown text is trimmed and both roles take the returned ID and the new text,
    // so the next edit compares against this version.
    item->setText(item->text().trimmed());
    item->setData(kIdRole, id);
    item->setData(kTextRole, item->text());
}

void CSelectionValuesPropSheet::deleteSelected(int page)
{
    QListWidget *list = m_lists.value(page);
    if (!list)
        return;
    const QList<QListWidgetItem *> selected = list->selectedItems();
    QList<SelectionValueRow> rows;
    for (QListWidgetItem *item : selected)
        rows.append({item->data(kIdRole).toLongLong(), item->data(kTextRole).toString()});
    // Nothing leaves the list when nothing is selected or the editor refuses the deletion.
    if (rows.isEmpty() || !m_editor.remove(m_pages.at(page).valueType, rows))
        return;
    const QSignalBlocker blocker(list);
    qDeleteAll(selected);
}

} // namespace helixor
