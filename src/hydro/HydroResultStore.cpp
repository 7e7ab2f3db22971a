/*
 * Writes one jacket's hydro test result into a cylinder's stored inspection. SaveJacket loads the
 * inspection document through InspectionRecordWorkflow and fills its hydro form items and samples
 * with fillDocument. A retest is then saved as a new inspection through the workflow. Otherwise
 * the document is serialized and, in one database transaction, the hydro row is saved, the
 * inspection row is updated and the data file is saved. Every failure shows an error through the
 * prompter and returns false; a failure after the transaction starts rolls it back first.
 */
#include "hydro/HydroResultStore.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "database/HydroRecords.h"
#include "database/InspectionRecords.h"
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "hydro/HydroResults.h"
#include "records/InspectionRecordWorkflow.h"

#include <memory>

namespace helixor
{

namespace
{

// An invalid date, or one that gives an invalid date-time, becomes a null QVariant, so the column
// is stored with no value.
QVariant dateOrNull(const DateValue &d)
{
    const QDateTime dt = d.isValid() ? d.toDateTime() : QDateTime();
    return dt.isValid() ? QVariant(dt) : QVariant();
}

// The hydro items of the inspection form.
enum FormItem {
    TestDate = 77,
    TestDuration = 78,
    TesterName = 79,
    SpecifiedPressure = 80,
    ActualPressure = 81,
    PressureUnits = 82,
    Ree = 83,
    RejectPercent = 84,
    TotalExp = 87,
    PermanentExp = 88,
    Remarks = 89,
    RetestDate = 91,
    ElasticExp = 92,
    PercentPermanent = 93,
    DispositionCode = 94,
    SupervisorName = 98,
    CodePlus = 101,
    CodeStar = 102,
};

// OR'd into the document's workflow flags, leaving any other bits as they were.
constexpr int kHydroTestedFlag = 4;

void fillDocument(CHelixorDoc &doc, const HydroTestPeople &people, const HydroJacketRecord &r,
                  const QDateTime &now)
{
    doc.workflow.flags |= kHydroTestedFlag;
    CPSIFormData &form = doc.inspectionForm();
    form.setText(TesterName, people.operatorName);
    form.hydroTesterID = people.operatorId;
    form.setText(SupervisorName, people.supervisorName);
    // Copied before TestDate is overwritten below, so a retest keeps the earlier test's date as
    // its retest date.
    if (r.retest)
        form.setDateValue(RetestDate, form.dateValue(TestDate));
    // For example, jacket 2 with now at 10:00:00 gets 10:00:02.
    form.setDateValue(TestDate, DateValue::fromDateTime(now.addSecs(r.jacket)));
    form.setDoubleValue(SpecifiedPressure, r.targetPressure);
    form.setDoubleValue(ActualPressure, r.testPressure);
    form.setText(PressureUnits, QStringLiteral("PSI"));
    form.setDoubleValue(Ree, r.ree);
    form.setDoubleValue(RejectPercent, r.rejectPercentage);
    form.setDoubleValue(TestDuration, r.holdTime);
    form.setIntValue(CodePlus, r.plus ? 1 : 0);
    form.setIntValue(CodeStar, r.star ? 1 : 0);
    form.setDoubleValue(TotalExp, r.totalExpansion);
    form.setDoubleValue(PermanentExp, r.permanentExpansion);
    // Derived with the same helpers SaveJacket uses for the hydro row, so the form and the row
    // hold the same figures.
    form.setDoubleValue(ElasticExp, elasticExpansion(r.totalExpansion, r.permanentExpansion));
    form.setDoubleValue(PercentPermanent, percentPermanent(r.totalExpansion, r.permanentExpansion));
    form.setText(Remarks, r.remarks);
    form.setText(DispositionCode, r.code);
    doc.hydroSamples().samples = r.samples;
    doc.setModified(true);
}

} // namespace

HydroResultStore::HydroResultStore(CHelixorODBCDatabase *db, SettingsStore &settings,
                                   Prompter &prompter)
    : m_db(db), m_settings(settings), m_prompter(prompter)
{
}

bool HydroResultStore::SaveJacket(const HydroTestPeople &people, const HydroJacketRecord &r,
                                  const QDateTime &now)
{
    // Shows the text as an error and yields false, so each check can simply return tell(...).
    const auto tell = [this](const QString &text) {
        m_prompter.showMessage(text, Prompter::Icon::Error);
        return false;
    };
    // Checked before the database is touched: all three IDs are needed to find and update the rows
    // below.
    if (r.inspectionRecordId == 0 || r.hydroRecordId == 0 || r.dataFileId == 0)
        return tell(QStringLiteral("The hydro, inspection record, or data file IDs have not been "
                                   "set properly. Please report this error."));
    if (!m_db || !m_db->isOpen())
        return tell(QStringLiteral("The database connection is not available. Please restore "
                                   "database connection before entering any more information."));

    // doc is declared before workflow, which holds a reference to it, so workflow is destroyed
    // first.
    auto doc = std::make_unique<CHelixorDoc>(m_settings, m_prompter);
    InspectionRecordWorkflow workflow(*doc, m_prompter);
    workflow.setDatabase(m_db);
    workflow.setShopId(m_db->currentShopId());
    if (!workflow.OpenFromDatabase(r.inspectionRecordId) || doc->recordIds.dataFileID == 0)
        return tell(QStringLiteral("Could not load data file from the database."));
    fillDocument(*doc, people, r, now);

    if (r.retest) {
        // A new inspection of the cylinder, with rows of its own.
        doc->recordIds = CHelixorDoc::RecordIds();
        doc->setLoadedInspection(false);
        SaveToDatabaseOptions options;
        options.check = true;
        options.dataEntryByID = r.dataEntryById;
        options.visualInspectionByID = r.visualInspectionById;
        options.hydroTestingSupervisorID = people.supervisorId;
        options.showConfirmation = false;
        options.noTrace = true;
        // The retest returns the workflow's result directly; none of the hydro, inspection or data
        // file writes below run for it.
        return workflow.SaveToDatabase(options);
    }

    QString error;
    // Serialized before the transaction opens, so this failure needs no rollback. The serializer's
    // own message is shown when it gave one.
    const QByteArray bytes = doc->Serialize(&error);
    if (bytes.isEmpty())
        return tell(error.isEmpty() ? QStringLiteral("Unable to save data file to database. "
                                                     "Please check database connection.")
                                    : error);
    if (!m_db->transaction())
        return tell(QStringLiteral("Error storing hydro test results in the database."));
    // From here on, every failure rolls the transaction back before telling the user.
    const auto fail = [&](const QString &text) {
        m_db->rollback();
        return tell(text);
    };

    const CPSIFormData &form = doc->inspectionForm();
    using H = CHydroRecords;
    const QList<std::pair<int, QVariant>> values = {
        {H::TestDate, dateOrNull(form.dateValue(TestDate))},
        {H::TestedByID, people.operatorId},
        {H::TestDurationSEC, r.holdTime},
        {H::SpecifiedPressure, r.targetPressure},
        {H::ActualPressure, r.testPressure},
        {H::PressureUnits, QStringLiteral("PSI")},
        {H::REE, r.ree},
        {H::RejectPercPermExp, r.rejectPercentage},
        {H::CodePlus, r.plus ? 1 : 0},
        {H::CodeStar, r.star ? 1 : 0},
        {H::TotalExpCC, r.totalExpansion},
        {H::PermanentExpCC, r.permanentExpansion},
        {H::ElasticExpCC, elasticExpansion(r.totalExpansion, r.permanentExpansion)},
        {H::PercentPermanentExp, percentPermanent(r.totalExpansion, r.permanentExpansion)},
        {H::Remarks, r.remarks},
        {H::DispositionCode, r.code},
    };
    // The blank hydro record stands in for every inspection not yet tested:
    // a test gets a row of its own instead of writing over the shared one.
    const bool ownRow = r.hydroRecordId != m_db->blankHydroRecordId();
    H hydro(*m_db);
    // For the shared blank row, 0 is passed instead of its ID. A positive return is the ID of the
    // row that now holds this test.
    const qint64 hydroId = hydro.Save(ownRow ? r.hydroRecordId : 0, values);
    if (hydroId <= 0)
        return fail(QStringLiteral("Could not find hydro record for this test. Please check "
                                   "database connection."));

    CInspectionRecords row(*m_db);
    // The inspection row must exist and be editable.
    if (!row.FindById(r.inspectionRecordId) || row.IsEOF() || !row.Edit())
        return fail(QStringLiteral("Error storing hydro test results in the database."));
    row.setValue(CInspectionRecords::WorkflowFlags, doc->workflow.flags);
    row.setValue(CInspectionRecords::HydroTestingSupervisorID, people.supervisorId);
    // Only a test that moved off the shared blank row needs the inspection pointed at its new
    // hydro row.
    if (!ownRow)
        row.setValue(CInspectionRecords::HydroRecordID, int(hydroId));
    if (!row.Update())
        return fail(QStringLiteral("Error storing hydro test results in the database."));

    CDataFiles files(*m_db);
    if (files.Save(bytes, r.dataFileId) <= 0)
        return fail(QStringLiteral("Unable to save data file to database. Please check database "
                                   "connection."));
    // A failed commit also goes through fail, so rollback is still called.
    if (!m_db->commit())
        return fail(QStringLiteral("Unable to save data file to database. Please check database "
                                   "connection."));
    // Cleared only after commit, so after any failure the document stays marked as modified.
    doc->setModified(false);
    return true;
}

} // namespace helixor
