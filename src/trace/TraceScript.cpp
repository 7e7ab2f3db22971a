/*
 * Parses the line-based trace script into a list of commands and replays them on a trace. Parse
 * builds the commands in a local vector and moves them into m_commands only after every line has
 * parsed, so the first bad line stops it and keeps the earlier commands. ApplyTo then runs the
 * commands in order while holding the trace's mutex. Run chains the two. A turn:angle position is
 * turned into an array index from the count given at parse time, so a script parsed for one count
 * lands elsewhere on a trace of another count.
 */
#include "trace/TraceScript.h"

#include "trace/AngularTrace.h"

#include <QStringList>

namespace helixor
{

namespace
{

// Fill ranges are bounded so that a typing error cannot run for minutes.
constexpr int64_t kMaxFillLength = CAngularTrace::kMaxCount;

// QString::toInt rejects empty, non-numeric and out-of-range tokens, and out keeps its old value
// whenever ok is false.
bool parseInt(const QString &token, int32_t &out)
{
    bool ok = false;
    const int v = token.toInt(&ok);
    if (ok)
        out = v;
    return ok;
}

// A token without a colon is taken as a plain array index and is not range-checked here. The angle
// must lie within one turn and the turn within ±100000.
bool parsePosition(const QString &token, int32_t count, int32_t &out)
{
    const int colon = token.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return parseInt(token, out);
    int32_t turn = 0, angle = 0;
    if (!parseInt(token.left(colon), turn) || !parseInt(token.mid(colon + 1), angle))
        return false;
    if (angle < 0 || angle >= CAngularTrace::kPositionsPerTurn || turn < -100000 || turn > 100000)
        return false;
    // The middle is count / 2, rounded down, so with a count of 144000 the position "0:0" becomes
    // index 72000.
    out = count / 2 + turn * CAngularTrace::kPositionsPerTurn + angle;
    return true;
}

} // namespace

bool TraceScript::Parse(const QString &text, int32_t count, QString *error)
{
    std::vector<Command> commands;
    // A CRLF line keeps its '\r' after this split, but simplified() below treats it as whitespace
    // and drops it.
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto fail = [&](int line, const QString &why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return false;
    };
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        const int hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        // simplified() collapses tabs and runs of spaces into single spaces, so splitting on ' '
        // yields the bare tokens.
        const QStringList tokens = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (tokens.isEmpty())
            continue;
        Command c;
        c.line = n + 1;
        const QString &word = tokens[0];
        if (word == QLatin1String("sample")) {
            if (tokens.size() != 3 || !parseInt(tokens[1], c.a) || !parseInt(tokens[2], c.b))
                return fail(c.line, QStringLiteral("expected: sample SIGNAL ANGLE"));
            c.op = Op::Sample;
        } else if (word == QLatin1String("set")) {
            // The check on the size asks for at least one value after the position.
            if (tokens.size() < 3 || !parsePosition(tokens[1], count, c.a))
                return fail(c.line, QStringLiteral("expected: set POS VALUE [VALUE ...]"));
            for (int i = 2; i < tokens.size(); ++i) {
                int32_t v = 0;
                if (!parseInt(tokens[i], v))
                    return fail(c.line, QStringLiteral("not a number: %1").arg(tokens[i]));
                c.values.push_back(v);
            }
            c.op = Op::Set;
        } else if (word == QLatin1String("fill")) {
            int32_t v = 0;
            if (tokens.size() != 4 || !parsePosition(tokens[1], count, c.a) ||
                !parsePosition(tokens[2], count, c.b) || !parseInt(tokens[3], v))
                return fail(c.line, QStringLiteral("expected: fill FROM TO VALUE"));
            // The difference is taken in 64 bits so that positions far apart cannot overflow. A
            // range FROM..TO covers b - a + 1 positions, and an equal FROM and TO is one position.
            if (c.b < c.a || int64_t(c.b) - c.a >= kMaxFillLength)
                return fail(c.line, QStringLiteral("bad range"));
            c.values.push_back(v);
            c.op = Op::Fill;
        } else {
            return fail(c.line, QStringLiteral("unknown command: %1").arg(word));
        }
        commands.push_back(std::move(c));
    }
    m_commands = std::move(commands);
    return true;
}

void TraceScript::ApplyTo(CAngularTrace &trace) const
{
    std::lock_guard lock(trace.Mutex());
    for (const Command &c : m_commands) {
        switch (c.op) {
        case Op::Sample:
            trace.AddSample(c.a, c.b);
            break;
        case Op::Set:
            // The values go to consecutive positions, so "set 100 5 6 7" writes 5 at 100, 6 at 101
            // and 7 at 102.
            for (size_t i = 0; i < c.values.size(); ++i)
                trace.SetValue(c.a + int32_t(i), c.values[i]);
            break;
        case Op::Fill:
            for (int32_t p = c.a; p <= c.b; ++p)
                trace.SetValue(p, c.values[0]);
            break;
        }
    }
}

bool TraceScript::Run(const QString &text, CAngularTrace &trace, QString *error)
{
    // Parse runs on a fresh script, so a parse error returns before anything touches the trace.
    TraceScript script;
    if (!script.Parse(text, trace.Count(), error))
        return false;
    script.ApplyTo(trace);
    return true;
}

} // namespace helixor
