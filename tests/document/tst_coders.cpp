/*
 * Tests the document's two coders with round trips, exact byte layouts and refused streams.
 * SampleCoder packs 32-bit samples behind a one-byte parameter and falls back to raw 4-byte values
 * when coding cannot win. ByteRunCoder writes an escape byte first and uses it to mark runs. Every
 * round trip encodes, then decodes with the expected element count, then compares. The decode-only
 * cases expect a false result on cut or impossible input.
 */
#include "document/ByteRunCoder.h"
#include "document/SampleCoder.h"

#include <QRandomGenerator>
#include <QTest>

#include <limits>

using namespace helixor;

using Samples = std::vector<qint32>;
// Lets data rows carry a sample vector in a column.
Q_DECLARE_METATYPE(Samples)

class TestCoders : public QObject
{
    Q_OBJECT
private slots:
    void sampleRoundTrip_data();
    void sampleRoundTrip();
    void sampleStartParameter();
    void incompressibleFallsBackToRaw();
    void sampleDecodeRefusesImpossibleStreams_data();
    void sampleDecodeRefusesImpossibleStreams();
    void byteRunRoundTrip_data();
    void byteRunRoundTrip();
    void byteRunEscapeRules();
    void allZeroPicture();
    void byteRunDecodeLimits();
};

void TestCoders::sampleRoundTrip_data()
{
    QTest::addColumn<Samples>("samples");
    QTest::newRow("empty") << Samples{};
    QTest::newRow("one") << Samples{512};
    QTest::newRow("all equal deltas") << Samples(5000, 0);
    Samples trace{700};
    trace.resize(3000, 0);
    QTest::newRow("flat trace") << trace;
    Samples alternating;
    for (int i = 0; i < 100; ++i)
        alternating.push_back(i % 2 ? 1023 : -1023);
    QTest::newRow("alternating 10 bit") << alternating;
    Samples extremes;
    for (int i = 0; i < 64; ++i)
        extremes.push_back(i % 2 ? std::numeric_limits<qint32>::max()
                                 : std::numeric_limits<qint32>::min() + 1);
    QTest::newRow("alternating extremes") << extremes;
    Samples mixed;
    for (int i = 0; i < 40; ++i)
        mixed.push_back(0);
    for (int i = 0; i < 40; ++i)
        mixed.push_back(i % 3 ? 100000 : -3);
    for (int i = 0; i < 40; ++i)
        mixed.push_back(1);
    QTest::newRow("quiet, loud, quiet") << mixed;
    QRandomGenerator rng(7);
    Samples noise;
    for (int i = 0; i < 2000; ++i)
        noise.push_back(int(rng.bounded(41)) - 20);
    QTest::newRow("noise") << noise;
}

void TestCoders::sampleRoundTrip()
{
    QFETCH(Samples, samples);
    const QByteArray coded = SampleCoder::encode(samples);
    // The bound is one parameter byte plus 4 raw bytes per sample, the form the coder falls back
    // to.
    QVERIFY(coded.size() <= qsizetype(samples.size()) * 4 + 1);
    Samples back;
    QVERIFY(SampleCoder::decode(coded, qsizetype(samples.size()), back));
    QCOMPARE(back, samples);
}

void TestCoders::sampleStartParameter()
{
    // Deltas 0 except the first: bits(2*700) = 11, mean over 16 = 0.6875 -> 1.
    Samples s{700};
    s.resize(100, 0);
    // The first byte is the parameter: the mean bit length of u = 2v over at most the first 16
    // samples, rounded half up.
    QCOMPARE(int(quint8(SampleCoder::encode(s).at(0))), 1);
    // All 5: u = 10, 4 bits each.
    QCOMPARE(int(quint8(SampleCoder::encode(Samples(20, 5)).at(0))), 4);
    // Mean of 2 and 3 bits (1 and 2 alternating, u = 2 and 4) is 2.5: half rounds up.
    Samples h;
    for (int i = 0; i < 16; ++i)
        h.push_back(i % 2 ? 2 : 1);
    QCOMPARE(int(quint8(SampleCoder::encode(h).at(0))), 3);
    // One value of 3 is u = 6: k = 3, q = 0: "0" then "110" -> 0x60.
    QCOMPARE(SampleCoder::encode(Samples{3}), QByteArray::fromHex("0360"));
}

void TestCoders::incompressibleFallsBackToRaw()
{
    Samples s;
    QRandomGenerator rng(3);
    for (int i = 0; i < 50; ++i)
        s.push_back(qint32((rng.generate() & 0x3FFFFFFF) | 0x40000000) * (i % 2 ? 1 : -1));
    const QByteArray coded = SampleCoder::encode(s);
    QCOMPARE(coded.size(), qsizetype(4 * s.size() + 1));
    QCOMPARE(coded.at(0), '\0');
    Samples back;
    QVERIFY(SampleCoder::decode(coded, qsizetype(s.size()), back));
    QCOMPARE(back, s);
    // The smallest value does not survive the 32-bit folding; callers check.
    const Samples min{std::numeric_limits<qint32>::min()};
    QVERIFY(SampleCoder::decode(SampleCoder::encode(min), 1, back));
    QVERIFY(back != min);
}

