/*
 * Builds the printed inspection form as plain data: ordered sections of rows of "Label: value"
 * fields, filled from a ReportData's document fields, its numbered form items and its settings.
 * formForKind picks one of two builders, helixorForm or vipForm. Each builder appends its sections
 * in print order. Both builders share the shop rows, the cylinder condition rows and the optional
 * hydro section, and format values through the same date, yes/no and code helpers. In every row
 * built here the field shares add up to 1.0, and a single-field row takes the default 1.0.
 */
#include "views/FormSheet.h"

#include "document/VipFormQuestions.h"
#include "views/ReportData.h"

#include <QDateTime>
#include <QLocale>

namespace helixor::FormSheet
{

namespace
{

// The label is always printed, so an empty value still shows as "Phone: ".
FormField field(const QString &label, const QString &value, double share = 1.0)
{
    return {label + QStringLiteral(": ") + value, share};
}

// The C locale keeps the month abbreviation in English whatever the user's locale is. An invalid
// date gives an empty string, so the field prints its label alone.
QString dayDate(const QDate &date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("MMM/dd/yyyy")) : QString();
}

// Checks validity before calling date(), so an unset value also gives an empty text rather than a
// formatted date.
QString dayDate(const DateValue &value)
{
    return value.isValid() ? dayDate(value.date()) : QString();
}

// Prints only the month and year, unlike dayDate, and gives an empty text for an invalid value.
QString monthDate(const DateValue &value)
{
    return value.isValid() ? QLocale::c().toString(value.date(), QStringLiteral("MMM/yyyy"))
                           : QString();
}

// Time items hold seconds since 1970; the form shows them as local dates.
QString dayDateOfSeconds(qint64 seconds)
{
    // fromSecsSinceEpoch yields local time, so near midnight the printed day can differ from the
    // UTC day.
    return dayDate(QDateTime::fromSecsSinceEpoch(seconds).date());
}

QString joined(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QStringLiteral(", ") + b;
}

// Copies the brace list into the row's field vector, so that call sites can write row({...}).
FormRow row(std::initializer_list<FormField> fields)
{
    return FormRow{std::vector<FormField>(fields)};
}

// The shop rows shared by the Helixor form's shop section and the VIP
// layout's store information.
std::vector<FormRow> shopRows(const ReportData &data)
{
    const DocumentFields &f = data.fields;
    std::vector<FormRow> rows;
    // The two shares, 0.3 and 0.7, split the row's full width.
    rows.push_back(row({field(QStringLiteral("Name"), f.shopName, 0.3),
                        field(QStringLiteral("Phone"), f.shopPhone, 0.7)}));
    rows.push_back(row({field(QStringLiteral("Address"),
                              f.shopAddress1 + QStringLiteral(", ") + f.shopAddress2)}));
    // The setting changes only the labels. The same shopState and shopZip values are printed
    // either way.
    if (data.settings.printProvincePostalInsteadOfStateZip) {
        rows.push_back(row({field(QStringLiteral("City"), f.shopCityStateZip, 0.4),
                            field(QStringLiteral("Province"), f.shopState, 0.3),
                            field(QStringLiteral("Postal Code"), f.shopZip, 0.3)}));
    } else {
        rows.push_back(row({field(QStringLiteral("City"), f.shopCityStateZip, 0.4),
                            field(QStringLiteral("State"), f.shopState, 0.3),
                            field(QStringLiteral("Zip Code"), f.shopZip, 0.3)}));
    }
    rows.push_back(row({field(QStringLiteral("Store Code"), f.shopCode, 0.2),
                        field(QStringLiteral("E-Mail Address"), f.shopEmail, 0.8)}));
    return rows;
}

// Follows the same setting as shopRows, so the customer's address labels match the shop's.
QString stateLabel(const ReportData &data)
{
    return data.settings.printProvincePostalInsteadOfStateZip ? QStringLiteral("Province")
                                                              : QStringLiteral("State");
}

// The zip-code counterpart of stateLabel.
QString zipLabel(const ReportData &data)
{
    return data.settings.printProvincePostalInsteadOfStateZip ? QStringLiteral("Postal Code")
                                                              : QStringLiteral("Zip Code");
}

// A section with a title and no rows, used as a heading band above the other sections.
FormSection titleBand(const QString &title, bool shaded)
{
    FormSection s;
    s.title = title;
    s.shaded = shaded;
    return s;
}

FormSection hydroSection(const ReportData &data)
{
    const CPSIFormData &form = data.form;
    // The text of item 82 is appended, with no space, to each pressure below.
    const QString unit = form.text(82);
    auto pressure = [&](int item) {
        // "%.0f" rounds the pressure to a whole number before the unit is added.
        return QString::asprintf("%.0f", form.doubleValue(item)) + unit;
    };
    FormSection s;
    s.title = QStringLiteral("HYDRO");
    s.rows.push_back(row({field(QStringLiteral("Test Date"), dayDate(form.dateValue(77)), 0.25),
                          field(QStringLiteral("Tested By"), form.text(79), 0.75)}));
    s.rows.push_back(
        row({field(QStringLiteral("Original Test (for retest)"), dayDate(form.dateValue(91)))}));
    // The duration is rounded to whole seconds.
    s.rows.push_back(row({field(QStringLiteral("Test Duration"),
                                QString::asprintf("%.0fsec", form.doubleValue(78)), 0.2),
                          field(QStringLiteral("Specified Pressure"), pressure(80), 0.4),
                          field(QStringLiteral("Actual Pressure"), pressure(81), 0.4)}));
    s.rows.push_back(row({field(QStringLiteral("Plus"), yesNo(form.intValue(101)), 0.5),
                          field(QStringLiteral("Star"), yesNo(form.intValue(102)), 0.5)}));
    s.rows.push_back(row({field(QStringLiteral("REE Source"), form.text(85), 0.5),
                          field(QStringLiteral("Reject % Permanent Expansion"),
                                QString::asprintf("%.0f%%", form.doubleValue(84)), 0.5)}));
    s.rows.push_back(row({field(QStringLiteral("Avg/Max Wall Stress"), form.text(90))}));
    s.rows.push_back(row(
        {field(QStringLiteral("Total Exp"), QString::asprintf("%.2fcc", form.doubleValue(87)), 0.5),
         field(QStringLiteral("Perm Exp"), QString::asprintf("%.2fcc", form.doubleValue(88)),
               0.5)}));
    // The elastic value carries its disposition, computed from items 83 and 92. For example, item
    // 83 = 50 and item 92 = 40 gives "40.00cc, Disp: PASS". The percentage carries the result text
    // for the code in item 94.
    s.rows.push_back(
        row({field(QStringLiteral("Elastic Exp"),
                   QString::asprintf("%.2fcc", form.doubleValue(92)) +
                       elasticDisposition(form.doubleValue(83), form.doubleValue(92)),
                   0.5),
             field(QStringLiteral("% Perm Exp"),
                   QString::asprintf("%.2f%%", form.doubleValue(93)) + resultSuffix(form.text(94)),
                   0.5)}));
    s.rows.push_back(row({field(QStringLiteral("Remarks"), form.text(89))}));
    return s;
}

// Four rows closing both layouts' CYLINDER CONDITION section. The inspector's name and PSI number
// come from the report data, not from form items.
std::vector<FormRow> conditionRows(const ReportData &data)
{
    const CPSIFormData &form = data.form;
    // Both fields are labelled "Disposition": the first prints the free text of item 44, the
    // second prints the treatment word for the code in item 45.
    return {
        row({field(QStringLiteral("Condition"), comparison(form.intValue(39)), 0.3),
             field(QStringLiteral("Sticker Affixed"), yesNo(form.intValue(40)), 0.35),
             field(QStringLiteral("Date"), dayDateOfSeconds(form.timeValue(41)), 0.35)}),
        row({field(QStringLiteral("Action Taken"), form.text(42), 0.5),
             field(QStringLiteral("Recommendation"), form.text(43), 0.5)}),
        row({field(QStringLiteral("Disposition"), form.text(44), 0.7),
             field(QStringLiteral("Disposition"), treatment(form.intValue(45)), 0.3)}),
        row({field(QStringLiteral("Inspector's Name"), data.fields.inspectorName, 0.5),
             field(QStringLiteral("PSI Number"), data.inspectorFormNumber, 0.5)}),
    };
}

// One question table of the VIP layout. Each question's stored answer is the integer at the
// question's own item, and the advice is always copied.
FormSection questionSection(const ReportData &data, VipFormQuestions::Page page)
{
    using namespace VipFormQuestions;
    FormSection s;
    s.title = pageTitle(page);
    s.questionTable = true;
    for (const Question &q : onPage(page)) {
        const int answer = data.form.intValue(q.item);
        FormQuestionRow r;
        r.question = q.text;
        // The proceed test runs first, so an answer matching both tests fills only the proceed
        // column. An answer matching neither leaves both columns empty.
        if (isProceedAnswer(q, answer))
            r.proceed = answerWord(answer);
        else if (isTakeActionAnswer(q, answer))
            r.takeAction = answerWord(answer);
        r.advice = q.advice;
        s.questions.push_back(r);
    }
    // These rows have empty proceed, action and advice columns.
    if (page == Page::Internal) {
        // Questions the page asks without a stored answer stay on the sheet
        // for the inspector's own notes.
        for (const QString &text : unansweredInternalQuestions())
            s.questions.push_back({text, {}, {}, {}});
    }
    // Only the valve page adds rows after its table. Items 35, 36 and 37 also appear in the
    // Helixor VALVE section.
    if (page == Page::Valve) {
        const CPSIFormData &form = data.form;
        s.rowsAfterTable.push_back(
            row({field(QStringLiteral("Burst Disk Replaced"), yesNo(form.intValue(35)), 0.5),
                 field(QStringLiteral("Dip Tube Replaced"), yesNo(form.intValue(37)), 0.5)}));
        s.rowsAfterTable.push_back(
            row({field(QStringLiteral("O-Ring Replaced (Tank to Valve)"), yesNo(form.intValue(36)),
                       0.5),
                 field(QStringLiteral("O-Ring Replaced (Valve to Regulator)"),
                       yesNo(form.intValue(76)), 0.5)}));
        s.rowsAfterTable.push_back(
            row({field(QStringLiteral("Valve Replaced or Overhauled"), yesNo(form.intValue(61)))}));
    }
    return s;
}

// A list value with the kind 1 "for Other enter" text when the list says OTHER.
QString withOther(const QString &value, const QString &other)
{
    // The comparison trims the value and ignores case, but the printed value keeps its own spacing
    // and case. An empty other text leaves the value unchanged.
    if (value.trimmed().compare(QStringLiteral("OTHER"), Qt::CaseInsensitive) == 0 &&
        !other.isEmpty())
        return value + QStringLiteral(" (") + other + QStringLiteral(")");
    return value;
}

} // namespace

