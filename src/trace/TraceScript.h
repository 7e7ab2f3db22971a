#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace helixor
{

class CAngularTrace;

// A small text format of ours that describes a recording as a readable table,
// for test cases, benchmarks and hand-made demonstration traces. One command a
// line; '#' starts a comment; blank lines are ignored.
//
//   sample SIGNAL ANGLE        AddSample(SIGNAL, ANGLE), angle in quarter degrees
//   set POS VALUE [VALUE ...]  SetValue at POS, POS + 1, ... in turn
//   fill FROM TO VALUE         SetValue at every position FROM..TO inclusive
//
// A position is either an array index ("72000") or turn:angle in quarter
// degrees ("0:0", "-1:1439"), converted with the trace's own capacity.
class TraceScript
{
public:
    enum class Op { Sample, Set, Fill };
    struct Command {
        Op op;
        int32_t a = 0; // signal (sample) or first position (set, fill)
        int32_t b = 0; // angle (sample) or last position (fill)
        std::vector<int32_t> values;
        int line = 0;
    };

    // Parses text; positions in turn:angle form use count for the middle of the
    // array. On failure returns false, fills error with "line N: reason" and
    // leaves the commands of an earlier parse untouched.
    bool Parse(const QString &text, int32_t count, QString *error = nullptr);
    // Runs every command on the trace, in order.
    void ApplyTo(CAngularTrace &trace) const;
    const std::vector<Command> &Commands() const { return m_commands; }

    // Parses and applies in one go; the trace is left untouched on a parse error.
    static bool Run(const QString &text, CAngularTrace &trace, QString *error = nullptr);

private:
    std::vector<Command> m_commands;
};

} // namespace helixor
