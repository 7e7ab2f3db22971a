#pragma once

#include "reports/ComingDue.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTreeView;

namespace helixor
{

class CHelixorODBCDatabase;
class ComingDueLoader;
class Prompter;

// "Coming Due": the cylinders whose next hydrostatic test or eddy-current inspection falls
// within the days chosen, under their customers, read off the window's thread, and exported
// as the inspection list is (CSV or spreadsheet).
class CComingDueDlg : public QDialog
{
    Q_OBJECT
public:
    struct Hooks {
        // A file name to save to; empty: cancelled.
        std::function<QString(const QString &title, const QString &filter, const QString &suffix)>
            chooseFile;
        // The day the window counts from.
        std::function<QDate()> today;
        // Lets the shop change the intervals; the new ones when changed. No
        // hook: the window offers no such button.
        std::function<std::optional<RetestIntervals>(const RetestIntervals &)> editIntervals;
    };

    CComingDueDlg(CHelixorODBCDatabase &db, const RetestIntervals &intervals, Prompter &prompter,
                  QWidget *parent = nullptr);
    ~CComingDueDlg() override;

    Hooks &hooks() { return m_hooks; }

    // Reads the list again for the days chosen (the window does on opening).
    void refresh();
    void cancelReading();
    void exportCsv();
    void exportSpreadsheet();
    // "Intervals...": the intervals edited, and the list read again with
    // the new ones.
    void editIntervals();
    const RetestIntervals &intervals() const { return m_intervals; }
    QPushButton *intervalsButton() const { return m_intervalsButton; }

    const QList<DueCylinder> &cylinders() const { return m_rows; }
    bool isReading() const;
    QTreeView *tree() const { return m_tree; }
    QSpinBox *daysBox() const { return m_days; }
    QLabel *statusLabel() const { return m_status; }

signals:
    void listShown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showList(const QList<DueCylinder> &rows, const QString &error);
    void exportTo(bool spreadsheet);
    void updateButtons();

    RetestIntervals m_intervals;
    Prompter &m_prompter;
    Hooks m_hooks;
    ComingDueLoader *m_loader = nullptr;
    QList<DueCylinder> m_rows;
    bool m_shownOnce = false;
    QSpinBox *m_days = nullptr;
    QLabel *m_status = nullptr;
    QTreeView *m_tree = nullptr;
    QStandardItemModel *m_model = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_csv = nullptr;
    QPushButton *m_xlsx = nullptr;
    QPushButton *m_intervalsButton = nullptr;
};

} // namespace helixor
