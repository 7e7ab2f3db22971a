/*
 * Builds the pages of the detailed VIP inspection form and of the simplified hydro form on the
 * CPSIFormPage base, and moves their values between widgets and InspectionFormModel. The General
 * pages fill their combo boxes from FormLists. When a document is given, they also watch the
 * serial field through an event filter, pull an earlier cylinder's description into the model and
 * show it on the page. Question pages are generated from VipFormQuestions, with one exclusive
 * button group per question, keyed by that question's item. Enable rules come from VipFormRules
 * and are applied by each page's applyRules() after a load and after the clicks that affect them.
 */
#include "forms/ui/CVIPFormPages.h"

#include "forms/FormRecords.h"
#include "forms/InspectionFormModel.h"
#include "forms/VipFormRules.h"
#include "forms/ui/FormWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace helixor
{

using namespace formwidgets;

namespace
{

QDateTime secondsToDateTime(qint64 seconds)
{
    // Time items hold seconds since the epoch, which are read as local time.
    return QDateTime::fromSecsSinceEpoch(seconds);
}

// A time item from a date picker: the picked day at the item's time of day.
qint64 pickedSeconds(const QDateEdit *edit, qint64 before)
{
    const QDateTime was = secondsToDateTime(before);
    const DateValue picked = pickerDate(edit, DateValue::fromDateTime(was));
    // An invalid pick, or a pick of the day already stored, returns before unchanged, so its exact
    // time is kept. Only a different day is rebuilt; for example, before on day X at 16:40 and a
    // pick of day Y give day Y at 16:40.
    if (!picked.isValid() || picked.date() == was.date())
        return before;
    return QDateTime(picked.date(), was.time()).toSecsSinceEpoch();
}

void fillCustomers(QComboBox *box, const FormLists &lists, const QString &current)
{
    // Rebuilds the combo from lists.customers, with each id as item data. A name that is not
    // listed selects no row (findText gives -1) but is still shown as the edit text.
    box->clear();
    for (const NamedId &c : lists.customers)
        box->addItem(c.name, c.id);
    box->setCurrentIndex(box->findText(current, Qt::MatchExactly));
    box->setEditText(current);
}

void fillInspectors(QComboBox *box, const FormLists &lists, const QString &current)
{
    // Works like fillCustomers for inspectors, except that the edit text is set only on an
    // editable box. On the simplified page's non-editable list, an unlisted name therefore leaves
    // nothing shown.
    box->clear();
    for (const NamedId &i : lists.inspectors)
        box->addItem(i.name, i.id);
    box->setCurrentIndex(box->findText(current, Qt::MatchExactly));
    if (box->isEditable())
        box->setEditText(current);
}

} // namespace

// --- General (detailed form) --------------------------------------------------

CVIPFormGeneralPage::CVIPFormGeneralPage(InspectionFormModel &model, const FormLists &lists,
                                         CHelixorDoc *doc, Chooser chooser, QWidget *parent)
    : CPSIFormPage(model, parent), m_lists(lists), m_doc(doc), m_chooser(std::move(chooser)),
      m_name(list(this, "ownerName", true)),
      m_date(datePicker(this, QStringLiteral("MM/dd/yyyy"), QStringLiteral("inspectionDate"))),
      m_certification(line(this, "certification")), m_email(line(this, "email")),
      m_invoice(line(this, "invoice")), m_serial(line(this, "serialNumber")),
      m_manufacturer(list(this, "manufacturer")), m_market(list(this, "market")),
      m_material(list(this, "material")), m_color(list(this, "color")),
      m_volume(list(this, "volume")), m_pressure(list(this, "workingPressure")),
      m_agency(list(this, "regulatoryAgency")), m_specification(list(this, "specification")),
      m_valve(list(this, "valve")), m_otherMarket(line(this, "otherMarket")),
      m_otherValve(line(this, "otherValve")),
      m_mfgDate(datePicker(this, QStringLiteral("MM/yyyy"), QStringLiteral("firstHydro"))),
      m_hydroDate(datePicker(this, QStringLiteral("MM/yyyy"), QStringLiteral("currentHydro"))),
      m_boot(check(this, QStringLiteral("Boot"), "boot")),
      m_backpack(check(this, QStringLiteral("Backpack"), "backpack")),
      m_valveCover(check(this, QStringLiteral("Valve Cover"), "valveCover")),
      m_cursory(check(this, QStringLiteral("Passed Cursory Cylinder Evaluation. If no explain"),
                      "passedCursory")),
      m_explanation(line(this, "explanation"))
{
    setObjectName(QStringLiteral("vipGeneralPage"));
    // The owner fields are items 1 to 5 in this order, so m_owner[4] is the phone even though it
    // is laid out on the address row.
    const char *ownerNames[] = {"address", "city", "state", "zip", "phone"};
    for (int i = 0; i < 5; ++i)
        m_owner[i] = line(this, ownerNames[i]);

    auto *customer = new QGroupBox(QStringLiteral("Customer Background"), this);
    auto *c = new QGridLayout(customer);
    c->addWidget(label(customer, QStringLiteral("Name")), 0, 0);
    c->addWidget(m_name, 0, 1, 1, 3);
    c->addWidget(label(customer, QStringLiteral("Date")), 0, 4);
    c->addWidget(m_date, 0, 5);
    c->addWidget(label(customer, QStringLiteral("Address")), 1, 0);
    c->addWidget(m_owner[0], 1, 1, 1, 3);
    c->addWidget(label(customer, QStringLiteral("Phone")), 1, 4);
    c->addWidget(m_owner[4], 1, 5);
    c->addWidget(label(customer, QStringLiteral("City")), 2, 0);
    c->addWidget(m_owner[1], 2, 1);
    c->addWidget(label(customer, QStringLiteral("State")), 2, 2);
    c->addWidget(m_owner[2], 2, 3);
    c->addWidget(label(customer, QStringLiteral("Zip")), 2, 4);
    c->addWidget(m_owner[3], 2, 5);
    c->addWidget(label(customer, QStringLiteral("Cert.  Agency and #")), 3, 0);
    c->addWidget(m_certification, 3, 1);
    c->addWidget(label(customer, QStringLiteral("E-Mail Address")), 3, 2);
    c->addWidget(m_email, 3, 3);
    c->addWidget(label(customer, QStringLiteral("Invoice #")), 3, 4);
    c->addWidget(m_invoice, 3, 5);
    for (int col : {1, 3, 5})
        c->setColumnStretch(col, 1);

    auto *cylinder = new QGroupBox(QStringLiteral("Cylinder Background"), this);
    auto *g = new QGridLayout(cylinder);
    // Each logical column col takes two grid columns, the label at 2*col and the field at 2*col +
    // 1, so col 2 uses grid columns 4 and 5. Only the odd field columns get the stretch below.
    auto add = [&](int row, int col, const QString &text, QWidget *field) {
        g->addWidget(label(cylinder, text), row, col * 2);
        g->addWidget(field, row, col * 2 + 1);
    };
    add(0, 0, QStringLiteral("Serial #"), m_serial);
    add(0, 1, QStringLiteral("Manufacturer"), m_manufacturer);
    add(0, 2, QStringLiteral("Specification"), m_specification);
    add(1, 0, QStringLiteral("Market"), m_market);
    add(1, 1, QStringLiteral("for Other enter"), m_otherMarket);
    add(1, 2, QStringLiteral("Regulatory Agency"), m_agency);
    add(2, 0, QStringLiteral("Material"), m_material);
    add(2, 1, QStringLiteral("Color"), m_color);
    add(2, 2, QStringLiteral("Volume"), m_volume);
    add(3, 0, QStringLiteral("Working Pressure"), m_pressure);
    add(3, 1, QStringLiteral("First Hydro"), m_mfgDate);
    add(3, 2, QStringLiteral("Current Hydro"), m_hydroDate);
    add(4, 0, QStringLiteral("Valve"), m_valve);
    add(4, 1, QStringLiteral("for Other enter"), m_otherValve);
    auto *fitted = new QHBoxLayout;
    fitted->addWidget(m_boot);
    fitted->addWidget(m_backpack);
    fitted->addWidget(m_valveCover);
    fitted->addStretch(1);
    g->addLayout(fitted, 5, 0, 1, 6);
    auto *cursory = new QHBoxLayout;
    cursory->addWidget(m_cursory);
    cursory->addWidget(m_explanation, 1);
    g->addLayout(cursory, 6, 0, 1, 6);
    for (int col : {1, 3, 5})
        g->setColumnStretch(col, 1);

    auto *v = new QVBoxLayout(this);
    v->addWidget(customer);
    v->addWidget(cylinder);
    v->addStretch(1);

    // Typing or choosing an owner name refreshes the address fields (items 1 to 5) through
    // loadOwner once the model has handled the name.
    followOwnerName(m_name, [this] { loadOwner(); });
    // currentTextChanged and toggled also fire for values set by code, so the "other" and
    // explanation fields follow the market, valve and cursory answers even while load() fills
    // them.
    for (QComboBox *box : {m_market, m_valve})
        connect(box, &QComboBox::currentTextChanged, this, [this] { applyRules(); });
    connect(m_cursory, &QCheckBox::toggled, this, [this] { applyRules(); });
    // The page filters its own serial field's events; eventFilter below acts when the user leaves
    // that field.
    m_serial->installEventFilter(this);
    load();
    applyReadOnly();
}

void CVIPFormGeneralPage::loadOwner()
{
    for (int i = 0; i < 5; ++i)
        m_owner[i]->setText(m_model.form.text(i + 1));
}

void CVIPFormGeneralPage::loadCylinder()
{
    // Fills only the cylinder fields. The serial, manufacturer, specification and both dates come
    // from model fields; the rest come from items: 7 market, 10 material, 8 color, 6 volume, 9
    // pressure, 95 agency, 11 valve, 65 and 68 the "other" texts, and 13, 14 and 75 the fitted
    // flags. QList::value gives an empty list for a missing index.
    const QList<QStringList> &v = m_lists.values;
    const CPSIFormData &f = m_model.form;
    m_serial->setText(m_model.serialNumber);
    fillList(m_manufacturer, v.value(Manufacturer), m_model.manufacturer);
    fillList(m_market, v.value(Market), f.text(7));
    fillList(m_material, v.value(Material), f.text(10));
    fillList(m_color, v.value(Color), f.text(8));
    fillList(m_volume, v.value(Volume), f.text(6));
    // The detailed form keeps the working pressure as chosen, unit and all.
    fillList(m_pressure, v.value(Pressure), f.text(9));
    setPickerDate(m_mfgDate, m_model.manufacturingDate);
    setPickerDate(m_hydroDate, m_model.lastHydroDate);
    fillList(m_agency, v.value(Agency), f.text(95));
    fillList(m_specification, v.value(Specification), m_model.specification);
    fillList(m_valve, v.value(Valve), f.text(11));
    m_otherMarket->setText(f.text(65));
    m_otherValve->setText(f.text(68));
    m_boot->setChecked(f.intValue(13) != 0);
    m_backpack->setChecked(f.intValue(14) != 0);
    m_valveCover->setChecked(f.intValue(75) != 0);
}

void CVIPFormGeneralPage::load()
{
    const CPSIFormData &f = m_model.form;
    // Customer, date and owner fields come first, then the cylinder, then the cursory answer.
    // applyRules runs last so the enabling matches every loaded value.
    fillCustomers(m_name, m_lists, m_model.customerName);
    setPickerDate(m_date, m_model.inspectionDate);
    loadOwner();
    m_certification->setText(f.text(62));
    m_email->setText(f.text(64));
    m_invoice->setText(f.text(63));
    loadCylinder();
    m_cursory->setChecked(f.intValue(66) != 0);
    m_explanation->setText(f.text(67));
    applyRules();
}

void CVIPFormGeneralPage::applyRules()
{
    const bool editable = m_model.isEnabled(InspectionFormModel::Control::Fields);
    // The inspection date is disabled whatever the model allows.
    m_date->setEnabled(false);
    // Each "other" field and the explanation need both an editable form and the rule's consent.
    // Testing editable here keeps them disabled on a read-only form, even when applyRules runs
    // after applyReadOnly because a value changed.
    m_otherMarket->setEnabled(editable && VipFormRules::otherTextEnabled(m_market->currentText()));
    m_otherValve->setEnabled(editable && VipFormRules::otherTextEnabled(m_valve->currentText()));
    m_explanation->setEnabled(editable && VipFormRules::explanationEnabled(m_cursory->isChecked()));
}

void CVIPFormGeneralPage::store()
{
    CPSIFormData &f = m_model.form;
    // Writes back to the same places that load and loadCylinder read. Only the customer name and
    // the serial are trimmed; the other texts are stored as shown.
    m_model.customerName = m_name->currentText().trimmed();
    for (int i = 0; i < 5; ++i)
        f.setText(i + 1, m_owner[i]->text());
    f.setText(62, m_certification->text());
    f.setText(64, m_email->text());
    f.setText(63, m_invoice->text());
    m_model.serialNumber = m_serial->text().trimmed();
    m_model.manufacturer = m_manufacturer->currentText();
    f.setText(7, m_market->currentText());
    f.setText(65, m_otherMarket->text());
    f.setText(10, m_material->currentText());
    f.setText(8, m_color->currentText());
    f.setText(6, m_volume->currentText());
    f.setText(9, m_pressure->currentText());
    m_model.manufacturingDate = pickerDate(m_mfgDate, m_model.manufacturingDate);
    m_model.lastHydroDate = pickerDate(m_hydroDate, m_model.lastHydroDate);
    f.setText(95, m_agency->currentText());
    m_model.specification = m_specification->currentText();
    f.setText(11, m_valve->currentText());
    f.setText(68, m_otherValve->text());
    f.setIntValue(13, m_boot->isChecked() ? 1 : 0);
    f.setIntValue(14, m_backpack->isChecked() ? 1 : 0);
    f.setIntValue(75, m_valveCover->isChecked() ? 1 : 0);
    f.setIntValue(66, m_cursory->isChecked() ? 1 : 0);
    f.setText(67, m_explanation->text());
}

bool CVIPFormGeneralPage::eventFilter(QObject *watched, QEvent *event)
{
    // When the serial field is left (as leavesSerial decides) and a document exists, everything is
    // stored first. The look-up then uses the on-screen serial, and nothing typed is lost when
    // loadCylinder overwrites the cylinder fields with the earlier inspection's. The owner fields
    // are not reloaded. The event always goes on to the base filter.
    if (m_doc && leavesSerial(watched, m_serial, event)) {
        store();
        if (m_model.lookupPreviousCylinder(*m_doc, m_chooser)) {
            loadCylinder();
            applyRules();
        }
    }
    return CPSIFormPage::eventFilter(watched, event);
}

// --- Question pages ---------------------------------------------------------

CVIPFormQuestionPage::CVIPFormQuestionPage(InspectionFormModel &model, VipFormQuestions::Page page,
                                           QWidget *parent)
    : CPSIFormPage(model, parent), m_questions(VipFormQuestions::onPage(page))
{
    using namespace VipFormQuestions;
    // The object name uses the page title in lower case; for example, a title "Valve" would give
    // "vipvalvePage".
    setObjectName(QStringLiteral("vip%1Page").arg(pageTitle(page).toLower()));
    auto *content = new QWidget;
    auto *grid = new QGridLayout(content);
    const QStringList headings{
        QStringLiteral("Follow the questions below to take appropriate action"),
        QStringLiteral("Proceed"), QStringLiteral("Take Action"),
        QStringLiteral("Action Required")};
    for (int col = 0; col < headings.size(); ++col) {
        auto *heading = label(content, headings[col]);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        grid->addWidget(heading, 0, col);
    }
    int row = 1;
    for (size_t q = 0; q < m_questions.size(); ++q) {
        const Question &question = m_questions[q];
        // One exclusive group spans both answer columns, so picking a Proceed answer clears a Take
        // Action answer. Each button's id is its Answer value, and that id is what the question's
        // item stores.
        auto *group = new QButtonGroup(this);
        group->setObjectName(QStringLiteral("question%1").arg(question.item));
        grid->addWidget(label(content, question.text), row, 0);
        for (int column : {1, 2}) {
            auto *cell = new QVBoxLayout;
            // Column 1 stacks the question's proceed answers and column 2 its takeAction answers,
            // each with a stretch below.
            for (Answer a : column == 1 ? question.proceed : question.takeAction) {
                auto *b = new QRadioButton(answerWord(a), content);
                b->setObjectName(QStringLiteral("answer%1_%2").arg(question.item).arg(int(a)));
                group->addButton(b, int(a));
                cell->addWidget(b);
            }
            cell->addStretch(1);
            grid->addLayout(cell, row, column);
        }
        grid->addWidget(label(content, question.advice), row, 3);
        // m_answers[q] belongs to m_questions[q]; load() and store() depend on this shared order.
        m_answers.append(group);
        ++row;
    }
    // The extra Internal page texts are plain labels, with no answers and nothing stored.
    if (page == Page::Internal) {
        for (const QString &text : unansweredInternalQuestions())
            grid->addWidget(label(content, text), row++, 0);
    }
    if (page == Page::Valve) {
        auto *box = new QGroupBox(QStringLiteral("Check All that Apply"), content);
        auto *v = new QVBoxLayout(box);
        // Each box maps to one item, stored as 1 or 0. The list order is the display order, not
        // item order: 35, 36, 76, 37, 61.
        const std::pair<const char *, int> parts[] = {{"Burst Disk Replaced", 35},
                                                      {"O-Ring Replaced (Tank to Valve)", 36},
                                                      {"O-Ring Replaced (Valve to Regulator)", 76},
                                                      {"Dip Tube Replaced", 37},
                                                      {"Valve Replaced or Overhauled", 61}};
        for (const auto &[text, item] : parts) {
            auto *c = new QCheckBox(QLatin1String(text), box);
            c->setObjectName(QStringLiteral("replaced%1").arg(item));
            v->addWidget(c);
            m_applies.append({c, item});
        }
        grid->addWidget(box, row++, 0, 1, 4);
    }
    grid->setColumnStretch(0, 4);
    grid->setColumnStretch(3, 4);
    // The row after the last one takes all the spare height, which keeps the questions at the top.
    grid->setRowStretch(row, 1);
    // The content goes in a frameless scroll area that sizes it to its own width, so a tall list
    // of questions scrolls inside the tab.
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    load();
    applyReadOnly();
}

void CVIPFormQuestionPage::load()
{
    for (size_t q = 0; q < m_questions.size(); ++q)
        setRadio(m_answers[int(q)], m_model.form.intValue(m_questions[q].item));
    for (const auto &[box, item] : m_applies)
        box->setChecked(m_model.form.intValue(item) != 0);
}

void CVIPFormQuestionPage::store()
{
    CPSIFormData &f = m_model.form;
    for (size_t q = 0; q < m_questions.size(); ++q) {
        const int item = m_questions[q].item;
        // The item's stored answer is read as radioValue's second argument before it is
        // overwritten.
        f.setIntValue(item, radioValue(m_answers[int(q)], f.intValue(item)));
    }
    for (const auto &[box, item] : m_applies)
        f.setIntValue(item, box->isChecked() ? 1 : 0);
}

// --- Condition (detailed form) ---------------------------------------------

CVIPFormCondition::CVIPFormCondition(InspectionFormModel &model, const FormLists &lists,
                                     QWidget *parent)
    : CPSIFormPage(model, parent), m_lists(lists), m_assessment(new QPlainTextEdit(this)),
      m_otherAction(line(this, "otherAction")),
      m_marginalSticker(check(this, QStringLiteral("Sticker Affixed"), "marginalSticker")),
      m_marginalDate(
          datePicker(this, QStringLiteral("MM/dd/yyyy"), QStringLiteral("marginalDate"))),
      m_recommendation(line(this, "recommendation")),
      m_recommendationLabel(label(this, QStringLiteral("Recommendation:"))),
      m_allDone(check(this,
                      QStringLiteral("All ACTIONS specified where completed to acceptable levels"),
                      "allActionsDone")),
      m_acceptableSticker(check(this, QStringLiteral("Sticker Affixed"), "acceptableSticker")),
      m_acceptableDate(
          datePicker(this, QStringLiteral("MM/dd/yyyy"), QStringLiteral("acceptableDate"))),
      m_inspector(list(this, "inspectorName", true)), m_number(line(this, "psiNumber"))
{
    setObjectName(QStringLiteral("vipConditionPage"));
    m_assessment->setObjectName(QStringLiteral("assessment"));
    auto *box = new QGroupBox(QStringLiteral("Cylinder Condition"), this);
    auto *v = new QVBoxLayout(box);
    auto *assessment = new QGroupBox(QStringLiteral("Assessment of Cylinder Condition"), box);
    auto *a = new QVBoxLayout(assessment);
    m_assessment->setMaximumHeight(80);
    a->addWidget(m_assessment);
    v->addWidget(assessment);

    auto *grid = new QGridLayout;
    m_condition = new QButtonGroup(this);
    m_condition->setObjectName(QStringLiteral("condition"));
    // Button ids 0, 1 and 2 are Unacceptable, Marginal and Acceptable. Each button sits on the
    // same grid row as the controls it governs: the actions in row 0, the marginal row in row 1
    // and the acceptable row in row 2.
    const QStringList conditions{QStringLiteral("Unacceptable    ACTION TO TAKE:"),
                                 QStringLiteral("Marginal"), QStringLiteral("Acceptable")};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(conditions[i], box);
        b->setObjectName(QStringLiteral("condition%1").arg(i));
        m_condition->addButton(b, i);
        grid->addWidget(b, i, 0, Qt::AlignTop);
    }
    auto *actions = new QHBoxLayout;
    m_action =
        radioRow(box, actions,
                 {QStringLiteral("Condemn and Dispose"), QStringLiteral("Condemn and Return"),
                  QStringLiteral("Tumble"), QStringLiteral("Hydro"), QStringLiteral("Other")},
                 "action");
    // The other-action field takes the spare width after the five action buttons.
    actions->addWidget(m_otherAction, 1);
    grid->addLayout(actions, 0, 1);
    auto *marginal = new QHBoxLayout;
    marginal->addWidget(m_marginalSticker);
    marginal->addWidget(m_marginalDate);
    marginal->addWidget(m_recommendationLabel);
    marginal->addWidget(m_recommendation, 1);
    grid->addLayout(marginal, 1, 1);
    auto *acceptable = new QHBoxLayout;
    acceptable->addWidget(m_allDone);
    acceptable->addWidget(m_acceptableSticker);
    acceptable->addWidget(m_acceptableDate);
    acceptable->addStretch(1);
    grid->addLayout(acceptable, 2, 1);
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(inspectorRows(m_inspector, m_number));
    layout->addStretch(1);

    // idClicked fires on clicks but not on setChecked, so load() calls applyRules itself after
    // setting the groups.
    connect(m_condition, &QButtonGroup::idClicked, this, [this] { applyRules(); });
    connect(m_action, &QButtonGroup::idClicked, this, [this] { applyRules(); });
    followInspector(m_inspector, m_lists, m_number);
    load();
    applyReadOnly();
}

