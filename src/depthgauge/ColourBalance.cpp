/*
 * Estimates and removes a colour cast by the grey-world rule. measure() sums each channel over the
 * pixels where no channel has reached 255, and derives per-channel gains that bring the three sums
 * to their common mean. apply() builds one 256-entry lookup table per channel from those gains and
 * maps every pixel through it. Both functions convert to 24-bit RGB first, so the scan lines can
 * be read three bytes per pixel.
 */
#include "depthgauge/ColourBalance.h"

#include <algorithm>
#include <cmath>

namespace helixor
{

namespace
{
constexpr int kFull = 255;
} // namespace

ColourBalance::Gains ColourBalance::measure(const QImage &source)
{
    // The conversion fixes the layout at R, G, B bytes, which the p += 3 stepping relies on.
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    std::array<quint64, 3> sums{};
    quint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *p = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 3) {
            if (p[0] >= kFull || p[1] >= kFull || p[2] >= kFull)
                continue;
            for (int c = 0; c < 3; ++c)
                sums[size_t(c)] += p[c];
            ++count;
        }
    }
    Gains gains{1.0, 1.0, 1.0};
    if (count == 0 || sums[0] == 0 || sums[1] == 0 || sums[2] == 0)
        return gains;
    // For example, sums of 100, 200 and 300 give grey 200 and gains 2, 1 and about 0.667; a gain
    // is clamped to the range 0.25 to 4.
    const double grey = double(sums[0] + sums[1] + sums[2]) / 3.0;
    for (size_t c = 0; c < 3; ++c)
        gains[c] = std::clamp(grey / double(sums[c]), 1.0 / kMaxGain, kMaxGain);
    return gains;
}

QImage ColourBalance::apply(const QImage &source, const Gains &gains)
{
    QImage image = source.convertToFormat(QImage::Format_RGB888);
    std::array<std::array<uchar, 256>, 3> table{};
    for (size_t c = 0; c < 3; ++c) {
        for (int v = 0; v < 256; ++v) {
            // With gain 2, value 100 maps to 200 and value 200 to 255, because the result is
            // capped; 255 always maps to 255.
            table[c][size_t(v)] =
                v >= kFull ? uchar(kFull) : uchar(std::min<long>(kFull, std::lround(v * gains[c])));
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        uchar *p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 3) {
            for (size_t c = 0; c < 3; ++c)
                p[c] = table[c][p[c]];
        }
    }
    return image;
}

} // namespace helixor
