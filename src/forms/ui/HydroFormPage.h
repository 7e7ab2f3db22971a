#pragma once

#include "forms/ui/CPSIFormPages.h"
#include "hydro/ui/CPSIFormHydroPage.h"

namespace helixor
{

class CHelixorODBCDatabase;
class SettingsStore;

// What the form's hydro page needs besides the form: the bench, the
// preferences, and the shop database for the specification table.
struct HydroFormServices {
    HydroBench *bench = nullptr;
    Prompter *prompter = nullptr;
    CHelixorODBCDatabase *db = nullptr;
    FormHydroPage::Defaults defaults;
    bool disableHydroREE = false;
    int regulationsCountry = 0;
    HydroTestRun::Clock clock = HydroTestRun::systemClock();
    std::function<void(CHydroAcqTestDlg &)> runWindow; // tests step the run

    // The preferences' part, read from the settings.
    static HydroFormServices fromSettings(const SettingsStore &settings);
};

// The hydro page as a page of the inspection form's sheet: the page's test
// goes into the model's form record, a bench run's samples and flags into
// the document at once (they outlive a cancelled form).
class HydroFormPage : public CPSIFormPage
{
    Q_OBJECT
public:
    HydroFormPage(InspectionFormModel &model, const FormLists &lists, CHelixorDoc &doc,
                  HydroFormServices services, bool helixorFormKind, QWidget *parent = nullptr);

    void load() override;
    void store() override;
    bool validate() override;
    void activated() override;

    CPSIFormHydroPage *page() const { return m_page; }
    // The specified pressure from the form's cylinder data (pressure, its
    // unit, specification and manufacturing date).
    double targetPressure() const;

private:
    CHelixorDoc &m_doc;
    HydroFormServices m_services;
    CPSIFormHydroPage *m_page;
};

} // namespace helixor
