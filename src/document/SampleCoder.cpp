#include "document/SampleCoder.h"

namespace helixor::SampleCoder
{

namespace
{

constexpr int kWindow = 16;
constexpr qsizetype kMaxOverrunBits = 64;

int bitCount(quint64 x)
{
    int n = 0;
    while (x) {
        ++n;
        x >>= 1;
    }
    return n;
}

// Signed values fold onto unsigned ones with the sign in the lowest bit.
// The arithmetic wraps like the 32-bit original, so -2^31 does not survive a
// round trip; the trace writer's check catches that.
quint32 fold(qint32 v)
{
    const quint32 u = static_cast<quint32>(v);
    return v >= 0 ? u * 2u : (0u - u) * 2u + 1u;
}

qint32 unfold(quint32 u)
{
    return (u & 1u) ? static_cast<qint32>(0u - (u >> 1)) : static_cast<qint32>(u >> 1);
}

class BitWriter
{
public:
    explicit BitWriter(QByteArray &out) : m_out(out) {}
    void put(quint64 value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i)
            putBit((value >> i) & 1u);
    }
    void putOnes(quint64 n)
    {
        for (quint64 i = 0; i < n; ++i)
            putBit(1);
    }
    void putBit(unsigned bit)
    {
        if (m_bit == 0)
            m_out.append('\0');
        if (bit)
            m_out.data()[m_out.size() - 1] |= char(0x80u >> m_bit);
        m_bit = (m_bit + 1) & 7;
    }

private:
    QByteArray &m_out;
    int m_bit = 0;
};

class BitReader
{
public:
    BitReader(QByteArrayView in, qsizetype startByte) : m_in(in), m_pos(startByte * 8) {}
    unsigned bit()
    {
        const qsizetype byte = m_pos >> 3;
        unsigned b = 0;
        if (byte < m_in.size())
            b = (static_cast<quint8>(m_in[byte]) >> (7 - (m_pos & 7))) & 1u;
        ++m_pos;
        return b;
    }
    quint64 get(int bits)
    {
        quint64 v = 0;
        for (int i = 0; i < bits; ++i)
            v = (v << 1) | bit();
        return v;
    }
    // Bits read beyond the input; a stream that needs many of them is not one
    // an encoder wrote, and refusing it bounds the work to the input's size.
    qsizetype overrun() const { return m_pos - m_in.size() * 8; }

private:
    QByteArrayView m_in;
    qsizetype m_pos;
};

QByteArray encodeRaw(const std::vector<quint32> &u)
{
    QByteArray out;
    out.reserve(qsizetype(u.size()) * 4 + 1);
    out.append('\0');
    BitWriter w(out);
    for (quint32 v : u)
        w.put(v, 32);
    return out;
}

} // namespace

QByteArray encode(const std::vector<qint32> &samples)
{
    const qsizetype n = qsizetype(samples.size());
    std::vector<quint32> u(samples.size());
    std::vector<int> bits(samples.size());
    for (qsizetype i = 0; i < n; ++i) {
        u[i] = fold(samples[i]);
        bits[i] = bitCount(u[i]);
    }
    const qsizetype inputSize = 4 * n;
    const qsizetype head = std::min<qsizetype>(n, kWindow);
    int k0 = 1;
    if (head > 0) {
        qint64 sum = 0;
        for (qsizetype i = 0; i < head; ++i)
            sum += bits[i];
        k0 = int((2 * sum + head) / (2 * head)); // mean, rounded half up
        if (k0 == 0)
            k0 = 1;
    }
    QByteArray out;
    out.reserve(inputSize + 1);
    out.append(char(k0));
    BitWriter w(out);
    qint64 windowSum = 0;
    for (qsizetype j = 0; j < n; ++j) {
        if (out.size() > inputSize)
            return encodeRaw(u);
        int k = k0;
        if (j >= kWindow)
            k = int((windowSum + 8) / kWindow);
        const quint64 q = quint64(u[j]) >> k;
        if (q < 9) {
            w.putOnes(q);
            w.putBit(0);
        } else {
            const quint64 rest = q - 8;
            const int m = bitCount(rest);
            w.putOnes(8 + quint64(m));
            w.putBit(0);
            w.put(rest, m - 1);
        }
        w.put(u[j], k);
        windowSum += bits[j];
        if (j >= kWindow)
            windowSum -= bits[j - kWindow];
    }
    if (out.size() > inputSize)
        return encodeRaw(u);
    return out;
}

bool decode(QByteArrayView bytes, qsizetype n, std::vector<qint32> &out)
{
    out.clear();
    if (n < 0)
        return false;
    if (n == 0)
        return true;
    if (bytes.isEmpty())
        return false;
    out.reserve(size_t(n));
    const int k0 = static_cast<quint8>(bytes[0]);
    BitReader r(bytes, 1);
    if (k0 == 0) {
        for (qsizetype j = 0; j < n; ++j) {
            out.push_back(unfold(quint32(r.get(32))));
            if (r.overrun() > kMaxOverrunBits)
                return false;
        }
        return true;
    }
    if (k0 > 32)
        return false;
    std::vector<int> bits(size_t(n), 0);
    qint64 windowSum = 0;
    for (qsizetype j = 0; j < n; ++j) {
        const int k = j < kWindow ? k0 : int((windowSum + 8) / kWindow);
        // Count the leading ones; past the input every bit is 0, so this ends.
        quint64 a = 0;
        while (r.bit()) {
            if (++a > 8 + 33)
                return false;
        }
        quint64 q = a;
        if (a > 8) {
            const int extra = int(a - 9);
            q = ((quint64(1) << extra) | r.get(extra)) + 8;
        }
        if (q > (quint64(0xFFFFFFFFu) >> k))
            return false;
        const quint64 value = (q << k) | r.get(k);
        const quint32 u = quint32(value);
        out.push_back(unfold(u));
        if (r.overrun() > kMaxOverrunBits)
            return false;
        bits[j] = bitCount(u);
        windowSum += bits[j];
        if (j >= kWindow)
            windowSum -= bits[j - kWindow];
    }
    return true;
}

} // namespace helixor::SampleCoder
