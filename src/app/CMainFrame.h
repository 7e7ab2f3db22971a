#pragma once

#include "core/WorkflowStep.h"
#include "forms/FormDepthTools.h"
#include "shell/CommandRouter.h"
#include "shell/ServiceMenus.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;

namespace helixor
{

struct ShellServices;
class CHelixorDoc;
class CHelixorView;
class CInspectionInfoViewBase;
class CCommentView;
class CInstrumentInfoView;
class DocumentGraphSource;

class HistoryDisplay;
class InspectionRecordCommands;
class InstrumentServiceCommands;
class InstrumentSession;
class PrintLogSink;

// The main window: the three splitters with their panes, the menus, toolbar
// and status bar built from the command table, the hidden service menus and
// the close sequence.
class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    CMainFrame(ShellServices &services, CHelixorDoc &document, QWidget *parent = nullptr);
    ~CMainFrame() override;

    // Start-up step 14: the window where it was last closed, with its tool bars and docked
    // panes (docks added before this call), or maximised over the screen on the first start.
    // A dock added later takes its saved place with restoreDockWidget().
    void showAtSavedPlace();
    // Start-up step 14 after the window is shown: the saved splitter positions (else the
    // widths of layout step 4), drops, the Hydro menu, the silent service-menu routines;
    // then closing is allowed.
    void finishStartup();

    CommandState commandState() const;
    // Refreshes every action's enabled and checked state.
    void updateCommandUI();
    const CommandRouter &router() const { return m_router; }
    // Runs a command as its menu item does; false when it is not built or not
    // enabled now.
    bool runCommand(int id);
    // The calibration wizard run for an automation client (page 1 starts
    // from the document's inspector and thread type); true when it finished.
    bool runCalibrationForClient();
    QAction *action(int id) const { return m_actions.value(id); }

    // The unlock routine of a hidden menu (from its key, or silent at start-up).
    void unlockServiceMenu(ServiceMenu menu, bool silent);
    void setPasswordAsker(std::function<std::optional<QString>()> asker);
    QStringList menuBarTitles() const;

    // Shows the document's values in every pane.
    void refreshViews();
    // Asks to save a modified document; false when the user cancelled.
    bool saveModified();
    // Opens a data file into the document (File Open, recent files, drops,
    // the command line); false when it could not be read.
    bool openFile(const QString &path);
    // Takes the panes' contents into the document; false stops the caller.
    bool takePanelContents();
    // Fill Out Inspection Form (F3); true when the form was confirmed.
    bool openInspectionForm();
    // The depth gauge windows the form's depth and video buttons run (not
    // owned; without them the buttons are disabled).
    void setFormDepthTools(FormDepthTools *tools) { m_formDepthTools = tools; }
    bool saveDocument(); // Save: Save As while the document has no file yet
    bool saveAsFile();   // Save As to a file
    CHelixorDoc &document() const { return m_doc; }
    // Save To Database, Open From Database and Search.
    InspectionRecordCommands *recordCommands() const { return m_recordCommands; }
    // The instrument's service and frequency commands; null without an instrument.
    InstrumentServiceCommands *serviceCommands() const { return m_serviceCommands; }

    // File dialogs, replaceable for tests: return the chosen path or empty.
    void setOpenPathAsker(std::function<QString()> asker) { m_askOpenPath = std::move(asker); }
    void setSavePathAsker(std::function<QString(const QString &)> asker)
    {
        m_askSavePath = std::move(asker);
    }
    // The archive of Backup All Data (save) or Restore All Data (open), replaceable for tests:
    // the chosen path or empty.
    void setBackupPathAsker(std::function<QString(bool save)> asker)
    {
        m_askBackupPath = std::move(asker);
    }
    // Backup All Data; true when an archive was written.
    bool backupAllData();
    // Restore All Data; the program closes after a restore, as the database was replaced.
    void restoreAllData();
    // Asks for the inspection status when it is not set: 1, 2, or 0 for cancel.
    void setStatusAsker(std::function<int()> asker) { m_askStatus = std::move(asker); }

    // A display-type command: the document's type, the tab and the graph.
    void showDisplayType(int type);
    HistoryDisplay *historyDisplay() const { return m_historyDisplay; }
    // Print (Ctrl+P): the panel's contents, then the report with the print
    // log's lines around it; false when nothing was printed.
    bool printReport(bool showDialog = true);
    // Acquisition around printing, replaceable until the window runs one:
    // stop returns false when the acquisition would not stop.
    void setAcquisitionControl(std::function<bool()> stop, std::function<void()> restartIdle)
    {
        m_stopAcquisition = std::move(stop);
        m_restartAcquisition = std::move(restartIdle);
    }

    // The instrument's commands, the live display and the acquisition around
    // printing and closing; without a session they stay disabled.
    void attachInstrument(InstrumentSession *session);
    // The hydro bench's ports, jacket names and mask from the settings.
    void applyHydroSettings();
    // Ports the port search tries after the system's own (the simulator's
    // terminal in a simulated run).
    void setExtraPortPaths(const QStringList &paths) { m_extraPortPaths = paths; }
    QStringList extraPortPaths() const { return m_extraPortPaths; }
    bool isRecording() const;

