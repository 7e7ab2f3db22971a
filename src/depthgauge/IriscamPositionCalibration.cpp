#include "depthgauge/IriscamPositionCalibration.h"

#include "core/Prompter.h"
#include "trace/PositionRangeCheck.h"

#include <QDate>

namespace helixor
{

IriscamPositionCalibration::IriscamPositionCalibration(CCavitonDevice &gauge, Prompter &prompter)
    : m_gauge(gauge), m_prompter(prompter)
{
}

IriscamPositionCalibration::~IriscamPositionCalibration()
{
    cancel();
}

QString IriscamPositionCalibration::checkRange(const CCavitonDevice::PositionRange &r)
{
    return CheckPositionRange(r.minX, r.maxX, r.minY, r.maxY, kDepthGaugeProbeType, kMinimumRange);
}

bool IriscamPositionCalibration::open(UnitData &unit)
{
    if (!m_gauge.Connect(true))
        return false;
    if (!m_gauge.StopPositionStream()) {
        m_prompter.showMessage(
            QStringLiteral("Unable to stop data stream for Caviton Iriscam probe."),
            Prompter::Icon::Error);
        return false;
    }
    unit.unitId = m_gauge.UnitId();
    unit.firmwareVersion = m_gauge.firmwareVersion();
    quint32 seconds = 0;
    unit.onTimeDays = m_gauge.ReadOnTime(seconds) ? seconds / 86400.0 : 0.0;
    if (!m_gauge.ReadCalibrationDate(unit.calibrationDate))
        unit.calibrationDate = DateValue::fromDate(QDate(2004, 1, 1));

    if (!m_gauge.SetPositionCalibrationMode(true))
        return false;
    m_gauge.clearLivePositionData();
    m_streaming = m_gauge.StartPositionStream(CCavitonDevice::CalibrationStream);
    return m_streaming;
}

bool IriscamPositionCalibration::finish(CCavitonDevice::PositionRange &range)
{
    m_gauge.streamMode = CCavitonDevice::NormalStream;
    m_gauge.StopPositionStream();
    m_streaming = false;
    if (!m_gauge.SetPositionCalibrationMode(false))
        m_prompter.showMessage(QStringLiteral("Could not stop calibration mode."),
                               Prompter::Icon::Error);
    range = m_gauge.livePositionRange();
    const QString problem = checkRange(range);
    if (!problem.isEmpty()) {
        m_prompter.showMessage(problem, Prompter::Icon::Error);
        return false;
    }
    m_gauge.setPositionRange(range);
    return true;
}

void IriscamPositionCalibration::cancel()
{
    if (!m_streaming)
        return;
    m_gauge.StopPositionStream();
    m_streaming = false;
}

} // namespace helixor
