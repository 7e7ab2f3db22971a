/*
 * Folds a trace's filtered values onto one turn and finds the circular shift between two such
 * profiles. fold locks the trace and averages the filtered value at each quarter-degree angle.
 * AlignTurn removes each profile's mean and correlates the two at all 360 whole-degree shifts on
 * degree bins. It then refines within two degrees either side at quarter degrees and normalises
 * the best sum by the two energies. TurnAlignment turns the resulting shift into degrees or maps
 * angles.
 */
#include "trace/TurnAlignment.h"

#include "trace/AngularTrace.h"

#include <cmath>
#include <mutex>

namespace helixor
{

namespace
{

constexpr int N = TurnProfile::kPositions;
constexpr int kPerDegree = 4;
constexpr int kDegrees = N / kPerDegree;

template <std::size_t Size> void removeMean(std::array<double, Size> &a)
{
    double sum = 0.0;
    for (double v : a)
        sum += v;
    const double mean = sum / double(Size);
    for (double &v : a)
        v -= mean;
}

template <std::size_t Size> double energy(const std::array<double, Size> &a)
{
    double sum = 0.0;
    for (double v : a)
        sum += v * v;
    return sum;
}

// Sum over a of reference[(a + shift) mod size] * other[a].
template <std::size_t Size>
double correlate(const std::array<double, Size> &reference, const std::array<double, Size> &other,
                 int shift)
{
    double sum = 0.0;
    const int size = int(Size);
    // The loop is split at wrap so that no modulo is needed, which requires 0 <= shift < size.
    // With size 360 and shift 5, a = 0..354 reads reference[a + 5] and a = 355..359 reads
    // reference[a - 355].
    const int wrap = size - shift;
    for (int a = 0; a < wrap; ++a)
        sum += reference[std::size_t(a + shift)] * other[std::size_t(a)];
    for (int a = wrap; a < size; ++a)
        sum += reference[std::size_t(a + shift - size)] * other[std::size_t(a)];
    return sum;
}

} // namespace

TurnProfile TurnProfile::fold(const CAngularTrace &trace)
{
    TurnProfile profile;
    const std::lock_guard lock(trace.Mutex());
    const int32_t *raw = trace.Raw();
    const int32_t *filtered = trace.Filtered();
    // Without any data the profile stays all zero with turns 0, so isEmpty() holds.
    if (!raw || !filtered || !trace.HasData())
        return profile;
    std::array<double, N> sums{};
    std::array<int, N> counts{};
    int folded = 0;
    for (int32_t p = trace.First(); p < trace.Last(); ++p) {
        if (raw[p] == CAngularTrace::kNoData)
            continue;
        int32_t turn = 0, angle = 0;
        trace.TurnAndAngle(p, turn, angle);
        sums[std::size_t(angle)] += filtered[p];
        ++counts[std::size_t(angle)];
        ++folded;
    }
    for (int a = 0; a < N; ++a) {
        if (counts[std::size_t(a)] > 0)
            profile.values[std::size_t(a)] =
                float(sums[std::size_t(a)] / double(counts[std::size_t(a)]));
    }
    // For example, 2000 folded positions give 1 turn, and 500 would give 0 but are raised to 1 so
    // that a partial turn still counts as data.
    profile.turns = folded / N;
    if (profile.turns == 0 && folded > 0)
        profile.turns = 1;
    return profile;
}

double TurnAlignment::shiftDegrees() const
{
    // A shift of 1439 becomes -1, which is -0.25 degrees, and 720 stays 720, which is 180 degrees.
    const int s = shift > N / 2 ? shift - N : shift;
    return double(s) / kPerDegree;
}

int TurnAlignment::toReference(int angle) const
{
    // The double modulo also maps negative sums into range, so an angle of -3 with shift 0 gives
    // 1437.
    return ((angle + shift) % N + N) % N;
}

TurnAlignment AlignTurn(const TurnProfile &reference, const TurnProfile &other)
{
    TurnAlignment best;
    if (reference.isEmpty() || other.isEmpty())
        return best;
    std::array<double, N> ref{}, oth{};
    std::array<double, kDegrees> refCoarse{}, othCoarse{};
    for (int a = 0; a < N; ++a) {
        ref[std::size_t(a)] = reference.values[std::size_t(a)];
        oth[std::size_t(a)] = other.values[std::size_t(a)];
    }
    removeMean(ref);
    removeMean(oth);
    // The norm is zero when either profile is flat after its mean is removed. In that case the
    // result keeps shift 0 and correlation 0.
    const double norm = std::sqrt(energy(ref) * energy(oth));
    if (norm <= 0.0)
        return best;
    // Each coarse bin is the sum of its four quarter-degree values.
    for (int a = 0; a < N; ++a) {
        refCoarse[std::size_t(a / kPerDegree)] += ref[std::size_t(a)];
        othCoarse[std::size_t(a / kPerDegree)] += oth[std::size_t(a)];
    }
    int coarse = 0;
    double coarseBest = -INFINITY;
    for (int s = 0; s < kDegrees; ++s) {
        const double c = correlate(refCoarse, othCoarse, s);
        if (c > coarseBest) {
            coarseBest = c;
            coarse = s;
        }
    }
    // Binning blurs by up to a degree either way: look a little wider at full resolution.
    double fineBest = -INFINITY;
    for (int d = -2 * kPerDegree; d <= 2 * kPerDegree; ++d) {
        // d runs from -8 to 8 quarter degrees and wraps around the turn, so a coarse shift of 0
        // with d = -8 tests shift 1432.
        const int s = ((coarse * kPerDegree + d) % N + N) % N;
        const double c = correlate(ref, oth, s);
        if (c > fineBest) {
            fineBest = c;
            best.shift = s;
        }
    }
    // Dividing by the product of the root energies keeps the value between -1 and 1
    // (Cauchy–Schwarz).
    best.correlation = fineBest / norm;
    return best;
}

} // namespace helixor
