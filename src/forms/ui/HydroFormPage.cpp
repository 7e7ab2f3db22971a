/*
 * Wraps the windowless hydro page (CPSIFormHydroPage) as a page of the inspection form's sheet and
 * keeps it in step with the form model and the document. The constructor builds the page's context
 * from the services, the document's flags and the form lists. A bench run's samples and the page's
 * flags after a measurement go straight into the document, not through store(). load, store and
 * activated each first refresh the page's condition from item 39. activated also sets a new
 * specified pressure when the cylinder data changed on an editable form.
 */
#include "forms/ui/HydroFormPage.h"

#include "document/HelixorDoc.h"
#include "forms/FormRecords.h"
#include "forms/InspectionFormModel.h"
#include "hydro/HydroResults.h"
#include "hydro/HydroTestSession.h"
#include "settings/SettingsValues.h"

#include <QLocale>
#include <QVBoxLayout>

namespace helixor
{

namespace
{

constexpr int kConditionItem = 39;

// Parses with the C locale after trimming, so "12.5" gives 12.5, while "10,5" or an empty text
// gives the fallback.
double numberOr(const QString &text, double fallback)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? value : fallback;
}

} // namespace

HydroFormServices HydroFormServices::fromSettings(const SettingsStore &settings)
{
    const PreferenceValues p = PreferenceValues::load(settings);
    HydroFormServices s;
    // A preference text that does not parse falls back to 10 percent and a duration of 30.
    s.defaults.rejectPercent = numberOr(p.defaultHydroRejectPercentPermanent, 10.0);
    s.defaults.duration = numberOr(p.defaultHydroTestDuration, 30.0);
    s.defaults.units = hydroUnitsName(p.hydroDefaultUnits);
    s.defaults.extendedMode = p.enableExtPermExpMeasurementMode;
    s.defaults.extendedPeriod = p.extPermExpMeasurementModeDurationSEC;
    s.disableHydroREE = p.disableHydroREE;
    s.regulationsCountry = p.hydroRegulationsCountry;
    return s;
}

HydroFormPage::HydroFormPage(InspectionFormModel &model, const FormLists &lists, CHelixorDoc &doc,
                             HydroFormServices services, bool helixorFormKind, QWidget *parent)
    : CPSIFormPage(model, parent), m_doc(doc), m_services(std::move(services))
{
    CPSIFormHydroPage::Context c;
    c.defaults = m_services.defaults;
    // A read-only model counts as an already loaded inspection; the other flags start from the
    // document's own.
    c.flags.loadedInspection = model.readOnly();
    c.flags.remeasureAllowed = doc.remeasureAllowed;
    c.flags.hydroMeasured = doc.hydroMeasured;
    c.flags.disableHydroREE = m_services.disableHydroREE;
    c.helixorFormKind = helixorFormKind;
    for (const NamedId &inspector : lists.inspectors)
        c.testers.append({inspector.id, inspector.name});
    c.reeSources = lists.values.value(12);
    c.bench = m_services.bench;
    c.prompter = m_services.prompter;
    c.clock = m_services.clock;
    c.runWindow = m_services.runWindow;
    // Clears the document's samples, then appends one sample per node using only jacket 0's
    // expansion and stability; it writes into the document as soon as the page calls it.
    c.replaceSamples = [this](const QVector<CHydroAcqDataNode> &run) {
        CHydroAcqSingleData &samples = m_doc.hydroSamples();
        samples.clear();
        for (const CHydroAcqDataNode &n : run)
            samples.samples.append({n.time(), n.pressure(), n.expansion(0), n.stable(0)});
    };
    m_page = new CPSIFormHydroPage(std::move(c), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    // After each measurement the page's flags are copied back to the document, so they stay even
    // if the form is cancelled.
    connect(m_page, &CPSIFormHydroPage::measured, this, [this] {
        m_doc.remeasureAllowed = m_page->flags().remeasureAllowed;
        m_doc.hydroMeasured = m_page->flags().hydroMeasured;
    });
    // Runs only after m_page exists, since load() uses it.
    load();
}

void HydroFormPage::load()
{
    m_page->load(m_model.form, m_model.form.hydroTesterID);
    m_page->setCondition(m_model.form.intValue(kConditionItem));
}

bool HydroFormPage::validate()
{
    return m_page->takeFields();
}

void HydroFormPage::store()
{
    // The condition page, earlier in the sheet, has stored its choice.
    m_page->setCondition(m_model.form.intValue(kConditionItem));
    // The form record is written only when takeFields() succeeds; otherwise it stays as it was.
    if (m_page->takeFields())
        m_page->store(m_model.form, m_model.form.hydroTesterID);
}

void HydroFormPage::activated()
{
    m_page->setCondition(m_model.form.intValue(kConditionItem));
    // The flag is cleared once used, so later activations keep a pressure the user typed in.
    if (m_model.cylinderDataChanged && !m_model.readOnly()) {
        m_page->setSpecifiedPressure(targetPressure());
        m_model.cylinderDataChanged = false;
    }
}

double HydroFormPage::targetPressure() const
{
    TargetPressureInputs in;
    in.servicePressure =
        InspectionFormModel::joinPressure(m_model.pressureText, m_model.pressureUnit);
    in.manufactured = m_model.manufacturingDate;
    // Fills the numerator and denominator from the specification table and reports whether the
    // specification was found.
    in.specificationFound = HydroTestSession::specificationFraction(
        m_services.db, m_model.specification.trimmed(), in.numerator, in.denominator);
    in.regulationsCountry = m_services.regulationsCountry;
    const QString unit = m_page->model().values().units;
    // Maps the page's unit to a code: "BAR" gives 1, "KPA" gives 2, and "PSI" or any other text
    // gives 0.
    in.hydroDefaultUnits = unit == QLatin1String("BAR") ? 1 : unit == QLatin1String("KPA") ? 2 : 0;
    return TargetTestPressure(in);
}

} // namespace helixor