void CVIPFormCondition::load()
{
    const CPSIFormData &f = m_model.form;
    // Item 69 is the assessment, 74 the condition, 70 the action, 44 the other-action text, 40 and
    // 41 the marginal sticker and its date, 43 the recommendation, 71 the all-done flag, and 73
    // and 72 the acceptable sticker and its date.
    m_assessment->setPlainText(f.text(69));
    setRadio(m_condition, f.intValue(74));
    setRadio(m_action, f.intValue(70));
    m_otherAction->setText(f.text(44));
    m_marginalSticker->setChecked(f.intValue(40) != 0);
    setPickerDate(m_marginalDate, DateValue::fromDateTime(secondsToDateTime(f.timeValue(41))));
    m_recommendation->setText(f.text(43));
    m_allDone->setChecked(f.intValue(71) != 0);
    m_acceptableSticker->setChecked(f.intValue(73) != 0);
    setPickerDate(m_acceptableDate, DateValue::fromDateTime(secondsToDateTime(f.timeValue(72))));
    fillInspectors(m_inspector, m_lists, m_model.inspectorName);
    m_number->setText(m_model.formNumber);
    applyRules();
}

void CVIPFormCondition::applyRules()
{
    if (!m_model.isEnabled(InspectionFormModel::Control::Fields))
        return; // a stored inspection stays read-only
    // conditionEnabling turns the two answers into four switches: the action buttons, the
    // other-action field, the marginal row with its label, and the acceptable row.
    const auto e =
        VipFormRules::conditionEnabling(radioValue(m_condition, 3), radioValue(m_action, 3));
    for (QAbstractButton *b : m_action->buttons())
        b->setEnabled(e.actions);
    m_otherAction->setEnabled(e.otherAction);
    // The casts give the braced list a single element type, QWidget*, so the loop can run over it.
    for (QWidget *w :
         {static_cast<QWidget *>(m_marginalSticker), static_cast<QWidget *>(m_marginalDate),
          static_cast<QWidget *>(m_recommendation), static_cast<QWidget *>(m_recommendationLabel)})
        w->setEnabled(e.marginalRow);
    for (QWidget *w :
         {static_cast<QWidget *>(m_allDone), static_cast<QWidget *>(m_acceptableSticker),
          static_cast<QWidget *>(m_acceptableDate)})
        w->setEnabled(e.acceptableRow);
}

