/*
 * Drives the live hydro test window for one HydroTestRun. The constructor builds a chart with one
 * series per jacket, three text lines and one button, and registers a callback so each sample the
 * run reports is added to the chart. begin() opens the run and starts the timer. Each timer tick
 * calls the run's Tick and then refreshes the labels from the run's status, maximum and
 * current-value texts. What the button does is decided by the run's PressButton. The destructor
 * clears the sample callback so the run never calls into a destroyed window.
 */
#include "hydro/ui/CHydroAcqTestDlg.h"

#include "hydro/HydroTestRun.h"
#include "hydro/ui/HydroChart.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace helixor
{

namespace
{

// Bold Arial at a fixed pixel size, so the status line (18) stands out above the two figure lines
// (16).
QFont lineFont(int pixels)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

} // namespace

CHydroAcqTestDlg::CHydroAcqTestDlg(HydroTestRun &run, QWidget *parent)
    : QDialog(parent), m_run(run), m_status(new QLabel(this)), m_maximum(new QLabel(this)),
      m_values(new QLabel(this)), m_button(new QPushButton(QStringLiteral("Abort Test"), this)),
      m_timer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Hydro Test"));
    QStringList names;
    for (int j = 0; j < run.jacketCount(); ++j)
        names << QStringLiteral("Jacket %1").arg(j + 1);
    m_chart = new HydroChart(names, 7500, this);
    m_chart->view()->setFixedHeight(kChartHeight);
    m_status->setFont(lineFont(18));
    m_maximum->setFont(lineFont(16));
    m_values->setFont(lineFont(16));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_chart->view());
    layout->addWidget(m_status);
    layout->addWidget(m_maximum);
    layout->addWidget(m_values);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_button);
    layout->addLayout(buttons);
    resize(900, 460);

    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &CHydroAcqTestDlg::tick);
    connect(m_button, &QPushButton::clicked, this, &CHydroAcqTestDlg::onButton);
    // The lambda captures this, which is why the destructor must reset the callback before the
    // window goes away.
    m_run.setSampleAdded([this](const CHydroAcqDataNode &s) { addToChart(s); });
    refresh();
}

CHydroAcqTestDlg::~CHydroAcqTestDlg()
{
    m_run.setSampleAdded({});
}

bool CHydroAcqTestDlg::begin(bool startTimer)
{
    m_status->setText(m_run.statusText());
    // Open's result alone decides whether the timer runs; on failure the window stays up, and
    // refresh shows the run's status text.
    const bool opened = m_run.Open();
    refresh();
    if (opened && startTimer)
        m_timer->start();
    return opened;
}

void CHydroAcqTestDlg::tick()
{
    m_run.Tick();
    // The run decides when it no longer needs ticks; stopping here keeps later timeouts from
    // reaching a finished run.
    if (!m_run.timerActive())
        m_timer->stop();
    refresh();
}

void CHydroAcqTestDlg::refresh()
{
    m_status->setText(m_run.statusText());
    const bool failed = m_run.state() == HydroTestRun::FailedOrAborted;
    QPalette p = m_status->palette();
    // Red only in the FailedOrAborted state; every other state, including a test still running,
    // shows green.
    p.setColor(QPalette::WindowText, failed ? QColor(255, 0, 0) : QColor(0, 180, 0));
    m_status->setPalette(p);
    m_maximum->setText(m_run.maximumLine());
    m_values->setText(m_run.currentValuesLine());
    m_button->setText(m_run.buttonText());
}

void CHydroAcqTestDlg::addToChart(const CHydroAcqDataNode &s)
{
    for (int j = 0; j < s.jacketCount(); ++j) {
        if (QLineSeries *series = m_chart->series(j);
            series && series->count() < kChartPoints && s.expansion(j) != kMissing)
            series->append(s.time(), s.expansion(j));
    }
    if (m_chart->pressureSeries()->count() < kChartPoints && s.pressure() != kMissing)
        m_chart->pressureSeries()->append(s.time(), s.pressure());
    // After 120 seconds the time axis switches to automatic once; the check keeps it from being
    // set again on each later sample.
    if (s.time() > 120.0 && !m_chart->timeAutomatic())
        m_chart->setTimeAutomatic(true);
    m_chart->rescale();
}

void CHydroAcqTestDlg::onButton()
{
    // CloseOk accepts. CloseCancel stops the timer and goes straight to QDialog::reject, past this
    // class's override. None leaves the window open.
    switch (m_run.PressButton()) {
    case HydroTestRun::ButtonAction::CloseOk:
        m_timer->stop();
        accept();
        break;
    case HydroTestRun::ButtonAction::CloseCancel:
        m_timer->stop();
        QDialog::reject();
        break;
    case HydroTestRun::ButtonAction::None:
        break;
    }
}

void CHydroAcqTestDlg::reject()
{
    // Closing the window any other way is a Cancel; a running test stops first.
    m_timer->stop();
    QDialog::reject();
}

} // namespace helixor
