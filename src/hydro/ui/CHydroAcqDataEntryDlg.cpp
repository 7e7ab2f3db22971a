/*
 * Shows a HydroDataEntryStation as the cylinder data entry window: the cylinder fields, a lockable
 * description group, the visual inspection result buttons and the log. Each action copies the
 * widgets into the station's fields (takeFields), calls one station method, then copies the fields
 * back and sets every widget's enabled state from the station (showFields), so the station decides
 * what may be edited. After a refusal, focusProblem moves the cursor to the field the station
 * names. The function keys shown on the buttons work from anywhere in the window through
 * keyPressEvent, and a hand off closes the dialog with the HandOff result.
 */
#include "hydro/ui/CHydroAcqDataEntryDlg.h"

#include "hydro/HydroStationData.h"
#include "hydro/ui/CValveLookupDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace helixor
{

namespace
{

// The list is editable but does not add typed text as an item, so a value that is not in the list
// stays only as edit text.
QComboBox *pickBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(16);
    return box;
}

// Refilling keeps the typed text: the index becomes the matching item, or -1 when the text is not
// in the new list, and the edit text is restored either way.
void fill(QComboBox *box, const QStringList &values)
{
    const QString current = box->currentText();
    box->clear();
    box->addItems(values);
    box->setCurrentIndex(box->findText(current));
    box->setEditText(current);
}

// MatchFixedString matches without regard to case. On a match, the item is selected and shown in
// the list's spelling, so "oxygen" appears as "Oxygen" when the list has that. With no match, the
// text is shown as given and no item is selected.
void setText(QComboBox *box, const QString &text)
{
    const int i = box->findText(text, Qt::MatchFixedString);
    box->setCurrentIndex(i);
    box->setEditText(i >= 0 ? box->itemText(i) : text);
}

// With autoDefault off, Enter presses no button; Enter in the serial field goes to onSerialEntered
// instead.
QPushButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

CHydroAcqDataEntryDlg::CHydroAcqDataEntryDlg(HydroDataEntryStation &station,
                                             CHelixorODBCDatabase *db, Prompter &prompter,
                                             QWidget *parent)
    : QDialog(parent), m_station(station), m_db(db), m_prompter(prompter)
{
    setWindowTitle(HydroDataEntryStation::caption());

    m_serial = new QLineEdit(this);
    m_month = new QLineEdit(this);
    // The validators only limit typing to digits in these ranges; a month such as 13 still passes
    // here.
    m_month->setValidator(new QIntValidator(0, 99, m_month));
    m_month->setMaximumWidth(40);
    m_year = new QLineEdit(this);
    m_year->setValidator(new QIntValidator(0, 9999, m_year));
    m_year->setMaximumWidth(60);
    m_manufacturer = pickBox(this);
    m_valve = new QLineEdit(this);
    m_ree = new QLineEdit(this);
    // REE takes a number from 0 to 1000000 with at most two decimals.
    m_ree->setValidator(new QDoubleValidator(0, 1e6, 2, m_ree));
    m_reeSource = pickBox(this);

    auto *cylinder = new QFormLayout;
    cylinder->addRow(QStringLiteral("Serial #"), m_serial);
    auto *date = new QHBoxLayout;
    date->addWidget(m_month);
    date->addWidget(new QLabel(QStringLiteral("/"), this));
    date->addWidget(m_year);
    date->addStretch();
    cylinder->addRow(QStringLiteral("Mfg. Date (M/Y)"), date);
    cylinder->addRow(QStringLiteral("Mfg."), m_manufacturer);
    cylinder->addRow(QStringLiteral("Valve Tracking No."), m_valve);
    cylinder->addRow(QStringLiteral("REE"), m_ree);
    cylinder->addRow(QStringLiteral("REE Source"), m_reeSource);

    m_group = new QGroupBox(this);
    // The lock box affects only the description group: while it is checked, the group is disabled
    // whatever the station allows.
    m_lock = new QCheckBox(QStringLiteral("Check this box to lock fields in this group"), this);
    m_customer = pickBox(m_group);
    m_customerTracking = new QLineEdit(m_group);
    m_customerTracking->setMaxLength(29);
    m_agency = pickBox(m_group);
    m_specification = pickBox(m_group);
    m_pressure = pickBox(m_group);
    m_size = pickBox(m_group);
    m_gas = pickBox(m_group);
    m_market = pickBox(m_group);
    auto *description = new QFormLayout(m_group);
    description->addRow(QStringLiteral("Customer/Owner"), m_customer);
    description->addRow(QStringLiteral("Customer Tracking Number/ID"), m_customerTracking);
    description->addRow(QStringLiteral("Regulatory Agency"), m_agency);
    description->addRow(QStringLiteral("Specification"), m_specification);
    description->addRow(QStringLiteral("Pressure (psi)"), m_pressure);
    description->addRow(QStringLiteral("Service Size (DIA. X LGTH.)"), m_size);
    description->addRow(QStringLiteral("Gas Service"), m_gas);
    description->addRow(QStringLiteral("Market"), m_market);

    m_visual = new QGroupBox(QStringLiteral("Visual Inspection"), this);
    m_results = new QButtonGroup(this);
    auto *resultRow = new QHBoxLayout;
    // The button ids 0, 1 and 2 are the result values that onResult receives and that
    // keyPressEvent maps F10 to F12 onto.
    const char *results[] = {"Pass (F10)", "Reject (F11)", "Condemn (F12)"};
    for (int r = 0; r < 3; ++r) {
        QPushButton *b = button(QString::fromLatin1(results[r]), m_visual);
        b->setCheckable(true);
        m_results->addButton(b, r);
        resultRow->addWidget(b);
    }
    // The group is exclusive, so checking one result unchecks the other two.
    m_results->setExclusive(true);
    m_comments = new QLineEdit(m_visual);
    auto *visual = new QVBoxLayout(m_visual);
    visual->addLayout(resultRow);
    visual->addWidget(new QLabel(QStringLiteral("Comments (for Reject or Condemn)"), m_visual));
    visual->addWidget(m_comments);

    m_store = button(QStringLiteral("Store Record (F2)"), this);
    m_clear = button(QStringLiteral("Clear All Fields (F5)"), this);
    m_lookupValve = button(QStringLiteral("Lookup Valve (F6)"), this);
    m_handOff = button(QStringLiteral("Inspect with\nHelixor"), this);
    QPushButton *close = button(QStringLiteral("Close"), this);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_store, m_clear, m_lookupValve, m_handOff})
        buttons->addWidget(b);
    // The stretch before Close pushes it to the bottom of the button column.
    buttons->addStretch();
    buttons->addWidget(close);

    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setMinimumHeight(90);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(m_station.person().name, this));
    left->addLayout(cylinder);
    left->addWidget(m_lock);
    left->addWidget(m_group);
    left->addWidget(m_visual);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(buttons);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(new QLabel(QStringLiteral("Log"), this));
    all->addWidget(m_log);

    // Return in the serial field, as a scanner sends after the code, runs the lookup.
    connect(m_serial, &QLineEdit::returnPressed, this, &CHydroAcqDataEntryDlg::onSerialEntered);
    connect(m_results, &QButtonGroup::idClicked, this, &CHydroAcqDataEntryDlg::onResult);
    // Toggling the lock applies the same rule as showFields: the group is enabled only when it is
    // unlocked and the station allows cylinder fields.
    connect(m_lock, &QCheckBox::toggled, this, [this](bool locked) {
        m_group->setEnabled(!locked && m_station.cylinderFieldsEnabled());
    });
    connect(m_store, &QPushButton::clicked, this, &CHydroAcqDataEntryDlg::onStore);
    connect(m_clear, &QPushButton::clicked, this, &CHydroAcqDataEntryDlg::onClear);
    connect(m_lookupValve, &QPushButton::clicked, this, &CHydroAcqDataEntryDlg::onLookupValve);
    connect(m_handOff, &QPushButton::clicked, this, &CHydroAcqDataEntryDlg::onHandOff);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // The lists are filled before showFields, so setText can match the station's values against
    // their items.
    fillLists();
    showFields();
    m_serial->setFocus();
}

