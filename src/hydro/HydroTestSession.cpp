/*
 * Keeps the operator's side of a hydro test on one bench: the per-jacket columns, the single
 * target pressure shared by all loaded cylinders, and the enabled state and text of the Start,
 * Clear and Save actions. LoadCylinder checks a serial against its latest inspection and hydro
 * records and refuses it, clearing the jacket, when a check fails. PrepareTest turns the loaded
 * columns into run parameters. Evaluate takes a finished run's samples and outcomes and locks the
 * columns. SaveResults stores every loaded jacket through HydroResultStore and then resets
 * everything with ClearData. Preferences are read once, at construction.
 */
#include "hydro/HydroTestSession.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "database/HydroRecords.h"
#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"
#include "devices/HydroReplies.h"
#include "hydro/HydroBench.h"
#include "records/InspectionRecordWorkflow.h"
#include "settings/SettingsValues.h"

#include <QSqlQuery>

namespace helixor
{

namespace
{

double numberOf(const QString &text)
{
    double v = 0.0;
    // Text that leadingNumber cannot read gives 0.
    return leadingNumber(text.trimmed().toLatin1(), v) ? v : 0.0;
}

QString monthYear(const QDateTime &dt)
{
    // The month is padded to two digits before the year, so month 3 gives "03/" followed by the
    // year. An invalid date gives an empty string.
    return dt.isValid() ? QStringLiteral("%1/%2")
                              .arg(dt.date().month(), 2, 10, QLatin1Char('0'))
                              .arg(dt.date().year())
                        : QString();
}

QString shortDate(const QDateTime &dt)
{
    return dt.isValid() ? QStringLiteral("%1/%2/%3")
                              .arg(dt.date().month(), 2, 10, QLatin1Char('0'))
                              .arg(dt.date().day(), 2, 10, QLatin1Char('0'))
                              .arg(dt.date().year())
                        : QString();
}

const QString kStartText = QStringLiteral("Start Test (F6)");
const QString kRetestText = QStringLiteral("RETEST (F6)");

} // namespace

HydroTestSession::HydroTestSession(CHelixorODBCDatabase *db, SettingsStore &settings,
                                   HydroBench &bench, Prompter &prompter,
                                   const HydroTestPeople &people)
    : m_db(db), m_settings(settings), m_bench(bench), m_prompter(prompter), m_people(people),
      m_jackets(HydroBench::kJackets), m_startText(kStartText)
{
    // The preference values are copied here, so later changes in the settings do not reach this
    // session.
    const PreferenceValues pref = PreferenceValues::load(settings);
    m_holdTime = numberOf(pref.defaultHydroTestDuration);
    m_rejectPercentage = numberOf(pref.defaultHydroRejectPercentPermanent);
    m_extendedMode = pref.enableExtPermExpMeasurementMode;
    m_extendedPeriod = pref.extPermExpMeasurementModeDurationSEC;
    m_reeDisabled = pref.disableHydroREE;
    m_units = pref.hydroDefaultUnits;
    m_country = pref.hydroRegulationsCountry;
}

bool HydroTestSession::refuse(int jacket, const QString &message)
{
    // Returns false so that LoadCylinder can return a refusal directly, leaving the jacket empty.
    ClearJacket(jacket);
    m_prompter.showMessage(message, Prompter::Icon::Warning);
    return false;
}

void HydroTestSession::ClearJacket(int j)
{
    // The shared target is forgotten only when no jacket holds a cylinder any more, so the next
    // cylinder loaded sets a new one.
    m_jackets[j] = HydroJacketColumn();
    bool any = false;
    for (const HydroJacketColumn &c : m_jackets)
        any = any || c.loaded();
    if (!any)
        m_target = 0.0;
}

bool HydroTestSession::specificationFraction(CHelixorODBCDatabase *db, const QString &spec,
                                             int &numerator, int &denominator)
{
    if (!db || !db->isOpen())
        return false;
    QSqlQuery q(db->connection());
    // ValueType 9 is the Specifications pick list. When no row matches, numerator and denominator
    // are left untouched and the result is false.
    if (!db->select(q,
                    QStringLiteral("SELECT HTargetPressureNumerator, HTargetPressureDenominator "
                                   "FROM SpecificationData, SelectionValues WHERE "
                                   "SpecificationData.SpecID = SelectionValues.ID AND "
                                   "SelectionValues.ValueType = 9 AND SelectionValues.Val = ?"),
                    {spec}) ||
        !q.next())
        return false;
    numerator = q.value(0).toInt();
    denominator = q.value(1).toInt();
    return true;
}

bool HydroTestSession::LoadCylinder(int j, const QString &typed)
{
    // Loading is refused while the columns are locked after Evaluate, and for an out-of-range
    // jacket, in both cases without a message.
    if (j < 0 || j >= m_jackets.size() || m_locked)
        return false;
    QString serial = typed;
    // Only leading spaces are removed here; trailing ones stay in the stored serial.
    while (serial.startsWith(QLatin1Char(' ')))
        serial.remove(0, 1);
    // A blank entry empties the jacket and counts as success.
    if (serial.trimmed().isEmpty()) {
        ClearJacket(j);
        return true;
    }
    if (!m_db || !m_db->isOpen())
        return refuse(j, QStringLiteral("The database connection is not available. Please restore "
                                        "database connection before entering any more "
                                        "information."));
    using R = CInspectionRecords;
    R rec(*m_db);
    // The last by hydro test date is the cylinder's current state.
    QVariantList last;
    // A failed MoveNext keeps the row copied just before it.
    if (rec.OpenHydroHistory(serial)) {
        while (!rec.IsEOF()) {
            last.clear();
            for (int c = 0; c < rec.columnCount(); ++c)
                last << rec.value(c);
            if (!rec.MoveNext())
                break;
        }
    }
    if (last.isEmpty())
        return refuse(j, QStringLiteral("Could not retrieve information for this cylinder. Please "
                                        "make sure that it has been entered into the database."));
    const auto value = [&](int column) { return last.value(column); };

    const int flags = value(R::WorkflowFlags).toInt();
    const int visual = value(R::VisualInspectionResult).toInt();
    // WorkflowFlags must have the 2 bit set. A VisualInspectionResult of 1 or 2 gets the rejected
    // or condemned message.
    if (!(flags & 2))
        return refuse(j, QStringLiteral("Cylinder serial number '%1' has not undergone visual "
                                        "inspection. Please send it back to visual inspection "
                                        "station before performing hydro test.")
                             .arg(serial));
    if (visual == 1)
        return refuse(j, QStringLiteral("Cylinder serial number '%1' was rejected during visual "
                                        "inspection. Please perform any neccessary corrective "
                                        "action and return the cylinder to visual inspection.")
                             .arg(serial));
    if (visual == 2)
        return refuse(j, QStringLiteral("Cylinder serial number '%1' was condemned during visual "
                                        "inspection. It cannot be hydro tested.")
                             .arg(serial));

    TargetPressureInputs in;
    in.servicePressure = value(R::WorkingPressure).toString();
    const QDateTime made = CHelixorODBCDatabase::dateFromDb(value(R::MfgDate));
    in.manufactured = made.isValid() ? DateValue::fromDateTime(made) : DateValue::invalid();
    // When the specification's fraction is not found, specificationFound tells TargetTestPressure
    // to do without it.
    in.specificationFound = specificationFraction(m_db, value(R::DOTSpecExempt).toString(),
                                                  in.numerator, in.denominator);
    in.regulationsCountry = m_country;
    in.hydroDefaultUnits = m_units;
    const int target = TargetTestPressure(in);
    bool othersLoaded = false;
    for (int k = 0; k < m_jackets.size(); ++k)
        othersLoaded = othersLoaded || (k != j && m_jackets[k].loaded());
    // A different target is refused only when another jacket is loaded and a target is set.
    // Reloading the only loaded jacket may change the target. For example, with others at 3000, a
    // cylinder needing 5000 is refused.
    if (othersLoaded && m_target != 0.0 && target != m_target)
        return refuse(j, QStringLiteral("Cylinder serial number '%1' has a different target "
                                        "pressure from previously entered cylinders. All "
                                        "cylinders in a single test must have the same target "
                                        "pressure. The cylinder target pressure is %2 and the "
                                        "previosly added cylinders have target pressure of %3. "
                                        "Please test this cylinder in a separate test.")
                             .arg(serial)
                             .arg(target)
                             .arg(formatFixed(m_target, 0)));

    HydroJacketColumn c;
    c.serial = serial;
    c.target = QString::number(target);
    c.specification =
        value(R::Agency).toString() + QLatin1Char(' ') + value(R::DOTSpecExempt).toString();
    c.servicePressure = in.servicePressure;
    c.mfgDate = monthYear(made);
    c.manufacturer = value(R::Manufacturer).toString();
    c.size = value(R::Size).toString();
    c.gas = value(R::Gas).toString();
    c.inspectionRecordId = value(R::ID).toLongLong();
    c.hydroRecordId = value(R::HydroRecordID).toInt();
    c.dataFileId = value(R::DataFileID).toInt();
    // Results 1 and 2 were refused above with their own messages, so any other non-zero result
    // ends here.
    if (visual != 0)
        return refuse(j, QStringLiteral("A cylinder should never be tested if it was condemned or "
                                        "rejected."));
    c.visualInspection = QStringLiteral("Pass");

    CHydroRecords hydro(*m_db);
    if (!hydro.FindById(c.hydroRecordId) || hydro.IsEOF())
        return refuse(j, QStringLiteral("Could not retrieve hydro remarks for this record."));
    // A null REE leaves the column's REE empty.
    if (!hydro.isNull(CHydroRecords::REE))
        c.ree = QString::number(hydro.real(CHydroRecords::REE));
    CCustomersRecordset customer(*m_db);
    if (!customer.FindById(value(R::CustomerID).toLongLong()) || customer.IsEOF())
        return refuse(j, QStringLiteral("Could not retrieve the cylinder owner information for "
                                        "this record."));
    c.owner = customer.text(CCustomersRecordset::Name);
    c.remarks = hydro.text(CHydroRecords::Remarks);

    const QString code = hydro.text(CHydroRecords::DispositionCode).trimmed();
    const QDateTime tested = hydro.dateTime(CHydroRecords::TestDate);
    // An empty code means no earlier result. Any code except E blocks the load, and E makes this a
    // retest that keeps the earlier people and test date.
    if (!code.isEmpty() && code != QLatin1String("E"))
        return refuse(j,
                      QStringLiteral("Cylinder serial number '%1' has been tested on %2 with the "
                                     "following test result code '%3'. Please note that you "
                                     "can only re-inspect a cylinder that failed because of "
                                     "equipment failure (code 'E').")
                          .arg(serial, shortDate(tested), code));
    if (code == QLatin1String("E")) {
        c.retest = true;
        c.earlierTestDate =
            tested.isValid() ? DateValue::fromDateTime(tested) : DateValue::invalid();
        c.dataEntryById = value(R::DataEntryByID).toInt();
        c.visualInspectionById = value(R::VisualInspectionByID).toInt();
        // For example, remarks "dent" become "dent - Prev. Insp: " followed by the earlier test's
        // month/year. Empty remarks get no separator.
        c.remarks = (c.remarks.isEmpty() ? QString() : c.remarks + QStringLiteral(" - ")) +
                    QStringLiteral("Prev. Insp: ") + monthYear(tested);
    }
    // The first loaded cylinder, or any when no target is set, fixes the session target. Otherwise
    // the check above has already proved them equal.
    if (!othersLoaded || m_target == 0.0)
        m_target = target;
    // The column is stored only after every check passes.
    m_jackets[j] = c;
    return true;
}

bool HydroTestSession::PrepareTest(HydroTestParameters &p) const
{
    bool any = false;
    for (const HydroJacketColumn &c : m_jackets)
        any = any || c.loaded();
    if (!any) {
        m_prompter.showMessage(
            QStringLiteral("Please load at least one cylinder before starting the test."),
            Prompter::Icon::Warning);
        return false;
    }
    // The dump threshold is always 2 psi. loaded gives 1 or 0 per jacket, and the run's
    // extended-mode check only looks at jackets with 1.
    p.targetPressure = m_target;
    p.holdTime = m_holdTime;
    p.dumpThreshold = 2.0;
    p.rejectPercentage = m_rejectPercentage;
    p.extendedMode = m_extendedMode;
    p.extendedPeriod = m_extendedPeriod;
    p.loaded.resize(m_jackets.size());
    for (int j = 0; j < m_jackets.size(); ++j)
        p.loaded[j] = m_jackets[j].loaded() ? 1 : 0;
    return true;
}

void HydroTestSession::Evaluate(HydroTestEnd end, const HydroTestRun &run)
{
    // The samples are copied so they outlive the run. SaveResults later gives each jacket its own
    // slice.
    m_samples = run.samples();
    QVector<HydroJacketInput> in(m_jackets.size());
    for (int j = 0; j < m_jackets.size(); ++j) {
        in[j].loaded = m_jackets[j].loaded();
        in[j].name = m_bench.jacketName(j);
        in[j].remarks = m_jackets[j].remarks;
        in[j].ree = m_jackets[j].ree;
        // value(j) gives a default result if the run has fewer jackets than the session.
        in[j].result = run.results().value(j);
    }
    const HydroEvaluation ev = EvaluateHydroTest(end, run.maximumPressure(), m_target,
                                                 m_rejectPercentage, run.failureReason(), in);
    for (int j = 0; j < m_jackets.size(); ++j) {
        HydroJacketColumn &c = m_jackets[j];
        const HydroJacketOutcome &o = ev.jackets[j];
        // With figures the whole outcome is copied. With marked, the code, remarks and permanent
        // percentage are written on top.
        if (o.figures)
            c.outcome = o;
        if (o.marked) {
            c.code = o.code;
            c.remarks = o.remarks;
            c.outcome.percentPermanent = o.percentPermanent;
        }
    }
    // No cylinder can be loaded until ClearData runs, either through Clear or after a save.
    m_locked = true;
    // When a retest is allowed, Start becomes RETEST and Clear stays enabled. Save is enabled
    // unless the evaluation set belowNinety. Otherwise only Save remains.
    if (ev.retestAllowed) {
        m_startEnabled = true;
        m_startText = kRetestText;
        m_clearEnabled = true;
        m_saveEnabled = !ev.belowNinety;
    } else {
        m_startEnabled = false;
        m_clearEnabled = false;
        m_saveEnabled = true;
    }
}

bool HydroTestSession::Override(int j)
{
    if (j < 0 || j >= m_jackets.size())
        return false;
    // The jacket is marked only after the operator answers yes. E is the one code LoadCylinder
    // accepts when the cylinder is loaded again.
    if (!m_prompter.askYesNo(hydroOverrideQuestion(j + 1)))
        return false;
    m_jackets[j].code = QStringLiteral("E");
    return true;
}

bool HydroTestSession::SaveResults(const QDateTime &now)
{
    for (const HydroJacketColumn &c : m_jackets) {
        // Every loaded jacket needs a code before anything is written, so this check never leaves
        // a partial save.
        if (c.loaded() && c.code.trimmed().isEmpty()) {
            m_prompter.showMessage(QStringLiteral("Please make sure that all jackets with "
                                                  "cylinders have disposition code set before "
                                                  "attempting to save data."),
                                   Prompter::Icon::Warning);
            return false;
        }
    }
    HydroResultStore store(m_db, m_settings, m_prompter);
    for (int j = 0; j < m_jackets.size(); ++j) {
        HydroJacketColumn &c = m_jackets[j];
        // A save stopped by a later jacket is repeated without the jackets it
        // stored: a retest stored twice would be two new inspections.
        if (!c.loaded() || c.saved)
            continue;
        HydroJacketRecord r;
        r.jacket = j;
        r.inspectionRecordId = c.inspectionRecordId;
        r.hydroRecordId = c.hydroRecordId;
        r.dataFileId = c.dataFileId;
        r.retest = c.retest;
        r.dataEntryById = c.dataEntryById;
        r.visualInspectionById = c.visualInspectionById;
        // Target, reject percentage and hold time are the session's own values, the same for every
        // jacket.
        r.targetPressure = m_target;
        r.testPressure = c.outcome.testPressure;
        r.ree = numberOf(c.ree);
        r.rejectPercentage = m_rejectPercentage;
        r.holdTime = m_holdTime;
        r.totalExpansion = c.outcome.totalExpansion;
        r.permanentExpansion = c.outcome.permanentExpansion;
        r.plus = c.plus;
        r.star = c.star;
        r.remarks = c.remarks;
        r.code = c.code.trimmed();
        // Each jacket's record gets the full time and pressure series, with only its own scale
        // column.
        for (const CHydroAcqDataNode &s : m_samples)
            r.samples.append({s.time(), s.pressure(), s.expansion(j), s.stable(j)});
        // A failed jacket stops the loop. The jackets before it stay marked saved and the data is
        // kept, so the save can be repeated.
        if (!store.SaveJacket(m_people, r, now))
            return false;
        c.saved = true;
    }
    m_prompter.showMessage(InspectionRecordWorkflow::savedText());
    // ClearData also resets the saved flags along with the columns.
    ClearData();
    return true;
}

void HydroTestSession::ClearData()
{
    // Restores the state before any test: Start shows its first text, Clear is on, Save is off,
    // and loading is unlocked.
    m_startEnabled = true;
    m_startText = kStartText;
    m_clearEnabled = true;
    m_saveEnabled = false;
    m_locked = false;
    for (int j = 0; j < m_jackets.size(); ++j)
        m_jackets[j] = HydroJacketColumn();
    m_samples.clear();
    m_target = 0.0;
}

} // namespace helixor
