#pragma once

#include "calibration/SweepTools.h"

#include <QObject>

#include <functional>
#include <memory>

class QTimer;

namespace helixor
{

class CMainFrame;
class CommandRouter;
class InstrumentSession;
class InstrumentServiceTools;

// The main window's instrument service and frequency commands: the unit's
// counters and identity, programming, the terminal, Set Frequency, Scan
// Frequency, Full Autocalibrate, the continuous sweep with its baseline, the
// sweep export and the repeatability test. Work that waits on the unit runs
// off the window's thread (InstrumentJob). Lives as long as its window.
class InstrumentServiceCommands : public QObject
{
    Q_OBJECT
public:
    InstrumentServiceCommands(CMainFrame &frame, InstrumentSession &session);
    ~InstrumentServiceCommands() override;

    void bind(CommandRouter &router);
    // Called before every command: one that uses the unit ends a continuous
    // sweep first, since only one reader may have the port.
    void beforeCommand(int commandId);

    bool continuousSweepRunning() const;
    void startContinuousSweep(const SweepRequest &request);
    void stopContinuousSweep();
    void storeBaseline();
    // Scan Frequency without its dialog; false when the sweep failed.
    bool scanFrequency(const SweepRequest &request);
    bool fullAutocalibrate();
    bool exportSweep(const QString &path);

    // Where a file goes (Export Sweep Data, Save Results); replaceable for tests.
    void setSavePathAsker(std::function<QString(const QString &title)> asker)
    {
        m_askSavePath = std::move(asker);
    }

private:
    // Runs `work` off the window's thread with its label shown while it lasts.
    void runJob(const QString &label, const std::function<void()> &work);
    void stopAcquisitionAndSettle(int settleMs);
    bool steelThread() const;
    void takeSweep();

    CMainFrame &m_frame;
    InstrumentSession &m_session;
    std::unique_ptr<InstrumentServiceTools> m_tools;
    ContinuousSweep m_continuous;
    QTimer *m_sweepTimer = nullptr;
    std::function<QString(const QString &)> m_askSavePath;
};

} // namespace helixor
