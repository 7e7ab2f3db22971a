#include "document/SampleCoder.h"

#include <QtEndian>

#include <bit>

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

// Reads up to 57 bits at a time from a window of eight bytes, so that a whole
// code is taken in one or two steps instead of bit by bit.
class BitReader
{
public:
    BitReader(QByteArrayView in, qsizetype startByte)
        : m_data(reinterpret_cast<const uchar *>(in.data())), m_size(in.size()),
          m_pos(startByte * 8)
    {
    }
    // The next 64 bits, the first in the highest; at least 57 of them are the
    // stream's (past the input every bit is 0).
    quint64 peek() const
    {
        const qsizetype byte = m_pos >> 3;
        quint64 w = 0;
        if (byte + 8 <= m_size) {
            w = qFromBigEndian<quint64>(m_data + byte);
        } else {
            for (qsizetype i = byte; i < byte + 8; ++i)
                w = (w << 8) | (i < m_size ? m_data[i] : 0u);
        }
        return w << (m_pos & 7);
    }
    void skip(int bits) { m_pos += bits; }
    // bits is 0..57.
    quint64 get(int bits)
    {
        if (bits == 0)
            return 0;
        const quint64 v = peek() >> (64 - bits);
        m_pos += bits;
        return v;
    }
    // Bits read beyond the input; a stream that needs many of them is not one
    // an encoder wrote, and refusing it bounds the work to the input's size.
    qsizetype overrun() const { return m_pos - m_size * 8; }

private:
    const uchar *m_data;
    qsizetype m_size;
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

bool decode(QByteArrayView bytes, qsizetype n, qint32 *out)
{
    if (n < 0)
        return false;
    if (n == 0)
        return true;
    if (bytes.isEmpty())
        return false;
    const int k0 = static_cast<quint8>(bytes[0]);
    BitReader r(bytes, 1);
    if (k0 == 0) {
        for (qsizetype j = 0; j < n; ++j) {
            out[j] = unfold(quint32(r.get(32)));
            if (r.overrun() > kMaxOverrunBits)
                return false;
        }
        return true;
    }
    if (k0 > 32)
        return false;
    // The parameter follows the mean bit length of the last kWindow values.
    int bits[kWindow] = {};
    qint64 windowSum = 0;
    for (qsizetype j = 0; j < n; ++j) {
        const int k = j < kWindow ? k0 : int((windowSum + 8) / kWindow);
        // The leading ones, then their closing 0; past the input every bit is
        // 0, so the count ends.
        const quint64 window = r.peek();
        const int a = std::countl_one(window);
        if (a > 8 + 33)
            return false;
        quint64 value;
        if (a <= 8 && a + 1 + k <= 57) {
            // The usual short code: quotient and remainder in the same window.
            if (quint64(a) > (quint64(0xFFFFFFFFu) >> k))
                return false;
            value = (quint64(a) << k) | (k == 0 ? 0 : (window << (a + 1)) >> (64 - k));
            r.skip(a + 1 + k);
        } else {
            r.skip(a + 1);
            quint64 q = quint64(a);
            if (a > 8) {
                const int extra = a - 9;
                q = ((quint64(1) << extra) | r.get(extra)) + 8;
            }
            if (q > (quint64(0xFFFFFFFFu) >> k))
                return false;
            value = (q << k) | r.get(k);
        }
        const quint32 u = quint32(value);
        out[j] = unfold(u);
        if (r.overrun() > kMaxOverrunBits)
            return false;
        const int slot = int(j % kWindow);
        const int width = int(std::bit_width(u));
        windowSum += width - bits[slot];
        bits[slot] = width;
    }
    return true;
}

bool decode(QByteArrayView bytes, qsizetype n, std::vector<qint32> &out)
{
    out.clear();
    if (n < 0)
        return false;
    // Every value is at least one bit: more values than the input holds bits
    // (and the few zero bits a stream may overrun) cannot be in it.
    if (n > (bytes.size() + kMaxOverrunBits / 8 + 1) * 8)
        return false;
    out.resize(size_t(n));
    if (!decode(bytes, n, out.data())) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace helixor::SampleCoder
