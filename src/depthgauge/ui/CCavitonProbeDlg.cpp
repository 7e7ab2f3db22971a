/*
 * Builds and drives the layout both probe windows share, with subclasses supplying begin, tick,
 * record, setZero and the readout text. The subclass constructor calls build once its model
 * exists; exec runs begin and then the modal loop, and done stops the timer, flags closing, waits
 * for the worker and releases the video. refreshList and showState follow the MeasurementBrowser
 * between live view and reviewing a selected measurement, and video is paused while reviewing.
 * Gauge exchanges are posted to m_worker.
 */
#include "depthgauge/ui/CCavitonProbeDlg.h"

#include "core/Prompter.h"
#include "depthgauge/ui/CKTMeasurementDlg.h"
#include "depthgauge/ui/CKTMeasurementsGrid.h"
#include "depthgauge/ui/CVideoWindow.h"
#include "devices/CCavitonDevice.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace helixor
{

CCavitonProbeDlg::CCavitonProbeDlg(CCavitonDevice &gauge, Prompter &prompter,
                                   MeasurementBrowser &browser, bool simulatedVideo, bool video,
                                   QWidget *parent)
    : QDialog(parent), m_gauge(gauge), m_prompter(prompter), m_browser(browser),
      m_capture(prompter), m_video(video)
{
    m_capture.setSimulated(simulatedVideo);
    // tick is virtual, so each subclass's tick runs; the timer starts only through startTimer or
    // describe.
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

namespace
{
QPushButton *button(const QString &text, const QKeySequence &key, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    b->setShortcut(key);
    // Not auto-default, so Enter does not press a button just because it has focus.
    b->setAutoDefault(false);
    return b;
}
} // namespace

void CCavitonProbeDlg::build(const QString &title, const QString &recordText,
                             const QString &listTitle, QWidget *lower)
{
    setWindowTitle(title);
    m_videoFrame = new QGroupBox(QStringLiteral("Live Video"));
    m_view = new CVideoView;
    m_view->setFixedSize(480, 360);
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("recordedImage"));
    m_picture->setFixedSize(480, 360);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setStyleSheet(QStringLiteral("background: black"));
    // Live view and recorded picture share one 480×360 place; showState picks which one is shown.
    auto *stack = new QStackedLayout;
    stack->addWidget(m_view);
    stack->addWidget(m_picture);
    m_videoFrame->setLayout(stack);

    m_measurementFrame = new QGroupBox(QStringLiteral("Live Measurement"));
    m_readout = new QLabel;
    m_readout->setObjectName(QStringLiteral("readout"));
    m_readout->setWordWrap(true);
    m_readout->setMinimumWidth(320);
    QFont font(QStringLiteral("Arial"));
    // 30-pixel text in the video window, 36 in the internal probe window.
    font.setPixelSize(m_video ? 30 : 36);
    font.setWeight(QFont::Medium);
    m_readout->setFont(font);
    auto *measurementLayout = new QVBoxLayout(m_measurementFrame);
    measurementLayout->addWidget(m_readout);

    m_led = new QSlider(Qt::Horizontal);
    m_led->setObjectName(QStringLiteral("ledBrightness"));
    // Range 0 to 1023, with page steps and ticks of 102, about a tenth; it shows 1023 until begin
    // reads the gauge's brightness.
    m_led->setRange(0, 1023);
    m_led->setPageStep(102);
    m_led->setSingleStep(10);
    m_led->setTickInterval(102);
    m_led->setTickPosition(QSlider::TicksBelow);
    m_led->setValue(1023);
    // While dragging, values go out as the slider moves; on release the final value goes out with
    // the release.
    connect(m_led, &QSlider::sliderMoved, this, &CCavitonProbeDlg::brightnessMoved);
    connect(m_led, &QSlider::sliderReleased, this, &CCavitonProbeDlg::brightnessReleased);
    auto *ledBox = new QGroupBox(QStringLiteral("LED Brightness"));
    (new QVBoxLayout(ledBox))->addWidget(m_led);

    m_record = button(recordText, Qt::Key_F6, "record");
    auto *zero = button(QStringLiteral("Set Zero [F4]"), Qt::Key_F4, "setZero");
    auto *live = button(QStringLiteral("Live View"), QKeySequence(), "liveView");
    auto *remove =
        button(QStringLiteral("Delete Selected Measurement [F9]"), Qt::Key_F9, "deleteSelected");
    auto *clear = button(QStringLiteral("Clear All Measurements [F5]"), Qt::Key_F5, "clearAll");
    auto *save = button(QStringLiteral("Save Data to Form [F2]"), Qt::Key_F2, "saveToForm");
    auto *cancel = button(QStringLiteral("Cancel [Esc]"), QKeySequence(), "cancel");
    connect(m_record, &QPushButton::clicked, this, [this] { record(); });
    connect(zero, &QPushButton::clicked, this, [this] { setZero(); });
    connect(live, &QPushButton::clicked, this, &CCavitonProbeDlg::liveView);
    connect(remove, &QPushButton::clicked, this, &CCavitonProbeDlg::deleteSelected);
    connect(clear, &QPushButton::clicked, this, &CCavitonProbeDlg::clearAll);
    // Save accepts and Cancel rejects; both end in done.
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_grid = new CKTMeasurementsGrid(m_video);
    connect(m_grid, &CKTMeasurementsGrid::rowChosen, this, &CCavitonProbeDlg::selectRow);
    auto *listBox = new QGroupBox(listTitle);
    auto *listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(m_grid);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(live);
    listButtons->addWidget(remove);
    listButtons->addWidget(clear);
    listLayout->addLayout(listButtons);

    auto *controls = new QVBoxLayout;
    controls->addWidget(m_measurementFrame);
    controls->addWidget(m_record);
    controls->addWidget(zero);
    controls->addWidget(ledBox);
    controls->addWidget(listBox, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(m_videoFrame);
    top->addLayout(controls, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(save);
    bottom->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // Only the video window passes a lower widget, and it takes the spare height.
    if (lower)
        layout->addWidget(lower, 1);
    layout->addLayout(bottom);

    // Made here because m_view exists only after build; frames go straight to the view, paused or
    // not, as VideoCapture delivers them.
    connect(&m_capture, &VideoCapture::frameReady, m_view, &CVideoView::setFrame);
    // refreshList ends in the virtual refreshReadout, so build must run in the subclass
    // constructor after its model exists.
    refreshList();
}

int CCavitonProbeDlg::exec()
{
    // The opening steps run before the modal loop so that their results arrive while it runs.
    begin();
    return QDialog::exec();
}

void CCavitonProbeDlg::startVideo()
{
    // Without video the window goes on for list editing and depths.
    if (!m_capture.start())
        m_capture.release();
}

void CCavitonProbeDlg::done(int result)
{
    m_timer.stop();
    m_closing = true;
    // Readings still on their way are let in (and ignored), so that none
    // arrives after the window has gone.
    m_worker.waitIdle();
    // Released after the worker is idle, just before the base closes the dialog.
    m_capture.release();
    QDialog::done(result);
}

void CCavitonProbeDlg::refreshList()
{
    m_grid->fill(m_browser.list());
    // After refilling, the grid's selection is set back to the browser's row while reviewing.
    if (m_browser.reviewing())
        m_grid->selectRow(m_browser.selectedRow());
    showState();
}

void CCavitonProbeDlg::showState()
{
    const bool review = m_browser.reviewing();
    m_videoFrame->setTitle(review ? QStringLiteral("Recorded Image")
                                  : QStringLiteral("Live Video"));
    m_measurementFrame->setTitle(review ? QStringLiteral("Recorded Measurement")
                                        : QStringLiteral("Live Measurement"));
    auto *stack = static_cast<QStackedLayout *>(m_videoFrame->layout());
    if (review) {
        // Review mode relies on the browser having a selected measurement here.
        const QImage image = pictureImage(*m_browser.selected());
        // Scaled to the label keeping the aspect ratio; a measurement without a picture leaves the
        // label black.
        m_picture->setPixmap(
            image.isNull() ? QPixmap()
                           : QPixmap::fromImage(image.scaled(m_picture->size(), Qt::KeepAspectRatio,
                                                             Qt::SmoothTransformation)));
        stack->setCurrentWidget(m_picture);
    } else {
        stack->setCurrentWidget(m_view);
    }
    // Runs only for a started source, since a failed start leaves the source None; review pauses
    // it, so the last frame stays.
    if (m_capture.source() != VideoCapture::Source::None)
        m_capture.pauseResume(!review);
    refreshReadout();
}

void CCavitonProbeDlg::selectRow(int row)
{
    // The view changes only when the browser takes the row.
    if (m_browser.select(row))
        showState();
}

void CCavitonProbeDlg::liveView()
{
    m_browser.liveView();
    m_grid->clearSelection();
    showState();
}

void CCavitonProbeDlg::deleteSelected()
{
    // The list is redrawn only when a measurement was actually deleted.
    if (m_browser.deleteSelected())
        refreshList();
}

void CCavitonProbeDlg::clearAll()
{
    // Clearing needs the operator's yes; on no, nothing changes.
    if (!m_prompter.askYesNo(QStringLiteral("Are you sure you want to clear all measurements?")))
        return;
    m_browser.clearAll();
    refreshList();
}

bool CCavitonProbeDlg::describe(CKTMeasurement &m)
{
    // m_describing keeps record and the internal window's tick out while the measurement window
    // runs its own loop.
    m_describing = true;
    const bool wasRunning = m_timer.isActive();
    m_timer.stop();
    CKTMeasurementDlg dialog(m, m_prompter, false, this);
    const bool ok = dialog.exec() == QDialog::Accepted;
    m_describing = false;
    // The timer restarts only if it was running before and the window is still shown, since the
    // window may have closed meanwhile.
    if (wasRunning && isVisible())
        m_timer.start(kTickMs);
    return ok;
}

void CCavitonProbeDlg::brightnessMoved(int value)
{
    if (m_worker.busy())
        return; // the next move or the release sends it
    // Each move posts a job only when the worker is idle, so values in between are dropped.
    m_worker.post([this, value] { m_gauge.SetBrightness(value); });
}

void CCavitonProbeDlg::brightnessReleased()
{
    const int value = m_led->value();
    // The release always posts the final value; BrightnessReleased follows only when SetBrightness
    // succeeds.
    m_worker.post([this, value] {
        if (m_gauge.SetBrightness(value))
            m_gauge.BrightnessReleased();
    });
}

} // namespace helixor
