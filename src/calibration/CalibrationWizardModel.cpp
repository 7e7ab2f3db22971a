/*
 * Holds the calibration wizard's logic apart from its widgets. It works on the open document, the
 * instrument, the acquisition, the settings and the optional database through the Services bundle.
 * It answers the interface only through the callbacks in Hooks, each of which is checked for
 * emptiness before use. Its steps are grouped by page: begin, acceptPreparation, beginFrequency
 * with frequencyBack or frequencyNext, beginThreadIn, beginRecording and finish, then end or
 * cancel. The thread type accepted on page 1 is kept in m_threadType and written back to the
 * document by end. Static helpers decide when a page's step counts as complete.
 */
#include "calibration/CalibrationWizardModel.h"

#include "calibration/FrequencyCalibration.h"
#include "core/DateValue.h"
#include "core/Prompter.h"
#include "database/CalibrationRecords.h"
#include "database/HelixorODBCDatabase.h"
#include "database/ReferenceRecords.h"
#include "devices/Acquisition.h"
#include "devices/CHelixorXP.h"
#include "document/HelixorDoc.h"
#include "document/LastCalibration.h"
#include "document/RecordingControl.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "trace/Accelerometer.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace helixor
{

namespace
{
// Thread types whose ring cannot hold the probe at full signal: page 3 lets
// them go on at once.
bool opensThreadInAtOnce(int threadType)
{
    // A type listed here completes page 3 regardless of signal, because threadInComplete ORs this
    // test with the full-signal test.
    return threadType == 10007 || threadType == 10010 ||
           threadType == CalibrationWizardModel::kSteelThreadType;
}
} // namespace

CalibrationWizardModel::CalibrationWizardModel(Services services, Hooks hooks)
    : m_s(services), m_hooks(std::move(hooks)), m_session(services.control)
{
    // The session is wired to the interface's range-problem hook once, at construction.
    m_session.setRangeProblemHandler(m_hooks.rangeProblem);
}

const QList<CalibrationWizardModel::ThreadType> &CalibrationWizardModel::threadTypes()
{
    return listedThreadTypes();
}

QString CalibrationWizardModel::specialCharacters()
{
    // The same string is both checked and shown in the warning, so adding a character here changes
    // both.
    return QStringLiteral("~`!@\"#'$%^&*()\\/?+=|");
}

QString CalibrationWizardModel::specialCharactersMessage()
{
    return QStringLiteral("Please don't use any special characters '") + specialCharacters() +
           QStringLiteral("' in inspected by field.");
}

bool CalibrationWizardModel::hasSpecialCharacter(const QString &text)
{
    const QString chars = specialCharacters();
    // One listed character anywhere rejects the text; an empty text passes.
    for (const QChar c : text)
        if (chars.contains(c))
            return true;
    return false;
}

bool CalibrationWizardModel::threadInComplete(int threadType, int signal)
{
    return opensThreadInAtOnce(threadType) || signal >= kFullSignal;
}

bool CalibrationWizardModel::recordComplete(int threadType, int signal, qint64 first, qint64 last)
{
    if (threadType == kSteelThreadType)
        return true;
    // The turn count is the recorded position span divided by positions per turn, and the test is
    // strict. For example, 1.5 turns at full signal passes, but exactly 1.0 turn does not. Steel
    // passes before any of this is checked.
    const double turns = double(last - first) / CAngularTrace::kPositionsPerTurn;
    return signal >= kFullSignal && turns > 1.0;
}

double CalibrationWizardModel::zoomForHeight(int height)
{
    // Heights below 1 give zoom 1, which avoids dividing by zero or a negative number. Otherwise,
    // a taller calibration peak gives a smaller zoom.
    return height < 1 ? 1.0 : Acquisition::kCrackDisplayHeight / height;
}

SaveToDatabaseOptions CalibrationWizardModel::factoryTestSaveOptions()
{
    // Factory-test saves skip the check, store no trace and ask for confirmation.
    SaveToDatabaseOptions options;
    options.check = false;
    options.showConfirmation = true;
    options.noTrace = true;
    return options;
}

// --- Run ---------------------------------------------------------------------

void CalibrationWizardModel::begin()
{
    if (m_hooks.takePanelContents)
        m_hooks.takePanelContents(); // the result does not stop the wizard
    // m_threadType starts from the document and end writes it back. The document therefore ends
    // with the type accepted on page 1 or, if none was accepted, the type it began with.
    m_threadType = m_s.doc.fields().threadType;
}

void CalibrationWizardModel::cancel()
{
    restoreDisplayType();
    // Clearing this flag makes beginRecording refuse until it is set again.
    m_s.instrument.positionSensorCalibrated = false;
    m_s.acquisition.StopAcquisition(false);
}

void CalibrationWizardModel::end()
{
    m_s.doc.fields().threadType = m_threadType;
    // Only testing modes 1 to 3 take the factory path; any other mode only gets the thread type
    // written back.
    if (m_s.testingMode >= 1 && m_s.testingMode <= 3)
        finishTestingMode();
}

void CalibrationWizardModel::finishTestingMode()
{
    DocumentFields &f = m_s.doc.fields();
    f.inspectionDate = DateValue::currentDateTime();
    m_s.doc.setInspectionStatus(m_s.doc.calibrationResult().IsValid() ? 1 : 2);
    if (m_hooks.printCalibrationLabel)
        m_hooks.printCalibrationLabel();
    // The stored serial depends on the mode: mode 1 takes the probe's serial and mode 3 the
    // standard's. Any other mode reaching here takes the unit's serial, and also stops acquisition
    // and writes the current date into the instrument.
    switch (m_s.testingMode) {
    case 1:
        f.serialNumber = f.probeSerialNumber.trimmed();
        break;
    case 3:
        f.serialNumber = f.calibrationStandardSerialNumber.trimmed();
        break;
    default:
        f.serialNumber = f.unitSerialNumber.trimmed();
        m_s.acquisition.StopAcquisition(false);
        m_s.instrument.WriteCalibrationDate(DateValue::currentDateTime());
        break;
    }
    if (m_hooks.refreshPanel)
        m_hooks.refreshPanel();
    // Without database storage, the document is saved to the suggested path, and nothing is saved
    // when the suggestion is empty. With database storage, the save goes through the hook with the
    // factory options.
    if (!DatabaseSettings::load(m_s.settings).storeFilesToDatabase) {
        const QString path = m_s.doc.saveAsSuggestion();
        if (!path.isEmpty())
            m_s.doc.OnSaveDocument(path);
    } else if (m_hooks.saveToDatabase) {
        m_hooks.saveToDatabase(factoryTestSaveOptions());
    }
}

// --- Page 1 ------------------------------------------------------------------

QList<CalibrationWizardModel::Inspector> CalibrationWizardModel::inspectors() const
{
    QList<Inspector> list;
    // With no open database, the list is empty rather than an error.
    if (!m_s.database || !m_s.database->isOpen())
        return list;
    CInspectors rs(*m_s.database);
    if (!rs.OpenList())
        return list;
    for (; !rs.IsEOF(); rs.MoveNext())
        list.append({rs.text(CInspectors::Name), rs.intValue(CInspectors::ID)});
    return list;
}

bool CalibrationWizardModel::inspectorListRestricted() const
{
    if (!m_s.database || !m_s.database->isOpen())
        return false;
    qint64 rows = 0;
    // The list counts as restricted when a Settings row named for the delete-button password
    // exists. A failed query reads as unrestricted.
    return m_s.database->selectInt(
               QStringLiteral("SELECT COUNT(*) FROM Settings WHERE Name = ?"),
               {CHelixorODBCDatabase::settingName(CHelixorODBCDatabase::DeleteButtonPassword)},
               rows) &&
           rows > 0;
}

QString CalibrationWizardModel::probeSerialFor(int threadType) const
{
    return lastProbeSerialNumber(m_s.settings, threadType);
}

QString CalibrationWizardModel::standardSerialFor(int threadType) const
{
    return lastCalStdSerialNumber(m_s.settings, threadType);
}

void CalibrationWizardModel::storeSerials(int threadType, const QString &probe,
                                          const QString &standard)
{
    setLastProbeSerialNumber(m_s.settings, threadType, probe);
    setLastCalStdSerialNumber(m_s.settings, threadType, standard);
}

CalibrationWizardModel::PreparationResult
CalibrationWizardModel::acceptPreparation(const QString &inspectorName, int threadType,
                                          const QString &probeSerial, const QString &standardSerial)
{
    // The checks run in order and stop at the first failure, each showing its own message: special
    // characters, then an empty trimmed name, then a thread type that is not listed.
    if (hasSpecialCharacter(inspectorName) || hasSpecialCharacter(probeSerial)) {
        m_s.prompter.showMessage(specialCharactersMessage(), Prompter::Icon::Warning);
        return PreparationResult::SpecialCharacters;
    }
    const QString name = inspectorName.trimmed();
    if (name.isEmpty()) {
        m_s.prompter.showMessage(QStringLiteral("Please enter the inspected by name, this field "
                                                "is mandatory for calibration."));
        return PreparationResult::NoInspectorName;
    }
    const bool known =
        std::any_of(threadTypes().begin(), threadTypes().end(),
                    [threadType](const ThreadType &t) { return t.code == threadType; });
    if (!known) {
        m_s.prompter.showMessage(
            QStringLiteral("Please enter the probe type currently connected to Helixor, this "
                           "field is mandatory for calibration."));
        return PreparationResult::NoThreadType;
    }

    DocumentFields &f = m_s.doc.fields();
    m_threadType = threadType;
    f.threadType = threadType;
    // Steel also forces its alloy class; other types keep the document's current class.
    if (threadType == kSteelThreadType)
        f.alloyClass = kSteelAlloyClass;
    f.probeSerialNumber = probeSerial;
    f.calibrationStandardSerialNumber = standardSerial;
    storeSerials(threadType, probeSerial, standardSerial);
    f.inspectorName = name;
    f.calibratedByName = name;
    // takeInspector may replace the names with the database row's stored name, so it runs after
    // they are set.
    takeInspector(name);
    m_s.doc.OnNewDocument();
    return PreparationResult::Accepted;
}

void CalibrationWizardModel::takeInspector(const QString &name)
{
    if (!m_s.database || !m_s.database->isOpen())
        return;
    CInspectors rs(*m_s.database);
    // An existing row supplies one ID for both inspector and calibrator, plus its form number and
    // stored name.
    if (rs.FindByName(name, 0) && !rs.IsEOF()) {
        m_s.doc.inspectorID = rs.intValue(CInspectors::ID);
        m_s.doc.calibratedByID = m_s.doc.inspectorID;
        m_s.doc.inspectorFormNumber = rs.text(CInspectors::PSIInspectorNumber);
        m_s.doc.fields().inspectorName = rs.text(CInspectors::Name);
        m_s.doc.fields().calibratedByName = rs.text(CInspectors::Name);
        return;
    }
    CInspectors added(*m_s.database);
    // With no match, a new row is inserted with an empty form number, and the hook lets the
    // interface add it to its list.
    const qint64 id = added.Insert(name, QString(), 0);
    if (id <= 0)
        return; // the calibration goes on without an inspector row
    m_s.doc.inspectorID = int(id);
    m_s.doc.calibratedByID = int(id);
    m_s.doc.inspectorFormNumber.clear();
    if (m_hooks.inspectorAdded)
        m_hooks.inspectorAdded({name, int(id)});
}

// --- Page 2 ------------------------------------------------------------------

bool CalibrationWizardModel::beginFrequency()
{
    CHelixorXP &xp = m_s.instrument;
    CHelixorDoc &doc = m_s.doc;
    // Each failure returns false and leaves the wizard on page 2. Connect, gain, instrument-read
    // and session failures show no message from this method.
    if (!xp.Connect(true))
        return false;
    {
        // The old trace and result are cleared first so a rerun of page 2 starts empty. The
        // trace's own mutex is held, as in every trace access in this file.
        CAngularTrace &trace = doc.calibrationTrace();
        std::lock_guard lock(trace.Mutex());
        trace.Clear();
    }
    doc.calibrationResult() = CCalibrationResult();
    if (!m_s.acquisition.StopAcquisition(true)) {
        m_s.prompter.showMessage(QStringLiteral("Unable to stop data stream."));
        return false;
    }
    const bool steel = m_threadType == kSteelThreadType;
    if (steel && xp.serialNumber() < kMinimumSteelSerialNumber) {
        m_s.prompter.showMessage(
            QStringLiteral("This Helixor 3 unit cannot be used for steel cylinder testing. Please "
                           "contact factory to have your unit upgraded."));
        return false;
    }
    if (!xp.SetGain(!steel))
        return false;

    if (!RecordingControl::readInstrumentValues(doc, xp))
        return false;
    doc.fields().firmwareVersion = xp.firmwareVersion();
    quint32 model = 0;
    if (xp.ReadProbeType(model))
        doc.fields().probeModel = int(model);
    const int probeModel = doc.fields().probeModel;
    m_probeText = CHelixorXP::probeTypeText(quint32(probeModel));
    // Probe model 3 gets orientation text without the horizontal rule; every other model must be
    // held horizontal.
    m_orientationText =
        probeModel == 3
            ? QStringLiteral("Please hold the probe in the orientation that will be used for "
                             "inspection during this and following two steps. Please make sure "
                             "that there are no magnets or large ferrous metal objects within "
                             "about 3ft (1 meter) radius of the probe.")
            : QStringLiteral("Please hold the probe HORIZONTAL during this and following two "
                             "steps, it is ESSENTIAL that the probe remains HORIZONTAL or "
                             "calibiration will fail. Avoid bumping or shaking the probe during "
                             "this step as this may affect position reading.");

    if (!AutoCalibrateFrequency(xp, doc.frequencySweep(), steel, m_s.prompter)) {
        m_s.prompter.showMessage(
            QStringLiteral("Could not calibrate the device, please check the probe."));
        return false;
    }
    const double frequency = xp.frequency(1);
    // The frequency is shown in kilohertz with three decimals and stored rounded to whole hertz:
    // 12345.6 Hz shows as 12.346KHz and is stored as 12346.
    m_frequencyText = QString::asprintf("%.3fKHz", frequency / 1000.0);
    doc.frequencySweep().calibrationFrequency = qint32(std::lround(frequency));

    m_s.control.StampDocument();
    if (!m_session.enterPositionCalibration(probeModel))
        return false;
    // The display type is remembered only when both the preference and the hook allow the switch.
    // Only then does restoreDisplayType have something to restore.
    if (PreferenceValues::load(m_s.settings).autoAccelViewInCalWizard && m_hooks.showDisplayType) {
        m_rememberedDisplayType = doc.displayType();
        m_hooks.showDisplayType(kPositionDisplayType);
    }
    enterStep(WorkflowStep::PositionCalibration);
    return true;
}

void CalibrationWizardModel::beginThreadIn()
{
    enterStep(WorkflowStep::ThreadIntoStandard);
}

void CalibrationWizardModel::enterStep(WorkflowStep step)
{
    if (m_hooks.stepEntered)
        m_hooks.stepEntered(step);
}

void CalibrationWizardModel::restoreDisplayType()
{
    // -1 marks that nothing is remembered, so resetting it makes any later call do nothing.
    if (m_rememberedDisplayType >= 0 && m_hooks.showDisplayType)
        m_hooks.showDisplayType(m_rememberedDisplayType);
    m_rememberedDisplayType = -1;
}

void CalibrationWizardModel::frequencyBack()
{
    // The inspection's display comes back whichever way page 2 is left.
    restoreDisplayType();
    m_session.leavePositionCalibration();
}

bool CalibrationWizardModel::frequencyNext()
{
    restoreDisplayType();
    CHelixorDoc &doc = m_s.doc;
    doc.fields().softwareVersion = m_s.softwareVersion;
    doc.fields().firmwareVersion = m_s.instrument.firmwareVersion();
    // The whole calibration is kept once the wizard is finished, not its
    // position part on its own.
    if (!m_session.endPositionCalibration())
        return false;
    // If the session cannot end the position calibration, this returns false before acquisition is
    // restarted.
    m_s.control.StartAcquisition(false);
    return true;
}

// --- Page 4 ------------------------------------------------------------------

bool CalibrationWizardModel::beginRecording()
{
    // cancel and a failed finish clear this flag, and either one blocks recording until the flag
    // is set again.
    if (!m_s.instrument.positionSensorCalibrated.load()) {
        m_s.prompter.showMessage(QStringLiteral("The unit has not been calibrated. Please re-run "
                                                "calibration wizard (F4) before proceeding."));
        return false;
    }
    {
        CAngularTrace &trace = m_s.doc.calibrationTrace();
        std::lock_guard lock(trace.Mutex());
        trace.Clear();
    }
    m_s.doc.setModified();
    m_s.doc.setDataSource(1);
    m_s.control.StartAcquisition(true);
    enterStep(WorkflowStep::RecordStandard);
    return true;
}

bool CalibrationWizardModel::finish()
{
    CHelixorXP &xp = m_s.instrument;
    CHelixorDoc &doc = m_s.doc;
    // Recording is switched off before the trace is evaluated.
    xp.recording = false;
    CCalibrationResult &result = doc.calibrationResult();
    int peaksFound = 0;
    bool valid = false;
    {
        // A sample already decoded may still be on its way into the trace.
        CAngularTrace &trace = doc.currentTrace();
        std::lock_guard lock(trace.Mutex());
        valid = trace.EvaluateCalibration(result, doc.fields().alloyClass, m_s.prompter);
        // Peaks are counted under the same lock as the evaluation, for the database record.
        peaksFound = trace.Indications().Count();
    }
    if (!valid) {
        xp.positionSensorCalibrated = false;
        return false;
    }
    // The frequency is read again from the instrument and rounded to hertz, as on page 2.
    result.frequency = qint32(std::lround(xp.frequency(1)));
    // Accelerometer ranges and calibration registers are read only if the stream stops, and
    // acquisition restarts afterwards. If stopping fails, both reads are skipped but the
    // calibration still completes.
    if (m_s.acquisition.StopAcquisition(true)) {
        const CAccelerometer &p = doc.probePosition();
        result.TakeRangesFrom(p);
        quint32 first = 0;
        quint32 second = 0;
        if (xp.ReadCalibrationRegisters(first, second)) {
            doc.fields().calibrationValues[1] = int(first);
            doc.fields().calibrationValues[2] = int(second);
        }
        m_s.control.StartAcquisition(false);
    }
    // Half the average peak height goes to the document, and the zoom follows the full height; for
    // example, a height of 200 stores 100.
    doc.fields().calibrationHalfHeight = result.height / 2;
    doc.setZoom(zoomForHeight(result.height));
    insertCalibrationRecord(peaksFound);
    if (m_s.lastCalibration)
        m_s.lastCalibration->takeFrom(doc);
    m_s.prompter.showMessage(QStringLiteral("Calibration completed successfully."));
    return true;
}

void CalibrationWizardModel::insertCalibrationRecord(int peaksFound)
{
    // Without an open database, no record is written and calibrationRecordID is left unchanged.
    if (!m_s.database || !m_s.database->isOpen())
        return;
    CHelixorDoc &doc = m_s.doc;
    const DocumentFields &f = doc.fields();
    const CCalibrationResult &r = doc.calibrationResult();
    CCalibrationRecords rs(*m_s.database);
    rs.AddNew();
    rs.setValue(CCalibrationRecords::InspectedByID, doc.calibratedByID);
    rs.setValue(CCalibrationRecords::CalibratedFrequencyHz, r.frequency);
    rs.setValue(CCalibrationRecords::CalibratedBaseline, r.baseline);
    rs.setValue(CCalibrationRecords::CalibrationPeaksFound, peaksFound);
    rs.setValue(CCalibrationRecords::AveragePeakHeight, r.height);
    rs.setValue(CCalibrationRecords::AveragePeakWidthDegrees, r.width);
    rs.setValue(CCalibrationRecords::CalibrationDate, QDateTime::currentDateTime());
    rs.setValue(CCalibrationRecords::UnitOnTimeSec,
                qint64(std::round(f.unitOnTime.days() * 86400.0)));
    rs.setValue(CCalibrationRecords::UnitSerialNumber, f.unitSerialNumber);
    rs.setValue(CCalibrationRecords::AccelXMin, r.minimumX);
    rs.setValue(CCalibrationRecords::AccelXMax, r.maximumX);
    rs.setValue(CCalibrationRecords::AccelYMin, r.minimumY);
    rs.setValue(CCalibrationRecords::AccelYMax, r.maximumY);
    rs.setValue(CCalibrationRecords::SoftwareVersion, f.softwareVersion);
    rs.setValue(CCalibrationRecords::FirmwareVersion, f.firmwareVersion);
    rs.setValue(CCalibrationRecords::ProbeID, f.threadType);
    rs.setValue(CCalibrationRecords::ShopID, m_s.shopId);
    rs.setValue(CCalibrationRecords::ProbeSerialNo, f.probeSerialNumber);
    rs.setValue(CCalibrationRecords::CalStdSerialNo, f.calibrationStandardSerialNumber);
    rs.setValue(CCalibrationRecords::ProbeAccelType, f.probeModel);
    const qint64 id = rs.InsertCurrent();
    // Only a positive new ID is kept on the document.
    if (id > 0)
        doc.recordIds.calibrationRecordID = int(id);
}

// --- live values ---------------------------------------------------------------

QString CalibrationWizardModel::documentInspectorName() const
{
    return m_s.doc.fields().inspectorName;
}

int CalibrationWizardModel::documentThreadType() const
{
    return m_s.doc.fields().threadType;
}

CalibrationWizardModel::Gauge CalibrationWizardModel::gauge() const
{
    Gauge g;
    // Each value is a separate atomic load, so the gauge may combine readings taken at slightly
    // different moments.
    g.speed = m_s.instrument.speed.load();
    g.peakSpeed = m_s.instrument.peakSpeed.load();
    g.serialNumber = m_s.instrument.serialNumber();
    g.probeType = m_s.doc.fields().probeModel;
    return g;
}

int CalibrationWizardModel::latestSignal() const
{
    return m_s.instrument.lastSignal.load();
}

int CalibrationWizardModel::lowestSignal() const
{
    const int lowest = m_s.instrument.signalMinimum.load();
    // A negative minimum reads as 0 and anything above 1023 is capped, so -5 gives 0 and 1500
    // gives 1023.
    return lowest < 0 ? 0 : std::min(lowest, 1023);
}

int CalibrationWizardModel::latestAngleDegrees() const
{
    // The raw angle is divided by 4 and truncated, so 721 gives 180.
    return m_s.instrument.lastAngle.load() / 4;
}

bool CalibrationWizardModel::traceSpan(qint64 &first, qint64 &last) const
{
    CAngularTrace &trace = m_s.doc.calibrationTrace();
    std::lock_guard lock(trace.Mutex());
    // Both ends are read under one lock, so they come from the same trace state. They are written
    // even for an empty trace, and the return value says whether they hold data.
    first = trace.First();
    last = trace.Last();
    return trace.HasData();
}

} // namespace helixor
