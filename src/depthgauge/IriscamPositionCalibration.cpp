/*
 * Drives a position calibration of the Caviton gauge. open() reads the unit's data, switches on
 * calibration mode and starts the stream. If a live record was set, a sample hook runs on the
 * stream's thread and plots each reading into it through plotReading. finish() or cancel() stops
 * the stream and clears the hook. finish() also leaves calibration mode, checks the range that was
 * covered, and stores it only when the check passes. The destructor calls cancel, so a stream
 * still running is always stopped.
 */
#include "depthgauge/IriscamPositionCalibration.h"

#include "core/Prompter.h"
#include "trace/Accelerometer.h"
#include "trace/PositionRangeCheck.h"

#include <QDate>

#include <algorithm>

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

void IriscamPositionCalibration::plotReading(CAccelerometer &p, int x, int y, int quarterDegrees)
{
    const int side = p.PictureSize();
    // Readings are shrunk by 8 and y is flipped so that up points up. For example, x=100 gives
    // column 12, and y=100 gives row side-13; both are clamped into the picture.
    p.SetPixel(std::clamp(x >> 3, 0, side - 1), std::clamp(side - 1 - (y >> 3), 0, side - 1));
    // The first reading seeds the minimum and maximum, so the range never includes a stale
    // starting value.
    if (!p.rangeStarted) {
        p.minimumX = p.maximumX = x;
        p.minimumY = p.maximumY = y;
        p.rangeStarted = true;
    } else {
        p.minimumX = std::min(p.minimumX, x);
        p.maximumX = std::max(p.maximumX, x);
        p.minimumY = std::min(p.minimumY, y);
        p.maximumY = std::max(p.maximumY, y);
    }
    // A corrupt index is clamped before it is used as a subscript; afterwards the index wraps
    // round the ring.
    const int slot = std::clamp(int(p.ringIndex), 0, CAccelerometer::kRingSize - 1);
    // The stream reports quarter degrees, so 360 is stored as 90°.
    p.recentAngles[size_t(slot)] = float(quarterDegrees) / 4.0f;
    p.ringIndex = (slot + 1) % CAccelerometer::kRingSize;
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
    // The on-time arrives in seconds: 172800 s is 2 days. A failed read records 0.
    unit.onTimeDays = m_gauge.ReadOnTime(seconds) ? seconds / 86400.0 : 0.0;
    if (!m_gauge.ReadCalibrationDate(unit.calibrationDate))
        unit.calibrationDate = DateValue::fromDate(QDate(2004, 1, 1));

    if (!m_gauge.SetPositionCalibrationMode(true))
        return false;
    m_gauge.clearLivePositionData();
    if (m_live) {
        m_live->Clear();
        // The stream's thread draws; the display reads the same record
        // without a lock, as it does for the instrument's probe.
        m_gauge.setSampleHook([live = m_live](const CCavitonDevice::StreamSample &s) {
            plotReading(*live, s.x, s.y, s.quarterDegrees);
        });
    }
    // If the stream fails to start, the hook is removed again, so nothing draws into the live
    // record.
    m_streaming = m_gauge.StartPositionStream(CCavitonDevice::CalibrationStream);
    if (!m_streaming)
        m_gauge.setSampleHook({});
    return m_streaming;
}

bool IriscamPositionCalibration::finish(CCavitonDevice::PositionRange &range)
{
    // The stream mode is reset before the stream ends.
    m_gauge.streamMode = CCavitonDevice::NormalStream;
    endStream();
    if (!m_gauge.SetPositionCalibrationMode(false))
        m_prompter.showMessage(QStringLiteral("Could not stop calibration mode."),
                               Prompter::Icon::Error);
    // The live record's extremes are used when it exists; otherwise the gauge's own collected
    // range is used.
    range = m_live ? CCavitonDevice::PositionRange{m_live->minimumX, m_live->maximumX,
                                                   m_live->minimumY, m_live->maximumY}
                   : m_gauge.livePositionRange();
    const QString problem = checkRange(range);
    if (!problem.isEmpty()) {
        m_prompter.showMessage(problem, Prompter::Icon::Error);
        return false;
    }
    // The gauge's range changes only when the check returned no message.
    m_gauge.setPositionRange(range);
    return true;
}

void IriscamPositionCalibration::cancel()
{
    if (m_streaming)
        endStream();
}

void IriscamPositionCalibration::endStream()
{
    m_gauge.StopPositionStream();
    m_gauge.setSampleHook({}); // the stream's thread has ended
    m_streaming = false;
}

} // namespace helixor
