#pragma once

#include "depthgauge/PitDepthReadout.h"

#include <QDialog>
#include <QTimer>

class QLabel;

namespace helixor
{

// "Pit Depth Measurement": a service view of the Helixor instrument's
// oscillator, with its zero calibration and gain. The instrument reports its
// failures to the window's thread, so its exchanges stay on that thread; a
// failed exchange closes the instrument's port, after which the ticks stop
// asking.
class CPitDepthMeasurementDlg : public QDialog
{
    Q_OBJECT
public:
    CPitDepthMeasurementDlg(PitDepthReadout &readout, QWidget *parent = nullptr);

    int exec() override;
    void begin();
    void tick();
    void calibrateZero();
    void setGain(bool high);

    QLabel *valueLabel() const { return m_value; }
    QLabel *statusLabel() const { return m_status; }
    bool timerRunning() const { return m_timer.isActive(); }

protected:
    void done(int result) override;

private:
    PitDepthReadout &m_readout;
    QTimer m_timer;
    bool m_inTick = false;
    QLabel *m_value;
    QLabel *m_status;
};

} // namespace helixor
