/*
 * Shows the inspections chosen by an InspectionListReport in a table, with toolbar commands that
 * edit the report (filter, columns, sort, date range, saved report file) and then call rebuild()
 * to load the model again. The model reads its rows through m_worker and reports back with
 * listReady, totalChanged and fetchFailed. Exports and the printout run as one job at a time on
 * the same worker. Each job is tagged with an id, and only signals carrying m_jobId are acted on.
 * The progress bar, Cancel and the toolbar's enabled state follow whether a load or a job is under
 * way, and column widths are written back to the report after a short pause.
 */
#include "reports/ui/CInspectionListGridDlg.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "reports/InspectionListModel.h"
#include "reports/InspectionListPrint.h"
#include "reports/InspectionListWorker.h"
#include "reports/ReportColumns.h"
#include "reports/ReportExport.h"
#include "reports/ui/CInspectionRecordQueryDlg.h"
#include "reports/ui/CSelectReportColumnsDlg.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace helixor
{

namespace
{
// File filters passed to the chooseFile hook, which returns an empty path when the user cancels.
const QString kReportFilter = QStringLiteral("Helixor Report (*.hxr);;All Files (*.*)");
const QString kCsvFilter = QStringLiteral("CSV (Comma delimited) (*.csv);;Text (Comma delimited) "
                                          "(*.txt);;All Files (*.*)");
const QString kXlsxFilter = QStringLiteral("Excel Workbook (*.xlsx);;All Files (*.*)");
} // namespace

// The hooks are set to the real desktop dialogs here, and tests may replace them through hooks().
// The constructor ends with rebuild(), so the list starts reading while the window is still being
// built. m_preselect is the record to select once the first rows arrive.
CInspectionListGridDlg::CInspectionListGridDlg(InspectionListReport &report, Prompter &prompter,
                                               qint64 currentRecordId, QWidget *parent)
    : QDialog(parent), m_report(report), m_prompter(prompter),
      m_worker(std::make_unique<InspectionListWorker>(report.database())),
      m_model(new InspectionListModel(this)), m_toolBar(new QToolBar(this)),
      m_table(new QTableView(this)), m_total(new QLabel(this)), m_progress(new QProgressBar(this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)), m_saveWidths(new QTimer(this)),
      m_preselect(currentRecordId)
{
    setObjectName(QStringLiteral("inspectionList"));
    setWindowTitle(report.title());
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    // In save mode any new name is accepted; otherwise the file must exist. The default suffix is
    // added when the user types a name without one. The result is empty on cancel or when nothing
    // was picked.
    m_hooks.chooseFile = [this](const QString &title, const QString &filter, bool save,
                                const QString &suffix) {
        QFileDialog dlg(this, title, QString(), filter);
        dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dlg.setDefaultSuffix(suffix);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
                   ? dlg.selectedFiles().first()
                   : QString();
    };
    m_hooks.runQuery = [this](InspectionSearchFilter &filter, const InspectionQueryChoices &choices,
                              bool hydro) {
        CInspectionRecordQueryDlg dlg(filter, choices, hydro, this);
        return dlg.exec() == QDialog::Accepted;
    };
    m_hooks.chooseColumns = [this](const QList<int> &columns,
                                   bool provincePostal) -> std::optional<QList<int>> {
        CSelectReportColumnsDlg dlg(columns, provincePostal, this);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.selectedColumns();
    };
    m_hooks.printDialog = [this](QPrinter &printer) {
        QPrintDialog dlg(&printer, this);
        return dlg.exec() == QDialog::Accepted;
    };
    m_hooks.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    using S = CInspectionListGridDlg;
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // In serial-only reports "Open Record" and "Query" are never added. openRecord(), query() and
    // the double-click handler also check serialOnly() themselves.
    if (!report.serialOnly())
        addCommand(QStringLiteral("Open"), QStringLiteral("Open Record"), &S::openRecord);
    addCommand(QStringLiteral("Print"), QStringLiteral("Print Report"), &S::printReport);
    if (!report.serialOnly())
        addCommand(QStringLiteral("Query"), QStringLiteral("Query"), &S::query);
    addCommand(QStringLiteral("Columns"), QStringLiteral("Select Columns"), &S::selectColumns);
    addCommand(QStringLiteral("Open Report"), QStringLiteral("Open Report"), &S::openReportFile);
    addCommand(QStringLiteral("Save Report"), QStringLiteral("Save Report"), &S::saveReportFile);
    m_toolBar->addSeparator();
    using R = InspectionSearchFilter::DateRange;
    // Each date-range button sets one InspectionSearchFilter::DateRange on the report and rebuilds
    // the list.
    const struct {
        const char *text, *tip;
        R range;
    } ranges[] = {{"Today", "Show inspections from today", R::Today},
                  {"Yesterday", "Show inspections from yesterday", R::Yesterday},
                  {"Week", "Show inspections for last week", R::LastWeek},
                  {"Month", "Show inspections for last month", R::LastMonth},
                  {"Year", "Show inspections for last year", R::LastYear},
                  {"All", "Show all inspections", R::All}};
    for (const auto &r : ranges) {
        QAction *a = m_toolBar->addAction(QString::fromLatin1(r.text));
        a->setToolTip(QString::fromLatin1(r.tip));
        // The range is copied into a local so the lambda captures a value. Capturing the element
        // of the local array would leave the lambda holding a reference that dangles once the
        // constructor returns.
        const R range = r.range;
        connect(a, &QAction::triggered, this, [this, range] { showDateRange(range); });
    }
    m_toolBar->addSeparator();
    addCommand(QStringLiteral("Excel"), QStringLiteral("Export inspection list to Excel"),
               &S::exportSpreadsheet);
    addCommand(QStringLiteral("CSV"), QStringLiteral("Export inspection list to CSV text file"),
               &S::exportCsv);
    m_toolBar->addSeparator();
    // updateActions() enables this action and "Open Record" only while a row is selected. It finds
    // both by their tooltip, so those tooltips must stay unique on the toolbar.
    addCommand(QStringLiteral("Delete"), QStringLiteral("Delete Record"), &S::deleteRecord);

    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Fixed row height: the font's line height plus 6 pixels of padding.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(report.sortColumn() >= 0);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_progress->setTextVisible(true);
    // Keeps the progress bar no taller than the Cancel button beside it.
    m_progress->setMaximumHeight(m_cancel->sizeHint().height());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_progress, 1);
    bottom->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(m_toolBar);
    layout->addWidget(m_total);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);
    // Hides the progress bar and Cancel and sets the starting enabled state of the actions.
    setBusy(false);

    // Each resize restarts this 400 ms single-shot timer, so widths are written to the report only
    // once dragging stops. Resizes made by applyWidths() are skipped through m_applyingWidths, so
    // loading cannot overwrite the saved widths.
    m_saveWidths->setSingleShot(true);
    m_saveWidths->setInterval(400);
    connect(m_saveWidths, &QTimer::timeout, this, [this] { m_report.setWidths(currentWidths()); });
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (!m_applyingWidths)
            m_saveWidths->start();
    });
    // Maps the clicked section to its column id and toggles the sort. Clicking the column already
    // sorted ascending makes it descending; clicking it again, or clicking any other column, sorts
    // ascending. For example, with id 5 ascending, one click gives 5 descending and the next gives
    // 5 ascending.
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        const QList<int> ids = m_model->columnIds();
        if (section < 0 || section >= ids.size())
            return;
        const int id = ids.at(section);
        const bool descending = m_report.sortColumn() == id && !m_report.sortDescending();
        m_report.setSort(id, descending);
        rebuild();
    });
    connect(m_table, &QTableView::doubleClicked, this, [this] {
        if (!m_report.serialOnly())
            openRecord();
    });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CInspectionListGridDlg::updateActions);
    connect(m_cancel, &QPushButton::clicked, this, &CInspectionListGridDlg::cancelWork);
    connect(m_model, &InspectionListModel::listReady, this, &CInspectionListGridDlg::onListReady);
    connect(m_model, &InspectionListModel::totalChanged, this,
            &CInspectionListGridDlg::updateTotal);
    connect(m_model, &InspectionListModel::fetchFailed, this, [this](const QString &error) {
        m_prompter.showMessage(QStringLiteral("The rest of the inspection list could not be "
                                              "read from the database.\n\n") +
                                   error,
                               Prompter::Icon::Warning);
    });
    // Progress counts only for the current job and only when a maximum is known. Counts above it
    // are clamped, so with a maximum of 500, a report of 530 rows shows 500.
    connect(m_worker.get(), &InspectionListWorker::jobProgress, this,
            [this](quint64 job, qint64 rows) {
                if (job == m_jobId && m_progress->maximum() > 0)
                    m_progress->setValue(int(std::min<qint64>(rows, m_progress->maximum())));
            });
    connect(m_worker.get(), &InspectionListWorker::jobFinished, this,
            &CInspectionListGridDlg::onJobFinished);

    resize(1000, 600);
    rebuild();
}

