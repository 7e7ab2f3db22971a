#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace helixor
{

// Mean and sample standard deviation of a ring of the last readings; slots
// not written yet count as 0.
struct RingStatistics {
    double mean = 0.0;
    double deviation = 0.0;

    template <typename T, std::size_t N> static RingStatistics of(const std::array<T, N> &ring)
    {
        static_assert(N > 1);
        RingStatistics r;
        double sum = 0.0;
        for (T v : ring)
            sum += double(v);
        r.mean = sum / double(N);
        // Equal readings have no spread, even where their mean comes out one
        // rounding step away from them.
        if (std::all_of(ring.begin(), ring.end(), [&](T v) { return v == ring[0]; }))
            return r;
        double squares = 0.0;
        for (T v : ring)
            squares += (double(v) - r.mean) * (double(v) - r.mean);
        r.deviation = std::sqrt(squares / double(N - 1));
        return r;
    }
};

} // namespace helixor
