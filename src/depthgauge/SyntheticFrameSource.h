#pragma once

#include "depthgauge/ColourBalance.h"

#include <QImage>
#include <QObject>
#include <QTimer>

namespace helixor
{

// Stands in for the video probe's camera (tests, `helixor --simulate`): a test
// picture with colour bars over a grey floor on which a bright disc travels,
// tinted by a known colour cast as an uncorrected camera would be. Frames
// come at a steady rate while it runs.
class SyntheticFrameSource : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int kFramesPerSecond = 10;
    // The cast every frame carries: warm, as a probe's LED light is.
    static constexpr ColourBalance::Gains kCast{1.2, 1.0, 0.75};
    // The grey floor's level before the cast.
    static constexpr int kFloorGrey = 128;

    explicit SyntheticFrameSource(QObject *parent = nullptr);

    // Frame n of the sequence; the disc makes a round trip in 100 frames.
    static QImage frame(int index);
    // Where the disc's centre is in frame n.
    static QPoint discCentre(int index);

    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

signals:
    void frameReady(const QImage &frame);

private:
    QTimer m_timer;
    int m_index = 0;
};

} // namespace helixor
