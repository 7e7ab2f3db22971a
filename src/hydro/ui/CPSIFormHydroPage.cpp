/*
 * Builds the inspection form's hydro page and keeps its widgets in step with a FormHydroPage
 * model. load fills the model from a form record and shows its values. Edits in the number fields
 * and the equipment-failure box call refreshResults, which reads the fields back into the model
 * and shows the computed texts, status colours and result code. applyEnabling sets which controls
 * are usable from the model's enabling flags. measure runs a bench test in a CHydroAcqTestDlg,
 * hands the outcome to the model and redraws the page. takeFields must succeed before store writes
 * the model back into the form.
 */
#include "hydro/ui/CPSIFormHydroPage.h"

#include "core/Prompter.h"
#include "document/PSIFormData.h"
#include "hydro/HydroBench.h"
#include "hydro/ui/CHydroAcqTestDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace helixor
{

namespace
{

// Writes in the C locale with up to 12 significant digits, so 3000.0 shows as "3000" and 0.25 as
// "0.25". This matches the C-locale validator and parser the fields use.
QString number(double value)
{
    return QLocale::c().toString(value, 'g', 12);
}

QColor statusColour(const QString &status)
{
    // The model picks the colour category from the status text; this only maps a category to a
    // colour.
    switch (FormHydroPage::colourOf(status)) {
    case FormHydroPage::StatusColour::Green:
        return QColor(0, 200, 0);
    case FormHydroPage::StatusColour::Red:
        return QColor(255, 0, 0);
    case FormHydroPage::StatusColour::Olive:
        // Olive leaves the switch and gets the yellowish colour below.
        break;
    }
    return QColor(200, 200, 0);
}

void paintStatus(QLabel *label, const QString &status)
{
    label->setText(status);
    // The label's own palette is copied and changed, so only its text colour differs.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, statusColour(status));
    label->setPalette(palette);
}

QDate dateOf(const DateValue &value)
{
    // A date edit cannot show an empty date, so an unset value shows today.
    return value.isValid() ? value.date() : QDate::currentDate();
}

// The date picker's day with the time of day the value had.
DateValue withDay(const DateValue &value, const QDate &day)
{
    // A matching day returns the value unchanged. Otherwise the picked day gets the old time of
    // day, or midnight when the value was unset. Example: 03/04 14:30 with 03/05 picked gives
    // 03/05 14:30.
    if (value.isValid() && value.date() == day)
        return value;
    const QTime time = value.isValid() ? value.toDateTime().time() : QTime(0, 0);
    return DateValue::fromDateTime(QDateTime(day, time));
}

} // namespace

CPSIFormHydroPage::CPSIFormHydroPage(Context context, QWidget *parent)
    : QWidget(parent), m_context(std::move(context)),
      m_model(m_context.defaults, m_context.flags, m_context.helixorFormKind)
{
    setObjectName(QStringLiteral("hydroPage"));
    auto *layout = new QVBoxLayout(this);

    auto *info = new QGroupBox(QStringLiteral("Test Information"), this);
    auto *infoGrid = new QGridLayout(info);
    m_tester = new QComboBox(info);
    // Entry 0 is "Not Tested" with data 0. Each tester after it carries its inspector ID as item
    // data, which load, selectTester and onTesterChosen read back.
    m_tester->addItem(QStringLiteral("Not Tested"), 0);
    for (const auto &tester : m_context.testers)
        m_tester->addItem(tester.second, tester.first);
    m_date = new QDateEdit(info);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    // addNumber parents the field to the page, and the grid later moves it under its group box.
    // numberField still finds it by object name because findChild searches all descendants.
    m_duration = addNumber(QStringLiteral("duration"));
    m_specified = addNumber(QStringLiteral("specifiedPressure"));
    m_units = new QComboBox(info);
    m_units->addItem(QStringLiteral("PSI"), 0);
    m_units->addItem(QStringLiteral("BAR"), 1);
    m_units->addItem(QStringLiteral("KPA"), 2);
    m_ree = addNumber(QStringLiteral("ree"));
    m_reeLabel = new QLabel(QStringLiteral("Reject Elastic Expansion (REE)"), info);
    m_reeSource = new QComboBox(info);
    m_reeSource->addItems(m_context.reeSources);
    m_reeSourceLabel = new QLabel(QStringLiteral("REE Source"), info);
    m_reject = addNumber(QStringLiteral("rejectPercent"));
    m_plus = new QComboBox(info);
    m_star = new QComboBox(info);
    // Index 1 is Yes; showValues and takeFields rely on this order to map the stored flags to and
    // from the boxes.
    for (QComboBox *box : {m_plus, m_star}) {
        box->addItem(QStringLiteral("No"), 0);
        box->addItem(QStringLiteral("Yes"), 1);
    }
    int row = 0;
    // Lays one row out over five columns: label, field, optional unit text, optional second label
    // and optional second control. row advances once per call.
    auto addRow = [&](QWidget *label, QWidget *field, const QString &unit = {},
                      QWidget *extraLabel = nullptr, QWidget *extra = nullptr) {
        infoGrid->addWidget(label, row, 0);
        infoGrid->addWidget(field, row, 1);
        if (!unit.isEmpty())
            infoGrid->addWidget(new QLabel(unit, info), row, 2);
        if (extraLabel)
            infoGrid->addWidget(extraLabel, row, 3);
        if (extra)
            infoGrid->addWidget(extra, row, 4);
        ++row;
    };
    addRow(new QLabel(QStringLiteral("Tested By"), info), m_tester, {},
           new QLabel(QStringLiteral("Date"), info), m_date);
    addRow(new QLabel(QStringLiteral("Test Duration"), info), m_duration, QStringLiteral("sec"));
    addRow(new QLabel(QStringLiteral("Specified Pressure"), info), m_specified, {},
           new QLabel(QStringLiteral("Units"), info), m_units);
    addRow(m_reeLabel, m_ree, QStringLiteral("cc"), m_reeSourceLabel, m_reeSource);
    auto *plusStar = new QWidget(info);
    auto *plusStarLayout = new QHBoxLayout(plusStar);
    plusStarLayout->setContentsMargins(0, 0, 0, 0);
    plusStarLayout->addWidget(new QLabel(QStringLiteral("Plus"), plusStar));
    plusStarLayout->addWidget(m_plus);
    plusStarLayout->addWidget(new QLabel(QStringLiteral("Star"), plusStar));
    plusStarLayout->addWidget(m_star);
    addRow(new QLabel(QStringLiteral("Reject % Permanent Expansion"), info), m_reject,
           QStringLiteral("%"), nullptr, plusStar);
    infoGrid->setColumnStretch(1, 1);
    infoGrid->setColumnStretch(4, 1);
    layout->addWidget(info);

    auto *stress =
        new QGroupBox(QStringLiteral("Average/Max Wall Stress Computations or Method"), this);
    auto *stressLayout = new QVBoxLayout(stress);
    m_wallStress = new QPlainTextEdit(stress);
    // Room for three text lines plus 12 pixels for the frame.
    m_wallStress->setFixedHeight(m_wallStress->fontMetrics().height() * 3 + 12);
    stressLayout->addWidget(m_wallStress);
    layout->addWidget(stress);

    auto *retest = new QGroupBox(QStringLiteral("If retest, after equipment failure or rejection "
                                                "after visual, enter failure/rejection date"),
                                 this);
    auto *retestLayout = new QHBoxLayout(retest);
    m_retest = new QCheckBox(retest);
    m_retestDate = new QDateEdit(retest);
    m_retestDate->setCalendarPopup(true);
    m_retestDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    retestLayout->addWidget(m_retest);
    retestLayout->addWidget(m_retestDate);
    retestLayout->addStretch(1);
    layout->addWidget(retest);

    auto *results = new QGroupBox(QStringLiteral("Test Results"), this);
    auto *resultsGrid = new QGridLayout(results);
    m_actual = addNumber(QStringLiteral("actualPressure"));
    m_measure = new QPushButton(QStringLiteral("Measure with Helixor Hydro"), results);
    m_total = addNumber(QStringLiteral("total"));
    m_permanent = addNumber(QStringLiteral("permanent"));
    m_elastic = new QLineEdit(results);
    m_percent = new QLineEdit(results);
    m_elastic->setReadOnly(true);
    m_percent->setReadOnly(true);
    m_reeStatus = new QLabel(results);
    m_percentStatus = new QLabel(results);
    for (QLabel *status : {m_reeStatus, m_percentStatus}) {
        QFont bold = status->font();
        bold.setBold(true);
        status->setFont(bold);
    }
    m_equipmentFailure = new QCheckBox(QStringLiteral("Equipment Failure"), results);
    m_code = new QLineEdit(results);
    m_code->setReadOnly(true);
    m_code->setObjectName(QStringLiteral("resultCode"));
    m_result = new QLabel(results);
    m_remarks = new QLineEdit(results);
    resultsGrid->addWidget(new QLabel(QStringLiteral("Actual Pressure"), results), 0, 0);
    resultsGrid->addWidget(m_actual, 0, 1);
    resultsGrid->addWidget(m_measure, 0, 3, 1, 2);
    resultsGrid->addWidget(new QLabel(QStringLiteral("Total"), results), 1, 0);
    resultsGrid->addWidget(m_total, 1, 1);
    resultsGrid->addWidget(new QLabel(QStringLiteral("cc"), results), 1, 2);
    resultsGrid->addWidget(new QLabel(QStringLiteral("Elastic"), results), 1, 3);
    resultsGrid->addWidget(m_elastic, 1, 4);
    resultsGrid->addWidget(new QLabel(QStringLiteral("cc"), results), 1, 5);
    resultsGrid->addWidget(new QLabel(QStringLiteral("Permanent"), results), 2, 0);
    resultsGrid->addWidget(m_permanent, 2, 1);
    resultsGrid->addWidget(new QLabel(QStringLiteral("cc"), results), 2, 2);
    resultsGrid->addWidget(new QLabel(QStringLiteral("% Permanent"), results), 2, 3);
    resultsGrid->addWidget(m_percent, 2, 4);
    resultsGrid->addWidget(m_reeStatus, 3, 0, 1, 3);
    resultsGrid->addWidget(m_percentStatus, 3, 3, 1, 3);
    resultsGrid->addWidget(m_equipmentFailure, 4, 0, 1, 2);
    resultsGrid->addWidget(new QLabel(QStringLiteral("Test Result Code"), results), 4, 3);
    resultsGrid->addWidget(m_code, 4, 4);
    resultsGrid->addWidget(m_result, 5, 0, 1, 6);
    resultsGrid->addWidget(new QLabel(QStringLiteral("Remarks"), results), 6, 0);
    resultsGrid->addWidget(m_remarks, 6, 1, 1, 5);
    resultsGrid->setColumnStretch(1, 1);
    resultsGrid->setColumnStretch(4, 1);
    layout->addWidget(results);
    layout->addStretch(1);

    // The tester box, the REE controls, the measure button and the two computed fields are left
    // out. applyEnabling sets those separately and also re-sets some of these after its blanket
    // pass.
    m_testControls = {
        m_date,         m_duration,         m_specified, m_units,      m_reject, m_plus,
        m_star,         m_wallStress,       m_retest,    m_retestDate, m_actual, m_total,
        m_permanent,    m_equipmentFailure, m_remarks,   m_code,       m_result, m_reeStatus,
        m_percentStatus};

    // activated fires only on a user's choice, not on setCurrentIndex, so load and selectTester
    // update the model themselves.
    connect(m_tester, &QComboBox::activated, this, [this] { onTesterChosen(); });
    // textEdited, unlike textChanged, is not raised by setText, so showValues and onTesterChosen
    // can rewrite these fields without a refresh per field.
    for (QLineEdit *field : {m_total, m_permanent, m_ree, m_reject, m_actual})
        connect(field, &QLineEdit::textEdited, this, [this] { refreshResults(); });
    // toggled is raised by setChecked too, which is why refreshResults returns early while
    // m_showing is set.
    connect(m_equipmentFailure, &QCheckBox::toggled, this, [this] { refreshResults(); });
    connect(m_retest, &QCheckBox::toggled, this, [this] { applyEnabling(); });
    connect(m_measure, &QPushButton::clicked, this, [this] { measure(); });
}

CPSIFormHydroPage::~CPSIFormHydroPage() = default;

QLineEdit *CPSIFormHydroPage::addNumber(const QString &name)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    auto *validator = new QDoubleValidator(field);
    // The C locale makes the validator take '.' as the decimal point whatever the system locale,
    // matching number() and readNumbers.
    validator->setLocale(QLocale::c());
    validator->setNotation(QDoubleValidator::StandardNotation);
    field->setValidator(validator);
    return field;
}

