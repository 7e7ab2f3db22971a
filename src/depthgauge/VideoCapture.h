#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

namespace helixor
{

class Prompter;
class SyntheticFrameSource;

// The video probe's picture: the capture device (Qt Multimedia on V4L2) or,
// in a simulated run, the synthetic source; every frame is colour balanced
// in our code and kept as the latest frame, which a measurement records.
// One per window that shows video.
class VideoCapture : public QObject
{
    Q_OBJECT
public:
    enum class Source { None, Camera, Synthetic };

    // Capture devices accepted, by a part of their name, tried in this order
    // on each device.
    static QStringList acceptedDeviceNames();
    // The first device, in the system's order, whose name holds an accepted
    // name; -1 when none does.
    static int chooseDevice(const QStringList &deviceNames);
    static QString noDeviceMessage();
    static QString noAcceptedDeviceMessage();

    explicit VideoCapture(Prompter &prompter, QObject *parent = nullptr);
    ~VideoCapture() override;

    // The names of the system's capture devices, in its order. The default
    // asks Qt Multimedia; tests give a list of their own.
    using DeviceNames = std::function<QStringList()>;
    void setDeviceNames(DeviceNames names) { m_deviceNames = std::move(names); }
    static QStringList systemDeviceNames();

    // The synthetic source instead of a camera (a simulated run).
    void setSimulated(bool on) { m_simulated = on; }
    // Starts the picture; false after telling the user why there is none
    // (once per start). The window then goes on without video.
    bool start();
    // false: the picture stops, the last frame stays; true: it runs again.
    void pauseResume(bool run);
    bool isRunning() const { return m_running; }
    Source source() const { return m_source; }
    // Stops the picture and lets the device go.
    void release();

    // The latest balanced frame, 24-bit RGB; null before the first.
    QImage grabFrame() const;

signals:
    void frameReady(const QImage &frame);
    // The camera stopped with an error of its own.
    void failed(const QString &reason);

private:
    void takeFrame(const QImage &image);
    void takeVideoFrame(const QVideoFrame &frame);

    Prompter &m_prompter;
    DeviceNames m_deviceNames = systemDeviceNames;
    bool m_simulated = false;
    bool m_running = false;
    Source m_source = Source::None;
    std::unique_ptr<SyntheticFrameSource> m_synthetic;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QVideoSink> m_sink;
    mutable std::mutex m_mutex; // the latest frame
    QImage m_latest;
};

} // namespace helixor
