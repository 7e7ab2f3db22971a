/*
 * Tests CIntelHEXFile, the Intel HEX reader that fills a FirmwareImage. The static parse turns
 * text into an IntelHexResult holding an ok flag, a message, the number of the line that refused
 * the text, and the image. LoadFile reads a file from disk and keeps the last good image when a
 * later load fails. hexRecord, hexText, testImage and writeFile come from the test helpers and
 * build the input. The tests cover which texts are accepted or refused, how records fill the
 * image, failed loads, and a full image round trip.
 */
#include "devices/FirmwareImages.h"
#include "devices/IntelHexFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace helixor;
using helixor::test::hexRecord;

class TestIntelHex : public QObject
{
    Q_OBJECT

private slots:
    // Every file is judged whole: accepted with its end record, or refused
    // with the message and the line that refused it.
    void judgesFiles_data()
    {
        // Rows give the text, the expected message (empty when the text is accepted) and the line
        // blamed, which is 0 both on acceptance and when no single line is at fault.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<int>("line");
        const QByteArray good = ":0400000001020304F2";
        const QByteArray end = ":00000001FF";
        // Every refusal quotes the offending line exactly as read, so each expectation is built
        // from the same literal as its input.
        auto checksum = [](const QByteArray &l) {
            return QStringLiteral("Invalid checksum for record '%1'. The hex file may be corrupt.")
                .arg(QString::fromLatin1(l));
        };
        auto range = [](const QByteArray &l) {
            return QStringLiteral("The data for record '%1' falls outside the allowable range.")
                .arg(QString::fromLatin1(l));
        };
        auto type = [](const QByteArray &l) {
            return QStringLiteral("The following record type is not supported by this program: ") +
                   QString::fromLatin1(l);
        };
        auto shortLine = [](const QByteArray &l) {
            return QStringLiteral(
                       "The following record is too short for the byte count it declares: ") +
                   QString::fromLatin1(l);
        };
        const QString noEnd = QStringLiteral("End of file found before encountering EOF record.");

        QTest::newRow("good") << good + "\n" + end + "\n" << QString() << 0;
        // Leading and trailing blanks, CR LF endings and lines holding only whitespace are all
        // skipped.
        QTest::newRow("CR LF, blanks and blank lines")
            << "  " + good + " \r\n\r\n\t\r\n" + end + "\r\n"
            << QString() << 0;
        QTest::newRow("lower-case digits") << good.toLower() + "\n" + end << QString() << 0;
        // Parsing stops at the end record, so the junk after it is never judged.
        QTest::newRow("lines after the end are not read") << good + "\n" + end + "\nnot a record\n"
                                                          << QString() << 0;
        // The end record is accepted even without its checksum byte.
        QTest::newRow("end record is not checked") << good + "\n:00000001" << QString() << 0;
        QTest::newRow("trailing characters after the checksum")
            << good + "xyz\n" + end << QString() << 0;
        // One data byte at 0x1FFE is accepted. The same byte at 0x1FFF, a record that ends at
        // 8192, is refused as out of range in the row further down.
        QTest::newRow("record ending at 8191") << ":011FFE00AA38\n" + end << QString() << 0;
        // A data record that holds zero bytes is accepted.
        QTest::newRow("empty record") << ":0000000000\n" + end << QString() << 0;

        QTest::newRow("bad checksum")
            << ":0400000001020304F3\n" + end << checksum(":0400000001020304F3") << 1;
        // Only the address differs from good (0x1000 instead of 0), but the checksum stays F2. The
        // bytes of good sum to 0x0E, whose two's complement is F2; with the added 0x10 the sum is
        // 0x1E, which needs E2.
        QTest::newRow("bad checksum, second line")
            << good + "\n:0410000001020304F2\n" + end << checksum(":0410000001020304F2") << 2;
        // Extended linear and start address records are refused, and the message names the line
        // they are on.
        QTest::newRow("extended linear address (type 4)")
            << ":020000040000FA\n" + good + "\n" + end << type(":020000040000FA") << 1;
        QTest::newRow("start address (type 5)")
            << good + "\n:0400000500000000F7\n" + end << type(":0400000500000000F7") << 2;
        QTest::newRow("record ending at 8192")
            << ":011FFF00AA37\n" + end << range(":011FFF00AA37") << 1;
        QTest::newRow("address far out")
            << ":02FFF0000102" + QByteArray("0C") + "\n" + end << range(":02FFF00001020C") << 1;
        // In each row the byte count declares more characters than the line holds, and each row
        // cuts the line at a different field.
        QTest::newRow("short line: checksum missing")
            << ":0400000001020304\n" + end << shortLine(":0400000001020304") << 1;
        QTest::newRow("short line: data cut")
            << ":10000000010203F2\n" + end << shortLine(":10000000010203F2") << 1;
        QTest::newRow("short line: no record type") << ":0400\n" + end << shortLine(":0400") << 1;
        // When no end record appears, the text as a whole is at fault, so the line is 0.
        QTest::newRow("missing end record") << good + "\n" << noEnd << 0;
        QTest::newRow("empty") << QByteArray() << noEnd << 0;
        QTest::newRow("blank lines only") << QByteArray("\n \r\n\t") << noEnd << 0;
        // The message quotes the line without a leading colon, because the line never had one.
        QTest::newRow("no record marker")
            << "0400000001020304F2\n" + end
            << QStringLiteral("Unable to locate a record marker in the following line: "
                              "0400000001020304F2")
            << 1;
        QTest::newRow("not hexadecimal")
            << ":04000000010G0304F2\n" + end
            << QStringLiteral("The following record holds characters that are not hexadecimal "
                              "digits: :04000000010G0304F2")
            << 1;
        // The text is 21 bytes longer than kMaxFileSize: kMaxFileSize - 11 newlines, one newline,
        // the 19-character good record, one newline and the 11-character end record. The size is
        // refused before any line is judged, so the line is 0 even though the records are valid.
        QTest::newRow("huge")
            << QByteArray(CIntelHEXFile::kMaxFileSize - 11, '\n') + "\n" + good + "\n" + end
            << QStringLiteral("The file is too large to be a firmware image (more than 1048576 "
                              "bytes).")
            << 0;
    }
    void judgesFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        QFETCH(int, line);
        const IntelHexResult r = CIntelHEXFile::parse(text);
        QCOMPARE(r.message, message);
        QCOMPARE(r.ok, message.isEmpty());
        QCOMPARE(r.lineNumber, line);
        // The image has its full kImageSize even when the text is refused. The end-record flag is
        // checked only for accepted files.
        QCOMPARE(r.image.bytes.size(), FirmwareImage::kImageSize);
        if (r.ok)
            QVERIFY(r.image.endOfFileSeen);
    }

    void buildsTheImage()
    {
        // Later records overwrite earlier ones; what no record covers stays 0.
        const QByteArray text = hexRecord(0x10, "ABCDEF") + hexRecord(0x12, "xy") +
                                hexRecord(0x1C00, "zz") + ":00000001FF\n";
        // "xy" at 0x12 overwrites bytes 0x12 and 0x13 of "ABCDEF" at 0x10..0x15. The ten bytes
        // from 0x0E therefore read two zeros, ABxyEF, then two zeros.
        const IntelHexResult r = CIntelHEXFile::parse(text);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.image.bytes.mid(0x0E, 10), QByteArray("\0\0ABxyEF\0\0", 10));
        QCOMPARE(r.image.bytes.mid(0x1C00, 2), QByteArray("zz"));
        // dataBytes counts every byte of every record, overwritten ones included (6 + 2 + 2 = 10).
        // highestAddress is the last byte of the record at 0x1C00.
        QCOMPARE(r.image.dataRecords, 3);
        QCOMPARE(r.image.dataBytes, 10);
        QCOMPARE(r.image.lowestAddress, 0x10);
        QCOMPARE(r.image.highestAddress, 0x1C01);
        QCOMPARE(r.image.bytesNeverProgrammed, 2);
        // blockSum keeps the low 8 bits of a sum. The expected sum for block 0 holds the six final
        // bytes at 0x10..0x15 but not the two at 0x1C00. Block 1 sums to 0, so it holds none of
        // the data.
        QCOMPARE(int(r.image.blockSum(0)), ('A' + 'B' + 'x' + 'y' + 'E' + 'F') & 0xFF);
        QCOMPARE(int(r.image.blockSum(1)), 0);
    }

    void loadFileKeepsTheOldImageOnFailure()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("helixor.bin"));
        const QString bad = dir.filePath(QStringLiteral("bad.bin"));
        QVERIFY(test::writeFile(good, hexRecord(0, "\x11\x22") + ":00000001FF\n"));
        QVERIFY(test::writeFile(bad, hexRecord(0, "\x33\x44") + hexRecord(0x2000, "x")));
        CIntelHEXFile file;
        QVERIFY(file.LoadFile(good));
        QCOMPARE(file.message(), QString());
        // A failed load reports its message and line, yet image() still returns the last good
        // load.
        QVERIFY(!file.LoadFile(bad));
        QCOMPARE(file.lineNumber(), 2);
        QVERIFY(file.message().endsWith(QStringLiteral("falls outside the allowable range.")));
        QCOMPARE(file.image().bytes.left(2), QByteArray("\x11\x22"));

        const QString missing = dir.filePath(QStringLiteral("missing.bin"));
        // A missing file also fails, with its path quoted in the message, and it too leaves the
        // image unchanged.
        QVERIFY(!file.LoadFile(missing));
        QCOMPARE(file.message(),
                 QStringLiteral("Unable to open file '%1'. Please make sure the file exists and "
                                "it's not open by other programs.")
                     .arg(missing));
        QCOMPARE(file.image().bytes.left(2), QByteArray("\x11\x22"));
    }

    void roundTripsAWholeImage()
    {
        // testImage is compared with the first kProgrammedSize bytes of the parsed image, so it
        // has that length. Everything after it, up to kImageSize, must stay zero.
        const QByteArray image = test::testImage();
        const IntelHexResult r =
            CIntelHEXFile::parse(test::hexText(image, FirmwareImage::kProgrammedSize));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.image.bytes.left(FirmwareImage::kProgrammedSize), image);
        QCOMPARE(r.image.bytes.mid(FirmwareImage::kProgrammedSize),
                 QByteArray(FirmwareImage::kImageSize - FirmwareImage::kProgrammedSize, '\0'));
    }
};

QTEST_GUILESS_MAIN(TestIntelHex)
#include "tst_intelhex.moc"
