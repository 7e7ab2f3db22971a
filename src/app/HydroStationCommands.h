#pragma once

#include <QObject>

#include <memory>

namespace helixor
{

class CHelixorDoc;
class CHydroAcqDataEntryDlg;
class CMainFrame;
class CommandRouter;
class HydroDataEntryStation;
class InspectionSearchFilter;
struct ShellServices;

// The hydro menu's station commands: data entry in its three modes, the
// calibration cylinder entry, the test log and the specification table.
// Keeps the data entry window that handed its cylinder to the eddy-current
// inspection, so that the visual inspection command brings it back.
class HydroStationCommands : public QObject
{
    Q_OBJECT
public:
    HydroStationCommands(CMainFrame &frame, ShellServices &services, CHelixorDoc &doc);
    ~HydroStationCommands() override;

    void bind(CommandRouter &router);

    // The commands themselves (mode 0, 1 or 2).
    void dataEntry(int mode);
    void calibrationDataEntry();
    void testReport();
    void specifications();

    // The window kept for the way back from the eddy-current inspection.
    CHydroAcqDataEntryDlg *keptWindow() const { return m_window.get(); }

private:
    bool connected();
    void runDataEntry();
    void discard();

    CMainFrame &m_frame;
    ShellServices &m_services;
    CHelixorDoc &m_doc;
    std::unique_ptr<HydroDataEntryStation> m_station;
    std::unique_ptr<CHydroAcqDataEntryDlg> m_window;
    std::unique_ptr<InspectionSearchFilter> m_logFilter;
};

} // namespace helixor
