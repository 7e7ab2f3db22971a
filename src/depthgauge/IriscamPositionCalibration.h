#pragma once

#include "core/DateValue.h"
#include "devices/CCavitonDevice.h"

#include <QString>

#include <functional>

namespace helixor
{

class CAccelerometer;
class Prompter;

// The Iriscam video position calibration: the gauge's position sensor learns
// the circle its readings describe while the operator turns the probe once.
// Widget-free; the calibration window shows the instructions and the dial
// and calls these steps.
class IriscamPositionCalibration
{
public:
    static constexpr int kMinimumRange = 350; // whatever the probe
    static constexpr int kDepthGaugeProbeType = 3;

    // What the document keeps of the gauge with its calibration.
    struct UnitData {
        QString unitId;
        int firmwareVersion = 0;
        double onTimeDays = 0.0;
        DateValue calibrationDate;
    };

    IriscamPositionCalibration(CCavitonDevice &gauge, Prompter &prompter);
    ~IriscamPositionCalibration();

    // The live position data the stream draws into while it runs (the
    // document's, which the position calibration display shows); cleared
    // when the calibration opens. Set it before open().
    void setLivePosition(CAccelerometer *live) { m_live = live; }
    // One reading of the stream into live position data: its point in the
    // picture, the range and the ring of recent angles.
    static void plotReading(CAccelerometer &live, int x, int y, int quarterDegrees);

    // Connects (firmware checked), stops a running stream, reads the unit's
    // data, puts the gauge in calibration mode and starts the stream in it.
    // False when the window is to close as cancelled.
    bool open(UnitData &unit);
    // The dial's angle in degrees.
    double dialAngle() const { return m_gauge.currentAngle.load() / 4.0; }
    // Ends the stream and calibration mode, gives the range the probe covered
    // and checks it; false (after the check's message) when it cannot be used.
    bool finish(CCavitonDevice::PositionRange &range);
    // Ends the stream; nothing is kept.
    void cancel();

    // The depth gauge's check of a learned range: empty when usable,
    // otherwise the message for the user.
    static QString checkRange(const CCavitonDevice::PositionRange &range);

private:
    CCavitonDevice &m_gauge;
    Prompter &m_prompter;
    void endStream();

    CAccelerometer *m_live = nullptr;
    bool m_streaming = false;
};

} // namespace helixor