void CHydroAcqDataEntryDlg::keyPressEvent(QKeyEvent *event)
{
    // The function keys work from every field, as the button texts say.
    QAbstractButton *target = nullptr;
    // Only unmodified keys are caught; Shift+F2 and other combinations go to the default handling.
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F2:
            target = m_store;
            break;
        case Qt::Key_F5:
            target = m_clear;
            break;
        case Qt::Key_F6:
            target = m_lookupValve;
            break;
        case Qt::Key_F10:
        case Qt::Key_F11:
        case Qt::Key_F12:
            // F10, F11 and F12 have consecutive key codes, so the subtraction gives 0, 1 and 2,
            // the ids of Pass, Reject and Condemn.
            target = m_results->button(event->key() - Qt::Key_F10);
            break;
        default:
            break;
        }
    }
    if (!target) {
        QDialog::keyPressEvent(event);
        return;
    }
    // A disabled or hidden button is not clicked, but the key is still accepted, so it never
    // reaches QDialog.
    if (target->isEnabled() && target->isVisible())
        target->click();
    event->accept();
}

QPushButton *CHydroAcqDataEntryDlg::resultButton(int result) const
{
    // Returns null for any result without a button, meaning anything other than 0 to 2.
    return qobject_cast<QPushButton *>(m_results->button(result));
}

