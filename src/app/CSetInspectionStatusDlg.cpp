/*
 * Asks whether the inspection passed or failed with two radio buttons. OK stays disabled until one
 * is picked, and status maps the choice to 1 for passed, 2 for failed or 0 for neither.
 */
#include "app/CSetInspectionStatusDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace helixor
{

CSetInspectionStatusDlg::CSetInspectionStatusDlg(QWidget *parent)
    : QDialog(parent), m_passed(new QRadioButton(QStringLiteral("Passed"), this)),
      m_failed(new QRadioButton(QStringLiteral("Failed"), this))
{
    setWindowTitle(QStringLiteral("Inspection Results"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    // toggled fires on checking and unchecking alike. The two buttons share a parent, so they are
    // exclusive and one is checked after any toggle; enabling OK on every toggle is therefore
    // enough.
    connect(m_passed, &QRadioButton::toggled, ok, [ok] { ok->setEnabled(true); });
    connect(m_failed, &QRadioButton::toggled, ok, [ok] { ok->setEnabled(true); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Inspection Results"), this));
    layout->addWidget(m_passed);
    layout->addWidget(m_failed);
    layout->addWidget(buttons);
}

int CSetInspectionStatusDlg::status() const
{
    return m_passed->isChecked() ? 1 : m_failed->isChecked() ? 2 : 0;
}

int CSetInspectionStatusDlg::ask(QWidget *parent)
{
    CSetInspectionStatusDlg dlg(parent);
    // Cancel gives 0 even when a button was picked before it.
    return dlg.exec() == QDialog::Accepted ? dlg.status() : 0;
}

} // namespace helixor
