/*
 * Shows the inspections that a search filter selects and returns the record id the user opens. The
 * constructor builds the query from the stored report column selection and the filter, and loads
 * it into the model. It then sizes the columns from the stored widths and preselects the current
 * record or the first row. choose() is the entry point: it builds the dialog, checks isValid, and
 * either reports the error or runs the dialog. openSelected stores the chosen id, clears the model
 * and accepts.
 */
#include "app/CInspectionChooserDlg.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "reports/InspectionListModel.h"
#include "reports/InspectionListQuery.h"
#include "reports/InspectionSearchFilter.h"
#include "reports/ReportColumns.h"
#include "settings/SettingsValues.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace helixor
{

CInspectionChooserDlg::CInspectionChooserDlg(CHelixorODBCDatabase &db,
                                             const InspectionSearchFilter &filter,
                                             SettingsStore &settings, Prompter &prompter,
                                             qint64 currentRecordId, QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_model(new InspectionListModel(this)),
      m_table(new QTableView(this)), m_total(new QLabel(this)),
      m_open(new QPushButton(QStringLiteral("Open Record"), this))
{
    setObjectName(QStringLiteral("inspectionList"));
    setWindowTitle(QStringLiteral("Inspection List"));
    // The stored database settings supply both the column selection and the column widths used
    // below.
    const DatabaseSettings stored = DatabaseSettings::load(settings);
    const QList<int> columns = ReportColumns::parseSelection(stored.reportColumns);
    const InspectionListQuery query = InspectionListQuery::build(
        columns, filter, false, std::nullopt, db.dialect(), db.blankCalibrationRecordId());
    // The constructor goes on building the dialog even when this fails, so a caller must check
    // isValid before exec, as choose() does.
    m_valid = m_model->setQuery(
        db, query, columns, PreferenceValues::load(settings).printProvincePostalInsteadOfStateZip);
    m_error = m_model->lastError();
    m_total->setText(InspectionListQuery::totalText(m_model->totalCount(), query.description));

    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    const QList<int> widths = ReportColumns::parseWidths(stored.reportColumnsWidth);
    // A stored width of zero or more is used, while a column with no stored entry or a negative
    // one is fitted to its contents. For example, with three stored widths and five model columns,
    // columns 3 and 4 are fitted. The cap applied after this keeps fitted columns within
    // MaxShownWidth too.
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (c < widths.size() && widths.at(c) >= 0)
            m_table->setColumnWidth(c, std::min(widths.at(c), ReportColumns::MaxShownWidth));
        else
            m_table->resizeColumnToContents(c);
        m_table->setColumnWidth(c, std::min(m_table->columnWidth(c), ReportColumns::MaxShownWidth));
    }
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // A currentRecordId of 0 means there is no current record, so no row is matched.
        if (currentRecordId != 0 && m_model->recordId(row) == currentRecordId) {
            m_table->selectRow(row);
            break;
        }
    }
    // Falling back to row 0 means a non-empty list always has a selection for Open Record.
    if (!m_table->selectionModel()->hasSelection() && m_model->rowCount() > 0)
        m_table->selectRow(0);
    // With an empty list only Cancel can close the dialog.
    m_open->setEnabled(m_model->rowCount() > 0);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // The box's accepted signal is not connected, so Open Record closes the dialog only through
    // the accept() call in openSelected.
    buttons->addButton(m_open, QDialogButtonBox::AcceptRole);
    connect(m_open, &QPushButton::clicked, this, &CInspectionChooserDlg::openSelected);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_table, &QTableView::doubleClicked, this, &CInspectionChooserDlg::openSelected);
    // Failures the model reports after the list is loaded are shown as a warning, and the dialog
    // stays open.
    connect(m_model, &InspectionListModel::fetchFailed, this, [this](const QString &error) {
        m_prompter.showMessage(error, Prompter::Icon::Warning);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_total);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
    resize(900, 500);
}

CInspectionChooserDlg::~CInspectionChooserDlg() = default;

void CInspectionChooserDlg::openSelected()
{
    // Both the button and a double click arrive here; under single selection the first selected
    // row is the only one.
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    m_chosen = m_model->recordId(rows.first().row());
    // The list's statement is finished before the record is read.
    m_model->clear();
    accept();
}

qint64 CInspectionChooserDlg::choose(CHelixorODBCDatabase &db, const InspectionSearchFilter &filter,
                                     SettingsStore &settings, Prompter &prompter,
                                     qint64 currentRecordId, QWidget *parent)
{
    CInspectionChooserDlg dlg(db, filter, settings, prompter, currentRecordId, parent);
    // When the list cannot be read, the user is told why and 0 is returned without the dialog
    // being shown.
    if (!dlg.isValid()) {
        prompter.showMessage(QStringLiteral("The inspection list could not be read from the "
                                            "database.\n\n") +
                                 dlg.error(),
                             Prompter::Icon::Error);
        return 0;
    }
    // Cancel or closing the window gives 0, the same value as "no choice".
    return dlg.exec() == QDialog::Accepted ? dlg.chosenRecordId() : 0;
}

} // namespace helixor
