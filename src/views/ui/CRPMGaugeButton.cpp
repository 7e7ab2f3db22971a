/*
 * Paints the speed gauge as a small button. setValues keeps every call's values but asks for a
 * repaint only when speed, peak speed, serial number or probe type changed.
 */
#include "views/ui/CRPMGaugeButton.h"

#include <QPainter>

namespace helixor
{

CRPMGaugeButton::CRPMGaugeButton(QWidget *parent) : QAbstractButton(parent) {}

void CRPMGaugeButton::setValues(const SpeedGauge::Values &values)
{
    const bool changed = values.speed != m_values.speed || values.peakSpeed != m_values.peakSpeed ||
                         values.serialNumber != m_values.serialNumber ||
                         values.probeType != m_values.probeType;
    // Stored even when nothing compared changed, so the other fields of the values still reach the
    // next paint.
    m_values = values;
    if (changed)
        update();
}

void CRPMGaugeButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setBackground(palette().color(backgroundRole()));
    // The false passed here leaves out the gauge's texts, as the header describes.
    SpeedGauge::draw(painter, rect(), m_values, false);
}

} // namespace helixor
