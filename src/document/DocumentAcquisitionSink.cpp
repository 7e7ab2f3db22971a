/*
 * Feeds acquired readings into the open document: samples into the current trace, positions into
 * the position picture and its range, angles into a ring. Baseline and zoom reach the document
 * only when applyDisplayValues runs after a change.
 */
#include "document/DocumentAcquisitionSink.h"

#include "document/HelixorDoc.h"
#include "trace/Accelerometer.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"

#include <algorithm>

namespace helixor
{

DocumentAcquisitionSink::DocumentAcquisitionSink(CHelixorDoc &doc) : m_doc(doc) {}

void DocumentAcquisitionSink::positionRange(int &minX, int &maxX, int &minY, int &maxY) const
{
    const CAccelerometer &p = m_doc.probePosition();
    minX = p.minimumX;
    maxX = p.maximumX;
    minY = p.minimumY;
    maxY = p.maximumY;
}

void DocumentAcquisitionSink::AddPositionReading(int x, int y)
{
    CAccelerometer &p = m_doc.probePosition();
    const int side = p.PictureSize();
    // One pixel per eight units, with y flipped so that larger y is higher: with a side of 64,
    // (100, 100) lands on column 12, row 51; readings off the picture land on its edge.
    const int column = std::clamp(x >> 3, 0, side - 1);
    const int row = std::clamp(side - 1 - (y >> 3), 0, side - 1);
    p.SetPixel(column, row);
    if (!p.rangeStarted) {
        p.minimumX = p.maximumX = x;
        p.minimumY = p.maximumY = y;
        p.rangeStarted = true;
        return;
    }
    if (x < p.minimumX)
        p.minimumX = x;
    else if (x > p.maximumX)
        p.maximumX = x;
    if (y < p.minimumY)
        p.minimumY = y;
    else if (y > p.maximumY)
        p.maximumY = y;
}

void DocumentAcquisitionSink::addRecentAngle(float degrees)
{
    CAccelerometer &p = m_doc.probePosition();
    // An out-of-range stored index is clamped before use, and after the last slot the index wraps
    // to 0.
    const int slot = std::clamp(int(p.ringIndex), 0, CAccelerometer::kRingSize - 1);
    p.recentAngles[size_t(slot)] = degrees;
    p.ringIndex = (slot + 1) % CAccelerometer::kRingSize;
}

double DocumentAcquisitionSink::calibrationCrackHeight() const
{
    return m_doc.calibrationResult().height;
}

void DocumentAcquisitionSink::setBaselineRemoval(double value)
{
    if (full())
        return;
    m_baseline = value;
    m_displayChanged = true;
}

void DocumentAcquisitionSink::setZoom(double zoom)
{
    m_zoom = zoom;
    m_displayChanged = true;
}

void DocumentAcquisitionSink::AddSample(int signal, int angle)
{
    if (full())
        return;
    m_doc.currentTrace().AddSample(signal, angle);
    ++m_recorded;
}

void DocumentAcquisitionSink::applyDisplayValues()
{
    // The flag is cleared before the values are read, so a change made during this call raises it
    // again for the next call.
    if (!m_displayChanged.exchange(false))
        return;
    m_doc.setBaselineRemoval(m_baseline.load());
    m_doc.setZoom(m_zoom.load());
}

} // namespace helixor
