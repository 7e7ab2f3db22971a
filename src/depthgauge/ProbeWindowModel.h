#pragma once

#include "depthgauge/ProbeReading.h"
#include "document/KTMeasurement.h"

#include <QImage>
#include <QString>

#include <optional>

namespace helixor
{

// The part the internal probe window and the Iriscam video window share: the
// list being edited in place, and the live or review state (a row selected
// shows that measurement instead of the probe).
class MeasurementBrowser
{
public:
    explicit MeasurementBrowser(CKTMeasurementList &list) : m_list(list) {}

    CKTMeasurementList &list() { return m_list; }
    const CKTMeasurementList &list() const { return m_list; }
    bool reviewing() const { return m_selected >= 0; }
    int selectedRow() const { return m_selected; }
    const CKTMeasurement *selected() const;

    // A row selected: review. An invalid row changes nothing.
    bool select(int row);
    void liveView() { m_selected = -1; }
    // "Delete Selected Measurement": back to live view when the list empties
    // while a measurement was shown. False when no row is selected.
    bool deleteSelected();
    // "Clear All Measurements" after the Yes; back to live view.
    void clearAll();

private:
    CKTMeasurementList &m_list;
    int m_selected = -1;
};

// The internal probe window without its widgets: a pending depth set by the
// first probe button press (or Measure), a picture with the second.
class InternalProbeModel : public MeasurementBrowser
{
public:
    InternalProbeModel(CKTMeasurementList &list, int units);

    enum class Action { None, TakePicture };

    // A timer tick's reading, in the live state.
    Action applyReading(const ProbeReading &reading);
    // "Measure [F6]" with a pending depth: take the picture; otherwise the
    // caller reads "C" and hands it to measured().
    bool measureTakesPicture() const { return m_pending.has_value(); }
    void measured(const ProbeReading &current);

    // The measurement a picture makes, to be described; nothing without a
    // frame (the pending depth stays).
    std::optional<CKTMeasurement> newMeasurement(const QImage &frame) const;
    // The measurement window's OK: appended, its condition and location kept
    // for the next one. Either way the pending depth is cleared.
    void described(const CKTMeasurement &m);
    void discarded() { m_pending.reset(); }

    bool hasPendingDepth() const { return m_pending.has_value(); }
    double pendingDepth() const { return m_pending.value_or(0.0); }
    int lastCondition() const { return m_condition; }
    int lastLocation() const { return m_location; }
    int units() const { return m_units; }

    // A gauge that could not be selected when the window opened.
    void setConnected(bool on) { m_connected = on; }
    // The depth label: the live readout or the recorded depth.
    QString depthText() const;
    static QString focusText();
    static QString lostConnectionText();

private:
    int m_units;
    std::optional<double> m_pending;
    bool m_connected = true;
    double m_lastDepth = 0.0;
    int m_condition = 0;
    int m_location = 1;
};

// The Iriscam video window without its widgets: positions with pictures.
class VideoProbeModel : public MeasurementBrowser
{
public:
    using MeasurementBrowser::MeasurementBrowser;

    // The measurement "Record Image" makes at an angle in degrees; nothing
    // without a frame.
    static std::optional<CKTMeasurement> newPosition(double degrees, const QImage &frame);
    void described(const CKTMeasurement &m) { list().append(m); }
    // "Position: %.0f°" of the live angle, or of the recorded one.
    QString positionText(double liveDegrees) const;
};

// A camera frame as a measurement keeps it: JPEG of quality 60.
QByteArray pictureBytes(const QImage &frame);
QImage pictureImage(const CKTMeasurement &m);

} // namespace helixor
