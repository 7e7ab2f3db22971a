#pragma once

#include "editors/SelectionValueEditor.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QTabWidget;

namespace helixor
{

// "Additional Selection Values": one page per value type, each a list with Add New, Edit and
// Delete; an edit is stored when it ends.
class CSelectionValuesPropSheet : public QDialog
{
    Q_OBJECT
public:
    CSelectionValuesPropSheet(CHelixorODBCDatabase *db, Prompter &prompter, bool steelCylinderForm,
                              QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_tabs; }
    QListWidget *list(int page) const { return m_lists.value(page); }
    void addNew(int page);
    void edit(int page);
    void deleteSelected(int page);

private:
    void editFinished(int page, QListWidgetItem *item);

    CSelectionValueEditor m_editor;
    QList<CSelectionValueEditor::Page> m_pages;
    QTabWidget *m_tabs = nullptr;
    QList<QListWidget *> m_lists;
};

} // namespace helixor
