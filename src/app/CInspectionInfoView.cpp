/*
 * Builds the cylinder information form: editable lists for customer, specification, inspector and
 * manufacturer, and text boxes for the serial number, the tracking number and three month/year
 * pairs. A check box controls whether the last eddy current dates can be edited. setValues and
 * values move the fields to and from InspectionPanelValues. showDocument and storeInto convert
 * DocumentFields through that same struct, and refusal runs InspectionPanelRules on it.
 * setTraceRecorded locks the form once a trace exists, and panelWidget and fieldWidget map the
 * field enums to their widgets for the base class.
 */
#include "app/CInspectionInfoView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace helixor
{

namespace
{

// The validator accepts only integer text, and the 60-pixel width keeps the month and year boxes
// narrow.
QLineEdit *numberField(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setValidator(new QIntValidator(e));
    e->setMaximumWidth(60);
    return e;
}

// A caption over a pair of Month / Year boxes.
QWidget *monthYear(QWidget *parent, QWidget *caption, QLineEdit *month, QLineEdit *year)
{
    // The caption spans all four columns of row 0, and row 1 holds the Month label, the month box,
    // the Year label and the year box. The stretch on column 4 keeps the boxes packed to the left.
    auto *box = new QWidget(parent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(caption, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Month"), box), 1, 0);
    grid->addWidget(month, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Year"), box), 1, 2);
    grid->addWidget(year, 1, 3);
    grid->setColumnStretch(4, 1);
    return box;
}

} // namespace

CInspectionInfoView::CInspectionInfoView(QWidget *parent)
    : CInspectionInfoViewBase(parent), m_customer(editableList(this, QStringLiteral("customer"))),
      m_serial(new QLineEdit(this)),
      m_specification(editableList(this, QStringLiteral("specification"))),
      m_inspector(editableList(this, QStringLiteral("inspector"))),
      m_mfgMonth(numberField(this, QStringLiteral("manufacturingMonth"))),
      m_mfgYear(numberField(this, QStringLiteral("manufacturingYear"))),
      m_hydroMonth(numberField(this, QStringLiteral("lastHydroMonth"))),
      m_hydroYear(numberField(this, QStringLiteral("lastHydroYear"))),
      m_eddyChecked(new QCheckBox(QStringLiteral("Last Eddy Current Inspection"), this)),
      m_eddyMonth(numberField(this, QStringLiteral("lastEddyCurrentMonth"))),
      m_eddyYear(numberField(this, QStringLiteral("lastEddyCurrentYear"))),
      m_manufacturer(editableList(this, QStringLiteral("manufacturer"))),
      m_tracking(new QLineEdit(this))
{
    setObjectName(QStringLiteral("inspectionInfoView"));
    m_serial->setObjectName(QStringLiteral("serialNumber"));
    m_tracking->setObjectName(QStringLiteral("customerTrackingNumber"));
    m_eddyChecked->setObjectName(QStringLiteral("lastEddyCurrentChecked"));

    // The form is built without a parent and handed with its layout to finishForm.
    auto *form = new QWidget;
    auto *v = new QVBoxLayout(form);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(2);
    auto label = [form](const char *text) { return new QLabel(QString::fromUtf8(text), form); };
    v->addWidget(label("Customer"));
    v->addWidget(m_customer);
    v->addWidget(label("Serial #"));
    v->addWidget(m_serial);
    v->addWidget(label("Specification"));
    v->addWidget(m_specification);
    v->addWidget(label("Inspected by"));
    v->addWidget(m_inspector);
    v->addSpacing(4);
    v->addWidget(monthYear(form, label("Original Manufacturing Date"), m_mfgMonth, m_mfgYear));
    v->addWidget(monthYear(form, label("Last Hydro"), m_hydroMonth, m_hydroYear));
    // The eddy current check box serves as the caption of its own date pair.
    v->addWidget(monthYear(form, m_eddyChecked, m_eddyMonth, m_eddyYear));
    v->addSpacing(4);
    v->addWidget(label("Manufacturer"));
    v->addWidget(m_manufacturer);
    v->addWidget(label("Customer Tracking No."));
    v->addWidget(m_tracking);
    finishForm(form, v);

    // Unchecking clears the eddy dates, so values() reports empty eddy dates whenever the box is
    // off.
    connect(m_eddyChecked, &QCheckBox::toggled, this, [this](bool on) {
        setEddyCurrentEnabled(on);
        if (!on) {
            m_eddyMonth->clear();
            m_eddyYear->clear();
        }
    });
    // The form starts unchecked, so the eddy dates begin disabled.
    setEddyCurrentEnabled(false);
    keepUpperCase(m_serial);
    watchSerialNumber(m_serial);
    // Only the date boxes and the eddy check box are filtered, so a slash typed in other fields is
    // entered as normal text.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_mfgMonth, m_mfgYear, m_hydroMonth, m_hydroYear,
                                          m_eddyChecked, m_eddyMonth, m_eddyYear})
        w->installEventFilter(this);
}

bool CInspectionInfoView::eventFilter(QObject *watched, QEvent *event)
{
    // The slash is consumed, so it never reaches the box, and focus moves to the next widget in
    // the tab chain. Every other event goes to the base filter.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Slash) {
        focusNextChild();
        return true;
    }
    return CInspectionInfoViewBase::eventFilter(watched, event);
}

void CInspectionInfoView::fillLists(const FormLists &lists)
{
    QStringList names;
    QList<int> ids;
    // Customer names and ids are passed to refill as two parallel lists, by position.
    for (const NamedId &c : lists.customers) {
        names << c.name;
        ids << c.id;
    }
    refill(m_customer, names, ids);
    fillInspectors(m_inspector, lists);
    refill(m_specification, lists.values.value(9));
    refill(m_manufacturer, lists.values.value(1));
}

void CInspectionInfoView::addCustomer(const QString &name, int id)
{
    // An exact name match is never added twice; re-adding an existing name only selects it and
    // keeps that item's existing id.
    if (m_customer->findText(name, Qt::MatchExactly) < 0)
        m_customer->addItem(name, id);
    m_customer->setCurrentIndex(m_customer->findText(name, Qt::MatchExactly));
}

std::optional<PanelRefusal> CInspectionInfoView::refusal() const
{
    // nullopt means the rules found nothing to refuse.
    return InspectionPanelRules::check(values());
}

QWidget *CInspectionInfoView::panelWidget(PanelField field) const
{
    switch (field) {
    case PanelField::Customer:
        return m_customer;
    case PanelField::SerialNumber:
        return m_serial;
    case PanelField::Specification:
        return m_specification;
    case PanelField::Inspector:
        return m_inspector;
    case PanelField::ManufacturingMonth:
        return m_mfgMonth;
    case PanelField::ManufacturingYear:
        return m_mfgYear;
    case PanelField::LastHydroMonth:
        return m_hydroMonth;
    case PanelField::LastHydroYear:
        return m_hydroYear;
    case PanelField::LastEddyCurrentMonth:
        return m_eddyMonth;
    case PanelField::LastEddyCurrentYear:
        return m_eddyYear;
    case PanelField::Manufacturer:
        return m_manufacturer;
    case PanelField::CustomerTrackingNumber:
        return m_tracking;
    // Enum values that have no widget on this panel give null.
    default:
        return nullptr;
    }
}

void CInspectionInfoView::setEddyCurrentEnabled(bool on)
{
    // The eddy dates are editable only while no trace is recorded and the box is checked. Both
    // callers pass the check box's present state.
    const bool editable = !m_traceRecorded;
    m_eddyMonth->setEnabled(editable && on);
    m_eddyYear->setEnabled(editable && on);
}

void CInspectionInfoView::setValues(const InspectionPanelValues &v)
{
    m_customer->setEditText(v.customer);
    m_serial->setText(v.serialNumber);
    m_specification->setEditText(v.specification);
    // A non-editable inspector list can only select an entry; a name that is not in it gives
    // findText -1, which leaves no entry selected.
    if (m_inspector->isEditable())
        m_inspector->setEditText(v.inspector);
    else
        m_inspector->setCurrentIndex(m_inspector->findText(v.inspector, Qt::MatchExactly));
    m_mfgMonth->setText(v.manufacturingMonth);
    m_mfgYear->setText(v.manufacturingYear);
    m_hydroMonth->setText(v.lastHydroMonth);
    m_hydroYear->setText(v.lastHydroYear);
    // setChecked fires toggled, which may clear the dates, so the month and year are written after
    // it; with the box off they are written blank.
    m_eddyChecked->setChecked(v.lastEddyCurrentChecked);
    m_eddyMonth->setText(v.lastEddyCurrentChecked ? v.lastEddyCurrentMonth : QString());
    m_eddyYear->setText(v.lastEddyCurrentChecked ? v.lastEddyCurrentYear : QString());
    m_manufacturer->setEditText(v.manufacturer);
    m_tracking->setText(v.customerTrackingNumber);
    showStatus(v);
}

InspectionPanelValues CInspectionInfoView::values() const
{
    InspectionPanelValues v;
    v.customer = m_customer->currentText();
    v.serialNumber = m_serial->text();
    v.specification = m_specification->currentText();
    v.inspector = m_inspector->currentText();
    v.manufacturingMonth = m_mfgMonth->text();
    v.manufacturingYear = m_mfgYear->text();
    v.lastHydroMonth = m_hydroMonth->text();
    v.lastHydroYear = m_hydroYear->text();
    v.lastEddyCurrentChecked = m_eddyChecked->isChecked();
    v.lastEddyCurrentMonth = m_eddyMonth->text();
    v.lastEddyCurrentYear = m_eddyYear->text();
    v.manufacturer = m_manufacturer->currentText();
    v.customerTrackingNumber = m_tracking->text();
    readStatus(v);
    return v;
}

void CInspectionInfoView::setTraceRecorded(bool recorded)
{
    m_traceRecorded = recorded;
    // The eddy month and year are not in this list. setEddyCurrentEnabled handles them afterwards,
    // and it reads m_traceRecorded, so that flag has to be set first.
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_customer, m_serial, m_specification, m_inspector, m_mfgMonth, m_mfgYear,
             m_hydroMonth, m_hydroYear, m_eddyChecked, m_manufacturer, m_tracking})
        w->setEnabled(!recorded);
    setEddyCurrentEnabled(m_eddyChecked->isChecked());
}

} // namespace helixor

namespace helixor
{

void CInspectionInfoView::showDocument(const DocumentFields &fields, const QString &trackingNumber)
{
    // Both directions go through InspectionPanelValues, so the panel's fields are read and written
    // in one place.
    setValues(panelValuesFrom(fields, trackingNumber));
}

void CInspectionInfoView::storeInto(DocumentFields &fields, QString &trackingNumber) const
{
    const InspectionPanelValues v = values();
    storePanelValues(v, fields);
    // The tracking number is returned separately from the document fields.
    trackingNumber = v.customerTrackingNumber;
}

QWidget *CInspectionInfoView::fieldWidget(RecordingControl::Field field) const
{
    switch (field) {
    case RecordingControl::Field::CustomerName:
        return m_customer;
    case RecordingControl::Field::SerialNumber:
        return m_serial;
    case RecordingControl::Field::Manufacturer:
        return m_manufacturer;
    case RecordingControl::Field::Specification:
        return m_specification;
    }
    // Reached only for a value outside the four listed fields.
    return nullptr;
}

} // namespace helixor
