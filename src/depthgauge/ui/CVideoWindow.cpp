/*
 * Shows the video probe's live frames and saves a still picture. VideoCapture's frameReady feeds
 * the view, which keeps the latest frame and paints it letterboxed. On failure the reason goes to
 * the status line and Pause is disabled. Nothing runs until startVideo is called, and done
 * releases the capture however the window closes.
 */
#include "depthgauge/ui/CVideoWindow.h"

#include "core/Prompter.h"
#include "depthgauge/StillPicture.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace helixor
{

CVideoView::CVideoView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("videoView"));
    setMinimumSize(320, 240);
    // paintEvent fills every pixel with black first, so Qt does not need to erase the background
    // before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CVideoView::setFrame(const QImage &frame)
{
    m_frame = frame;
    update();
}

void CVideoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    // Example: a 640x480 frame in an 800x400 view scales to 533x400 and is drawn from x 133, with
    // black bands on either side.
    const QSize size = m_frame.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_frame);
}

QString CVideoWindow::noVideoText()
{
    return QStringLiteral("No video: there is no video capture device.");
}

CVideoWindow::CVideoWindow(Prompter &prompter, bool simulated, QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_capture(prompter)
{
    setWindowTitle(QStringLiteral("Iriscam Video"));
    m_capture.setSimulated(simulated);
    m_view = new CVideoView;
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("videoStatus"));
    m_pause = new QPushButton(QStringLiteral("Pause"));
    m_pause->setObjectName(QStringLiteral("pause"));
    m_save = new QPushButton(QStringLiteral("Save Picture..."));
    m_save->setObjectName(QStringLiteral("savePicture"));
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pause, &QPushButton::clicked, this, &CVideoWindow::togglePause);
    connect(m_save, &QPushButton::clicked, this, &CVideoWindow::choosePictureFile);
    connect(&m_capture, &VideoCapture::frameReady, m_view, &CVideoView::setFrame);
    connect(&m_capture, &VideoCapture::failed, this, [this](const QString &reason) {
        m_status->setText(reason);
        m_pause->setEnabled(false);
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_pause);
    buttons->addWidget(m_save);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
}

bool CVideoWindow::startVideo()
{
    const bool started = m_capture.start();
    // The status line gives the cause when the capture did not start, notes a synthetic source,
    // and is blank for a real device.
    m_status->setText(!started ? noVideoText()
                      : m_capture.source() == VideoCapture::Source::Synthetic
                          ? QStringLiteral("Simulated video probe")
                          : QString());
    m_pause->setEnabled(started);
    m_save->setEnabled(started);
    return started;
}

void CVideoWindow::togglePause()
{
    // The button names the next action, so it reads Resume while the capture is paused.
    const bool run = !m_capture.isRunning();
    m_capture.pauseResume(run);
    m_pause->setText(run ? QStringLiteral("Pause") : QStringLiteral("Resume"));
}

bool CVideoWindow::savePicture(const QString &path)
{
    QString error;
    // The frame is grabbed from the capture at this moment rather than taken from the view;
    // saveStillPicture fills error when it fails.
    if (saveStillPicture(m_capture.grabFrame(), path, error))
        return true;
    m_prompter.showMessage(
        QStringLiteral("The picture could not be saved to %1: %2").arg(path, error),
        Prompter::Icon::Error);
    return false;
}

void CVideoWindow::choosePictureFile()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Picture"), {},
                                                      QStringLiteral("JPEG pictures (*.jpg)"));
    // An empty path means the file dialog was cancelled, and nothing is written.
    if (!path.isEmpty())
        savePicture(path);
}

void CVideoWindow::done(int result)
{
    // Accept, reject and Escape all end here, so the capture is released however the window
    // closes.
    m_capture.release();
    QDialog::done(result);
}

} // namespace helixor