QLineEdit *CPSIFormHydroPage::numberField(const QString &name) const
{
    // Returns null when no field has that object name.
    return findChild<QLineEdit *>(name);
}

void CPSIFormHydroPage::load(const CPSIFormData &form, int hydroTesterId)
{
    m_model.load(form, hydroTesterId);
    // The tester is chosen by name; an unknown name is "Not Tested".
    const int index = m_tester->findText(m_model.values().testerName, Qt::MatchExactly);
    m_tester->setCurrentIndex(index < 0 ? 0 : index);
    // The ID comes from the list, not from hydroTesterId, so a stored name not in the list leaves
    // the model with tester 0.
    const int id = m_tester->currentData().toInt();
    m_model.chooseTester(id, m_tester->currentText());
    // Show first, then refreshResults reads the shown text back and computes results, then the
    // enabling for the chosen tester is applied.
    showValues();
    refreshResults();
    applyEnabling();
}

void CPSIFormHydroPage::showValues()
{
    // m_showing stops signals raised by the setters below from re-entering refreshResults halfway
    // through.
    m_showing = true;
    const FormHydroPage::Values &v = m_model.values();
    m_date->setDate(dateOf(v.date));
    m_duration->setText(number(v.duration));
    m_specified->setText(number(v.specifiedPressure));
    const int unit = m_units->findText(v.units);
    // A unit text not in the list falls back to PSI at index 0.
    m_units->setCurrentIndex(unit < 0 ? 0 : unit);
    m_ree->setText(number(v.ree));
    int source = m_reeSource->findText(v.reeSource, Qt::MatchExactly);
    // An unlisted REE source is appended so the stored value still shows; an empty one leaves
    // index -1, a blank box.
    if (source < 0 && !v.reeSource.isEmpty()) {
        m_reeSource->addItem(v.reeSource);
        source = m_reeSource->count() - 1;
    }
    m_reeSource->setCurrentIndex(source);
    m_reject->setText(number(v.rejectPercent));
    m_plus->setCurrentIndex(v.plus ? 1 : 0);
    m_star->setCurrentIndex(v.star ? 1 : 0);
    m_wallStress->setPlainText(v.wallStress);
    // The box is checked exactly when a retest date is stored. Its toggled signal calls
    // applyEnabling, which m_showing does not guard.
    m_retest->setChecked(v.retestDate.isValid());
    m_retestDate->setDate(dateOf(v.retestDate));
    m_actual->setText(number(v.actualPressure));
    m_total->setText(number(v.total));
    m_permanent->setText(number(v.permanent));
    m_equipmentFailure->setChecked(v.equipmentFailure);
    m_remarks->setText(v.remarks);
    m_showing = false;
}

