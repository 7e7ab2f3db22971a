#pragma once

#include "hydro/HydroTestRun.h"
#include "hydro/HydroTestSession.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace helixor
{

class CHydroAcqTestDlg;

// The hydro test's preparation and results window: one column per jacket,
// the cylinder's records above, the run's figures and code below.
class CHydroAcqTestPrepAndResultDlg : public QDialog
{
    Q_OBJECT
public:
    enum Row {
        SerialRow = 0,
        ReeRow = 1,
        OwnerRow = 2,
        SpecificationRow = 3,
        ServicePressureRow = 4,
        MfgDateRow = 5,
        ManufacturerRow = 6,
        SizeRow = 7,
        GasRow = 8,
        VisualRow = 9,
        TargetRow = 10,
        TestPressureRow = 11,
        TotalRow = 12,
        PermanentRow = 13,
        ElasticRow = 14,
        PercentRow = 15,
        PlusRow = 16,
        StarRow = 17,
        ResultRow = 18,
        RemarksRow = 19,
        RowCount = 20
    };

    CHydroAcqTestPrepAndResultDlg(HydroTestSession &session, HydroBench &bench, Prompter &prompter,
                                  const HydroTestPeople &people, QWidget *parent = nullptr);

    // How the test run window is run: modally by default; a test steps it.
    void setRunWindow(std::function<int(CHydroAcqTestDlg &)> run) { m_runWindow = std::move(run); }
    void setRunClock(HydroTestRun::Clock clock) { m_clock = std::move(clock); }

    QTableWidget *grid() const { return m_grid; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *clearButton() const { return m_clear; }
    QCheckBox *extendedBox() const { return m_extended; }
    // The override button of a jacket's result cell.
    QPushButton *overrideButton(int jacket) const;

    void startTest();
    void saveResults();
    void clearData();

private:
    void onItemChanged(QTableWidgetItem *item);
    void refresh();
    void setCell(int row, int jacket, const QString &text);
    void moveOn(int row, int jacket);

    HydroTestSession &m_session;
    HydroBench &m_bench;
    Prompter &m_prompter;
    QTableWidget *m_grid;
    QPushButton *m_start;
    QPushButton *m_save;
    QPushButton *m_clear;
    QCheckBox *m_extended;
    bool m_filling = false;
    std::function<int(CHydroAcqTestDlg &)> m_runWindow;
    HydroTestRun::Clock m_clock = HydroTestRun::systemClock();
};

} // namespace helixor
