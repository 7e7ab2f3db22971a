/*
 * Checks the byte- and text-level helpers of the instrument protocol against fixed examples, with
 * no serial line or simulator involved. Sample frames are encoded and decoded both ways, and a
 * frame shifted by one byte is shown to change its signal value. The reply parsers for values,
 * firmware, serial numbers and position sensors get accepted and refused lines. The numeric
 * helpers for tuning words, calibration dates, sweep blocks and position angles are checked with
 * worked numbers. Each slot stands alone and none shares state.
 */
#include "devices/HelixorProtocol.h"
#include "devices/SampleFrame.h"

#include <QTest>

using namespace helixor;
namespace p = helixor::protocol;

// Byte-level rules of the instrument protocol, without a line.
class TestProtocol : public QObject
{
    Q_OBJECT
private slots:
    void frameDecodesKnownBytes()
    {
        // Fixed bytes with known results; the last byte has bit 0x80 set, as the round trip below
        // requires of every encoded frame.
        const SampleFrame f = SampleFrame::decode({0x10, 0x25, 0x7F, 0x41, 0x83});
        QCOMPARE(f.signal, 272);
        QCOMPARE(f.x, 4085);
        QCOMPARE(f.y, 65);
        QVERIFY(f.probeOk);
    }

    void frameRoundTrip_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("ok");
        // The rows reach the largest signal and position values, the smallest nonzero positions, a
        // lone high bit of x and a value pair from inside the position range.
        QTest::newRow("extremes") << 1023 << 4095 << 4095 << true;
        QTest::newRow("low") << 0 << 1 << 1 << false;
        QTest::newRow("bit 11 of x") << 512 << 2048 << 64 << true;
        QTest::newRow("mixed") << 300 << 548 << 3548 << true;
    }
    void frameRoundTrip()
    {
        QFETCH(int, signal);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, ok);
        const auto bytes = SampleFrame::encode(signal, x, y, ok);
        // Bytes 0 to 3 must keep bit 0x80 clear in every row, so only byte 4 carries the end
        // marker checked next.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(!(bytes[size_t(i)] & 0x80), "only the last byte may carry the end bit");
        QVERIFY(bytes[4] & 0x80);
        const SampleFrame f = SampleFrame::decode(bytes);
        QCOMPARE(f.signal, signal);
        QCOMPARE(f.x, x);
        QCOMPARE(f.y, y);
        QCOMPARE(f.probeOk, ok);
    }

    void frameMisalignedByOneByteAdds128()
    {
        // A lost byte: the previous frame's end byte becomes byte 0.
        const auto prev = SampleFrame::encode(100, 2000, 2000, true);
        const auto next = SampleFrame::encode(5, 2000, 2000, true);
        // Byte 0 is the previous frame's end byte, which always has 0x80 set, so a decoder that
        // uses byte 0 in full reports a signal of at least 128.
        const SampleFrame f = SampleFrame::decode({prev[4], next[1], next[2], next[3], next[4]});
        QCOMPARE(f.signal, int(prev[4]) + 0); // byte 0 used in full
        QVERIFY(f.signal >= 128);
    }

    void valueReplies_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("digits");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("value");
        // The reply echoes the command in lower case, then '=', then the asked number of
        // hexadecimal digits: 0x3C gives 60.
        QTest::newRow("long") << QByteArray("o=0000003C") << QByteArray("O") << 8 << true << 60u;
        QTest::newRow("lower-case digits")
            << QByteArray("f1=0000abcd") << QByteArray("F1") << 8 << true << 0xABCDu;
        // Fewer digits than asked, an upper-case echo, a non-hex digit or a reply to another
        // command each give no value.
        QTest::newRow("too short") << QByteArray("o=3C") << QByteArray("O") << 8 << false << 0u;
        QTest::newRow("upper-case command")
            << QByteArray("O=0000003C") << QByteArray("O") << 8 << false << 0u;
        QTest::newRow("not hexadecimal")
            << QByteArray("o=0000zz3C") << QByteArray("O") << 8 << false << 0u;
        QTest::newRow("word") << QByteArray("y=00AB") << QByteArray("Y") << 4 << true << 0xABu;
        // Longer commands such as F529 echo as f529 in the same way.
        QTest::newRow("guarded") << QByteArray("f529=00000009") << QByteArray("F529") << 8 << true
                                 << 9u;
        QTest::newRow("other command")
            << QByteArray("d=00000002") << QByteArray("O") << 8 << false << 0u;
    }
    void valueReplies()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, command);
        QFETCH(int, digits);
        QFETCH(bool, ok);
        QFETCH(uint, value);
        const auto v = p::parseValueReply(line, command, digits);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
    }

    void firmwareVersions_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("version"); // -1: refused
        QTest::newRow("2.1.0.3") << QByteArray("2.1.0.3") << 2103;
        QTest::newRow("0.2.0.1") << QByteArray("0.2.0.1") << 201;
        // A part with two digits, in a line of any length, letters, or an empty line is refused,
        // which the column shows as -1.
        QTest::newRow("two digits") << QByteArray("2.10.3") << -1;
        QTest::newRow("eight chars") << QByteArray("12.1.0.3") << -1;
        QTest::newRow("letters") << QByteArray("2.a.0.3") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }
    void firmwareVersions()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, version);
        QCOMPARE(p::parseFirmwareVersion(line).value_or(-1), version);
        // The identification line with its fixed prefix must give the same result, so both parsers
        // accept and refuse the same lines.
        QCOMPARE(p::parseIdentification("Helixor XP v" + line).value_or(-1), version);
    }

    void serialAndSensorReplies()
    {
        // Hex is read from the start of the line: 0x4D2 is 1234, lower case and trailing text are
        // accepted, and no leading hex digit gives -1.
        QCOMPARE(p::parseSerialReply("04D2"), 1234);
        QCOMPARE(p::parseSerialReply("4d2 junk"), 1234);
        QCOMPARE(p::parseSerialReply(""), -1);
        QCOMPARE(p::parseSerialReply("zz"), -1);
        // Four comma-separated four-digit hex fields are needed: 0x12C is 300 and 0xFFF is 4095,
        // while a three-digit field or another separator refuses the whole line.
        const auto n = p::parsePositionSensorReply("012C,0DDC,0800,0FFF");
        QVERIFY(n.has_value());
        QCOMPARE((*n)[0], 300);
        QCOMPARE((*n)[3], 4095);
        QVERIFY(!p::parsePositionSensorReply("012C,0DDC,0800,0FF").has_value());
        QVERIFY(!p::parsePositionSensorReply("012C,0DDC,0800;0FFF").has_value());
    }

    void tuningWordAndArguments()
    {
        // 34952533 is 0x02155555, so its big-endian bytes are 02 15 55 55, and converting it back
        // rounds to the starting 100000.
        QCOMPARE(p::tuningWord(100000.0), 34952533);
        QCOMPARE(p::bigEndian32(quint32(p::tuningWord(100000.0))), QByteArray("\x02\x15\x55\x55"));
        QCOMPARE(p::bigEndian16(0x0102), QByteArray("\x01\x02"));
        // The command letter and the store guard together make four bytes.
        QCOMPARE(p::guardedCommand('W', p::kStoreGuard).size(), 4);
        QCOMPARE(qRound(p::frequencyOfTuningWord(34952533)), 100000);
    }

    void calibrationDateWords()
    {
        const double days = 45413.4375; // 2024-05-01 10:30
        // The words carry the eight bytes of the double unchanged, so the round trip compares
        // exactly; word 0 holds the low 16 bits and word 3 the high 16.
        const auto words = p::calibrationDateWords(days);
        QCOMPARE(p::calibrationDateDays(words), days);
        // Word 10 holds bytes 0 and 1, byte 0 in the low half.
        quint64 bits = 0;
        std::memcpy(&bits, &days, 8);
        QCOMPARE(words[0], quint16(bits & 0xFFFF));
        QCOMPARE(words[3], quint16(bits >> 48));
    }

    void sweepBlocks()
    {
        // Four values give a data length of 10, two bytes per value after a two-byte start, which
        // the 6-byte cut below also shows.
        const QVector<quint16> values = {0x0102, 900, 400, 899};
        const QByteArray block = p::encodeSweepReply(values);
        QCOMPARE(block.size(), p::sweepReplySize(4));
        QCOMPARE(p::sweepDataLength(block).value_or(-1), 10);
        QCOMPARE(p::decodeSweepValues(block, 10, 4), (QVector<quint32>{0x0102, 900, 400, 899}));

        // A reply that ends after two values leaves the others at 0.
        QByteArray shortBlock = block.left(6) + "\r\n";
        QCOMPARE(p::decodeSweepValues(shortBlock, *p::sweepDataLength(shortBlock), 4),
                 (QVector<quint32>{0x0102, 900, 0, 0}));

        // A value holding 13, 10 ends the block early.
        const QByteArray early = p::encodeSweepReply({7, 0x0A0D, 9});
        // The length stops at the first CR LF: the two start bytes plus the value 7 make 4, and
        // the 13, 10 of the next value is taken as the line end.
        QCOMPARE(p::sweepDataLength(early).value_or(-1), 4);
        QCOMPARE(p::decodeSweepValues(early, 4, 3), (QVector<quint32>{7, 0, 0}));
        // A block that does not start the expected way has no length.
        QVERIFY(!p::sweepDataLength("z=\x01\x02").has_value());
    }

    void positionAngles_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("quarter");
        // Range 548..3548 both ways: centre 2048.
        QTest::newRow("0 deg") << 3548 << 2048 << 0;
        // Angles grow as y falls: x at the top of its range is 0 degrees, y at the bottom is 90
        // and x at the bottom is 180.
        QTest::newRow("90 deg") << 2048 << 548 << 360;
        QTest::newRow("180 deg") << 548 << 2048 << 720;
        QTest::newRow("270 deg") << 2048 << 3548 << 1080;
        QTest::newRow("45 deg") << 3048 << 1048 << 180;
        // One count above centre on y with x at centre already reads as 270 degrees, the direction
        // straight toward high y.
        QTest::newRow("centre x, f below") << 2048 << 2049 << 1080;
    }
    void positionAngles()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, quarter);
        // Both axes use the 548..3548 range of the rows, and the result must lie in [0, 360).
        const float deg = positionAngleDegrees(x, y, 548, 3548, 548, 3548);
        QVERIFY(deg >= 0.0f && deg < 360.0f);
        // The expected column is four times the angle (90 degrees is 360), and one unit either way
        // is allowed for rounding.
        QVERIFY2(qAbs(quarterDegrees(deg) - quarter) <= 1, qPrintable(QString::number(deg)));
    }
};

QTEST_GUILESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
