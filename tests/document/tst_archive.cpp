/*
 * Checks the binary archive reader and writer byte by byte: 8-bit and UTF-16 texts with their
 * growing length prefixes, 64-bit and old 32-bit time values, counts, and object tags whose
 * classes and objects are numbered from one shared table. Each test builds exact bytes with hex()
 * and reads them with ArchiveReader. Where a writer is involved, its output is compared byte for
 * byte and then read back. A reader that fails stays failed: ok() turns false, errorText() is set,
 * and later reads return defaults.
 */
#include "core/Archive.h"

#include <QTest>

using namespace helixor;

namespace
{
// QByteArray::fromHex skips characters that are not hex digits, so a typo in a row shortens the
// data instead of failing loudly.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}
} // namespace

class TestArchive : public QObject
{
    Q_OBJECT
private slots:
    void readsEveryTextForm_data();
    void readsEveryTextForm();
    void writesTextLengthForms_data();
    void writesTextLengthForms();
    void readsTimeValueForms();
    void countForms();
    void objectTagsShareOneTable();
    void bigObjectTags();
    void refusesBadInput_data();
    void refusesBadInput();
};

// Length prefixes grow in steps: one byte up to 0xFE, 0xFF then a 16-bit length, or 0xFF 0xFFFF
// then a 32-bit length. The UTF-16 rows put FF FE FF before the same prefix and store two
// little-endian bytes per character.
void TestArchive::readsEveryTextForm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("8-bit short") << hex("03414243") << QStringLiteral("ABC");
    QTest::newRow("8-bit empty") << hex("00") << QString();
    QTest::newRow("8-bit 16-bit length") << hex("ff0300") + "xyz" << QStringLiteral("xyz");
    QTest::newRow("8-bit 32-bit length") << hex("ffffff02000000") + "hi" << QStringLiteral("hi");
    // 0x80 is the euro sign in the Western code page, 0xE9 e-acute.
    QTest::newRow("code page") << hex("0280e9") << QStringLiteral("\u20ac\u00e9");
    QTest::newRow("utf16 short") << hex("fffeff0241004200") << QStringLiteral("AB");
    QTest::newRow("utf16 16-bit length")
        << hex("fffeffff02004100ac20") << QStringLiteral("A\u20ac");
    QTest::newRow("utf16 32-bit length") << hex("fffeffffffff010000004100") << QStringLiteral("A");
}

void TestArchive::readsEveryTextForm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    ArchiveReader r(bytes);
    QCOMPARE(r.readText(), text);
    QVERIFY(r.ok());
    // atEnd proves the reader took exactly the prefix plus the text.
    QVERIFY(r.atEnd());
}

void TestArchive::writesTextLengthForms_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("prefix");
    // 255 no longer fits the length byte, because 0xFF marks the 16-bit form. 65533 (0xFFFD) is
    // the last 16-bit length the writer uses. 65534 is written as 0xFF 0xFFFF plus the 32-bit
    // 0xFFFE.
    QTest::newRow("254") << 254 << hex("fffefffe");
    QTest::newRow("255") << 255 << hex("fffeffffff00");
    QTest::newRow("65533") << 65533 << hex("fffefffffdff");
    QTest::newRow("65534") << 65534 << hex("fffeffffffff") + hex("feff0000");
}

void TestArchive::writesTextLengthForms()
{
    QFETCH(int, length);
    QFETCH(QByteArray, prefix);
    const QString text(length, QLatin1Char('x'));
    ArchiveWriter w;
    w.writeText(text);
    QCOMPARE(w.data().left(prefix.size()), prefix);
    // The writer always uses the UTF-16 form, even for plain 'x', so the size is the prefix plus
    // two bytes per character.
    QCOMPARE(w.data().size(), prefix.size() + 2 * length);
    ArchiveReader r(w.data());
    QCOMPARE(r.readText(), text);
    QVERIFY(r.atEnd());
}

