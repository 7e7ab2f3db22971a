/*
 * Implements the position sensor calibration record. The picture is a packed one-bit square stored
 * row by row, eight pixels to a byte, with the leftmost pixel in the top bit. Clear resets the
 * angle ring, the bounds and the picture together, and AngleStatistics hands the ring to
 * RingStatistics.
 */
#include "trace/Accelerometer.h"

#include "trace/RingStatistics.h"

#include <algorithm>

namespace helixor
{

CAccelerometer::CAccelerometer()
    : m_picture(static_cast<size_t>(kDefaultPictureSize) * kDefaultPictureSize / 8, 0)
{
}

bool CAccelerometer::SetPictureSize(int32_t size)
{
    // A multiple of 8 keeps every row a whole number of bytes, so no row starts partway through a
    // byte.
    if (size <= 0 || size > kMaxPictureSize || size % 8 != 0)
        return false;
    m_pictureSize = size;
    m_picture.assign(static_cast<size_t>(size) * size / 8, 0);
    return true;
}

bool CAccelerometer::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_pictureSize || y >= m_pictureSize)
        return false;
    // With side 512 a row is 64 bytes, so pixel (10, 3) is byte 3 * 64 + 1 = 193, under the mask
    // 0x80 >> 2 = 0x20.
    const size_t byte = static_cast<size_t>(y) * (m_pictureSize / 8) + x / 8;
    return (m_picture[byte] & (0x80 >> (x % 8))) != 0;
}

void CAccelerometer::SetPixel(int x, int y, bool on)
{
    if (x < 0 || y < 0 || x >= m_pictureSize || y >= m_pictureSize)
        return;
    const size_t byte = static_cast<size_t>(y) * (m_pictureSize / 8) + x / 8;
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
    if (on)
        m_picture[byte] |= bit;
    else
        m_picture[byte] &= static_cast<uint8_t>(~bit);
}

void CAccelerometer::Clear()
{
    // The index goes back to slot 0 as well, so the next angle overwrites the ring from its start.
    recentAngles.fill(0.0f);
    ringIndex = 0;
    std::fill(m_picture.begin(), m_picture.end(), uint8_t(0));
    minimumX = maximumX = minimumY = maximumY = 0;
    rangeStarted = false;
}

void CAccelerometer::AngleStatistics(double &mean, double &noise) const
{
    const RingStatistics stats = RingStatistics::of(recentAngles);
    mean = stats.mean;
    noise = stats.deviation;
}

} // namespace helixor
