#pragma once
// The calibration wizard walked from page 1 to Finish against the simulated
// instrument of `helixor --simulate`. The simulated hand follows the steps,
// told to move faster than a person would; the walk goes on when the probe
// panel says so, and each page's timer is stepped here once the instrument's
// data show the probe where the panel says it is.
#include "../app/AppWindow.h"

#include "app/SimulatedProbePanel.h"
#include "calibration/ui/CCalWizPages.h"
#include "calibration/ui/CCalWizPropertySheet.h"
#include "document/HelixorDoc.h"
#include "session/InstrumentSession.h"
#include "simulation/ProbeControl.h"
#include "trace/AngularTrace.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

#include <functional>
#include <mutex>

namespace helixor::test
{

inline bool waitFor(const std::function<bool()> &condition, int ms)
{
    return QTest::qWaitFor(condition, ms);
}

inline QString panelText(AppWindow &w)
{
    auto *panel = w.frame()->findChild<SimulatedProbePanel *>();
    return panel ? panel->statusText() : QStringLiteral("(no probe panel)");
}

// The hand does what a step asks at a person's pace; the test gives it the
// same motion faster (a program replaces the one under way) and goes on when
// the panel, from a status of the probe after that program, asks for
// `action`. The panel's text from the step before does not count.
inline bool hurry(AppWindow &w, const QByteArray &program, const QString &action, int ms = 30000)
{
    ProbeControl *control = w.app.probeControl();
    if (!control)
        return false;
    bool asked = false;
    // Connected after the panel, so the panel has shown this status.
    const QMetaObject::Connection c =
        QObject::connect(control, &ProbeControl::statusChanged, control,
                         [&] { asked = asked || panelText(w).contains(action); });
    control->send(program);
    const bool ok = waitFor([&] { return asked; }, ms);
    QObject::disconnect(c);
    return ok;
}

// Waits until the hand sets out on what the step asks: the window tells it
// once the recording has its first sample, so that the trace's angle 0 is
// where the hand started.
inline bool handSetsOut(AppWindow &w)
{
    ProbeControl *control = w.app.probeControl();
    return control && waitFor(
                          [control] {
                              const ProbeStatus &s = control->status();
                              return s.moving && s.motion == ProbeStatus::Motion::Out;
                          },
                          10000);
}

// The page now shown, with its timer stopped: the test steps it with tick().
inline CalWizPage *steppedPage(CCalWizPropertySheet *wiz)
{
    auto *page = qobject_cast<CalWizPage *>(wiz->currentPage());
    if (page)
        page->timer()->stop();
    return page;
}

inline int latestSignal(AppWindow &w)
{
    return w.session().instrument().lastSignal.load();
}

// Positions the calibration trace spans.
inline qint64 recordedSpan(CHelixorDoc &doc)
{
    CAngularTrace &trace = doc.calibrationTrace();
    std::lock_guard lock(trace.Mutex());
    return trace.HasData() ? trace.Last() - trace.First() : 0;
}

// From page 1 (filled in by the caller) to a click on Finish; `walked`
// gets each page's title and what was seen on the way, `grabHook` is called with
// each page's number before it is left. Empty when the wizard closed on
// Finish, else where and why the walk stopped.
inline QString walkToFinish(AppWindow &w, CCalWizPropertySheet *wiz, QStringList &walked,
                            const std::function<void(QWidget *, int)> &grabHook = {})
{
    CHelixorDoc &doc = *w.app.document();
    const auto grabPage = [&grabHook](QWidget *page, int number) {
        if (grabHook)
            grabHook(page, number);
    };
    wiz->next();
    if (wiz->currentId() != CCalWizPropertySheet::Frequency)
        return QStringLiteral("page 1: Next did not lead to page 2");
    // Page 2: frequency tuned, the probe turned through the sensor's range.
    walked << wiz->currentPage()->title() << wiz->frequencyPage()->frequencyLabel()->text();
    steppedPage(wiz);
    // Two turns in free air; the position record has its range from the
    // first, the second leaves the stream time to bring it in.
    if (!hurry(w, "turn -120 2", QStringLiteral("Click Next"))) {
        return QStringLiteral("page 2, the panel says: ") + panelText(w);
    }
    grabPage(wiz, 2);
    wiz->next();
    if (wiz->currentId() != CCalWizPropertySheet::ThreadIn)
        return QStringLiteral("page 2: Next did not lead to page 3");
    // Page 3: the probe threaded all the way in, at full signal.
    walked << wiz->currentPage()->title();
    CalWizPage *threadIn = steppedPage(wiz);
    // Next waits for full signal, which the probe gives all the way in.
    if (!hurry(w, "in 600", QStringLiteral("Click Next")) ||
        !waitFor([&w] { return latestSignal(w) >= 998; }, 10000) ||
        (threadIn->tick(), !wiz->button(QWizard::NextButton)->isEnabled())) {
        return QStringLiteral("page 3, the panel says: %1; signal %2")
            .arg(panelText(w))
            .arg(latestSignal(w));
    }
    grabPage(wiz, 3);
    wiz->next();
    if (wiz->currentId() != CCalWizPropertySheet::Record)
        return QStringLiteral("page 3: Next did not lead to page 4");
    // Page 4: Finish only once the pass over the crack is recorded.
    walked << wiz->currentPage()->title();
    QAbstractButton *finish = wiz->button(QWizard::FinishButton);
    walked << (finish->isEnabled() ? QStringLiteral("finish at once")
                                   : QStringLiteral("finish waits"));
    CalWizPage *record = steppedPage(wiz);
    const auto stopped = [&](const QString &where) {
        return QStringLiteral("page 4, %1; the panel says: %2; signal %3; "
                              "recorded over %4 positions")
            .arg(where, panelText(w))
            .arg(latestSignal(w))
            .arg(recordedSpan(doc));
    };
    // Full signal all the way in is not enough: the recording must span
    // more than one turn.
    record->tick();
    if (latestSignal(w) < 998 || finish->isEnabled()) {
        return stopped(QStringLiteral("all the way in"));
    }
    // Out over the crack at four times the hand's own speed, then all of
    // the pass in the trace before the page looks.
    if (!handSetsOut(w) || !hurry(w, "out 240", QStringLiteral("Click Finish")) ||
        !waitFor([&] { return recordedSpan(doc) > 11 * CAngularTrace::kPositionsPerTurn; },
                 10000) ||
        (record->tick(), !finish->isEnabled())) {
        return stopped(QStringLiteral("out"));
    }
    grabPage(wiz, 4);
    finish->click();
    if (wiz->isVisible())
        return QStringLiteral("page 4: Finish did not close the wizard");
    return {};
}

} // namespace helixor::test
