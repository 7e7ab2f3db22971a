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
    if (!m_readout.connected())
        return;
    m_readout.takePort();
    m_timer.start();
}

void CPitDepthMeasurementDlg::tick()
{
    // A failure's message runs a modal loop in which the timer fires again.
    if (m_inTick || !m_readout.connected())
        return;
    m_inTick = true;
    const std::optional<double> mean = m_readout.readMean();
    m_inTick = false;
    if (mean)
        m_value->setText(PitDepthReadout::oscillatorText(*mean));
}

void CPitDepthMeasurementDlg::calibrateZero()
{
    m_timer.stop();
    const std::optional<QString> text = m_readout.calibrateZero();
    if (!text)
        return;
    m_status->setText(*text);
    m_timer.start();
}

void CPitDepthMeasurementDlg::setGain(bool high)
{
    const QString error = m_readout.setGain(high);
    if (!error.isEmpty())
        m_status->setText(error);
}

void CPitDepthMeasurementDlg::done(int result)
{
    m_timer.stop();
    QDialog::done(result);
}

} // namespace helixor
