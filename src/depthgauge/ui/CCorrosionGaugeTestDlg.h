#pragma once

#include "depthgauge/ExternalProbeRecorder.h"
#include "depthgauge/GaugeWorker.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QPlainTextEdit;

namespace helixor
{

class CCavitonDevice;

// "Caviton External Probe": depths of the external probe collected into one
// text. The inspection form's external page appends recordedText() to its
// own text after OK; the service menu keeps nothing.
class CCorrosionGaugeTestDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 250;

    CCorrosionGaugeTestDlg(CCavitonDevice &gauge, int units, QWidget *parent = nullptr);

    int exec() override;
    void begin();
    void tick();
    void measure();
    void setZero();
    void clear();

    QString recordedText() const { return m_recorder.recordedText(); }
    QLabel *readout() const { return m_readout; }
    QPlainTextEdit *recordedField() const { return m_recorded; }
    GaugeWorker &worker() { return m_worker; }
    bool timerRunning() const { return m_timer.isActive(); }

protected:
    void done(int result) override;

private:
    void refresh();

    CCavitonDevice &m_gauge;
    ExternalProbeRecorder m_recorder;
    GaugeWorker m_worker;
    QTimer m_timer;
    bool m_closing = false;
    QLabel *m_readout;
    QPlainTextEdit *m_recorded;
};

} // namespace helixor
