/*
 * Builds the tab pages of the CPSI inspection sheet and moves values between their widgets and
 * InspectionFormModel. Each page's constructor lays out its widgets, connects the interactive
 * rules to the model, then calls load() and after it applyReadOnly(), so a read-only form's fields
 * are disabled after they have been filled. load() copies numbered items of m_model.form, and a
 * few plain model fields, into the widgets, and store() writes the same items back. The shared
 * CPSIFormPage helpers connect the owner-name, inspector and pressure widgets, so the model
 * changes as the user acts and not only when store() runs.
 */
#include "forms/ui/CPSIFormPages.h"

#include "forms/FormRecords.h"
#include "forms/InspectionFormModel.h"
#include "forms/ui/FormWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace helixor
{

using namespace formwidgets;
using Control = InspectionFormModel::Control;

namespace
{

// The three answers shared by the External, Internal and Threading pages, handed to radioRow in
// this order.
const QStringList kComparison = {QStringLiteral("Acceptable"), QStringLiteral("Marginal"),
                                 QStringLiteral("Unacceptable")};

// "Comparison to standards:" with its three answers, added to a grid row.
QButtonGroup *comparisonRow(QWidget *parent, QGridLayout *grid, int row)
{
    grid->addWidget(label(parent, QStringLiteral("Comparison to standards:")), row, 0);
    auto *h = new QHBoxLayout;
    QButtonGroup *g = radioRow(parent, h, kComparison, "comparison");
    h->addStretch(1);
    // The answers span grid columns 1 and 2 (one row, two columns), so they line up under the
    // page's wide fields; the stretch added before this keeps the buttons packed to the left.
    grid->addLayout(h, row, 1, 1, 2);
    return g;
}

// Wraps a page in one titled group box and returns the box's grid for the caller to fill. The
// stretch under the box keeps it at the top when the tab is taller than its contents.
QGridLayout *pageGroup(QWidget *page, const QString &title)
{
    auto *box = new QGroupBox(title, page);
    auto *grid = new QGridLayout(box);
    // Column 1 takes the spare width, and that is the column where each page puts its entry
    // fields.
    grid->setColumnStretch(1, 1);
    auto *v = new QVBoxLayout(page);
    v->addWidget(box);
    v->addStretch(1);
    return grid;
}

} // namespace

// Only keeps a reference to the model, so the model must outlive the page; each subclass builds
// its own widgets.
CPSIFormPage::CPSIFormPage(InspectionFormModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
}

void CPSIFormPage::followOwnerName(QComboBox *name, std::function<void()> reload)
{
    // textEdited fires only on user typing, never on setText, so refilling the combo in load()
    // does not reach typeOwnerName. reload may be an empty function, and it is then skipped.
    connect(name->lineEdit(), &QLineEdit::textEdited, this, [this, reload](const QString &text) {
        m_model.typeOwnerName(text);
        if (reload)
            reload();
    });
    // activated fires only when the user picks a row, not on setCurrentIndex, and the picked row's
    // text goes to chooseCustomer.
    connect(name, &QComboBox::activated, this, [this, name, reload](int index) {
        m_model.chooseCustomer(name->itemText(index));
        if (reload)
            reload();
    });
}

void CPSIFormPage::followInspector(QComboBox *inspector, const FormLists &lists, QLineEdit *number)
{
    // lists is captured by reference, so the FormLists object must live as long as the page; the
    // sheet passes its own m_lists member. The bounds check guards the case where the combo holds
    // a row with no matching entry in lists.inspectors, since the row index is used directly as
    // the list index.
    connect(inspector, &QComboBox::activated, this, [this, &lists, number](int index) {
        if (index >= 0 && index < lists.inspectors.size()) {
            m_model.chooseInspector(lists.inspectors[index]);
            // After chooseInspector, the model's formNumber is put into the PSI Number field,
            // replacing whatever was typed there.
            number->setText(m_model.formNumber);
        }
    });
}

void CPSIFormPage::followPressure(QComboBox *pressure, QComboBox *unit, QDateEdit *mfgDate)
{
    // After the model handles the chosen pressure, the combo shows model.pressureText. The unit
    // combo is set to model.pressureUnit as a row index, so the unit rows must be in unit-number
    // order; the simplified page adds PSI, BAR and KPA as 0, 1 and 2.
    connect(pressure, &QComboBox::activated, this, [this, pressure, unit](int index) {
        m_model.choosePressure(pressure->itemText(index));
        pressure->setEditText(m_model.pressureText);
        unit->setCurrentIndex(m_model.pressureUnit);
    });
    // Every keystroke reaches the model, so it already holds the typed text when a unit is chosen
    // later.
    connect(pressure->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString &text) { m_model.setPressureText(text); });
    // The current text is pushed to the model again before the unit change. The unit's item data,
    // not its row, goes to choosePressureUnit, and the combo then shows whatever text the model
    // holds afterwards.
    connect(unit, &QComboBox::activated, this, [this, pressure, unit](int index) {
        m_model.setPressureText(pressure->currentText());
        m_model.choosePressureUnit(unit->itemData(index).toInt());
        pressure->setEditText(m_model.pressureText);
    });
    // dateChanged also fires for dates set by code, so filling the picker reaches the model unless
    // its signals are blocked; the simplified page's loadCylinder blocks them. pickerDate gets the
    // model's current date as its second argument.
    connect(mfgDate, &QDateEdit::dateChanged, this, [this, mfgDate] {
        m_model.setManufacturingDate(pickerDate(mfgDate, m_model.manufacturingDate));
    });
}

