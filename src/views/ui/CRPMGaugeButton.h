#pragma once

#include "views/SpeedGauge.h"

#include <QAbstractButton>

namespace helixor
{

// The speed gauge as a small owner-drawn button, without the texts.
class CRPMGaugeButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CRPMGaugeButton(QWidget *parent = nullptr);

    // Repaints when a value changed.
    void setValues(const SpeedGauge::Values &values);
    const SpeedGauge::Values &values() const { return m_values; }
    QSize sizeHint() const override { return QSize(120, 120); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SpeedGauge::Values m_values;
};

} // namespace helixor
