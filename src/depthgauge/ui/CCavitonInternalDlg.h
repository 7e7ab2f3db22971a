#pragma once

#include "depthgauge/ui/CCavitonProbeDlg.h"

namespace helixor
{

// "Caviton Internal Probe": depths of the internal probe, each with a
// picture from its camera, recorded into the given list (edited in place).
// The inspection form's internal page opens it on its depth list and shows
// the list's depth summary after OK; the service menu on a list of its own.
class CCavitonInternalDlg : public CCavitonProbeDlg
{
    Q_OBJECT
public:
    CCavitonInternalDlg(CCavitonDevice &gauge, Prompter &prompter, CKTMeasurementList &list,
                        int units, bool simulatedVideo = false, QWidget *parent = nullptr);

    void begin() override;
    void tick() override;
    const InternalProbeModel &model() const { return m_model; }
    // The picture step with a frame of the caller's (tests): a frame is
    // taken from the video otherwise.
    void takePicture(const QImage &frame);

protected:
    void refreshReadout() override;
    void record() override;
    void setZero() override;

private:
    void takeLivePicture();

    InternalProbeModel m_model;
};

} // namespace helixor