// Returns a new grid with no parent; the caller adds it to its own layout, and that layout then
// owns it.
QLayout *CPSIFormPage::inspectorRows(QComboBox *inspector, QLineEdit *number)
{
    auto *who = new QGridLayout;
    who->addWidget(label(this, QStringLiteral("Inspector's Name")), 0, 0);
    who->addWidget(inspector, 0, 1);
    who->addWidget(label(this, QStringLiteral("PSI Number")), 1, 0);
    who->addWidget(number, 1, 1);
    who->setColumnStretch(1, 1);
    return who;
}

// Does nothing while the model allows field editing. Otherwise it disables every descendant line
// edit, combo box, date edit and button of any kind (check, radio and push buttons alike). A page
// that needs a control usable on a stored inspection must enable it again after this call.
void CPSIFormPage::applyReadOnly()
{
    if (m_model.isEnabled(Control::Fields))
        return;
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
            qobject_cast<QAbstractButton *>(w) || qobject_cast<QDateEdit *>(w))
            w->setEnabled(false);
    }
}

// --- External --------------------------------------------------------------

CPSIFormExternalPage::CPSIFormExternalPage(InspectionFormModel &model, QWidget *parent)
    : CPSIFormPage(model, parent),
      m_heat(check(this, QStringLiteral("Evidence of Heat Damage (re-painting)"), "heatDamage")),
      m_odor(check(this, QStringLiteral("Odor"), "odor")),
      m_bulges(check(this, QStringLiteral("Evidence of Bulges"), "bulges")),
      m_hammer(check(this,
                     QStringLiteral("If required, steel cylinders only, a hammer-tone test Bell "
                                    "Like."),
                     "hammerTone")),
      m_lineCorrosion(check(this, QStringLiteral("Line corrosion around boot or backpack band(s)"),
                            "lineCorrosion")),
      m_surface(line(this, "exteriorSurface")), m_gouges(line(this, "gouges")),
      m_measure(new QPushButton(QStringLiteral("Measure with Caviton"), this))
{
    setObjectName(QStringLiteral("externalPage"));
    m_measure->setObjectName(QStringLiteral("measureExternal"));
    QGridLayout *g = pageGroup(this, QStringLiteral("External"));
    int row = 0;
    // Four check boxes, one per row, each spanning all three columns; row is 4 when the loop ends.
    for (QCheckBox *c : {m_heat, m_odor, m_bulges, m_hammer})
        g->addWidget(c, row++, 0, 1, 3);
    g->addWidget(label(this, QStringLiteral("Description of Exterior Surface:")), row, 0);
    g->addWidget(m_surface, row++, 1, 1, 2);
    g->addWidget(label(this, QStringLiteral("Location and depth of 0.015\"+ gouges, dings or "
                                            "pits:")),
                 row, 0);
    // The gouges field takes only column 1, so the measure button can sit in column 2 of the same
    // row.
    g->addWidget(m_gouges, row, 1);
    g->addWidget(m_measure, row++, 2);
    g->addWidget(m_lineCorrosion, row++, 0, 1, 3);
    m_comparison = comparisonRow(this, g, row);
    // Sets a 220-pixel minimum for the label column; the Internal and Threading pages use the same
    // value, so their fields start at the same place.
    g->setColumnMinimumWidth(0, 220);

    connect(m_measure, &QPushButton::clicked, this, [this] {
        // store() runs first so the measurement starts from what is on screen. When
        // measureExternal succeeds, only the gouges field is refreshed, from item 20.
        store();
        if (m_model.measureExternal())
            m_gouges->setText(m_model.form.text(20));
    });
    // load() sets the measure button from the ExternalDepth control, and applyReadOnly() may then
    // disable it with everything else on a read-only form.
    load();
    applyReadOnly();
}

