#pragma once

#include "depthgauge/GaugeWorker.h"
#include "depthgauge/PitDepthReadout.h"

#include <QDialog>
#include <QTimer>

class QLabel;

namespace helixor
{

// "Pit Depth Measurement": a service view of the Helixor instrument's
// oscillator, with its zero calibration and gain. The readings, the tuning
// and the gain run on the window's worker, so that an instrument that stops
// answering slows the readout instead of freezing the window.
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
    GaugeWorker &worker() { return m_worker; }

protected:
    void done(int result) override;

private:
    PitDepthReadout &m_readout;
    GaugeWorker m_worker;
    QTimer m_timer;
    bool m_closing = false;
    QLabel *m_value;
    QLabel *m_status;
};

} // namespace helixor
