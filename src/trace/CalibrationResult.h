#pragma once

#include <QString>

#include <cstdint>

namespace helixor
{

class CAccelerometer;

// The calibration crack measured on the calibration standard, plus the position
// sensor ranges and drive frequency the calibration wizard recorded with it.
class CCalibrationResult
{
public:
    int32_t height = 0;   // calibration crack height, signal counts
    int32_t width = 0;    // calibration crack width, whole degrees
    int32_t baseline = 0; // mean base level of the crack's indications
    int32_t minimumX = 0;
    int32_t maximumX = 0;
    int32_t minimumY = 0;
    int32_t maximumY = 0;
    int32_t frequency = 0; // probe drive frequency, Hz

    bool IsValid() const { return height > 0 && width > 0; }

    // Forgets the crack measures; sensor ranges and frequency stay.
    void Clear()
    {
        height = 0;
        width = 0;
        baseline = 0;
    }

    // The position sensor's ranges, from the record a position calibration
    // filled or from another result.
    void TakeRangesFrom(const CAccelerometer &position);
    void TakeRangesFrom(const CCalibrationResult &other);

    // "Cal Standard Crack: 8° wide, 160 high, 412 baseline @ 250.00kHz"; the short
    // form leaves out the leading "Cal Standard Crack: ".
    QString Text(bool shortForm = false) const;

    bool operator==(const CCalibrationResult &) const = default;
};

} // namespace helixor
