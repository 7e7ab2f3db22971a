/*
 * Checks the Caviton gauge's wire format through free functions: parsing and encoding depth
 * replies, reading the version from the identification line, building and reading back the
 * brightness argument, and formatting depth and unit texts. Each data-driven slot pairs a _data
 * table with a body that fetches the row and compares. depthReplyRoundTrip feeds
 * encodeDepthReply's output straight into parseDepthReply, which holds the simulator's writer and
 * the device's reader to one format. No device, port or event loop is involved.
 */
#include "devices/CavitonProtocol.h"

#include <QTest>

using namespace helixor;

class TestCavitonProtocol : public QObject
{
    Q_OBJECT
private slots:
    void depthReply_data();
    void depthReply();
    void depthReplyRoundTrip_data();
    void depthReplyRoundTrip();
    void identification_data();
    void identification();
    void brightness_data();
    void brightness();
    void texts();
};

void TestCavitonProtocol::depthReply_data()
{
    QTest::addColumn<QByteArray>("line");
    // The letter column is the reply letter the parser is asked to accept; the line's own first
    // character must match it.
    QTest::addColumn<char>("letter");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("inches");
    QTest::addColumn<bool>("button");

    // Depth is a signed hex count of 1/720 inch: 0x5A0 is 1440 counts, 1440 / 720 = 2.0. A '+'
    // sign gives a negative depth, while a blank or '-' gives a positive one.
    QTest::newRow("plus sign negates")
        << QByteArray("c=+000005A0N") << 'c' << true << -2.0 << false;
    QTest::newRow("blank sign") << QByteArray("c= 000005A0N") << 'c' << true << 2.0 << false;
    QTest::newRow("minus is no sign") << QByteArray("c=-000005A0N") << 'c' << true << 2.0 << false;
    // The last character of a 'c' reply is the button, and only an upper-case 'Y' counts as
    // pressed. 0x48 is 72 counts, which is 0.1 in.
    QTest::newRow("button") << QByteArray("c= 00000048Y") << 'c' << true << 0.1 << true;
    QTest::newRow("lower-case y is not pressed")
        << QByteArray("c= 00000048y") << 'c' << true << 0.1 << false;
    // A 'c' reply must be exactly 12 characters: letter, '=', sign, eight hex digits and the
    // button flag.
    QTest::newRow("11 characters for C")
        << QByteArray("c= 000005A0") << 'c' << false << 0.0 << false;
    QTest::newRow("13 characters for C")
        << QByteArray("c= 000005A0NN") << 'c' << false << 0.0 << false;
    // The first character must equal the requested letter, so a 'b' reply is rejected.
    QTest::newRow("busy") << QByteArray("b= 000005A0N") << 'c' << false << 0.0 << false;
    // A 'g' reply has no button flag and is 11 characters long. 0x168 is 360 counts, so with '+'
    // it reads as -0.5 in.
    QTest::newRow("G reply") << QByteArray("g=+00000168") << 'g' << true << -0.5 << false;
    QTest::newRow("G letter for C") << QByteArray("g= 000005A0N") << 'c' << false << 0.0 << false;
    QTest::newRow("12 characters for G")
        << QByteArray("g= 000005A0N") << 'g' << false << 0.0 << false;
    // Every digit position must hold a hex digit, so a blank or an 'X' there fails the parse.
    QTest::newRow("blank in the digits")
        << QByteArray("c=  00005A0N") << 'c' << false << 0.0 << false;
    QTest::newRow("not hexadecimal") << QByteArray("c= 00000XA0N") << 'c' << false << 0.0 << false;
    QTest::newRow("empty") << QByteArray() << 'c' << false << 0.0 << false;
}

void TestCavitonProtocol::depthReply()
{
    QFETCH(QByteArray, line);
    QFETCH(char, letter);
    QFETCH(bool, valid);
    const auto r = caviton::parseDepthReply(line, letter);
    QCOMPARE(r.has_value(), valid);
    // Rows that should not parse stop here, so their inches and button columns are never compared.
    if (!valid)
        return;
    QFETCH(double, inches);
    QFETCH(bool, button);
    QCOMPARE(r->inches, inches);
    QCOMPARE(r->buttonPressed, button);
}

