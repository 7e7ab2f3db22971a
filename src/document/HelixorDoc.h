#pragma once

#include "document/DocumentFields.h"
#include "document/DocumentPreferences.h"
#include "document/VisFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace helixor
{

class CAccelerometer;
class CAngularTrace;
class CCalibrationResult;
class CFrequencySweepData;
class CHydroAcqSingleData;
class CKTMeasurementList;
class CPSIFormData;
class InspectionContent;
class Prompter;
class SettingsStore;

// The one open inspection: its fields, traces, calibration, form, hydro
// samples and depth measurements, the display state, and its data file.
// Lives as long as the main window; new inspections and opened files reuse it.
class CHelixorDoc
{
public:
    // Record IDs of the database rows this inspection belongs to (not saved).
    struct RecordIds {
        int inspectionRecordID = 0;
        int dataFileID = 0;
        int calibrationRecordID = 0;
        int hydroRecordID = 0;
    };
    // The hydro stations' marks on the inspection row (not saved).
    struct Workflow {
        int flags = 0;                  // 1 data entered, 2 visually inspected, 4 hydro tested
        int visualInspectionResult = 3; // 0 passed, 1 rejected, 2 condemned, 3 not set, 4 n/a
    };

    CHelixorDoc(SettingsStore &settings, Prompter &prompter);
    ~CHelixorDoc();
    CHelixorDoc(const CHelixorDoc &) = delete;
    CHelixorDoc &operator=(const CHelixorDoc &) = delete;

    // --- content -----------------------------------------------------------
    DocumentFields &fields();
    const DocumentFields &fields() const;
    InspectionContent &content() { return *m_content; }
    const InspectionContent &content() const { return *m_content; }

    CAngularTrace &inspectionTrace();
    CAngularTrace &calibrationTrace();
    // The trace the data source selects: recording goes there and views show it.
    CAngularTrace &currentTrace();
    CAccelerometer &probePosition();
    CAccelerometer &secondProbePosition(); // depth gauge video probe, not saved
    CFrequencySweepData &frequencySweep();
    CFrequencySweepData &baselineSweep(); // not saved
    CCalibrationResult &calibrationResult();
    CCalibrationResult &depthGaugeCalibrationResult();
    CPSIFormData &inspectionForm();
    CHydroAcqSingleData &hydroSamples();
    // Depth measurement lists: 0 = A, 1 = B, 2 = C.
    CKTMeasurementList &depthMeasurements(int list);

    // The customer tracking number lives in the inspection form (item 100).
    QString customerTrackingNumber() const;
    void setCustomerTrackingNumber(const QString &number);

    // Display state (saved with the file).
    int displayType() const { return fields().displayType; }
    void setDisplayType(int type) { fields().displayType = type; }
    double zoom() const { return fields().zoom; }
    void setZoom(double zoom) { fields().zoom = zoom; }
    double baselineRemoval() const { return fields().baselineRemoval; }
    void setBaselineRemoval(double value) { fields().baselineRemoval = value; }
    int dataSource() const { return fields().dataSource; }
    void setDataSource(int source) { fields().dataSource = source; }
    int InspectionStatus() const { return fields().inspectionStatus; }
    void setInspectionStatus(int status) { fields().inspectionStatus = status; }

    // --- not saved ---------------------------------------------------------
    int customerID = 0;
    int inspectorID = 0;
    int calibratedByID = 0;
    QString inspectorFormNumber;
    RecordIds recordIds;
    Workflow workflow;
    // The form's hydro test of this inspection: whether the bench may still
    // measure it, and whether it did (measured values are not retyped).
    bool remeasureAllowed = true;
    bool hydroMeasured = false;

    bool loadedInspection() const { return m_loadedInspection; }
    void setLoadedInspection(bool loaded) { m_loadedInspection = loaded; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified = true) { m_modified = modified; }
    QString pathName() const { return m_pathName; }
    void setPathName(const QString &path);
    QString title() const { return m_title; }
    const DocumentPreferences &preferences() const { return m_preferences; }

    // --- hooks of the layers above (all optional) ----------------------------
    // Takes the information panel's contents into the document; false when the
    // panel's validation fails (the file is then not written).
    void setTakePanelContents(std::function<bool()> hook) { m_takePanel = std::move(hook); }
    // Copies the application's last calibration into a new inspection.
    void setCopyLastCalibration(std::function<void(CHelixorDoc &)> hook)
    {
        m_copyLastCalibration = std::move(hook);
    }
    // Keeps a finished position calibration as the one later inspections
    // start from.
    void setKeepPositionCalibration(std::function<void(CHelixorDoc &)> hook)
    {
        m_keepPositionCalibration = std::move(hook);
    }
    void positionCalibrationFinished()
    {
        if (m_keepPositionCalibration)
            m_keepPositionCalibration(*this);
    }
    // Fills the shop fields of a new inspection from the current shop's record.
    void setLoadShopRecord(std::function<void(CHelixorDoc &)> hook)
    {
        m_loadShopRecord = std::move(hook);
    }
    // Writes the inspection record for a file save; false stops the save.
    void setWriteInspectionRecord(std::function<bool(CHelixorDoc &, const QString &)> hook)
    {
        m_writeRecord = std::move(hook);
    }
    // Called after the document changed wholesale (new, open) so views refresh.
    void setContentsChanged(std::function<void()> hook) { m_contentsChanged = std::move(hook); }

    // --- operations --------------------------------------------------------
    // The clear state: empties traces and records and resets the fields that
    // belong to one inspection; customer, inspector and calibrated-by stay.
    void DeleteContents();
    // Clear, then the new-inspection steps (preferences, last calibration,
    // prefill, IDs). Always succeeds.
    bool OnNewDocument();
    // Reads a data file. On any failure the user is told why and the document
    // is in the clear state. Warnings of old files are shown after a load.
    bool OnOpenDocument(const QString &path);
    // Writes the document to path: inspection record first (hook), the new
    // file written to a temporary file, the old one copied to path + ".bak",
    // then the new one renamed into place. A failed save leaves the file as it
    // was; a backup that cannot be made fails the save.
    bool OnSaveDocument(const QString &path);
    // Whether a data file of about `bytes` can be saved at path now, before
    // anything is spent on it (a recording): not a folder, in a folder that
    // takes a new file with room for it and for the backup of the file there.
    // Empty when it can, else the system's reason.
    static QString saveTargetProblem(const QString &path, qint64 bytes);
    // Reads the Preferences values the document uses.
    void LoadPreferences();

    // The data file bytes (also the database blob). Empty with *error set on failure.
    QByteArray Serialize(QString *error = nullptr);
    // Loads data file bytes; on failure the document is cleared, error tells why.
    bool loadFromBytes(QByteArrayView bytes, QString *error, QStringList *warnings = nullptr);

    QString suggestedFileName() const;
    // The name Save As offers: the suggested file name when the serial number
    // is filled in (the customer's folder is created first when files are kept
    // per customer), else empty, and the platform's own prompt is used.
    QString saveAsSuggestion();

    // Largest data file accepted: far beyond any real inspection.
    static constexpr qint64 MaxFileSize = VisFile::MaxFileSize;

private:
    static void clearFields(DocumentFields &fields);
    // traces false leaves the two traces as they are (for the reader, which
    // sets them).
    void clearContent(InspectionContent &content, bool traces = true) const;

    SettingsStore &m_settings;
    Prompter &m_prompter;
    std::unique_ptr<InspectionContent> m_content;
    std::unique_ptr<InspectionContent> m_scratch; // where files are read before taken over
    std::unique_ptr<CAccelerometer> m_secondProbePosition;
    std::unique_ptr<CFrequencySweepData> m_baselineSweep;
    DocumentPreferences m_preferences;
    QString m_pathName;
    QString m_title;
    bool m_loadedInspection = false;
    bool m_modified = false;
    std::function<bool()> m_takePanel;
    std::function<void(CHelixorDoc &)> m_copyLastCalibration;
    std::function<void(CHelixorDoc &)> m_loadShopRecord;
    std::function<void(CHelixorDoc &)> m_keepPositionCalibration;
    std::function<bool(CHelixorDoc &, const QString &)> m_writeRecord;
    std::function<void()> m_contentsChanged;
};

} // namespace helixor
