/*
 * Holds the working state of one inspection form: the customer, inspector and cylinder fields, the
 * form items, the pressure as text and unit, and the depth measurement lists, all taken from the
 * document in the constructor. The sheet changes them through the choose, set and measure methods,
 * and isEnabled tells it which controls may be used on a stored inspection and with or without
 * depth tools. On confirmation, confirm fills in unset answers and derived items according to the
 * form kind, and apply writes everything back into the document. cylinderDataChanged records that
 * the cylinder description was altered on the form.
 */
#include "forms/InspectionFormModel.h"

#include "document/HelixorDoc.h"
#include "document/KTMeasurement.h"
#include "forms/FormDepthTools.h"
#include "forms/VipFormRules.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace helixor
{

namespace
{
// Indexed by the pressure unit, 0 PSI, 1 BAR, 2 KPA; splitPressure and joinPressure both rely on
// this order.
const char *const kUnitWords[] = {"PSI", "BAR", "KPA"};
} // namespace

bool InspectionFormModel::isRadioItem(int item)
{
    // The main form's items answered with a group of buttons; confirm checks their values.
    return item == 22 || item == 26 || item == 30 || item == 39 || item == 45;
}

const QList<int> &InspectionFormModel::shownItems()
{
    // Built once on first use: items 1 to 45, then 75, 95, 96 and 100.
    static const QList<int> items = [] {
        QList<int> l;
        for (int i = 1; i <= 45; ++i)
            l << i;
        l << 75 << 95 << 96 << 100;
        return l;
    }();
    return items;
}

int mirrorCondition(int value)
{
    // Turns a condition answer into the mirrored value used by the other condition item: 0 gives
    // 2, 1 stays 1, 2 gives 0, and any other value gives 3.
    switch (value) {
    case 0:
        return 2;
    case 1:
        return 1;
    case 2:
        return 0;
    default:
        return 3;
    }
}

InspectionFormModel::InspectionFormModel(CHelixorDoc &doc, int unitSetting,
                                         CHelixorODBCDatabase *db)
    : form(doc.inspectionForm()), m_db(db)
{
    const DocumentFields &f = doc.fields();
    customerName = f.customerName;
    customerID = doc.customerID;
    inspectionDate = f.inspectionDate;
    inspectorName = f.inspectorName;
    formNumber = doc.inspectorFormNumber;
    // A unit setting outside 0 to 2 falls back to 0 (PSI).
    pressureUnit = unitSetting >= 0 && unitSetting <= 2 ? unitSetting : 0;
    loadCylinderFields(doc);
    pitDepths = doc.depthMeasurements(0);
    videoRecords = doc.depthMeasurements(2);
    // A loaded stored inspection makes the model read-only: the field and depth controls are
    // disabled, lookupPreviousCylinder refuses, and OpenInspectionForm does not apply the model.
    m_readOnly = doc.loadedInspection();
    // A listed customer shows its stored particulars rather than the form's.
    if (auto c = readCustomerByName(m_db, customerName)) {
        // The stored ID replaces the document's, so a later write-back updates this customer's
        // row.
        customerID = c->id;
        form.setText(1, c->address);
        form.setText(2, c->city);
        form.setText(3, c->state);
        form.setText(4, c->zipCode);
        form.setText(5, c->phone);
    }
}

void InspectionFormModel::loadCylinderFields(CHelixorDoc &doc)
{
    const DocumentFields &f = doc.fields();
    const CPSIFormData &source = doc.inspectionForm();
    serialNumber = f.serialNumber;
    manufacturer = f.manufacturer;
    manufacturingDate = f.originalManufacturingDate;
    lastHydroDate = f.lastHydroDate;
    specification = f.specification;
    for (int item : {6, 7, 8, 9, 10, 11, 12, 95, 96})
        form.setText(item, source.text(item));
    for (int item : {13, 14, 75})
        form.setIntValue(item, source.intValue(item));
    // Pressure is edited as a number and a unit: item 9 is read here and split, and confirm joins
    // them again.
    pressureText = form.text(9);
    splitPressure(pressureText, pressureUnit);
}

bool InspectionFormModel::isEnabled(Control control) const
{
    const bool tools = m_tools && m_tools->available();
    switch (control) {
    case Control::Fields:
        return !m_readOnly;
    case Control::InspectionDate:
        return false;
    case Control::ExternalDepth:
    case Control::InternalDepth:
        // Depth measurements need tools that report themselves available and an editable
        // inspection; the video probe needs only the tools, so it is enabled on a stored
        // inspection too.
        return !m_readOnly && tools;
    case Control::Video:
        return tools;
    }
    return false;
}

void InspectionFormModel::splitPressure(QString &text, int &unit)
{
    text = text.trimmed();
    // The first unit word found, in the order PSI, BAR, KPA, sets the unit and cuts the text
    // before it: "3000 PSI" becomes "3000 " with unit 0. With no unit word the unit is left as it
    // was and the text is only trimmed.
    for (int u = 0; u < 3; ++u) {
        const int at = text.indexOf(QLatin1String(kUnitWords[u]));
        if (at >= 0) {
            unit = u;
            text = text.left(at);
            return;
        }
    }
}

QString InspectionFormModel::joinPressure(const QString &text, int unit)
{
    // The leading integer, as a C library reads it: blanks, a sign, digits.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    const long long n = m.hasMatch() ? m.captured(1).toLongLong() : 0;
    // Clamped into int range before narrowing; text with no leading integer gives 0. For example "
    // -12.5 bar" with unit 1 becomes "-12 BAR", and "abc" with unit 0 becomes "0 PSI".
    const int value = int(std::clamp<long long>(n, INT_MIN, INT_MAX));
    if (unit >= 0 && unit <= 2)
        return QStringLiteral("%1 %2").arg(value).arg(QLatin1String(kUnitWords[unit]));
    return QString::number(value);
}

void InspectionFormModel::choosePressure(const QString &listText)
{
    pressureText = listText;
    // A list entry such as "2200 BAR" sets both the text and the unit.
    splitPressure(pressureText, pressureUnit);
    cylinderDataChanged = true;
}

void InspectionFormModel::setPressureText(const QString &text)
{
    // Setting the same text again does not mark the cylinder data changed.
    if (text == pressureText)
        return;
    pressureText = text;
    cylinderDataChanged = true;
}

void InspectionFormModel::choosePressureUnit(int unit)
{
    pressureUnit = unit;
    // The text is rebuilt with the unit word, so "3000 " becomes "3000 BAR" for unit 1.
    pressureText = joinPressure(pressureText, unit);
    cylinderDataChanged = true;
}

void InspectionFormModel::setManufacturingDate(const DateValue &date)
{
    if (date == manufacturingDate)
        return;
    manufacturingDate = date;
    cylinderDataChanged = true;
}

void InspectionFormModel::typeOwnerName(const QString &name)
{
    customerName = name;
    // A typed name is no longer linked to a stored customer: the ID goes to 0 and address items 1
    // to 5 are emptied, so a confirmed form stores the owner as a new customer.
    customerID = 0;
    for (int item = 1; item <= 5; ++item)
        form.setText(item, QString());
}

void InspectionFormModel::chooseCustomer(const QString &name)
{
    // The chosen name is kept even when no stored customer matches it.
    customerName = name;
    const auto c = readCustomerByName(m_db, name);
    if (!c)
        return;
    customerName = c->name;
    customerID = c->id;
    form.setText(1, c->address);
    form.setText(2, c->city);
    form.setText(3, c->state);
    form.setText(4, c->zipCode);
    form.setText(5, c->phone);
}

void InspectionFormModel::chooseInspector(const NamedId &inspector)
{
    inspectorName = inspector.name;
    // The form number comes from the inspector's stored PSI number.
    formNumber = inspector.number;
}

bool InspectionFormModel::lookupPreviousCylinder(
    CHelixorDoc &doc, const std::function<int(const QList<PreviousInspection> &)> &choose)
{
    // The earlier record is written into the document first and then copied into the model by
    // loadCylinderFields; a read-only form never looks it up.
    if (m_readOnly || !LookupPreviousCylinderData(m_db, doc, serialNumber, choose))
        return false;
    loadCylinderFields(doc);
    cylinderDataChanged = true;
    return true;
}

bool InspectionFormModel::measureExternal()
{
    // Also false without tools, so m_tools is never used when it is null.
    if (!isEnabled(Control::ExternalDepth))
        return false;
    QString recorded;
    if (!m_tools->openExternalProbe(recorded))
        return false;
    // The probe's recorded text is added to the end of item 20's existing text.
    form.setText(20, form.text(20) + recorded);
    return true;
}

bool InspectionFormModel::measureInternal()
{
    return isEnabled(Control::InternalDepth) && m_tools->openInternalProbe(pitDepths);
}

bool InspectionFormModel::recordVideo()
{
    return isEnabled(Control::Video) && m_tools->openVideoProbe(videoRecords);
}

QString InspectionFormModel::pitDepthSummary() const
{
    return pitDepths.depthSummary();
}

QString InspectionFormModel::videoSummary() const
{
    return videoRecords.positionSummary();
}

void InspectionFormModel::confirm()
{
    // The detailed form (kind 1) keeps item 9 as it is; the other kinds store the joined pressure,
    // such as "3000 PSI".
    if (kind != 1)
        form.setText(9, joinPressure(pressureText, pressureUnit));
    // Item 70 (the action to take) has five buttons, the others three.
    auto markUnanswered = [this](int item) {
        const int v = form.intValue(item);
        // A value outside the item's buttons, such as -1 for no choice, is replaced by
        // ConfirmedUnanswered.
        if (v < 0 || v > (item == 70 ? 4 : 2))
            form.setIntValue(item, ConfirmedUnanswered);
    };
    switch (kind) {
    case 1:
        for (int item : VipFormRules::detailedRadioItems())
            markUnanswered(item);
        // On the detailed form item 39 is derived from item 74; the main form derives 74 from 39
        // instead.
        form.setIntValue(39, mirrorCondition(form.intValue(74)));
        break;
    case 2:
        form.setIntValue(39, simplifiedChoice);
        // Choices 1 and 2 also set item 94 to "D" and copy the simplified comments into item 89;
        // other choices leave both items unchanged.
        if (simplifiedChoice == 1 || simplifiedChoice == 2) {
            form.setText(94, QStringLiteral("D"));
            form.setText(89, simplifiedComments);
        }
        break;
    default:
        for (int item : shownItems()) {
            if (isRadioItem(item))
                markUnanswered(item);
        }
        form.setIntValue(74, mirrorCondition(form.intValue(39)));
        break;
    }
}

void InspectionFormModel::apply(CHelixorDoc &doc) const
{
    DocumentFields &f = doc.fields();
    f.customerName = customerName;
    doc.customerID = customerID;
    // The serial number is stored trimmed.
    f.serialNumber = serialNumber.trimmed();
    f.manufacturer = manufacturer;
    f.originalManufacturingDate = manufacturingDate;
    f.lastHydroDate = lastHydroDate;
    f.specification = specification;
    f.inspectorName = inspectorName;
    doc.inspectionForm() = form;
    // Only the main form carries the pit-depth and video lists back; the other kinds leave the
    // document's lists as they were.
    if (kind == 0) {
        doc.depthMeasurements(0) = pitDepths;
        doc.depthMeasurements(2) = videoRecords;
    }
}

} // namespace helixor
