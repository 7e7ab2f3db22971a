/*
 * Holds the editable state of the Preferences sheet between loading and OK. load copies the stored
 * preference values and port settings and keeps a snapshot of the ports for later comparison. It
 * also unpacks the jacket flags and turns each number field into text. The sheet edits those
 * texts, and validatePage parses them back into the preference values page by page. accept
 * validates every page, packs the jacket flags into a mask, compares the ports with the snapshot
 * to report changes, writes everything and takes a new snapshot.
 */
#include "settings/PreferencesModel.h"

#include "core/AppPaths.h"
#include "core/Prompter.h"
#include "settings/SettingsStore.h"

namespace helixor
{

namespace
{
// Every number field in enum order; numberFields and load both walk this list, so a field absent
// from it is neither given a text nor validated.
constexpr PreferencesModel::NumberField kAllNumbers[] = {
    PreferencesModel::NumberField::InspectionListPrintScale,
    PreferencesModel::NumberField::PrintedGraphLineThickness,
    PreferencesModel::NumberField::PrintedGraphFontSize,
    PreferencesModel::NumberField::PrintedTextFontScale,
    PreferencesModel::NumberField::ExtPermExpMeasurementPeriod,
    PreferencesModel::NumberField::HydroBarcodeLabels,
};
} // namespace

bool PortChanges::any() const
{
    // True as soon as the scale port of any jacket changed.
    bool scales = false;
    for (const bool s : scale)
        scales = scales || s;
    return instrument || pressureGauge || scales || depthGauge;
}

QString PreferencesModel::pageTitle(Page page)
{
    switch (page) {
    case Page::General:
        return QStringLiteral("General");
    case Page::DataManagement:
        return QStringLiteral("Data Management");
    case Page::Printing:
        return QStringLiteral("Printing");
    case Page::Defaults:
        return QStringLiteral("Defaults");
    case Page::HydroEquipment:
        return QStringLiteral("Hydro Equipment");
    case Page::Caviton:
        return QStringLiteral("Caviton");
    case Page::SteelTesting:
        return QStringLiteral("Steel Testing");
    }
    // Reached only for a value outside the enumerators, such as one cast from an int.
    return {};
}

PreferencesModel::Range PreferencesModel::rangeOf(NumberField field)
{
    switch (field) {
    case NumberField::InspectionListPrintScale:
        // A bounded field refuses a value outside min..max inclusive, so the print scale accepts
        // 50 to 200.
        return {true, 50, 200};
    case NumberField::PrintedGraphLineThickness:
        return {true, 1, 40};
    case NumberField::HydroBarcodeLabels:
        return {true, 1, 20};
    case NumberField::PrintedGraphFontSize:
    case NumberField::PrintedTextFontScale:
    case NumberField::ExtPermExpMeasurementPeriod:
        break;
    }
    // The remaining three fields take any integer, because an unbounded Range skips the range
    // check in validatePage.
    return {};
}

PreferencesModel::Page PreferencesModel::pageOf(NumberField field)
{
    switch (field) {
    case NumberField::InspectionListPrintScale:
    case NumberField::PrintedGraphLineThickness:
    case NumberField::PrintedGraphFontSize:
    case NumberField::PrintedTextFontScale:
        return Page::Printing;
    case NumberField::ExtPermExpMeasurementPeriod:
    case NumberField::HydroBarcodeLabels:
        return Page::HydroEquipment;
    }
    // Fallback for a value outside the enumerators.
    return Page::General;
}

QList<PreferencesModel::NumberField> PreferencesModel::numberFields(Page page)
{
    QList<NumberField> fields;
    for (const NumberField f : kAllNumbers) {
        // Keeps the kAllNumbers order, which is the order validatePage checks the fields in and in
        // which it reports the first bad one.
        if (pageOf(f) == page)
            fields << f;
    }
    return fields;
}

QStringList PreferencesModel::pressureUnits()
{
    return {QStringLiteral("PSI"), QStringLiteral("BAR"), QStringLiteral("KPA")};
}

QString PreferencesModel::notIntegerMessage()
{
    return QStringLiteral("Please enter an integer.");
}

QString PreferencesModel::rangeMessage(int min, int max)
{
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(min).arg(max);
}

PreferencesModel::PreferencesModel(SettingsStore &store) : m_store(store)
{
    load();
}

void PreferencesModel::load()
{
    m_prefs = PreferenceValues::load(m_store);
    m_ports = PortSettings::load(m_store);
    // Snapshot of the ports as read; accept compares against it to find which ports changed.
    m_loadedPorts = m_ports;
    for (int i = 0; i < PortSettings::kJackets; ++i)
        m_jacketEnabled[i] = m_ports.jacketEnabled(i);
    for (const NumberField f : kAllNumbers)
        m_numberTexts[int(f)] = QString::number(numberValue(f));
}

// Returns a reference so that validatePage can store a parsed value straight into the matching
// preference field.
int &PreferencesModel::numberValue(NumberField field)
{
    switch (field) {
    case NumberField::InspectionListPrintScale:
        return m_prefs.inspectionListPrintScale;
    case NumberField::PrintedGraphLineThickness:
        return m_prefs.printedGraphLineThickness;
    case NumberField::PrintedGraphFontSize:
        return m_prefs.printedGraphFontSize;
    case NumberField::PrintedTextFontScale:
        return m_prefs.printedTextFontScale;
    case NumberField::ExtPermExpMeasurementPeriod:
        return m_prefs.extPermExpMeasurementModeDurationSEC;
    case NumberField::HydroBarcodeLabels:
        break;
    }
    // HydroBarcodeLabels ends up here, and so does any value outside the enumerators.
    return m_prefs.hydroBarcodeLabelsToPrint;
}

QString PreferencesModel::numberText(NumberField field) const
{
    return m_numberTexts[int(field)];
}

void PreferencesModel::setNumberText(NumberField field, const QString &text)
{
    m_numberTexts[int(field)] = text;
}

std::optional<PreferencesModel::NumberField> PreferencesModel::validatePage(Page page,
                                                                            Prompter &prompter)
{
    for (const NumberField f : numberFields(page)) {
        bool ok = false;
        // Surrounding spaces are tolerated, so " 12 " parses as 12, while "12.5" or an empty text
        // fails.
        const int value = m_numberTexts[int(f)].trimmed().toInt(&ok);
        const Range range = rangeOf(f);
        if (!ok) {
            prompter.showMessage(notIntegerMessage(), Prompter::Icon::Warning);
            return f;
        }
        // For example, a line thickness of 0 is refused with "between 1 and 40".
        if (range.bounded && (value < range.min || value > range.max)) {
            prompter.showMessage(rangeMessage(range.min, range.max), Prompter::Icon::Warning);
            return f;
        }
        // Only fields that pass are written back; fields after the first bad one keep their
        // earlier values.
        numberValue(f) = value;
    }
    return std::nullopt;
}

PreferencesModel::OkResult PreferencesModel::accept(Prompter &prompter)
{
    OkResult result;
    // Pages are checked in enum order, and the first bad field stops the OK before anything is
    // saved.
    for (int p = 0; p < kPageCount; ++p) {
        if (const auto field = validatePage(Page(p), prompter)) {
            result.field = field;
            return result;
        }
    }

    m_prefs.dataDirectory = AppPaths::withTrailingSeparator(m_prefs.dataDirectory);
    int mask = 0;
    for (int i = 0; i < PortSettings::kJackets; ++i) {
        if (m_jacketEnabled[i])
            mask |= 1 << i;
    }
    m_ports.hydroJacketEnableMask = mask;

    PortChanges &c = result.changes;
    // Each change flag compares the edited port with the snapshot from load or from the last
    // accept.
    c.instrument = m_ports.dataPort != m_loadedPorts.dataPort;
    c.pressureGauge =
        m_ports.dataPortHydroPressureGauge != m_loadedPorts.dataPortHydroPressureGauge;
    for (int i = 0; i < PortSettings::kJackets; ++i)
        c.scale[i] = m_ports.dataPortHydroScale[i] != m_loadedPorts.dataPortHydroScale[i];
    c.depthGauge = m_ports.dataPortCaviton != m_loadedPorts.dataPortCaviton;

    m_prefs.save(m_store);
    m_ports.save(m_store);
    // Flushes the store once both sections have been saved.
    m_store.sync();
    // New snapshot, so a second OK without edits reports no port changes.
    m_loadedPorts = m_ports;
    result.accepted = true;
    return result;
}

} // namespace helixor