void CVIPFormCondition::store()
{
    CPSIFormData &f = m_model.form;
    f.setText(69, m_assessment->toPlainText());
    f.setIntValue(74, radioValue(m_condition, f.intValue(74)));
    f.setIntValue(70, radioValue(m_action, f.intValue(70)));
    f.setText(44, m_otherAction->text());
    f.setIntValue(40, m_marginalSticker->isChecked() ? 1 : 0);
    // Items 41 and 72 change only when a different valid day is picked, as pickedSeconds decides.
    // The texts are stored untrimmed, while the inspector name and number are trimmed.
    f.setTimeValue(41, pickedSeconds(m_marginalDate, f.timeValue(41)));
    f.setText(43, m_recommendation->text());
    f.setIntValue(71, m_allDone->isChecked() ? 1 : 0);
    f.setIntValue(73, m_acceptableSticker->isChecked() ? 1 : 0);
    f.setTimeValue(72, pickedSeconds(m_acceptableDate, f.timeValue(72)));
    m_model.inspectorName = m_inspector->currentText().trimmed();
    m_model.formNumber = m_number->text().trimmed();
}

// --- General (simplified hydro form) -----------------------------------------

CSimpleHydroFormGeneralPage::CSimpleHydroFormGeneralPage(
    InspectionFormModel &model, const FormLists &lists, CHelixorDoc *doc, Chooser chooser,
    std::function<void(int, const QString &)> testerChosen, QWidget *parent)
    : CPSIFormPage(model, parent), m_lists(lists), m_doc(doc), m_chooser(std::move(chooser)),
      m_testerChosen(std::move(testerChosen)), m_name(list(this, "ownerName", true)),
      m_date(datePicker(this, QStringLiteral("MM/dd/yyyy"), QStringLiteral("inspectionDate"))),
      m_serial(line(this, "serialNumber")), m_manufacturer(list(this, "manufacturer")),
      m_mfgDate(datePicker(this, QStringLiteral("MM/yyyy"), QStringLiteral("manufacturingDate"))),
      m_agency(list(this, "regulatoryAgency")), m_specification(list(this, "specification")),
      m_pressure(list(this, "pressure", true)), m_unit(list(this, "pressureUnit")),
      m_size(list(this, "size")),
      m_commentsLabel(label(this, QStringLiteral("Comments (for Reject or Condemn)"))),
      m_comments(line(this, "comments")), m_inspector(list(this, "inspectorName"))
{
    setObjectName(QStringLiteral("simpleGeneralPage"));
    // The unit rows carry 0, 1 and 2 as item data at rows 0, 1 and 2, so the row index set by
    // followPressure and loadCylinder matches the data that store() reads.
    m_unit->addItem(QStringLiteral("PSI"), 0);
    m_unit->addItem(QStringLiteral("BAR"), 1);
    m_unit->addItem(QStringLiteral("KPA"), 2);

    auto *owner = new QGroupBox(QStringLiteral("Cylinder Owner"), this);
    auto *o = new QGridLayout(owner);
    o->addWidget(label(owner, QStringLiteral("Name")), 0, 0);
    o->addWidget(m_name, 0, 1);
    o->addWidget(label(owner, QStringLiteral("Date")), 0, 2);
    o->addWidget(m_date, 0, 3);
    o->setColumnStretch(1, 1);

    auto *info = new QGroupBox(QStringLiteral("Cylinder Information"), this);
    auto *g = new QGridLayout(info);
    auto add = [&](int row, int col, const QString &text, QWidget *field) {
        g->addWidget(label(info, text), row, col * 2);
        g->addWidget(field, row, col * 2 + 1);
    };
    add(0, 0, QStringLiteral("Serial #"), m_serial);
    add(0, 1, QStringLiteral("Mfg."), m_manufacturer);
    add(1, 0, QStringLiteral("Mfg. Date"), m_mfgDate);
    add(1, 1, QStringLiteral("Regulatory Agency"), m_agency);
    add(2, 0, QStringLiteral("Specification"), m_specification);
    auto *pressure = new QHBoxLayout;
    pressure->addWidget(m_pressure, 1);
    pressure->addWidget(m_unit);
    g->addWidget(label(info, QStringLiteral("Pressure")), 2, 2);
    g->addLayout(pressure, 2, 3);
    add(3, 0, QStringLiteral("Size (Dia. x Lgth.)"), m_size);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto *visual = new QGroupBox(QStringLiteral("Visual Inspection"), this);
    auto *vis = new QGridLayout(visual);
    auto *verdicts = new QHBoxLayout;
    // choose and keyPressEvent treat verdict ids 0, 1 and 2 as Pass, Reject and Condemn, matching
    // the F10 to F12 hints in these labels.
    m_verdict = radioRow(visual, verdicts,
                         {QStringLiteral("Pass (F10)"), QStringLiteral("Reject (F11)"),
                          QStringLiteral("Condemn (F12)")},
                         "verdict");
    verdicts->addStretch(1);
    vis->addLayout(verdicts, 0, 0, 1, 2);
    vis->addWidget(m_commentsLabel, 1, 0);
    vis->addWidget(m_comments, 1, 1);
    vis->addWidget(label(visual, QStringLiteral("Inspector's Name")), 2, 0);
    vis->addWidget(m_inspector, 2, 1);
    vis->setColumnStretch(1, 1);

    auto *v = new QVBoxLayout(this);
    v->addWidget(owner);
    v->addWidget(info);
    v->addWidget(visual);
    v->addStretch(1);

    // An empty reload: this page has no owner particulars to show again.
    followOwnerName(m_name, {});
    followPressure(m_pressure, m_unit, m_mfgDate);
    connect(m_verdict, &QButtonGroup::idClicked, this, [this](int id) { choose(id); });
    // Only a choice from the list reaches testerChosen, which gets the inspector's id and name.
    // The callback may be empty, and the index must fall inside m_lists.inspectors.
    connect(m_inspector, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_lists.inspectors.size() && m_testerChosen)
            m_testerChosen(m_lists.inspectors[index].id, m_lists.inspectors[index].name);
    });
    m_serial->installEventFilter(this);
    load();
    applyReadOnly();
}

