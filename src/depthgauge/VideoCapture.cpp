/*
 * Supplies the probe's video frames, either from a capture device found through Qt Multimedia or
 * from the synthetic source, and keeps the latest colour-balanced frame under a mutex for
 * grabFrame. start lists the system's devices and picks one by name. It then builds the camera,
 * capture session and sink, so that each frame flows through takeVideoFrame into takeFrame, which
 * balances it, stores it and emits frameReady. release tears all of this down and clears the
 * stored frame. start calls it first, so a second start replaces the earlier source rather than
 * adding to it.
 */
#include "depthgauge/VideoCapture.h"

#include "core/Prompter.h"
#include "depthgauge/ColourBalance.h"
#include "depthgauge/SyntheticFrameSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace helixor
{

QStringList VideoCapture::acceptedDeviceNames()
{
    return {QStringLiteral("VC600 Device"), QStringLiteral("VC500 Video"),
            QStringLiteral("Conexant Polaris Video Capture"),
            QStringLiteral("USB2.0 Video Capture")};
}

// The outer loop runs over the system's devices, so the system's order wins over the accepted
// list's order. For example, {"USB2.0 Video Capture X", "VC600 Device"} gives 0 although VC600
// comes first among accepted names. Matching is a case-sensitive substring test, and an empty list
// gives -1.
int VideoCapture::chooseDevice(const QStringList &deviceNames)
{
    const QStringList accepted = acceptedDeviceNames();
    for (int i = 0; i < deviceNames.size(); ++i) {
        for (const QString &name : accepted) {
            if (deviceNames[i].contains(name))
                return i;
        }
    }
    return -1;
}

QString VideoCapture::noDeviceMessage()
{
    return QStringLiteral(
        "No video capture device was detected.\r\n\r\nA video capture device, such as a Diamond "
        "Multimedia VC600 or VC500, is required\r\nto be installed and working properly.");
}

QString VideoCapture::noAcceptedDeviceMessage()
{
    return QStringLiteral(
        "Could not detect 'VC600 Device', 'VC500 Video', or 'USB2.0 Video Capture' video "
        "capture device.\r\n\r\nA video capture device 'Diamond Multimedia VC600 or VC500' is "
        "required\r\nto be installed and working properly.");
}

// Only descriptions are kept, so start has to find the device again by description; of two devices
// with equal descriptions, the first wins.
QStringList VideoCapture::systemDeviceNames()
{
    QStringList names;
    for (const QCameraDevice &d : QMediaDevices::videoInputs())
        names.append(d.description());
    return names;
}

VideoCapture::VideoCapture(Prompter &prompter, QObject *parent)
    : QObject(parent), m_prompter(prompter)
{
}

VideoCapture::~VideoCapture()
{
    release();
}

bool VideoCapture::start()
{
    // Drops any earlier camera or synthetic source and the old latest frame before a new one is
    // set up.
    release();
    // The simulated path asks for no device list and shows no message, so it always returns true.
    if (m_simulated) {
        m_synthetic = std::make_unique<SyntheticFrameSource>();
        connect(m_synthetic.get(), &SyntheticFrameSource::frameReady, this,
                &VideoCapture::takeFrame);
        m_synthetic->start();
        m_source = Source::Synthetic;
        m_running = true;
        return true;
    }
    // This list may come from a test, but the device itself is looked up below through
    // QMediaDevices, so a name that no real input has ends at the null-device check.
    const QStringList names = m_deviceNames();
    if (names.isEmpty()) {
        m_prompter.showMessage(noDeviceMessage(), Prompter::Icon::Information);
        return false;
    }
    const int chosen = chooseDevice(names);
    if (chosen < 0) {
        m_prompter.showMessage(noAcceptedDeviceMessage(), Prompter::Icon::Information);
        return false;
    }
    // A default QCameraDevice is null, and it stays so when no current input carries the chosen
    // description.
    QCameraDevice device;
    for (const QCameraDevice &d : QMediaDevices::videoInputs()) {
        if (d.description() == names[chosen]) {
            device = d;
            break;
        }
    }
    if (device.isNull()) { // gone since it was listed
        m_prompter.showMessage(noDeviceMessage(), Prompter::Icon::Information);
        return false;
    }
    m_camera = std::make_unique<QCamera>(device);
    m_session = std::make_unique<QMediaCaptureSession>();
    m_sink = std::make_unique<QVideoSink>();
    m_session->setCamera(m_camera.get());
    m_session->setVideoSink(m_sink.get());
    // Every frame the sink receives goes to takeVideoFrame.
    connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, &VideoCapture::takeVideoFrame);
    // An error only clears m_running and reports it; the objects stay until release, frames are
    // dropped meanwhile, and m_source stays Camera, so pauseResume(true) calls start on the camera
    // again.
    connect(m_camera.get(), &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString &reason) {
                m_running = false;
                emit failed(reason);
            });
    // true means the camera was asked to start; a later failure arrives through failed.
    m_camera->start();
    m_source = Source::Camera;
    m_running = true;
    return true;
}

void VideoCapture::pauseResume(bool run)
{
    // Nothing to do when already in the requested state or when nothing was started; start creates
    // only one of the camera and the synthetic source.
    if (run == m_running || m_source == Source::None)
        return;
    if (m_synthetic)
        run ? m_synthetic->start() : m_synthetic->stop();
    if (m_camera)
        run ? m_camera->start() : m_camera->stop();
    m_running = run;
}

void VideoCapture::release()
{
    if (m_camera)
        m_camera->stop();
    // The session lets go of sink and camera before the three objects are destroyed below, so it
    // holds no pointers to deleted objects.
    if (m_session) {
        m_session->setVideoSink(nullptr);
        m_session->setCamera(nullptr);
    }
    m_sink.reset();
    m_session.reset();
    m_camera.reset();
    m_synthetic.reset();
    m_running = false;
    m_source = Source::None;
    // Only m_latest is shared with grabFrame, so the lock is taken just for clearing it.
    std::lock_guard lock(m_mutex);
    m_latest = QImage();
}

QImage VideoCapture::grabFrame() const
{
    std::lock_guard lock(m_mutex);
    // A deep copy taken under the lock, so the caller's image stays unchanged when takeFrame
    // replaces m_latest.
    return m_latest.copy();
}

void VideoCapture::takeVideoFrame(const QVideoFrame &frame)
{
    // Frames arriving while paused are dropped, so the last stored frame is what grabFrame
    // returns.
    if (!m_running || !frame.isValid())
        return;
    takeFrame(frame.toImage());
}

void VideoCapture::takeFrame(const QImage &image)
{
    if (!m_running || image.isNull())
        return;
    // Balancing runs outside the lock; grabFrame only waits for the assignment.
    const QImage balanced = ColourBalance::balance(image);
    {
        std::lock_guard lock(m_mutex);
        m_latest = balanced;
    }
    // Emitted after storing, so a receiver calling grabFrame gets this frame or a newer one.
    emit frameReady(balanced);
}

} // namespace helixor