bool CPSIFormHydroPage::readNumbers(QString *bad)
{
    FormHydroPage::Values &v = m_model.values();
    // Pairs each number field with the model value it sets.
    const std::pair<QLineEdit *, double *> fields[] = {
        {m_duration, &v.duration},    {m_specified, &v.specifiedPressure}, {m_ree, &v.ree},
        {m_reject, &v.rejectPercent}, {m_actual, &v.actualPressure},       {m_total, &v.total},
        {m_permanent, &v.permanent}};
    bool allGood = true;
    for (const auto &[field, value] : fields) {
        const QString text = field->text().trimmed();
        // An empty field counts as 0.
        if (text.isEmpty()) {
            *value = 0.0;
            continue;
        }
        bool ok = false;
        const double read = QLocale::c().toDouble(text, &ok);
        // A field that fails to parse keeps the model's previous value, and reading goes on for
        // the rest. Only the first bad field's name is reported. Example: duration "30", specified
        // "x", ree "y" gives duration 30 and bad = "specifiedPressure", with specified and ree
        // unchanged.
        if (ok) {
            *value = read;
        } else if (allGood) {
            allGood = false;
            if (bad)
                *bad = field->objectName();
        }
    }
    return allGood;
}

void CPSIFormHydroPage::refreshResults()
{
    // Skipped while showValues runs; load calls this once afterwards.
    if (m_showing)
        return;
    // Called without bad, so text that is not a number is passed over silently and the results use
    // the previous value.
    readNumbers();
    m_model.values().equipmentFailure = m_equipmentFailure->isChecked();
    // The model computes every text from its values; this only shows them.
    const FormHydroPage::Results r = m_model.results();
    m_elastic->setText(r.elasticText);
    m_percent->setText(r.percentPermanentText);
    paintStatus(m_reeStatus, r.reeStatus);
    paintStatus(m_percentStatus, r.percentStatus);
    m_code->setText(r.code);
    m_result->setText(r.resultText);
}

