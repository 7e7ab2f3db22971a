/*
 * Builds small service dialogs that pass a typed value to the unit through a callback.
 * askServiceNumber checks its number on OK and keeps the window open until the text parses and
 * lies in range. The serial-number and terminal windows stay open after each action, because their
 * action buttons do not close the dialog; only Cancel or Close rejects it.
 */
#include "devices/ui/ServiceToolDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace helixor
{

std::optional<qint64> askServiceNumber(QWidget *parent, const QString &title, const QString &label,
                                       qint64 initial, qint64 minimum, qint64 maximum)
{
    QDialog dlg(parent);
    dlg.setWindowTitle(title);
    auto *form = new QFormLayout(&dlg);
    // QSpinBox holds an int: wider ranges are taken as text.
    auto *field = new QLineEdit(QString::number(initial), &dlg);
    field->setObjectName(QStringLiteral("number"));
    form->addRow(label, field);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
        bool ok = false;
        // Surrounding spaces are ignored; text that is not a plain base-10 integer, such as "12a"
        // or "1.5", fails and keeps the window open.
        const qint64 v = field->text().trimmed().toLongLong(&ok);
        if (ok && v >= minimum && v <= maximum) {
            dlg.accept();
            return;
        }
        field->setFocus();
        field->selectAll();
        // The field stays selected so that the next typing replaces the rejected entry.
        field->setToolTip(
            QStringLiteral("Enter a whole number from %1 to %2.").arg(minimum).arg(maximum));
    });
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // The text was checked on OK, so this parse succeeds and lies within minimum and maximum.
    return field->text().trimmed().toLongLong();
}

ProgramSerialNumberDlg::ProgramSerialNumberDlg(Program program, QWidget *parent)
    : QDialog(parent), m_program(std::move(program))
{
    setWindowTitle(QStringLiteral("Program Serial Number"));
    auto *form = new QFormLayout(this);
    m_number = new QSpinBox(this);
    // 0 to 65535 is exactly the quint16 range, so the cast in programNext never wraps.
    m_number->setRange(0, 65535);
    m_number->setValue(0);
    form->addRow(QStringLiteral("Next Serial Number To Program"), m_number);
    m_result = new QLabel(this);
    m_result->setMinimumWidth(260);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Result:"), m_result);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *programButton =
        buttons->addButton(QStringLiteral("Program"), QDialogButtonBox::ActionRole);
    programButton->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(programButton, &QPushButton::clicked, this, &ProgramSerialNumberDlg::programNext);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString ProgramSerialNumberDlg::resultText() const
{
    return m_result->text();
}

void ProgramSerialNumberDlg::programNext()
{
    const InstrumentServiceTools::SerialResult r = m_program(quint16(m_number->value()));
    m_result->setText(r.text);
    // The callback chooses the next number; QSpinBox clamps it to its range, and the selection
    // lets the user type over it.
    m_number->setValue(r.next);
    m_number->selectAll();
}

TerminalDlg::TerminalDlg(Send send, QWidget *parent) : QDialog(parent), m_send(std::move(send))
{
    setWindowTitle(QStringLiteral("Terminal"));
    auto *form = new QFormLayout(this);
    m_command = new QLineEdit(this);
    m_command->setMinimumWidth(280);
    form->addRow(QStringLiteral("Command:"), m_command);
    m_response = new QLineEdit(this);
    m_response->setReadOnly(true);
    form->addRow(QStringLiteral("Response:"), m_response);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *sendButton =
        buttons->addButton(QStringLiteral("Send"), QDialogButtonBox::ActionRole);
    sendButton->setDefault(true);
    // The reject role makes Close emit rejected, which closes the window through reject().
    buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(sendButton, &QPushButton::clicked, this, &TerminalDlg::sendCommand);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TerminalDlg::response() const
{
    return m_response->text();
}

void TerminalDlg::sendCommand()
{
    m_response->clear();
    // Latin-1 shows any byte the unit sends back as one character.
    m_response->setText(QString::fromLatin1(m_send(m_command->text())));
    m_command->selectAll();
    // The command stays selected and focused, so the next one can be typed over it and sent with
    // Enter.
    m_command->setFocus();
}

} // namespace helixor