// Members are destroyed before QObject deletes its children, so m_worker goes before m_model. The
// model, loaded through *m_worker, is cleared first.
CInspectionListGridDlg::~CInspectionListGridDlg()
{
    m_model->clear();
}

// The tooltip doubles as the key that action() and updateActions() use to find the command later.
QAction *CInspectionListGridDlg::addCommand(const QString &text, const QString &toolTip,
                                            void (CInspectionListGridDlg::*slot)())
{
    QAction *a = m_toolBar->addAction(text);
    a->setToolTip(toolTip);
    connect(a, &QAction::triggered, this, slot);
    return a;
}

// Returns the first toolbar action whose tooltip matches exactly, or nullptr if none does.
QAction *CInspectionListGridDlg::action(const QString &toolTip) const
{
    for (QAction *a : m_toolBar->actions()) {
        if (a->toolTip() == toolTip)
            return a;
    }
    return nullptr;
}

// Loading the first rows and running a job both count as busy.
bool CInspectionListGridDlg::isBusy() const
{
    return m_model->isLoading() || m_job != Job::None;
}

// The maximum is clamped to the int range a QProgressBar takes. A maximum of 0, used when the
// total is unknown, gives the range 0..0, which Qt shows as a busy indicator instead of a
// percentage.
void CInspectionListGridDlg::setBusy(bool busy, qint64 maximum)
{
    m_progress->setVisible(busy);
    m_cancel->setVisible(busy);
    m_progress->setRange(0, int(std::clamp<qint64>(maximum, 0, INT_MAX)));
    m_progress->setValue(0);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    updateActions();
}

