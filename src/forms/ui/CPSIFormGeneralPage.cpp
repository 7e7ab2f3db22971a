/*
 * The General page of the main inspection form lays out owner and cylinder fields in two group
 * boxes. Each field is bound either to a named field of InspectionFormModel or to a numbered item
 * of the model's form record. load() fills the widgets from the model and store() copies them
 * back; nothing here writes the document. Leaving the serial number field stores the page, runs
 * the model's look-up of earlier inspections through the chooser, and on success reloads only the
 * cylinder fields.
 */
#include "forms/InspectionFormModel.h"
#include "forms/ui/CPSIFormPages.h"
#include "forms/ui/FormWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace helixor
{

using namespace formwidgets;

CPSIFormGeneralPage::CPSIFormGeneralPage(InspectionFormModel &model, const FormLists &lists,
                                         CHelixorDoc *doc, Chooser chooser, QWidget *parent)
    : CPSIFormPage(model, parent), m_lists(lists), m_doc(doc), m_chooser(std::move(chooser)),
      m_name(list(this, "ownerName", true)),
      m_date(datePicker(this, QStringLiteral("MM/dd/yyyy"), QStringLiteral("inspectionDate"))),
      m_serial(line(this, "serialNumber")), m_tracking(line(this, "customerTrackingNumber")),
      m_manufacturer(list(this, "manufacturer")),
      m_mfgDate(datePicker(this, QStringLiteral("MM/yyyy"), QStringLiteral("manufacturingDate"))),
      m_hydroDate(datePicker(this, QStringLiteral("MM/yyyy"), QStringLiteral("currentHydro"))),
      m_agency(list(this, "regulatoryAgency")), m_specification(list(this, "specification")),
      m_gas(list(this, "gas")), m_pressure(list(this, "pressure", true)),
      m_unit(list(this, "pressureUnit")), m_size(list(this, "size")),
      m_volume(list(this, "volume")), m_material(list(this, "material")),
      m_market(list(this, "market")), m_valve(list(this, "valve")), m_color(list(this, "color")),
      m_boot(new QCheckBox(QStringLiteral("Boot"), this)),
      m_backpack(new QCheckBox(QStringLiteral("Backpack"), this)),
      m_valveCover(new QCheckBox(QStringLiteral("Valve Cover"), this))
{
    setObjectName(QStringLiteral("generalPage"));
    // The five owner lines hold form items 1 to 5 in this order, which loadOwner and store both
    // rely on.
    const char *ownerNames[] = {"address", "city", "state", "zip", "phone"};
    for (int i = 0; i < 5; ++i)
        m_owner[i] = line(this, ownerNames[i]);
    // Each unit's item data is the model's unit code (0 PSI, 1 BAR, 2 KPA), which store reads back
    // through currentData.
    m_unit->addItem(QStringLiteral("PSI"), 0);
    m_unit->addItem(QStringLiteral("BAR"), 1);
    m_unit->addItem(QStringLiteral("KPA"), 2);
    m_unit->setMinimumContentsLength(4);
    // The inspection date is shown only; the model's apply leaves it out of the document.
    m_date->setEnabled(false);

    auto *owner = new QGroupBox(QStringLiteral("Cylinder Owner"), this);
    auto *og = new QGridLayout(owner);
    auto label = [](const char *text, QWidget *p) {
        return new QLabel(QString::fromUtf8(text), p);
    };
    og->addWidget(label("Name", owner), 0, 0);
    og->addWidget(m_name, 0, 1, 1, 3);
    og->addWidget(label("Date", owner), 0, 4);
    og->addWidget(m_date, 0, 5);
    og->addWidget(label("Address", owner), 1, 0);
    og->addWidget(m_owner[0], 1, 1, 1, 5);
    og->addWidget(label("City", owner), 2, 0);
    og->addWidget(m_owner[1], 2, 1);
    og->addWidget(label("State", owner), 2, 2);
    og->addWidget(m_owner[2], 2, 3);
    og->addWidget(label("Zip", owner), 2, 4);
    og->addWidget(m_owner[3], 2, 5);
    og->addWidget(label("Phone", owner), 3, 0);
    og->addWidget(m_owner[4], 3, 1);
    og->setColumnStretch(1, 2);
    og->setColumnStretch(3, 1);
    og->setColumnStretch(5, 1);

    auto *info = new QGroupBox(QStringLiteral("Cylinder Information"), this);
    auto *ig = new QGridLayout(info);
    auto *pressure = new QWidget(info);
    auto *ph = new QHBoxLayout(pressure);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->addWidget(m_pressure, 1);
    ph->addWidget(m_unit);
    // Both columns are laid out from these tables, with each label in one grid column and its
    // widget in the next. The check boxes go under the right column, in the row after its last
    // entry.
    const std::pair<const char *, QWidget *> left[] = {{"Serial #", m_serial},
                                                       {"Customer Tracking No.", m_tracking},
                                                       {"Mfg.", m_manufacturer},
                                                       {"Mfg. Date", m_mfgDate},
                                                       {"Current Hydro", m_hydroDate},
                                                       {"Regulatory Agency", m_agency},
                                                       {"Specification", m_specification},
                                                       {"Gas", m_gas}};
    const std::pair<const char *, QWidget *> right[] = {
        {"Pressure", pressure}, {"Size (Dia. x Lgth.)", m_size},
        {"Volume", m_volume},   {"Material", m_material},
        {"Market", m_market},   {"Valve", m_valve},
        {"Color", m_color}};
    int row = 0;
    for (const auto &[text, w] : left) {
        ig->addWidget(label(text, info), row, 0);
        ig->addWidget(w, row++, 1);
    }
    row = 0;
    for (const auto &[text, w] : right) {
        ig->addWidget(label(text, info), row, 2);
        ig->addWidget(w, row++, 3);
    }
    auto *checks = new QHBoxLayout;
    checks->addWidget(m_boot);
    checks->addWidget(m_backpack);
    checks->addWidget(m_valveCover);
    checks->addStretch(1);
    ig->addLayout(checks, row, 2, 1, 2);
    ig->setColumnStretch(1, 1);
    ig->setColumnStretch(3, 1);

    auto *v = new QVBoxLayout(this);
    v->addWidget(owner);
    v->addWidget(info);
    v->addStretch(1);

    // loadOwner is handed to followOwnerName so that the five owner lines can be refilled from
    // form items 1 to 5 of the model.
    followOwnerName(m_name, [this] { loadOwner(); });
    followPressure(m_pressure, m_unit, m_mfgDate);
    // The filter lets the page see the serial number field's events; eventFilter reacts when focus
    // leaves it.
    m_serial->installEventFilter(this);
    // The widgets are filled before applyReadOnly runs, so the read-only state is applied to the
    // loaded values.
    load();
    applyReadOnly();
}

void CPSIFormGeneralPage::loadOwner()
{
    for (int i = 0; i < 5; ++i)
        m_owner[i]->setText(m_model.form.text(i + 1));
}

void CPSIFormGeneralPage::fillLists()
{
    m_name->clear();
    for (const NamedId &c : m_lists.customers)
        m_name->addItem(c.name, c.id);
    // findText gives -1 for a name not in the customer list, which leaves no row current;
    // setEditText then still shows that name.
    m_name->setCurrentIndex(m_name->findText(m_model.customerName, Qt::MatchExactly));
    m_name->setEditText(m_model.customerName);
}

void CPSIFormGeneralPage::loadCylinder()
{
    const QList<QStringList> &v = m_lists.values;
    const CPSIFormData &f = m_model.form;
    // Blocks the manufacturing date picker's signals while its date is set, so loading does not
    // reach what followPressure connected to that picker.
    QSignalBlocker block(m_mfgDate);
    m_serial->setText(m_model.serialNumber);
    m_tracking->setText(f.text(100));
    // value() yields an empty list rather than failing when m_lists.values has no entry at that
    // index.
    fillList(m_manufacturer, v.value(Manufacturer), m_model.manufacturer);
    setPickerDate(m_mfgDate, m_model.manufacturingDate);
    setPickerDate(m_hydroDate, m_model.lastHydroDate);
    fillList(m_agency, v.value(Agency), f.text(95));
    fillList(m_specification, v.value(Specification), m_model.specification);
    fillList(m_gas, v.value(Gas), f.text(12));
    fillList(m_pressure, v.value(Pressure), m_model.pressureText);
    // qBound keeps a stored unit outside 0 to 2 from leaving the unit box without a current item:
    // 5 shows as KPA and -1 as PSI.
    m_unit->setCurrentIndex(qBound(0, m_model.pressureUnit, 2));
    fillList(m_size, v.value(Size), f.text(96));
    fillList(m_volume, v.value(Volume), f.text(6));
    fillList(m_material, v.value(Material), f.text(10));
    fillList(m_market, v.value(Market), f.text(7));
    fillList(m_valve, v.value(Valve), f.text(11));
    fillList(m_color, v.value(Color), f.text(8));
    // Any nonzero stored value ticks the box; store writes back exactly 1 or 0.
    m_boot->setChecked(f.intValue(13) != 0);
    m_backpack->setChecked(f.intValue(14) != 0);
    m_valveCover->setChecked(f.intValue(75) != 0);
}

void CPSIFormGeneralPage::load()
{
    fillLists();
    setPickerDate(m_date, m_model.inspectionDate);
    loadOwner();
    loadCylinder();
}

void CPSIFormGeneralPage::store()
{
    CPSIFormData &f = m_model.form;
    // Only the customer name and serial number are trimmed; the other texts are stored as shown.
    m_model.customerName = m_name->currentText().trimmed();
    for (int i = 0; i < 5; ++i)
        f.setText(i + 1, m_owner[i]->text());
    m_model.serialNumber = m_serial->text().trimmed();
    f.setText(100, m_tracking->text());
    m_model.manufacturer = m_manufacturer->currentText();
    m_model.manufacturingDate = pickerDate(m_mfgDate, m_model.manufacturingDate);
    m_model.lastHydroDate = pickerDate(m_hydroDate, m_model.lastHydroDate);
    f.setText(95, m_agency->currentText());
    m_model.specification = m_specification->currentText();
    f.setText(12, m_gas->currentText());
    // The pressure text goes through the model's setter rather than straight into pressureText.
    m_model.setPressureText(m_pressure->currentText());
    m_model.pressureUnit = m_unit->currentData().toInt();
    f.setText(96, m_size->currentText());
    f.setText(6, m_volume->currentText());
    f.setText(10, m_material->currentText());
    f.setText(7, m_market->currentText());
    f.setText(11, m_valve->currentText());
    f.setText(8, m_color->currentText());
    f.setIntValue(13, m_boot->isChecked() ? 1 : 0);
    f.setIntValue(14, m_backpack->isChecked() ? 1 : 0);
    f.setIntValue(75, m_valveCover->isChecked() ? 1 : 0);
}

bool CPSIFormGeneralPage::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the serial number for another field of the form offers the
    // description of an earlier inspection of the same cylinder.
    if (m_doc && leavesSerial(watched, m_serial, event)) {
        // store() runs first, so the look-up and the later reload work from what the page now
        // shows, including the serial number just typed.
        store();
        // On true only the cylinder fields are refreshed. The owner part and the inspection date
        // keep what the page shows.
        if (m_model.lookupPreviousCylinder(*m_doc, m_chooser))
            loadCylinder();
    }
    // The event always continues to the base filter, so leaving the field goes on as usual whether
    // or not a look-up ran.
    return CPSIFormPage::eventFilter(watched, event);
}

} // namespace helixor
