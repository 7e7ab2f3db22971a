#pragma once

#include "depthgauge/VideoCapture.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

namespace helixor
{

class Prompter;

// The picture area: the latest balanced frame, scaled to fit with its shape
// kept, on black.
class CVideoView : public QWidget
{
    Q_OBJECT
public:
    explicit CVideoView(QWidget *parent = nullptr);
    void setFrame(const QImage &frame);
    QImage frame() const { return m_frame; }
    QSize sizeHint() const override { return QSize(640, 480); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_frame;
};

// The Iriscam video probe's live picture with a pause and a still picture
// saved as JPEG. Without a capture device and outside a simulated run it
// says so, and the rest of the program works on.
class CVideoWindow : public QDialog
{
    Q_OBJECT
public:
    CVideoWindow(Prompter &prompter, bool simulated, QWidget *parent = nullptr);

    // Starts the picture; false when there is none (the window says why).
    bool startVideo();
    VideoCapture &capture() { return m_capture; }
    CVideoView *view() const { return m_view; }
    QLabel *statusLabel() const { return m_status; }
    QPushButton *pauseButton() const { return m_pause; }
    // The latest frame as a JPEG file; false (after a message) on failure.
    bool savePicture(const QString &path);

    static QString noVideoText();

protected:
    void done(int result) override;

private:
    void togglePause();
    void choosePictureFile();

    Prompter &m_prompter;
    VideoCapture m_capture;
    CVideoView *m_view = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_pause = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace helixor