// Every toolbar command is disabled while a job runs. A plain list load leaves them enabled, so a
// new query can replace a load still in progress. "Open Record" and "Delete Record" also need a
// selected row.
void CInspectionListGridDlg::updateActions()
{
    const bool job = m_job != Job::None;
    const bool row = selectedRow() >= 0;
    for (QAction *a : m_toolBar->actions())
        a->setEnabled(!job);
    if (QAction *a = action(QStringLiteral("Open Record")))
        a->setEnabled(!job && row);
    if (QAction *a = action(QStringLiteral("Delete Record")))
        a->setEnabled(!job && row);
}

// The table allows a single selection, so the first selected row is the only one; -1 means no
// selection.
int CInspectionListGridDlg::selectedRow() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// One width per model column, in display order. This is the form setWidths() and the printout
// take.
QList<int> CInspectionListGridDlg::currentWidths() const
{
    QList<int> widths;
    for (int c = 0; c < m_model->columnCount(); ++c)
        widths << m_table->columnWidth(c);
    return widths;
}

// A stored positive width is used when the report has one for that column; otherwise the column is
// fitted to its contents. Either way the width is capped at ReportColumns::MaxShownWidth. For
// example, stored widths {120, 0} give column 0 a width of 120 and fit column 1, and a stored 5000
// is cut to the cap.
void CInspectionListGridDlg::applyWidths()
{
    m_applyingWidths = true;
    const QList<int> &widths = m_report.layout().widths;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (c < widths.size() && widths.at(c) > 0)
            m_table->setColumnWidth(c, widths.at(c));
        else
            m_table->resizeColumnToContents(c);
        m_table->setColumnWidth(
            c, std::min(m_table->columnWidth(c), int(ReportColumns::MaxShownWidth)));
    }
    m_applyingWidths = false;
}

