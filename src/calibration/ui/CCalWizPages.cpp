/*
 * Builds the four pages of the calibration wizard and the helpers they share: a sketch widget,
 * word-wrapped text, and a probe-signal bar that follows the model's latest reading. Each page
 * reads from and reports to the shared CalibrationWizardModel. The property sheet calls onShown
 * when a page appears, onLeft when it is left, and onBack when it is left by Back. Pages 2 to 4
 * poll the model on their own timer while shown, and the timer is stopped in onLeft and
 * validatePage. Preparation is checked by the model before the frequency step begins, then the
 * ring is threaded in and recorded.
 */
#include "calibration/ui/CCalWizPages.h"

#include "calibration/CalibrationPictures.h"
#include "calibration/CalibrationWizardModel.h"
#include "calibration/ui/CCalWizPropertySheet.h"
#include "views/ui/CAccelerometerButton.h"
#include "views/ui/CRPMGaugeButton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace helixor
{

// --- common --------------------------------------------------------------------

CCalWizPicture::CCalWizPicture(int picture, QWidget *parent) : QWidget(parent), m_picture(picture)
{
    // A fixed vertical policy keeps the sketch at its size hint's height, so extra page height
    // goes elsewhere.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CCalWizPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole widget rectangle is handed to the drawing routine, which picks the sketch by its
    // number.
    DrawCalibrationPicture(painter, QRectF(rect()), m_picture);
}

void CalWizPage::picture(int number)
{
    // Pictures are appended to the page's vertical layout, so they sit below whatever the
    // constructor added before.
    layout()->addWidget(new CCalWizPicture(number, this));
}

CalWizPage::CalWizPage(CalibrationWizardModel &model, CCalWizPropertySheet *sheet,
                       const QString &caption)
    : QWizardPage(sheet), m_model(model), m_sheet(sheet), m_timer(new QTimer(this))
{
    setTitle(caption);
    // Every helper below adds to this layout through layout(), so it has to exist before any of
    // them is called.
    new QVBoxLayout(this);
}

void CalWizPage::onLeft()
{
    // Stopping here means a page that is not shown never keeps polling the model; onShown starts
    // the timer again.
    m_timer->stop();
}

void CalWizPage::setComplete(bool complete)
{
    // Emitting only on a real change keeps the wizard from re-checking its buttons on every timer
    // beat.
    if (complete == m_complete)
        return;
    m_complete = complete;
    // The wizard re-reads isComplete on this signal to enable or disable Next or Finish.
    emit completeChanged();
}

QLabel *CalWizPage::text(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setWordWrap(true);
    layout()->addWidget(label);
    return label;
}

QProgressBar *CalWizPage::signalBar()
{
    auto *caption = new QLabel(QStringLiteral("Probe Signal"), this);
    m_signal = new QProgressBar(this);
    m_signal->setObjectName(QStringLiteral("signal"));
    m_signal->setTextVisible(false);
    // The range 0 to 1023 is the default; updateSignalBar(true) later raises the lower end to the
    // model's lowest signal.
    m_signal->setRange(0, 1023);
    layout()->addWidget(caption);
    layout()->addWidget(m_signal);
    return m_signal;
}

void CalWizPage::updateSignalBar(bool range)
{
    // Raising the minimum to the lowest signal seen makes the bar show only the span above it. For
    // example, with a lowest signal of 200, a reading of 150 is drawn as 200, an empty bar.
    if (range)
        m_signal->setRange(m_model.lowestSignal(), 1023);
    // The value is kept between the bar's current minimum and 1023, so readings outside the span
    // pin the bar to an end instead of being ignored.
    m_signal->setValue(std::clamp(m_model.latestSignal(), m_signal->minimum(), 1023));
}

// --- page 1 ------------------------------------------------------------------

CCalWizCalPrep::CCalWizCalPrep(CalibrationWizardModel &model, CCalWizPropertySheet *sheet)
    : CalWizPage(model, sheet, QStringLiteral("Calibration preparation step")),
      m_inspector(new QComboBox(this)), m_threads(new QListWidget(this)),
      m_probeSerial(new QLineEdit(this)), m_standardSerial(new QLineEdit(this))
{
    text(QStringLiteral("Enter who calibrates, choose the probe type connected to Helixor and "
                        "enter the serial numbers of the probe and the calibration standard, "
                        "then click 'Next'."));
    m_inspector->setObjectName(QStringLiteral("inspector"));
    // When the model restricts inspectors, the box is not editable and only listed names can be
    // chosen. Otherwise NoInsert lets a name be typed without adding it to the list.
    m_inspector->setEditable(!model.inspectorListRestricted());
    m_inspector->setInsertPolicy(QComboBox::NoInsert);
    for (const auto &t : CalibrationWizardModel::threadTypes()) {
        auto *item = new QListWidgetItem(t.text, m_threads);
        // The thread code is stored with each row, so selection is found by code and not by the
        // row's position or text.
        item->setData(Qt::UserRole, t.code);
    }
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Inspected by"), m_inspector);
    form->addRow(QStringLiteral("Probe Type"), m_threads);
    form->addRow(QStringLiteral("Probe Serial #"), m_probeSerial);
    form->addRow(QStringLiteral("Calilbration Standard Serial #"), m_standardSerial);
    // The cast relies on the base constructor having installed a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addLayout(form);
    picture(162);
    fillInspectors();
    // This preselection does not fill the serial numbers, because the list does not have focus
    // yet.
    selectThreadType(model.documentThreadType());
    // Only the user's choice fills the serial numbers, not the preselection.
    connect(m_threads, &QListWidget::itemClicked, this, [this] { threadChosen(); });
    // Rows changed by the keyboard arrive here; the focus check filters out changes made by
    // selectThreadType.
    connect(m_threads, &QListWidget::currentRowChanged, this, [this] {
        if (m_threads->hasFocus())
            threadChosen();
    });
}

void CCalWizCalPrep::fillInspectors()
{
    // Whatever is typed or chosen is kept across the refill, so refreshing the list on each show
    // does not lose the entry.
    const QString typed = m_inspector->currentText();
    m_inspector->clear();
    for (const auto &i : m_model.inspectors())
        m_inspector->addItem(i.name, i.id);
    // In a fixed list the old name is reselected, or nothing when it is gone. An editable box
    // starts with no index and gets its text back on the next line.
    m_inspector->setCurrentIndex(m_inspector->isEditable() ? -1 : m_inspector->findText(typed));
    if (m_inspector->isEditable())
        m_inspector->setEditText(typed);
}

void CCalWizCalPrep::selectThreadType(int code)
{
    for (int i = 0; i < m_threads->count(); ++i) {
        if (m_threads->item(i)->data(Qt::UserRole).toInt() == code) {
            m_threads->setCurrentRow(i);
            return;
        }
    }
    // An unknown code clears the selection, so selectedThreadType then reports 0.
    m_threads->setCurrentRow(-1);
}

int CCalWizCalPrep::selectedThreadType() const
{
    const QListWidgetItem *item = m_threads->currentItem();
    // A current item that is not selected counts as none, and 0 is the "no thread type" value that
    // threadChosen ignores.
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

void CCalWizCalPrep::threadChosen()
{
    const int code = selectedThreadType();
    if (code == 0)
        return;
    m_probeSerial->setText(m_model.probeSerialFor(code));
    m_standardSerial->setText(m_model.standardSerialFor(code));
}

void CCalWizCalPrep::onShown()
{
    fillInspectors();
    int mode = m_model.testingMode();
    // Any mode outside 1 to 3 counts as ordinary use (0), where a user's entries are left alone
    // unless automation is running.
    if (mode < 1 || mode > 3)
        mode = 0;
    const bool automation = m_model.underAutomation();
    if (mode == 0 && !automation)
        return;
    // Factory tests repeat the same calibration, and an automation client
    // has named the inspector and thread type: start from the document.
    const QString name = m_model.documentInspectorName();
    // The name must match exactly, including case. Otherwise an automation client may type it into
    // an editable box, and in a fixed list the choice is left as it was.
    const int found = m_inspector->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
        m_inspector->setCurrentIndex(found);
    else if (automation && m_inspector->isEditable())
        m_inspector->setEditText(name);
    const int code = m_model.documentThreadType();
    selectThreadType(code);
    // Mode 1 and automation with mode 0 fill only the standard serial; mode 2 fills both; mode 3
    // fills only the probe serial. The field the tester still has to type then gets focus.
    if (mode != 3)
        m_standardSerial->setText(m_model.standardSerialFor(code));
    if (mode == 2 || mode == 3)
        m_probeSerial->setText(m_model.probeSerialFor(code));
    if (mode == 1)
        m_probeSerial->setFocus();
    else if (mode == 3)
        m_standardSerial->setFocus();
}

bool CCalWizCalPrep::validatePage()
{
    using R = CalibrationWizardModel::PreparationResult;
    // The model checks all four entries; the serials are passed as typed.
    const R r = m_model.acceptPreparation(m_inspector->currentText(), selectedThreadType(),
                                          m_probeSerial->text(), m_standardSerial->text());
    // Focus goes to the field the model found missing, so the user can fix it at once. Any other
    // refusal just keeps the page.
    if (r == R::NoInspectorName)
        m_inspector->setFocus();
    else if (r == R::NoThreadType)
        m_threads->setFocus();
    if (r != R::Accepted)
        return false;
    if (m_inspector->isEditable())
        m_inspector->setEditText(m_inspector->currentText().trimmed());
    return true;
}

// --- page 2 ------------------------------------------------------------------

CCalWizCalFreqOffsetPage::CCalWizCalFreqOffsetPage(CalibrationWizardModel &model,
                                                   CCalWizPropertySheet *sheet)
    : CalWizPage(model, sheet, QStringLiteral("Calibration of frequency and offset"))
{
    text(QStringLiteral("Please slowly turn the PROBE (hold the calibration ring steady) two "
                        "turns counter clock wise into position 'B' (non-crack position) and "
                        "click 'Next' to continue calibration."));
    // The empty labels are filled from the model in onShown, each time the page is shown.
    m_orientation = text(QString());
    m_frequency = text(QString());
    m_frequency->setObjectName(QStringLiteral("frequency"));
    signalBar();
    layout()->addWidget(new QLabel(QStringLiteral("Probe Angle"), this));
    m_dial = new CAccelerometerButton(this);
    // A fixed size stops the layout from stretching the dial away from its size hint.
    m_dial->setFixedSize(m_dial->sizeHint());
    layout()->addWidget(m_dial);
    m_probeModel = text(QString());
    picture(164);
    m_timer->setInterval(CalibrationWizardModel::kTimer2Ms);
    connect(m_timer, &QTimer::timeout, this, &CCalWizCalFreqOffsetPage::tick);
}

void CCalWizCalFreqOffsetPage::onShown()
{
    m_running = false;
    // If the model cannot begin the frequency step, the wizard is ended as cancelled. The end is
    // queued, because this runs inside the page change.
    if (!m_model.beginFrequency()) {
        m_sheet->endCancelled();
        return;
    }
    // The flag is set only after a successful begin, so onBack undoes only a step that was begun.
    m_running = true;
    m_probeModel->setText(m_model.probeText());
    m_orientation->setText(m_model.orientationText());
    m_frequency->setText(m_model.frequencyText());
    m_timer->start();
}

void CCalWizCalFreqOffsetPage::tick()
{
    // Passing true re-reads the lowest signal on each beat, so the bar's span keeps following the
    // model during this step.
    updateSignalBar(true);
    m_dial->SetAngle(m_model.latestAngleDegrees());
}

void CCalWizCalFreqOffsetPage::onBack()
{
    // The frequency step is undone only if it is still running; it is not running after a failed
    // begin or after Next.
    if (m_running)
        m_model.frequencyBack();
    m_running = false;
}

bool CCalWizCalFreqOffsetPage::validatePage()
{
    m_timer->stop();
    m_running = false;
    // Returning false after a failure keeps the wizard from moving on while the queued cancel
    // takes effect.
    if (!m_model.frequencyNext()) {
        m_sheet->endCancelled();
        return false;
    }
    return true;
}

// --- page 3 ------------------------------------------------------------------

CCalWizCalThreadProbeIn::CCalWizCalThreadProbeIn(CalibrationWizardModel &model,
                                                 CCalWizPropertySheet *sheet)
    : CalWizPage(model, sheet, QStringLiteral("Prepare to record signal from calibration ring"))
{
    text(QStringLiteral("Please thread the probe all the way in so that the signal indicator "
                        "stays at the maximum value for at least half a turn. Once this is done "
                        "the 'Next' button will be activated, click on it to continue "
                        "calibration process."));
    signalBar();
    text(QStringLiteral("You can do this operation quickly, the probe speed is not important in "
                        "this step."));
    picture(165);
    m_timer->setInterval(CalibrationWizardModel::kTimer34Ms);
    connect(m_timer, &QTimer::timeout, this, &CCalWizCalThreadProbeIn::tick);
    // Set directly rather than through setComplete, because nothing is listening before the page
    // is first shown.
    m_complete = false;
}

void CCalWizCalThreadProbeIn::onShown()
{
    // Next is disabled again on each show, so a Back-and-forth visit has to reach the top signal
    // anew.
    setComplete(false);
    m_model.beginThreadIn();
    // The span is set once on showing; the timer beats then pass false and keep it.
    updateSignalBar(true);
    m_timer->start();
}

void CCalWizCalThreadProbeIn::tick()
{
    updateSignalBar(false);
    // The condition is re-checked on every beat, so Next can be disabled again if the signal
    // drops.
    setComplete(
        CalibrationWizardModel::threadInComplete(m_model.threadType(), m_model.latestSignal()));
}

bool CCalWizCalThreadProbeIn::validatePage()
{
    m_timer->stop();
    return true;
}

// --- page 4 ------------------------------------------------------------------

CCalWizCalRecordCalStandard::CCalWizCalRecordCalStandard(CalibrationWizardModel &model,
                                                         CCalWizPropertySheet *sheet)
    : CalWizPage(model, sheet, QStringLiteral("Record signal from calibration ring"))
{
    text(QStringLiteral("Please thread the probe all the way out so that the signal stays at "
                        "the maximum value for at least half a turn. Once this is done the "
                        "'Finish' button will be activated, click on it to finish calibration "
                        "process."));
    signalBar();
    text(QStringLiteral("Please slow down when recording data in this step. Watch the speed in "
                        "the window below. Data will be affected if you turn the probe too "
                        "fast."));
    m_gauge = new CRPMGaugeButton(this);
    m_gauge->setFixedSize(m_gauge->sizeHint());
    layout()->addWidget(m_gauge);
    picture(167);
    m_timer->setInterval(CalibrationWizardModel::kTimer34Ms);
    connect(m_timer, &QTimer::timeout, this, &CCalWizCalRecordCalStandard::tick);
    m_complete = false;
}

void CCalWizCalRecordCalStandard::onShown()
{
    m_finished = false;
    m_calibrated = m_model.beginRecording();
    // Without a calibrated sensor only Finish is left, to end the wizard.
    setComplete(!m_calibrated);
    if (!m_calibrated)
        QTimer::singleShot(0, m_sheet, [sheet = m_sheet] {
            if (QAbstractButton *back = sheet->button(QWizard::BackButton))
                back->setEnabled(false);
        });
    updateSignalBar(true);
    m_timer->start();
}

void CCalWizCalRecordCalStandard::tick()
{
    const CalibrationWizardModel::Gauge g = m_model.gauge();
    // The model's gauge reading is copied field by field into the form the speed gauge draws.
    SpeedGauge::Values v;
    v.speed = g.speed;
    v.peakSpeed = g.peakSpeed;
    v.serialNumber = g.serialNumber;
    v.probeType = g.probeType;
    m_gauge->setValues(v);
    updateSignalBar(false);
    // Without calibration, Finish was already enabled in onShown, and the gauge and signal bar
    // keep updating for display only.
    if (!m_calibrated)
        return;
    qint64 first = 0;
    qint64 last = 0;
    // Both values are filled by the model as out-parameters and start at 0 in case it leaves them
    // untouched.
    m_model.traceSpan(first, last);
    setComplete(CalibrationWizardModel::recordComplete(m_model.threadType(), m_model.latestSignal(),
                                                       first, last));
}

void CCalWizCalRecordCalStandard::onBack()
{
    m_timer->stop();
}

bool CCalWizCalRecordCalStandard::validatePage()
{
    m_timer->stop();
    // The model's finish runs whether or not the recording counted as complete, and finished()
    // then reports true.
    m_model.finish();
    m_finished = true;
    return true; // valid or not, the wizard closes as finished
}

} // namespace helixor
