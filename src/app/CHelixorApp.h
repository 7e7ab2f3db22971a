#pragma once

#include "app/ShellServices.h"
#include "shell/CommandLine.h"

#include <memory>

namespace helixor
{

class AppAutomationHost;
class CMainFrame;
class HelixorAutomation;
class InstrumentSession;
class SimulatedInstrument;
class SimulatedRun;
class ProbeControl;
class ProbeGuide;
class CHelixorDoc;
class CHelixorODBCDatabase;
class LastCalibration;
class CCavitonDevice;
class HydroBench;
class ThreadPrompter;
class Prompter;
class SettingsStore;

// The application object: owns the settings, the print log and the values
// read at start-up, runs the start-up and shutdown sequences, and owns the
// main window.
class CHelixorApp
{
public:
    CHelixorApp(SettingsStore &settings, Prompter &prompter);
    ~CHelixorApp();

    // The start-up sequence; false ends the process. With show clear the
    // window is built and laid out at its present size without being shown
    // maximised (--grab, tests).
    bool InitInstance(const CommandLine &commandLine, bool show = true);
    void ExitInstance();

    CMainFrame *mainFrame() const { return m_frame.get(); }
    HelixorAutomation *automation() const { return m_automation.get(); }
    bool servesAutomation() const { return m_servingAutomation; }
    CHelixorDoc *document() const { return m_document.get(); }
    CHelixorODBCDatabase *database() const { return m_database.get(); }
    ShellServices &services() { return m_services; }
    InstrumentSession *instrument() const { return m_instrument.get(); }
    // The simulated instrument and the simulated operator's hand of a
    // simulated run; null otherwise.
    SimulatedInstrument *simulator() const;
    ProbeControl *probeControl() const;
    ProbeGuide *probeGuide() const;
    bool openedByShell() const { return m_openedByShell; }

    // The Linux counterpart of registering the document type: the desktop
    // entry and the ".vis" MIME type for this user.
    static bool registerFileType(const QString &programPath);
    static bool unregisterFileType();

private:
    // The automation service on the session bus, when there is one and no
    // other Helixor serves it.
    void startAutomation();
    PrintLog m_printLog;
    ShellServices m_services;
    std::unique_ptr<CHelixorODBCDatabase> m_database;
    std::unique_ptr<LastCalibration> m_lastCalibration;
    std::unique_ptr<CHelixorDoc> m_document;
    std::unique_ptr<SimulatedRun> m_simulated;
    std::unique_ptr<InstrumentSession> m_instrument; // after the document, before the window
    // The depth gauge's stream reports from its own thread.
    std::unique_ptr<ThreadPrompter> m_gaugePrompter;
    std::unique_ptr<CCavitonDevice> m_depthGauge; // before the window, which uses it
    std::unique_ptr<HydroBench> m_hydroBench;     // likewise
    std::unique_ptr<CMainFrame> m_frame;
    // The automation service; it outlives the window and the session, which
    // it only reaches through calls from the event loop.
    std::unique_ptr<AppAutomationHost> m_automationHost;
    std::unique_ptr<HelixorAutomation> m_automation;
    bool m_servingAutomation = false;
    QString m_applicationFolder;
    bool m_openedByShell = false;
};

} // namespace helixor
