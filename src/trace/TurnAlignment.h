#pragma once

#include <array>
#include <cstdint>

namespace helixor
{

class CAngularTrace;

// The filtered signal of a recording folded onto one turn: at each quarter degree the mean of
// the filtered values of every recorded turn there. A crack that recurs turn after turn stands
// out of it at its angle, so two recordings of one cylinder can be laid onto each other
// although each counts its angles from wherever its probe started.
struct TurnProfile {
    static constexpr int kPositions = 1440;
    std::array<float, kPositions> values{};
    int turns = 0; // whole turns' worth of recorded positions folded in

    bool isEmpty() const { return turns == 0; }
    // Folds the filtered array of the recorded range; the trace is filtered already (its
    // Filter() has run). Positions without a raw value are left out.
    static TurnProfile fold(const CAngularTrace &trace);
};

// How far one recording's angles are turned against another's.
struct TurnAlignment {
    // Quarter degrees, 0 to 1439: angle a of the aligned recording is angle
    // (a + shift) mod 1440 of the reference.
    int shift = 0;
    // The normalised correlation at that shift, -1 to 1 (0 when either profile is flat).
    double correlation = 0.0;

    // The shift in degrees, -180 (exclusive) to 180.
    double shiftDegrees() const;
    // An angle of the aligned recording (quarter degrees) on the reference's scale, 0..1439.
    int toReference(int angle) const;
};

// The shift that best lays `other` onto `reference` by circular cross-correlation of the two
// profiles, each with its mean removed: first at whole degrees, then refined at quarter
// degrees around the best whole-degree shift.
TurnAlignment AlignTurn(const TurnProfile &reference, const TurnProfile &other);

} // namespace helixor
