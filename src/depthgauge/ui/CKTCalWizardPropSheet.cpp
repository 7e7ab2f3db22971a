/*
 * Builds a three-page wizard around one CavitonCalibrationTest shared by reference: a preparation
 * page that connects the gauge and takes the inspector, then a calibration page each for the
 * external and internal probe. All gauge calls run through the sheet's single GaugeWorker, and
 * each result callback first checks closing(). exec() activates the preparation page before the
 * modal loop; currentIdChanged stops both probe timers and activates only the page now shown. A
 * probe page selects its probe, starts its page in the test and polls every 250 ms, recording a
 * step on a held press or on Measure until the probe is complete. done() stops the timers, sets
 * the closing flag and waits for the worker.
 */
#include "depthgauge/ui/CKTCalWizardPropSheet.h"

#include "depthgauge/ProbeReading.h"
#include "devices/CCavitonDevice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace helixor
{

// --- Preparation page -----------------------------------------------------------

CKTCalWizPrep::CKTCalWizPrep(CKTCalWizardPropSheet &sheet, CavitonCalibrationTest &test)
    : m_sheet(sheet), m_test(test), m_inspector(new QComboBox(this)), m_serial(new QLabel(this)),
      m_firmware(new QLabel(this))
{
    setTitle(QStringLiteral("Calibration preparation step"));
    auto *text = new QLabel(QStringLiteral(
        "Please make sure that all probes to be calibrated are connected to The Caviton unit. "
        "Select the inspector name and click Next when ready."));
    text->setWordWrap(true);
    m_inspector->setObjectName(QStringLiteral("inspectedBy"));
    // Where the shop guards its data, only listed inspectors may test.
    m_inspector->setEditable(!m_test.inspectorListRestricted());
    m_serial->setObjectName(QStringLiteral("serialNumber"));
    m_firmware->setObjectName(QStringLiteral("firmwareVersion"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Inspected by"), m_inspector);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(form);
    layout->addWidget(m_serial);
    layout->addWidget(m_firmware);
    layout->addStretch(1);
}

void CKTCalWizPrep::activate()
{
    // Repeated calls, such as begin() followed by exec(), fill the list and post the connection
    // only once.
    if (m_activated)
        return;
    m_activated = true;
    m_inspector->clear();
    for (const CavitonCalibrationTest::Inspector &i : m_test.inspectors())
        m_inspector->addItem(i.name, i.id);
    const QString preselect = m_test.preselectedInspector();
    // No preselection, or one not in the list, gives index -1 and leaves nothing selected; an
    // editable box also has its edit text cleared so the operator starts from an empty name.
    const int found = preselect.isEmpty() ? -1 : m_inspector->findText(preselect);
    m_inspector->setCurrentIndex(found);
    if (found < 0 && m_inspector->isEditable())
        m_inspector->setEditText(QString());
    // Until this succeeds isComplete() stays false and Next is disabled; completeChanged() makes
    // the wizard ask again once the serial number and firmware are shown.
    m_sheet.worker().post<bool>([this] { return m_test.connectGauge(); },
                                [this](bool ok) {
                                    if (m_sheet.closing())
                                        return;
                                    if (!ok) {
                                        // A failed connection ends the whole wizard after the test
                                        // reports it.
                                        m_test.reportConnectFailure();
                                        m_sheet.reject();
                                        return;
                                    }
                                    m_connected = true;
                                    m_serial->setText(m_test.serialNumberLine());
                                    m_firmware->setText(m_test.firmwareVersionLine());
                                    emit completeChanged();
                                });
}

bool CKTCalWizPrep::validatePage()
{
    const QString typed = m_inspector->currentText();
    // The test decides whether the typed name is usable; any result other than Accepted keeps the
    // operator on this page, and only a missing name moves focus back to the box.
    switch (m_test.acceptPreparation(typed)) {
    case CavitonCalibrationTest::PreparationResult::Accepted:
        break;
    case CavitonCalibrationTest::PreparationResult::NoInspectorName:
        m_inspector->setFocus();
        return false;
    case CavitonCalibrationTest::PreparationResult::SpecialCharacters:
        return false;
    }
    // The box is set to the name the test accepted; a name not yet listed is added with the test's
    // inspector id, so the current item carries that id.
    const QString name = m_test.inspectorName();
    int index = m_inspector->findText(name);
    if (index < 0) {
        m_inspector->addItem(name, m_test.inspectorId());
        index = m_inspector->count() - 1;
    }
    m_inspector->setCurrentIndex(index);
    return true;
}

// --- Probe pages -------------------------------------------------------------------

CKTCalWizCalibrate::CKTCalWizCalibrate(CKTCalWizardPropSheet &sheet, CavitonCalibrationTest &test,
                                       CavitonCalibrationTest::Page page)
    : m_sheet(sheet), m_test(test), m_page(page), m_results(new QTableWidget(5, 4, this)),
      m_instruction(new QLabel(this)), m_readout(new QLabel(this))
{
    setTitle(page == CavitonCalibrationTest::ExternalPage
                 ? QStringLiteral("Calibrate external probe")
                 : QStringLiteral("Calibrate internal probe"));
    m_results->setObjectName(QStringLiteral("results"));
    m_results->setHorizontalHeaderLabels(
        {QStringLiteral("Measurement #"), QStringLiteral("Target Depth"),
         QStringLiteral("Actual Depth"), QStringLiteral("Result")});
    m_results->verticalHeader()->hide();
    m_results->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The table is display only: no editing and no selection.
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setSelectionMode(QAbstractItemView::NoSelection);
    m_results->setMinimumHeight(190);
    m_instruction->setObjectName(QStringLiteral("instruction"));
    m_instruction->setWordWrap(true);
    m_readout->setObjectName(QStringLiteral("readout"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    m_readout->setFont(font);

    auto *measure = new QPushButton(QStringLiteral("Measure [F6]"));
    measure->setObjectName(QStringLiteral("measure"));
    measure->setShortcut(Qt::Key_F6);
    auto *zero = new QPushButton(QStringLiteral("Set Zero [F4]"));
    zero->setObjectName(QStringLiteral("setZero"));
    zero->setShortcut(Qt::Key_F4);
    // Neither button becomes the default on focus, so Enter stays with the wizard's own buttons.
    for (QPushButton *b : {measure, zero})
        b->setAutoDefault(false);
    connect(measure, &QPushButton::clicked, this, &CKTCalWizCalibrate::measure);
    connect(zero, &QPushButton::clicked, this, &CKTCalWizCalibrate::setZero);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_readout, 1);
    buttons->addWidget(measure);
    buttons->addWidget(zero);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_results);
    layout->addWidget(m_instruction);
    layout->addLayout(buttons);

    // The interval is set once here; activate() starts the timer only after the probe is selected.
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CKTCalWizCalibrate::tick);
    refresh();
}

void CKTCalWizCalibrate::activate()
{
    const KTProbeTest &probe = m_test.probe(m_page);
    // A finished probe only shows its completed text, with no probe selection and no polling, so
    // going Back or Next to it keeps its results.
    if (probe.completed()) {
        m_instruction->setText(KTProbeTest::completedText());
        return;
    }
    if (!m_test.needsProbe(m_page))
        return;
    m_sheet.worker().post<bool>([this] { return m_test.selectProbe(m_page); },
                                [this](bool ok) {
                                    // If the operator has left this page while the probe was being
                                    // selected, the page is not started and its timer stays
                                    // stopped.
                                    if (!ok || m_sheet.closing() || m_sheet.currentPage() != this)
                                        return;
                                    m_test.startPage(m_page);
                                    refresh();
                                    m_timer.start();
                                });
}

void CKTCalWizCalibrate::tick()
{
    // A tick that finds the worker busy is skipped, so at most one reading waits at a time.
    if (m_sheet.worker().busy())
        return;
    m_sheet.worker().post<ProbeReading>(
        [this] { return readProbe(m_test.gaugeForWorker()); },
        [this](ProbeReading r) {
            if (m_sheet.closing() || !r.ok)
                return;
            // A reading is recorded only when the probe reports a held press; the readout still
            // follows every successful reading.
            if (r.pressed && r.held)
                take(r.heldDepth);
            m_readout->setText(depthReadout(r.shownDepth(), m_test.probe(m_page).units()));
        });
}

void CKTCalWizCalibrate::measure()
{
    m_sheet.worker().post<ProbeReading>(
        [this] { return readCurrentDepth(m_test.gaugeForWorker()); },
        [this](ProbeReading r) {
            if (m_sheet.closing() || !r.ok)
                return;
            // Measure records the current depth at once, without waiting for a press on the probe.
            take(r.depth);
            m_readout->setText(depthReadout(r.depth, m_test.probe(m_page).units()));
        });
}

void CKTCalWizCalibrate::setZero()
{
    m_sheet.worker().post([this] { m_test.gaugeForWorker().SetZero(); });
}

GaugeWorker &CKTCalWizCalibrate::worker()
{
    return m_sheet.worker();
}

void CKTCalWizCalibrate::take(double inches)
{
    // When record() refuses the value, table and timer are left as they are; once the test marks
    // the probe completed, polling stops and the refresh shows the finished rows.
    if (!m_test.record(m_page, inches))
        return;
    if (m_test.probe(m_page).completed())
        m_timer.stop();
    refresh();
}

void CKTCalWizCalibrate::refresh()
{
    const KTProbeTest &probe = m_test.probe(m_page);
    // Every row is rebuilt on each refresh; row k shows k+1 as its number, so the first row reads
    // 1. The table was created with five rows.
    for (int k = 0; k < KTProbeTest::kSteps; ++k) {
        const QStringList cells{QString::asprintf("%d", k + 1), probe.targetCell(k),
                                probe.actualCell(k), probe.resultCell(k)};
        for (int c = 0; c < cells.size(); ++c)
            m_results->setItem(k, c, new QTableWidgetItem(cells[c]));
    }
    m_instruction->setText(probe.instruction());
}

// --- The sheet -------------------------------------------------------------------

CKTCalWizardPropSheet::CKTCalWizardPropSheet(CavitonCalibrationTest::Services services,
                                             QWidget *parent)
    : QWizard(parent), m_test(std::move(services))
{
    setObjectName(QStringLiteral("cavitonCalibrationWizard"));
    setWindowTitle(QStringLiteral("Caviton Calibration Wizard"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    m_prep = new CKTCalWizPrep(*this, m_test);
    m_external = new CKTCalWizCalibrate(*this, m_test, CavitonCalibrationTest::ExternalPage);
    m_internal = new CKTCalWizCalibrate(*this, m_test, CavitonCalibrationTest::InternalPage);
    addPage(m_prep);
    addPage(m_external);
    addPage(m_internal);
    connect(this, &QWizard::currentIdChanged, this, &CKTCalWizardPropSheet::pageChanged);
}

CKTCalWizardPropSheet::~CKTCalWizardPropSheet() = default;

void CKTCalWizardPropSheet::begin()
{
    m_prep->activate();
}

int CKTCalWizardPropSheet::exec()
{
    begin();
    return QWizard::exec();
}

// Both probe timers stop before the current page is activated, so going Back from the internal
// page to the external one leaves only the external page polling.
void CKTCalWizardPropSheet::pageChanged(int)
{
    m_external->deactivate();
    m_internal->deactivate();
    if (currentPage() == m_external)
        m_external->activate();
    else if (currentPage() == m_internal)
        m_internal->activate();
}

void CKTCalWizardPropSheet::done(int result)
{
    m_external->deactivate();
    m_internal->deactivate();
    // The closing flag is set before waiting, so results that land during or after the wait are
    // dropped by the page callbacks.
    m_closing = true;
    m_worker.waitIdle();
    QWizard::done(result);
}

} // namespace helixor
