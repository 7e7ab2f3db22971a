/*
 * Shows the shipment records held by a CShipmentEntry and turns the dialog's input into calls on
 * it. Each serial number entered with Enter goes to addSerial together with the checked type, and
 * after every change refresh rebuilds the whole table from the entry's rows and re-selects a row.
 * Set Shipment Info passes the chosen date and comment to the entry, and the two delete buttons
 * remove rows through it. The table is read-only and only mirrors the entry.
 */
#include "editors/ui/CShipmentEntryDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace helixor
{

namespace
{
QPushButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    // Enter belongs to the serial number field: no button takes it.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}
} // namespace

CShipmentEntryDlg::CShipmentEntryDlg(CHelixorODBCDatabase *db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_entry(db, prompter)
{
    setWindowTitle(QStringLiteral("Shipment Entry"));
    // Three columns: serial number, test date and record ID, in the order refresh fills them.
    m_list = new QTableWidget(0, 3, this);
    m_list->setHorizontalHeaderLabels(CShipmentEntry::headers());
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setStretchLastSection(true);

    auto *serialGroup = new QGroupBox(QStringLiteral("Serial Number"), this);
    m_serial = new QLineEdit(serialGroup);
    connect(m_serial, &QLineEdit::returnPressed, this, &CShipmentEntryDlg::addSerial);
    m_types = new QButtonGroup(this);
    auto *serialLayout = new QVBoxLayout(serialGroup);
    serialLayout->addWidget(m_serial);
    const QStringList types{QStringLiteral("Main Unit"), QStringLiteral("Probe"),
                            QStringLiteral("Calibration Standard")};
    for (int i = 0; i < types.size(); ++i) {
        auto *radio = new QRadioButton(types.at(i), serialGroup);
        // Each radio button's ID is its index in types, so ID 0 is Main Unit; addSerial turns the
        // checked ID straight into a SerialType.
        m_types->addButton(radio, i);
        serialLayout->addWidget(radio);
    }
    // Main Unit is checked from the start, so a type is chosen before the first serial is entered.
    m_types->button(CShipmentEntry::MainUnit)->setChecked(true);

    auto *infoGroup = new QGroupBox(QStringLiteral("Shipment Info"), this);
    m_date = new QDateEdit(QDate::currentDate(), infoGroup);
    m_date->setCalendarPopup(true);
    m_comment = new QComboBox(infoGroup);
    // Editable, so a comment typed in rather than picked from the choices is what currentText
    // hands to setShipmentInfo.
    m_comment->setEditable(true);
    m_comment->addItems(CShipmentEntry::commentChoices());
    m_count = new QLabel(infoGroup);
    auto *set = button(QStringLiteral("Set Shipment Info"), infoGroup);
    connect(set, &QPushButton::clicked, this, &CShipmentEntryDlg::setShipmentInfo);
    auto *infoLayout = new QFormLayout(infoGroup);
    infoLayout->addRow(QStringLiteral("Ship Date"), m_date);
    infoLayout->addRow(QStringLiteral("Comment"), m_comment);
    infoLayout->addRow(m_count);
    infoLayout->addRow(set);

    auto *right = new QVBoxLayout;
    right->addWidget(serialGroup);
    right->addWidget(infoGroup);
    right->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(right);

    auto *removeAll = button(QStringLiteral("Remove All Records"), this);
    auto *deleteCurrent = button(QStringLiteral("Delete Current Record"), this);
    auto *close = button(QStringLiteral("Close"), this);
    connect(removeAll, &QPushButton::clicked, this, &CShipmentEntryDlg::removeAllRecords);
    connect(deleteCurrent, &QPushButton::clicked, this, &CShipmentEntryDlg::deleteCurrentRecord);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(removeAll);
    bottom->addWidget(deleteCurrent);
    bottom->addStretch();
    bottom->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(720, 420);
    // Fills the table from any rows the entry already holds and selects the first one.
    refresh(0);
    // Focus starts in the serial field so that typed or scanned input goes there.
    m_serial->setFocus();
}

void CShipmentEntryDlg::setSerialType(CShipmentEntry::SerialType type)
{
    m_types->button(type)->setChecked(true);
}

void CShipmentEntryDlg::addSerial()
{
    // checkedId returns -1 when no button is checked; qMax turns that into type 0.
    const bool added = m_entry.addSerial(m_serial->text(),
                                         CShipmentEntry::SerialType(qMax(0, m_types->checkedId())));
    // Cleared whether or not the serial was added, so the next entry starts in an empty field.
    m_serial->clear();
    // When a record was added the last row is selected (with three rows, row 2); otherwise the
    // selection stays on the current row.
    refresh(added ? int(m_entry.rows().size()) - 1 : m_list->currentRow());
}

void CShipmentEntryDlg::refresh(int selectRow)
{
    const QList<CShipmentEntry::Row> &rows = m_entry.rows();
    m_list->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const CShipmentEntry::Row &r = rows.at(i);
        m_list->setItem(i, 0, new QTableWidgetItem(r.serial));
        m_list->setItem(
            i, 1,
            new QTableWidgetItem(QLocale().toString(r.testDate.date(), QLocale::ShortFormat)));
        m_list->setItem(i, 2, new QTableWidgetItem(QString::number(r.id)));
    }
    if (!rows.isEmpty())
        m_list->selectRow(qBound(0, selectRow, int(rows.size()) - 1));
    m_count->setText(m_entry.countText());
}

void CShipmentEntryDlg::setShipmentInfo()
{
    m_entry.stamp(m_date->date(), m_comment->currentText());
}

void CShipmentEntryDlg::deleteCurrentRecord()
{
    const int row = m_list->currentRow();
    // The row to remove is the table's current row; refresh(row) then selects the row that moved
    // into its place, or the new last row when the last one was deleted.
    m_entry.removeRow(row);
    refresh(row);
}

void CShipmentEntryDlg::removeAllRecords()
{
    m_entry.removeAll();
    // After removing everything, refresh empties the table and updates the count label.
    refresh(0);
}

} // namespace helixor