// Reloads the model from the report's current query, columns and sort, then restores the header
// and widths.
void CInspectionListGridDlg::rebuild()
{
    // Widths the user set and not yet saved are kept first.
    if (m_saveWidths->isActive()) {
        m_saveWidths->stop();
        m_report.setWidths(currentWidths());
    }
    const InspectionListQuery q = m_report.query();
    m_description = q.description;
    m_model->load(*m_worker, q, m_report.layout().columns, m_report.provincePostal());
    QHeaderView *header = m_table->horizontalHeader();
    header->setSortIndicatorShown(m_report.sortColumn() >= 0);
    if (m_report.sortColumn() >= 0) {
        // Sort ids are column ids, not section numbers, so the section is found in the model's
        // current column order.
        const int section = int(m_model->columnIds().indexOf(m_report.sortColumn()));
        header->setSortIndicator(section, m_report.sortDescending() ? Qt::DescendingOrder
                                                                    : Qt::AscendingOrder);
    }
    applyWidths();
    updateTotal();
    // While a job runs, the progress bar and its format belong to that job and are left alone.
    if (m_job == Job::None) {
        setBusy(true);
        m_progress->setFormat(QStringLiteral("Reading the list..."));
    }
}

// Runs when the model's first rows are in. On failure the error is shown and listShown is still
// emitted, so waiters are not left hanging. applyWidths() runs again because columns without a
// stored width can now be fitted to real contents.
void CInspectionListGridDlg::onListReady(bool ok, const QString &error)
{
    if (m_job == Job::None)
        setBusy(false);
    if (!ok) {
        m_prompter.showMessage(QStringLiteral("The inspection list could not be read from the "
                                              "database.\n\n") +
                                   error,
                               Prompter::Icon::Error);
        emit listShown();
        return;
    }
    applyWidths();
    int row = -1;
    // Looks for the preselected record only when an id was given (above 0). If it is not found,
    // the first row is selected instead. An empty list selects nothing.
    for (int r = 0; r < m_model->rowCount() && m_preselect > 0; ++r) {
        if (m_model->recordId(r) == m_preselect) {
            row = r;
            break;
        }
    }
    if (row < 0 && m_model->rowCount() > 0)
        row = 0;
    if (row >= 0) {
        m_table->selectRow(row);
        m_table->scrollTo(m_model->index(row, 0));
    }
    updateTotal();
    updateActions();
    emit listShown();
}

// A negative total means the count is still running, so the label shows "counting..." with the
// query description.
void CInspectionListGridDlg::updateTotal()
{
    const qint64 total = m_model->totalCount();
    m_total->setText(total >= 0 ? InspectionListQuery::totalText(total, m_description)
                                : QStringLiteral("Total Records: counting..., ") + m_description);
}

// A running job takes precedence. Here the worker is only asked to stop, and busy is cleared later
// in onJobFinished(). A list load is abandoned at once and the busy state dropped right away.
void CInspectionListGridDlg::cancelWork()
{
    if (m_job != Job::None) {
        m_worker->cancelJob();
        return;
    }
    if (m_model->isLoading()) {
        m_model->abandon();
        setBusy(false);
        updateTotal();
    }
}

