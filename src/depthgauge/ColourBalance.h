#pragma once

#include <QImage>

#include <array>

namespace helixor
{

// The colour balance of the video probe's pictures: the camera's light and
// the probe's LED tint the picture, and a pit is judged by its colour. Each
// channel is scaled so that the picture's average is grey (the grey-world
// rule), measured only on pixels that no channel clips: a clipped channel
// tells nothing about the tint. A channel at full scale stays at full scale,
// and no value passes it.
class ColourBalance
{
public:
    using Gains = std::array<double, 3>; // red, green, blue

    // A channel is never scaled by more than this or less than its inverse,
    // so that a picture of one colour (a red mark filling the view) is not
    // turned grey.
    static constexpr double kMaxGain = 4.0;

    // The gains that make the unclipped pixels' average grey; all 1 when
    // there is no unclipped pixel or a channel is dark throughout.
    static Gains measure(const QImage &image);
    // The picture in 24-bit RGB with the gains applied.
    static QImage apply(const QImage &image, const Gains &gains);
    static QImage balance(const QImage &image) { return apply(image, measure(image)); }
};

} // namespace helixor
