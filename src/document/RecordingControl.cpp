/*
 * Drives the start and stop of a recording across the document, instrument, stream, sink, settings
 * and prompter. All of these are held by reference, so they must outlive this object.
 * StartRecording runs its checks, then BeginRecording clears the trace, reads the instrument and
 * calls StartAcquisition, which stamps the document before the stream starts. StopRecording clears
 * the instrument's flags, applies display values, optionally analyses an inspection and records
 * versions and peak speed. Each hook is optional and checked before use.
 */
#include "document/RecordingControl.h"

#include "core/DateValue.h"
#include "core/Prompter.h"
#include "devices/Acquisition.h"
#include "devices/CHelixorXP.h"
#include "document/DocumentAcquisitionSink.h"
#include "document/DocumentFields.h"
#include "document/HelixorDoc.h"
#include "document/HydroAcqSingleData.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"
#include "trace/TraceAnalysis.h"

namespace helixor
{

RecordingControl::RecordingControl(CHelixorDoc &doc, CHelixorXP &instrument,
                                   Acquisition &acquisition, DocumentAcquisitionSink &sink,
                                   SettingsStore &settings, Prompter &prompter, int softwareVersion)
    : m_doc(doc), m_instrument(instrument), m_acquisition(acquisition), m_sink(sink),
      m_settings(settings), m_prompter(prompter), m_softwareVersion(softwareVersion)
{
}

bool RecordingControl::isRecording() const
{
    // Both must hold: after StopRecording the stream keeps running but the instrument flag is
    // false, so this turns false.
    return m_acquisition.isRunning() && m_instrument.recording.load();
}

bool RecordingControl::StartAcquisition(bool record)
{
    // The document is stamped and marked modified even when the stream then fails to start.
    StampDocument();
    return m_acquisition.StartAcquisition(record);
}

void RecordingControl::StampDocument()
{
    m_doc.setModified();
    DocumentFields &f = m_doc.fields();
    f.inspectionDate = DateValue::currentDateTime();
    // A steel thread type always gives the steel alloy class; otherwise the hook decides, and
    // without it the class is 0.
    f.alloyClass = f.threadType == kSteelThreadType
                       ? kSteelAlloyClass
                       : (m_hooks.alloyClass ? m_hooks.alloyClass(m_doc) : 0);
    if (m_hooks.updateAllViews)
        m_hooks.updateAllViews();
}

std::optional<RecordingControl::MissingField>
RecordingControl::FindMissingField(const DocumentFields &f, bool specificationMandatory)
{
    // Checks run in a fixed order and only the first empty field is reported; a field of blanks
    // counts as empty.
    if (f.customerName.trimmed().isEmpty())
        return MissingField{
            Field::CustomerName,
            QStringLiteral("Please enter the customer name, this field is mandatory.")};
    if (f.serialNumber.trimmed().isEmpty())
        return MissingField{
            Field::SerialNumber,
            QStringLiteral("Please enter the serial number, this field is mandatory.")};
    if (f.manufacturer.trimmed().isEmpty())
        return MissingField{
            Field::Manufacturer,
            QStringLiteral("Please enter the manufacturer name, this field is mandatory.")};
    // The cylinder's specification (DOT-3AL and the like), mandatory by preference.
    if (specificationMandatory && f.specification.trimmed().isEmpty())
        return MissingField{Field::Specification,
                            QStringLiteral("Please enter the "
                                           "Specification, this field has been set as "
                                           "mandatory. If you don't need this data you can set "
                                           "this field as optional in File->Preferences.")};
    return std::nullopt;
}

bool RecordingControl::checkMandatoryFields()
{
    // The preference is loaded from the settings on every call, so a change takes effect at the
    // next start.
    const auto missing =
        FindMissingField(m_doc.fields(), PreferenceValues::load(m_settings).dotSpecMandatory);
    if (!missing)
        return true;
    m_prompter.showMessage(missing->message, Prompter::Icon::Warning);
    if (m_hooks.focusField)
        m_hooks.focusField(missing->field);
    return false;
}

bool RecordingControl::readInstrumentValues(CHelixorDoc &doc, CHelixorXP &instrument)
{
    // A refused reply is not stored as a value (a serial number of 65535, the
    // on-time of the last inspection, a date "not programmed"): the instrument
    // has shown its command error and nothing is changed.
    const QString unitId = instrument.UnitId();
    // All three replies are read before any field is written, so a refusal at any step leaves the
    // document unchanged.
    if (unitId.isEmpty())
        return false;
    quint32 seconds = 0;
    if (!instrument.ReadOnTime(seconds))
        return false;
    DateValue date;
    const CHelixorXP::StoredDate stored = instrument.ReadStoredCalibrationDate(date);
    if (stored == CHelixorXP::StoredDate::Failed)
        return false;
    DocumentFields &f = doc.fields();
    f.unitSerialNumber = unitId;
    f.unitOnTime = TimeSpan::fromSeconds(seconds);
    // Only a stored and valid date is kept; a date not programmed or invalid becomes the fixed
    // not-programmed value.
    f.factoryCalibrationDate = stored == CHelixorXP::StoredDate::Stored && date.isValid()
                                   ? date
                                   : DocumentFields::notProgrammedCalibrationDate();
    return true;
}

bool RecordingControl::StartRecording()
{
    // The panel is taken in first so the mandatory checks see the latest entries; an absent hook
    // skips this step.
    if (m_hooks.takePanelContents && !m_hooks.takePanelContents())
        return false;
    if (!checkMandatoryFields())
        return false;
    // A document holding a loaded inspection is refused here, before BeginRecording clears its
    // trace.
    if (m_doc.loadedInspection()) {
        m_prompter.showMessage(
            QStringLiteral("Cannot re-record trace for an existing file. Please select File->New "
                           "from the main menu to clear all data and enter cylinder information "
                           "to start inspecting a new cylinder."),
            Prompter::Icon::Warning);
        return false;
    }
    if (m_hooks.showPreviousInspections &&
        DatabaseSettings::load(m_settings).showPreviousInspections)
        m_hooks.showPreviousInspections(m_doc.fields().serialNumber.trimmed());
    return BeginRecording(0);
}

bool RecordingControl::BeginRecording(int dataSource)
{
    // This check comes before the stream is stopped or anything is cleared, so an uncalibrated
    // unit leaves the document as it was.
    if (!m_instrument.positionSensorCalibrated.load()) {
        m_prompter.showMessage(QStringLiteral("The unit has not been calibrated. Please run "
                                              "calibration wizard (F4) before proceeding."),
                               Prompter::Icon::Warning);
        return false;
    }

    // Everything from here to the instrument reading happens even if that reading then fails, so a
    // refused reply leaves the stream stopped and the trace cleared.
    m_acquisition.StopAcquisition(false);
    m_doc.setDataSource(dataSource);
    m_instrument.recording = false;
    m_instrument.positionCalibrationMode = false;
    m_doc.currentTrace().Clear();
    m_doc.hydroSamples().clear();
    m_doc.setModified();
    m_sink.resetCount();
    m_traceRecorded = false;

    if (!readInstrumentValues(m_doc, m_instrument))
        return false;
    // A recording of the standard makes a calibration; it does not take one.
    if (dataSource == 0 && m_hooks.copyCurrentCalibration)
        m_hooks.copyCurrentCalibration(m_doc);
    // Only an inspection (data source 0) takes the shop information.
    if (dataSource == 0 && m_hooks.loadShopInformation)
        m_hooks.loadShopInformation(m_doc);
    return StartAcquisition(true);
}

InspectionAnalysis RecordingControl::StopRecording()
{
    // Clearing both flags first ends the recording while the stream itself is left running.
    m_instrument.recording = false;
    m_instrument.positionCalibrationMode = false;
    // The recording's top speed, before the stream runs on idle (or is
    // stopped, which may end on a short, fast-looking interval).
    const int peakSpeed = m_instrument.peakSpeed.load();
    m_traceRecorded = true;
    // The sink's display values are applied and the panel taken in before the views update and
    // before the analysis reads the fields.
    m_sink.applyDisplayValues();
    if (m_hooks.takePanelContents)
        m_hooks.takePanelContents();
    if (m_hooks.updateAllViews)
        m_hooks.updateAllViews();

    CCalibrationResult &calibration = m_doc.calibrationResult();
    // Zoom follows the calibration height now, and again after an analysis, which can change that
    // height.
    m_doc.setZoom(Acquisition::zoomForCrackHeight(calibration.height));
    DocumentFields &f = m_doc.fields();
    InspectionAnalysis analysis;
    // Only an inspection (data source 0) is analysed, and only with PerformAutoAnalysis on;
    // otherwise the returned analysis is default-constructed.
    if (m_doc.dataSource() == 0 && PreferenceValues::load(m_settings).performAutoAnalysis) {
        // The analysis evaluates the calibration standard afresh, which
        // clears the result; the position sensor's ranges are not the
        // standard's and stay.
        const CCalibrationResult position = calibration;
        analysis = AnalyzeInspection(m_doc.inspectionTrace(), m_doc.calibrationTrace(), calibration,
                                     f.alloyClass, m_prompter);
        calibration.TakeRangesFrom(position);
        if (analysis.analysed) {
            f.comment += analysis.comments;
            if (analysis.failInspection)
                m_doc.setInspectionStatus(2);
            m_doc.setZoom(Acquisition::zoomForCrackHeight(calibration.height));
        }
        if (m_hooks.updateAllViews)
            m_hooks.updateAllViews();
    }
    // These are written on every stop, analysed or not; the maximum probe speed is the value read
    // at the start of the stop.
    f.softwareVersion = m_softwareVersion;
    f.firmwareVersion = m_instrument.firmwareVersion();
    f.maximumProbeSpeed = peakSpeed;
    if (m_hooks.updateAllViews)
        m_hooks.updateAllViews();
    return analysis;
}

} // namespace helixor
