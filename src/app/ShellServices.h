#pragma once

#include "settings/SettingsValues.h"
#include "shell/PrintLog.h"
#include "shell/RecentFileList.h"

#include <functional>
#include <optional>

namespace helixor
{

class CCavitonDevice;
class CHelixorODBCDatabase;
class HydroBench;
class LastCalibration;
class Prompter;
class SettingsStore;

// What the application object owns and hands to its main window: settings,
// the prompter, the print log and the values read at start-up.
struct ShellServices {
    ShellServices(SettingsStore &settings, Prompter &prompter, PrintLog &printLog)
        : settings(settings), prompter(prompter), printLog(printLog)
    {
    }

    SettingsStore &settings;
    Prompter &prompter;
    PrintLog &printLog;
    DatabaseSettings database; // as read at start-up
    bool databaseOpen = false;
    int shopId = 0;
    CHelixorODBCDatabase *connection = nullptr; // present whether or not it opened
    LastCalibration *lastCalibration = nullptr;
    CCavitonDevice *depthGauge = nullptr; // the depth gauge, on DataPortCaviton
    HydroBench *hydroBench = nullptr;     // the hydro gauge and scales
    bool simulated = false;               // --simulate: simulated instruments and video
    bool startedByAutomation = false;     // --automation: started for an automation client
    int testingMode = 0; // 0 normal, 1 test probes, 2 test main units, 3 test standards
    RecentFileList recentFiles;
    std::function<void()> closeDatabase; // Database Settings closes it before exiting
};

} // namespace helixor
