/*
 * Shows live readings of the Caviton external probe and collects the depths the operator records
 * into one text. Every gauge call goes through m_worker: exec() posts detection and probe
 * selection, and only when that succeeds does a 250 ms timer start, whose tick() posts a probe
 * read. Measure posts a current-depth read and Set Zero posts SetZero. Results go to m_recorder
 * (applyReading or measured), which holds both the depth text and the recorded text, and refresh()
 * copies them into the readout and the read-only field. done() stops the timer, sets m_closing and
 * waits for the worker, so late results are dropped.
 */
#include "depthgauge/ui/CCorrosionGaugeTestDlg.h"

#include "devices/CCavitonDevice.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace helixor
{

namespace
{
// Builds one action button with its object name and shortcut; auto-default is off so a focused
// button never becomes the one Enter presses.
QPushButton *button(const QString &text, const QKeySequence &key, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    b->setShortcut(key);
    b->setAutoDefault(false);
    return b;
}
} // namespace

CCorrosionGaugeTestDlg::CCorrosionGaugeTestDlg(CCavitonDevice &gauge, int units, QWidget *parent)
    : QDialog(parent), m_gauge(gauge), m_recorder(units), m_readout(new QLabel(this)),
      m_recorded(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("corrosionGaugeTestDlg"));
    setWindowTitle(QStringLiteral("Caviton External Probe"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    font.setWeight(QFont::Medium);
    m_readout->setFont(font);
    m_readout->setObjectName(QStringLiteral("readout"));
    m_readout->setMinimumWidth(300);
    m_recorded->setObjectName(QStringLiteral("recordedMeasurements"));
    m_recorded->setReadOnly(true);
    auto *recordedBox = new QGroupBox(QStringLiteral("Recorded Measurements"));
    (new QVBoxLayout(recordedBox))->addWidget(m_recorded);

    auto *measure = button(QStringLiteral("Measure [F6]"), Qt::Key_F6, "measure");
    auto *zero = button(QStringLiteral("Set Zero [F4]"), Qt::Key_F4, "setZero");
    auto *clear = button(QStringLiteral("Clear [F5]"), Qt::Key_F5, "clear");
    auto *save = button(QStringLiteral("Save Data to Form [F2]"), Qt::Key_F2, "saveToForm");
    // Cancel has no shortcut of its own; Esc reaches reject() through the dialog's standard key
    // handling.
    auto *cancel = button(QStringLiteral("Cancel [Esc]"), QKeySequence(), "cancel");
    connect(measure, &QPushButton::clicked, this, &CCorrosionGaugeTestDlg::measure);
    connect(zero, &QPushButton::clicked, this, &CCorrosionGaugeTestDlg::setZero);
    connect(clear, &QPushButton::clicked, this, &CCorrosionGaugeTestDlg::clear);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(measure);
    buttons->addWidget(zero);
    buttons->addWidget(clear);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(save);
    bottom->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_readout);
    layout->addLayout(buttons);
    layout->addWidget(recordedBox, 1);
    layout->addLayout(bottom);

    connect(&m_timer, &QTimer::timeout, this, &CCorrosionGaugeTestDlg::tick);
    // Fills the readout and field from the recorder before any reading arrives.
    refresh();
}

int CCorrosionGaugeTestDlg::exec()
{
    // The detect-and-select request is posted before the modal loop starts, so it runs while the
    // window opens.
    begin();
    return QDialog::exec();
}

void CCorrosionGaugeTestDlg::begin()
{
    // SelectProbe is tried only after Detect succeeds; on either failure, or when the dialog is
    // already closing, the timer never starts and the readout stays as refresh() first set it.
    m_worker.post<bool>(
        [this] { return m_gauge.Detect() && m_gauge.SelectProbe(CCavitonDevice::ExternalProbe); },
        [this](bool ok) {
            if (ok && !m_closing)
                m_timer.start(kTickMs);
        });
}

void CCorrosionGaugeTestDlg::tick()
{
    // A tick that finds the worker busy is dropped rather than queued, so at most one reading
    // waits at a time.
    if (m_worker.busy())
        return;
    m_worker.post<ProbeReading>([this] { return readProbe(m_gauge); },
                                [this](ProbeReading r) {
                                    if (m_closing)
                                        return;
                                    m_recorder.applyReading(r);
                                    refresh();
                                });
}

void CCorrosionGaugeTestDlg::measure()
{
    m_worker.post<ProbeReading>([this] { return readCurrentDepth(m_gauge); },
                                [this](ProbeReading r) {
                                    if (m_closing)
                                        return;
                                    m_recorder.measured(r);
                                    refresh();
                                });
}

void CCorrosionGaugeTestDlg::setZero()
{
    // Posted without a result callback; the new zero appears only in later readings.
    m_worker.post([this] { m_gauge.SetZero(); });
}

void CCorrosionGaugeTestDlg::clear()
{
    m_recorder.clear();
    refresh();
}

void CCorrosionGaugeTestDlg::refresh()
{
    m_readout->setText(m_recorder.depthText());
    // Rewriting the field on every tick would reset its scroll position, so it is replaced only
    // when the recorded text changed, then scrolled to its end to show the newest entry.
    if (m_recorded->toPlainText() != m_recorder.recordedText()) {
        m_recorded->setPlainText(m_recorder.recordedText());
        m_recorded->moveCursor(QTextCursor::End);
    }
}

void CCorrosionGaugeTestDlg::done(int result)
{
    m_timer.stop();
    // The flag is set before waiting so results finishing during or after the wait neither reach
    // the recorder nor start the timer.
    m_closing = true;
    m_worker.waitIdle();
    QDialog::done(result);
}

} // namespace helixor
