#pragma once

#include "app/CInspectionInfoViewBase.h"

#include <array>

class QComboBox;
class QLineEdit;

namespace helixor
{

// The steel-pipe variant of the information panel: the cylinder is known by
// its pipe codes and batch number instead of customer and manufacturer.
class CInspectionInfoViewKelto : public CInspectionInfoViewBase
{
    Q_OBJECT
public:
    explicit CInspectionInfoViewKelto(QWidget *parent = nullptr);

    void showDocument(const DocumentFields &fields, const QString &trackingNumber) override;
    void storeInto(DocumentFields &fields, QString &trackingNumber) const override;
    void setTraceRecorded(bool recorded) override;
    std::optional<PanelRefusal> refusal() const override;
    void fillLists(const FormLists &lists) override;

protected:
    QWidget *fieldWidget(RecordingControl::Field field) const override;
    QWidget *panelWidget(PanelField field) const override;

private:
    std::array<QComboBox *, 4> m_codes{}; // pipe manufacturer, size, water capacity, thread spec
    QLineEdit *m_batch;
    QLineEdit *m_serial;
    QComboBox *m_inspector;
};

} // namespace helixor
