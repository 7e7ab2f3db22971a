/*
 * Builds the table of every menu command: each menu function feeds a TableBuilder, which stamps
 * each item with the current menu id, '/'-separated menu path and pending separator flag, so the
 * order of calls inside a function is the order of items in the menu. commandTable runs the menu
 * functions in a fixed order, then may exchange the two save commands. findCommand looks an id up
 * by linear scan, conditionsMet tests a spec's needs bits against a CommandState, and
 * topLevelMenus names the top-level menus of each menu id in build order.
 */
#include "shell/CommandTable.h"

#include "core/DisplayTypes.h"

namespace helixor
{

namespace
{

// Appends specs to a vector the caller owns and holds only the menu context for the next add, so
// it must not outlive that vector.
class TableBuilder
{
public:
    explicit TableBuilder(std::vector<CommandSpec> &out) : m_out(out) {}

    // Starts a menu (resource id and '/'-separated path) for the following items.
    void menu(int menuId, const QString &path)
    {
        m_menuId = menuId;
        m_path = path;
        // Switching menus drops any separator not yet used, so a separator must be requested after
        // menu() to take effect.
        m_separator = false;
    }
    // The flag is consumed by the next add; calling this twice in a row still gives one separator.
    void separator() { m_separator = true; }

    // Copies the context into a new spec, appends it and returns the stored element so callers can
    // set check rules and values; that reference is only good until the next add, because
    // push_back may reallocate the vector.
    CommandSpec &add(int id, const QString &text, Handler handler, unsigned needs,
                     QStringList keys = {})
    {
        CommandSpec spec;
        spec.id = id;
        spec.menuId = m_menuId;
        spec.menuPath = m_path;
        spec.text = text;
        spec.keys = std::move(keys);
        spec.handler = handler;
        spec.needs = needs;
        spec.separatorBefore = m_separator;
        m_separator = false;
        m_out.push_back(spec);
        return m_out.back();
    }

private:
    std::vector<CommandSpec> &m_out;
    // Items added before any menu() call go to the main menu with an empty path.
    int m_menuId = MenuId::Main;
    QString m_path;
    bool m_separator = false;
};

using N = unsigned;
// Document commands: disabled while recording.
constexpr N Doc = Needs::NotRecording;

void fileMenu(TableBuilder &t)
{
    t.menu(MenuId::Main, QStringLiteral("&File"));
    // The part of the text after the tab is only shown; the keys list is what gets bound, and here
    // holds both Ctrl+N and F5.
    t.add(CommandId::FileNew, QStringLiteral("&New\tCtrl+N or F5"), Handler::FileNew, Doc,
          {QStringLiteral("Ctrl+N"), QStringLiteral("F5")});
    t.add(CommandId::FileOpen, QStringLiteral("&Open...\tCtrl+O"), Handler::FileOpen, Doc,
          {QStringLiteral("Ctrl+O")});
    // Needs bits combine: this one needs no recording and an open database.
    t.add(CommandId::OpenFromDatabase, QStringLiteral("Open &From Database\tAlt+O"),
          Handler::OpenFromDatabase, Doc | Needs::Database, {QStringLiteral("Alt+O")});
    t.add(CommandId::FileSave, QStringLiteral("&Save\tCtrl+S"), Handler::FileSave, Doc,
          {QStringLiteral("Ctrl+S")});
    t.add(CommandId::SaveAsFile, QStringLiteral("Save &As...\tF8"), Handler::SaveAsFile, Doc,
          {QStringLiteral("F8")});
    // Passes without an open database as long as files are stored to the database; see
    // conditionsMet.
    t.add(CommandId::SaveToDatabase, QStringLiteral("Save &To Database\tAlt+F8"),
          Handler::SaveToDatabase, Doc | Needs::DatabaseOrStore, {QStringLiteral("Alt+F8")});
    t.separator();
    t.add(CommandId::FilePrint, QStringLiteral("&Print...\tCtrl+P"), Handler::FilePrint, Doc,
          {QStringLiteral("Ctrl+P")});
    t.add(CommandId::PrintPreview, QStringLiteral("Print Pre&view"), Handler::PrintPreview, Doc);
    t.add(CommandId::PrintSetup, QStringLiteral("P&rint Setup..."), Handler::PrintSetup,
          Needs::None);
    t.separator();
    t.add(CommandId::FileInformation, QStringLiteral("&Information\tCtrl-I"),
          Handler::FileInformation, Doc, {QStringLiteral("Ctrl+I")});
    t.add(CommandId::Preferences, QStringLiteral("Preferen&ces"), Handler::Preferences, Doc);
    t.add(CommandId::ShopInformation, QStringLiteral("S&hop Information"), Handler::ShopInformation,
          Needs::None);
    t.separator();
    t.add(CommandId::FileSend, QStringLiteral("Sen&d..."), Handler::FileSend, Doc);
    t.separator();
    // Recent file slots take consecutive ids from RecentFileFirst, and checkValue carries the slot
    // index (0 for the first), so the shared RecentFile handler, which receives the spec, can tell
    // the slots apart.
    for (int i = 0; i < RecentFileCount; ++i) {
        auto &spec =
            t.add(RecentFileFirst + i, QStringLiteral("Recent File"), Handler::RecentFile, Doc);
        spec.checkValue = i;
    }
    t.separator();
    // Exit is gated only by the allow-close state, not by recording.
    t.add(CommandId::AppExit, QStringLiteral("E&xit"), Handler::AppExit, Needs::AllowClose);
}

void editMenu(TableBuilder &t)
{
    t.menu(MenuId::Main, QStringLiteral("&Edit"));
    // Cut, Copy and Paste each bind a second key that their text does not show.
    t.add(CommandId::EditCut, QStringLiteral("Cu&t\tCtrl+X"), Handler::EditCut, Needs::None,
          {QStringLiteral("Ctrl+X"), QStringLiteral("Shift+Del")});
    t.add(CommandId::EditCopy, QStringLiteral("&Copy\tCtrl+C"), Handler::EditCopy, Needs::None,
          {QStringLiteral("Ctrl+C"), QStringLiteral("Ctrl+Ins")});
    t.add(CommandId::EditPaste, QStringLiteral("&Paste\tCtrl+V"), Handler::EditPaste, Needs::None,
          {QStringLiteral("Ctrl+V"), QStringLiteral("Shift+Ins")});
    t.separator();
    // The database editors need only an open database, not the absence of recording.
    t.add(CommandId::EditInspectors, QStringLiteral("&Inspectors"), Handler::EditInspectors,
          Needs::Database);
    t.add(CommandId::EditCustomers, QStringLiteral("C&ustomers"), Handler::EditCustomers,
          Needs::Database);
    t.add(CommandId::EditSelectionValues, QStringLiteral("&Selection Box Values"),
          Handler::EditSelectionValues, Needs::Database);
}

void viewMenu(TableBuilder &t)
{
    t.menu(MenuId::Main, QStringLiteral("&View"));
    // The check rule names the state that decides this item's checked mark.
    auto &toolbar = t.add(CommandId::ViewToolbar, QStringLiteral("&Toolbar"), Handler::ViewToolbar,
                          Needs::None);
    toolbar.check = CheckRule::ToolbarVisible;
    auto &status = t.add(CommandId::ViewStatusBar, QStringLiteral("&Status Bar"),
                         Handler::ViewStatusBar, Needs::None);
    status.check = CheckRule::StatusBarVisible;
    t.separator();
    t.add(CommandId::NextView, QStringLiteral("&Switch To Next View\tF2"), Handler::NextView,
          Needs::None, {QStringLiteral("F2")});
    struct DisplayItem {
        int id;
        const char *text;
        const char *key;
        int type;
    };
    // checkValue is the display type each item selects and tests, which need not follow menu
    // order: Alt+4 selects type 5 and Alt+5 type 4.
    static const DisplayItem items[] = {
        {CommandId::OverlayThreads, "&Overlay Threads\tAlt-1", "Alt+1", 1},
        {CommandId::IndividualThreads, "&Induvidual Threads\tAlt-2", "Alt+2", 2},
        {CommandId::LinearGraph, "&Linear Graph\tAlt-3", "Alt+3", 3},
        {CommandId::LinearSingleRowGraph, "Linear Single &Row Graph\tAlt-4", "Alt+4", 5},
        {CommandId::SpiralView, "&3D Spiral View\tAlt-5", "Alt+5", 4},
        {CommandId::Images, "I&mages\tAlt-6", "Alt+6", 6},
        {CommandId::HydroView, "&Hydro View\tAlt-7", "Alt+7", 7},
        {CommandId::CalibrationFrequencySweep, "&Calibration Frequency Sweep\tAlt-8", "Alt+8", 100},
        {CommandId::AccelerometerCalibration, "&Accelerometer Calibration\tAlt-9", "Alt+9", 110},
    };
    // Every display item shares Handler::SetDisplayType; only checkValue tells them apart.
    for (const auto &item : items) {
        auto &spec = t.add(item.id, QString::fromUtf8(item.text), Handler::SetDisplayType,
                           Needs::None, {QString::fromUtf8(item.key)});
        spec.check = CheckRule::DisplayType;
        spec.checkValue = item.type;
    }
    // Cylinder History is the one display item without a key and the only one that needs a
    // database.
    auto &history = t.add(CommandId::CylinderHistory, QStringLiteral("Cylinder &History"),
                          Handler::SetDisplayType, Needs::Database);
    history.check = CheckRule::DisplayType;
    history.checkValue = DisplayType::History;
    t.separator();
    // Both data source items share one handler; checkValue 1 marks calibration data and 0
    // inspection data.
    auto &cal = t.add(CommandId::CalibrationData, QStringLiteral("&Calibration Data"),
                      Handler::SetDataSource, Needs::None);
    cal.check = CheckRule::DataSource;
    cal.checkValue = 1;
    auto &insp = t.add(CommandId::InspectionData, QStringLiteral("&Inspection Data"),
                       Handler::SetDataSource, Needs::None);
    insp.check = CheckRule::DataSource;
    insp.checkValue = 0;
    // A '/' in the path puts the following items in a submenu of View.
    t.menu(MenuId::Main, QStringLiteral("&View/&Zoom"));
    t.add(CommandId::ZoomIn, QStringLiteral("&In\tPgUp"), Handler::ZoomIn, Needs::None,
          {QStringLiteral("PgUp")});
    // The key bound is named PgDown although the text shows PgDn.
    t.add(CommandId::ZoomOut, QStringLiteral("&Out\tPgDn"), Handler::ZoomOut, Needs::None,
          {QStringLiteral("PgDown")});
    t.menu(MenuId::Main, QStringLiteral("&View/&Baseline"));
    // keyScope limits the Home and End keys of both baseline items to the trace display.
    t.add(CommandId::SubtractMore, QStringLiteral("Subtract &More\tHome"), Handler::SubtractMore,
          Needs::None, {QStringLiteral("Home")})
        .keyScope = KeyScope::TraceDisplay;
    t.add(CommandId::SubtractLess, QStringLiteral("Subtract &Less\tEnd"), Handler::SubtractLess,
          Needs::None, {QStringLiteral("End")})
        .keyScope = KeyScope::TraceDisplay;
}

void inspectionMenu(TableBuilder &t)
{
    t.menu(MenuId::Main, QStringLiteral("&Inspection"));
    t.add(CommandId::CalibrationWizard, QStringLiteral("Calibration &Wizard\tF4"),
          Handler::CalibrationWizard, Doc, {QStringLiteral("F4")});
    t.separator();
    t.add(CommandId::StartRecording, QStringLiteral("Start &Recording\tF6"),
          Handler::StartRecording, Doc, {QStringLiteral("F6")});
    // Recording is the opposite of the Doc bit, so Start and Stop Recording are never enabled at
    // the same time.
    t.add(CommandId::StopRecording, QStringLiteral("&Stop Recording\tF7"), Handler::StopRecording,
          Needs::Recording, {QStringLiteral("F7")});
    t.separator();
    t.add(CommandId::InspectionForm, QStringLiteral("&Fill Out Inspection Form\tF3"),
          Handler::InspectionForm, Doc, {QStringLiteral("F3")});
    // Pass and Fail are also disabled while a loaded inspection is shown.
    t.add(CommandId::PassInspection, QStringLiteral("&Pass Inspection\tF10"),
          Handler::PassInspection, Doc | Needs::NotLoadedInspection, {QStringLiteral("F10")});
    t.add(CommandId::FailInspection, QStringLiteral("F&ail Inspection\tF11"),
          Handler::FailInspection, Doc | Needs::NotLoadedInspection, {QStringLiteral("F11")});
    t.separator();
    t.add(CommandId::AnalyzeResults, QStringLiteral("&Analyze Inspection Results"),
          Handler::AnalyzeResults, Doc);
    t.add(CommandId::FindIndications, QStringLiteral("F&ind Indications"), Handler::FindIndications,
          Doc);
    t.separator();
    t.add(CommandId::CavitonCalibrationWizard, QStringLiteral("&Caviton Calibration Wizard"),
          Handler::CavitonCalibrationWizard, Doc);
}

void databaseMenu(TableBuilder &t)
{
    t.menu(MenuId::Main, QStringLiteral("&Database"));
    t.add(CommandId::DatabaseSearch, QStringLiteral("&Search\tAlt-S"), Handler::DatabaseSearch,
          Doc | Needs::Database, {QStringLiteral("Alt+S")});
    t.add(CommandId::ComingDue, QStringLiteral("&Coming Due..."), Handler::ComingDue,
          Needs::Database);
    // Unlike Search and Backup, Database Settings does not need an open database.
    t.add(CommandId::DatabaseSettings, QStringLiteral("S&ettings"), Handler::DatabaseSettings, Doc);
    t.separator();
    // Alt+B is bound although the text shows no key.
    t.add(CommandId::BackupAllData, QStringLiteral("&Backup All Data"), Handler::BackupAllData,
          Doc | Needs::Database, {QStringLiteral("Alt+B")});
    t.add(CommandId::RestoreAllData, QStringLiteral("&Restore All Data"), Handler::RestoreAllData,
          Doc);
}

void helpMenu(TableBuilder &t)
{
    t.menu(MenuId::Main, QStringLiteral("&Help"));
    // Help Topics shows F1 in its text but binds no key; F1 is bound through the key-only Help
    // Index entry below.
    t.add(CommandId::HelpTopics, QStringLiteral("&Help Topics\tF1"), Handler::HelpTopics,
          Needs::None);
    // keyOnly marks an entry with no text that is present only to carry its key.
    t.add(CommandId::HelpIndex, QString(), Handler::HelpIndex, Needs::None, {QStringLiteral("F1")})
        .keyOnly = true;
    t.add(CommandId::ContextHelp, QStringLiteral("What's This? Help\tShift-F1"),
          Handler::ContextHelp, Needs::None, {QStringLiteral("Shift+F1")});
    t.separator();
    t.add(CommandId::TestProbePositionSensor, QStringLiteral("&Test Helixor Probe Position Sensor"),
          Handler::TestProbePositionSensor, Doc);
    t.add(CommandId::TestIriscamPositionSensor,
          QStringLiteral("Test &Iriscam Video Position Sensor"), Handler::TestIriscamPositionSensor,
          Doc);
    t.separator();
    t.add(CommandId::SupportWebsite, QStringLiteral("&Support Website"), Handler::SupportWebsite,
          Needs::None);
    t.add(CommandId::DownloadUpdates, QStringLiteral("&Download Updates"), Handler::DownloadUpdates,
          Needs::None);
    t.separator();
    t.add(CommandId::AppAbout, QStringLiteral("&About Helixor"), Handler::AppAbout, Needs::None);
}

void hydroMenu(TableBuilder &t)
{
    // Hydro, Advanced and Service items go to their own menu ids, each with its own top-level name
    // in topLevelMenus.
    t.menu(MenuId::Hydro, QStringLiteral("H&ydro"));
    t.add(CommandId::HydroCalibrationDataEntry, QStringLiteral("Hydro &Calibration Data Entry"),
          Handler::HydroCalibrationDataEntry, Doc);
    t.separator();
    t.add(CommandId::HydroDataEntryOnly, QStringLiteral("&Data Entry Only"),
          Handler::HydroDataEntryOnly, Doc);
    t.add(CommandId::HydroDataEntryAndVisual, QStringLiteral("D&ata Entry and Visual Inspection"),
          Handler::HydroDataEntryAndVisual, Doc);
    t.add(CommandId::HydroVisualOnly, QStringLiteral("&Visual Inspection Only"),
          Handler::HydroVisualOnly, Doc);
    t.add(CommandId::HydroTesting, QStringLiteral("&Hydro Testing"), Handler::HydroTesting, Doc);
    t.separator();
    t.add(CommandId::HydroTestReport, QStringLiteral("Test &Report"), Handler::HydroTestReport,
          Doc);
    t.add(CommandId::HydroSpecifications, QStringLiteral("Specifications"),
          Handler::HydroSpecifications, Doc);
}

void advancedMenu(TableBuilder &t)
{
    const QString top = QStringLiteral("Advanced");
    t.menu(MenuId::Advanced, top);
    // The firmware update binds a three-modifier key that its text does not show.
    t.add(CommandId::UpdateHelixorFirmware, QStringLiteral("&Update Helixor Firmware"),
          Handler::UpdateHelixorFirmware, Doc, {QStringLiteral("Ctrl+Alt+Shift+U")});
    t.add(CommandId::UpdateCavitonFirmware, QStringLiteral("Update Caviton Firmware"),
          Handler::UpdateCavitonFirmware, Doc);
    t.separator();
    t.add(CommandId::GetUnitOnTime, QStringLiteral("Get Unit &On Time"), Handler::GetUnitOnTime,
          Doc);
    t.add(CommandId::GetFlashCycles, QStringLiteral("Get Number of Flash Cycles"),
          Handler::GetFlashCycles, Doc);
    t.add(CommandId::GetUnitSerialNumber, QStringLiteral("Get Unit &Serial Number"),
          Handler::GetUnitSerialNumber, Doc);
    t.add(CommandId::GetCalibrationDate, QStringLiteral("Get Calibration Date"),
          Handler::GetCalibrationDate, Doc);
    t.separator();
    t.add(CommandId::FrequencySweepTest, QStringLiteral("Frequency Sweep Test"),
          Handler::FrequencySweepTest, Doc);
    t.add(CommandId::ScanFrequency, QStringLiteral("Sca&n Frequency"), Handler::ScanFrequency, Doc);
    t.add(CommandId::SetFrequency, QStringLiteral("Set &Frequency"), Handler::SetFrequency, Doc);
    t.add(CommandId::FullAutocalibrate, QStringLiteral("Full &Autocalibrate"),
          Handler::FullAutocalibrate, Doc);
    t.add(CommandId::StartAcqThread, QStringLiteral("Start Acq Thread"), Handler::StartAcqThread,
          Doc);
    t.separator();
    t.add(CommandId::MeasurePitDepth, QStringLiteral("Measure Pit Depth"), Handler::MeasurePitDepth,
          Doc);
    t.add(CommandId::CorrosionGaugeTest, QStringLiteral("Corrosion Gauge Test"),
          Handler::CorrosionGaugeTest, Doc);
    t.add(CommandId::Terminal, QStringLiteral("Terminal"), Handler::Terminal, Doc);
    // The submenu path is built from top so its first part matches the parent menu's text exactly.
    t.menu(MenuId::Advanced, top + QStringLiteral("/Testing Mode"));
    struct ModeItem {
        int id;
        const char *text;
        int mode;
    };
    // checkValue is the testing mode; menu order is 0, 1, 3, 2, so Test Main Units (mode 2) comes
    // last.
    static const ModeItem modes[] = {
        {CommandId::TestingModeNormal, "Normal (No test mode functions)", 0},
        {CommandId::TestingModeProbes, "Test Probes", 1},
        {CommandId::TestingModeCalibrationStandards, "Test Calibration Standards", 3},
        {CommandId::TestingModeMainUnits, "Test Main Units", 2},
    };
    for (const auto &m : modes) {
        // All testing modes share Handler::SetTestingMode and are checked by comparing the mode
        // with checkValue.
        auto &spec = t.add(m.id, QString::fromUtf8(m.text), Handler::SetTestingMode, Needs::None);
        spec.check = CheckRule::TestingMode;
        spec.checkValue = m.mode;
    }
    // Returning to the top Advanced menu clears the separator flag, which is why the separator is
    // requested after this call.
    t.menu(MenuId::Advanced, top);
    t.separator();
    t.add(CommandId::PrintCalibrationCertificate, QStringLiteral("Print Calibration Certificate"),
          Handler::PrintCalibrationCertificate, Doc);
    t.add(CommandId::PrintLabelPreview, QStringLiteral("Print Label Preview"),
          Handler::PrintLabelPreview, Doc);
    t.separator();
    t.add(CommandId::StartAccelerometerAcq, QStringLiteral("Start Accelerometer Acq\tCtrl-Alt-S"),
          Handler::StartAccelerometerAcq, Doc, {QStringLiteral("Ctrl+Alt+S")});
    t.add(CommandId::ClearAccelerometerAcq, QStringLiteral("Clear Accelerometer Acq\tCtrl-Alt-Q"),
          Handler::ClearAccelerometerAcq, Doc, {QStringLiteral("Ctrl+Alt+Q")});
    // Stop shows Ctrl-Alt-S like Start but binds no key, so that key reaches Start only.
    t.add(CommandId::StopAccelerometerAcq, QStringLiteral("Stop Accelerometer Acq\tCtrl-Alt-S"),
          Handler::StopAccelerometerAcq, Doc);
    t.separator();
    t.add(CommandId::CaptureInMetafile, QStringLiteral("Capture In Metafile"),
          Handler::CaptureInMetafile, Doc);
    t.add(CommandId::TestScale, QStringLiteral("Test Scale"), Handler::TestScale, Doc);
    auto &log = t.add(CommandId::EnablePrintLogging, QStringLiteral("Enable Print Logging"),
                      Handler::EnablePrintLogging, Needs::None);
    log.check = CheckRule::PrintLogging;
    t.separator();
    t.add(CommandId::TestInternalProbe, QStringLiteral("Test Internal Probe"),
          Handler::TestInternalProbe, Doc);
    t.add(CommandId::TestIriscamVideoProbe, QStringLiteral("Test &Iriscam Video Probe"),
          Handler::TestIriscamVideoProbe, Doc);
    t.add(CommandId::IriscamVideoCalibration, QStringLiteral("Iriscam Video &Calibration"),
          Handler::IriscamVideoCalibration, Doc);
    // The depth gauge inputs share one handler and differ only by checkValue 0, 1 and 2; no check
    // rule is set on them here.
    t.menu(MenuId::Advanced, top + QStringLiteral("/Depth Gauge Input"));
    t.add(CommandId::DepthGaugeInternal, QStringLiteral("Internal"), Handler::SelectDepthGaugeInput,
          Doc)
        .checkValue = 0;
    t.add(CommandId::DepthGaugeExternal, QStringLiteral("External"), Handler::SelectDepthGaugeInput,
          Doc)
        .checkValue = 1;
    t.add(CommandId::DepthGaugeIriscam, QStringLiteral("Iriscam"), Handler::SelectDepthGaugeInput,
          Doc)
        .checkValue = 2;
}

void serviceMenu(TableBuilder &t)
{
    const QString top = QStringLiteral("Service");
    t.menu(MenuId::Service, top);
    t.add(CommandId::ShipmentEntry, QStringLiteral("Shipment Entry"), Handler::ShipmentEntry, Doc);
    t.add(CommandId::SearchShipments, QStringLiteral("Search Shipments"), Handler::SearchShipments,
          Needs::None);
    t.separator();
    t.add(CommandId::ProgramSerialNumber, QStringLiteral("&Program Serial Number"),
          Handler::ProgramSerialNumber, Doc);
    t.add(CommandId::ProgramFlashCycles, QStringLiteral("Program &Number of Flash Cycles"),
          Handler::ProgramFlashCycles, Doc);
    t.add(CommandId::ProgramCalibrationDate, QStringLiteral("Program Calibration Date"),
          Handler::ProgramCalibrationDate, Doc);
    t.separator();
    t.add(CommandId::EnableHydroSimulation, QStringLiteral("Enable Hydro Simulation"),
          Handler::EnableHydroSimulation, Doc);
    // Dump Hydro Data also needs hydro samples to be present.
    t.add(CommandId::DumpHydroData, QStringLiteral("Dump Hydro Data"), Handler::DumpHydroData,
          Doc | Needs::HydroSamples);
    t.separator();
    t.add(CommandId::SaveFilterRegEntries, QStringLiteral("Save hxktfilter.dll reg entries"),
          Handler::SaveFilterRegEntries, Needs::None);
    t.add(CommandId::TestFilterRegistration, QStringLiteral("Test updating hxktfilter.dll paths"),
          Handler::TestFilterRegistration, Needs::None);
    // The sweep items form a submenu of Service; the top Service menu is restored below before the
    // next separator.
    t.menu(MenuId::Service, top + QStringLiteral("/Continuous Frequency Sweep"));
    t.add(CommandId::ContinuousSweepStart, QStringLiteral("&Start"), Handler::ContinuousSweepStart,
          Doc);
    t.add(CommandId::ContinuousSweepStop, QStringLiteral("S&top"), Handler::ContinuousSweepStop,
          Doc);
    t.add(CommandId::ContinuousSweepBaseline, QStringLiteral("Store Current As &Baseline"),
          Handler::ContinuousSweepBaseline, Doc);
    t.add(CommandId::ExportSweepData, QStringLiteral("Export Sweep Data"), Handler::ExportSweepData,
          Doc);
    t.menu(MenuId::Service, top);
    t.separator();
    t.add(CommandId::ExportVisibleTrace, QStringLiteral("Export Visible Trace Data"),
          Handler::ExportVisibleTrace, Doc);
    t.menu(MenuId::Service, top + QStringLiteral("/Trace Display"));
    // These entries use Handler::None, which CommandRouter::bind refuses, and Needs::Never, so
    // they are listed but never built or enabled.
    t.add(CommandId::RawData, QStringLiteral("Raw Data"), Handler::None, Needs::Never);
    t.add(CommandId::SmoothedData, QStringLiteral("Smoothed Data"), Handler::None, Needs::Never);
    t.add(CommandId::FilteredData, QStringLiteral("Filtered Data"), Handler::None, Needs::Never);
}

} // namespace

// Builds the full table in menu order; storeFilesToDatabase decides whether the two save commands
// are exchanged.
std::vector<CommandSpec> commandTable(bool storeFilesToDatabase)
{
    std::vector<CommandSpec> table;
    // Reserves room up front; the table's order is the order in which the menu functions add
    // items.
    table.reserve(180);
    TableBuilder t(table);
    fileMenu(t);
    editMenu(t);
    viewMenu(t);
    inspectionMenu(t);
    databaseMenu(t);
    helpMenu(t);
    hydroMenu(t);
    advancedMenu(t);
    serviceMenu(t);

    // Example: afterwards the F8 entry still has id SaveAsFile and key F8 but runs the
    // SaveToDatabase handler under Doc | DatabaseOrStore, while the Alt+F8 entry runs SaveAsFile
    // under Doc alone.
    if (storeFilesToDatabase) {
        // The menu positions and their keys stay; what they say and do is exchanged.
        CommandSpec *saveAs = nullptr;
        CommandSpec *toDb = nullptr;
        // Both entries are added by fileMenu, so the scan finds each of them once.
        for (auto &spec : table) {
            if (spec.id == CommandId::SaveAsFile)
                saveAs = &spec;
            else if (spec.id == CommandId::SaveToDatabase)
                toDb = &spec;
        }
        saveAs->text = QStringLiteral("Save To &Database\tF8");
        toDb->text = QStringLiteral("Save &As...\tAlt+F8");
        std::swap(saveAs->handler, toDb->handler);
        std::swap(saveAs->needs, toDb->needs);
    }
    return table;
}

// Linear scan in table order; gives the first spec with the id, or nullptr when none has it.
const CommandSpec *findCommand(const std::vector<CommandSpec> &table, int id)
{
    for (const auto &spec : table) {
        if (spec.id == id)
            return &spec;
    }
    return nullptr;
}

// Each set bit is one requirement and the first unmet one fails, with Never failing at once.
// Example: Doc | Database while not recording and with no database open passes the NotRecording
// test and fails at the Database test.
bool conditionsMet(unsigned needs, const CommandState &s)
{
    if (needs & Needs::Never)
        return false;
    if ((needs & Needs::NotRecording) && s.recording)
        return false;
    if ((needs & Needs::Recording) && !s.recording)
        return false;
    if ((needs & Needs::Database) && !s.databaseOpen)
        return false;
    // Passes when either a database is open or files are stored to the database.
    if ((needs & Needs::DatabaseOrStore) && !s.databaseOpen && !s.storeFilesToDatabase)
        return false;
    if ((needs & Needs::AllowClose) && !s.allowClose)
        return false;
    if ((needs & Needs::NotLoadedInspection) && s.loadedInspection)
        return false;
    if ((needs & Needs::HydroSamples) && !s.hydroSamples)
        return false;
    return true;
}

// Top-level menu texts per menu id, matching the first path parts the menu functions use; an
// unknown id gives an empty list.
QStringList topLevelMenus(int menuId)
{
    switch (menuId) {
    case MenuId::Main:
        return {QStringLiteral("&File"),     QStringLiteral("&Edit"),
                QStringLiteral("&View"),     QStringLiteral("&Inspection"),
                QStringLiteral("&Database"), QStringLiteral("&Help")};
    case MenuId::Hydro:
        return {QStringLiteral("H&ydro")};
    case MenuId::Advanced:
        return {QStringLiteral("Advanced")};
    case MenuId::Service:
        return {QStringLiteral("Service")};
    default:
        return {};
    }
}

} // namespace helixor
