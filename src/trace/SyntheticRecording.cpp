/*
 * Generates a deterministic signal over relative helix positions and feeds it to a CAngularTrace,
 * either as a probe's sample stream or by writing values straight into the trace. SignalAt adds
 * baseline, hashed noise, a once-per-turn sine and crack steps. Sweep samples that signal along a
 * path, BackAndForth joins an outward and an inward sweep, and Record replays samples through
 * AddSample.
 */
#include "trace/SyntheticRecording.h"

#include "trace/AngularTrace.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace helixor
{

namespace
{

constexpr int64_t kTurn = CAngularTrace::kPositionsPerTurn;

// Division that rounds towards minus infinity: floorDiv(-1, 1440) is -1, where plain division
// gives 0. This puts negative positions in the turn before 0.
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// A small integer hash: the same position always gets the same noise, so a
// probe passing twice over a stretch records the same values.
uint32_t hash(int64_t q)
{
    uint64_t x = uint64_t(q) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return uint32_t(x);
}

} // namespace

int32_t SyntheticRecording::SignalAt(int64_t q) const
{
    int64_t value = baseline;
    // hash % (2n+1) lies in 0..2n, so subtracting n gives -n..n; noise 3 yields values from -3 to
    // 3.
    if (noise > 0)
        value += int64_t(hash(q) % uint32_t(2 * noise + 1)) - noise;
    if (wave != 0) {
        const double turns = double(q) / double(kTurn);
        value += std::lround(wave * std::sin(2.0 * std::numbers::pi * turns));
    }
    for (const Crack &c : cracks) {
        // A 10-degree crack covers d from -20 to 19, which is 40 positions.
        const int64_t half = int64_t(c.width) * 2; // quarter degrees each side
        const int64_t centreAngle = int64_t(c.angle) * 4;
        // The crack of the turn whose centre lies nearest q.
        const int64_t turn = floorDiv(q - centreAngle + kTurn / 2, kTurn);
        if (turn < c.firstTurn || turn > c.lastTurn)
            continue;
        const int64_t d = q - (turn * kTurn + centreAngle);
        if (d >= -half && d < half) {
            // The body gets height minus crown, and the 20-position centre strip gets the
            // remaining crown on top, so the strip reaches height.
            value += c.height - c.crown;
            if (d >= -10 && d < 10)
                value += c.crown;
        }
    }
    return int32_t(value);
}

std::vector<SyntheticRecording::Sample> SyntheticRecording::Sweep(int64_t from, int64_t to,
                                                                  int32_t step) const
{
    std::vector<Sample> samples;
    // A step outside 1..719 gives an empty stream.
    if (step < 1 || step >= kTurn / 2)
        return samples;
    const int64_t direction = to >= from ? 1 : -1;
    samples.reserve(size_t(std::llabs(to - from) / step + 2));
    for (int64_t q = from;; q += direction * step) {
        // The final step is clamped to to, so the end is sampled even when the distance is not a
        // multiple of step.
        if ((direction > 0 && q > to) || (direction < 0 && q < to))
            q = to;
        // The angle lies in 0..1439 even for negative q; q = -1 gives 1439.
        const int64_t angle = q - floorDiv(q, kTurn) * kTurn;
        samples.push_back({SignalAt(q), int32_t(angle)});
        if (q == to)
            break;
    }
    return samples;
}

std::vector<SyntheticRecording::Sample>
SyntheticRecording::BackAndForth(int32_t fromTurn, int32_t toTurn, int32_t step) const
{
    // The outward sweep ends where the inward one begins, and both include that position.
    std::vector<Sample> samples = Sweep(0, int64_t(fromTurn) * kTurn, step);
    const std::vector<Sample> in =
        Sweep(int64_t(fromTurn) * kTurn, int64_t(toTurn) * kTurn - 1, step);
    samples.insert(samples.end(), in.begin(), in.end());
    return samples;
}

void SyntheticRecording::Fill(CAngularTrace &trace, int32_t fromTurn, int32_t toTurn) const
{
    // The lock is held across the whole loop, so no other holder of the mutex runs between values.
    std::lock_guard lock(trace.Mutex());
    for (int64_t q = int64_t(fromTurn) * kTurn; q < int64_t(toTurn) * kTurn; ++q)
        trace.SetValue(int32_t(trace.Count() / 2 + q), SignalAt(q));
}

void SyntheticRecording::Record(CAngularTrace &trace, const std::vector<Sample> &samples)
{
    for (const Sample &s : samples)
        trace.AddSample(s.signal, s.angle);
}

} // namespace helixor
