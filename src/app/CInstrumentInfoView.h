#pragma once

#include "views/SpeedGauge.h"

#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

namespace helixor
{

// Instrument status: the port the instrument is expected on, whether it is
// connected, and the probe speed gauge with the instrument's numbers,
// redrawn ten times a second from the live values.
class CInstrumentInfoView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRefreshMilliseconds = 100;

    explicit CInstrumentInfoView(QWidget *parent = nullptr);

    // The port the instrument is on; a legacy "COMn" is shown with its device
    // path. A text wider than the pane loses its middle; the tool tip has it whole.
    void setPort(const QString &port);
    void setConnected(bool connected);

    QString portText() const;      // the port with its device path
    QString shownPortText() const; // as it fits the pane now
    QLabel *portLabel() const;
    QString statusText() const;

    // Where the gauge's values come from on every refresh; without a source
    // the gauge rests at zero.
    void setGaugeSource(std::function<SpeedGauge::Values()> source);
    // Reads the source now and repaints the gauge when anything changed.
    void refreshGauge();
    const SpeedGauge::Values &gaugeValues() const { return m_values; }
    // What the gauge draws at its present size.
    SpeedGauge::Plan gaugePlan() const;

    // "COM3" -> "/dev/ttyS2"; anything else unchanged.
    static QString devicePath(const QString &port);

private:
    QLabel *m_port;
    QLabel *m_status;
    QWidget *m_gauge;
    QTimer *m_timer;
    std::function<SpeedGauge::Values()> m_source;
    SpeedGauge::Values m_values;
};

} // namespace helixor
