/*
 * Shows the gauge's raw position sensor values (two axes and a reference) beside the texts kept by
 * m_statistics, redrawn every 100 ms. begin() must run first: it connects, stops the position
 * stream and only then starts the timer, reporting failures through the prompter. Each tick()
 * reads the sensor values directly, feeds them to the statistics and redraws all seven labels
 * through show(); a failed read stops the timer and rejects. texts() returns the same seven label
 * texts, top to bottom.
 */
#include "depthgauge/ui/CIriscamProbeTestDlg.h"

#include "core/Prompter.h"
#include "devices/CCavitonDevice.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace helixor
{

CIriscamProbeTestDlg::CIriscamProbeTestDlg(CCavitonDevice &gauge, Prompter &prompter,
                                           QWidget *parent)
    : QDialog(parent), m_gauge(gauge), m_prompter(prompter), m_timer(new QTimer(this)),
      m_rawX(new QLabel(this)), m_rawY(new QLabel(this)), m_reference(new QLabel(this)),
      m_x(new QLabel(this)), m_y(new QLabel(this)), m_xRange(new QLabel(this)),
      m_yRange(new QLabel(this))
{
    setObjectName(QStringLiteral("iriscamProbeTestDlg"));
    setWindowTitle(QStringLiteral("Iriscam Video probe position sensor test."));
    auto *layout = new QVBoxLayout(this);
    auto *raw = new QFormLayout;
    raw->addRow(QStringLiteral("T1X:"), m_rawX);
    raw->addRow(QStringLiteral("T1Y:"), m_rawY);
    raw->addRow(QStringLiteral("T2:"), m_reference);
    layout->addLayout(raw);
    for (QLabel *l : {m_x, m_y, m_xRange, m_yRange}) {
        l->setMinimumWidth(280);
        layout->addWidget(l);
    }
    auto *buttons = new QHBoxLayout;
    auto *reset = new QPushButton(QStringLiteral("Reset Range"), this);
    reset->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(reset, &QPushButton::clicked, this, &CIriscamProbeTestDlg::resetRange);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_timer, &QTimer::timeout, this, &CIriscamProbeTestDlg::tick);
    // Any close, whether by Close, Esc or reject() after a lost connection, stops the polling.
    connect(this, &QDialog::finished, m_timer, &QTimer::stop);
    // Fills every label before the first reading; the raw values show 0.
    show(0, 0, 0);
}

void CIriscamProbeTestDlg::show(int x, int y, int reference)
{
    m_rawX->setText(QString::number(x));
    m_rawY->setText(QString::number(y));
    m_reference->setText(QString::number(reference));
    m_x->setText(m_statistics.xText());
    m_y->setText(m_statistics.yText());
    m_xRange->setText(m_statistics.xRangeText());
    m_yRange->setText(m_statistics.yRangeText());
}

bool CIriscamProbeTestDlg::begin()
{
    // Both steps must succeed before polling starts; a failure is reported here and the timer
    // stays stopped, leaving the caller to close the dialog.
    if (!m_gauge.Connect(true)) {
        m_prompter.showMessage(QStringLiteral("Could not connect to Caviton."),
                               Prompter::Icon::Error);
        return false;
    }
    if (!m_gauge.StopPositionStream()) {
        m_prompter.showMessage(QStringLiteral("Could not stop Caviton data acquisition stream."),
                               Prompter::Icon::Error);
        return false;
    }
    m_timer->start(kTickMilliseconds);
    return true;
}

bool CIriscamProbeTestDlg::tick()
{
    int first = 0, x = 0, y = 0, reference = 0;
    // Read on this thread at each tick, not through a worker.
    if (!m_gauge.ReadSensorValues(first, x, y, reference)) {
        // The timer stops before the message so no further read is tried once the connection is
        // gone.
        m_timer->stop();
        m_prompter.showMessage(QStringLiteral("Lost connection to Caviton."),
                               Prompter::Icon::Error);
        reject();
        return false;
    }
    m_statistics.addReading(x, y, reference);
    show(x, y, reference);
    return true;
}

QStringList CIriscamProbeTestDlg::texts() const
{
    // Raw values get the same captions their form rows show; the statistics labels already hold
    // their full text.
    return {QStringLiteral("T1X: ") + m_rawX->text(),
            QStringLiteral("T1Y: ") + m_rawY->text(),
            QStringLiteral("T2: ") + m_reference->text(),
            m_x->text(),
            m_y->text(),
            m_xRange->text(),
            m_yRange->text()};
}

} // namespace helixor
