#pragma once

#include "settings/SettingsValues.h"

#include <QDialog>

class QSpinBox;
class QTableWidget;

namespace helixor
{

class Prompter;

// "Retest Intervals": how many months pass between a cylinder's hydrostatic
// tests and between its eddy-current inspections, for the shop as a whole
// and for the specifications that differ. OK checks the rows and keeps them.
class CRetestIntervalsDlg : public QDialog
{
    Q_OBJECT
public:
    CRetestIntervalsDlg(const RetestIntervals &intervals, Prompter &prompter,
                        QWidget *parent = nullptr);

    const RetestIntervals &intervals() const { return m_intervals; }
    QSpinBox *hydroBox() const { return m_hydro; }
    QSpinBox *eddyCurrentBox() const { return m_eddy; }
    QTableWidget *table() const { return m_table; }

public slots:
    void accept() override;

private:
    void addRow(const QString &specification, const QString &hydro, const QString &eddy);

    RetestIntervals m_intervals;
    Prompter &m_prompter;
    QSpinBox *m_hydro;
    QSpinBox *m_eddy;
    QTableWidget *m_table;
};

} // namespace helixor