void TestCavitonProtocol::depthReplyRoundTrip_data()
{
    QTest::addColumn<char>("letter");
    QTest::addColumn<double>("inches");
    QTest::addColumn<bool>("button");
    QTest::newRow("zero") << 'c' << 0.0 << false;
    QTest::newRow("deep pit, button") << 'c' << 0.125 << true;
    QTest::newRow("below zero") << 'c' << -0.0375 << false;
    QTest::newRow("held") << 'g' << 0.2 << false;
}

// The simulator's replies are read back by the device's reader.
void TestCavitonProtocol::depthReplyRoundTrip()
{
    QFETCH(char, letter);
    QFETCH(double, inches);
    QFETCH(bool, button);
    const QByteArray line = caviton::encodeDepthReply(letter, inches, button);
    const auto r = caviton::parseDepthReply(line, letter);
    // The encoded line is the failure message, so a reply the reader rejects is printed.
    QVERIFY2(r, line.constData());
    // Compared in whole 1/720-inch counts so that rounding in the encoded count cannot fail the
    // check: -0.0375 in is -27 counts and 0.125 in is 90.
    QCOMPARE(qRound(r->inches * 720), qRound(inches * 720));
    QCOMPARE(r->buttonPressed, button);
}

void TestCavitonProtocol::identification_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("version");
    QTest::newRow("minimum") << QByteArray("Caviton KT1 v0.0.0.9") << 9;
    QTest::newRow("older") << QByteArray("Caviton KT1 v0.0.0.8") << 8;
    QTest::newRow("four digits") << QByteArray("Caviton KT1 v1.2.3.4") << 1234;
    QTest::newRow("the instrument's") << QByteArray("Helixor XP v2.1.0.3") << -1;
    QTest::newRow("short version") << QByteArray("Caviton KT1 v0.0.9") << -1;
    QTest::newRow("trailing text") << QByteArray("Caviton KT1 v0.0.0.9x") << -1;
    QTest::newRow("comma for point") << QByteArray("Caviton KT1 v0,0.0.9") << -1;
}

void TestCavitonProtocol::identification()
{
    QFETCH(QByteArray, line);
    QFETCH(int, version);
    QCOMPARE(caviton::identificationPrefix().size(), 13);
    const auto v = caviton::parseIdentification(line);
    // A failed parse becomes -1 through value_or, which is why the rejected rows expect -1.
    QCOMPARE(v.value_or(-1), version);
}

void TestCavitonProtocol::brightness_data()
{
    QTest::addColumn<int>("brightness");
    QTest::addColumn<QByteArray>("argument"); // empty: not sent
    // The argument is two bytes, high byte first, holding 1023 minus the brightness: 0 gives 1023,
    // 1023 gives 0 and 512 gives 511. Values outside 0..1023 give no argument at all.
    QTest::newRow("dark is sent as 1023") << 0 << QByteArray("\x03\xFF", 2);
    QTest::newRow("full") << 1023 << QByteArray("\x00\x00", 2);
    QTest::newRow("middle") << 512 << QByteArray("\x01\xFF", 2);
    QTest::newRow("1024 is not sent") << 1024 << QByteArray();
    QTest::newRow("negative is not sent") << -1 << QByteArray();
}

void TestCavitonProtocol::brightness()
{
    QFETCH(int, brightness);
    QFETCH(QByteArray, argument);
    const auto a = caviton::brightnessArgument(brightness);
    QCOMPARE(a.value_or(QByteArray()), argument);
    if (a) {
        // The two bytes are rebuilt into one 16-bit value, and brightnessOfReply must map it back
        // to the brightness it came from.
        const quint16 value = quint16((quint8((*a)[0]) << 8) | quint8((*a)[1]));
        QCOMPARE(caviton::brightnessOfReply(value), brightness);
    }
}

void TestCavitonProtocol::texts()
{
    // Inches print with three decimals. Millimetres print with two, after converting by 25.4: 0.1
    // in is 2.54 mm, and -0.0125 in is -0.3175 mm, shown as -0.32.
    QCOMPARE(caviton::depthText(0.1, 0), QByteArray("Depth: 0.100in"));
    QCOMPARE(caviton::depthText(0.1, 1), QByteArray("Depth: 2.54mm"));
    QCOMPARE(caviton::depthText(-0.0125, 1), QByteArray("Depth: -0.32mm"));
    // unitId zero-pads the number to six digits after 'B'.
    QCOMPARE(caviton::unitId(42), QByteArray("B000042"));
    QCOMPARE(caviton::unitId(65535), QByteArray("B065535"));
}

QTEST_GUILESS_MAIN(TestCavitonProtocol)
#include "tst_caviton_protocol.moc"