void TestArchive::readsTimeValueForms()
{
    ArchiveWriter w;
    w.writeTimeValue(-5'000'000'000LL);
    // The bare 32-bit value stands in for a time as an old program wrote it, and the same
    // readTimeValue must accept it after the 64-bit form.
    w.writeInt32(1700000000); // old 4-byte form
    QCOMPARE(w.data().left(4), hex("0a000080"));
    ArchiveReader r(w.data());
    QCOMPARE(r.readTimeValue(), -5'000'000'000LL);
    QCOMPARE(r.readTimeValue(), 1700000000LL);
    QVERIFY(r.ok() && r.atEnd());
}

void TestArchive::countForms()
{
    ArchiveWriter w;
    // 65534 still fits 16 bits. 65535 is the 0xFFFF escape itself, so it is written as FFFF
    // followed by the 32-bit count.
    w.writeCount(65534);
    w.writeCount(65535);
    QCOMPARE(w.data(), hex("feff") + hex("ffffffff0000"));
    ArchiveReader r(w.data());
    QCOMPARE(r.readCount(0), 65534u);
    QCOMPARE(r.readCount(0), 65535u);
    QVERIFY(r.ok());
    // A count is checked against what is left of the file.
    ArchiveReader short_(hex("0500") + QByteArray(9, 'x'));
    // The argument is the size of one item: 5 items of 2 bytes need 10 bytes but only 9 are left,
    // so the count is refused and reads as 0. With 0, as above, nothing limits the count.
    QCOMPARE(short_.readCount(2), 0u);
    QVERIFY(!short_.ok());
}

void TestArchive::objectTagsShareOneTable()
{
    ArchiveWriter w;
    // A new class tag is FFFF, schema, name length and name; the class takes one number and its
    // object the next. A later object of a known class is tagged 0x8000 plus the class number (01
    // 80 for class 1), and 0000 is the null object.
    w.writeObjectTag(QStringLiteral("CIndication"), 2);    // class 1, object 2
    w.writeObjectTag(QStringLiteral("CIndication"), 2);    // object 3
    w.writeObjectTag(QStringLiteral("CDetectedCrack"), 3); // class 4, object 5
    w.writeObjectTag(QStringLiteral("CDetectedCrack"), 3); // object 6
    w.writeNullObject();
    const QByteArray expected = hex("ffff02000b00") + "CIndication" + hex("0180") +
                                hex("ffff03000e00") + "CDetectedCrack" + hex("0480") + hex("0000");
    QCOMPARE(w.data(), expected);

    // Object 3 was the second CIndication, so the back reference must report that class name too.
    const QByteArray bytes = w.data() + hex("0300"); // then a back reference to object 3
    ArchiveReader r(bytes);
    const ArchiveObjectTag a = r.readObjectTag();
    QCOMPARE(int(a.kind), int(ArchiveObjectTag::Kind::NewObject));
    QCOMPARE(a.className, QStringLiteral("CIndication"));
    QCOMPARE(a.schema, quint16(2));
    QCOMPARE(a.objectNumber, 2u);
    QCOMPARE(r.readObjectTag().objectNumber, 3u);
    const ArchiveObjectTag c = r.readObjectTag();
    QCOMPARE(c.className, QStringLiteral("CDetectedCrack"));
    QCOMPARE(c.objectNumber, 5u);
    QCOMPARE(r.readObjectTag().objectNumber, 6u);
    QCOMPARE(int(r.readObjectTag().kind), int(ArchiveObjectTag::Kind::Null));
    const ArchiveObjectTag back = r.readObjectTag();
    QCOMPARE(int(back.kind), int(ArchiveObjectTag::Kind::BackReference));
    QCOMPARE(back.objectNumber, 3u);
    QCOMPARE(back.className, QStringLiteral("CIndication"));
    QVERIFY(r.ok() && r.atEnd());
}

void TestArchive::bigObjectTags()
{
    // Past 0x7FFF entries the writer switches to the 32-bit form.
    ArchiveWriter w;
    // The first tag numbers class 1 and object 2, and each of the other 0x7FFE tags adds one
    // object, so the objects end at 0x8000 and CTraceNode becomes class 0x8001. Its class
    // reference 0x8001 then no longer fits 15 bits and is written as 7FFF followed by the 32-bit
    // 0x80008001.
    for (int i = 0; i < 0x7FFF; ++i)
        w.writeObjectTag(QStringLiteral("CKTMeasurement"), 0);
    w.writeObjectTag(QStringLiteral("CTraceNode"), 1); // class 0x8001, object 0x8002
    w.writeObjectTag(QStringLiteral("CTraceNode"), 1); // object 0x8003
    QCOMPARE(w.data().right(6), hex("ff7f") + hex("01800080"));
    // 7FFF then the 32-bit 0x00008003, without the high bit, refers to an object rather than a
    // class.
    const QByteArray bytes = w.data() + hex("ff7f03800000"); // back reference to 0x8003
    ArchiveReader r(bytes);
    // The loop's tags plus the two CTraceNode tags.
    for (int i = 0; i < 0x7FFF + 2; ++i)
        QVERIFY(r.readObjectTag().kind == ArchiveObjectTag::Kind::NewObject);
    const ArchiveObjectTag back = r.readObjectTag();
    QCOMPARE(int(back.kind), int(ArchiveObjectTag::Kind::BackReference));
    QCOMPARE(back.objectNumber, 0x8003u);
    QCOMPARE(back.className, QStringLiteral("CTraceNode"));
    QVERIFY(r.ok());
}

void TestArchive::refusesBadInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("what"); // 0 text, 1 object tag
    QTest::newRow("text longer than the file") << hex("05414243") << 0;
    // A 32-bit length of 0x7FFFFFFF characters with one byte left.
    QTest::newRow("utf16 32-bit length beyond file") << hex("fffeffffffffffffff7f41") << 0;
    QTest::newRow("cut inside length") << hex("ff03") << 0;
    // 0x8001 names class 1 before any class was read.
    QTest::newRow("class reference to nothing") << hex("0180") << 1;
    QTest::newRow("object reference to nothing") << hex("0500") << 1;
    // All 255 name bytes are present, so the refusal comes from the length alone.
    QTest::newRow("class name too long") << hex("ffff0100ff00") + QByteArray(255, 'A') << 1;
    QTest::newRow("class name cut") << hex("ffff01000a00") + "CInd" << 1;
    // The 7FFF escape is followed by only two of the four bytes of the 32-bit tag.
    QTest::newRow("big tag cut") << hex("ff7f0100") << 1;
}

void TestArchive::refusesBadInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, what);
    ArchiveReader r(bytes);
    if (what == 0)
        QVERIFY(r.readText().isEmpty());
    else
        QCOMPARE(int(r.readObjectTag().kind), int(ArchiveObjectTag::Kind::Error));
    QVERIFY(!r.ok());
    QVERIFY(!r.errorText().isEmpty());
    // Once failed, every read gives defaults.
    QCOMPARE(r.readInt32(), 0);
    QVERIFY(r.readBytes(1).isEmpty());
}

QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
