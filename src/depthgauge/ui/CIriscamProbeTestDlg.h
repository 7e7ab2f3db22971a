#pragma once

#include "trace/ProbePositionStatistics.h"

#include <QDialog>

class QLabel;
class QTimer;

namespace helixor
{

class CCavitonDevice;
class Prompter;

// The probe position test for the Iriscam video probe: the gauge's sensor
// values read ten times a second ("N") with their spread and range, as the
// Helixor probe's test shows them.
class CIriscamProbeTestDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTickMilliseconds = 100;

    CIriscamProbeTestDlg(CCavitonDevice &gauge, Prompter &prompter, QWidget *parent = nullptr);

    // Connects (firmware checked) and stops the position stream, then starts
    // reading; false (after the message) when the gauge cannot be used.
    bool begin();
    // One reading; false when the connection was lost (the dialog closes).
    bool tick();
    void resetRange() { m_statistics.resetRange(); }

    // The shown texts, top to bottom.
    QStringList texts() const;

private:
    void show(int x, int y, int reference);

    CCavitonDevice &m_gauge;
    Prompter &m_prompter;
    ProbePositionStatistics m_statistics;
    QTimer *m_timer;
    QLabel *m_rawX;
    QLabel *m_rawY;
    QLabel *m_reference;
    QLabel *m_x;
    QLabel *m_y;
    QLabel *m_xRange;
    QLabel *m_yRange;
};

} // namespace helixor
