#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

namespace helixor
{

// "Please enter the password": one masked field, OK and Cancel.
class CPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CPasswordDlg(QWidget *parent = nullptr);
    QString password() const;
    QLineEdit *passwordField() const { return m_edit; }

    // Runs the dialog; nullopt when cancelled.
    static std::optional<QString> ask(QWidget *parent);

private:
    QLineEdit *m_edit;
};

} // namespace helixor
