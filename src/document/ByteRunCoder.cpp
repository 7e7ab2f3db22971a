/*
 * Run-length codes a byte stream behind a one-byte header that names the escape. Runs of four or
 * more become escape, count minus one and the byte; short runs of the escape byte become escape
 * and 0 to 2; other short runs are copied.
 */
#include "document/ByteRunCoder.h"

#include <array>

namespace helixor::ByteRunCoder
{

namespace
{
constexpr qsizetype kMaxRun = 32768;

void appendCount(QByteArray &out, qsizetype countMinusOne)
{
    if (countMinusOne < 128) {
        out.append(char(countMinusOne));
    } else {
        // Example: a run of 300 stores 299 as 0x81 0x2B; kMaxRun keeps the value at most 32767, so
        // the high part fits in seven bits.
        out.append(char(0x80 | (countMinusOne >> 8)));
        out.append(char(countMinusOne & 0xFF));
    }
}
} // namespace

QByteArray encode(QByteArrayView input)
{
    std::array<qsizetype, 256> freq{};
    for (char c : input)
        ++freq[static_cast<quint8>(c)];
    int escape = 0;
    for (int v = 1; v < 256; ++v) {
        // Strict less-than keeps the lowest value among ties, so when byte 0 is absent the escape
        // is 0.
        if (freq[v] < freq[escape])
            escape = v;
    }
    const char esc = char(escape);
    QByteArray out;
    out.reserve(input.size() / 2 + 16);
    out.append(esc);
    qsizetype i = 0;
    const qsizetype n = input.size();
    while (i < n) {
        const char c = input[i];
        qsizetype r = 1;
        // Example with escape 0: "AAAAAB" gives a run of 5 coded as 00 04 'A', then 'B' copied.
        while (i + r < n && r < kMaxRun && input[i + r] == c)
            ++r;
        if (r >= 4) {
            out.append(esc);
            appendCount(out, r - 1);
            out.append(c);
        } else if (c == esc) {
            out.append(esc);
            out.append(char(r - 1));
        } else {
            out.append(input.data() + i, r);
        }
        i += r;
    }
    return out;
}

bool decode(QByteArrayView bytes, qsizetype maxOutput, QByteArray &out)
{
    out.clear();
    if (bytes.isEmpty())
        return true;
    const char esc = bytes[0];
    qsizetype i = 1;
    const qsizetype n = bytes.size();
    auto put = [&](char c, qsizetype count) {
        if (count > maxOutput - out.size())
            return false;
        out.append(count, c);
        return true;
    };
    while (i < n) {
        const char c = bytes[i++];
        if (c != esc) {
            if (!put(c, 1))
                return false;
            continue;
        }
        if (i >= n)
            return false;
        qsizetype count = static_cast<quint8>(bytes[i++]);
        if (count & 0x80) {
            if (i >= n)
                return false;
            count = ((count & 0x7F) << 8) | static_cast<quint8>(bytes[i++]);
        }
        // Counts 0 to 2 come only from short runs of the escape byte, since other coded runs start
        // at 3.
        if (count <= 2) {
            if (!put(esc, count + 1))
                return false;
            continue;
        }
        if (i >= n)
            return false;
        if (!put(bytes[i++], count + 1))
            return false;
    }
    return true;
}

} // namespace helixor::ByteRunCoder