void CPSIFormExternalPage::load()
{
    const CPSIFormData &f = m_model.form;
    // Items 15 to 18 and 21 are flags, and any non-zero value checks the box; items 19 and 20 are
    // texts and item 22 holds the comparison answer.
    m_heat->setChecked(f.intValue(15) != 0);
    m_odor->setChecked(f.intValue(16) != 0);
    m_bulges->setChecked(f.intValue(17) != 0);
    m_hammer->setChecked(f.intValue(18) != 0);
    m_surface->setText(f.text(19));
    m_gouges->setText(f.text(20));
    m_lineCorrosion->setChecked(f.intValue(21) != 0);
    setRadio(m_comparison, f.intValue(22));
    m_measure->setEnabled(m_model.isEnabled(Control::ExternalDepth));
}

void CPSIFormExternalPage::store()
{
    CPSIFormData &f = m_model.form;
    // A checked box is stored as 1 and an unchecked one as 0.
    f.setIntValue(15, m_heat->isChecked());
    f.setIntValue(16, m_odor->isChecked());
    f.setIntValue(17, m_bulges->isChecked());
    f.setIntValue(18, m_hammer->isChecked());
    f.setText(19, m_surface->text());
    f.setText(20, m_gouges->text());
    f.setIntValue(21, m_lineCorrosion->isChecked());
    // The stored comparison answer is read as radioValue's second argument before the item is
    // overwritten.
    f.setIntValue(22, radioValue(m_comparison, f.intValue(22)));
}

// --- Internal --------------------------------------------------------------

CPSIFormInternalPage::CPSIFormInternalPage(InspectionFormModel &model, QWidget *parent)
    : CPSIFormPage(model, parent), m_contents(line(this, "contents")),
      m_surface(line(this, "internalSurface")), m_pitting(line(this, "pitting")),
      m_measure(new QPushButton(QStringLiteral("Measure with Caviton"), this)),
      m_summary(summaryBox(this, "pitDepthSummary"))
{
    setObjectName(QStringLiteral("internalPage"));
    m_measure->setObjectName(QStringLiteral("measureInternal"));
    QGridLayout *g = pageGroup(this, QStringLiteral("Internal"));
    g->addWidget(label(this, QStringLiteral("Amount and composition of contents:")), 0, 0);
    g->addWidget(m_contents, 0, 1, 1, 2);
    g->addWidget(label(this, QStringLiteral("Description of Internal Surface:")), 1, 0);
    g->addWidget(m_surface, 1, 1, 1, 2);
    g->addWidget(label(this, QStringLiteral("Location and depth of any pitting:")), 2, 0);
    g->addWidget(m_pitting, 2, 1);
    g->addWidget(m_measure, 2, 2);
    g->addWidget(m_summary, 3, 1, 1, 2);
    // Rows 0 to 3 hold the fields and the summary box, so the comparison answers go in row 4.
    m_comparison = comparisonRow(this, g, 4);
    g->setColumnMinimumWidth(0, 220);

    connect(m_measure, &QPushButton::clicked, this, [this] {
        // Unlike the External page, nothing is stored before measuring. A successful measurement
        // refreshes only the summary box, not the pitting field.
        if (m_model.measureInternal())
            m_summary->setPlainText(m_model.pitDepthSummary());
    });
    load();
    applyReadOnly();
}