void CPSIFormHydroPage::applyEnabling()
{
    const FormHydroPage::Enabling e = m_model.enabling();
    m_tester->setEnabled(e.testerList);
    // The blanket pass comes first. The lines after it override it for the retest date and for the
    // measured and REE controls, so reordering would change which flag wins.
    for (QWidget *w : m_testControls)
        w->setEnabled(e.others);
    // The retest date also needs its box checked.
    m_retestDate->setEnabled(e.others && m_retest->isChecked());
    // Without a bench or prompter the button stays disabled whatever the model says.
    m_measure->setEnabled(e.measure && m_context.bench && m_context.prompter);
    for (QWidget *w :
         {static_cast<QWidget *>(m_actual), static_cast<QWidget *>(m_total),
          static_cast<QWidget *>(m_permanent), static_cast<QWidget *>(m_equipmentFailure)})
        w->setEnabled(e.measuredValues);
    for (QWidget *w :
         {static_cast<QWidget *>(m_ree), static_cast<QWidget *>(m_reeLabel),
          static_cast<QWidget *>(m_reeSource), static_cast<QWidget *>(m_reeSourceLabel)})
        w->setEnabled(e.ree);
    m_elastic->setEnabled(false);
    m_percent->setEnabled(false);
}

void CPSIFormHydroPage::onTesterChosen()
{
    // The typed numbers are read first so the on-screen values reach the model before the tester
    // change.
    readNumbers();
    m_model.chooseTester(m_tester->currentData().toInt(), m_tester->currentText());
    // Only duration and reject percent are rewritten from the model; the other fields keep their
    // text.
    m_duration->setText(number(m_model.values().duration));
    m_reject->setText(number(m_model.values().rejectPercent));
    refreshResults();
    applyEnabling();
}

