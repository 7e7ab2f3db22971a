#pragma once

#include "depthgauge/GaugeWorker.h"
#include "depthgauge/ProbeWindowModel.h"
#include "depthgauge/VideoCapture.h"

#include <QDialog>
#include <QTimer>

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace helixor
{

class CCavitonDevice;
class CKTMeasurementsGrid;
class CVideoView;
class Prompter;

// What the internal probe window and the Iriscam video window share: the
// live picture and the recorded one, the readout, the LED slider, the list
// of recorded measurements with review, delete and clear, and the buttons
// with their keys. Every gauge exchange runs on the window's gauge worker.
class CCavitonProbeDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 250;

    // Starts the video and the gauge, then runs the window: Accepted on
    // "Save Data to Form".
    int exec() override;
    // The opening steps without the modal loop (tests).
    virtual void begin() = 0;
    // One timer tick (tests call it directly).
    virtual void tick() = 0;

    QLabel *readout() const { return m_readout; }
    CKTMeasurementsGrid *grid() const { return m_grid; }
    QGroupBox *videoFrame() const { return m_videoFrame; }
    QGroupBox *measurementFrame() const { return m_measurementFrame; }
    QSlider *ledSlider() const { return m_led; }
    QPushButton *recordButton() const { return m_record; }
    VideoCapture &capture() { return m_capture; }
    GaugeWorker &worker() { return m_worker; }
    bool timerRunning() const { return m_timer.isActive(); }

    // The buttons' work, callable without clicks.
    void deleteSelected();
    void clearAll();
    void liveView();
    void selectRow(int row);

protected:
    CCavitonProbeDlg(CCavitonDevice &gauge, Prompter &prompter, MeasurementBrowser &browser,
                     bool simulatedVideo, bool video, QWidget *parent);
    void done(int result) override;

    // Builds the window; lower holds the video window's trace view.
    void build(const QString &title, const QString &recordText, const QString &listTitle,
               QWidget *lower);
    void startVideo();
    void startTimer() { m_timer.start(kTickMs); }
    void refreshList();
    // The readout's text in the current state.
    virtual void refreshReadout() = 0;
    virtual void record() = 0;
    virtual void setZero() = 0;
    virtual void showState();
    // Opens the measurement window on m; true on OK. The timer waits meanwhile,
    // so that no reading comes in while the operator describes one.
    bool describe(CKTMeasurement &m);
    // "H" while the slider moves, "H" and "J" when it is let go.
    void brightnessMoved(int value);
    void brightnessReleased();

    CCavitonDevice &m_gauge;
    Prompter &m_prompter;
    MeasurementBrowser &m_browser;
    GaugeWorker m_worker;
    QTimer m_timer;
    VideoCapture m_capture;
    bool m_video;
    bool m_describing = false;
    bool m_closing = false;
    CVideoView *m_view = nullptr;
    QLabel *m_picture = nullptr;
    QGroupBox *m_videoFrame = nullptr;
    QGroupBox *m_measurementFrame = nullptr;
    QLabel *m_readout = nullptr;
    QSlider *m_led = nullptr;
    CKTMeasurementsGrid *m_grid = nullptr;
    QPushButton *m_record = nullptr;
};

} // namespace helixor
