#pragma once

#include <QByteArray>

namespace helixor
{

// The reply lines of the hydro bench instruments, as pure functions over the
// bytes received, apart from the port that moves them.

// Collects reply bytes up to the first line feed, which ends the line and is
// not kept. Bytes after it are ignored: they belong to no answer. Lines are
// bounded so that a line that never ends cannot grow without limit.
class HydroReplyLine
{
public:
    static constexpr int kMaxLength = 256;

    // True once the line feed has been taken.
    bool add(char byte);
    void add(const QByteArray &bytes);
    bool complete() const { return m_complete; }
    // False when more than kMaxLength bytes came before the line feed.
    bool withinBounds() const { return m_line.size() <= kMaxLength; }
    QByteArray text() const { return m_line; }
    void clear();

private:
    QByteArray m_line;
    bool m_complete = false;
};

// The gauge's line check: trailing white space (the carriage return with it)
// goes; a line starting with "b" is refused. False when refused.
bool acceptGaugeLine(QByteArray &line);
// The scale's line check: the line must end in a carriage return.
bool acceptScaleLine(const QByteArray &line);

// A pressure reply (a line the gauge check accepted): exactly 12 characters,
// a decimal number first; psi. False when it holds no number.
bool parsePressureReply(const QByteArray &line, double &psi);

// A weight reply (a line the scale check accepted, carriage return included):
// 21 characters, sign at 6, magnitude at 8..15, status field at 17..19. A
// blank status field means the reading has not settled.
bool parseWeightReply(const QByteArray &line, double &weight, bool &stable);

// The number at the start of text, in the C locale's form (sign, digits,
// decimal point, exponent); the rest of the text is ignored. False when text
// does not start with a finite number.
bool leadingNumber(const QByteArray &text, double &value);

} // namespace helixor
