#pragma once

#include "forms/FormRecords.h"

#include <QDialog>

class QTreeWidget;

namespace helixor
{

// "Load Cylinder Data From Database": the earlier inspections of the serial
// number just typed, one to take the cylinder's description from.
class CLoadCylinderDataDlg : public QDialog
{
    Q_OBJECT
public:
    CLoadCylinderDataDlg(const QList<PreviousInspection> &rows, QWidget *parent = nullptr);
    // The chosen line after Load, or -1.
    int chosen() const;
    // Runs the dialog: the chosen line, or -1 for Cancel or no choice.
    static int choose(const QList<PreviousInspection> &rows, QWidget *parent);

private:
    QTreeWidget *m_list;
};

} // namespace helixor
