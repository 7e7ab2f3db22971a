/*
 * Holds the hydro page's values, flags and condition without a window. load reads the form's hydro
 * items into Values, and store writes them back along with the computed result items. evaluate
 * derives the result code and status texts, enabling derives which controls can be used, and
 * applyRun folds a bench run into the values and flags. The condition set through setCondition
 * takes part in the result code, so it has to be current before results() or store().
 */
#include "hydro/FormHydroPage.h"

#include "core/Prompter.h"
#include "document/PSIFormData.h"
#include "hydro/HydroTestRun.h"

namespace helixor
{

namespace
{

// Any text other than A to D, including an empty one, maps to the equipment failure text.
QString codeText(const QString &code)
{
    if (code == QLatin1String("A"))
        return QStringLiteral("A - Pass");
    if (code == QLatin1String("B"))
        return QStringLiteral("B - Fail, Permanent Expansion Exceeds");
    if (code == QLatin1String("C"))
        return QStringLiteral("C - Fail, Excessive Elastic Expansion");
    if (code == QLatin1String("D"))
        return QStringLiteral("D - Fail, Visible Defects");
    return QStringLiteral("E - Fail, Equipment Failure");
}

} // namespace

FormHydroPage::FormHydroPage(const Defaults &defaults, const Flags &flags, bool helixorFormKind)
    : m_defaults(defaults), m_flags(flags), m_helixorKind(helixorFormKind)
{
    m_values.units = defaults.units;
}

void FormHydroPage::load(const CPSIFormData &form, int hydroTesterId)
{
    Values v;
    v.testerId = hydroTesterId;
    // An empty tester name means no tester, and the id is then forced to 0, so enabling() treats
    // the test as not done.
    v.testerName = form.text(79).isEmpty() ? QStringLiteral("Not Tested") : form.text(79);
    if (v.testerName == QLatin1String("Not Tested"))
        v.testerId = 0;
    v.date = form.dateValue(77);
    v.duration = form.doubleValue(78);
    v.specifiedPressure = form.doubleValue(80);
    // A recorded test keeps the unit its pressures were entered in; showing
    // the default unit over them would store the same numbers under another
    // unit on OK.
    const QString stored = form.text(82);
    v.units = v.testerName != QLatin1String("Not Tested") && !stored.isEmpty() ? stored
                                                                               : m_defaults.units;
    v.ree = form.doubleValue(83);
    v.reeSource = form.text(85);
    v.rejectPercent = form.doubleValue(84);
    // Any non-zero stored flag is normalised to 1.
    v.plus = form.intValue(101) != 0 ? 1 : 0;
    v.star = form.intValue(102) != 0 ? 1 : 0;
    v.wallStress = form.text(90);
    v.retestDate = form.dateValue(91);
    v.actualPressure = form.doubleValue(81);
    v.total = form.doubleValue(87);
    v.permanent = form.doubleValue(88);
    v.remarks = form.text(89);
    // A stored code of E can only have come from the check box.
    v.equipmentFailure = form.text(94) == QLatin1String("E");
    // Replaces all values at once, so nothing from an earlier record remains.
    m_values = v;
}

void FormHydroPage::store(CPSIFormData &form, int &hydroTesterId) const
{
    const Values &v = m_values;
    // The results are recomputed from the current values and condition, so items 94, 92 and 93
    // always match the inputs stored beside them.
    const Results r = results();
    hydroTesterId = v.testerId;
    form.setText(79, v.testerName);
    form.setDateValue(77, v.date);
    form.setDoubleValue(78, v.duration);
    form.setDoubleValue(80, v.specifiedPressure);
    form.setText(82, v.units);
    form.setDoubleValue(83, v.ree);
    form.setText(85, v.reeSource);
    form.setDoubleValue(84, v.rejectPercent);
    form.setIntValue(101, v.plus);
    form.setIntValue(102, v.star);
    form.setText(90, v.wallStress);
    form.setDateValue(91, v.retestDate);
    form.setDoubleValue(81, v.actualPressure);
    form.setDoubleValue(87, v.total);
    form.setDoubleValue(88, v.permanent);
    form.setText(89, v.remarks);
    form.setText(94, r.code);
    form.setDoubleValue(92, r.elastic);
    form.setDoubleValue(93, r.percentPermanent);
}

void FormHydroPage::chooseTester(int id, const QString &name)
{
    m_values.testerId = id;
    // Id 0 always shows "Not Tested", whatever name is passed. A real tester fills only zeros: a
    // reject percent of 0 with a default of 10 becomes 10, while 5 stays 5.
    m_values.testerName = id == 0 ? QStringLiteral("Not Tested") : name;
    if (id != 0) {
        if (m_values.rejectPercent == 0)
            m_values.rejectPercent = m_defaults.rejectPercent;
        if (m_values.duration == 0)
            m_values.duration = m_defaults.duration;
    }
}

// Precedence of the code: D for a helixor form in condition 1 or 2; E then overrides D; B and C
// are set only while no code is set yet; otherwise A.
FormHydroPage::Results FormHydroPage::evaluate(const Values &v, bool helixorFormKind, int condition)
{
    Results r;
    if (helixorFormKind && (condition == 1 || condition == 2))
        r.code = QStringLiteral("D");
    if (v.equipmentFailure)
        r.code = QStringLiteral("E");
    // A total of zero or less gives N/A and avoids dividing by zero.
    if (v.total > 0) {
        r.percentPermanent = v.permanent * 100.0 / v.total;
        r.percentPermanentText = QString::asprintf("%.2f", r.percentPermanent);
        // Equality fails. For example, a total of 50, a permanent of 6 and a reject percent of 10
        // give 12.00 percent, which fails with code B.
        if (r.percentPermanent >= v.rejectPercent) {
            r.percentStatus = QStringLiteral("% Permanent: FAILED");
            if (r.code.isEmpty())
                r.code = QStringLiteral("B");
        } else {
            r.percentStatus = QStringLiteral("% Permanent: PASSED");
        }
    } else {
        r.percentPermanent = 0.0;
        r.percentPermanentText = QStringLiteral("N/A");
        r.percentStatus = QStringLiteral("% Permanent: N/A");
    }
    // Computed even without a total; in the example above it is 44.00.
    r.elastic = v.total - v.permanent;
    r.elasticText = QString::asprintf("%.2f", r.elastic);
    if (v.ree <= 0) {
        r.reeStatus = QStringLiteral("REE: N/A");
    } else if (v.ree > r.elastic) {
        r.reeStatus = QStringLiteral("REE: PASSED");
    } else {
        r.reeStatus = QStringLiteral("REE: FAILED");
        if (r.code.isEmpty())
            r.code = QStringLiteral("C");
    }
    if (r.code.isEmpty())
        r.code = QStringLiteral("A");
    r.resultText = QStringLiteral("Test Result Code: ") + codeText(r.code);
    return r;
}

FormHydroPage::Results FormHydroPage::results() const
{
    return evaluate(m_values, m_helixorKind, m_condition);
}

FormHydroPage::StatusColour FormHydroPage::colourOf(const QString &status)
{
    // PASSED is checked first; a status with neither word, such as "N/A", gives olive.
    if (status.contains(QLatin1String("PASSED")))
        return StatusColour::Green;
    if (status.contains(QLatin1String("FAILED")))
        return StatusColour::Red;
    return StatusColour::Olive;
}

FormHydroPage::Enabling FormHydroPage::enabling() const
{
    Enabling e;
    // A loaded inspection returns every control disabled.
    if (m_flags.loadedInspection)
        return e;
    const bool tester = m_values.testerId != 0;
    e.testerList = true;
    e.others = tester;
    e.measure = tester && m_flags.remeasureAllowed;
    // The measured values can be typed in only until a measurement has been taken.
    e.measuredValues = tester && !m_flags.hydroMeasured;
    e.ree = tester && !m_flags.disableHydroREE;
    return e;
}

bool FormHydroPage::checkCanMeasure(Prompter &prompter) const
{
    // A specified pressure of zero or less blocks the measurement.
    if (m_values.specifiedPressure <= 0) {
        prompter.showMessage(
            QStringLiteral(
                "Please make sure that you enter cylinder working pressure on the General tab of "
                "this form, it cannot be zero or negative."),
            Prompter::Icon::Warning);
        return false;
    }
    return true;
}

void FormHydroPage::applyRun(const RunOutcome &run)
{
    // Set whatever way the run ended, which locks the measured values in enabling().
    m_flags.hydroMeasured = true;
    Values &v = m_values;
    const double target = v.specifiedPressure;
    // The reached pressure is a percentage of the target; a target of 3000 with a highest pressure
    // of 2800 gives about 93.3, which is over the 90 threshold. A target of 0 gives 0.
    const double reached = target != 0 ? run.highestPressure * 100.0 / target : 0.0;
    if (run.closedWithOk) {
        if (run.completed) {
            // An unstable completed run records only the highest pressure and leaves the remeasure
            // flag as it was.
            if (run.unstable) {
                v.actualPressure = run.highestPressure;
                v.equipmentFailure = true;
                v.remarks = QStringLiteral("Not Stable");
            } else {
                m_flags.remeasureAllowed = false;
                v.actualPressure = run.actualPressure;
                v.total = run.total;
                v.permanent = run.permanent;
                // A zero or negative expansion from a finished run is marked as an equipment
                // failure, even though the values are kept.
                if (run.total == 0) {
                    v.equipmentFailure = true;
                    v.remarks = QStringLiteral("%% Permanent Is Zero");
                } else if (run.total < 0 || run.permanent < 0) {
                    v.equipmentFailure = true;
                    v.remarks = QStringLiteral("Equipment Failure");
                }
            }
        } else {
            v.actualPressure = run.highestPressure;
            v.equipmentFailure = true;
            // An unfinished run that reached at least 90 percent cannot be repeated; below that,
            // remeasuring stays allowed.
            if (reached >= 90) {
                v.remarks = run.statusMessage;
                m_flags.remeasureAllowed = false;
            } else {
                m_flags.remeasureAllowed = true;
            }
        }
    } else if (reached >= 90) {
        v.remarks = QStringLiteral("Test Aborted");
        v.equipmentFailure = true;
        m_flags.remeasureAllowed = false;
    } else {
        m_flags.remeasureAllowed = true;
    }
}

} // namespace helixor
