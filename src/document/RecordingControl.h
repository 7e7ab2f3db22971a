#pragma once

#include "core/AlloyClass.h"
#include "core/ThreadTypes.h"
#include "trace/TraceAnalysis.h"

#include <QString>

#include <functional>
#include <optional>

namespace helixor
{

class Acquisition;
class CHelixorDoc;
class CHelixorXP;
struct DocumentFields;
class DocumentAcquisitionSink;
class Prompter;
class SettingsStore;

// Start Recording (F6) and Stop Recording (F7) on the document, without a
// window: the checks and messages before a recording, the instrument values
// taken into the document, and what follows the stop (analysis when
// PerformAutoAnalysis is on). The window wires the hooks of the layers that
// are not part of the document.
class RecordingControl
{
public:
    enum class Field { CustomerName, SerialNumber, Manufacturer, Specification };

    struct Hooks {
        // Takes the inspection information panel into the document; false stops.
        std::function<bool()> takePanelContents;
        // Puts the focus on a mandatory field that was left empty.
        std::function<void(Field)> focusField;
        // With a database open and "Show Previous Inspections" on: shows the
        // shop's earlier inspections of this serial number, if any, and
        // returns when the list is closed. Absent without a database.
        std::function<void(const QString &)> showPreviousInspections;
        // The alloy class by the alloy rule; absent: not determined (0).
        std::function<int(const CHelixorDoc &)> alloyClass;
        // Copies the application's current calibration into the document.
        std::function<void(CHelixorDoc &)> copyCurrentCalibration;
        // Loads the shop information into the document.
        std::function<void(CHelixorDoc &)> loadShopInformation;
        std::function<void()> updateAllViews;
    };

    static constexpr int kSteelThreadType = ThreadTypeCode::Steel;
    static constexpr int kSteelAlloyClass = AlloySteel;

    RecordingControl(CHelixorDoc &doc, CHelixorXP &instrument, Acquisition &acquisition,
                     DocumentAcquisitionSink &sink, SettingsStore &settings, Prompter &prompter,
                     int softwareVersion);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // The document's part of starting the stream (inspection date, alloy
    // class), then the stream itself.
    bool StartAcquisition(bool record);
    // Only the document's part of it.
    void StampDocument();
    // Every check of Start Recording, then the recording; false when a check
    // stopped it (its message was shown) or the stream did not start.
    bool StartRecording();
    // The recording itself once the front end's checks are passed: the
    // sensor must be calibrated, the trace of the data source (0 an
    // inspection, 1 the calibration standard) starts afresh, the
    // instrument's values are read, and an inspection takes the current
    // calibration and the shop information.
    bool BeginRecording(int dataSource);
    // Ends the recording (the stream keeps running), then the analysis of an
    // inspection when PerformAutoAnalysis is on; returns that analysis (not
    // analysed when there was none).
    InspectionAnalysis StopRecording();

    struct MissingField {
        Field field;
        QString message;
    };
    // The first mandatory cylinder field left empty (blanks do not count),
    // with the message that asks for it; nothing when all are filled in.
    static std::optional<MissingField> FindMissingField(const DocumentFields &fields,
                                                        bool specificationMandatory);

    // The instrument's identity, on-time and calibration date, taken into the
    // document before a recording (also by the calibration wizard). False,
    // with the document unchanged, when a reply was refused (the instrument has
    // shown the command error).
    static bool readInstrumentValues(CHelixorDoc &doc, CHelixorXP &instrument);

    CHelixorDoc &document() { return m_doc; }
    CHelixorXP &instrument() { return m_instrument; }
    Acquisition &acquisition() { return m_acquisition; }
    DocumentAcquisitionSink &sink() { return m_sink; }
    SettingsStore &settings() { return m_settings; }
    Prompter &prompter() { return m_prompter; }

    bool traceRecorded() const { return m_traceRecorded; }
    // Commands that change the inspection are disabled while this is true.
    bool isRecording() const;

private:
    bool checkMandatoryFields();

    CHelixorDoc &m_doc;
    CHelixorXP &m_instrument;
    Acquisition &m_acquisition;
    DocumentAcquisitionSink &m_sink;
    SettingsStore &m_settings;
    Prompter &m_prompter;
    int m_softwareVersion;
    Hooks m_hooks;
    bool m_traceRecorded = false;
};

} // namespace helixor
