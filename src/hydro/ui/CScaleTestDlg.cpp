/*
 * Runs a service dialog that zeroes each enabled bench scale, then once a second zeroes and reads
 * them again. Each step appends a timestamped line per scale to a read-only log. begin does the
 * first tare and starts the timer, and each tick repeats the tare and reads the weights. m_busy
 * keeps a tick from starting while the pauses inside a tare run. m_closed, set when the dialog
 * finishes, stops the work under way.
 */
#include "hydro/ui/CScaleTestDlg.h"

#include "core/Prompter.h"
#include "hydro/HydroBench.h"
#include "hydro/HydroResults.h"

#include <QDateTime>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace helixor
{

CScaleTestDlg::CScaleTestDlg(HydroBench &bench, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_bench(bench), m_prompter(prompter), m_log(new QPlainTextEdit(this)),
      m_close(new QPushButton(QStringLiteral("Close"), this)), m_timer(new QTimer(this)), m_now([] {
          // The defaults use the wall clock and a pause that keeps events flowing; setClock
          // replaces both.
          return QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
      }),
      m_sleep([this](int ms) { pause(ms); })
{
    setWindowTitle(QStringLiteral("Scale Test"));
    m_log->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_log);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    resize(560, 360);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CScaleTestDlg::tick);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // Raised on every close, Esc included, so a tare under way and any later tick stop.
    connect(this, &QDialog::finished, this, [this] {
        m_closed = true;
        m_timer->stop();
    });
}

void CScaleTestDlg::setClock(std::function<QString()> now, std::function<void(int)> sleep)
{
    m_now = std::move(now);
    m_sleep = std::move(sleep);
}

// The pauses between the scales keep the window answering: a tick waits in
// an event loop of its own, and the timer's ticks meanwhile are skipped.
void CScaleTestDlg::pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // Closing the window ends the wait at once instead of after the full pause.
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

bool CScaleTestDlg::tareAll()
{
    for (int j = 0; j < HydroBench::kJackets; ++j) {
        if (!m_bench.jacketEnabled(j))
            continue;
        // Checked before each scale, since the window may have closed during the previous pause.
        if (m_closed)
            return false;
        // A failed tare ends the pass with a message; the scales after it are not zeroed.
        if (!m_bench.scale(j).Tare()) {
            m_prompter.showMessage(QStringLiteral("Error setting zero on scale %1.").arg(j + 1),
                                   Prompter::Icon::Error);
            return false;
        }
        m_log->appendPlainText(
            QStringLiteral("Time: %1, Scale# %2, Tare Completed.").arg(m_now()).arg(j + 1));
        // Each tare is followed by a pause, so two enabled jackets take about two seconds before
        // the reads start.
        m_sleep(1000);
    }
    return true;
}

void CScaleTestDlg::begin(bool startTimer)
{
    // While busy, timer ticks arriving during the tare pauses return at once.
    m_busy = true;
    tareAll();
    m_busy = false;
    if (startTimer && !m_closed)
        m_timer->start();
}

void CScaleTestDlg::tick()
{
    if (m_closed || m_busy)
        return;
    m_busy = true;
    tareAll();
    m_busy = false;
    if (m_closed)
        return;
    m_firstTick = false;
    for (int j = 0; j < HydroBench::kJackets; ++j) {
        if (!m_bench.jacketEnabled(j))
            continue;
        double w = 0.0;
        bool stable = false;
        // A read failure stops the timer before the message, so no further ticks repeat the same
        // error.
        if (!m_bench.scale(j).ReadWeight(w, stable)) {
            m_timer->stop();
            m_prompter.showMessage(QStringLiteral("Error reading data from scale %1.").arg(j + 1),
                                   Prompter::Icon::Error);
            return;
        }
        m_log->appendPlainText(QStringLiteral("Time: %1, Scale# %2, Weight: %3, Stability: %4")
                                   .arg(m_now())
                                   .arg(j + 1)
                                   .arg(formatFixed(w, 1))
                                   .arg(stable ? 1 : 0));
    }
}

} // namespace helixor