void CSimpleHydroFormGeneralPage::loadCylinder()
{
    const QList<QStringList> &v = m_lists.values;
    const CPSIFormData &f = m_model.form;
    // Blocks the manufacturing-date picker's signals while it is filled, so setPickerDate does not
    // feed the model's own date back through setManufacturingDate. The block ends when the
    // function returns.
    QSignalBlocker block(m_mfgDate);
    m_serial->setText(m_model.serialNumber);
    fillList(m_manufacturer, v.value(Manufacturer), m_model.manufacturer);
    setPickerDate(m_mfgDate, m_model.manufacturingDate);
    fillList(m_agency, v.value(Agency), f.text(95));
    fillList(m_specification, v.value(Specification), m_model.specification);
    fillList(m_pressure, v.value(Pressure), m_model.pressureText);
    // qBound keeps the row within 0 to 2, so a stored unit of 5 shows KPA and -1 shows PSI.
    m_unit->setCurrentIndex(qBound(0, m_model.pressureUnit, 2));
    fillList(m_size, v.value(Size), f.text(96));
}

void CSimpleHydroFormGeneralPage::load()
{
    const CPSIFormData &f = m_model.form;
    fillCustomers(m_name, m_lists, m_model.customerName);
    setPickerDate(m_date, m_model.inspectionDate);
    m_date->setEnabled(false);
    loadCylinder();
    // load() writes into the model as well: the verdict and comments are derived from item 39, and
    // the comments also from item 89, on every load. This replaces any earlier simplifiedChoice
    // and simplifiedComments.
    m_model.simplifiedChoice = VipFormRules::simplifiedChoice(f.intValue(39));
    m_model.simplifiedComments = VipFormRules::simplifiedComments(f.intValue(39), f.text(89));
    setRadio(m_verdict, m_model.simplifiedChoice);
    m_comments->setText(m_model.simplifiedComments);
    // Item 99 holds this form's inspector; when it is empty, the model's inspectorName is shown
    // instead.
    const QString inspector = f.text(99).isEmpty() ? m_model.inspectorName : f.text(99);
    fillInspectors(m_inspector, m_lists, inspector);
    applyRules();
}