void CPSIFormInternalPage::load()
{
    const CPSIFormData &f = m_model.form;
    // Items 23 to 25 are texts and item 26 is the comparison answer. The summary box is rebuilt
    // from the model, not read from an item.
    m_contents->setText(f.text(23));
    m_surface->setText(f.text(24));
    m_pitting->setText(f.text(25));
    setRadio(m_comparison, f.intValue(26));
    m_summary->setPlainText(m_model.pitDepthSummary());
    m_measure->setEnabled(m_model.isEnabled(Control::InternalDepth));
}

void CPSIFormInternalPage::store()
{
    CPSIFormData &f = m_model.form;
    f.setText(23, m_contents->text());
    f.setText(24, m_surface->text());
    f.setText(25, m_pitting->text());
    f.setIntValue(26, radioValue(m_comparison, f.intValue(26)));
}

// --- Threading -------------------------------------------------------------

CPSIFormThreadingPage::CPSIFormThreadingPage(InspectionFormModel &model, QWidget *parent)
    : CPSIFormPage(model, parent), m_threads(line(this, "threads")),
      m_cracks(line(this, "crackAssessment")), m_gland(line(this, "oRingGland")),
      m_video(new QPushButton(QStringLiteral("Record with Iriscam Video"), this)),
      m_summary(summaryBox(this, "videoSummary"))
{
    setObjectName(QStringLiteral("threadingPage"));
    m_video->setObjectName(QStringLiteral("recordVideo"));
    QGridLayout *g = pageGroup(this, QStringLiteral("Threading"));
    g->addWidget(label(this, QStringLiteral("Description of threads:")), 0, 0);
    g->addWidget(m_threads, 0, 1, 1, 2);
    g->addWidget(label(this, QStringLiteral("Crack assessment:")), 1, 0);
    g->addWidget(m_cracks, 1, 1);
    g->addWidget(m_video, 1, 2);
    g->addWidget(m_summary, 2, 1, 1, 2);
    g->addWidget(label(this, QStringLiteral("O-ring Gland:")), 3, 0);
    g->addWidget(m_gland, 3, 1, 1, 2);
    m_comparison = comparisonRow(this, g, 4);
    g->setColumnMinimumWidth(0, 220);

    connect(m_video, &QPushButton::clicked, this, [this] {
        // As on the Internal page, only the summary box is refreshed after a successful recording;
        // no field is stored first.
        if (m_model.recordVideo())
            m_summary->setPlainText(m_model.videoSummary());
    });
    load();
    // applyReadOnly() also disables the video button, so the line after it must keep its place to
    // enable the button again.
    applyReadOnly();
    // The video records of a stored inspection can still be looked at.
    m_video->setEnabled(m_model.isEnabled(Control::Video));
}

void CPSIFormThreadingPage::load()
{
    const CPSIFormData &f = m_model.form;
    // Items 27 to 29 are texts and item 30 is the comparison answer.
    m_threads->setText(f.text(27));
    m_cracks->setText(f.text(28));
    m_gland->setText(f.text(29));
    setRadio(m_comparison, f.intValue(30));
    m_summary->setPlainText(m_model.videoSummary());
    m_video->setEnabled(m_model.isEnabled(Control::Video));
}

void CPSIFormThreadingPage::store()
{
    CPSIFormData &f = m_model.form;
    f.setText(27, m_threads->text());
    f.setText(28, m_cracks->text());
    f.setText(29, m_gland->text());
    f.setIntValue(30, radioValue(m_comparison, f.intValue(30)));
}

// --- Valve -----------------------------------------------------------------

