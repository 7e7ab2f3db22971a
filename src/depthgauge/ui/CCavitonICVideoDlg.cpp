/*
 * Runs the Iriscam video window on top of CCavitonProbeDlg. On the gauge worker it selects the
 * Iriscam probe, may call the calibration handler, and then starts a position stream; after that
 * each tick refreshes the angle readout and repaints the trace view. VideoGraphSource gives the
 * trace view the document's graph data in single-row display, with the gauge's current angle and
 * this window's streaming flag. Recording pairs the latest balanced frame with the current
 * relative angle, and a measurement enters the model only when its description is accepted.
 */
#include "depthgauge/ui/CCavitonICVideoDlg.h"

#include "devices/CCavitonDevice.h"
#include "views/DocumentGraphData.h"
#include "views/ui/CGraphView.h"

#include <QLabel>
#include <QSlider>

#include <cmath>

namespace helixor
{

namespace
{
// The displayType every graph data of this window carries.
constexpr int kSingleRowDisplay = 5;

// The document's trace in a single row, its live angle the video probe's.
class VideoGraphSource final : public DocumentGraphSource
{
public:
    VideoGraphSource(CHelixorDoc &doc, CCavitonDevice &gauge, const bool &streaming)
        : DocumentGraphSource(doc), m_gauge(gauge), m_streaming(streaming)
    {
    }
    GraphData graphData() const override
    {
        GraphData d = DocumentGraphSource::graphData();
        d.displayType = kSingleRowDisplay;
        d.live.videoStreaming = m_streaming;
        // lround rounds halves away from zero: 12.5 gives 13, -12.5 gives -13.
        d.live.videoAngle = int(std::lround(m_gauge.relativeAngleDegrees()));
        return d;
    }

private:
    CCavitonDevice &m_gauge;
    // A reference to the dialog's m_streaming, read on each graphData call, so the source must not
    // outlive the dialog.
    const bool &m_streaming;
};
} // namespace

// The base only stores the reference to m_model, which is constructed after it; true makes this
// the video layout, with the smaller readout font and the grid's video form.
CCavitonICVideoDlg::CCavitonICVideoDlg(CCavitonDevice &gauge, Prompter &prompter, CHelixorDoc &doc,
                                       CKTMeasurementList &list, bool simulatedVideo,
                                       QWidget *parent)
    : CCavitonProbeDlg(gauge, prompter, m_model, simulatedVideo, true, parent), m_model(list)
{
    setObjectName(QStringLiteral("cavitonVideoDlg"));
    // Created before the view is given it; m_streaming is passed by reference so later changes
    // show in the trace.
    m_source = std::make_unique<VideoGraphSource>(doc, gauge, m_streaming);
    // Created without a parent; build's layout reparents it to the dialog, and the destructor
    // deletes it before m_source is destroyed.
    m_traceView = new CGraphView;
    m_traceView->setObjectName(QStringLiteral("videoTraceView"));
    m_traceView->state().setEmbedded(true);
    m_traceView->setSource(m_source.get());
    m_traceView->setMinimumHeight(160);
    build(QStringLiteral("Iriscam Video"), QStringLiteral("Record Image [F6]"),
          QStringLiteral("Recorded Images"), m_traceView);
}

CCavitonICVideoDlg::~CCavitonICVideoDlg()
{
    // The view goes before the source it reads.
    delete m_traceView;
}

void CCavitonICVideoDlg::begin()
{
    // Video starts first, so the picture runs even when the gauge cannot be opened.
    startVideo();
    struct Opened {
        bool ok = false;
        int brightness = -1;
        bool calibrated = false;
    };
    m_worker.post<Opened>(
        [this] {
            Opened o;
            // SelectProbe runs only after a successful Detect; brightness is -1 when it cannot be
            // read.
            o.ok = m_gauge.Detect() && m_gauge.SelectProbe(CCavitonDevice::IriscamProbe);
            if (o.ok && !m_gauge.ReadBrightness(o.brightness))
                o.brightness = -1;
            o.calibrated = m_gauge.positionCalibrated.load();
            return o;
        },
        [this](Opened o) {
            // Closing, or the gauge was not opened: no stream and no timer, so the readout keeps
            // the text set at the end of begin.
            if (m_closing || !o.ok)
                return;
            if (o.brightness >= 0)
                m_led->setValue(o.brightness);
            // The calibration window runs before the stream is started, and its result is not used
            // here.
            if (!o.calibrated && m_calibrate)
                m_calibrate();
            m_worker.post<bool>(
                [this] { return m_gauge.StartPositionStream(CCavitonDevice::NormalStream); },
                [this](bool started) {
                    if (m_closing)
                        return;
                    // The timer starts even when the stream did not; m_streaming false then shows
                    // in the trace view.
                    m_streaming = started;
                    startTimer();
                });
        });
    // Runs straight after posting, before the worker's result, with the angle the gauge holds at
    // that moment.
    refreshReadout();
}

void CCavitonICVideoDlg::tick()
{
    // The readout stays frozen on the recorded measurement while reviewing; the trace is repainted
    // in both states.
    if (!m_model.reviewing())
        refreshReadout();
    m_traceView->update();
}

void CCavitonICVideoDlg::record()
{
    // Ignored in review and while the measurement window is open, so F6 cannot start a second
    // description.
    if (m_model.reviewing() || m_describing)
        return;
    recordWith(m_capture.grabFrame());
}

void CCavitonICVideoDlg::recordWith(const QImage &frame)
{
    std::optional<CKTMeasurement> m =
        VideoProbeModel::newPosition(m_gauge.relativeAngleDegrees(), frame);
    if (!m)
        return;
    // Cancelling the description drops the measurement, and the list is still refreshed.
    if (describe(*m))
        m_model.described(*m);
    refreshList();
}

void CCavitonICVideoDlg::setZero()
{
    if (!m_model.reviewing())
        m_gauge.SetZeroAngle();
}

void CCavitonICVideoDlg::showState()
{
    CCavitonProbeDlg::showState();
    const CKTMeasurement *m = m_model.selected();
    // In live view the flag is false and the position 0.
    m_traceView->state().setRecordedPosition(m != nullptr, m ? int(std::lround(m->value)) : 0);
    m_traceView->update();
}

void CCavitonICVideoDlg::refreshReadout()
{
    m_readout->setText(m_model.positionText(m_gauge.relativeAngleDegrees()));
}

void CCavitonICVideoDlg::done(int result)
{
    // The timer stops and m_closing is set before waiting, so pending results return early and no
    // tick posts new work.
    m_timer.stop();
    m_closing = true;
    m_worker.waitIdle();
    // Stops the stream whether this window started it or the gauge reports one running.
    if (m_streaming || m_gauge.isStreamRunning())
        m_gauge.StopPositionStream();
    m_streaming = false;
    // Detaches the view from m_source so no later paint reads it, then the base releases the
    // video.
    m_traceView->setSource(nullptr);
    m_traceView->hide();
    CCavitonProbeDlg::done(result);
}

} // namespace helixor
