/*
 * Turns bytes from the hydro bench's gauge and scale into readings. HydroReplyLine gathers one
 * line up to its line feed, the accept functions check a line's ending or first character, and the
 * parse functions read the pressure, or the weight and its settled flag, from fixed lengths and
 * columns. Numbers are read in the C locale, so a decimal comma never counts as a point.
 */
#include "devices/HydroReplies.h"

#include <QLocale>

#include <cmath>

namespace helixor
{

namespace
{

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A whole text that is one finite number (blanks around it allowed).
bool wholeNumber(const QByteArray &text, double &value)
{
    const QByteArray t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(QLatin1StringView(t), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace

bool HydroReplyLine::add(char byte)
{
    if (m_complete)
        return true;
    if (byte == '\n') {
        m_complete = true;
        return true;
    }
    // The line grows to at most kMaxLength + 1 bytes: that one byte past the bound is what makes
    // withinBounds false, and later bytes are dropped.
    if (m_line.size() <= kMaxLength)
        m_line.append(byte);
    return false;
}

void HydroReplyLine::add(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (add(c))
            return;
    }
}

void HydroReplyLine::clear()
{
    m_line.clear();
    m_complete = false;
}

bool acceptGaugeLine(QByteArray &line)
{
    while (!line.isEmpty() && isBlank(line.back()))
        line.chop(1);
    // The chop runs first, so a line of only blanks becomes empty and is accepted.
    return !line.startsWith('b');
}

bool acceptScaleLine(const QByteArray &line)
{
    return !line.isEmpty() && line.back() == '\r';
}

bool leadingNumber(const QByteArray &text, double &value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    qsizetype digits = 0;
    // Digits before and after the point both count, so ".5" and "5." read but "-." does not.
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    // An exponent counts only when digits follow it ("12e" reads as 12).
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    // The scanned span is checked again as a whole number, so "  -12.5e3psi" gives -12500.
    return wholeNumber(text.mid(start, i - start), value);
}

bool parsePressureReply(const QByteArray &line, double &psi)
{
    // The length is checked before trimming, so padding counts towards the 12 characters.
    if (line.size() != 12)
        return false;
    const QByteArray t = line.trimmed();
    if (t.isEmpty())
        return false;
    return leadingNumber(t, psi);
}

bool parseWeightReply(const QByteArray &line, double &weight, bool &stable)
{
    if (line.size() != 21)
        return false;
    // Any sign character other than '-' leaves the weight positive; index 20 is the carriage
    // return acceptScaleLine required.
    const char sign = line[6];
    const QByteArray magnitude = line.mid(8, 8).trimmed();
    const QByteArray status = line.mid(17, 3).trimmed();
    double w = 0.0;
    if (magnitude.isEmpty() || !wholeNumber(magnitude, w))
        return false;
    weight = sign == '-' ? -w : w;
    stable = !status.isEmpty();
    return true;
}

} // namespace helixor
