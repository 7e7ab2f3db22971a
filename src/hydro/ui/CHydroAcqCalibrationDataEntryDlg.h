/*
 * Declares the calibration entry dialog. It edits a HydroCalibrationEntry held by reference and
 * exposes its main widgets through accessors, so code outside the dialog can set or read them.
 */
#pragma once

#include "hydro/HydroCalibrationEntry.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace helixor
{

// "Hydro Calibration Data Entry": the calibration cylinder's results typed
// in, one store per cylinder.
class CHydroAcqCalibrationDataEntryDlg : public QDialog
{
    Q_OBJECT
public:
    // The entry is held by reference, so it must outlive the dialog.
    explicit CHydroAcqCalibrationDataEntryDlg(HydroCalibrationEntry &entry,
                                              QWidget *parent = nullptr);

    QLineEdit *serialEdit() const { return m_serial; }
    QComboBox *customerBox() const { return m_customer; }
    QDoubleSpinBox *totalBox() const { return m_total; }
    QComboBox *codeBox() const { return m_code; }
    QPushButton *storeButton() const { return m_store; }
    QPlainTextEdit *logView() const { return m_log; }
    void setCustomers(const QStringList &names);

private:
    void takeFields();
    void showFields();

    HydroCalibrationEntry &m_entry;
    QLineEdit *m_serial;
    QComboBox *m_customer;
    QDoubleSpinBox *m_total;
    QDoubleSpinBox *m_permanent;
    QDoubleSpinBox *m_pressure;
    QComboBox *m_code;
    QLineEdit *m_remarks;
    QPlainTextEdit *m_log;
    QPushButton *m_store;
};

} // namespace helixor
