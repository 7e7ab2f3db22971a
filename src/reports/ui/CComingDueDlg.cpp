/*
 * Shows the cylinders whose next hydro test or eddy-current inspection falls within a chosen
 * number of days, grouped by customer, and exports them as CSV or a spreadsheet. refresh() starts
 * a ComingDueLoader, and the loader's finished signal passes rows and an error to showList, which
 * rebuilds the tree and emits listShown. Choosing a file, getting today's date and editing
 * intervals all go through m_hooks, so they can be replaced; the Intervals button is shown only
 * when an editIntervals hook is set. updateButtons() runs after each state change, so Refresh,
 * Cancel and the exports follow whether a read is running and whether rows exist.
 */
#include "reports/ui/CComingDueDlg.h"

#include "core/Prompter.h"
#include "reports/ComingDueLoader.h"
#include "reports/ReportExport.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace helixor
{

namespace
{
const QString kCsvFilter = QStringLiteral("CSV Files (*.csv);;All Files (*.*)");
const QString kXlsxFilter = QStringLiteral("Excel Workbook (*.xlsx);;All Files (*.*)");
} // namespace

CComingDueDlg::CComingDueDlg(CHelixorODBCDatabase &db, const RetestIntervals &intervals,
                             Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_intervals(intervals), m_prompter(prompter),
      m_loader(new ComingDueLoader(db, this))
{
    setObjectName(QStringLiteral("comingDue"));
    setWindowTitle(QStringLiteral("Coming Due"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The default hook opens a save dialog and returns an empty string on cancel, which exportTo
    // treats as no export.
    m_hooks.chooseFile = [this](const QString &title, const QString &filter,
                                const QString &suffix) {
        QFileDialog dlg(this, title, QString(), filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setDefaultSuffix(suffix);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
                   ? dlg.selectedFiles().first()
                   : QString();
    };
    // refresh calls this each time, so the window's start date is the day of each read.
    m_hooks.today = [] { return QDate::currentDate(); };

    m_days = new QSpinBox(this);
    // Up to 3660 days, 60 by default.
    m_days->setRange(0, 3660);
    m_days->setValue(60);
    m_refresh = new QPushButton(QStringLiteral("&Refresh"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_csv = new QPushButton(QStringLiteral("Export to &CSV..."), this);
    m_xlsx = new QPushButton(QStringLiteral("Export to &Excel..."), this);
    m_intervalsButton = new QPushButton(QStringLiteral("&Intervals..."), this);
    auto *top = new QHBoxLayout;
    top->addWidget(
        new QLabel(QStringLiteral("Next hydro test or eddy-current inspection within"), this));
    top->addWidget(m_days);
    top->addWidget(new QLabel(QStringLiteral("days"), this));
    top->addWidget(m_refresh);
    top->addWidget(m_cancel);
    top->addStretch();

    m_model = new QStandardItemModel(this);
    m_tree = new QTreeView(this);
    m_tree->setModel(m_model);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setUniformRowHeights(true);
    m_status = new QLabel(this);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(m_csv, QDialogButtonBox::ActionRole);
    buttons->addButton(m_xlsx, QDialogButtonBox::ActionRole);
    buttons->addButton(m_intervalsButton, QDialogButtonBox::ActionRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    resize(900, 500);

    connect(m_refresh, &QPushButton::clicked, this, &CComingDueDlg::refresh);
    connect(m_intervalsButton, &QPushButton::clicked, this, &CComingDueDlg::editIntervals);
    connect(m_cancel, &QPushButton::clicked, this, &CComingDueDlg::cancelReading);
    connect(m_csv, &QPushButton::clicked, this, &CComingDueDlg::exportCsv);
    connect(m_xlsx, &QPushButton::clicked, this, &CComingDueDlg::exportSpreadsheet);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_loader, &ComingDueLoader::finished, this, &CComingDueDlg::showList);
    updateButtons();
}

CComingDueDlg::~CComingDueDlg() = default;

bool CComingDueDlg::isReading() const
{
    return m_loader->isRunning();
}

void CComingDueDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show starts a read; showing the dialog again does not, and later reads come
    // from Refresh or new intervals.
    if (!m_shownOnce) {
        m_shownOnce = true;
        refresh();
    }
}

void CComingDueDlg::refresh()
{
    ComingDueWindow window;
    window.today = m_hooks.today();
    // The day count is taken at the moment of the read; changing the spin box alone does not
    // re-read.
    window.days = m_days->value();
    m_loader->start(m_intervals, window);
    m_status->setText(QStringLiteral("Reading the inspections..."));
    updateButtons();
}

void CComingDueDlg::cancelReading()
{
    if (!m_loader->isRunning())
        return;
    // The rows already shown stay, and the status says the read was cancelled.
    m_loader->cancel();
    m_status->setText(QStringLiteral("Cancelled."));
    updateButtons();
}

void CComingDueDlg::showList(const QList<DueCylinder> &rows, const QString &error)
{
    // On error the rows are dropped, so the tree is empty and the exports are disabled; the error
    // message comes after the tree is rebuilt.
    m_rows = error.isEmpty() ? rows : QList<DueCylinder>();
    m_model->clear();
    QStringList headings = ComingDueTexts::headings();
    // The first heading and each row's first cell are left out of the tree columns; the group
    // items stand in their place.
    m_model->setHorizontalHeaderLabels(headings.mid(1));
    QStandardItem *group = nullptr;
    QString customer;
    for (const DueCylinder &c : m_rows) {
        // A new group starts whenever c.customer differs from the previous row, so rows get one
        // group per customer only when they arrive ordered by customer; an empty name shows as
        // "(no customer)".
        if (!group || c.customer != customer) {
            customer = c.customer;
            group =
                new QStandardItem(customer.isEmpty() ? QStringLiteral("(no customer)") : customer);
            m_model->appendRow(group);
        }
        QList<QStandardItem *> cells;
        const QStringList texts = ComingDueTexts::cells(c);
        for (qsizetype i = 1; i < texts.size(); ++i)
            cells << new QStandardItem(texts.at(i));
        group->appendRow(cells);
    }
    m_tree->expandAll();
    for (int i = 0; i < m_model->columnCount(); ++i)
        m_tree->resizeColumnToContents(i);
    if (!error.isEmpty()) {
        m_status->setText(QStringLiteral("The list could not be read."));
        m_prompter.showMessage(error, Prompter::Icon::Error);
    } else {
        m_status->setText(QStringLiteral("%1 cylinder(s) coming due").arg(m_rows.size()));
    }
    updateButtons();
    emit listShown();
}

void CComingDueDlg::updateButtons()
{
    const bool reading = m_loader->isRunning();
    m_refresh->setEnabled(!reading);
    m_cancel->setEnabled(reading);
    m_csv->setEnabled(!reading && !m_rows.isEmpty());
    m_xlsx->setEnabled(!reading && !m_rows.isEmpty());
    // The Intervals button is visible only when an editIntervals hook is set.
    m_intervalsButton->setVisible(bool(m_hooks.editIntervals));
    m_intervalsButton->setEnabled(!reading);
}

void CComingDueDlg::editIntervals()
{
    // Ignored while reading. If the hook returns no value, the intervals and the list stay as they
    // are; otherwise the list is read again with the new intervals.
    if (!m_hooks.editIntervals || m_loader->isRunning())
        return;
    const std::optional<RetestIntervals> changed = m_hooks.editIntervals(m_intervals);
    if (!changed)
        return;
    m_intervals = *changed;
    refresh();
}

void CComingDueDlg::exportCsv()
{
    exportTo(false);
}

void CComingDueDlg::exportSpreadsheet()
{
    exportTo(true);
}

void CComingDueDlg::exportTo(bool spreadsheet)
{
    const QString path =
        spreadsheet ? m_hooks.chooseFile(QStringLiteral("Export coming due list to Excel"),
                                         kXlsxFilter, QStringLiteral("xlsx"))
                    : m_hooks.chooseFile(QStringLiteral("Export coming due list to CSV text file"),
                                         kCsvFilter, QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    QList<QStringList> rows;
    // Exports use every cell, the first included, under the full headings, so the file is a flat
    // table with no grouping.
    for (const DueCylinder &c : m_rows)
        rows << ComingDueTexts::cells(c);
    ListRowSource source(ComingDueTexts::headings(), rows);
    // The result is ignored because both writers already tell the user about failures.
    if (spreadsheet)
        ReportExport::writeXlsx(path, source, m_prompter);
    else
        ReportExport::writeCsv(path, source, m_prompter);
}

} // namespace helixor
