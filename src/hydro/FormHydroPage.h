#pragma once

#include "core/DateValue.h"
#include "hydro/HydroTestRun.h"

#include <QString>
#include <QVector>

namespace helixor
{

class CPSIFormData;
class Prompter;

// The inspection form's hydro page without its window: a hydro test of the
// one inspected cylinder, typed in or measured on the bench, evaluated
// against the rejection limits into the result code.
class FormHydroPage
{
public:
    // What the page shows and edits.
    struct Values {
        int testerId = 0; // 0: "Not Tested"
        QString testerName = QStringLiteral("Not Tested");
        DateValue date;
        double duration = 0.0;
        double specifiedPressure = 0.0;
        QString units = QStringLiteral("PSI");
        double ree = 0.0;
        QString reeSource;
        double rejectPercent = 0.0;
        int plus = 0;
        int star = 0;
        QString wallStress;
        DateValue retestDate = DateValue::null();
        double actualPressure = 0.0;
        double total = 0.0;
        double permanent = 0.0;
        bool equipmentFailure = false; // the page's own: decides the code only
        QString remarks;
    };

    // The document's flags the page reads and changes.
    struct Flags {
        bool loadedInspection = false;
        bool remeasureAllowed = true;
        bool hydroMeasured = false;
        bool disableHydroREE = false;
    };

    // Preferences the tester rule and the measurement use.
    struct Defaults {
        double rejectPercent = 10.0;
        double duration = 30.0;
        QString units = QStringLiteral("PSI"); // HydroDefaultUnits
        bool extendedMode = true;
        int extendedPeriod = 10;
    };

    struct Results {
        QString code; // "A" .. "E"
        double elastic = 0.0;
        double percentPermanent = 0.0;
        QString elasticText;          // "%.2f"
        QString percentPermanentText; // "%.2f" or "N/A"
        QString percentStatus;        // "% Permanent: PASSED" / "FAILED" / "N/A"
        QString reeStatus;            // "REE: PASSED" / "FAILED" / "N/A"
        QString resultText;           // "Test Result Code: A - Pass" ...
    };

    enum class StatusColour { Green, Red, Olive };

    // Which controls can be used.
    struct Enabling {
        bool testerList = false;
        bool others = false; // every control not named here
        bool measure = false;
        bool measuredValues = false; // actual pressure, total, permanent, equipment failure
        bool ree = false;            // REE, its source and their labels
    };

    // How a run of the test window ended, as the page needs it.
    struct RunOutcome {
        bool closedWithOk = false;
        bool completed = false;
        bool unstable = false;
        double highestPressure = 0.0;
        double actualPressure = 0.0;
        double total = 0.0;
        double permanent = 0.0;
        QString statusMessage;
        QVector<CHydroAcqDataNode> samples; // one jacket
    };

    FormHydroPage(const Defaults &defaults, const Flags &flags, bool helixorFormKind);

    // The hydro items of a form record, and back. The page opens on the
    // default units unless the record already holds a test.
    void load(const CPSIFormData &form, int hydroTesterId);
    void store(CPSIFormData &form, int &hydroTesterId) const;

    Values &values() { return m_values; }
    const Values &values() const { return m_values; }
    const Flags &flags() const { return m_flags; }
    // The condition chosen on the form's condition page (item 39).
    void setCondition(int item39) { m_condition = item39; }

    // The tester rule: the chosen tester, with the preferences' reject
    // percentage and duration filling zeros.
    void chooseTester(int id, const QString &name);

    Results results() const;
    static Results evaluate(const Values &values, bool helixorFormKind, int condition);
    static StatusColour colourOf(const QString &status);
    Enabling enabling() const;

    // Whether a measurement may start; says why not through the prompter.
    bool checkCanMeasure(Prompter &prompter) const;
    // The run's outcome taken into the values and flags; the samples to
    // store replace the document's when the run closed with OK.
    void applyRun(const RunOutcome &run);

private:
    Defaults m_defaults;
    Flags m_flags;
    bool m_helixorKind;
    int m_condition = 3;
    Values m_values;
};

} // namespace helixor
