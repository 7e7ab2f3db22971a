/*
 * Holds the widget-free state of the probe windows. MeasurementBrowser keeps a selected row into a
 * shared measurement list, where -1 means live view. InternalProbeModel turns probe presses into a
 * pending depth and then a picture request. VideoProbeModel builds angle measurements. Frames are
 * stored as JPEG bytes and decoded back.
 */
#include "depthgauge/ProbeWindowModel.h"

#include <QBuffer>

namespace helixor
{

const CKTMeasurement *MeasurementBrowser::selected() const
{
    // A stale index outside the list gives no selection rather than a bad pointer.
    return m_selected >= 0 && m_selected < m_list.size() ? &m_list.entries[m_selected] : nullptr;
}

bool MeasurementBrowser::select(int row)
{
    if (row < 0 || row >= m_list.size())
        return false;
    m_selected = row;
    return true;
}

bool MeasurementBrowser::deleteSelected()
{
    // When removeAt returns false, the selection stays as it was.
    if (!m_list.removeAt(m_selected))
        return false;
    if (m_list.isEmpty())
        m_selected = -1;
    else
        m_selected = std::min(m_selected, m_list.size() - 1);
    return true;
}

void MeasurementBrowser::clearAll()
{
    m_list.clear();
    m_selected = -1;
}

InternalProbeModel::InternalProbeModel(CKTMeasurementList &list, int units)
    : MeasurementBrowser(list), m_units(units)
{
}

InternalProbeModel::Action InternalProbeModel::applyReading(const ProbeReading &reading)
{
    // Each tick updates the connection state, so one failed read shows the lost-connection text.
    m_connected = reading.ok;
    if (!reading.ok)
        return Action::None;
    m_lastDepth = reading.shownDepth();
    if (!reading.pressed || !reading.held)
        return Action::None;
    // The first held press stores a pending depth. Any later held press, while a depth is still
    // pending, asks for a picture instead and keeps the first depth.
    if (!m_pending) {
        m_pending = reading.heldDepth;
        return Action::None;
    }
    return Action::TakePicture;
}

void InternalProbeModel::measured(const ProbeReading &current)
{
    if (!current.ok)
        return;
    m_connected = true;
    m_lastDepth = current.depth;
    // Measure sets the pending depth from "C" directly, with no held reading involved.
    m_pending = current.depth;
}

std::optional<CKTMeasurement> InternalProbeModel::newMeasurement(const QImage &frame) const
{
    if (!m_pending || frame.isNull())
        return std::nullopt;
    CKTMeasurement m;
    m.value = *m_pending;
    m.units = m_units;
    m.jpegPicture = pictureBytes(frame);
    // A frame that fails to encode gives no measurement, and the pending depth stays.
    if (m.jpegPicture.isEmpty())
        return std::nullopt;
    m.condition = m_condition;
    m.location = m_location;
    m.type = CKTMeasurement::Depth;
    return m;
}

void InternalProbeModel::described(const CKTMeasurement &m)
{
    list().append(m);
    // The condition and location are remembered as defaults for the next new measurement.
    m_condition = m.condition;
    m_location = m.location;
    m_pending.reset();
}

QString InternalProbeModel::focusText()
{
    return QStringLiteral("Focus camera on the flaw and press Measure again to take a picture.");
}

QString InternalProbeModel::lostConnectionText()
{
    return QStringLiteral("Lost Connection to Caviton");
}

QString InternalProbeModel::depthText() const
{
    if (const CKTMeasurement *m = selected())
        return QStringLiteral("Recorded Depth: ") + m->depthText();
    // The order decides what is shown: a reviewed row first, then a lost connection, then the
    // focus prompt, and only then the live depth.
    if (!m_connected)
        return lostConnectionText();
    if (m_pending)
        return focusText();
    return depthReadout(m_lastDepth, m_units);
}

std::optional<CKTMeasurement> VideoProbeModel::newPosition(double degrees, const QImage &frame)
{
    if (frame.isNull())
        return std::nullopt;
    CKTMeasurement m;
    m.value = degrees;
    // Positions are stored with units 0.
    m.units = 0;
    m.type = CKTMeasurement::VideoPosition;
    m.jpegPicture = pictureBytes(frame);
    if (m.jpegPicture.isEmpty())
        return std::nullopt;
    return m;
}

QString VideoProbeModel::positionText(double liveDegrees) const
{
    if (const CKTMeasurement *m = selected())
        return QStringLiteral("Position: ") + m->positionText();
    CKTMeasurement live;
    live.value = liveDegrees;
    return QStringLiteral("Position: ") + live.positionText();
}

QByteArray pictureBytes(const QImage &frame)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode returns an empty array, which callers treat as no picture.
    if (!frame.save(&buffer, "JPEG", 60))
        return QByteArray();
    return bytes;
}

QImage pictureImage(const CKTMeasurement &m)
{
    QImage image;
    // A measurement with no picture, or with undecodable bytes, gives a null image.
    if (m.hasPicture())
        image.loadFromData(m.jpegPicture, "JPEG");
    return image;
}

} // namespace helixor