CPSIFormValvePage::CPSIFormValvePage(InspectionFormModel &model, QWidget *parent)
    : CPSIFormPage(model, parent), m_threads(line(this, "valveThreads")),
      m_service(line(this, "serviceNeeded"))
{
    setObjectName(QStringLiteral("valvePage"));
    // A bare grid on the page itself, without pageGroup, so this page has no titled box.
    auto *g = new QGridLayout(this);
    const char *texts[] = {"Burst disc", "O-Ring", "Dip Tube"};
    const char *names[] = {"burstDisc", "oRing", "dipTube"};
    // Row i holds part i's label, text field and Replaced box. Each box's object name is the part
    // name plus "Replaced", for example "burstDiscReplaced".
    for (int i = 0; i < 3; ++i) {
        m_parts[i] = line(this, names[i]);
        m_replaced[i] = check(this, QStringLiteral("Replaced"),
                              qPrintable(QLatin1String(names[i]) + QLatin1String("Replaced")));
        g->addWidget(label(this, QLatin1String(texts[i])), i, 0);
        g->addWidget(m_parts[i], i, 1);
        g->addWidget(m_replaced[i], i, 2);
    }
    g->addWidget(label(this, QStringLiteral("Threads")), 3, 0);
    g->addWidget(m_threads, 3, 1, 1, 2);
    g->addWidget(label(this, QStringLiteral("Service Needed")), 4, 0);
    g->addWidget(m_service, 4, 1, 1, 2);
    g->setColumnStretch(1, 1);
    // Row 5 stays empty and takes all the spare height, which keeps rows 0 to 4 at the top.
    g->setRowStretch(5, 1);
    load();
    applyReadOnly();
}

void CPSIFormValvePage::load()
{
    const CPSIFormData &f = m_model.form;
    for (int i = 0; i < 3; ++i) {
        // Part texts are items 31 to 33 and their Replaced flags are items 35 to 37, with the
        // threads text at item 34 between them. For i = 2 (Dip Tube) the loop uses items 33 and
        // 37.
        m_parts[i]->setText(f.text(31 + i));
        m_replaced[i]->setChecked(f.intValue(35 + i) != 0);
    }
    m_threads->setText(f.text(34));
    m_service->setText(f.text(38));
}

void CPSIFormValvePage::store()
{
    CPSIFormData &f = m_model.form;
    for (int i = 0; i < 3; ++i) {
        f.setText(31 + i, m_parts[i]->text());
        // Mirrors load(): part i's text goes to item 31 + i and its flag, as 1 or 0, to item 35 +
        // i.
        f.setIntValue(35 + i, m_replaced[i]->isChecked() ? 1 : 0);
    }
    f.setText(34, m_threads->text());
    f.setText(38, m_service->text());
}

// --- Condition -------------------------------------------------------------

