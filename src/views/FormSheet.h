#pragma once

#include <QString>

#include <vector>

namespace helixor
{

struct ReportData;

// The printed inspection form as plain data: sections of rows of fields and,
// in the VIP layout, question tables. The drawing turns these into a page;
// tests read the texts without painting.
struct FormField {
    QString text;       // as printed: "Label: value"
    double share = 1.0; // of the row's width
};

struct FormRow {
    std::vector<FormField> fields;
};

struct FormQuestionRow {
    QString question;
    QString proceed;    // the answer word when it is a proceed answer
    QString takeAction; // the answer word when it calls for action
    QString advice;
};

struct FormSection {
    QString title;
    bool shaded = true; // grey title band (unless the settings turn backgrounds off)
    std::vector<FormRow> rows;
    bool questionTable = false; // rows below are preceded by the four-column table
    std::vector<FormQuestionRow> questions;
    std::vector<FormRow> rowsAfterTable;
};

namespace FormSheet
{

// The column titles of a question table and their shares of the width.
const std::vector<std::pair<QString, double>> &questionColumns();

// The Helixor inspection form (form kind 0), section by section.
std::vector<FormSection> helixorForm(const ReportData &data);
// The VIP layout, printed for form kinds 1 and 2.
std::vector<FormSection> vipForm(const ReportData &data);
// The form of the report's form kind.
std::vector<FormSection> formForKind(const ReportData &data);
// The cylinder section of the Helixor form under another title (the depth
// pictures page's "CAVITON MEASUREMENTS").
FormSection cylinderSection(const ReportData &data, const QString &title, bool shaded);

// Value texts shared by the layouts.
QString yesNo(int value);
QString comparison(int value); // "Acceptable", "Marginal", "Unacceptable", or empty
QString treatment(int value);  // "Tumble", "Hydro", "Discard", or empty
// ", Disp: PASS" / ", Disp: FAIL" / ", Disp: N/A" of the elastic expansion
// against the rejection elastic expansion.
QString elasticDisposition(double ree, double elastic);
// ", Result: A - Pass" ... of a result code; empty for a test not yet given
// a code.
QString resultSuffix(const QString &code);
// Whether the form records a hydro test (the tester is named).
bool hasHydroTest(const QString &testerName);

} // namespace FormSheet
} // namespace helixor
