/*
 * Runs the hydro data entry station without its window. The typed fields are validated, checked
 * against the alloy rule and copied into the shared document and its inspection form, and an
 * InspectionRecordWorkflow then saves them. In visual-only mode the station instead looks up a
 * cylinder entered earlier, takes over its stored row, and updates that inspection record, its
 * hydro row and its data file in one database transaction. The document, prompter and database are
 * shared, and m_fields plus the record IDs carry state between LookUp, SetResult, StoreRecord,
 * HandOff and Reenter. In visual-only mode LookUp must succeed before a store, since
 * StoreRecordVisualOnly refuses while any of the three record IDs is zero.
 */
#include "hydro/HydroDataEntryStation.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "database/HydroRecords.h"
#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "hydro/HydroStationData.h"
#include "records/InspectionRecordWorkflow.h"
#include "trace/AngularTrace.h"

#include <QLocale>

#include <algorithm>
#include <climits>
#include <cmath>

namespace helixor
{

namespace
{

// Items of the inspection form the stations fill.
enum FormItem {
    // Each value is an item index of CPSIFormData used with text, setText and setDoubleValue;
    // changing one makes the station read and write a different form item.
    Market = 7,
    WorkingPressure = 9,
    Gas = 12,
    HydroTestDate = 77,
    Ree = 83,
    ReeSource = 85,
    HydroRemarks = 89,
    DispositionCode = 94,
    Agency = 95,
    Size = 96,
    DataEntryInspector = 97,
    VisualInspector = 99,
    CustomerTracking = 100,
    ValveTracking = 103,
    CylinderModel = 104,
};

// Workflow flag bits. A data entry store sets kDataEntered, a store with visual inspection sets
// both (value 3), and a visual-only store ORs kVisuallyInspected into the flags read from the
// record.
constexpr int kDataEntered = 1;
constexpr int kVisuallyInspected = 2;
// copyIntoDocument cuts the customer tracking number to this many characters, so a 35-character
// entry keeps its first 29.
constexpr int kCustomerTrackingLength = 29;

const QString kNoConnection =
    QStringLiteral("The database connection is not available. Please restore database "
                   "connection before entering any more information.");
const QString kMustInspect = QStringLiteral(
    "This cylinder must be inspected with eddy current system. Please click on the 'Inspect with "
    "Helixor' button to perform the inspection.");
const QString kAlloyUnknown = QStringLiteral(
    "Unable to determine cylinder alloy type, this cylinder must be inspected with eddy current "
    "system. Please click on the 'Inspect with Helixor' button to perform the inspection.");

// An invalid time becomes a null QVariant, so the hydro row's test date is stored as a database
// null rather than an invalid date.
QVariant dateOrNull(const QDateTime &dt)
{
    return dt.isValid() ? QVariant(dt) : QVariant();
}

// Formats the log's manufacturing date with the C locale, so March 2015 reads 03/2015 on every
// machine; no date gives an empty string.
QString monthYear(const QDateTime &made)
{
    return made.isValid() ? QLocale::c().toString(made.date(), QStringLiteral("MM/yyyy"))
                          : QString();
}

// The rule needs a specification containing 3AL (any case) and a trimmed, upper-cased market of
// SCUBA, SCBA or OXYGEN. For example, 'dot-3al' with ' scuba ' applies, while the same
// specification with market 'Industrial' does not.
bool alloyRuleApplies(const QString &specification, const QString &market)
{
    const QString m = market.trimmed().toUpper();
    return specification.toUpper().contains(QLatin1String("3AL")) &&
           (m == QLatin1String("SCUBA") || m == QLatin1String("SCBA") ||
            m == QLatin1String("OXYGEN"));
}

} // namespace

// Only the combined data entry and visual mode starts with result and comments enabled.
// Visual-only mode enables them after a successful LookUp or Reenter, and data entry only never
// does.
HydroDataEntryStation::HydroDataEntryStation(Mode mode, Person person, CHelixorDoc &doc,
                                             Prompter &prompter)
    : m_mode(mode), m_person(std::move(person)), m_doc(doc), m_prompter(prompter)
{
    m_resultEnabled = mode == DataEntryAndVisual;
    m_commentsEnabled = mode == DataEntryAndVisual;
}

// Visual-only mode breaks out of the switch and falls through to the final return, which also
// covers any value outside the enum.
QString HydroDataEntryStation::selectPrompt(Mode mode)
{
    switch (mode) {
    case DataEntryOnly:
        return QStringLiteral("Please select data entry operator name");
    case DataEntryAndVisual:
        return QStringLiteral("Please select data entry/visual inspector name");
    case VisualOnly:
        break;
    }
    return QStringLiteral("Please select visual inspector name");
}

// Gives the words used in the store log; any value other than Pass, Reject or Condemn gives an
// empty string.
QString HydroDataEntryStation::resultText(int result)
{
    switch (result) {
    case Pass:
        return QStringLiteral("Pass");
    case Reject:
        return QStringLiteral("Reject");
    case Condemn:
        return QStringLiteral("Condemn");
    default:
        return QString();
    }
}

void HydroDataEntryStation::setLabelCopies(int copies)
{
    // Keeps the label count within 1 to 20, so 0 becomes 1 and 25 becomes 20.
    m_labelCopies = std::clamp(copies, 1, 20);
}

bool HydroDataEntryStation::serialEnabled() const
{
    // The serial number locks only in visual-only mode once a lookup has set an inspection record
    // ID. ClearAll or a visual-only store resets the ID and unlocks it.
    return !(m_mode == VisualOnly && m_inspectionRecordId != 0);
}

bool HydroDataEntryStation::cylinderFieldsEnabled() const
{
    return m_mode != VisualOnly;
}

QDateTime HydroDataEntryStation::now() const
{
    // The now hook lets a caller fix the time of a store; without it the system clock is used.
    return m_hooks.now ? m_hooks.now() : QDateTime::currentDateTime();
}

QDateTime HydroDataEntryStation::manufactured() const
{
    // Builds the first day of the typed month at midnight. Month '3' and year '2015' give 1 March
    // 2015 00:00, while an empty, non-numeric or out-of-range part, such as month 13, gives an
    // invalid QDateTime.
    bool okMonth = false, okYear = false;
    const int month = m_fields.month.trimmed().toInt(&okMonth);
    const int year = m_fields.year.trimmed().toInt(&okYear);
    if (!okMonth || !okYear)
        return QDateTime();
    const QDate d(year, month, 1);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

bool HydroDataEntryStation::hasConnection()
{
    // Reports a missing or closed connection to the user itself, so callers only need to return
    // false.
    if (m_db && m_db->isOpen())
        return true;
    m_prompter.showMessage(kNoConnection, Prompter::Icon::Error);
    return false;
}

bool HydroDataEntryStation::documentHasTrace() const
{
    // A trace counts as present only when Last() exceeds First(); an equal pair counts as no
    // trace.
    CAngularTrace &trace = m_doc.inspectionTrace();
    return trace.Last() > trace.First();
}

bool HydroDataEntryStation::blank(Field field)
{
    // Records which field failed before warning, so the window can focus it through lastProblem().
    // It always returns false, so validate can return its result directly.
    m_problem = field;
    m_prompter.showMessage(QStringLiteral("The field cannot be blank."), Prompter::Icon::Warning);
    return false;
}

bool HydroDataEntryStation::validate()
{
    // Normalises the fields in place before checking them, so serial numbers and specifications
    // are trimmed and upper-cased even when a later check fails. Checks run in the order serial,
    // customer, gas, market, date, result, and the first failure stops them.
    m_problem = Field::None;
    HydroEntryFields &f = m_fields;
    f.serialNumber = f.serialNumber.trimmed().toUpper();
    f.specification = f.specification.trimmed().toUpper();
    f.customer = f.customer.trimmed();
    f.gas = f.gas.trimmed();
    f.market = f.market.trimmed();
    f.comments = f.comments.trimmed();
    if (f.serialNumber.isEmpty())
        return blank(Field::Serial);
    if (f.customer.isEmpty())
        return blank(Field::Customer);
    if (f.gas.isEmpty())
        return blank(Field::Gas);
    if (f.market.isEmpty())
        return blank(Field::Market);
    // The date is optional: both parts empty means no date, but once either part is typed, both
    // must form a valid date.
    const QString month = f.month.trimmed(), year = f.year.trimmed();
    if (!month.isEmpty() || !year.isEmpty()) {
        bool ok = false;
        const int m = month.toInt(&ok);
        // A bad month names Month, and a good month whose year cannot make a valid date names
        // Year. For example, '13' gives Month, '2' with year 'abc' gives Year, and an empty month
        // with year '2015' gives Month, because toInt of an empty string fails.
        const bool monthOk = ok && m >= 1 && m <= 12;
        if (!monthOk || !manufactured().isValid()) {
            m_problem = monthOk ? Field::Year : Field::Month;
            m_prompter.showMessage(
                QStringLiteral("The date is invalid, please double check the month and year."),
                Prompter::Icon::Warning);
            return false;
        }
    }
    // Modes with visual inspection need a result in the Pass to Condemn range; data entry only
    // ignores the result.
    if (m_mode != DataEntryOnly && (m_result < Pass || m_result > Condemn)) {
        m_problem = Field::Result;
        m_prompter.showMessage(QStringLiteral("Please set the result of visual inspection."),
                               Prompter::Icon::Warning);
        return false;
    }
    return true;
}

// Returns -1 when the alloy rule does not apply, otherwise DetermineAlloy's answer. Callers read 2
// as an eddy-current inspection being due and 0 as an alloy that cannot be determined. An invalid
// date is passed on as an invalid DateValue, and the chooseModel hook may be asked for a model.
int HydroDataEntryStation::alloyDemand(const QString &specification, const QString &market,
                                       const QString &manufacturer, const QDateTime &made,
                                       QString model)
{
    if (!alloyRuleApplies(specification, market))
        return -1;
    const DateValue date = made.isValid() ? DateValue::fromDateTime(made) : DateValue::invalid();
    return DetermineAlloy(luxferAlloyModels(), manufacturer, date, model, m_hooks.chooseModel,
                          m_prompter);
}

bool HydroDataEntryStation::alloyAllowsPass(const QString &manufacturer, const QString &,
                                            bool hasTrace)
{
    // Only a Pass in a mode with visual inspection is checked; rejects, condemns and
    // data-entry-only stores always go through.
    if (m_result != Pass || m_mode == DataEntryOnly)
        return true;
    const int alloy = alloyDemand(m_fields.specification, m_fields.market, manufacturer,
                                  manufactured(), m_doc.inspectionForm().text(CylinderModel));
    // Any other alloy answer, or a document already holding a trace, allows the pass. Otherwise
    // the user is told which case applies and the store stops.
    if ((alloy != 2 && alloy != 0) || hasTrace)
        return true;
    m_prompter.showMessage(alloy == 2 ? kMustInspect : kAlloyUnknown, Prompter::Icon::Warning);
    return false;
}

bool HydroDataEntryStation::LookUp()
{
    // Acts only in visual-only mode while no record has been taken over; a blank serial number
    // returns false without any message.
    if (m_mode != VisualOnly || !lookupState())
        return false;
    const QString serial = m_fields.serialNumber.trimmed().toUpper();
    if (serial.isEmpty())
        return false;
    if (!hasConnection())
        return false;
    CInspectionRecords rec(*m_db);
    // Ordered by hydro test date: the last row is the cylinder as it is now.
    QList<QVariant> last;
    // Each step replaces last with the current row, so only the final row survives, and last stays
    // empty when there is no history or the query fails to open.
    if (rec.OpenHydroHistory(serial)) {
        while (!rec.IsEOF()) {
            last.clear();
            for (int c = 0; c < rec.columnCount(); ++c)
                last << rec.value(c);
            if (!rec.MoveNext())
                break;
        }
    }
    // Each refusal warns, clears the serial number so another can be typed, and returns false
    // before any record ID has been set.
    const auto refuse = [this](const QString &text) {
        m_prompter.showMessage(text, Prompter::Icon::Warning);
        m_fields.serialNumber.clear();
        return false;
    };
    if (last.isEmpty())
        return refuse(QStringLiteral("Could not locate record for cylinder serial number '%1'. "
                                     "Please make sure that it has been entered into the system "
                                     "previously.")
                          .arg(serial));
    // Condemned (2) and passed (0) cylinders are refused, and a rejected one (1) needs the
    // operator's confirmation. Any other value goes on without asking.
    const int visual = last.value(CInspectionRecords::VisualInspectionResult).toInt();
    if (visual == 2)
        return refuse(QStringLiteral("Cylinder serial number '%1' has been previously condemned. "
                                     "Please remove it from service.")
                          .arg(serial));
    if (visual == 0)
        return refuse(
            QStringLiteral("Cylinder serial number '%1' has been previously passed.").arg(serial));
    bool rejected = false;
    if (visual == 1) {
        if (!m_prompter.askYesNo(QStringLiteral("This cylinder has been rejected previously. "
                                                "Please make sure that corrective action has "
                                                "been performed. Continue with inspection?"))) {
            m_fields.serialNumber.clear();
            return false;
        }
        rejected = true;
    }
    // Marks a previously rejected cylinder, so StoreRecord takes the full store path instead of
    // StoreRecordVisualOnly.
    m_previouslyRejected = rejected;
    takeOver(last);

    // The openRecord hook replaces loading through InspectionRecordWorkflow; either way the
    // inspection opened into the document is the one whose ID takeOver just set.
    const bool opened = m_hooks.openRecord ? m_hooks.openRecord(m_inspectionRecordId) : [&] {
        InspectionRecordWorkflow workflow(m_doc, m_prompter);
        workflow.setDatabase(m_db);
        workflow.setShopId(m_db->currentShopId());
        return workflow.OpenFromDatabase(m_inspectionRecordId);
    }();
    // A failed load clears everything, including the IDs, so the station goes back to waiting for
    // a serial number.
    if (!opened) {
        m_prompter.showMessage(QStringLiteral("Could not load data file from the database."),
                               Prompter::Icon::Error);
        ClearAll();
        return false;
    }
    m_resultEnabled = true;
    m_commentsEnabled = true;
    const DocumentFields &df = m_doc.fields();
    // This check only informs and reads the manufacturer and date from the loaded document. A pass
    // is blocked later, in alloyAllowsPass, when the record is stored.
    const int alloy = alloyDemand(m_fields.specification, m_fields.market, df.manufacturer,
                                  df.originalManufacturingDate.isValid()
                                      ? df.originalManufacturingDate.toDateTime()
                                      : QDateTime(),
                                  m_doc.inspectionForm().text(CylinderModel));
    if (alloy == 2)
        m_prompter.showMessage(kMustInspect, Prompter::Icon::Information);
    else if (alloy == 0)
        m_prompter.showMessage(kAlloyUnknown, Prompter::Icon::Information);
    return true;
}

void HydroDataEntryStation::takeOver(const QList<QVariant> &row)
{
    using R = CInspectionRecords;
    // QList::value returns a default QVariant for a missing column, so a short row gives empty
    // text and zero IDs instead of failing.
    const auto text = [&](int c) { return row.value(c).toString(); };
    HydroEntryFields &f = m_fields;
    f.serialNumber = text(R::SerialNumber).trimmed().toUpper();
    f.manufacturer = text(R::Manufacturer);
    // Splits the stored date back into the month and year fields; an invalid date leaves both
    // empty, which validate treats as no date.
    const QDateTime made = CHelixorODBCDatabase::dateFromDb(row.value(R::MfgDate));
    f.month = made.isValid() ? QString::number(made.date().month()) : QString();
    f.year = made.isValid() ? QString::number(made.date().year()) : QString();
    f.valveTrackingNumber = text(R::ValveTrackingNo);
    f.customerTrackingNumber = text(R::CustomerTrackingNo);
    f.agency = text(R::Agency);
    f.specification = text(R::DOTSpecExempt);
    f.pressure = text(R::WorkingPressure);
    f.size = text(R::Size);
    f.gas = text(R::Gas);
    f.market = text(R::Market);
    m_inspectionRecordId = row.value(R::ID).toLongLong();
    // These IDs and the stored flags are what the visual-only store later updates; keeping the
    // flags lets that store add its bit to them.
    m_hydroRecordId = row.value(R::HydroRecordID).toInt();
    m_dataFileId = row.value(R::DataFileID).toInt();
    m_storedFlags = row.value(R::WorkflowFlags).toInt();

    CHydroRecords hydro(*m_db);
    // REE and its source come from the cylinder's hydro row. A zero REE shows as an empty field,
    // and a missing row leaves both fields unchanged.
    if (hydro.FindById(m_hydroRecordId) && !hydro.IsEOF()) {
        const double ree = hydro.real(CHydroRecords::REE);
        f.ree = ree != 0.0 ? QString::number(ree) : QString();
        f.reeSource = hydro.text(CHydroRecords::REESource);
    }
    f.customerId = row.value(R::CustomerID).toInt();
    // The customer name is looked up by the stored ID; if the customer is not found, the field
    // keeps its earlier text.
    CCustomersRecordset customer(*m_db);
    if (customer.FindById(f.customerId) && !customer.IsEOF())
        f.customer = customer.text(CCustomersRecordset::Name);
}

bool HydroDataEntryStation::SetResult(int result)
{
    // Sets the result tentatively and runs the full validation with it. On failure the previous
    // result is restored, so the result only changes when every other field also passes.
    if (!m_resultEnabled || result < Pass || result > Condemn)
        return false;
    const int before = m_result;
    m_result = result;
    if (!validate()) {
        m_result = before;
        return false;
    }
    return true;
}

// setInspector decides whether the document's inspector becomes this station's person. The data
// entry inspector item is always set to that person, which is why writeVisualOnly restores the
// item afterwards.
void HydroDataEntryStation::copyIntoDocument(const QDateTime &time, bool setInspector)
{
    const HydroEntryFields &f = m_fields;
    DocumentFields &df = m_doc.fields();
    CPSIFormData &form = m_doc.inspectionForm();
    df.serialNumber = f.serialNumber;
    df.manufacturer = f.manufacturer.trimmed();
    const QDateTime made = manufactured();
    df.originalManufacturingDate =
        made.isValid() ? DateValue::fromDateTime(made) : DateValue::null();
    df.specification = f.specification;
    df.customerName = f.customer;
    form.setText(CustomerTracking, f.customerTrackingNumber.left(kCustomerTrackingLength));
    form.setText(Agency, f.agency);
    form.setText(WorkingPressure, f.pressure);
    form.setText(Size, f.size);
    form.setText(Gas, f.gas);
    form.setText(Market, f.market);
    form.setText(ValveTracking, f.valveTrackingNumber);
    form.setDoubleValue(Ree, f.ree.trimmed().toDouble());
    form.setText(ReeSource, f.reeSource);
    df.inspectionDate = DateValue::fromDateTime(time);
    if (setInspector) {
        df.inspectorName = m_person.name;
        m_doc.inspectorID = m_person.id;
    }
    form.setText(DataEntryInspector, m_person.name);
}

bool HydroDataEntryStation::HandOff()
{
    // Starts a fresh inspection for the eddy-current station and copies in only the identity
    // fields and this person as inspector. m_reentry is cleared so that Reenter later marks the
    // return.
    if (m_mode == DataEntryOnly || !validate())
        return false;
    if (m_hooks.newInspection)
        m_hooks.newInspection();
    else
        m_doc.OnNewDocument();
    DocumentFields &df = m_doc.fields();
    df.serialNumber = m_fields.serialNumber;
    df.manufacturer = m_fields.manufacturer.trimmed();
    const QDateTime made = manufactured();
    df.originalManufacturingDate =
        made.isValid() ? DateValue::fromDateTime(made) : DateValue::null();
    df.specification = m_fields.specification;
    df.customerName = m_fields.customer;
    m_doc.customerID = m_fields.customerId;
    df.inspectorName = m_person.name;
    m_doc.inspectorID = m_person.id;
    m_reentry = false;
    return true;
}

void HydroDataEntryStation::Reenter()
{
    m_reentry = true;
    // An inspection status of 2 forces Condemn with a fixed comment and locks the result.
    // Otherwise only visual-only mode reopens the result and comments.
    if (m_doc.InspectionStatus() == 2) {
        m_result = Condemn;
        m_resultEnabled = false;
        m_fields.comments = QStringLiteral("Failed eddy current test.");
        m_commentsEnabled = true;
    } else if (m_mode == VisualOnly) {
        m_resultEnabled = true;
        m_commentsEnabled = true;
    }
}

bool HydroDataEntryStation::StoreRecord()
{
    // A visual-only cylinder not rejected before is updated in place. Every other case, including
    // a previously rejected visual-only cylinder, writes a whole new inspection through
    // InspectionRecordWorkflow.
    if (m_mode == VisualOnly && !m_previouslyRejected)
        return StoreRecordVisualOnly();
    if (!validate())
        return false;
    if (!hasConnection())
        return false;
    // The document's trace only counts on reentry, when the document holds the inspection this
    // station handed off.
    if (!alloyAllowsPass(m_fields.manufacturer, QString(), m_reentry && documentHasTrace()))
        return false;
    if (m_fields.customer.isEmpty()) {
        m_prompter.showMessage(QStringLiteral("The cylinder owner name cannot be blank."),
                               Prompter::Icon::Warning);
        return false;
    }
    // The typed owner name is matched or added as a customer; a result of zero or less means the
    // recordset failed and nothing is saved.
    const int customerId = HydroStationData::findOrAddCustomer(*m_db, m_fields.customer);
    if (customerId <= 0) {
        m_prompter.showMessage(
            QStringLiteral("Could not open customer recordset. Please check database connection."),
            Prompter::Icon::Error);
        return false;
    }
    m_fields.customerId = customerId;

    // On reentry the document already holds the handed-off inspection, so it is kept; otherwise a
    // new inspection is started before the fields are copied in.
    if (!m_reentry) {
        if (m_hooks.newInspection)
            m_hooks.newInspection();
        else
            m_doc.OnNewDocument();
    }
    const QDateTime time = now();
    // The inspector is set only on a first store; on reentry the document keeps the inspector that
    // HandOff set.
    copyIntoDocument(time, !m_reentry);
    m_doc.customerID = customerId;
    CPSIFormData &form = m_doc.inspectionForm();
    // The cylinder's own hydro row, dated by this station until it is tested.
    form.setDateValue(HydroTestDate, DateValue::fromDateTime(time));
    form.hydroTesterID = HydroStationData::notTestedInspectorId(*m_db);

    SaveToDatabaseOptions options;
    options.check = true;
    options.showConfirmation = true;
    // ownHydroRow asks the save for a hydro row of the cylinder's own. Data entry is credited to
    // this person, and so is visual inspection when the mode includes it.
    options.ownHydroRow = true;
    options.dataEntryByID = m_person.id;
    if (m_mode == DataEntryOnly) {
        m_doc.workflow.flags = kDataEntered;
    } else {
        m_doc.workflow.flags = kDataEntered | kVisuallyInspected;
        m_doc.workflow.visualInspectionResult = m_result;
        form.setText(VisualInspector, m_person.name);
        // Any result other than Pass gets disposition code D; a pass clears the item.
        form.setText(DispositionCode, m_result == Pass ? QString() : QStringLiteral("D"));
        form.setText(HydroRemarks, m_fields.comments);
        options.visualInspectionByID = m_person.id;
    }
    InspectionRecordWorkflow workflow(m_doc, m_prompter);
    workflow.setDatabase(m_db);
    workflow.setShopId(m_db->currentShopId());
    if (m_hooks.confirmSaved)
        workflow.setShowConfirmation(m_hooks.confirmSaved);
    // A failed save returns before labels, log or clearing, so the fields stay intact for another
    // attempt.
    if (!workflow.SaveToDatabase(options))
        return false;
    // Labels are skipped only for a previously rejected cylinder, which only a visual-only lookup
    // can mark.
    if (m_mode == DataEntryOnly || !m_previouslyRejected)
        printLabels();

    ++m_storeCounter;
    // The line shows the store time in the user's locale and the running count, e.g. '10:15:02,
    // #3, Ser#: AB123, Mfg.: M, Mfg. Date: 03/2015, Valve No: 77'.
    QString line = QStringLiteral("%1, #%2, Ser#: %3, Mfg.: %4, Mfg. Date: %5, Valve No: %6")
                       .arg(QLocale().toString(time.time()))
                       .arg(m_storeCounter)
                       .arg(m_fields.serialNumber, m_fields.manufacturer, monthYear(manufactured()),
                            m_fields.valveTrackingNumber);
    if (m_mode != DataEntryOnly)
        line += QStringLiteral(", Visual: ") + resultText(m_result);
    addLogLine(line);
    // Clearing comes after the log line because the line reads the fields being cleared.
    clearAfterStore();
    return true;
}

void HydroDataEntryStation::printLabels()
{
    // Without the printLabels hook nothing is printed.
    if (m_hooks.printLabels)
        m_hooks.printLabels(m_doc, m_labelCopies);
}

void HydroDataEntryStation::addLogLine(const QString &line)
{
    // New lines go in front, so the log reads newest first.
    m_log.prepend(line + QLatin1Char('\n'));
}

void HydroDataEntryStation::clearAfterStore()
{
    // Only per-cylinder fields are cleared; customer, tracking number, agency, specification,
    // pressure, size, gas and market stay for the next entry. Visual-only mode also drops the IDs,
    // returning to the lookup state.
    HydroEntryFields &f = m_fields;
    f.serialNumber.clear();
    f.manufacturer.clear();
    f.comments.clear();
    f.valveTrackingNumber.clear();
    f.ree.clear();
    f.reeSource.clear();
    f.month.clear();
    f.year.clear();
    m_result = Pass;
    m_reentry = false;
    m_previouslyRejected = false;
    if (m_mode == VisualOnly) {
        m_resultEnabled = false;
        m_commentsEnabled = false;
        m_inspectionRecordId = 0;
        m_hydroRecordId = 0;
        m_dataFileId = 0;
        m_storedFlags = 0;
    }
}

void HydroDataEntryStation::ClearAll()
{
    // Resets every field and record ID but keeps m_reentry, the store counter and the log. Result
    // and comments are disabled only in visual-only mode, where a lookup re-enables them.
    m_fields = HydroEntryFields();
    m_result = Pass;
    m_inspectionRecordId = 0;
    m_hydroRecordId = 0;
    m_dataFileId = 0;
    m_storedFlags = 0;
    m_previouslyRejected = false;
    if (m_mode == VisualOnly) {
        m_resultEnabled = false;
        m_commentsEnabled = false;
    }
}

bool HydroDataEntryStation::StoreRecordVisualOnly()
{
    // All three IDs come from takeOver; a zero means no cylinder was taken over, so nothing is
    // written.
    if (m_inspectionRecordId == 0 || m_hydroRecordId == 0 || m_dataFileId == 0) {
        m_prompter.showMessage(QStringLiteral("The hydro, inspection record, or data file IDs "
                                              "have not been set properly. Please report this "
                                              "error."),
                               Prompter::Icon::Error);
        return false;
    }
    if (!hasConnection())
        return false;
    if (!alloyAllowsPass(m_fields.manufacturer, QString(), documentHasTrace()))
        return false;
    m_fields.comments = m_fields.comments.trimmed();
    // The inspection row, any hydro row and the data file are written in one transaction, so a
    // failure in writeVisualOnly rolls all of them back.
    if (!m_db->transaction()) {
        m_db->reportLastError(QStringLiteral("Error storing visual inspection results in the "
                                             "database."));
        return false;
    }
    if (!writeVisualOnly(m_fields.customerId)) {
        m_db->rollback();
        return false;
    }
    // A failed commit is rolled back as well before the error is shown.
    if (!m_db->commit()) {
        m_db->rollback();
        m_prompter.showMessage(QStringLiteral("Error storing visual inspection results in the "
                                              "database."),
                               Prompter::Icon::Error);
        return false;
    }
    // The document now matches what was stored, so it is marked unmodified.
    m_doc.setModified(false);
    ++m_storeCounter;
    addLogLine(QStringLiteral("%1, #%2, Ser#: %3, Mfg.: %4, Mfg. Date: %5, Visual: %6")
                   .arg(QLocale().toString(now().time()))
                   .arg(m_storeCounter)
                   .arg(m_fields.serialNumber, m_fields.manufacturer, monthYear(manufactured()),
                        resultText(m_result)));
    // ClearAll drops the IDs and returns the station to waiting for a serial number. It leaves
    // m_reentry alone, so that flag is reset here.
    ClearAll();
    m_reentry = false;
    // Confirms through the confirmSaved hook when one is set, otherwise through a plain message.
    if (m_hooks.confirmSaved)
        m_hooks.confirmSaved(InspectionRecordWorkflow::savedTitle(),
                             InspectionRecordWorkflow::savedText());
    else
        m_prompter.showMessage(InspectionRecordWorkflow::savedText());
    return true;
}

bool HydroDataEntryStation::writeVisualOnly(int customerId)
{
    const auto fail = [this](const QString &text) {
        m_prompter.showMessage(text, Prompter::Icon::Error);
        return false;
    };
    const QDateTime time = now();
    // The presence of a trace decides whether the inspection result, crack count and unit-on time
    // are written to the row.
    const bool traced = documentHasTrace();
    using R = CInspectionRecords;
    R row(*m_db);
    if (!row.FindById(m_inspectionRecordId) || row.IsEOF() || !row.Edit())
        return fail(QStringLiteral("Error storing visual inspection results in the database."));
    // The visual bit is ORed into the flags read at lookup, so a data-entered record with flags 1
    // becomes 3.
    const int flags = m_storedFlags | kVisuallyInspected;
    row.setValue(R::WorkflowFlags, flags);
    row.setValue(R::VisualInspectionByID, m_person.id);
    row.setValue(R::VisualInspectionResult, m_result);
    if (traced) {
        const DocumentFields &df = m_doc.fields();
        row.setValue(R::InspectionResult, df.inspectionStatus);
        row.setValue(R::CracksFound, m_doc.inspectionTrace().Cracks().Count());
        // Unit-on time is rounded to whole seconds and clamped to the int range, so 12.6 seconds
        // is stored as 13; an invalid time stores 0.
        const double seconds = df.unitOnTime.isValid() ? df.unitOnTime.totalSeconds() : 0.0;
        row.setValue(R::UnitOnTimeSec,
                     int(std::clamp(std::round(seconds), double(INT_MIN), double(INT_MAX))));
    }
    // A cylinder still on the shared placeholder gets a hydro row of its own
    // rather than writing over the row every untested cylinder points at.
    const bool shared = m_hydroRecordId == m_db->blankHydroRecordId();
    // A hydro row is written only for a reject or condemn, or for a non-empty comment. A defect
    // records this person as tester, the date and disposition D, while a commented pass on the
    // shared row gets the not-tested inspector and the date.
    const bool defect = m_result != Pass;
    int hydroId = m_hydroRecordId;
    if (defect || !m_fields.comments.isEmpty()) {
        QList<std::pair<int, QVariant>> values = {{CHydroRecords::Remarks, m_fields.comments}};
        if (defect) {
            values.append({CHydroRecords::TestedByID, m_person.id});
            values.append({CHydroRecords::TestDate, dateOrNull(time)});
            values.append({CHydroRecords::DispositionCode, QStringLiteral("D")});
        } else if (shared) {
            values.append(
                {CHydroRecords::TestedByID, HydroStationData::notTestedInspectorId(*m_db)});
            values.append({CHydroRecords::TestDate, dateOrNull(time)});
        }
        CHydroRecords hydro(*m_db);
        if (!shared && (!hydro.FindById(hydroId) || hydro.IsEOF()))
            return fail(QStringLiteral("Could not find hydro record for this test. Please check "
                                       "database connection."));
        // Saving with ID 0 creates a new row, whose ID then replaces the shared one on the
        // inspection row; otherwise the cylinder's own row is updated. A result of zero or less
        // means failure.
        const qint64 saved = CHydroRecords(*m_db).Save(shared ? 0 : hydroId, values);
        if (saved <= 0)
            return fail(QStringLiteral("Could not find hydro record for this test. Please check "
                                       "database connection."));
        hydroId = int(saved);
        if (shared)
            row.setValue(R::HydroRecordID, hydroId);
    }
    // Update writes all of the row's changes at once, including any new HydroRecordID.
    if (!row.Update())
        return fail(QStringLiteral("Error storing visual inspection results in the database."));

    // The data file carries the same results; the data entry stays whose it was.
    const QString enteredBy = m_doc.inspectionForm().text(DataEntryInspector);
    // The document keeps its own inspection date when it has one and otherwise gets the store
    // time; this person is not made the inspector.
    copyIntoDocument(
        m_doc.fields().inspectionDate.isValid() ? m_doc.fields().inspectionDate.toDateTime() : time,
        false);
    m_doc.inspectionForm().setText(DataEntryInspector, enteredBy);
    m_doc.customerID = customerId;
    // The document's workflow state mirrors the row just written.
    m_doc.workflow.flags = flags;
    m_doc.workflow.visualInspectionResult = m_result;
    CPSIFormData &form = m_doc.inspectionForm();
    form.setText(VisualInspector, m_person.name);
    if (defect)
        form.setText(DispositionCode, QStringLiteral("D"));
    if (defect || !m_fields.comments.isEmpty())
        form.setText(HydroRemarks, m_fields.comments);
    // The record IDs are set before serializing, so the data file carries the IDs of its rows,
    // including a newly created hydro row.
    m_doc.recordIds.inspectionRecordID = int(m_inspectionRecordId);
    m_doc.recordIds.hydroRecordID = hydroId;
    m_doc.recordIds.dataFileID = m_dataFileId;
    QString error;
    const QByteArray bytes = m_doc.Serialize(&error);
    CDataFiles files(*m_db);
    // An empty serialization, or a failed save of the data file under its existing ID, fails the
    // whole store, which the caller then rolls back.
    if (bytes.isEmpty() || files.Save(bytes, m_dataFileId) <= 0)
        return fail(QStringLiteral("Unable to save data file to database. Please check database "
                                   "connection."));
    return true;
}

} // namespace helixor
