#pragma once

#include "editors/MergeItems.h"

#include <QDialog>

class QListWidget;

namespace helixor
{

class CHelixorODBCDatabase;
class Prompter;

// "Merge Customer Entries" / "Merge Inspector Entries": the entries to merge on the left
// (several), the one to keep on the right.
class CMergeDatabaseItemsDlg : public QDialog
{
    Q_OBJECT
public:
    CMergeDatabaseItemsDlg(MergeMode mode, CHelixorODBCDatabase *db, Prompter &prompter,
                           QWidget *parent = nullptr);

    QListWidget *sources() const { return m_sources; }
    QListWidget *targets() const { return m_targets; }
    void accept() override;

private:
    MergeMode m_mode;
    CHelixorODBCDatabase *m_db;
    Prompter &m_prompter;
    QListWidget *m_sources = nullptr;
    QListWidget *m_targets = nullptr;
};

} // namespace helixor
