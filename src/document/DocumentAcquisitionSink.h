#pragma once

#include "devices/AcquisitionSink.h"

#include <atomic>
#include <functional>

namespace helixor
{

class CHelixorDoc;

// The document's side of the acquisition stream: samples go into the trace of
// the current data source (under the trace's lock), position readings into
// the live position data. The display values the thread sets (zoom, baseline
// removal) are kept here as atomics; the window's thread takes them into the
// document with applyDisplayValues() on its refresh timer and at Stop Recording.
class DocumentAcquisitionSink final : public AcquisitionSink
{
public:
    explicit DocumentAcquisitionSink(CHelixorDoc &doc);

    void positionRange(int &minX, int &maxX, int &minY, int &maxY) const override;
    void AddPositionReading(int x, int y) override;
    void addRecentAngle(float degrees) override;
    double calibrationCrackHeight() const override;
    double baselineRemoval() const override { return m_baseline.load(); }
    void setBaselineRemoval(double value) override;
    void setZoom(double zoom) override;
    void AddSample(int signal, int angle) override;
    void communicationLost() override
    {
        if (m_lost)
            m_lost();
    }
    // Told, on the acquisition thread, when the stream lost the instrument
    // (after the message, with the port closed): the automation clients.
    void setCommunicationLostHandler(std::function<void()> handler) { m_lost = std::move(handler); }

    // Stops taking samples after this many (0: no limit), so that a recording
    // of a given length ends exactly on its last sample.
    void setSampleLimit(int limit) { m_limit = limit; }
    // Starts a new count for a new recording.
    void resetCount() { m_recorded = 0; }
    int recorded() const { return m_recorded.load(); }
    bool full() const { return m_limit > 0 && m_recorded.load() >= m_limit; }

    // On the window's thread: the zoom and baseline the thread set, when it
    // set them since the last call.
    void applyDisplayValues();

private:
    CHelixorDoc &m_doc;
    std::atomic<double> m_baseline{0.0};
    std::atomic<double> m_zoom{1.0};
    std::atomic<bool> m_displayChanged{false};
    std::atomic<int> m_recorded{0};
    std::atomic<int> m_limit{0};
    std::function<void()> m_lost;
};

} // namespace helixor
