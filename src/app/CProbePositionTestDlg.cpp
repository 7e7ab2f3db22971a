/*
 * Runs the Probe Test. begin connects to the instrument and stops its acquisition stream. Only
 * then does a timer call tick every kTickMilliseconds. Each tick reads the position sensor, shows
 * the raw X, Y and reference values, and feeds them to the statistics whose texts fill the four
 * lower labels. Reset Range goes to the statistics alone, and closing the dialog stops the timer
 * through its finished signal.
 */
#include "app/CProbePositionTestDlg.h"

#include "core/Prompter.h"
#include "devices/Acquisition.h"
#include "devices/CHelixorXP.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace helixor
{

CProbePositionTestDlg::CProbePositionTestDlg(CHelixorXP &instrument, Acquisition &acquisition,
                                             Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_instrument(instrument), m_acquisition(acquisition), m_prompter(prompter),
      m_timer(new QTimer(this)), m_rawX(new QLabel(this)), m_rawY(new QLabel(this)),
      m_reference(new QLabel(this)), m_x(new QLabel(this)), m_y(new QLabel(this)),
      m_xRange(new QLabel(this)), m_yRange(new QLabel(this))
{
    setObjectName(QStringLiteral("probePositionTestDlg"));
    setWindowTitle(QStringLiteral("Probe Test"));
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
    // With auto-default off, Enter does not clear the ranges when Reset Range has focus; Close
    // keeps its auto-default.
    reset->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(reset, &QPushButton::clicked, this, &CProbePositionTestDlg::resetRange);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_timer, &QTimer::timeout, this, &CProbePositionTestDlg::tick);
    // Readings that never came show as zero until the first one.
    m_rawX->setText(QStringLiteral("0"));
    m_rawY->setText(QStringLiteral("0"));
    m_reference->setText(QStringLiteral("0"));
    m_x->setText(m_statistics.xText());
    m_y->setText(m_statistics.yText());
    m_xRange->setText(m_statistics.xRangeText());
    m_yRange->setText(m_statistics.yRangeText());
    // The instrument is read only while the dialog is up.
    connect(this, &QDialog::finished, m_timer, &QTimer::stop);
}

bool CProbePositionTestDlg::begin()
{
    // Each failure shows its message and returns false before the timer starts, so no tick runs.
    // The stream stopped here is not restarted by this dialog.
    if (!m_instrument.Connect()) {
        m_prompter.showMessage(QStringLiteral("Could not connect to Helixor."),
                               Prompter::Icon::Error);
        return false;
    }
    if (!m_acquisition.StopAcquisition(true)) {
        m_prompter.showMessage(QStringLiteral("Could not stop Helixor data acquisition stream."),
                               Prompter::Icon::Error);
        return false;
    }
    m_timer->start(kTickMilliseconds);
    return true;
}

bool CProbePositionTestDlg::tick()
{
    int baseline = 0, x = 0, y = 0, reference = 0;
    // The timer is stopped before the message so no further tick fires while the message box's
    // loop runs; reject then ends exec with Rejected.
    if (!m_instrument.ReadPositionSensor(baseline, x, y, reference)) {
        m_timer->stop();
        m_prompter.showMessage(QStringLiteral("Lost connection to Helixor."),
                               Prompter::Icon::Error);
        reject();
        return false;
    }
    // The count rises only for successful reads.
    ++m_readings;
    m_rawX->setText(QString::number(x));
    m_rawY->setText(QString::number(y));
    m_reference->setText(QString::number(reference));
    // The statistics take the reading before their texts are read back, so the shown spread
    // already includes this sample.
    m_statistics.addReading(x, y, reference);
    m_x->setText(m_statistics.xText());
    m_y->setText(m_statistics.yText());
    m_xRange->setText(m_statistics.xRangeText());
    m_yRange->setText(m_statistics.yRangeText());
    return true;
}

void CProbePositionTestDlg::resetRange()
{
    // Only the statistics change here; the labels keep the old range until the next tick rewrites
    // them.
    m_statistics.resetRange();
}

QStringList CProbePositionTestDlg::texts() const
{
    // The raw values get their captions prepended here, because in the form layout the captions
    // are separate labels.
    return {QStringLiteral("T1X: ") + m_rawX->text(),
            QStringLiteral("T1Y: ") + m_rawY->text(),
            QStringLiteral("T2: ") + m_reference->text(),
            m_x->text(),
            m_y->text(),
            m_xRange->text(),
            m_yRange->text()};
}

} // namespace helixor
