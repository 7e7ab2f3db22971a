/*
 * Runs a live oscillator readout. Once begun, a timer fires every kTickMs, and each tick hands one
 * averaged reading to the worker, whose callback writes the value label. Zero calibration and gain
 * changes go through the same worker. done sets m_closing before it waits for the worker, so
 * callbacks that arrive late leave the labels of a closing dialog alone.
 */
#include "depthgauge/ui/CPitDepthMeasurementDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace helixor
{

CPitDepthMeasurementDlg::CPitDepthMeasurementDlg(PitDepthReadout &readout, QWidget *parent)
    : QDialog(parent), m_readout(readout), m_value(new QLabel(this)), m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("pitDepthDlg"));
    setWindowTitle(QStringLiteral("Pit Depth Measurement"));
    m_value->setObjectName(QStringLiteral("oscillator"));
    m_status->setObjectName(QStringLiteral("status"));
    m_value->setMinimumWidth(260);
    QFont font = m_value->font();
    font.setPixelSize(24);
    m_value->setFont(font);
    auto *calibrate = new QPushButton(QStringLiteral("Calibrate Zero"));
    auto *high = new QPushButton(QStringLiteral("High Gain"));
    auto *low = new QPushButton(QStringLiteral("Low Gain"));
    auto *close = new QPushButton(QStringLiteral("Close"));
    calibrate->setObjectName(QStringLiteral("calibrateZero"));
    high->setObjectName(QStringLiteral("highGain"));
    low->setObjectName(QStringLiteral("lowGain"));
    // These are not auto-default, so Enter in the dialog does not start a calibration or change
    // the gain.
    for (QPushButton *b : {calibrate, high, low})
        b->setAutoDefault(false);
    connect(calibrate, &QPushButton::clicked, this, &CPitDepthMeasurementDlg::calibrateZero);
    connect(high, &QPushButton::clicked, this, [this] { setGain(true); });
    connect(low, &QPushButton::clicked, this, [this] { setGain(false); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(calibrate);
    buttons->addWidget(high);
    buttons->addWidget(low);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_value);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    m_timer.setInterval(PitDepthReadout::kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CPitDepthMeasurementDlg::tick);
}

int CPitDepthMeasurementDlg::exec()
{
    begin();
    return QDialog::exec();
}

void CPitDepthMeasurementDlg::begin()
{
    // Without a connection the port is not taken and the timer never starts, so the value label
    // stays empty.
    if (!m_readout.connected())
        return;
    m_readout.takePort();
    m_timer.start();
}

void CPitDepthMeasurementDlg::tick()
{
    // If a reading is still in progress the tick is skipped, so a slow instrument drops ticks
    // instead of queueing them.
    if (m_worker.busy() || !m_readout.connected())
        return;
    m_worker.post<std::optional<double>>([this] { return m_readout.readMean(); },
                                         [this](std::optional<double> mean) {
                                             // An empty result leaves the last value on screen.
                                             if (mean && !m_closing)
                                                 m_value->setText(
                                                     PitDepthReadout::oscillatorText(*mean));
                                         });
}

void CPitDepthMeasurementDlg::calibrateZero()
{
    m_timer.stop();
    m_worker.waitIdle(); // a reading in hand ends first
    // If the stream does not stop, or the tuning below gives no text, the timer stays stopped and
    // the readout stays frozen.
    if (!m_readout.stopStream())
        return;
    m_worker.post<std::optional<QString>>([this] { return m_readout.tuneFrequency(); },
                                          [this](std::optional<QString> text) {
                                              if (!text || m_closing)
                                                  return;
                                              m_status->setText(*text);
                                              m_timer.start();
                                          });
}

void CPitDepthMeasurementDlg::setGain(bool high)
{
    // An empty error string means the gain was set, and the status line keeps its text.
    m_worker.post<QString>([this, high] { return m_readout.setGain(high); },
                           [this](QString error) {
                               if (!m_closing && !error.isEmpty())
                                   m_status->setText(error);
                           });
}

void CPitDepthMeasurementDlg::done(int result)
{
    // The order matters: no new tick is posted, callbacks from this point skip the labels, and no
    // worker job is still using the readout when the dialog closes.
    m_timer.stop();
    m_closing = true;
    m_worker.waitIdle();
    QDialog::done(result);
}

} // namespace helixor