void CSimpleHydroFormGeneralPage::applyRules()
{
    // On a read-only form nothing is enabled again, so applyReadOnly's disabling stands.
    if (!m_model.isEnabled(InspectionFormModel::Control::Fields))
        return;
    // Comments are enabled only for Reject (1) and Condemn (2). With nothing checked, checkedId is
    // -1 and they stay disabled.
    const bool comments = m_verdict->checkedId() == 1 || m_verdict->checkedId() == 2;
    m_comments->setEnabled(comments);
    m_commentsLabel->setEnabled(comments);
}

void CSimpleHydroFormGeneralPage::choose(int verdict)
{
    // The button is checked only if it is not checked yet. setChecked does not emit idClicked, so
    // this cannot loop back through the connection that calls choose.
    if (QAbstractButton *b = m_verdict->button(verdict); b && !b->isChecked())
        b->setChecked(true);
    applyRules();
    if (verdict == 1 || verdict == 2)
        m_comments->setFocus(Qt::OtherFocusReason);
}

void CSimpleHydroFormGeneralPage::keyPressEvent(QKeyEvent *event)
{
    // F10, F11 and F12 pick verdicts 0, 1 and 2, but only while that button is enabled. On a
    // read-only form, where applyReadOnly has disabled the buttons, the keys go on to the base
    // handler.
    const int keys[] = {Qt::Key_F10, Qt::Key_F11, Qt::Key_F12};
    for (int verdict = 0; verdict < 3; ++verdict) {
        QAbstractButton *b = m_verdict->button(verdict);
        if (event->key() == keys[verdict] && b && b->isEnabled()) {
            choose(verdict);
            event->accept();
            return;
        }
    }
    CPSIFormPage::keyPressEvent(event);
}

