#pragma once

namespace helixor
{

// Where the acquisition thread delivers what it decodes. The thread knows
// nothing of the inspection document; the document (or a headless recorder)
// implements this, the way a session takes packets from an instrument driver.
//
// Every call comes from the acquisition thread. Implementations write the
// trace under its own lock; the position data and the display values are read
// by the window's timers without a lock, one reading behind at worst.
class AcquisitionSink
{
public:
    virtual ~AcquisitionSink() = default;

    // The position sensor's calibrated range, read for every frame.
    virtual void positionRange(int &minX, int &maxX, int &minY, int &maxY) const = 0;
    // Position calibration mode: one reading for the range and the path picture.
    virtual void AddPositionReading(int x, int y) = 0;
    // Every decoded frame's probe direction, for the ring of recent angles.
    virtual void addRecentAngle(float degrees) = 0;

    // Recording: the display's zero line follows the smallest signal recorded,
    // and the first recorded sample resets the zoom to the calibration crack.
    virtual double calibrationCrackHeight() const = 0;
    virtual double baselineRemoval() const = 0;
    virtual void setBaselineRemoval(double value) = 0;
    virtual void setZoom(double zoom) = 0;
    // One recorded sample into the trace of the current data source.
    virtual void AddSample(int signal, int angle) = 0;

    // The link was lost: the message has been dismissed and the port closed.
    // The document tells automation clients here.
    virtual void communicationLost() {}
};

} // namespace helixor
