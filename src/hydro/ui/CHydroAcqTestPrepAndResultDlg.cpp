/*
 * Builds the preparation and results grid of a hydro test session and keeps it in step with the
 * session. The grid has twenty rows and one column per jacket: plain items for text, Yes/No combo
 * boxes in the Plus and Star rows, and an override button in each Result cell. refresh() writes
 * all contents from the session and sets m_filling, so the item and combo signals raised by its
 * own writes are ignored. Edits flow back through onItemChanged and the combo handlers. startTest
 * builds a HydroTestRun from the session's parameters, runs the live window through m_runWindow
 * and hands the outcome to the session's Evaluate.
 */
#include "hydro/ui/CHydroAcqTestPrepAndResultDlg.h"

#include "core/Prompter.h"
#include "hydro/HydroBench.h"
#include "hydro/HydroTestRun.h"
#include "hydro/ui/CHydroAcqTestDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace helixor
{

namespace
{

// Vertical header texts in the same order as the Row enum; refresh's texts array relies on this
// order too, with twenty entries matching RowCount.
const char *const kHeadings[] = {"Serial #",
                                 "R.E.E.",
                                 "Cylinder Owner",
                                 "Specification",
                                 "Service Pressure",
                                 "Mfg. Date",
                                 "Manufacturer",
                                 "Size (Dia. X Lgth.)",
                                 "Gas",
                                 "Visual Inspection",
                                 "Target Pressure",
                                 "Test Pressure",
                                 "Total Expansion",
                                 "Permanent Expansion",
                                 "Elastic Expansion",
                                 "Percent Permanent",
                                 "Plus",
                                 "Star",
                                 "Result",
                                 "Remarks"};

const QColor kYellow(255, 255, 128);
const QColor kCyan(178, 231, 231);
const QColor kRed(255, 0, 0);
const QColor kGreen(27, 239, 57);

// Yellow marks rows the operator fills in (serial, R.E.E., plus, star, remarks), cyan the measured
// rows from Test Pressure through Percent Permanent, and white the rest.
QColor rowColour(int row)
{
    using D = CHydroAcqTestPrepAndResultDlg;
    if (row == D::SerialRow || row == D::ReeRow || row == D::PlusRow || row == D::StarRow ||
        row == D::RemarksRow)
        return kYellow;
    if (row >= D::TestPressureRow && row <= D::PercentRow)
        return kCyan;
    return Qt::white;
}

} // namespace

CHydroAcqTestPrepAndResultDlg::CHydroAcqTestPrepAndResultDlg(HydroTestSession &session,
                                                             HydroBench &bench, Prompter &prompter,
                                                             const HydroTestPeople &people,
                                                             QWidget *parent)
    : QDialog(parent), m_session(session), m_bench(bench), m_prompter(prompter),
      m_grid(new QTableWidget(RowCount, session.jacketCount(), this)),
      m_start(new QPushButton(this)),
      m_save(new QPushButton(QStringLiteral("Save Results (F8)"), this)),
      m_clear(new QPushButton(QStringLiteral("Clear Data (F5)"), this)),
      m_extended(new QCheckBox(this))
{
    setWindowTitle(QStringLiteral("Hydro Test, Operator: %1, Supervisor: %2")
                       .arg(people.operatorName, people.supervisorName));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    m_grid->setFont(font);
    QStringList columns, rows;
    for (int j = 0; j < session.jacketCount(); ++j)
        columns << QStringLiteral("Jacket #%1").arg(j + 1);
    for (const char *h : kHeadings)
        rows << QLatin1String(h);
    m_grid->setHorizontalHeaderLabels(columns);
    m_grid->setVerticalHeaderLabels(rows);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Every cell gets an item up front, because refresh and setCell call item() with no null
    // check.
    for (int r = 0; r < RowCount; ++r) {
        for (int j = 0; j < session.jacketCount(); ++j) {
            auto *item = new QTableWidgetItem;
            item->setBackground(rowColour(r));
            m_grid->setItem(r, j, item);
        }
    }
    // Widgets sit over the items in the Plus, Star and Result rows; the Result item stays
    // underneath and still has its background set by refresh.
    for (int j = 0; j < session.jacketCount(); ++j) {
        for (int r : {int(PlusRow), int(StarRow)}) {
            auto *box = new QComboBox;
            box->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
            // Index 1 is Yes, and the captured row picks plus or star. While refresh sets the
            // index from the session, m_filling stops the value from being written back.
            connect(box, &QComboBox::currentIndexChanged, this, [this, r, j](int index) {
                if (m_filling)
                    return;
                (r == PlusRow ? m_session.jacket(j).plus : m_session.jacket(j).star) = index == 1;
            });
            m_grid->setCellWidget(r, j, box);
        }
        auto *button = new QPushButton;
        // The grid is redrawn only when the session reports that the override took effect.
        connect(button, &QPushButton::clicked, this, [this, j] {
            if (m_session.Override(j))
                refresh();
        });
        m_grid->setCellWidget(ResultRow, j, button);
    }
    m_extended->setText(QStringLiteral("Extended Perm. Exp. Measurement Mode (%1 sec)")
                            .arg(session.extendedPeriod()));
    m_extended->setChecked(session.extendedMode());
    connect(m_extended, &QCheckBox::toggled, this,
            [this](bool on) { m_session.setExtendedMode(on); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_save);
    buttons->addWidget(m_clear);
    buttons->addStretch();
    buttons->addWidget(m_extended);
    layout->addLayout(buttons);
    resize(900, 700);

    connect(m_start, &QPushButton::clicked, this, &CHydroAcqTestPrepAndResultDlg::startTest);
    connect(m_save, &QPushButton::clicked, this, &CHydroAcqTestPrepAndResultDlg::saveResults);
    connect(m_clear, &QPushButton::clicked, this, &CHydroAcqTestPrepAndResultDlg::clearData);
    // Each function key checks its button's enabled state, so a shortcut does nothing while
    // refresh has that button disabled.
    connect(new QShortcut(Qt::Key_F6, this), &QShortcut::activated, this, [this] {
        if (m_start->isEnabled())
            startTest();
    });
    connect(new QShortcut(Qt::Key_F8, this), &QShortcut::activated, this, [this] {
        if (m_save->isEnabled())
            saveResults();
    });
    connect(new QShortcut(Qt::Key_F5, this), &QShortcut::activated, this, [this] {
        if (m_clear->isEnabled())
            clearData();
    });
    connect(m_grid, &QTableWidget::itemChanged, this,
            &CHydroAcqTestPrepAndResultDlg::onItemChanged);
    // The default runs the window modally. exec's Accepted or Rejected result is what startTest
    // reads, whatever begin returned. setRunWindow can replace this.
    m_runWindow = [](CHydroAcqTestDlg &dlg) {
        dlg.begin(); // a failed tare leaves the window showing why
        return dlg.exec();
    };
    refresh();
    m_grid->setCurrentCell(0, 0);
}

QPushButton *CHydroAcqTestPrepAndResultDlg::overrideButton(int jacket) const
{
    // Returns null when the cell holds no widget or holds something other than a push button.
    return qobject_cast<QPushButton *>(m_grid->cellWidget(ResultRow, jacket));
}

void CHydroAcqTestPrepAndResultDlg::setCell(int row, int jacket, const QString &text)
{
    // Assumes the cell's item exists, which the constructor sets up for every cell.
    m_grid->item(row, jacket)->setText(text);
}

void CHydroAcqTestPrepAndResultDlg::refresh()
{
    // Set for the whole redraw, because setText and setCurrentIndex below raise itemChanged and
    // currentIndexChanged, and those handlers must not write back into the session.
    m_filling = true;
    const bool locked = m_session.locked();
    for (int j = 0; j < m_session.jacketCount(); ++j) {
        const HydroJacketColumn &c = m_session.jacket(j);
        const HydroJacketOutcome &o = c.outcome;
        // One text per row in Row order. The four figure rows stay blank until the outcome has
        // figures: test pressure with no decimals (e.g. 3000) and expansions with one (e.g. 12.3).
        // Plus and Star are blank because their combos show the value.
        const QString texts[RowCount] = {c.serial,
                                         c.ree,
                                         c.owner,
                                         c.specification,
                                         c.servicePressure,
                                         c.mfgDate,
                                         c.manufacturer,
                                         c.size,
                                         c.gas,
                                         c.visualInspection,
                                         c.target,
                                         o.figures ? formatFixed(o.testPressure, 0) : QString(),
                                         o.figures ? formatFixed(o.totalExpansion, 1) : QString(),
                                         o.figures ? formatFixed(o.permanentExpansion, 1)
                                                   : QString(),
                                         o.figures ? formatFixed(o.elasticExpansion, 1) : QString(),
                                         o.percentPermanent,
                                         QString(),
                                         QString(),
                                         c.code,
                                         c.remarks};
        for (int r = 0; r < RowCount; ++r) {
            QTableWidgetItem *item = m_grid->item(r, j);
            item->setText(texts[r]);
            // Remarks can always be edited. Serial and R.E.E. can be edited only while the session
            // is unlocked, and R.E.E. not when the session disables it. All other rows are
            // read-only.
            bool editable =
                r == RemarksRow ||
                (!locked && (r == SerialRow || (r == ReeRow && !m_session.reeDisabled())));
            item->setFlags(editable
                               ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable)
                               : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        }
        for (int r : {int(PlusRow), int(StarRow)}) {
            auto *box = static_cast<QComboBox *>(m_grid->cellWidget(r, j));
            box->setCurrentIndex((r == PlusRow ? c.plus : c.star) ? 1 : 0);
            box->setEnabled(!locked);
        }
        const QString code = c.code.trimmed();
        // The code is trimmed first. A is green, B, C or E is red, and anything else, including
        // blank, is white.
        const QColor result = code == QLatin1String("A") ? kGreen
                              : (code == QLatin1String("B") || code == QLatin1String("C") ||
                                 code == QLatin1String("E"))
                                  ? kRed
                                  : QColor(Qt::white);
        QPushButton *button = overrideButton(j);
        button->setText(code);
        // The override button is offered only for a loaded cylinder while the session is locked.
        button->setEnabled(c.loaded() && locked);
        button->setStyleSheet(QStringLiteral("background-color: %1").arg(result.name()));
        m_grid->item(ResultRow, j)->setBackground(result);
    }
    m_start->setText(m_session.startText());
    m_start->setEnabled(m_session.startEnabled());
    m_save->setEnabled(m_session.saveEnabled());
    m_clear->setEnabled(m_session.clearEnabled());
    m_filling = false;
}

void CHydroAcqTestPrepAndResultDlg::moveOn(int row, int jacket)
{
    // Moves right along the row. From the last jacket it wraps to the first jacket of the next
    // row, and after the last row back to row 0. With 3 jackets, (1, 2) goes to (2, 0) and (19, 2)
    // goes to (0, 0).
    if (jacket + 1 < m_session.jacketCount())
        m_grid->setCurrentCell(row, jacket + 1);
    else
        m_grid->setCurrentCell((row + 1) % RowCount, 0);
}

void CHydroAcqTestPrepAndResultDlg::onItemChanged(QTableWidgetItem *item)
{
    if (m_filling)
        return;
    const int r = item->row(), j = item->column();
    // c refers into the session, so the R.E.E. and remarks assignments below change the session
    // directly.
    HydroJacketColumn &c = m_session.jacket(j);
    if (r == SerialRow) {
        // LoadCylinder decides whether the serial is accepted. The grid is redrawn either way, so
        // a rejected serial is replaced by what the session holds, and the cursor advances only on
        // success.
        const bool loaded = m_session.LoadCylinder(j, item->text());
        refresh();
        if (loaded)
            moveOn(r, j);
    } else if (r == ReeRow) {
        c.ree = item->text();
        moveOn(r, j);
    } else if (r == RemarksRow) {
        c.remarks = item->text();
        moveOn(r, j);
    }
}

void CHydroAcqTestPrepAndResultDlg::startTest()
{
    HydroTestParameters parameters;
    // When PrepareTest refuses, no run or window is created.
    if (!m_session.PrepareTest(parameters))
        return;
    // The run and the window live on this stack frame. dlg is destroyed first and clears the run's
    // sample callback before run goes away.
    HydroTestRun run(m_bench, m_prompter, parameters, m_clock);
    CHydroAcqTestDlg dlg(run, this);
    const int result = m_runWindow(dlg);
    // Any result but Accepted counts as Cancelled. An accepted window counts as Completed only
    // when the run ended in Completed, and otherwise as Failed.
    const HydroTestEnd end = result != QDialog::Accepted              ? HydroTestEnd::Cancelled
                             : run.state() == HydroTestRun::Completed ? HydroTestEnd::Completed
                                                                      : HydroTestEnd::Failed;
    m_session.Evaluate(end, run);
    refresh();
}

void CHydroAcqTestPrepAndResultDlg::saveResults()
{
    // A successful save clears the grid for the next cylinders; a failed save only redraws,
    // keeping what was entered.
    if (m_session.SaveResults(QDateTime::currentDateTime()))
        clearData();
    else
        refresh();
}

void CHydroAcqTestPrepAndResultDlg::clearData()
{
    m_session.ClearData();
    refresh();
    // Returns the cursor to the first serial cell so entry restarts at the top.
    m_grid->setCurrentCell(0, 0);
}

} // namespace helixor