const std::vector<std::pair<QString, double>> &questionColumns()
{
    static const std::vector<std::pair<QString, double>> columns{
        {QStringLiteral("Follow the questions below to take appropriate action."), 0.38},
        {QStringLiteral("Proceed"), 0.12},
        {QStringLiteral("Take Action?"), 0.12},
        {QStringLiteral("Action Required"), 0.38},
    };
    return columns;
}

QString yesNo(int value)
{
    // Any non-zero value, negative ones included, prints "Yes".
    return value != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString comparison(int value)
{
    // Codes outside 0 to 2 give an empty text, so the field shows only its label.
    switch (value) {
    case 0:
        return QStringLiteral("Acceptable");
    case 1:
        return QStringLiteral("Marginal");
    case 2:
        return QStringLiteral("Unacceptable");
    default:
        return {};
    }
}

QString treatment(int value)
{
    // As with comparison, codes outside 0 to 2 give an empty text.
    switch (value) {
    case 0:
        return QStringLiteral("Tumble");
    case 1:
        return QStringLiteral("Hydro");
    case 2:
        return QStringLiteral("Discard");
    default:
        return {};
    }
}

QString elasticDisposition(double ree, double elastic)
{
    // A rejection value of zero or less is treated as no limit, so the disposition is N/A.
    if (ree <= 0)
        return QStringLiteral(", Disp: N/A");
    // The comparison is strict: ree 50 against elastic 50 prints FAIL.
    return ree > elastic ? QStringLiteral(", Disp: PASS") : QStringLiteral(", Disp: FAIL");
}

QString resultSuffix(const QString &code)
{
    // Trimming and upper-casing make " b" read as B.
    const QString c = code.trimmed().toUpper();
    if (c.isEmpty())
        return {};
    if (c == QLatin1String("A"))
        return QStringLiteral(", Result: A - Pass");
    if (c == QLatin1String("B"))
        return QStringLiteral(", Result: B - Perm. Exp. Exceeds");
    if (c == QLatin1String("C"))
        return QStringLiteral(", Result: C - Excessive Elastic Exp.");
    if (c == QLatin1String("D"))
        return QStringLiteral(", Result: D - Visible Defects");
    // Any other non-empty code falls through to E. For example, "X" prints "E - Equipment
    // Failure".
    return QStringLiteral(", Result: E - Equipment Failure");
}

bool hasHydroTest(const QString &testerName)
{
    const QString name = testerName.trimmed();
    // The "Not Tested" check is case-sensitive and is made after trimming.
    return !name.isEmpty() && name != QLatin1String("Not Tested");
}

// Seven rows that mix document fields (customer, manufacturer, serial number, dates) with numbered
// form items. Inspection dates print day, month and year, while hydro dates print month and year
// only.
FormSection cylinderSection(const ReportData &data, const QString &title, bool shaded)
{
    const DocumentFields &f = data.fields;
    const CPSIFormData &form = data.form;
    FormSection s;
    s.title = title;
    s.shaded = shaded;
    s.rows.push_back(row({field(QStringLiteral("Cylinder Owner's Name"), f.customerName, 0.5),
                          field(QStringLiteral("Tracking No"), form.text(100), 0.2),
                          field(QStringLiteral("Date"), dayDate(f.inspectionDate), 0.3)}));
    s.rows.push_back(row({field(QStringLiteral("Address"), form.text(1), 0.7),
                          field(QStringLiteral("City"), form.text(2), 0.3)}));
    s.rows.push_back(
        row({field(stateLabel(data), form.text(3), 0.3), field(zipLabel(data), form.text(4), 0.3),
             field(QStringLiteral("Phone"), form.text(5), 0.4)}));
    s.rows.push_back(row({field(QStringLiteral("Cylinder Volume"), form.text(6), 0.3),
                          field(QStringLiteral("Manufacturer"), f.manufacturer, 0.4),
                          field(QStringLiteral("Regulatory Agency"), form.text(95), 0.3)}));
    s.rows.push_back(row({field(QStringLiteral("Specification"), f.specification, 0.5),
                          field(QStringLiteral("Serial Number"), f.serialNumber, 0.5)}));
    s.rows.push_back(
        row({field(QStringLiteral("First Hydro Date"), monthDate(f.originalManufacturingDate), 0.5),
             field(QStringLiteral("Current Hydro Date"), monthDate(f.lastHydroDate), 0.5)}));
    s.rows.push_back(row({field(QStringLiteral("Working Pressure"), form.text(9), 0.3),
                          field(QStringLiteral("Material"), form.text(10), 0.3),
                          field(QStringLiteral("Backpack"), yesNo(form.intValue(14)), 0.2),
                          field(QStringLiteral("Valve Cover"), yesNo(form.intValue(75)), 0.2)}));
    return s;
}

// With both options, this gives six to nine sections. Only the shop-info setting and a named hydro
// tester change the count.
std::vector<FormSection> helixorForm(const ReportData &data)
{
    const CPSIFormData &form = data.form;
    std::vector<FormSection> sections;
    const QString formTitle = QStringLiteral("HELIXOR CYLINDER INSPECTION EVALUATION FORM");
    // With shop info, the form title gets its own shaded band, followed by SHOP INFO and a shaded
    // GENERAL cylinder section. Without it, the unshaded cylinder section carries the form title
    // itself, which leaves two fewer sections.
    if (data.settings.printShopInfoOnPSIForm) {
        sections.push_back(titleBand(formTitle, true));
        FormSection shop;
        shop.title = QStringLiteral("SHOP INFO");
        shop.rows = shopRows(data);
        sections.push_back(shop);
        sections.push_back(cylinderSection(data, QStringLiteral("GENERAL"), true));
    } else {
        sections.push_back(cylinderSection(data, formTitle, false));
    }

    FormSection external;
    external.title = QStringLiteral("EXTERNAL");
    external.rows = {
        row({field(QStringLiteral("Evidence of heat damage (re-painting)"),
                   yesNo(form.intValue(15)), 0.5),
             field(QStringLiteral("Odor"), yesNo(form.intValue(16)), 0.2),
             field(QStringLiteral("Evidence of bulges"), yesNo(form.intValue(17)), 0.3)}),
        row({field(
            QStringLiteral("If required, steel cylinders only, a hammer-tone test bell like"),
            yesNo(form.intValue(18)))}),
        row({field(QStringLiteral("Description of exterior surface"), form.text(19))}),
        row({field(QStringLiteral("Location and depth of 0.015\"+ gouges, dings or pits"),
                   form.text(20))}),
        row({field(QStringLiteral("Line corrosion around boot or backpack band(s)"),
                   yesNo(form.intValue(21)))}),
        row({field(QStringLiteral("Comparison to standards"), comparison(form.intValue(22)))}),
    };
    sections.push_back(external);

    FormSection internal;
    internal.title = QStringLiteral("INTERNAL");
    internal.rows = {
        row({field(QStringLiteral("Amount and composition of contents"), form.text(23))}),
        row({field(QStringLiteral("Description of internal surface"), form.text(24))}),
        row({field(QStringLiteral("Location and depth of any pitting"), form.text(25))}),
        row({field(QStringLiteral("Comparison to standards"), comparison(form.intValue(26)))}),
    };
    sections.push_back(internal);

    FormSection threading;
    threading.title = QStringLiteral("THREADING");
    threading.rows = {
        row({field(QStringLiteral("Description of threads"), form.text(27))}),
        row({field(QStringLiteral("Crack assessment"), form.text(28), 0.7),
             field(QStringLiteral("O-ring gland"), form.text(29), 0.3)}),
        row({field(QStringLiteral("Comparison to standards"), comparison(form.intValue(30)))}),
    };
    sections.push_back(threading);

    FormSection valve;
    valve.title = QStringLiteral("VALVE");
    valve.rows = {
        row({field(QStringLiteral("Burst Disk"), form.text(31), 0.7),
             field(QStringLiteral("Replaced"), yesNo(form.intValue(35)), 0.3)}),
        row({field(QStringLiteral("O-Ring"), form.text(32), 0.7),
             field(QStringLiteral("Replaced"), yesNo(form.intValue(36)), 0.3)}),
        row({field(QStringLiteral("Dip Tube"), form.text(33), 0.7),
             field(QStringLiteral("Replaced"), yesNo(form.intValue(37)), 0.3)}),
        row({field(QStringLiteral("Threads"), form.text(34), 0.5),
             field(QStringLiteral("Service Needed"), form.text(38), 0.5)}),
    };
    sections.push_back(valve);

    // The tester's name in item 79 decides whether any HYDRO section is printed.
    if (hasHydroTest(form.text(79)))
        sections.push_back(hydroSection(data));

    FormSection condition;
    condition.title = QStringLiteral("CYLINDER CONDITION");
    condition.rows = conditionRows(data);
    sections.push_back(condition);
    return sections;
}

// Prints the title band, store, customer, cylinder and other sections, then four question tables,
// an optional hydro section and the condition section.
std::vector<FormSection> vipForm(const ReportData &data)
{
    const DocumentFields &f = data.fields;
    const CPSIFormData &form = data.form;
    std::vector<FormSection> sections;
    sections.push_back(titleBand(QStringLiteral("VIP DETAILED CYLINDER INSPECTION FORM"), true));

    FormSection store;
    store.title = QStringLiteral("STORE INFORMATION");
    store.rows = shopRows(data);
    sections.push_back(store);

    FormSection customer;
    customer.title = QStringLiteral("CUSTOMER BACKGROUND");
    customer.rows = {
        row({field(QStringLiteral("Name"), f.customerName, 0.5),
             field(QStringLiteral("Date"), dayDate(f.inspectionDate), 0.25),
             field(QStringLiteral("Phone"), form.text(5), 0.25)}),
        row({field(QStringLiteral("Address"), form.text(1), 0.5),
             field(QStringLiteral("City"), form.text(2), 0.2),
             field(stateLabel(data), form.text(3), 0.15),
             field(zipLabel(data), form.text(4), 0.15)}),
        row({field(QStringLiteral("E-Mail Address"), form.text(64))}),
    };
    sections.push_back(customer);

    FormSection cylinder;
    cylinder.title = QStringLiteral("CYLINDER BACKGROUND");
    cylinder.rows = {
        row({field(QStringLiteral("Serial #"), f.serialNumber, 0.35),
             field(QStringLiteral("Manufacturer"), f.manufacturer, 0.35),
             field(QStringLiteral("Market"), withOther(form.text(7), form.text(65)), 0.3)}),
        row({field(QStringLiteral("Material"), form.text(10), 0.25),
             field(QStringLiteral("Color"), form.text(8), 0.25),
             field(QStringLiteral("Volume"), form.text(6), 0.25),
             field(QStringLiteral("Working Pressure"), form.text(9), 0.25)}),
        row({field(QStringLiteral("First Hydro"), monthDate(f.originalManufacturingDate), 0.25),
             field(QStringLiteral("Current Hydro"), monthDate(f.lastHydroDate), 0.25),
             field(QStringLiteral("Regulatory Agency"), form.text(95), 0.25),
             field(QStringLiteral("Specification"), f.specification, 0.25)}),
        row({field(QStringLiteral("Valve"), withOther(form.text(11), form.text(68)), 0.4),
             field(QStringLiteral("Boot"), yesNo(form.intValue(13)), 0.2),
             field(QStringLiteral("Backpack"), yesNo(form.intValue(14)), 0.2),
             field(QStringLiteral("Valve Cover"), yesNo(form.intValue(75)), 0.2)}),
    };
    sections.push_back(cylinder);

    FormSection other;
    other.title = QStringLiteral("OTHER");
    other.rows = {
        row({field(QStringLiteral("Did this pass the Cursory Cylinder Evaluation"),
                   yesNo(form.intValue(66)), 0.5),
             field(QStringLiteral("Explanation"), form.text(67), 0.5)}),
        row({field(QStringLiteral("Invoice #"), form.text(63), 0.4),
             field(QStringLiteral("Certification Agency and #"), form.text(62), 0.6)}),
    };
    sections.push_back(other);

    using VipFormQuestions::Page;
    // The question pages are printed in this fixed order.
    for (Page page : {Page::External, Page::Internal, Page::Threading, Page::Valve})
        sections.push_back(questionSection(data, page));

    // The simplified hydro form keeps its test on the hydro page; a sheet
    // without it would lose the result the cylinder was stamped with.
    if (hasHydroTest(form.text(79)))
        sections.push_back(hydroSection(data));

    FormSection condition;
    condition.title = QStringLiteral("CYLINDER CONDITION");
    // The two VIP-only rows come before the four shared condition rows, giving six rows in all.
    condition.rows.push_back(
        row({field(QStringLiteral("Assessment of Cylinder Condition"), form.text(69))}));
    condition.rows.push_back(
        row({field(QStringLiteral("All ACTIONS specified above completed to acceptable levels"),
                   yesNo(form.intValue(71)))}));
    for (const FormRow &r : conditionRows(data))
        condition.rows.push_back(r);
    sections.push_back(condition);
    return sections;
}

std::vector<FormSection> formForKind(const ReportData &data)
{
    // Any non-zero kind gets the VIP layout, not only kinds 1 and 2.
    return data.formKind == 0 ? helixorForm(data) : vipForm(data);
}

} // namespace helixor::FormSheet
