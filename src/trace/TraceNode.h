#pragma once

#include <cstdint>

namespace helixor
{

// A record of old data files (two doubles and an integer). Files are read past
// it; the program never creates one of its own.
class CTraceNode
{
public:
    static constexpr int32_t kSchema = 1;

    double first = 0.0;
    double second = 0.0;
    int32_t value = 0;

    bool operator==(const CTraceNode &) const = default;
};

} // namespace helixor