CPSIFormCondition::CPSIFormCondition(InspectionFormModel &model, const FormLists &lists,
                                     QWidget *parent)
    : CPSIFormPage(model, parent), m_lists(lists),
      m_sticker(check(this, QStringLiteral("Sticker Affixed"), "stickerAffixed")),
      m_stickerDate(datePicker(this, QStringLiteral("MM/dd/yyyy"), QStringLiteral("stickerDate"))),
      m_action(line(this, "actionTaken")), m_recommendation(line(this, "recommendation")),
      m_disposition(line(this, "disposition")), m_inspector(new QComboBox(this)),
      m_number(line(this, "psiNumber"))
{
    setObjectName(QStringLiteral("conditionPage"));
    m_inspector->setObjectName(QStringLiteral("inspectorName"));
    // The combo is editable so any name can be typed. NoInsert keeps typed names out of the list,
    // so row i stays equal to m_lists.inspectors[i], which followInspector relies on.
    m_inspector->setEditable(true);
    m_inspector->setInsertPolicy(QComboBox::NoInsert);

    auto *box = new QGroupBox(QStringLiteral("Cylinder Condition"), this);
    auto *g = new QGridLayout(box);
    auto *conditions = new QVBoxLayout;
    m_condition =
        radioRow(box, conditions,
                 {QStringLiteral("Acceptable (Pass)"), QStringLiteral("Marginal (Rejected)"),
                  QStringLiteral("Unacceptable (Condemned)")},
                 "condition");
    g->addLayout(conditions, 0, 0, 1, 2);
    auto *sticker = new QHBoxLayout;
    sticker->addWidget(m_sticker);
    sticker->addWidget(m_stickerDate);
    sticker->addStretch(1);
    g->addLayout(sticker, 1, 0, 1, 2);
    g->addWidget(label(box, QStringLiteral("Action Taken")), 2, 0);
    g->addWidget(m_action, 2, 1);
    g->addWidget(label(box, QStringLiteral("Recommendation")), 3, 0);
    g->addWidget(m_recommendation, 3, 1);
    g->addWidget(label(box, QStringLiteral("Disposition")), 4, 0);
    g->addWidget(m_disposition, 4, 1);
    auto *treatment = new QHBoxLayout;
    m_treatment =
        radioRow(box, treatment,
                 {QStringLiteral("Tumble"), QStringLiteral("Hydro"), QStringLiteral("Discard")},
                 "treatment");
    treatment->addStretch(1);
    // The treatment answers go in column 1 only, under the text fields, with nothing in column 0.
    g->addLayout(treatment, 5, 1);
    g->setColumnStretch(1, 1);

    auto *v = new QVBoxLayout(this);
    v->addWidget(box);
    // The inspector rows sit under the group box, outside it.
    v->addLayout(inspectorRows(m_inspector, m_number));
    v->addStretch(1);

    followInspector(m_inspector, m_lists, m_number);
    load();
    applyReadOnly();
}

void CPSIFormCondition::load()
{
    const CPSIFormData &f = m_model.form;
    // Item 39 is the condition answer, 40 the sticker flag, 41 the sticker date, 42 to 44 the
    // three texts and 45 the treatment answer.
    setRadio(m_condition, f.intValue(39));
    m_sticker->setChecked(f.intValue(40) != 0);
    // Item 41 holds seconds since the epoch and is turned into a DateValue for the picker.
    setPickerDate(m_stickerDate,
                  DateValue::fromDateTime(QDateTime::fromSecsSinceEpoch(f.timeValue(41))));
    m_action->setText(f.text(42));
    m_recommendation->setText(f.text(43));
    m_disposition->setText(f.text(44));
    setRadio(m_treatment, f.intValue(45));
    // The inspector list is rebuilt from m_lists on every load, with each id as item data, which
    // keeps the rows in list order.
    m_inspector->clear();
    for (const NamedId &i : m_lists.inspectors)
        m_inspector->addItem(i.name, i.id);
    // findText returns -1 for a name that is not listed, so no row is selected. setEditText still
    // shows the model's name, so an unlisted inspector survives a load.
    m_inspector->setCurrentIndex(m_inspector->findText(m_model.inspectorName, Qt::MatchExactly));
    m_inspector->setEditText(m_model.inspectorName);
    m_number->setText(m_model.formNumber);
}

void CPSIFormCondition::store()
{
    CPSIFormData &f = m_model.form;
    f.setIntValue(39, radioValue(m_condition, f.intValue(39)));
    f.setIntValue(40, m_sticker->isChecked() ? 1 : 0);
    const QDateTime before = QDateTime::fromSecsSinceEpoch(f.timeValue(41));
    const DateValue picked = pickerDate(m_stickerDate, DateValue::fromDateTime(before));
    // Item 41 changes only when a valid day different from the stored one is picked, and the
    // stored time of day is kept. For example, stored day X at 09:15 and picked day Y give day Y
    // at 09:15 local time; picking day X again leaves the item untouched.
    if (picked.isValid() && picked.date() != before.date())
        f.setTimeValue(41, QDateTime(picked.date(), before.time()).toSecsSinceEpoch());
    f.setText(42, m_action->text());
    f.setText(43, m_recommendation->text());
    f.setText(44, m_disposition->text());
    f.setIntValue(45, radioValue(m_treatment, f.intValue(45)));
    // The name and number are trimmed, so spaces typed around them never reach the model.
    m_model.inspectorName = m_inspector->currentText().trimmed();
    m_model.formNumber = m_number->text().trimmed();
}

} // namespace helixor
