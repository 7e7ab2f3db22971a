#pragma once

#include <QDialog>

class QRadioButton;

namespace helixor
{

// Asked before a file save while the inspection has no result yet.
class CSetInspectionStatusDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSetInspectionStatusDlg(QWidget *parent = nullptr);
    int status() const; // 1 passed, 2 failed

    // Runs the dialog: 1 or 2, or 0 when cancelled.
    static int ask(QWidget *parent);

private:
    QRadioButton *m_passed;
    QRadioButton *m_failed;
};

} // namespace helixor