void TestCoders::sampleDecodeRefusesImpossibleStreams_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("n");
    // 0x21 = 33 is past the largest parameter, 32.
    QTest::newRow("parameter beyond 32") << QByteArray::fromHex("2100") << 1;
    // Parameter 1, then a unary prefix of ones longer than 32 bits.
    QTest::newRow("prefix beyond 32 bits") << QByteArray::fromHex("01ffffffffffffffff") << 1;
    QTest::newRow("empty input") << QByteArray() << 1;
    // Parameter 31 and no data bytes, while 100000 samples are asked for.
    QTest::newRow("runs far past the input") << QByteArray::fromHex("1f") << 100000;
}

void TestCoders::sampleDecodeRefusesImpossibleStreams()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, n);
    Samples out;
    QVERIFY(!SampleCoder::decode(bytes, n, out));
}

void TestCoders::byteRunRoundTrip_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray(1, 'a');
    // 70000 equal bytes exceed the longest run of 32768, so several runs are needed.
    QTest::newRow("all equal, longer than one run") << QByteArray(70000, char(0x55));
    QTest::newRow("run of 32768") << QByteArray(32768, 'z');
    QTest::newRow("run of 32769") << QByteArray(32769, 'z');
    QByteArray alt;
    for (int i = 0; i < 1000; ++i)
        alt.append(char(i % 2 ? 0xFF : 0x00));
    QTest::newRow("alternating extremes") << alt;
    QByteArray every;
    for (int i = 0; i < 256; ++i)
        every.append(QByteArray(i % 7, char(i)));
    QTest::newRow("every value, short runs") << every;
    // 128 is the longest run whose count, 127, fits one byte; 129 is the first that needs two.
    QByteArray runs = QByteArray(127, 'a') + QByteArray(128, 'b') + QByteArray(129, 'c') +
                      QByteArray(4, 'd') + QByteArray(3, 'e') + QByteArray(2, 'f');
    QTest::newRow("run length boundaries") << runs;
}

void TestCoders::byteRunRoundTrip()
{
    QFETCH(QByteArray, input);
    const QByteArray coded = ByteRunCoder::encode(input);
    QByteArray back;
    QVERIFY(ByteRunCoder::decode(coded, input.size(), back));
    QCOMPARE(back, input);
}

void TestCoders::byteRunEscapeRules()
{
    // Every value but 0x07 occurs five times, never twice in a row; 0x07 occurs
    // four times, so it is the escape byte.
    QByteArray plain;
    for (int rep = 0; rep < 5; ++rep) {
        for (int v = 0; v < 256; ++v) {
            if (v != 7)
                plain.append(char(v));
        }
    }
    const QByteArray in = plain + QByteArray::fromHex("070707"
                                                      "41"
                                                      "07"
                                                      "424242");
    // The least frequent byte value becomes the escape and is written first. After the escape, a
    // count below 3 stands for count + 1 escape bytes, and a count of 3 or more is followed by the
    // value to repeat count + 1 times.
    const QByteArray coded = ByteRunCoder::encode(in);
    // Three escapes: escape, 2. A single one: escape, 0. A run of three others: as they are.
    QCOMPARE(coded, QByteArray(1, char(7)) + plain +
                        QByteArray::fromHex("0702"
                                            "41"
                                            "0700"
                                            "424242"));
    QByteArray back;
    QVERIFY(ByteRunCoder::decode(coded, in.size(), back));
    QCOMPARE(back, in);
    // A run of four escape bytes uses the run form with the escape as the value.
    const QByteArray four = plain + QByteArray(4, char(7));
    // Now 0x07 occurs 4 times, everything else 5: still the escape.
    QCOMPARE(ByteRunCoder::encode(four).right(3), QByteArray::fromHex("070307"));
}

void TestCoders::allZeroPicture()
{
    const QByteArray picture(512 * 512 / 8, '\0'); // 32768 bytes
    QByteArray twice = picture + picture + QByteArray(5, '\0');
    // No 0x01 occurs in the input, so it becomes the escape. A count of 32767 takes two bytes, FF
    // FF: the first holds the low seven bits 0x7F with the high bit set, and the second holds the
    // rest, so 127 + 255 * 128 = 32767.
    const QByteArray coded = ByteRunCoder::encode(twice);
    // Escape 01; runs of at most 32768: 32768, 32768, 5.
    QCOMPARE(coded, QByteArray::fromHex("01"
                                        "01ffff00"
                                        "01ffff00"
                                        "010400"));
    QByteArray back;
    QVERIFY(ByteRunCoder::decode(coded, twice.size(), back));
    QCOMPARE(back, twice);
}

void TestCoders::byteRunDecodeLimits()
{
    QByteArray out;
    // More output than the picture holds.
    QVERIFY(!ByteRunCoder::decode(QByteArray::fromHex("01017f00"), 100, out));
    // The same escape, count 0x7F, value 00 decodes to 128 zero bytes once 128 are allowed.
    QVERIFY(ByteRunCoder::decode(QByteArray::fromHex("01017f00"), 128, out));
    QCOMPARE(out, QByteArray(128, '\0'));
    // Cut after an escape or inside a two-byte count.
    QVERIFY(!ByteRunCoder::decode(QByteArray::fromHex("0101"), 100, out));
    // 0x81 has the high bit set, so a second count byte must follow.
    QVERIFY(!ByteRunCoder::decode(QByteArray::fromHex("010181"), 1000, out));
    // Count 5 calls for a value byte that is missing.
    QVERIFY(!ByteRunCoder::decode(QByteArray::fromHex("010105"), 1000, out));
}

QTEST_GUILESS_MAIN(TestCoders)
#include "tst_coders.moc"
