#pragma once

#include "app/CInspectionInfoViewBase.h"
#include "shell/PanelFields.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QGroupBox;

namespace helixor
{

// The cylinder information panel at the right of the main window: the fields
// that identify the cylinder, the inspection's result, alloy and date, and the
// list of shortcut keys. Reading the fields into the document with their rules
// belongs to the inspection records.
class CInspectionInfoView : public CInspectionInfoViewBase
{
    Q_OBJECT
public:
    explicit CInspectionInfoView(QWidget *parent = nullptr);

    void setValues(const InspectionPanelValues &values);
    InspectionPanelValues values() const;

    void showDocument(const DocumentFields &fields, const QString &trackingNumber) override;
    void storeInto(DocumentFields &fields, QString &trackingNumber) const override;
    void setTraceRecorded(bool recorded) override;
    std::optional<PanelRefusal> refusal() const override;
    void fillLists(const FormLists &lists) override;
    void addCustomer(const QString &name, int id) override;

protected:
    QWidget *fieldWidget(RecordingControl::Field field) const override;
    QWidget *panelWidget(PanelField field) const override;
    // A slash typed into a month or year box (or on the check box) moves on
    // to the next box, so "06/2019" typed into a month fills month and year.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setEddyCurrentEnabled(bool on);

    QComboBox *m_customer;
    QLineEdit *m_serial;
    QComboBox *m_specification;
    QComboBox *m_inspector;
    QLineEdit *m_mfgMonth, *m_mfgYear;
    QLineEdit *m_hydroMonth, *m_hydroYear;
    QCheckBox *m_eddyChecked;
    QLineEdit *m_eddyMonth, *m_eddyYear;
    QComboBox *m_manufacturer;
    QLineEdit *m_tracking;
    bool m_traceRecorded = false;
};

} // namespace helixor
