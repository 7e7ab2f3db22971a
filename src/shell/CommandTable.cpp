#include "shell/CommandTable.h"

namespace helixor
{

namespace
{

class TableBuilder
{
public:
    explicit TableBuilder(std::vector<CommandSpec> &out) : m_out(out) {}

    // Starts a menu (resource id and '/'-separated path) for the following items.
    void menu(int menuId, const QString &path)
    {
        m_menuId = menuId;
        m_path = path;
        m_separator = false;
    }
    void separator() { m_separator = true; }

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
    int m_menuId = MenuId::Main;
    QString m_path;
    bool m_separator = false;
};

using N = unsigned;
constexpr N Doc = Needs::NotRecording;

void fileMenu(TableBuilder &t)
{
    t.menu(MenuId::Main, QStringLiteral("&File"));
    t.add(57600, QStringLiteral("&New\tCtrl+N or F5"), Handler::FileNew, Doc,
          {QStringLiteral("Ctrl+N"), QStringLiteral("F5")});
    t.add(57601, QStringLiteral("&Open...\tCtrl+O"), Handler::FileOpen, Doc,
          {QStringLiteral("Ctrl+O")});
    t.add(32892, QStringLiteral("Open &From Database\tAlt+O"), Handler::OpenFromDatabase,
          Doc | Needs::Database, {QStringLiteral("Alt+O")});
    t.add(32802, QStringLiteral("&Save\tCtrl+S"), Handler::FileSave, Doc,
          {QStringLiteral("Ctrl+S")});
    t.add(32801, QStringLiteral("Save &As...\tF8"), Handler::SaveAsFile, Doc,
          {QStringLiteral("F8")});
    t.add(32889, QStringLiteral("Save &To Database\tAlt+F8"), Handler::SaveToDatabase,
          Doc | Needs::DatabaseOrStore, {QStringLiteral("Alt+F8")});
    t.separator();
    t.add(57607, QStringLiteral("&Print...\tCtrl+P"), Handler::FilePrint, Doc,
          {QStringLiteral("Ctrl+P")});
    t.add(57609, QStringLiteral("Print Pre&view"), Handler::PrintPreview, Doc);
    t.add(57606, QStringLiteral("P&rint Setup..."), Handler::PrintSetup, Needs::None);
    t.separator();
    t.add(32897, QStringLiteral("&Information\tCtrl-I"), Handler::FileInformation, Doc,
          {QStringLiteral("Ctrl+I")});
    t.add(32860, QStringLiteral("Preferen&ces"), Handler::Preferences, Doc);
    t.add(32861, QStringLiteral("S&hop Information"), Handler::ShopInformation, Needs::None);
    t.separator();
    t.add(57612, QStringLiteral("Sen&d..."), Handler::FileSend, Doc);
    t.separator();
    for (int i = 0; i < RecentFileCount; ++i) {
        auto &spec =
            t.add(RecentFileFirst + i, QStringLiteral("Recent File"), Handler::RecentFile, Doc);
        spec.checkValue = i;
    }
    t.separator();
    t.add(57665, QStringLiteral("E&xit"), Handler::AppExit, Needs::AllowClose);
}

void editMenu(TableBuilder &t)
{
    t.menu(MenuId::Main, QStringLiteral("&Edit"));
    t.add(57635, QStringLiteral("Cu&t\tCtrl+X"), Handler::EditCut, Needs::None,
          {QStringLiteral("Ctrl+X"), QStringLiteral("Shift+Del")});
    t.add(57634, QStringLiteral("&Copy\tCtrl+C"), Handler::EditCopy, Needs::None,
          {QStringLiteral("Ctrl+C"), QStringLiteral("Ctrl+Ins")});
    t.add(57637, QStringLiteral("&Paste\tCtrl+V"), Handler::EditPaste, Needs::None,
          {QStringLiteral("Ctrl+V"), QStringLiteral("Shift+Ins")});
    t.separator();
    t.add(32885, QStringLiteral("&Inspectors"), Handler::EditInspectors, Needs::Database);
    t.add(32900, QStringLiteral("C&ustomers"), Handler::EditCustomers, Needs::Database);
    t.add(32936, QStringLiteral("&Selection Box Values"), Handler::EditSelectionValues,
          Needs::Database);
}

void viewMenu(TableBuilder &t)
{
    t.menu(MenuId::Main, QStringLiteral("&View"));
    auto &toolbar = t.add(59392, QStringLiteral("&Toolbar"), Handler::ViewToolbar, Needs::None);
    toolbar.check = CheckRule::ToolbarVisible;
    auto &status = t.add(59393, QStringLiteral("&Status Bar"), Handler::ViewStatusBar, Needs::None);
    status.check = CheckRule::StatusBarVisible;
    t.separator();
    t.add(32844, QStringLiteral("&Switch To Next View\tF2"), Handler::NextView, Needs::None,
          {QStringLiteral("F2")});
    struct DisplayItem {
        int id;
        const char *text;
        const char *key;
        int type;
    };
    static const DisplayItem items[] = {
        {32810, "&Overlay Threads\tAlt-1", "Alt+1", 1},
        {32811, "&Induvidual Threads\tAlt-2", "Alt+2", 2},
        {32831, "&Linear Graph\tAlt-3", "Alt+3", 3},
        {32884, "Linear Single &Row Graph\tAlt-4", "Alt+4", 5},
        {32856, "&3D Spiral View\tAlt-5", "Alt+5", 4},
        {33011, "I&mages\tAlt-6", "Alt+6", 6},
        {32964, "&Hydro View\tAlt-7", "Alt+7", 7},
        {32854, "&Calibration Frequency Sweep\tAlt-8", "Alt+8", 100},
        {32895, "&Accelerometer Calibration\tAlt-9", "Alt+9", 110},
    };
    for (const auto &item : items) {
        auto &spec = t.add(item.id, QString::fromUtf8(item.text), Handler::SetDisplayType,
                           Needs::None, {QString::fromUtf8(item.key)});
        spec.check = CheckRule::DisplayType;
        spec.checkValue = item.type;
    }
    t.separator();
    auto &cal =
        t.add(32845, QStringLiteral("&Calibration Data"), Handler::SetDataSource, Needs::None);
    cal.check = CheckRule::DataSource;
    cal.checkValue = 1;
    auto &insp =
        t.add(32846, QStringLiteral("&Inspection Data"), Handler::SetDataSource, Needs::None);
    insp.check = CheckRule::DataSource;
    insp.checkValue = 0;
    t.menu(MenuId::Main, QStringLiteral("&View/&Zoom"));
    t.add(32812, QStringLiteral("&In\tPgUp"), Handler::ZoomIn, Needs::None,
          {QStringLiteral("PgUp")});
    t.add(32813, QStringLiteral("&Out\tPgDn"), Handler::ZoomOut, Needs::None,
          {QStringLiteral("PgDown")});
    t.menu(MenuId::Main, QStringLiteral("&View/&Baseline"));
    t.add(32826, QStringLiteral("Subtract &More\tHome"), Handler::SubtractMore, Needs::None,
          {QStringLiteral("Home")})
        .keyScope = KeyScope::TraceDisplay;
    t.add(32827, QStringLiteral("Subtract &Less\tEnd"), Handler::SubtractLess, Needs::None,
          {QStringLiteral("End")})
        .keyScope = KeyScope::TraceDisplay;
}

void inspectionMenu(TableBuilder &t)
{
    t.menu(MenuId::Main, QStringLiteral("&Inspection"));
    t.add(32864, QStringLiteral("Calibration &Wizard\tF4"), Handler::CalibrationWizard, Doc,
          {QStringLiteral("F4")});
    t.separator();
    t.add(32865, QStringLiteral("Start &Recording\tF6"), Handler::StartRecording, Doc,
          {QStringLiteral("F6")});
    t.add(32866, QStringLiteral("&Stop Recording\tF7"), Handler::StopRecording, Needs::Recording,
          {QStringLiteral("F7")});
    t.separator();
    t.add(32868, QStringLiteral("&Fill Out Inspection Form\tF3"), Handler::InspectionForm, Doc,
          {QStringLiteral("F3")});
    t.add(32862, QStringLiteral("&Pass Inspection\tF10"), Handler::PassInspection,
          Doc | Needs::NotLoadedInspection, {QStringLiteral("F10")});
    t.add(32863, QStringLiteral("F&ail Inspection\tF11"), Handler::FailInspection,
          Doc | Needs::NotLoadedInspection, {QStringLiteral("F11")});
    t.separator();
    t.add(32878, QStringLiteral("&Analyze Inspection Results"), Handler::AnalyzeResults, Doc);
    t.add(32879, QStringLiteral("F&ind Indications"), Handler::FindIndications, Doc);
    t.separator();
    t.add(33014, QStringLiteral("&Caviton Calibration Wizard"), Handler::CavitonCalibrationWizard,
          Doc);
}

void databaseMenu(TableBuilder &t)
{
    t.menu(MenuId::Main, QStringLiteral("&Database"));
    t.add(32888, QStringLiteral("&Search\tAlt-S"), Handler::DatabaseSearch, Doc | Needs::Database,
          {QStringLiteral("Alt+S")});
    t.add(32887, QStringLiteral("S&ettings"), Handler::DatabaseSettings, Doc);
    t.separator();
    t.add(32981, QStringLiteral("&Backup All Data"), Handler::BackupAllData, Doc | Needs::Database,
          {QStringLiteral("Alt+B")});
    t.add(32982, QStringLiteral("&Restore All Data"), Handler::RestoreAllData, Doc);
}

void helpMenu(TableBuilder &t)
{
    t.menu(MenuId::Main, QStringLiteral("&Help"));
    t.add(57667, QStringLiteral("&Help Topics\tF1"), Handler::HelpTopics, Needs::None);
    t.add(57670, QString(), Handler::HelpIndex, Needs::None, {QStringLiteral("F1")}).keyOnly = true;
    t.add(57669, QStringLiteral("What's This? Help\tShift-F1"), Handler::ContextHelp, Needs::None,
          {QStringLiteral("Shift+F1")});
    t.separator();
    t.add(32886, QStringLiteral("&Test Helixor Probe Position Sensor"),
          Handler::TestProbePositionSensor, Doc);
    t.add(33024, QStringLiteral("Test &Iriscam Video Position Sensor"),
          Handler::TestIriscamPositionSensor, Doc);
    t.separator();
    t.add(33001, QStringLiteral("&Support Website"), Handler::SupportWebsite, Needs::None);
    t.add(33002, QStringLiteral("&Download Updates"), Handler::DownloadUpdates, Needs::None);
    t.separator();
    t.add(57664, QStringLiteral("&About Helixor"), Handler::AppAbout, Needs::None);
}

void hydroMenu(TableBuilder &t)
{
    t.menu(MenuId::Hydro, QStringLiteral("H&ydro"));
    t.add(32963, QStringLiteral("Hydro &Calibration Data Entry"),
          Handler::HydroCalibrationDataEntry, Doc);
    t.separator();
    t.add(32940, QStringLiteral("&Data Entry Only"), Handler::HydroDataEntryOnly, Doc);
    t.add(32943, QStringLiteral("D&ata Entry and Visual Inspection"),
          Handler::HydroDataEntryAndVisual, Doc);
    t.add(32941, QStringLiteral("&Visual Inspection Only"), Handler::HydroVisualOnly, Doc);
    t.add(32942, QStringLiteral("&Hydro Testing"), Handler::HydroTesting, Doc);
    t.separator();
    t.add(32956, QStringLiteral("Test &Report"), Handler::HydroTestReport, Doc);
    t.add(32979, QStringLiteral("Specifications"), Handler::HydroSpecifications, Doc);
}

void advancedMenu(TableBuilder &t)
{
    const QString top = QStringLiteral("Advanced");
    t.menu(MenuId::Advanced, top);
    t.add(32834, QStringLiteral("&Update Helixor Firmware"), Handler::UpdateHelixorFirmware, Doc,
          {QStringLiteral("Ctrl+Alt+Shift+U")});
    t.add(32994, QStringLiteral("Update Caviton Firmware"), Handler::UpdateCavitonFirmware, Doc);
    t.separator();
    t.add(32849, QStringLiteral("Get Unit &On Time"), Handler::GetUnitOnTime, Doc);
    t.add(32875, QStringLiteral("Get Number of Flash Cycles"), Handler::GetFlashCycles, Doc);
    t.add(32850, QStringLiteral("Get Unit &Serial Number"), Handler::GetUnitSerialNumber, Doc);
    t.add(32929, QStringLiteral("Get Calibration Date"), Handler::GetCalibrationDate, Doc);
    t.separator();
    t.add(32930, QStringLiteral("Frequency Sweep Test"), Handler::FrequencySweepTest, Doc);
    t.add(32833, QStringLiteral("Sca&n Frequency"), Handler::ScanFrequency, Doc);
    t.add(32832, QStringLiteral("Set &Frequency"), Handler::SetFrequency, Doc);
    t.add(32828, QStringLiteral("Full &Autocalibrate"), Handler::FullAutocalibrate, Doc);
    t.add(32871, QStringLiteral("Start Acq Thread"), Handler::StartAcqThread, Doc);
    t.separator();
    t.add(32932, QStringLiteral("Measure Pit Depth"), Handler::MeasurePitDepth, Doc);
    t.add(32938, QStringLiteral("Corrosion Gauge Test"), Handler::CorrosionGaugeTest, Doc);
    t.add(32896, QStringLiteral("Terminal"), Handler::Terminal, Doc);
    t.menu(MenuId::Advanced, top + QStringLiteral("/Testing Mode"));
    struct ModeItem {
        int id;
        const char *text;
        int mode;
    };
    static const ModeItem modes[] = {
        {32907, "Normal (No test mode functions)", 0},
        {32908, "Test Probes", 1},
        {32931, "Test Calibration Standards", 3},
        {32909, "Test Main Units", 2},
    };
    for (const auto &m : modes) {
        auto &spec = t.add(m.id, QString::fromUtf8(m.text), Handler::SetTestingMode, Needs::None);
        spec.check = CheckRule::TestingMode;
        spec.checkValue = m.mode;
    }
    t.menu(MenuId::Advanced, top);
    t.separator();
    t.add(32910, QStringLiteral("Print Calibration Certificate"),
          Handler::PrintCalibrationCertificate, Doc);
    t.separator();
    t.add(32903, QStringLiteral("Start Accelerometer Acq\tCtrl-Alt-S"),
          Handler::StartAccelerometerAcq, Doc, {QStringLiteral("Ctrl+Alt+S")});
    t.add(32904, QStringLiteral("Clear Accelerometer Acq\tCtrl-Alt-Q"),
          Handler::ClearAccelerometerAcq, Doc, {QStringLiteral("Ctrl+Alt+Q")});
    t.add(32923, QStringLiteral("Stop Accelerometer Acq\tCtrl-Alt-S"),
          Handler::StopAccelerometerAcq, Doc);
    t.separator();
    t.add(32927, QStringLiteral("Capture In Metafile"), Handler::CaptureInMetafile, Doc);
    t.add(32980, QStringLiteral("Test Scale"), Handler::TestScale, Doc);
    auto &log = t.add(32993, QStringLiteral("Enable Print Logging"), Handler::EnablePrintLogging,
                      Needs::None);
    log.check = CheckRule::PrintLogging;
    t.separator();
    t.add(32973, QStringLiteral("Test Internal Probe"), Handler::TestInternalProbe, Doc);
    t.add(33022, QStringLiteral("Test &Iriscam Video Probe"), Handler::TestIriscamVideoProbe, Doc);
    t.add(33023, QStringLiteral("Iriscam Video &Calibration"), Handler::IriscamVideoCalibration,
          Doc);
    t.menu(MenuId::Advanced, top + QStringLiteral("/Depth Gauge Input"));
    t.add(33033, QStringLiteral("Internal"), Handler::SelectDepthGaugeInput, Doc).checkValue = 0;
    t.add(33034, QStringLiteral("External"), Handler::SelectDepthGaugeInput, Doc).checkValue = 1;
    t.add(33035, QStringLiteral("Iriscam"), Handler::SelectDepthGaugeInput, Doc).checkValue = 2;
}

void serviceMenu(TableBuilder &t)
{
    const QString top = QStringLiteral("Service");
    t.menu(MenuId::Service, top);
    t.add(32933, QStringLiteral("Shipment Entry"), Handler::ShipmentEntry, Doc);
    t.add(32934, QStringLiteral("Search Shipments"), Handler::SearchShipments, Needs::None);
    t.separator();
    t.add(32852, QStringLiteral("&Program Serial Number"), Handler::ProgramSerialNumber, Doc);
    t.add(32876, QStringLiteral("Program &Number of Flash Cycles"), Handler::ProgramFlashCycles,
          Doc);
    t.add(32928, QStringLiteral("Program Calibration Date"), Handler::ProgramCalibrationDate, Doc);
    t.separator();
    t.add(32966, QStringLiteral("Enable Hydro Simulation"), Handler::EnableHydroSimulation, Doc);
    t.add(32967, QStringLiteral("Dump Hydro Data"), Handler::DumpHydroData,
          Doc | Needs::HydroSamples);
    t.separator();
    t.add(33015, QStringLiteral("Save hxktfilter.dll reg entries"), Handler::SaveFilterRegEntries,
          Needs::None);
    t.add(33016, QStringLiteral("Test updating hxktfilter.dll paths"),
          Handler::TestFilterRegistration, Needs::None);
    t.menu(MenuId::Service, top + QStringLiteral("/Continuous Frequency Sweep"));
    t.add(33018, QStringLiteral("&Start"), Handler::ContinuousSweepStart, Doc);
    t.add(33019, QStringLiteral("S&top"), Handler::ContinuousSweepStop, Doc);
    t.add(33021, QStringLiteral("Store Current As &Baseline"), Handler::ContinuousSweepBaseline,
          Doc);
    t.add(32873, QStringLiteral("Export Sweep Data"), Handler::ExportSweepData, Doc);
    t.menu(MenuId::Service, top);
    t.separator();
    t.add(33026, QStringLiteral("Export Visible Trace Data"), Handler::ExportVisibleTrace, Doc);
    t.menu(MenuId::Service, top + QStringLiteral("/Trace Display"));
    t.add(33028, QStringLiteral("Raw Data"), Handler::None, Needs::Never);
    t.add(33029, QStringLiteral("Smoothed Data"), Handler::None, Needs::Never);
    t.add(33030, QStringLiteral("Filtered Data"), Handler::None, Needs::Never);
}

} // namespace

std::vector<CommandSpec> commandTable(bool storeFilesToDatabase)
{
    std::vector<CommandSpec> table;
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

    if (storeFilesToDatabase) {
        // The menu positions and their keys stay; what they say and do is exchanged.
        CommandSpec *saveAs = nullptr;
        CommandSpec *toDb = nullptr;
        for (auto &spec : table) {
            if (spec.id == 32801)
                saveAs = &spec;
            else if (spec.id == 32889)
                toDb = &spec;
        }
        saveAs->text = QStringLiteral("Save To &Database\tF8");
        toDb->text = QStringLiteral("Save &As...\tAlt+F8");
        std::swap(saveAs->handler, toDb->handler);
        std::swap(saveAs->needs, toDb->needs);
    }
    return table;
}

const CommandSpec *findCommand(const std::vector<CommandSpec> &table, int id)
{
    for (const auto &spec : table) {
        if (spec.id == id)
            return &spec;
    }
    return nullptr;
}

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
