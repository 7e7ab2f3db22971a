#pragma once

#include "core/DateValue.h"
#include "document/KTMeasurement.h"
#include "document/PSIFormData.h"
#include "forms/FormRecords.h"

#include <QString>

namespace helixor
{

class CHelixorDoc;
class CHelixorODBCDatabase;
class FormDepthTools;

// What the main inspection form edits: a copy of the form record and of the
// document fields it shows, the working pressure split into number and
// unit, and copies of the pit depth and thread video lists. Nothing reaches
// the document before apply(); the pages only show and set these values.
class InspectionFormModel
{
public:
    // Radio groups of the form: their items hold 0, 1 or 2 for the chosen
    // button, 3 when never answered and -1 once confirmed without an answer.
    static constexpr int Unanswered = 3;
    static constexpr int ConfirmedUnanswered = -1;
    static bool isRadioItem(int item);
    // The items the main form's pages show.
    static const QList<int> &shownItems();

    // The document's values, with the unit list starting at unitSetting
    // (PSIWorkingPressureUnits) before the stored pressure is split.
    InspectionFormModel(CHelixorDoc &doc, int unitSetting, CHelixorODBCDatabase *db);

    CPSIFormData form;
    // The form kind edited: 0 the main form, 1 the detailed (VIP) form, 2
    // the simplified hydro form.
    int kind = 0;
    // The simplified form's verdict (0 Pass, 1 Reject, 2 Condemn) and its
    // reject/condemn comments, taken into the record on confirm().
    int simplifiedChoice = 0;
    QString simplifiedComments;
    // Document fields.
    QString customerName;
    int customerID = 0;
    DateValue inspectionDate; // shown only
    QString serialNumber;
    QString manufacturer;
    DateValue manufacturingDate;
    DateValue lastHydroDate;
    QString specification;
    QString inspectorName;
    QString formNumber;
    // Working pressure (item 9) as the General page edits it.
    QString pressureText;
    int pressureUnit = 0;            // 0 PSI, 1 BAR, 2 KPA
    CKTMeasurementList pitDepths;    // list A
    CKTMeasurementList videoRecords; // list C
    // Set when the pressure, its unit or the manufacturing date changed; the
    // hydro page's target pressure follows such a change.
    bool cylinderDataChanged = false;

    // --- rules of the pages ----------------------------------------------
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void setDepthTools(FormDepthTools *tools) { m_tools = tools; }
    // Whether a control of the pages can be used: everything but the
    // inspection date while the form is not read-only; the depth buttons
    // only with depth tools; the video button even on a read-only form.
    enum class Control { Fields, InspectionDate, ExternalDepth, InternalDepth, Video };
    bool isEnabled(Control control) const;

    // Split: the unit word (PSI, BAR, KPA, exact upper case) picks the unit
    // and the text keeps what stands before it; no unit word leaves both.
    static void splitPressure(QString &text, int &unit);
    // "%d PSI", "%d BAR", "%d KPA" of the text's leading integer, or "%d".
    static QString joinPressure(const QString &text, int unit);
    void choosePressure(const QString &listText);
    void setPressureText(const QString &text);
    void choosePressureUnit(int unit);
    void setManufacturingDate(const DateValue &date);

    // Typing an owner name forgets the customer: items 1 to 5 and the ID.
    void typeOwnerName(const QString &name);
    // Choosing a listed customer takes its stored particulars.
    void chooseCustomer(const QString &name);
    // Choosing a listed inspector takes its PSI number.
    void chooseInspector(const NamedId &inspector);

    // The look-up on leaving the serial number: on true the cylinder fields
    // were reloaded from the document (which the look-up filled).
    bool
    lookupPreviousCylinder(CHelixorDoc &doc,
                           const std::function<int(const QList<PreviousInspection> &)> &choose);

    // The depth buttons: run the tools on the copies and keep what they give.
    bool measureExternal();
    bool measureInternal();
    bool recordVideo();
    QString pitDepthSummary() const;
    QString videoSummary() const;

    // OK, by form kind: the main and simplified forms rebuild item 9; radio
    // groups left unanswered are marked; the condition is mirrored between
    // items 39 and 74, or taken from the simplified form's verdict. Then
    // apply() copies everything but the inspection date into the document
    // (the depth lists only from the main form, which edits them).
    void confirm();
    void apply(CHelixorDoc &doc) const;

private:
    void loadCylinderFields(CHelixorDoc &doc);

    CHelixorODBCDatabase *m_db = nullptr;
    FormDepthTools *m_tools = nullptr;
    bool m_readOnly = false;
};

// The condition of the main form (item 39: 0 acceptable, 1 marginal, 2
// unacceptable) in the coding of the detailed form (item 74: 2 acceptable,
// 1 marginal, 0 unacceptable); anything else is unanswered (3). The mapping
// is its own inverse.
int mirrorCondition(int value);

} // namespace helixor
