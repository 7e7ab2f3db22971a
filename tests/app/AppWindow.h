#pragma once

// The whole application with its main window, offscreen, for tests that
// drive it through its commands; and a way to answer the modal dialogs a
// command opens.
#include "app/CHelixorApp.h"
#include "app/CInspectionInfoView.h"
#include "app/CMainFrame.h"
#include "document/HelixorDoc.h"
#include "session/InstrumentSession.h"
#include "settings/SettingsStore.h"
#include "shell/CommandIds.h"
#include "shell/PanelFields.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace helixor::test
{

struct AppWindow {
    explicit AppWindow(const QStringList &arguments = {})
        : settings(dir.filePath(QStringLiteral("s.ini"))), app(settings, prompter)
    {
        started = app.InitInstance(CommandLine::parse(arguments), false);
        if (!started)
            return;
        frame()->resize(1200, 800);
        frame()->show();
        prompter.clear(); // the database's first-run notes
    }
    ~AppWindow()
    {
        if (started) {
            prompter.setDefaultAnswer(Prompter::Answer::No);
            app.ExitInstance();
        }
    }
    AppWindow(const AppWindow &) = delete;
    AppWindow &operator=(const AppWindow &) = delete;

    CMainFrame *frame() const { return app.mainFrame(); }
    InstrumentSession &session() const { return *app.instrument(); }
    CHelixorDoc &doc() const { return *app.document(); }
    QString said() const { return prompter.texts().join(QLatin1Char('\n')); }

    // Runs a command the way a menu does: only when it is enabled.
    bool trigger(int id)
    {
        frame()->updateCommandUI();
        QAction *a = frame()->action(id);
        if (!a || !a->isEnabled())
            return false;
        a->trigger();
        return true;
    }

    // Calibrates the position sensor by turning the probe for a moment
    // (Advanced > Start, then Stop Accelerometer Acq).
    bool calibratePosition()
    {
        if (!trigger(CommandId::StartAccelerometerAcq))
            return false;
        QTest::qWait(2500);
        return trigger(CommandId::StopAccelerometerAcq) &&
               session().instrument().positionSensorCalibrated.load();
    }

    CInspectionInfoView *panel() const
    {
        return qobject_cast<CInspectionInfoView *>(frame()->inspectionInfoView());
    }
    // The mandatory cylinder fields, as typed into the panel.
    void fillPanel(const QString &customer)
    {
        InspectionPanelValues v = panel()->values();
        v.customer = customer;
        v.serialNumber = QStringLiteral("SN-4711");
        v.manufacturer = QStringLiteral("Luxfer");
        v.specification = QStringLiteral("3AL");
        panel()->setValues(v);
    }

    QTemporaryDir dir;
    SettingsStore settings;
    ScriptedPrompter prompter;
    CHelixorApp app;
    bool started = false;
};

// Runs open(); once a modal dialog of type D is up and ready(), calls
// inspect with it and then accepts it (unless inspect closed it). Returns
// whether that happened.
template <typename D>
bool whileModal(const std::function<void()> &open, const std::function<bool(D &)> &ready,
                const std::function<void(D &)> &inspect)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!d || !ready(*d))
            return;
        poll.stop();
        seen = true;
        inspect(*d);
        if (d->isVisible())
            d->accept();
    });
    poll.start();
    open();
    poll.stop();
    return seen;
}

template <typename D>
bool whileModal(const std::function<void()> &open, const std::function<void(D &)> &inspect)
{
    return whileModal<D>(
        open, [](D &) { return true; }, inspect);
}

} // namespace helixor::test