void CHydroAcqDataEntryDlg::fillLists()
{
    using D = HydroStationData::ListType;
    // Each fill keeps the current text, so reloading the lists does not lose typed values.
    fill(m_manufacturer, HydroStationData::pickList(m_db, D::Manufacturers));
    fill(m_reeSource, HydroStationData::pickList(m_db, D::ReeSources));
    fill(m_agency, HydroStationData::pickList(m_db, D::Agencies));
    fill(m_specification, HydroStationData::pickList(m_db, D::Specifications));
    fill(m_pressure, HydroStationData::pickList(m_db, D::WorkingPressures));
    fill(m_size, HydroStationData::pickList(m_db, D::Sizes));
    fill(m_gas, HydroStationData::pickList(m_db, D::Gases));
    fill(m_market, HydroStationData::pickList(m_db, D::Markets));
    // The customers are refilled without keeping the typed text. Each item carries the customer's
    // id as data, which takeFields reads back.
    m_customer->clear();
    for (const HydroStationData::Customer &c : HydroStationData::customers(m_db))
        m_customer->addItem(c.name, c.id);
}

void CHydroAcqDataEntryDlg::takeFields()
{
    HydroEntryFields &f = m_station.fields();
    f.serialNumber = m_serial->text();
    f.month = m_month->text();
    f.year = m_year->text();
    f.manufacturer = m_manufacturer->currentText();
    f.valveTrackingNumber = m_valve->text();
    f.ree = m_ree->text();
    f.reeSource = m_reeSource->currentText();
    f.customer = m_customer->currentText();
    // The customer id comes from a case-insensitive match on the trimmed text; a name that is not
    // in the list gives id 0.
    const int i = m_customer->findText(f.customer.trimmed(), Qt::MatchFixedString);
    f.customerId = i >= 0 ? m_customer->itemData(i).toInt() : 0;
    f.customerTrackingNumber = m_customerTracking->text();
    f.agency = m_agency->currentText();
    f.specification = m_specification->currentText();
    f.pressure = m_pressure->currentText();
    f.size = m_size->currentText();
    f.gas = m_gas->currentText();
    f.market = m_market->currentText();
    f.comments = m_comments->text();
}

