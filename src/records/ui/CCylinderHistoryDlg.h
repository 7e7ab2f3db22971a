#pragma once

#include "records/CylinderHistory.h"

#include <QDialog>

class QTableWidget;

namespace helixor
{

// The shop's earlier inspections of the cylinder about to be recorded.
class CCylinderHistoryDlg : public QDialog
{
    Q_OBJECT
public:
    CCylinderHistoryDlg(const QList<CylinderInspection> &rows, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }

private:
    QTableWidget *m_table;
};

} // namespace helixor