void CPSIFormHydroPage::setCondition(int item39)
{
    m_model.setCondition(item39);
    refreshResults();
}

void CPSIFormHydroPage::setSpecifiedPressure(double pressure)
{
    m_model.values().specifiedPressure = pressure;
    m_specified->setText(number(pressure));
    refreshResults();
}

void CPSIFormHydroPage::selectTester(int id)
{
    const int index = m_tester->findData(id);
    // Nothing happens for an ID not in the list or while the list is disabled, matching what a
    // user could pick.
    if (index < 0 || !m_tester->isEnabled())
        return;
    m_tester->setCurrentIndex(index);
    onTesterChosen();
}

bool CPSIFormHydroPage::takeFields()
{
    QString bad;
    // Even on failure, the fields that did parse have already been written into the model.
    if (!readNumbers(&bad)) {
        if (m_context.prompter)
            m_context.prompter->showMessage(QStringLiteral("Please enter a number."),
                                            Prompter::Icon::Warning);
        // Focus goes to the first field that held no number.
        if (QLineEdit *field = numberField(bad))
            field->setFocus();
        return false;
    }
    FormHydroPage::Values &v = m_model.values();
    v.date = withDay(v.date, m_date->date());
    v.units = m_units->currentText();
    v.reeSource = m_reeSource->currentText();
    // Index 1 is Yes, stored as 1; anything else is stored as 0.
    v.plus = m_plus->currentIndex() == 1 ? 1 : 0;
    v.star = m_star->currentIndex() == 1 ? 1 : 0;
    v.wallStress = m_wallStress->toPlainText();
    // An unchecked retest box clears the retest date.
    v.retestDate =
        m_retest->isChecked() ? withDay(v.retestDate, m_retestDate->date()) : DateValue::null();
    v.equipmentFailure = m_equipmentFailure->isChecked();
    v.remarks = m_remarks->text();
    return true;
}