// Covers Escape and the close button as well as an explicit reject.
void CInspectionListGridDlg::reject()
{
    if (m_job != Job::None) {
        // A job still writes; it is cancelled and the window closes once it stopped.
        m_worker->cancelJob();
        m_worker->waitForIdle();
    }
    m_model->clear();
    QDialog::reject();
}

// The ids are kept for chosenRecordId() and chosenDataFileId() before the model is cleared and the
// dialog accepted.
void CInspectionListGridDlg::openRecord()
{
    const int row = selectedRow();
    if (row < 0 || m_report.serialOnly())
        return;
    m_chosenId = m_model->recordId(row);
    m_chosenDataFileId = m_model->dataFileId(row);
    // The list's statements end before the record is read.
    m_model->clear();
    accept();
}

// The search dialog edits the report's filter in place through m_report.filter(), and the list is
// rebuilt only if the dialog is accepted. If the choices fail to load, a warning is shown and the
// dialog still opens with whatever was read.
void CInspectionListGridDlg::query()
{
    if (m_report.serialOnly())
        return;
    InspectionQueryChoices choices;
    QString error;
    if (!InspectionQueryChoices::Load(m_report.database(), choices, &error))
        m_prompter.showMessage(QStringLiteral("The customers, inspectors and shops could not be "
                                              "read from the database.\n\n") +
                                   error,
                               Prompter::Icon::Warning);
    if (m_hooks.runQuery(m_report.filter(), choices, m_report.hydroMode()))
        rebuild();
}

// Pending widths are flushed first, while the column order they were measured in is still current.
void CInspectionListGridDlg::selectColumns()
{
    if (m_saveWidths->isActive()) {
        m_saveWidths->stop();
        m_report.setWidths(currentWidths());
    }
    const std::optional<QList<int>> chosen =
        m_hooks.chooseColumns(m_report.layout().columns, m_report.provincePostal());
    if (!chosen)
        return;
    if (chosen->isEmpty()) {
        m_prompter.showMessage(QStringLiteral("Please select at least one column."),
                               Prompter::Icon::Warning);
        return;
    }
    // Drops the sort when the sort column is no longer shown. This also covers -1, which never
    // appears among the chosen ids.
    if (!chosen->contains(m_report.sortColumn()))
        m_report.setSort(-1, false);
    m_report.setColumns(*chosen);
    rebuild();
}

void CInspectionListGridDlg::openReportFile()
{
    const QString path = m_hooks.chooseFile(QStringLiteral("Open Report"), kReportFilter, false,
                                            QStringLiteral("hxr"));
    if (path.isEmpty())
        return;
    // Only a report that opened is rebuilt, with the same check that its sort column is among its
    // columns.
    if (m_report.openReport(path)) {
        if (!m_report.layout().columns.contains(m_report.sortColumn()))
            m_report.setSort(-1, false);
        rebuild();
    }
}

void CInspectionListGridDlg::saveReportFile()
{
    const QString path = m_hooks.chooseFile(QStringLiteral("Save Report"), kReportFilter, true,
                                            QStringLiteral("hxr"));
    if (path.isEmpty())
        return;
    // Captures the widths on screen even when the debounce timer has not fired yet, so the file
    // gets what the user sees.
    m_report.setWidths(currentWidths());
    m_report.saveReport(path);
}

void CInspectionListGridDlg::showDateRange(InspectionSearchFilter::DateRange range)
{
    m_report.setDateRange(range);
    rebuild();
}

// Flips the record's deleted mark, passing its current state. m_preselect keeps the same record
// selected after the rebuild.
void CInspectionListGridDlg::deleteRecord()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    if (m_report.toggleDeleted(m_model->recordId(row), m_model->isDeleted(row))) {
        m_preselect = m_model->recordId(row);
        rebuild();
    }
}

