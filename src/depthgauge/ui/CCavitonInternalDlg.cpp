/*
 * Runs the internal probe window. On the gauge worker it opens the gauge with the internal probe,
 * then on each tick posts a probe reading for InternalProbeModel to apply, taking a picture from
 * the latest video frame when the model asks for one. Measure either takes a picture at once or
 * reads the current depth, as the model decides. A picture becomes a measurement only through
 * describe; on cancel the model is told to discard it.
 */
#include "depthgauge/ui/CCavitonInternalDlg.h"

#include "devices/CCavitonDevice.h"

#include <QLabel>
#include <QSlider>

namespace helixor
{

CCavitonInternalDlg::CCavitonInternalDlg(CCavitonDevice &gauge, Prompter &prompter,
                                         CKTMeasurementList &list, int units, bool simulatedVideo,
                                         QWidget *parent)
    : CCavitonProbeDlg(gauge, prompter, m_model, simulatedVideo, false, parent),
      m_model(list, units)
{
    setObjectName(QStringLiteral("cavitonInternalDlg"));
    // No lower widget: this window has no trace view.
    build(QStringLiteral("Caviton Internal Probe"), QStringLiteral("Measure [F6]"),
          QStringLiteral("Recorded Measurements"), nullptr);
}

void CCavitonInternalDlg::begin()
{
    startVideo();
    struct Opened {
        bool ok = false;
        int brightness = -1;
    };
    m_worker.post<Opened>(
        [this] {
            Opened o;
            o.ok = m_gauge.Detect() && m_gauge.SelectProbe(CCavitonDevice::InternalProbe);
            if (o.ok && !m_gauge.ReadBrightness(o.brightness))
                o.brightness = -1;
            return o;
        },
        [this](Opened o) {
            if (m_closing)
                return;
            // The model learns a failed opening too, so the readout can show it.
            m_model.setConnected(o.ok);
            if (o.brightness >= 0)
                m_led->setValue(o.brightness);
            // Ticks run only with an opened gauge.
            if (o.ok)
                startTimer();
            refreshReadout();
        });
}

void CCavitonInternalDlg::tick()
{
    // Ticks are dropped rather than queued while any gauge exchange is pending, so a slow gauge
    // builds no backlog.
    if (m_describing || m_worker.busy() || m_model.reviewing())
        return;
    m_worker.post<ProbeReading>([this] { return readProbe(m_gauge); },
                                [this](ProbeReading r) {
                                    // Review is checked again, because the operator may have
                                    // selected a row while the reading was under way.
                                    if (m_closing || m_model.reviewing())
                                        return;
                                    if (m_model.applyReading(r) ==
                                        InternalProbeModel::Action::TakePicture)
                                        takeLivePicture();
                                    refreshReadout();
                                });
}

void CCavitonInternalDlg::record()
{
    if (m_model.reviewing() || m_describing)
        return;
    if (m_model.measureTakesPicture()) {
        takeLivePicture();
        return;
    }
    // Otherwise the current depth is read on the worker and handed to the model as a measured
    // reading.
    m_worker.post<ProbeReading>([this] { return readCurrentDepth(m_gauge); },
                                [this](ProbeReading r) {
                                    if (m_closing)
                                        return;
                                    m_model.measured(r);
                                    refreshReadout();
                                });
}

void CCavitonInternalDlg::takeLivePicture()
{
    takePicture(m_capture.grabFrame());
}

void CCavitonInternalDlg::takePicture(const QImage &frame)
{
    std::optional<CKTMeasurement> m = m_model.newMeasurement(frame);
    if (!m)
        return; // no frame: the depth stays pending
    // describe stops the timer meanwhile, so no reading reaches the model while the depth waits
    // for its picture.
    if (describe(*m))
        m_model.described(*m);
    else
        m_model.discarded();
    refreshList();
}

void CCavitonInternalDlg::setZero()
{
    // Zeroing is a gauge exchange, so it runs on the worker; nothing comes back.
    if (!m_model.reviewing())
        m_worker.post([this] { m_gauge.SetZero(); });
}

void CCavitonInternalDlg::refreshReadout()
{
    m_readout->setText(m_model.depthText());
}

} // namespace helixor
