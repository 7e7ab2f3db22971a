/*
 * Writes the open inspection to the database and reads stored inspections back into the document.
 * A save first asks for the result if none is set. It then validates the required fields and
 * stores the serialized document as a data file. Inside one transaction it writes the hydro test
 * row first and then the inspection row that points at it. A failed write rolls back and gives the
 * document back the record IDs, customer, inspector and saved flag it had before. Opening loads
 * the record's data file, or its path on disk when no file is stored, and marks the document as a
 * loaded inspection. Later saves of a loaded inspection then return at once without writing.
 */
#include "records/InspectionRecordWorkflow.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "database/HydroRecords.h"
#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "records/PanelNames.h"
#include "trace/AngularTrace.h"

#include <QBuffer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace helixor
{

namespace
{

// An invalid date, or one that will not convert, is written as a null value.
QVariant dateOrNull(const DateValue &d)
{
    const QDateTime dt = d.isValid() ? d.toDateTime() : QDateTime();
    return dt.isValid() ? QVariant(dt) : QVariant();
}

// What a failed save must give back to the document: the rows it named may
// have been rolled back.
struct SavedState {
    // These four values are snapshotted before a write and put back if the transaction fails,
    // because the write may have filled them with IDs that were rolled back.
    CHelixorDoc::RecordIds ids;
    int customerID = 0;
    int inspectorID = 0;
    int savedToDatabase = 0;

    static SavedState of(const CHelixorDoc &doc)
    {
        return {doc.recordIds, doc.customerID, doc.inspectorID, doc.fields().savedToDatabase};
    }
    void restore(CHelixorDoc &doc) const
    {
        doc.recordIds = ids;
        doc.customerID = customerID;
        doc.inspectorID = inspectorID;
        doc.fields().savedToDatabase = savedToDatabase;
    }
};

// One text is shared by the transaction, commit and edit failures.
const QString kNotSaved = QStringLiteral("The inspection could not be saved to the database.");

// A write refused by the record class (a text too long) or by the database.
void reportWriteFailure(CHelixorODBCDatabase &db, Prompter &prompter, const QString &what,
                        const QString &detail)
{
    // A lost connection is reported by the database object; any other failure shows the record
    // class's detail under the given heading.
    if (db.lastErrorWasConnectionLoss())
        db.reportLastError(what);
    else
        prompter.showMessage(what + QStringLiteral("\n\n") + detail, Prompter::Icon::Error);
}

} // namespace

InspectionRecordWorkflow::InspectionRecordWorkflow(CHelixorDoc &doc, Prompter &prompter)
    : m_doc(doc), m_prompter(prompter)
{
}

bool InspectionRecordWorkflow::hasConnection() const
{
    // m_db may be null, so it is checked before isOpen().
    return m_db && m_db->isOpen();
}

bool InspectionRecordWorkflow::SaveCommand(const std::function<StatusAnswer()> &askStatus)
{
    // Status 0 means no result yet. With no asker the save goes ahead with status 0; only Cancel
    // stops it.
    if (m_doc.InspectionStatus() == 0) {
        switch (askStatus ? askStatus() : StatusAnswer::NotDetermined) {
        case StatusAnswer::Pass:
            m_doc.setInspectionStatus(1);
            m_doc.setModified(true);
            break;
        case StatusAnswer::Fail:
            m_doc.setInspectionStatus(2);
            m_doc.setModified(true);
            break;
        case StatusAnswer::NotDetermined:
            break;
        case StatusAnswer::Cancel:
            return false;
        }
    }
    SaveToDatabaseOptions options;
    // check makes ValidateInspection run the form and name pre-steps before the required fields.
    options.check = true;
    options.showConfirmation = true;
    return SaveToDatabase(options);
}

bool InspectionRecordWorkflow::ValidateInspection(bool preCheck)
{
    if (preCheck) {
        // A form callback that returns false stops the save quietly.
        if (m_takeForm && !m_takeForm())
            return false;
        // The panel does not keep the names' rows yet: the inspection row
        // needs the IDs of real customer and inspector rows to be listed.
        if (hasConnection()) {
            QString error;
            // This runs outside the save's transaction, so the names' rows stay even if the later
            // save fails.
            if (!CommitPanelNames(*m_db, m_doc, false, QString(), &error)) {
                m_prompter.showMessage(
                    QStringLiteral("The customer and inspector names could not be stored in the "
                                   "database.\n\n") +
                        error,
                    Prompter::Icon::Error);
                return false;
            }
        }
    }
    DocumentFields &f = m_doc.fields();
    struct Required {
        QString *value;
        const char *message;
    };
    const Required required[] = {
        {&f.serialNumber, "Please make sure that you specify a non blank serial number, this "
                          "field is required."},
        {&f.customerName, "Please make sure that you specify a non blank customer name, this "
                          "field is required."},
        {&f.inspectorName, "Please make sure that you specify a non blank inspector name, this "
                           "field is required."},
        {&f.manufacturer, "Please make sure that you specify a non blank manufacturer, this field "
                          "is required."},
    };
    // All four fields are trimmed before any is checked, so a failed check still leaves every
    // field trimmed in the document.
    for (const Required &r : required)
        *r.value = r.value->trimmed();
    // Only the first empty field, in the order serial, customer, inspector, manufacturer, is
    // reported.
    for (const Required &r : required) {
        if (r.value->isEmpty()) {
            m_prompter.showMessage(QString::fromLatin1(r.message), Prompter::Icon::Warning);
            return false;
        }
    }
    return true;
}

bool InspectionRecordWorkflow::SaveToDatabase(const SaveToDatabaseOptions &options)
{
    // A loaded inspection counts as already saved and is never written back.
    if (m_doc.loadedInspection())
        return true;
    if (!hasConnection()) {
        m_prompter.showMessage(QStringLiteral("Unable to save file to database because database "
                                              "connection does not exist."),
                               Prompter::Icon::Error);
        return false;
    }
    if (!ValidateInspection(options.check))
        return false;
    QString error;
    const QByteArray bytes = m_doc.Serialize(&error);
    // An empty result with no error text fails without a message.
    if (bytes.isEmpty()) {
        if (!error.isEmpty())
            m_prompter.showMessage(error, Prompter::Icon::Error);
        return false;
    }

    const bool written = inOneTransaction([&] {
        CDataFiles files(*m_db);
        // The existing data file ID is passed in; a result of 0 or less is a failure.
        const qint64 dataFileID = files.Save(bytes, m_doc.recordIds.dataFileID);
        if (dataFileID <= 0)
            return false; // the record class has said why
        // The new ID is stored before the rows are written; a later failure restores the old ID
        // through SavedState.
        m_doc.recordIds.dataFileID = int(dataFileID);
        // The validation of the record's own steps ran above with the same flag.
        return writeRows(QString(), int(dataFileID), options);
    });
    if (!written)
        return false;
    m_doc.setModified(false);
    if (options.showConfirmation) {
        // A confirm callback, when set, replaces the plain message.
        if (m_confirm)
            m_confirm(savedTitle(), savedText());
        else
            m_prompter.showMessage(savedText());
    }
    return true;
}

bool InspectionRecordWorkflow::WriteInspectionRecord(const QString &path, int dataFileID,
                                                     const SaveToDatabaseOptions &options)
{
    if (m_doc.loadedInspection())
        return true;
    // Validation runs before the connection check, so invalid fields are reported even with no
    // database.
    if (!ValidateInspection(options.check))
        return false;
    // Without a connection nothing is written, and this still counts as success.
    if (!hasConnection())
        return true;
    return inOneTransaction([&] { return writeRows(path, dataFileID, options); });
}

bool InspectionRecordWorkflow::inOneTransaction(const std::function<bool()> &write)
{
    // A save that fails part of the way leaves no rows, and the document
    // gets back the record IDs it had before.
    const SavedState before = SavedState::of(m_doc);
    // The snapshot is taken before the transaction begins, so every failure path below can restore
    // it.
    if (!m_db->transaction()) {
        m_db->reportLastError(kNotSaved);
        return false;
    }
    bool done = write();
    if (done && !m_db->commit()) {
        m_db->reportLastError(kNotSaved);
        done = false;
    }
    // A failed commit is rolled back as well as a failed write.
    if (!done) {
        m_db->rollback();
        before.restore(m_doc);
    }
    return done;
}

bool InspectionRecordWorkflow::writeRows(const QString &path, int dataFileID,
                                         const SaveToDatabaseOptions &options)
{
    // The hydro row goes first so the inspection row can carry its ID; a hydro failure skips the
    // inspection row.
    return writeHydroRow(options.ownHydroRow) && writeInspectionRow(path, dataFileID, options);
}

bool InspectionRecordWorkflow::writeHydroRow(bool always)
{
    CPSIFormData &form = m_doc.inspectionForm();
    const QString tester = form.text(79).trimmed();
    // Unless forced, an empty tester or "Not Tested" (any case) writes no hydro row. The ID is
    // cleared so the inspection row falls back to the blank hydro record.
    if (!always && (tester.isEmpty() ||
                    tester.compare(QStringLiteral("Not Tested"), Qt::CaseInsensitive) == 0)) {
        m_doc.recordIds.hydroRecordID = 0;
        return true;
    }
    using H = CHydroRecords;
    const QList<std::pair<int, QVariant>> values = {
        {H::TestDate, dateOrNull(form.dateValue(77))},
        {H::TestedByID, form.hydroTesterID},
        {H::TestDurationSEC, form.doubleValue(78)},
        {H::SpecifiedPressure, form.doubleValue(80)},
        {H::ActualPressure, form.doubleValue(81)},
        {H::PressureUnits, form.text(82)},
        {H::REE, form.doubleValue(83)},
        {H::RejectPercPermExp, form.doubleValue(84)},
        {H::REESource, form.text(85)},
        {H::CodePlusStar, form.text(86)},
        {H::TotalExpCC, form.doubleValue(87)},
        {H::PermanentExpCC, form.doubleValue(88)},
        {H::ElasticExpCC, form.doubleValue(92)},
        {H::PercentPermanentExp, form.doubleValue(93)},
        {H::Remarks, form.text(89)},
        {H::AvgWallStressCalc, form.text(90)},
        {H::ReTestOriginalDate, dateOrNull(form.dateValue(91))},
        {H::DispositionCode, form.text(94)},
        {H::CodePlus, form.intValue(101)},
        {H::CodeStar, form.intValue(102)},
    };
    H hydro(*m_db);
    // The current ID is passed in; the record class returns the row's ID, and 0 or less means
    // failure.
    const qint64 id = hydro.Save(m_doc.recordIds.hydroRecordID, values);
    if (id <= 0) {
        reportWriteFailure(*m_db, m_prompter,
                           QStringLiteral("The hydro test record could not be saved to the "
                                          "database."),
                           hydro.lastError());
        return false;
    }
    m_doc.recordIds.hydroRecordID = int(id);
    return true;
}

bool InspectionRecordWorkflow::writeInspectionRow(const QString &path, int dataFileID,
                                                  const SaveToDatabaseOptions &options)
{
    const CHelixorDoc::RecordIds &ids = m_doc.recordIds;
    int calibrationID = ids.calibrationRecordID;
    const CAngularTrace &trace = m_doc.inspectionTrace();
    // A trace counts as recorded only when Last() is past First().
    const bool recorded = trace.Last() > trace.First();
    // The blank calibration record is used when none is linked, or when a trace is expected but
    // none was recorded.
    if (calibrationID == 0 || (!options.noTrace && !recorded))
        calibrationID = m_db->blankCalibrationRecordId();
    const int hydroID = ids.hydroRecordID != 0 ? ids.hydroRecordID : m_db->blankHydroRecordId();
    // An empty path means the file lives in the database, so the database path name is stored.
    const QString filePath = path.isEmpty() ? storedInDatabasePath() : path;

    using R = CInspectionRecords;
    R row(*m_db);
    const qint64 existing = ids.inspectionRecordID;
    auto fail = [&](const QString &what) {
        reportWriteFailure(*m_db, m_prompter, what, row.lastError());
        return false;
    };
    // An existing ID that cannot be found fails the whole save and rolls it back.
    if (existing != 0) {
        if (!row.FindById(existing))
            return fail(QStringLiteral("The inspection record could not be read from the "
                                       "database."));
        if (row.IsEOF())
            return fail(QStringLiteral("The inspection record %1 is no longer in the database.")
                            .arg(existing));
        const bool samePlace =
            row.text(R::FilePathName) == filePath && row.intValue(R::DataFileID) == dataFileID;
        const bool nowStored = filePath == storedInDatabasePath() && dataFileID != 0;
        // The row points at another file and this save is not into the database. The row is left
        // untouched, yet the document is marked saved and the save succeeds.
        if (!samePlace && !nowStored) {
            // The row belongs to another copy of the inspection; it stays.
            m_doc.fields().savedToDatabase = 1;
            return true;
        }
        if (!row.Edit())
            return fail(kNotSaved);
    } else {
        row.AddNew();
    }

    const DocumentFields &f = m_doc.fields();
    const CPSIFormData &form = m_doc.inspectionForm();
    row.setValue(R::CustomerID, m_doc.customerID);
    row.setValue(R::InspectedByID, m_doc.inspectorID);
    row.setValue(R::CalibrationRecordID, calibrationID);
    row.setValue(R::SerialNumber, f.serialNumber);
    row.setValue(R::Manufacturer, f.manufacturer);
    row.setValue(R::LastHydroDate, dateOrNull(f.lastHydroDate));
    row.setValue(R::LastHXDate, dateOrNull(f.lastEddyCurrentDate));
    row.setValue(R::MfgDate, dateOrNull(f.originalManufacturingDate));
    row.setValue(R::InspectionResult, f.inspectionStatus);
    row.setValue(R::InspectionDate, dateOrNull(f.inspectionDate));
    row.setValue(R::Comments, f.comment);
    row.setValue(R::FilePathName, filePath);
    row.setValue(R::CracksFound, trace.Cracks().Count());
    row.setValue(R::IsDeleted, 0);
    row.setValue(R::DOTSpecExempt, f.specification);
    row.setValue(R::Volume, form.text(6));
    row.setValue(R::Market, form.text(7));
    row.setValue(R::Color, form.text(8));
    row.setValue(R::WorkingPressure, form.text(9));
    row.setValue(R::Material, form.text(10));
    row.setValue(R::Valve, form.text(11));
    row.setValue(R::Gas, form.text(12));
    // Any non-zero value is stored as 1.
    row.setValue(R::Boot, form.intValue(13) != 0 ? 1 : 0);
    row.setValue(R::Backpack, form.intValue(14) != 0 ? 1 : 0);
    row.setValue(R::ValveCover, form.intValue(75) != 0 ? 1 : 0);
    row.setValue(R::VisualInspectionResult, m_doc.workflow.visualInspectionResult);
    row.setValue(R::VisualInspectionByID, options.visualInspectionByID);
    row.setValue(R::Agency, form.text(95));
    row.setValue(R::Size, form.text(96));
    row.setValue(R::WorkflowFlags, m_doc.workflow.flags);
    row.setValue(R::DataEntryByID, options.dataEntryByID);
    row.setValue(R::HydroTestingSupervisorID, options.hydroTestingSupervisorID);
    row.setValue(R::CustomerTrackingNo, form.text(100));
    row.setValue(R::ValveTrackingNo, form.text(103));
    row.setValue(R::DataFileID, dataFileID);
    row.setValue(R::HydroRecordID, hydroID);
    // Unit-on time and shop are written only on new rows, so an edit never changes them.
    if (existing == 0) {
        const double seconds = f.unitOnTime.isValid() ? f.unitOnTime.totalSeconds() : 0.0;
        // Seconds are rounded, then clamped to the int range: 3e10 seconds is stored as INT_MAX.
        row.setValue(R::UnitOnTimeSec,
                     int(std::clamp(std::round(seconds), double(INT_MIN), double(INT_MAX))));
        row.setValue(R::ShopID, m_shopId);
    }
    if (!row.Update())
        return fail(QStringLiteral("The inspection record could not be saved to the database."));
    // The inserted ID is cast to int, the same as the other record IDs in the document.
    m_doc.recordIds.inspectionRecordID = existing != 0 ? int(existing) : int(row.insertedId());
    m_doc.fields().savedToDatabase = 1;
    return true;
}

bool InspectionRecordWorkflow::ReadStoredInspection(qint64 recordId, StoredInspection &stored)
{
    if (!hasConnection()) {
        m_prompter.showMessage(QStringLiteral("Unable to open the inspection because the database "
                                              "connection does not exist."),
                               Prompter::Icon::Error);
        return false;
    }
    using F = CInspectionRecordsFileInfo;
    F info(*m_db);
    if (!info.OpenFor(recordId) || info.IsEOF()) {
        m_prompter.showMessage(QStringLiteral("Could not locate selected record in the database."),
                               Prompter::Icon::Error);
        return false;
    }
    // The output is reset so no field from a previous read survives a partial fill.
    stored = StoredInspection();
    stored.id = info.value(F::ID).toLongLong();
    stored.dataFileID = info.intValue(F::DataFileID);
    stored.filePathName = info.text(F::FilePathName).trimmed();
    stored.workflowFlags = info.intValue(F::WorkflowFlags);
    stored.customerID = info.intValue(F::CustomerID);
    stored.inspectionDate = info.dateTime(F::InspectionDate);
    // With no stored file, success returns without data, and the caller opens the file by its path
    // instead.
    if (stored.dataFileID == 0)
        return true;
    CDataFiles files(*m_db);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    if (!files.Load(buffer, stored.dataFileID)) {
        m_prompter.showMessage(
            QStringLiteral("Could not find data file for this record in the database."),
            Prompter::Icon::Error);
        return false;
    }
    stored.dataFile = buffer.data();
    return true;
}

bool InspectionRecordWorkflow::OpenFromDatabase(qint64 recordId)
{
    // A save-modified callback that refuses stops the open before anything is read.
    if (m_saveModified && !m_saveModified())
        return false;
    StoredInspection stored;
    if (!ReadStoredInspection(recordId, stored))
        return false;
    // The customer ID is set before the file is loaded.
    m_doc.customerID = stored.customerID;
    if (stored.dataFileID != 0) {
        if (!loadStored(stored))
            return false;
    } else {
        if (stored.filePathName.isEmpty()) {
            m_prompter.showMessage(QStringLiteral("Could not locate data file for this record in "
                                                  "the database or on disk."),
                                   Prompter::Icon::Error);
            return false;
        }
        const bool opened = m_openFile ? m_openFile(stored.filePathName)
                                       : m_doc.OnOpenDocument(stored.filePathName);
        if (!opened)
            return false;
        // The record ID is set after the file is opened, so the document stays tied to its record.
        m_doc.recordIds.inspectionRecordID = int(stored.id);
    }
    afterLoad();
    return true;
}

bool InspectionRecordWorkflow::loadStored(const StoredInspection &stored)
{
    QString error;
    QStringList warnings;
    // Load warnings are shown one by one only after a successful load.
    if (!m_doc.loadFromBytes(stored.dataFile, &error, &warnings)) {
        m_prompter.showMessage(QStringLiteral("Could not read the data file of this record from "
                                              "the database: it is damaged (%1).")
                                   .arg(error),
                               Prompter::Icon::Error);
        return false;
    }
    for (const QString &w : warnings)
        m_prompter.showMessage(w, Prompter::Icon::Warning);
    // All record IDs and the workflow are reset, then only the record, data file and flags from
    // the database are set.
    m_doc.recordIds = CHelixorDoc::RecordIds();
    m_doc.recordIds.inspectionRecordID = int(stored.id);
    m_doc.recordIds.dataFileID = stored.dataFileID;
    m_doc.workflow = CHelixorDoc::Workflow();
    m_doc.workflow.flags = stored.workflowFlags;
    DocumentFields &f = m_doc.fields();
    const QDateTime loadedDate = f.inspectionDate.toDateTime();
    // The stored date replaces a loaded date that is invalid or before 1970: a file holding 1969
    // takes the database's date.
    if (stored.inspectionDate.isValid() &&
        (!loadedDate.isValid() || loadedDate.date().year() < 1970))
        f.inspectionDate = DateValue::fromDateTime(stored.inspectionDate);
    // The path is set to the database path name, which marks the document as living in the
    // database.
    m_doc.setPathName(databasePathName());
    return true;
}

void InspectionRecordWorkflow::afterLoad()
{
    DocumentFields &f = m_doc.fields();
    // Data files before version 30 did not carry the shop's registration.
    if (f.shopRegistrationNumber.isEmpty() && f.formatVersion < 30 && hasConnection()) {
        CShopInfoRecordset shop(*m_db);
        if (shop.FindById(m_shopId) && !shop.IsEOF())
            f.shopRegistrationNumber = shop.text(CShopInfoRecordset::RIN);
    }
    m_doc.setModified(false);
    // This flag makes SaveToDatabase and WriteInspectionRecord return at once without writing.
    m_doc.setLoadedInspection(true);
}

} // namespace helixor
