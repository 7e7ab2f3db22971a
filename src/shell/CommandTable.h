#pragma once

#include "shell/CommandIds.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace helixor
{

// Menu resources the commands live in.
namespace MenuId
{
constexpr int Main = 128;
constexpr int Hydro = 227;
constexpr int Advanced = 153;
constexpr int Service = 154;
} // namespace MenuId

// The conditions a command needs before it may run. A command is enabled when
// its feature is built and every condition it names holds.
namespace Needs
{
constexpr unsigned None = 0;
constexpr unsigned NotRecording = 1u << 0;        // works on the inspection
constexpr unsigned Recording = 1u << 1;           // only while recording
constexpr unsigned Database = 1u << 2;            // an open database connection
constexpr unsigned DatabaseOrStore = 1u << 3;     // a connection, or files stored in the database
constexpr unsigned AllowClose = 1u << 4;          // the window may be closed
constexpr unsigned NotLoadedInspection = 1u << 5; // not an inspection reopened from the database
constexpr unsigned HydroSamples = 1u << 6;        // hydro samples exist
constexpr unsigned Never = 1u << 7;               // no command is bound: always shown disabled
} // namespace Needs

// What a menu item's check mark shows.
enum class CheckRule {
    None,
    DisplayType, // checked when the document's display type equals checkValue
    DataSource,  // checked when the displayed trace equals checkValue
    TestingMode, // checked when TestingMode equals checkValue
    PrintLogging,
    ToolbarVisible,
    StatusBarVisible,
};

// Where a key works: anywhere in the main window, or only while the trace
// display has the focus (Home/End must keep moving the cursor in edit fields).
enum class KeyScope { Window, TraceDisplay };

// The one handler each command reaches. Several numbers may share a handler
// only where the handler takes the number as its argument (display types,
// recent files, testing modes, depth gauge inputs).
enum class Handler {
    None, // no command bound (the Raw/Smoothed/Filtered items)
    FileNew,
    FileOpen,
    OpenFromDatabase,
    FileSave,
    SaveAsFile,
    SaveToDatabase,
    FilePrint,
    PrintPreview,
    PrintSetup,
    FileInformation,
    Preferences,
    ShopInformation,
    FileSend,
    RecentFile,
    AppExit,
    EditCut,
    EditCopy,
    EditPaste,
    EditInspectors,
    EditCustomers,
    EditSelectionValues,
    ViewToolbar,
    ViewStatusBar,
    NextView,
    SetDisplayType,
    SetDataSource,
    ZoomIn,
    ZoomOut,
    SubtractMore,
    SubtractLess,
    CalibrationWizard,
    StartRecording,
    StopRecording,
    InspectionForm,
    PassInspection,
    FailInspection,
    AnalyzeResults,
    FindIndications,
    CavitonCalibrationWizard,
    DatabaseSearch,
    DatabaseSettings,
    BackupAllData,
    RestoreAllData,
    HelpTopics,
    HelpIndex,
    ContextHelp,
    TestProbePositionSensor,
    TestIriscamPositionSensor,
    SupportWebsite,
    DownloadUpdates,
    AppAbout,
    HydroCalibrationDataEntry,
    HydroDataEntryOnly,
    HydroDataEntryAndVisual,
    HydroVisualOnly,
    HydroTesting,
    HydroTestReport,
    HydroSpecifications,
    UpdateHelixorFirmware,
    UpdateCavitonFirmware,
    GetUnitOnTime,
    GetFlashCycles,
    GetUnitSerialNumber,
    FrequencySweepTest,
    ScanFrequency,
    SetFrequency,
    FullAutocalibrate,
    StartAcqThread,
    MeasurePitDepth,
    CorrosionGaugeTest,
    Terminal,
    SetTestingMode,
    PrintCalibrationCertificate,
    PrintLabelPreview,
    StartAccelerometerAcq,
    ClearAccelerometerAcq,
    StopAccelerometerAcq,
    CaptureInMetafile,
    GetCalibrationDate,
    TestScale,
    EnablePrintLogging,
    TestInternalProbe,
    TestIriscamVideoProbe,
    IriscamVideoCalibration,
    SelectDepthGaugeInput,
    ShipmentEntry,
    SearchShipments,
    ProgramSerialNumber,
    ProgramFlashCycles,
    ProgramCalibrationDate,
    EnableHydroSimulation,
    DumpHydroData,
    SaveFilterRegEntries,
    TestFilterRegistration,
    ContinuousSweepStart,
    ContinuousSweepStop,
    ContinuousSweepBaseline,
    ExportSweepData,
    ExportVisibleTrace,
    ComingDue,
};

struct CommandSpec {
    int id = 0;
    int menuId = MenuId::Main;
    // Top-level menu and sub-menus, '/'-separated ("&View/&Zoom").
    QString menuPath;
    // Menu text with its "\t" accelerator text, exactly as shown.
    QString text;
    // Key sequences in portable text form ("Ctrl+N", "F5").
    QStringList keys;
    KeyScope keyScope = KeyScope::Window;
    Handler handler = Handler::None;
    unsigned needs = Needs::None;
    CheckRule check = CheckRule::None;
    int checkValue = 0; // display type, data source, testing mode, probe input or file index
    bool separatorBefore = false;
    bool keyOnly = false; // reached by its keys only, no menu item of its own
};

// What the enabling rules look at.
struct CommandState {
    bool recording = false;
    bool databaseOpen = false;
    bool storeFilesToDatabase = false;
    bool allowClose = false;
    bool loadedInspection = false;
    bool hydroSamples = false;
};

// Every command of the main window in menu order. With storeFilesToDatabase
// the texts and behaviours of Save As (F8) and Save To Database (Alt+F8) are
// exchanged, the keys stay with their menu positions.
std::vector<CommandSpec> commandTable(bool storeFilesToDatabase = false);

// The table entry of one command number, or nullptr.
const CommandSpec *findCommand(const std::vector<CommandSpec> &table, int id);

// The enabling rule alone (whether the feature is built is the router's business).
bool conditionsMet(unsigned needs, const CommandState &state);

// Top-level menu titles of each menu resource, in order.
QStringList topLevelMenus(int menuId);

constexpr int RecentFileFirst = 57616;
constexpr int RecentFileCount = 16;

// Keys that are not menu commands: they unlock the hidden menus.
inline QString unlockAdvancedKey()
{
    return QStringLiteral("Ctrl+Alt+Shift+I");
}
inline QString unlockServiceKey()
{
    return QStringLiteral("Ctrl+Alt+Shift+S");
}

} // namespace helixor
