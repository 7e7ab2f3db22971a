#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace helixor
{

// Calibration data of the probe position sensor: a one-bit picture of the path
// the X/Y readings traced, the range of readings seen, and a ring of the last
// probe angles computed.
class CAccelerometer
{
public:
    static constexpr int32_t kDefaultPictureSize = 512;
    // Largest picture side accepted; a picture is side * side / 8 bytes.
    static constexpr int32_t kMaxPictureSize = 4096;
    static constexpr int kRingSize = 20;

    CAccelerometer();

    // Side of the square picture in pixels.
    int32_t PictureSize() const { return m_pictureSize; }
    // Reallocates the picture for a side of size pixels and clears it. Refuses a
    // side that is not a positive multiple of 8 up to kMaxPictureSize.
    bool SetPictureSize(int32_t size);
    // size * size / 8 bytes; rows of size / 8 bytes, most significant bit leftmost.
    int PictureBytes() const { return static_cast<int>(m_picture.size()); }
    uint8_t *Picture() { return m_picture.data(); }
    const uint8_t *Picture() const { return m_picture.data(); }
    bool Pixel(int x, int y) const;
    void SetPixel(int x, int y, bool on = true);

    int32_t minimumX = 0;
    int32_t maximumX = 0;
    int32_t minimumY = 0;
    int32_t maximumY = 0;
    bool rangeStarted = false;                   // false until a reading has set all four bounds
    std::array<float, kRingSize> recentAngles{}; // degrees
    int32_t ringIndex = 0;                       // next slot of the ring, 0 to 19

    // Mean of the last angles and their spread (sample standard deviation),
    // degrees; slots not written yet count as 0.
    void AngleStatistics(double &mean, double &noise) const;

    // Zeroes the ring, its index, the picture, the four bounds and the flag.
    void Clear();
    // Takes the other record's picture size, picture, bounds, flag and ring.
    void CopyFrom(const CAccelerometer &other) { *this = other; }

    bool operator==(const CAccelerometer &) const = default;

private:
    int32_t m_pictureSize = kDefaultPictureSize;
    std::vector<uint8_t> m_picture;
};

} // namespace helixor
