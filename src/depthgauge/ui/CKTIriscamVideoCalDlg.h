#pragma once

#include "depthgauge/IriscamPositionCalibration.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QPushButton;

namespace helixor
{

class CAccelerometerButton;

// "Iriscam Video Position Calibration": the operator turns the Iriscam probe
// one full revolution while the dial follows it; Finish checks the range the
// sensor covered. Opening connects the gauge and starts its stream in
// calibration mode; a failure there closes the window as cancelled.
class CKTIriscamVideoCalDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 100;

    CKTIriscamVideoCalDlg(CCavitonDevice &gauge, Prompter &prompter, QWidget *parent = nullptr);

    // The document's live position data, drawn while the probe turns.
    void setLivePosition(CAccelerometer *live) { m_calibration.setLivePosition(live); }
    // Called once the stream runs (the main window switches its display).
    void setStartedHandler(std::function<void()> handler) { m_started = std::move(handler); }

    // Connects and starts; false when the window is to close as cancelled.
    bool begin();
    // The gauge was connected and its data read (unitData() is valid).
    bool opened() const { return m_opened; }
    // Finish was chosen, whatever the range check said (range() is valid).
    bool finishChosen() const { return m_finishChosen; }
    int exec() override;
    void accept() override; // Finish
    void reject() override; // Cancel

    // Valid after Finish closed the window with OK.
    IriscamPositionCalibration::UnitData unitData() const { return m_unit; }
    CCavitonDevice::PositionRange range() const { return m_range; }
    CAccelerometerButton *dial() const { return m_dial; }
    QPushButton *finishButton() const { return m_finish; }

private:
    void tick();
    void placeAtParentCorner();

    IriscamPositionCalibration m_calibration;
    IriscamPositionCalibration::UnitData m_unit;
    CCavitonDevice::PositionRange m_range;
    CAccelerometerButton *m_dial = nullptr;
    QPushButton *m_finish = nullptr;
    QTimer m_timer;
    std::function<void()> m_started;
    bool m_opened = false;
    bool m_finishChosen = false;
};

} // namespace helixor
