#pragma once

#include "reports/InspectionListReport.h"
#include "reports/QueryChoices.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class QToolBar;
class QUrl;

namespace helixor
{

class InspectionListModel;
class InspectionListWorker;
struct InspectionListJobOutcome;
class Prompter;

// "Inspection List" ("Hydro Test Report" in hydro mode): the grid of the
// inspections the search filter selects, read a batch at a time on a thread of
// its own, and the list's commands on its toolbar. Reading, exporting and
// collecting the rows to print run off the window's thread with a progress
// bar and Cancel.
class CInspectionListGridDlg : public QDialog
{
    Q_OBJECT
public:
    // What the window asks of the desktop; tests replace them.
    struct Hooks {
        // A file name for "Open Report" (save false) or a save; empty: cancelled.
        std::function<QString(const QString &title, const QString &filter, bool save,
                              const QString &suffix)>
            chooseFile;
        // The search dialog on the filter; false when cancelled.
        std::function<bool(InspectionSearchFilter &, const InspectionQueryChoices &, bool hydro)>
            runQuery;
        // "Select Report Columns": the new selection, nothing when cancelled.
        std::function<std::optional<QList<int>>(const QList<int> &, bool provincePostal)>
            chooseColumns;
        // The print dialog on the printer; false when cancelled.
        std::function<bool(QPrinter &)> printDialog;
        // Opens a file with the desktop's program for it.
        std::function<bool(const QUrl &)> openUrl;
    };

    CInspectionListGridDlg(InspectionListReport &report, Prompter &prompter,
                           qint64 currentRecordId = 0, QWidget *parent = nullptr);
    ~CInspectionListGridDlg() override;

    Hooks &hooks() { return m_hooks; }

    // After "Open Record": the chosen record and its data file.
    qint64 chosenRecordId() const { return m_chosenId; }
    qint64 chosenDataFileId() const { return m_chosenDataFileId; }

    // The commands.
    void rebuild();
    void openRecord();
    void printReport();
    void query();
    void selectColumns();
    void openReportFile();
    void saveReportFile();
    void showDateRange(InspectionSearchFilter::DateRange range);
    void exportSpreadsheet();
    void exportCsv();
    void deleteRecord();
    void cancelWork();

    // True while the list's first rows or a job are under way.
    bool isBusy() const;

    QTableView *table() const { return m_table; }
    InspectionListModel *model() const { return m_model; }
    QLabel *totalLabel() const { return m_total; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *cancelButton() const { return m_cancel; }
    QToolBar *toolBar() const { return m_toolBar; }
    // The toolbar action with this tooltip.
    QAction *action(const QString &toolTip) const;
    InspectionListWorker &worker() { return *m_worker; }

    void reject() override;

signals:
    // The list shows its first rows (or failed to).
    void listShown();
    // An export or a printout is over.
    void jobDone(int result);

private:
    enum class Job { None, Csv, Xlsx, Print };

    QAction *addCommand(const QString &text, const QString &toolTip,
                        void (CInspectionListGridDlg::*slot)());
    void onListReady(bool ok, const QString &error);
    void updateTotal();
    void applyWidths();
    QList<int> currentWidths() const;
    void startJob(Job job, const QString &path);
    void onJobFinished(quint64 job, const InspectionListJobOutcome &outcome);
    void setBusy(bool busy, qint64 maximum = 0);
    void updateActions();
    int selectedRow() const;

    InspectionListReport &m_report;
    Prompter &m_prompter;
    Hooks m_hooks;
    std::unique_ptr<InspectionListWorker> m_worker;
    InspectionListModel *m_model;
    QToolBar *m_toolBar;
    QTableView *m_table;
    QLabel *m_total;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QTimer *m_saveWidths;
    QString m_description;
    qint64 m_preselect;
    qint64 m_chosenId = 0;
    qint64 m_chosenDataFileId = 0;
    bool m_applyingWidths = false;
    Job m_job = Job::None;
    quint64 m_jobId = 0;
    QString m_jobPath;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace helixor
