#pragma once

#include "depthgauge/ui/CCavitonProbeDlg.h"

#include <functional>
#include <memory>

namespace helixor
{

class CGraphView;
class CHelixorDoc;
class GraphSource;

// The Iriscam video window: pictures of the turning video probe recorded at
// their angle into the given list (edited in place), with the document's
// trace in a single row below showing where the probe looks. The inspection
// form's threading page opens it on its video list and shows the position
// summary after OK; the service menu on a list of its own.
class CCavitonICVideoDlg : public CCavitonProbeDlg
{
    Q_OBJECT
public:
    CCavitonICVideoDlg(CCavitonDevice &gauge, Prompter &prompter, CHelixorDoc &doc,
                       CKTMeasurementList &list, bool simulatedVideo = false,
                       QWidget *parent = nullptr);
    ~CCavitonICVideoDlg() override;

    // Opens the "Iriscam Video Position Calibration" window when the probe's
    // position is not calibrated; true when it was calibrated there.
    void setCalibrationHandler(std::function<bool()> handler) { m_calibrate = std::move(handler); }

    void begin() override;
    void tick() override;
    const VideoProbeModel &model() const { return m_model; }
    CGraphView *traceView() const { return m_traceView; }
    // "Record Image" with a frame of the caller's (tests).
    void recordWith(const QImage &frame);

protected:
    void done(int result) override;
    void refreshReadout() override;
    void record() override;
    void setZero() override;
    void showState() override;

private:
    VideoProbeModel m_model;
    std::unique_ptr<GraphSource> m_source;
    CGraphView *m_traceView = nullptr;
    std::function<bool()> m_calibrate;
    bool m_streaming = false;
};

} // namespace helixor
