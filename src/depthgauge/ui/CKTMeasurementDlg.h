#pragma once

#include "document/KTMeasurement.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace helixor
{

class Prompter;

// "Measurement Description": one recorded measurement with its picture; the
// operator gives it a condition, a location and a description. Edits the
// measurement in place on OK.
class CKTMeasurementDlg : public QDialog
{
    Q_OBJECT
public:
    CKTMeasurementDlg(CKTMeasurement &measurement, Prompter &prompter, bool allowEdit = false,
                      QWidget *parent = nullptr);

    // Writes the measurement's picture as it is kept (JPEG, quality 60);
    // false after a message when it cannot. Nothing to do without a picture.
    bool savePicture(const QString &path);

    QComboBox *conditionBox() const { return m_condition; }
    QComboBox *locationBox() const { return m_location; }
    QLineEdit *descriptionEdit() const { return m_description; }
    QLineEdit *depthEdit() const { return m_depth; }

    void accept() override;

private:
    void chooseFile();

    CKTMeasurement &m_measurement;
    Prompter &m_prompter;
    QLineEdit *m_depth;
    QComboBox *m_condition;
    QComboBox *m_location;
    QLineEdit *m_description;
};

} // namespace helixor
