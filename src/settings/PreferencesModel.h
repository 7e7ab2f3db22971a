#pragma once

#include "settings/SettingsValues.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace helixor
{

class Prompter;
class SettingsStore;

// Which device ports an accepted Preferences sheet changed: the application stops acquisition
// and reopens the instrument, or reopens the bench device or the depth gauge, for each.
struct PortChanges {
    bool instrument = false;
    bool pressureGauge = false;
    std::array<bool, PortSettings::kJackets> scale{};
    bool depthGauge = false;

    bool any() const;
};

// The logic of the Preferences sheet, without widgets: the values of its seven pages, the
// checks when a page is left or OK is pressed, and the write on OK.
class PreferencesModel
{
public:
    enum class Page {
        General,
        DataManagement,
        Printing,
        Defaults,
        HydroEquipment,
        Caviton,
        SteelTesting
    };
    static constexpr int kPageCount = 7;
    static QString pageTitle(Page page);

    // The number fields (edit boxes that must hold an integer).
    enum class NumberField {
        InspectionListPrintScale,
        PrintedGraphLineThickness,
        PrintedGraphFontSize,
        PrintedTextFontScale,
        ExtPermExpMeasurementPeriod,
        HydroBarcodeLabels,
    };
    struct Range {
        bool bounded = false;
        int min = 0;
        int max = 0;
    };
    static Range rangeOf(NumberField field);
    static Page pageOf(NumberField field);
    static QList<NumberField> numberFields(Page page);

    // "PSI", "BAR", "KPA": the unit lists; the index is the stored value.
    static QStringList pressureUnits();

    explicit PreferencesModel(SettingsStore &store);

    // Reads the values from the store (done by the constructor too).
    void load();

    PreferenceValues &preferences() { return m_prefs; }
    const PreferenceValues &preferences() const { return m_prefs; }
    PortSettings &ports() { return m_ports; }
    const PortSettings &ports() const { return m_ports; }
    bool jacketEnabled(int index) const { return m_jacketEnabled.at(index); }
    void setJacketEnabled(int index, bool on) { m_jacketEnabled.at(index) = on; }

    // The text of a number field as the user typed it.
    QString numberText(NumberField field) const;
    void setNumberText(NumberField field, const QString &text);

    // Leaving a page: every number of the page must be an integer in its range. On the first
    // one that is not, shows the message and returns it (the sheet puts the focus back there).
    std::optional<NumberField> validatePage(Page page, Prompter &prompter);

    struct OkResult {
        bool accepted = false;
        std::optional<NumberField> field; // when refused: the field to go back to
        PortChanges changes;              // when accepted
    };
    // OK: checks every page, then writes every value of the sheet (ports and jackets under
    // "Settings", the rest under "Preferences" and "Defaults", the values the sheet does not
    // show as they were read) and reports which device ports changed.
    OkResult accept(Prompter &prompter);

    // The platform's messages for a number field.
    static QString notIntegerMessage();
    static QString rangeMessage(int min, int max);

private:
    int &numberValue(NumberField field);

    SettingsStore &m_store;
    PreferenceValues m_prefs;
    PortSettings m_ports;
    PortSettings m_loadedPorts;
    std::array<bool, PortSettings::kJackets> m_jacketEnabled{};
    std::array<QString, 6> m_numberTexts;
};

} // namespace helixor
