#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace helixor
{

class CHydroAcqDataNode;
class HydroChart;
class HydroTestRun;

// "Hydro Test": the live window of a test run. The run's one-second tick
// comes from the window's timer; tests step tick() themselves.
class CHydroAcqTestDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;
    static constexpr int kChartHeight = 300;
    static constexpr int kChartPoints = 1200;
    static constexpr double kMissing = -99999.0;

    CHydroAcqTestDlg(HydroTestRun &run, QWidget *parent = nullptr);
    ~CHydroAcqTestDlg() override;

    // Zeroes the scales and, when that worked, starts the timer (unless
    // startTimer is false: a test steps the ticks itself).
    bool begin(bool startTimer = true);
    void tick();

    HydroChart &chart() { return *m_chart; }
    QTimer *timer() const { return m_timer; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *maximumLabel() const { return m_maximum; }
    QLabel *valuesLabel() const { return m_values; }
    QPushButton *button() const { return m_button; }

public slots:
    void reject() override;

private:
    void onButton();
    void addToChart(const CHydroAcqDataNode &sample);
    void refresh();

    HydroTestRun &m_run;
    HydroChart *m_chart;
    QLabel *m_status;
    QLabel *m_maximum;
    QLabel *m_values;
    QPushButton *m_button;
    QTimer *m_timer;
};

} // namespace helixor