void CPSIFormHydroPage::store(CPSIFormData &form, int &hydroTesterId) const
{
    m_model.store(form, hydroTesterId);
}

void CPSIFormHydroPage::measure()
{
    // The on-screen values must pass takeFields and then the model's own check. Either may show a
    // message and stop the test.
    if (!m_context.bench || !m_context.prompter || !takeFields())
        return;
    if (!m_model.checkCanMeasure(*m_context.prompter))
        return;
    const FormHydroPage::Values &v = m_model.values();
    HydroTestParameters parameters;
    parameters.targetPressure = v.specifiedPressure;
    parameters.holdTime = v.duration;
    parameters.rejectPercentage = v.rejectPercent;
    parameters.extendedMode = m_context.defaults.extendedMode;
    parameters.extendedPeriod = m_context.defaults.extendedPeriod;
    // One entry per jacket, all unloaded except jacket 0.
    parameters.loaded = QVector<int>(HydroBench::kJackets, 0);
    parameters.loaded[0] = 1;

    // The previous run's window goes with its run.
    m_run.reset();
    // Because of the reset above, the old run is destroyed before this one is built on the same
    // bench, not after.
    m_run = std::make_unique<HydroTestRun>(*m_context.bench, *m_context.prompter, parameters,
                                           m_context.clock);
    // The window lives on the stack and is gone when measure returns. m_run stays, so the run's
    // state, results and samples can still be read below.
    CHydroAcqTestDlg window(*m_run, this);
    if (m_context.runWindow) {
        m_context.runWindow(window);
    } else {
        // If begin fails the window is not shown and its result stays Rejected, so the outcome
        // counts as not closed with Ok.
        if (window.begin())
            window.exec();
    }

    FormHydroPage::RunOutcome outcome;
    outcome.closedWithOk = window.result() == QDialog::Accepted;
    outcome.completed = m_run->state() == HydroTestRun::Completed;
    outcome.highestPressure = m_run->maximumPressure();
    // Only the first result is used; with none, the outcome's measured fields keep their defaults.
    if (!m_run->results().isEmpty()) {
        const CHydroAcqResult &r = m_run->results().first();
        outcome.unstable = r.notStable != 0;
        outcome.actualPressure = r.testPressure;
        outcome.total = r.totalExpansion;
        outcome.permanent = r.permanentExpansion;
    }
    outcome.statusMessage = m_run->statusText();
    // The document's samples are replaced only when the window closed with Ok.
    if (outcome.closedWithOk && m_context.replaceSamples)
        m_context.replaceSamples(m_run->samples());
    // The model decides which values the run changes. The page then redraws everything and emits
    // measured so listeners can read flags().
    m_model.applyRun(outcome);
    showValues();
    refreshResults();
    applyEnabling();
    emit measured();
}

} // namespace helixor