void CSimpleHydroFormGeneralPage::store()
{
    CPSIFormData &f = m_model.form;
    m_model.customerName = m_name->currentText().trimmed();
    m_model.serialNumber = m_serial->text().trimmed();
    m_model.manufacturer = m_manufacturer->currentText();
    m_model.manufacturingDate = pickerDate(m_mfgDate, m_model.manufacturingDate);
    f.setText(95, m_agency->currentText());
    m_model.specification = m_specification->currentText();
    m_model.setPressureText(m_pressure->currentText());
    m_model.pressureUnit = m_unit->currentData().toInt();
    f.setText(96, m_size->currentText());
    // checkedId is -1 when nothing is chosen, so an unanswered verdict is stored as 0, the same as
    // Pass.
    m_model.simplifiedChoice = qMax(0, m_verdict->checkedId());
    m_model.simplifiedComments = m_comments->text();
    const QString inspector = m_inspector->currentText().trimmed();
    // The trimmed name goes both to item 99 and to the model's inspectorName.
    f.setText(99, inspector);
    m_model.inspectorName = inspector;
}

bool CSimpleHydroFormGeneralPage::eventFilter(QObject *watched, QEvent *event)
{
    if (m_doc && leavesSerial(watched, m_serial, event)) {
        store();
        // Unlike the detailed page, no applyRules follows the reload, because this page's only
        // rule depends on the verdict and loadCylinder does not touch it.
        if (m_model.lookupPreviousCylinder(*m_doc, m_chooser))
            loadCylinder();
    }
    return CPSIFormPage::eventFilter(watched, event);
}

} // namespace helixor
