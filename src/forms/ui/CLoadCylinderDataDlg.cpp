/*
 * A modal dialog that lists earlier inspections of a serial number, one row per PreviousInspection
 * in the order given. choose() builds the dialog, runs exec() and reads chosen() only after Load.
 * The caller gets back an index into the list it passed, or -1.
 */
#include "forms/ui/CLoadCylinderDataDlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace helixor
{

namespace
{
QString monthYear(const DateValue &d)
{
    // An invalid date shows as an empty cell; a valid one shows as month and year only.
    return d.isValid() ? d.date().toString(QStringLiteral("MM/yyyy")) : QString();
}
} // namespace

CLoadCylinderDataDlg::CLoadCylinderDataDlg(const QList<PreviousInspection> &rows, QWidget *parent)
    : QDialog(parent), m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("loadCylinderDataDlg"));
    setWindowTitle(QStringLiteral("Load Cylinder Data From Database"));
    auto *text = new QLabel(
        QStringLiteral("A cylinder with the same serial number appears to have been inspected "
                       "previously. Please choose a record from which general cylinder data "
                       "should be loaded and click Load. Verify information accuracy and correct "
                       "as necessary."),
        this);
    text->setWordWrap(true);
    auto *cancelText = new QLabel(QStringLiteral("If you do not want to load cylinder data from "
                                                 "previous inspection just click Cancel or press "
                                                 "ESC on the keyboard."),
                                  this);
    cancelText->setWordWrap(true);
    auto *group = new QGroupBox(
        QStringLiteral("Please choose inspection from which to load cylinder data"), this);
    auto *gv = new QVBoxLayout(group);
    m_list->setObjectName(QStringLiteral("inspections"));
    // A flat list with no tree decoration. The style sheet draws light borders below and to the
    // right of each item, so the rows read as a grid.
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels({QStringLiteral("Inspection Date"), QStringLiteral("Manufacturer"),
                             QStringLiteral("Manufacturing Date")});
    m_list->setColumnWidth(0, 100);
    m_list->setColumnWidth(1, 100);
    m_list->setColumnWidth(2, 200);
    m_list->setStyleSheet(QStringLiteral("QTreeView::item { border-bottom: 1px solid #d0d0d0; "
                                         "border-right: 1px solid #d0d0d0; }"));
    // Rows are appended in input order, so a top-level item's index equals the index of its entry
    // in rows.
    for (const PreviousInspection &r : rows)
        new QTreeWidgetItem(
            m_list, {monthYear(r.inspectionDate), r.manufacturer, monthYear(r.manufacturingDate)});
    gv->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Load"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *v = new QVBoxLayout(this);
    v->addWidget(text);
    v->addWidget(cancelText);
    v->addWidget(group);
    v->addWidget(buttons);
    resize(460, 320);
}

int CLoadCylinderDataDlg::chosen() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    // With no current item, or a current item that is not selected, there is no choice and the
    // result is -1. Otherwise the item's top-level index is returned, which matches its position
    // in rows.
    return item && item->isSelected() ? m_list->indexOfTopLevelItem(item) : -1;
}

int CLoadCylinderDataDlg::choose(const QList<PreviousInspection> &rows, QWidget *parent)
{
    CLoadCylinderDataDlg dlg(rows, parent);
    // Cancel, ESC or closing the window rejects and gives -1. Load with nothing selected also
    // gives -1, through chosen().
    return dlg.exec() == QDialog::Accepted ? dlg.chosen() : -1;
}

} // namespace helixor
