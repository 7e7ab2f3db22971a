/*
 * Generates test camera frames on a timer. Each frame has colour bars in the upper half and a
 * light disc that moves back and forth across the lower half. Every channel is then multiplied by
 * kCast, so that ColourBalance has a known tint to remove.
 */
#include "depthgauge/SyntheticFrameSource.h"

#include <QPainter>

#include <cmath>

namespace helixor
{

namespace
{
constexpr int kRoundTripFrames = 100;
constexpr int kDiscRadius = 40;
} // namespace

SyntheticFrameSource::SyntheticFrameSource(QObject *parent) : QObject(parent)
{
    // The interval uses integer division, so the real frame rate can be slightly higher than
    // kFramesPerSecond.
    m_timer.setInterval(1000 / kFramesPerSecond);
    // The index advances once per tick and drives the disc's position.
    connect(&m_timer, &QTimer::timeout, this, [this] { emit frameReady(frame(m_index++)); });
}

QPoint SyntheticFrameSource::discCentre(int index)
{
    // The double modulo keeps phase within 0 to 99 for negative indices too: -1 gives 99.
    const int phase = ((index % kRoundTripFrames) + kRoundTripFrames) % kRoundTripFrames;
    const int half = kRoundTripFrames / 2;
    // The path is a triangle wave: phase 25 gives step 25, and phase 75 also gives 25, on the way
    // back.
    const int step = phase <= half ? phase : kRoundTripFrames - phase;
    const int travel = kWidth - 4 * kDiscRadius;
    // Step 0 puts the centre at x = 80 and step 50 at kWidth - 80, so the disc stays 40 pixels
    // from each edge.
    return QPoint(2 * kDiscRadius + travel * step / half, kHeight * 3 / 4);
}

QImage SyntheticFrameSource::frame(int index)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    image.fill(QColor(kFloorGrey, kFloorGrey, kFloorGrey));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    // Colour bars in the upper half, at three quarters of full scale so that
    // the cast never clips them.
    static const QColor bars[] = {{192, 192, 192}, {192, 192, 0}, {0, 192, 192}, {0, 192, 0},
                                  {192, 0, 192},   {192, 0, 0},   {0, 0, 192},   {16, 16, 16}};
    const int barWidth = kWidth / 8;
    for (int i = 0; i < 8; ++i)
        painter.fillRect(i * barWidth, 0, barWidth, kHeight / 2, bars[i]);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(QColor(200, 200, 200));
    painter.drawEllipse(discCentre(index), kDiscRadius, kDiscRadius);
    painter.end();

    for (int y = 0; y < kHeight; ++y) {
        uchar *p = image.scanLine(y);
        for (int x = 0; x < kWidth; ++x, p += 3) {
            for (size_t c = 0; c < 3; ++c)
                p[c] = uchar(std::min(254L, std::lround(p[c] * kCast[c])));
        }
    }
    return image;
}

void SyntheticFrameSource::start()
{
    m_timer.start();
}

void SyntheticFrameSource::stop()
{
    m_timer.stop();
}

} // namespace helixor
