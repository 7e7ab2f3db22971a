/*
 * Checks, without any port or device, how reply bytes are framed into lines, how those lines are
 * parsed into pressure and weight, and how port text maps to a device path. The assemble helper
 * feeds pieces to HydroReplyLine the way a port would. Only a complete, bounded line then goes to
 * the accept check for its device and on to its parser, and a row counts as parsed only if all
 * three succeed. The rows pin the shapes: a gauge line is 12 characters plus CR LF, and a scale
 * line is 20 plus CR LF.
 */
#include "devices/CHydroBenchLine.h"
#include "devices/CHydroScale.h"
#include "devices/HydroReplies.h"

#include "support/ScriptedPrompter.h"

#include <QTest>

using namespace helixor;

namespace
{

// Feeds the pieces in turn, as the port hands them over.
bool assemble(const QByteArrayList &pieces, QByteArray &line)
{
    // Empty pieces are fed too. A line comes back only once a line feed has arrived and the
    // collected length stayed within bounds.
    HydroReplyLine reply;
    for (const QByteArray &p : pieces)
        reply.add(p);
    if (!reply.complete() || !reply.withinBounds())
        return false;
    line = reply.text();
    return true;
}

} // namespace

class TestHydroReplies : public QObject
{
    Q_OBJECT
private slots:
    void pressure_data()
    {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("psi");
        QTest::newRow("good") << QByteArrayList{"  5000.0 psi\r\n"} << true << 5000.0;
        QTest::newRow("negative, trailing blanks")
            << QByteArrayList{"    -1.5 psi   \r\n"} << true << -1.5;
        QTest::newRow("number only") << QByteArrayList{"      3012.4\r\n"} << true << 3012.4;
        // The split row mixes in an empty piece and a break between CR and LF; the pieces join
        // into the same 14 bytes as a whole reply.
        QTest::newRow("split reply")
            << QByteArrayList{"  50", "", "01.3 p", "si\r", "\n"} << true << 5001.3;
        // The reply ends at the first line feed, so a second reading in the same chunk is dropped
        // and 250.0 is the result.
        QTest::newRow("bytes after the line feed belong to nothing")
            << QByteArrayList{"   250.0 psi\r\n   999.9 psi\r\n"} << true << 250.0;
        QTest::newRow("no line feed") << QByteArrayList{"  5000.0 psi\r"} << false << 0.0;
        // Both length rows carry a valid reading, so they fail on length alone: the body must be
        // exactly 12 characters.
        QTest::newRow("13 characters") << QByteArrayList{"  15000.0 psi\r\n"} << false << 0.0;
        QTest::newRow("11 characters") << QByteArrayList{" 5000.0 psi\r\n"} << false << 0.0;
        QTest::newRow("starts with b") << QByteArrayList{"bad reading!\r\n"} << false << 0.0;
        QTest::newRow("no number") << QByteArrayList{"  ----.- psi\r\n"} << false << 0.0;
        QTest::newRow("blank") << QByteArrayList{"            \r\n"} << false << 0.0;
        QTest::newRow("not a number") << QByteArrayList{"     nan psi\r\n"} << false << 0.0;
        // The noise is 12 bytes plus CR LF, the right length, so it is refused for its content.
        QTest::newRow("garbage") << QByteArrayList{QByteArray("\x91\xff\x02#*~@!\x7f\x80zq", 12) +
                                                   "\r\n"}
                                 << false << 0.0;
        QTest::newRow("endless line")
            << QByteArrayList{QByteArray(HydroReplyLine::kMaxLength + 1, '7') + "\n"} << false
            << 0.0;
    }
    void pressure()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(bool, ok);
        QFETCH(double, psi);
        QByteArray line;
        // got starts at -7, so a parser that returned true without writing would show up as a
        // wrong value.
        double got = -7.0;
        const bool parsed =
            assemble(pieces, line) && acceptGaugeLine(line) && parsePressureReply(line, got);
        QCOMPARE(parsed, ok);
        if (ok)
            QCOMPARE(got, psi);
    }

    void weight_data()
    {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("weight");
        QTest::addColumn<bool>("stable");
        //                                 0     6 8       16 17 20
        QTest::newRow("good, stable")
            << QByteArrayList{"SCALE + 1234.5   ST \r\n"} << true << 1234.5 << true;
        QTest::newRow("negative, padded")
            << QByteArrayList{"SCALE -     12.5 ST \r\n"} << true << -12.5 << true;
        // A blank status at positions 17 and 18 reads as not settled. The split row's g in that
        // column still reads as settled.
        QTest::newRow("blank status: not settled")
            << QByteArrayList{"SCALE +     80.0    \r\n"} << true << 80.0 << false;
        QTest::newRow("split reply")
            << QByteArrayList{"SCAL", "E +   ", "  33.3  g \r", "\n"} << true << 33.3 << true;
        // This line is 22 bytes like a good one, but position 20 holds a blank instead of the
        // carriage return, so it is refused.
        QTest::newRow("line feed without carriage return")
            << QByteArrayList{"SCALE +     12.5 ST  \n"} << false << 0.0 << false;
        QTest::newRow("no magnitude")
            << QByteArrayList{"SCALE +          ST \r\n"} << false << 0.0 << false;
        QTest::newRow("magnitude not a number")
            << QByteArrayList{"SCALE +   12,5x  ST \r\n"} << false << 0.0 << false;
        QTest::newRow("too short")
            << QByteArrayList{"SCALE + 12.5 ST\r\n"} << false << 0.0 << false;
        QTest::newRow("too long") << QByteArrayList{"SCALE +     12.5  ST \r\n"} << false << 0.0
                                  << false;
        // Sixteen bytes of noise plus abcd and CR LF give the right 22 bytes, so this row is
        // refused on content, not length.
        QTest::newRow("garbage")
            << QByteArrayList{QByteArray("\x01\xfe\x80~~+?\x7f\x02\x03zzzz", 16) + "abcd\r\n"}
            << false << 0.0 << false;
        QTest::newRow("empty line") << QByteArrayList{"\n"} << false << 0.0 << false;
    }
    void weight()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(bool, ok);
        QFETCH(double, weight);
        QFETCH(bool, stable);
        QByteArray line;
        double got = -7.0;
        // settled starts opposite to the expected flag, so the check proves the parser wrote it.
        bool settled = !stable;
        const bool parsed =
            assemble(pieces, line) && acceptScaleLine(line) && parseWeightReply(line, got, settled);
        QCOMPARE(parsed, ok);
        if (ok) {
            QCOMPARE(got, weight);
            QCOMPARE(settled, stable);
        }
    }

    // SetPort(7) in portText first puts the path at /dev/ttyS6. A taken text replaces the path and
    // a refused one leaves it alone, which is why every refused row expects ttyS6.
    void portText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("path");
        // COM n maps to /dev/ttyS(n-1), so COM12 gives ttyS11. The lower-case com3 is taken too,
        // and a device path is used as it stands.
        QTest::newRow("COM12") << "COM12" << true << "/dev/ttyS11";
        QTest::newRow("com3") << "com3" << true << "/dev/ttyS2";
        QTest::newRow("device path") << "/dev/ttyUSB1" << true << "/dev/ttyUSB1";
        QTest::newRow("LPT1") << "LPT1" << false << "/dev/ttyS6";
        QTest::newRow("bare COM") << "COM" << false << "/dev/ttyS6";
        QTest::newRow("COM and no number") << "COMx" << false << "/dev/ttyS6";
    }
    void portText()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(QString, path);
        ScriptedPrompter prompter;
        CHydroScale scale(prompter);
        scale.SetPort(7);
        QCOMPARE(applyHydroPortText(scale, text), taken);
        QCOMPARE(scale.devicePath(), path);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, since only a scale object and no
// window is built.
QTEST_GUILESS_MAIN(TestHydroReplies)
#include "tst_hydro_replies.moc"