void CHydroAcqDataEntryDlg::showFields()
{
    const HydroEntryFields &f = m_station.fields();
    m_serial->setText(f.serialNumber);
    m_month->setText(f.month);
    m_year->setText(f.year);
    setText(m_manufacturer, f.manufacturer);
    m_valve->setText(f.valveTrackingNumber);
    m_ree->setText(f.ree);
    setText(m_reeSource, f.reeSource);
    // A customer name that is not in the list is added with the station's id, so the lookup in
    // takeFields finds that id the next time.
    if (m_customer->findText(f.customer, Qt::MatchFixedString) < 0 && !f.customer.isEmpty())
        m_customer->addItem(f.customer, f.customerId); // added by the store
    setText(m_customer, f.customer);
    m_customerTracking->setText(f.customerTrackingNumber);
    setText(m_agency, f.agency);
    setText(m_specification, f.specification);
    setText(m_pressure, f.pressure);
    setText(m_size, f.size);
    setText(m_gas, f.gas);
    setText(m_market, f.market);
    m_comments->setText(f.comments);
    m_log->setPlainText(m_station.log());

    // The six cylinder fields follow one station flag, while the serial field has its own flag.
    const bool cylinder = m_station.cylinderFieldsEnabled();
    m_serial->setEnabled(m_station.serialEnabled());
    for (QWidget *w : std::initializer_list<QWidget *>{m_month, m_year, m_manufacturer, m_valve,
                                                       m_ree, m_reeSource})
        w->setEnabled(cylinder);
    m_group->setEnabled(cylinder && !m_lock->isChecked());
    // The lock box can be hidden; a check left in it still keeps the group disabled.
    m_lock->setVisible(m_station.lockBoxShown());
    // In DataEntryOnly mode the whole visual group is disabled. In other modes, the result buttons
    // and the comments also depend on their own station flags.
    const bool visual = m_station.mode() != HydroDataEntryStation::DataEntryOnly;
    m_visual->setEnabled(visual);
    for (QAbstractButton *b : m_results->buttons())
        b->setEnabled(visual && m_station.resultEnabled());
    // When the station's result has no button, nothing is checked or unchecked here.
    if (QAbstractButton *b = m_results->button(m_station.result()))
        b->setChecked(true);
    m_comments->setEnabled(visual && m_station.commentsEnabled());
    m_handOff->setEnabled(m_station.handOffEnabled());
}

void CHydroAcqDataEntryDlg::focusProblem()
{
    using F = HydroDataEntryStation::Field;
    // Any field other than these five, including no problem at all, sends focus to the serial
    // field.
    switch (m_station.lastProblem()) {
    case F::Customer:
        m_customer->setFocus();
        break;
    case F::Gas:
        m_gas->setFocus();
        break;
    case F::Market:
        m_market->setFocus();
        break;
    case F::Month:
        m_month->setFocus();
        break;
    case F::Year:
        m_year->setFocus();
        break;
    default:
        m_serial->setFocus();
        break;
    }
}

void CHydroAcqDataEntryDlg::reenter()
{
    // The fields are taken before Reenter, so the station works on what is on screen.
    takeFields();
    m_station.Reenter();
    showFields();
}

void CHydroAcqDataEntryDlg::onSerialEntered()
{
    // A scanner types the code and Enter.
    takeFields();
    // When the station is not in its lookup state, Enter just moves on to the next field instead
    // of looking anything up.
    if (!m_station.lookupState()) {
        focusNextChild();
        return;
    }
    const bool taken = m_station.LookUp();
    showFields();
    // After a successful lookup the cursor waits in the comments; after a failed one it returns to
    // the serial field for the next scan.
    if (taken)
        m_comments->setFocus();
    else
        m_serial->setFocus();
}

void CHydroAcqDataEntryDlg::onResult(int result)
{
    takeFields();
    // For a refused result, the station's fields and flags are shown, and the cursor moves to the
    // field the station names.
    if (!m_station.SetResult(result)) {
        showFields();
        focusProblem();
        return;
    }
    showFields();
    m_comments->setFocus();
}

void CHydroAcqDataEntryDlg::onStore()
{
    takeFields();
    const bool stored = m_station.StoreRecord();
    showFields();
    if (stored)
        m_serial->setFocus();
    else
        focusProblem();
}

void CHydroAcqDataEntryDlg::onClear()
{
    // Nothing is taken from the widgets first, so whatever was typed is discarded unless the
    // station keeps it.
    m_station.ClearAll();
    showFields();
    m_serial->setFocus();
}

void CHydroAcqDataEntryDlg::onHandOff()
{
    takeFields();
    // HandOff is the dialog's result code, so a caller of exec can tell a hand off apart from
    // Close, which rejects.
    if (m_station.HandOff())
        done(HandOff);
    else
        focusProblem();
}

void CHydroAcqDataEntryDlg::onLookupValve()
{
    // Without a database, the valve lookup does nothing.
    if (!m_db)
        return;
    // The lookup runs as a modal dialog; its result is not used, and nothing is copied back into
    // the valve field.
    CValveLookupDlg dialog(*m_db, this);
    dialog.exec();
}

} // namespace helixor
