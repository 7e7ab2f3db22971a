#pragma once

#include "trace/ProbePositionStatistics.h"

#include <QDialog>

class QLabel;
class QTimer;

namespace helixor
{

class Acquisition;
class CHelixorXP;
class Prompter;

// "Probe Test": reads the probe's position sensor ten times a second and
// shows the raw values with their spread, so a technician can see a probe
// that wobbles or does not answer.
class CProbePositionTestDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTickMilliseconds = 100;

    CProbePositionTestDlg(CHelixorXP &instrument, Acquisition &acquisition, Prompter &prompter,
                          QWidget *parent = nullptr);

    // Connects and stops the stream, then starts reading; false (after the
    // message) when the instrument cannot be used, and nothing runs.
    bool begin();
    // One reading; false when the connection was lost (the dialog closes).
    bool tick();
    void resetRange();

    int readings() const { return m_readings; }
    // The shown texts, top to bottom.
    QStringList texts() const;
    const ProbePositionStatistics &statistics() const { return m_statistics; }

private:
    CHelixorXP &m_instrument;
    Acquisition &m_acquisition;
    Prompter &m_prompter;
    ProbePositionStatistics m_statistics;
    QTimer *m_timer;
    int m_readings = 0;
    QLabel *m_rawX;
    QLabel *m_rawY;
    QLabel *m_reference;
    QLabel *m_x;
    QLabel *m_y;
    QLabel *m_xRange;
    QLabel *m_yRange;
};

} // namespace helixor
