#pragma once

#include "core/AlloyClass.h"
#include "core/ThreadTypes.h"
#include "core/WorkflowStep.h"
#include "records/InspectionRecordWorkflow.h"
#include "session/InstrumentSession.h"

#include <QList>
#include <QString>

#include <functional>

namespace helixor
{

class Acquisition;
class CHelixorDoc;
class CHelixorODBCDatabase;
class CHelixorXP;
class LastCalibration;
class Prompter;
class RecordingControl;
class SettingsStore;
struct PositionRangeReport;

// The calibration wizard without its window: the checks and instrument
// steps of each page, the rules that enable a page's forward button, and the
// finishing steps that turn the recorded calibration standard into the
// calibration every following inspection is judged against. Position
// calibration goes through the instrument session, as it does from the
// window and the command line.
class CalibrationWizardModel
{
public:
    using ThreadType = helixor::ThreadType;
    struct Inspector {
        QString name;
        int id = 0;
    };
    // What the model needs from the program around it.
    struct Services {
        CHelixorDoc &doc;
        CHelixorXP &instrument;
        Acquisition &acquisition;
        // The instrument session's control: starts the stream with the
        // document's date and alloy; the wizard's session works over it.
        RecordingControl &control;
        SettingsStore &settings;
        Prompter &prompter;
        CHelixorODBCDatabase *database = nullptr; // may be closed
        LastCalibration *lastCalibration = nullptr;
        int shopId = 0;
        int softwareVersion = 0;
        int testingMode = 0; // 1 probes, 2 main units, 3 calibration standards
        // Run for an automation client: page 1 starts from the document's
        // inspector and thread type, as a factory test does.
        bool underAutomation = false;
    };
    // Window-side steps; every one may be absent.
    struct Hooks {
        std::function<bool()> takePanelContents;
        // A failed position range check, shown with its figures.
        std::function<void(const PositionRangeReport &)> rangeProblem;
        // The display type of the main window's trace display.
        std::function<void(int)> showDisplayType;
        // A new inspector was added to the database.
        std::function<void(const Inspector &)> inspectorAdded;
        // The document's fields changed (serial number of a factory test).
        std::function<void()> refreshPanel;
        // The user has reached a step that asks something of the probe.
        std::function<void(WorkflowStep)> stepEntered;
        // A factory test's calibration certificate label. A label that
        // cannot be printed is left out without a word; the test goes on.
        std::function<void()> printCalibrationLabel;
        // Stores a factory test as an inspection in the shop database (when
        // files go to the database); false when it was not stored.
        std::function<bool(const SaveToDatabaseOptions &)> saveToDatabase;
    };
    enum class PreparationResult { Accepted, SpecialCharacters, NoInspectorName, NoThreadType };

    static constexpr int kSteelThreadType = ThreadTypeCode::Steel;
    static constexpr int kSteelAlloyClass = AlloySteel;
    static constexpr int kFullSignal = 998;
    static constexpr int kMinimumSteelSerialNumber = 3000;
    static constexpr int kPositionDisplayType = 110;
    static constexpr int kTimer2Ms = 100;
    static constexpr int kTimer34Ms = 50;

    CalibrationWizardModel(Services services, Hooks hooks = {});

    // The thread types of page 1, in the order listed.
    static const QList<ThreadType> &threadTypes();
    static QString specialCharacters();
    static QString specialCharactersMessage();
    static bool hasSpecialCharacter(const QString &text);
    // Page 3: whether Next is enabled at a timer tick.
    static bool threadInComplete(int threadType, int signal);
    // Page 4: whether Finish is enabled at a timer tick (the trace's first
    // and last positions).
    static bool recordComplete(int threadType, int signal, qint64 first, qint64 last);
    // The display zoom that shows a calibration crack at half the scale.
    static double zoomForHeight(int height);
    // How a factory test goes into the database: no required-field check and
    // no station people, but the confirmation, and without the inspection
    // trace (a factory test has only its calibration).
    static SaveToDatabaseOptions factoryTestSaveOptions();

    // --- Run -----------------------------------------------------------------
    // Before the sheet is shown: the information panel into the document.
    void begin();
    // Cancel, and every failure that ends the wizard.
    void cancel();
    // After a finished sheet: thread type, and a factory test's inspection.
    void end();

    // --- Page 1 --------------------------------------------------------------
    QList<Inspector> inspectors() const;
    // While the shop's administrator password exists only listed inspectors
    // may calibrate: no new name can be typed.
    bool inspectorListRestricted() const;
    // The serial numbers last used with a thread type (empty when none).
    QString probeSerialFor(int threadType) const;
    QString standardSerialFor(int threadType) const;
    // Next: checks (with their messages) and stores the page's values, looks
    // up or adds the inspector and starts a new inspection.
    PreparationResult acceptPreparation(const QString &inspectorName, int threadType,
                                        const QString &probeSerial, const QString &standardSerial);
    int threadType() const { return m_threadType; }

    // --- Page 2 --------------------------------------------------------------
    // On showing: the instrument sequence up to the running position
    // calibration; false when the wizard must end.
    bool beginFrequency();
    void frequencyBack();
    // Next: leaves position calibration and checks the ranges; false when the
    // wizard must end.
    bool frequencyNext();
    QString frequencyText() const { return m_frequencyText; }
    QString probeText() const { return m_probeText; }
    QString orientationText() const { return m_orientationText; }

    // --- Page 3 --------------------------------------------------------------
    // On showing: the probe is to be threaded into the ring.
    void beginThreadIn();

    // --- Page 4 --------------------------------------------------------------
    // On showing: starts recording the calibration standard; false (after the
    // message) when the position sensor is not calibrated.
    bool beginRecording();
    // Finish: evaluates the recording; true when the calibration is valid.
    bool finish();

    // The document's values page 1 starts from.
    int testingMode() const { return m_s.testingMode; }
    bool underAutomation() const { return m_s.underAutomation; }
    QString documentInspectorName() const;
    int documentThreadType() const;

    // Live values for the pages' timers.
    struct Gauge {
        int speed = 0;
        int peakSpeed = 0;
        int serialNumber = 0;
        int probeType = 0;
    };
    Gauge gauge() const;
    int latestSignal() const;
    int lowestSignal() const;
    int latestAngleDegrees() const;
    bool traceSpan(qint64 &first, qint64 &last) const;

private:
    void restoreDisplayType();
    void enterStep(WorkflowStep step);
    void storeSerials(int threadType, const QString &probe, const QString &standard);
    void takeInspector(const QString &name);
    void insertCalibrationRecord(int peaksFound);
    void finishTestingMode();

    Services m_s;
    Hooks m_hooks;
    InstrumentSession m_session;
    int m_threadType = 0;
    int m_rememberedDisplayType = -1;
    QString m_frequencyText;
    QString m_probeText;
    QString m_orientationText;
};

} // namespace helixor
