/*
 * Asks for a password in a modal dialog with a masked field; ask builds the dialog, runs it and
 * returns the typed text only when OK closed it.
 */
#include "app/CPasswordDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace helixor
{

CPasswordDlg::CPasswordDlg(QWidget *parent) : QDialog(parent), m_edit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Password"));
    // The typed characters are hidden on screen, but text() still returns them as typed.
    m_edit->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please enter the password"), this));
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

QString CPasswordDlg::password() const
{
    return m_edit->text();
}

std::optional<QString> CPasswordDlg::ask(QWidget *parent)
{
    CPasswordDlg dlg(parent);
    // Anything but OK, including Escape or the close button, gives nullopt; OK with an empty field
    // still returns an empty string.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.password();
}

} // namespace helixor