void CInspectionListGridDlg::exportCsv()
{
    const QString path =
        m_hooks.chooseFile(QStringLiteral("Export inspection list to CSV text file"), kCsvFilter,
                           true, QStringLiteral("csv"));
    // Nothing starts when the file choice was cancelled.
    if (!path.isEmpty())
        startJob(Job::Csv, path);
}

void CInspectionListGridDlg::exportSpreadsheet()
{
    const QString path = m_hooks.chooseFile(QStringLiteral("Export inspection list to Excel"),
                                            kXlsxFilter, true, QStringLiteral("xlsx"));
    if (!path.isEmpty())
        startJob(Job::Xlsx, path);
}

// The printer is kept in m_printer only if the print dialog is accepted. The rows are collected
// first as a job, and printing happens in onJobFinished().
void CInspectionListGridDlg::printReport()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageOrientation(QPageLayout::Landscape);
    printer->setDocName(windowTitle());
    if (!m_hooks.printDialog(*printer))
        return;
    m_printer = std::move(printer);
    startJob(Job::Print, QString());
}

// Only one job runs at a time; a call made during a job does nothing. A print job asks the worker
// for Rows only.
void CInspectionListGridDlg::startJob(Job job, const QString &path)
{
    if (m_job != Job::None)
        return;
    // The rows the user sees are not read twice: the list's own reading waits.
    if (m_model->isLoading())
        m_model->abandon();
    using K = InspectionListWorker::JobKind;
    // Csv maps to Csv, Xlsx to Xlsx, and anything else (Print) to Rows.
    const K kind = job == Job::Csv ? K::Csv : job == Job::Xlsx ? K::Xlsx : K::Rows;
    m_job = job;
    m_jobPath = path;
    const qint64 total = m_model->totalCount();
    // With an unknown or zero total the bar shows a busy indicator; in the format, %v stands for
    // the current row count.
    setBusy(true, total > 0 ? total : 0);
    m_progress->setFormat(job == Job::Print ? QStringLiteral("Preparing the printout... %v rows")
                                            : QStringLiteral("Exporting... %v rows"));
    // The returned id filters out jobProgress and jobFinished signals from earlier jobs.
    m_jobId = m_worker->startJob(kind, path, m_report.query(), m_report.layout().columns,
                                 m_report.provincePostal());
}

// Outcomes from earlier jobs are ignored. The job state is cleared before any message box, so the
// commands are enabled again once the messages are dismissed.
void CInspectionListGridDlg::onJobFinished(quint64 jobId, const InspectionListJobOutcome &outcome)
{
    if (jobId != m_jobId)
        return;
    const Job job = m_job;
    m_job = Job::None;
    setBusy(false);
    for (const auto &message : outcome.messages)
        m_prompter.showMessage(message.first, message.second);
    const auto result = ReportExport::Result(outcome.result);
    if (result == ReportExport::Result::Written) {
        // A written spreadsheet is opened with the desktop's program. If none is found, the user
        // is told where the file was saved.
        if (job == Job::Xlsx && !m_hooks.openUrl(QUrl::fromLocalFile(m_jobPath)))
            m_prompter.showMessage(
                QStringLiteral("The spreadsheet was saved to '%1', but no program to open it "
                               "was found.")
                    .arg(m_jobPath),
                Prompter::Icon::Warning);
        if (job == Job::Print && m_printer) {
            QList<int> widths = currentWidths();
            // Prints the collected rows with the widths currently on screen. A return of 0 is
            // reported as a failed printout.
            if (InspectionListPrint::print(*m_printer, m_report.printHeading(), outcome.headings,
                                           widths, outcome.rows) == 0)
                m_prompter.showMessage(QStringLiteral("The list could not be printed."),
                                       Prompter::Icon::Error);
        }
    }
    // The printer is released whatever the result, and jobDone carries the raw result code even
    // for failed or cancelled jobs.
    m_printer.reset();
    emit jobDone(outcome.result);
}

} // namespace helixor
