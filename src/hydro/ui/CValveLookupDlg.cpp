/*
 * A small dialog for looking up a cylinder's valve tracking number. The serial number field sends
 * its trimmed text to HydroStationData::lookupValveTracking when Enter is pressed. Whatever that
 * call returns replaces the result box, and the field is cleared for the next entry. The dialog
 * keeps a reference to the database it is given, so that database must outlive it.
 */
#include "hydro/ui/CValveLookupDlg.h"

#include "hydro/HydroStationData.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace helixor
{

CValveLookupDlg::CValveLookupDlg(CHelixorODBCDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Lookup Valve Tracking Number"));
    auto *enter =
        new QGroupBox(QStringLiteral("Enter the cylinder serial number and press Enter"), this);
    m_serial = new QLineEdit(enter);
    (new QVBoxLayout(enter))->addWidget(m_serial);
    auto *found = new QGroupBox(QStringLiteral("Lookup Result"), this);
    m_result = new QPlainTextEdit(found);
    m_result->setReadOnly(true);
    (new QVBoxLayout(found))->addWidget(m_result);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    // Without this, pressing Enter in the serial field could also press Close and shut the dialog
    // before the lookup shows.
    close->setAutoDefault(false);
    auto *all = new QVBoxLayout(this);
    all->addWidget(enter);
    all->addWidget(found);
    all->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_serial, &QLineEdit::returnPressed, this, [this] {
        m_result->setPlainText(
            HydroStationData::lookupValveTracking(m_db, m_serial->text().trimmed()));
        // The field is cleared after each lookup, so the next typed or scanned serial starts from
        // an empty field while the last result stays visible.
        m_serial->clear();
    });
}

} // namespace helixor