    // Whoever follows the steps of the user's work (the simulated operator's
    // hand); the window reports each step as the user reaches it.
    void setStepObserver(std::function<void(WorkflowStep)> observer)
    {
        m_stepObserver = std::move(observer);
    }
    void reportStep(WorkflowStep step);
    // Reports a step once the recording it starts has its first sample.
    void reportStepOnceRecording(WorkflowStep step);
    static constexpr int kFirstSampleWaitMs = 5000;
    // The "Simulated probe" dock window of a simulated run.
    void addSimulatedProbePanel(QWidget *panel);

    // Renders the whole window into a PNG; false when the file cannot be written.
    bool grabTo(const QString &path);
    // Sets the window widths of layout step 4.
    void setSplitterWidths();

    CHelixorView *helixorView() const { return m_view; }
    CInspectionInfoViewBase *inspectionInfoView() const { return m_info; }
    CCommentView *commentView() const { return m_comment; }
    CInstrumentInfoView *instrumentInfoView() const { return m_instrument; }
    QSplitter *outerSplitter() const { return m_outer; }
    QSplitter *leftSplitter() const { return m_left; }
    QSplitter *bottomSplitter() const { return m_bottom; }
    bool allowClose() const { return m_allowClose; }
    // While false, close requests are ignored and Close is disabled.
    void setAllowClose(bool allow);
    // Tells whoever listens (the automation clients) that the inspection was
    // saved: to `path`, or to the database when it is empty.
    void notifyInspectionSaved(const QString &path);

signals:
    // After a save to a file or to the database, with the document's status
    // and record ids.
    void inspectionSaved(int inspectionStatus, qint64 inspectionRecordId, const QString &path,
                         qint64 dataFileId);
    // The window is closing (after the backup reminder, before the save question).
    void closing();

public:
    int testingMode() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildPanes();
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void bindHandlers();
    void bindDocumentHandlers();
    void bindPrintHandlers();
    void setPassFail(int status);
    void logPrint(const QString &message);
    QMenu *menuFor(const CommandSpec &spec);
    void insertBeforeHelp(QMenu *menu);
    void updateRecentFileItems();
    void updateClock();
    bool isChecked(const CommandSpec &spec) const;
    void editAction(const char *slot);
    void stopAcquisitionForClose();
    bool restoreSplitters();
    void saveLayout();
    void wireRecordingHooks();
    void bindCalibrationWizard();
    // The labels need no instrument.
    void bindLabelCommands();
    void bindDepthGaugeHandlers();
    void bindHydroHandlers();
    void bindEditorHandlers();
    void bindFormHandlers();
    // The information panel's pick lists, read once the database is open.
    void fillPanelLists();
    // Offers an earlier inspection's description of the cylinder whose serial
    // number was just typed into the panel.
    void lookupPreviousFromPanel(const QString &serialNumber);
    void updateHelixorFirmware();

    ShellServices &m_services;
    CHelixorDoc &m_doc;
    std::function<QString()> m_askOpenPath;
    std::function<QString(const QString &)> m_askSavePath;
    std::function<QString(bool)> m_askBackupPath;
    std::function<int()> m_askStatus;
    CommandRouter m_router;
    ServiceCodes m_codes;
    ServiceMenuUnlocker m_unlocker;
    std::function<std::optional<QString>()> m_askPassword;
    std::function<bool()> m_stopAcquisition;
    std::function<void()> m_restartAcquisition;
    std::unique_ptr<DocumentGraphSource> m_graphSource;
    std::unique_ptr<PrintLogSink> m_printLogSink;
    InstrumentSession *m_session = nullptr;
    InspectionRecordCommands *m_recordCommands = nullptr;   // a child of the window
    InstrumentServiceCommands *m_serviceCommands = nullptr; // a child of the window
    bool m_calibrationForClient = false;
    bool m_calibrationFinished = false;
    HistoryDisplay *m_historyDisplay = nullptr; // a child of the window
    QTimer *m_displayTimer = nullptr;
    QStringList m_extraPortPaths;
    std::function<void(WorkflowStep)> m_stepObserver;
    FormDepthTools *m_formDepthTools = nullptr;
    std::unique_ptr<FormDepthTools> m_gaugeFormTools; // the form's depth buttons on the gauge
    bool m_panelListsFilled = false;

    QHash<int, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus; // "menuId:path"
    QMenu *m_helpMenu = nullptr;
    bool m_hydroAdded = false;
    bool m_allowClose = false;
    bool m_layoutRestored = false;

    CHelixorView *m_view = nullptr;
    CInspectionInfoViewBase *m_info = nullptr;
    CCommentView *m_comment = nullptr;
    CInstrumentInfoView *m_instrument = nullptr;
    QSplitter *m_outer = nullptr;
    QSplitter *m_left = nullptr;
    QSplitter *m_bottom = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
};

} // namespace helixor
