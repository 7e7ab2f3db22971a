// Geometry of the trace display: rows, polar and linear points, single-row
// scrolling, turn colours.

#include "trace/AngularTrace.h"
#include "views/GraphLayout.h"
#include "views/GraphPainter.h"

#include <QtTest>

using namespace helixor;

class TestGraphLayout : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void turnRangeOfPartialTurns();
    void polarPoint_data();
    void polarPoint();
    void linearHeight_data();
    void linearHeight();
    void singleRowScroll();
    void followRecording_data();
    void followRecording();
    void turnColoursRepeatAfterThirteen();
    void statusLine_data();
    void statusLine();
};

void TestGraphLayout::rows_data()
{
    QTest::addColumn<int>("turns");
    QTest::addColumn<int>("individual");
    QTest::addColumn<int>("multiRow");
    // Each row gives a number of turns and the expected row counts. The counts grow by one for
    // every four turns, following (turns - 1) / 4 + 1: 12 turns give 11 / 4 + 1 = 3, 13 turns give
    // 4 and 100 turns give 25. They never drop below 3 individual rows or 2 multi-row rows, so 1
    // to 5 turns all expect 3 and 2.
    QTest::newRow("1 turn") << 1 << 3 << 2;
    QTest::newRow("3 turns") << 3 << 3 << 2;
    QTest::newRow("5 turns (q 1)") << 5 << 3 << 2;
    QTest::newRow("9 turns (q 2)") << 9 << 3 << 3;
    QTest::newRow("12 turns (q 2)") << 12 << 3 << 3;
    QTest::newRow("13 turns (q 3)") << 13 << 4 << 4;
    QTest::newRow("100 turns") << 100 << 25 << 25;
}

void TestGraphLayout::rows()
{
    QFETCH(int, turns);
    QFETCH(int, individual);
    QFETCH(int, multiRow);
    // Both functions take the index of the last turn, not a count, so N turns are passed as N - 1:
    // the row for 13 turns asks about turn 12.
    QCOMPARE(GraphLayout::individualRows(turns - 1), individual);
    QCOMPARE(GraphLayout::multiRowLinearRows(turns - 1), multiRow);
}

void TestGraphLayout::turnRangeOfPartialTurns()
{
    CAngularTrace trace;
    // Only two positions hold values, one late in turn -1 and one early in turn 2. Turns 0 and 1
    // hold nothing, yet they still fall inside the range.
    trace.SetValue(trace.PositionOf(-1, 1000), 300);
    trace.SetValue(trace.PositionOf(2, 100), 300);
    const GraphLayout::TurnRange range = GraphLayout::turnRange(trace);
    QCOMPARE(range.firstTurn, -1);
    QCOMPARE(range.lastTurn, 2);
    // span() is lastTurn - firstTurn, 2 - (-1) = 3, although four turns (-1, 0, 1 and 2) lie in
    // the range.
    QCOMPARE(range.span(), 3);
    // The first cell starts at the first position's angle, the last ends at
    // the last position's, the others cover the whole turn.
    QCOMPARE(GraphLayout::turnSpan(trace, -1).begin, trace.PositionOf(-1, 1000));
    // Angle 1439 is the last of a turn, so a turn covers angles 0 to 1439, and the partial first
    // turn ends there.
    QCOMPARE(GraphLayout::turnSpan(trace, -1).end, trace.PositionOf(-1, 1439));
    QCOMPARE(GraphLayout::turnSpan(trace, 0).begin, trace.PositionOf(0, 0));
    QCOMPARE(GraphLayout::turnSpan(trace, 2).end, trace.PositionOf(2, 100));
}

void TestGraphLayout::polarPoint_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPoint>("expected");
    // Centre (200, 200), radius 100.
    QTest::newRow("0 deg at full height is the top of the circle")
        << 0 << 1023 << 1.0 << QPoint(200, 100);
    // Angles count quarter degrees, so 360 is 90 degrees and 1440 a full turn. They run
    // counterclockwise from the top, since 90 degrees lands left of the centre.
    QTest::newRow("90 deg is to the left") << 360 << 1023 << 1.0 << QPoint(100, 200);
    // With the one-pixel tolerance in polarPoint, 299 also accepts a point on the circle at 300.
    QTest::newRow("180 deg is at the bottom") << 720 << 1023 << 1.0 << QPoint(200, 299);
    // The radius fraction is height times zoom over 1023: 511 * 2 / 1023 is just under 1, so the
    // point sits about one pixel below the top at y = 100.
    QTest::newRow("half height at zoom 2") << 0 << 511 << 2.0 << QPoint(200, 101);
    // Nothing limits the radius: 2046 / 1023 doubles it to 200 pixels, which reaches y = 0.
    QTest::newRow("beyond 1023 leaves the circle") << 0 << 2046 << 1.0 << QPoint(200, 0);
    // An angle of 1440 or more, or below 0, gives the centre instead of a point on the circle.
    QTest::newRow("angle outside the turn is the centre")
        << 1440 << 1023 << 1.0 << QPoint(200, 200);
    QTest::newRow("negative angle is the centre") << -1 << 1023 << 1.0 << QPoint(200, 200);
}

void TestGraphLayout::polarPoint()
{
    QFETCH(int, angle);
    QFETCH(int, height);
    QFETCH(double, zoom);
    QFETCH(QPoint, expected);
    // The circle is centred at (200, 200) with radius 100, as the data rows assume.
    const QPoint p = GraphLayout::polarPoint(QPoint(200, 200), 100, angle, height, zoom);
    // Each axis may be one pixel off, which absorbs rounding. On failure the message prints the
    // point actually computed.
    QVERIFY2(std::abs(p.x() - expected.x()) <= 1 && std::abs(p.y() - expected.y()) <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void TestGraphLayout::linearHeight_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("baseline");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("y");
    // Plot bottom 300, height 200.
    QTest::newRow("sample at the baseline sits on the zero line") << 250 << 250.0 << 1.0 << 300;
    QTest::newRow("1023 reaches the top") << 1023 << 0.0 << 1.0 << 100;
    // 1023 * 3 is far above full scale, and y stops at the plot top, 300 - 200 = 100, instead of
    // going past it.
    QTest::newRow("above the top is clamped") << 1023 << 0.0 << 3.0 << 100;
    // (300 - 200) * 2 = 200 counts, scaled by the 200-pixel plot height over 1023, is 39 pixels in
    // integer arithmetic, so y = 261.
    QTest::newRow("zoom scales") << 300 << 200.0 << 2.0 << 300 - 200 * 200 / 1023;
}

void TestGraphLayout::linearHeight()
{
    QFETCH(int, value);
    QFETCH(double, baseline);
    QFETCH(double, zoom);
    QFETCH(int, y);
    // The baseline is taken off first by displayedHeight; the zoom and the mapping into the plot's
    // pixels follow in linearY.
    QCOMPARE(GraphLayout::linearY(300, 200, GraphLayout::displayedHeight(value, baseline), zoom),
             y);
}

void TestGraphLayout::singleRowScroll()
{
    CAngularTrace trace;
    trace.SetValue(trace.PositionOf(0, 0), 1);
    // The first position is turn 0, angle 0, and the last is turn 9, angle 1439.
    trace.SetValue(trace.PositionOf(9, 1439), 1); // ten turns
    const int64_t span = GraphLayout::singleRowSpan(trace);
    // The span is the distance from the first to the last position, 10 * 1440 - 1 = 14399, plus
    // 2880 positions (two turns), so 17279 in all.
    QCOMPARE(span, int64_t(10 * 1440 - 1 + 2880));
    QCOMPARE(GraphLayout::singleRowOffsetPositions(0, span), int64_t(0));
    // Scroll values run from 0 to 999: 0 maps to offset 0 and 999 to the whole span.
    QCOMPARE(GraphLayout::singleRowOffsetPositions(999, span), span);
    // Cells 200 pixels wide: the whole span in pixels at the far end.
    QCOMPARE(GraphLayout::singleRowOffsetPixels(999, span, 200), int(span * 200 / 1440));
}

void TestGraphLayout::followRecording_data()
{
    QTest::addColumn<int>("latestOffset"); // latest position - first position
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("expected");
    const int span = 20 * 1440;
    // While the latest position is less than two turns (2880) past the first, the current scroll
    // value 17 is returned unchanged.
    QTest::newRow("early samples leave the position") << 1000 << 17 << 17;
    // At exactly two turns past the first position, following starts at the left end, 0.
    QTest::newRow("two turns in starts at 0") << 2880 << 17 << 0;
    // Half the span beyond those two turns maps to 999 / 2, which rounds down to 499.
    QTest::newRow("the middle") << 2880 + span / 2 << 0 << 499;
    // Twice the span past the two turns would go beyond the right end, so the result stays at the
    // maximum, 999.
    QTest::newRow("never beyond the maximum") << 2880 + 2 * span << 0 << 999;
}

void TestGraphLayout::followRecording()
{
    QFETCH(int, latestOffset);
    QFETCH(int, current);
    QFETCH(int, expected);
    // The first position is 72000, so each row depends only on the latest position's offset from
    // it, not on absolute positions.
    QCOMPARE(GraphLayout::followRecording(current, 72000 + latestOffset, 72000, 20 * 1440),
             expected);
}

void TestGraphLayout::turnColoursRepeatAfterThirteen()
{
    QCOMPARE(GraphLayout::turnColour(0), QColor(255, 0, 0));
    QCOMPARE(GraphLayout::turnColour(12), QColor(0, 127, 127));
    // Turn 13 wrapped by kTurnColourCount gives the same colour as turn 0, so the turn colours
    // repeat.
    QCOMPARE(GraphLayout::turnColour(13 % GraphLayout::kTurnColourCount),
             GraphLayout::turnColour(0));
    // The table still holds a grey entry at index 13, reached only when 13 is passed without
    // wrapping.
    QCOMPARE(GraphLayout::turnColour(13), QColor(127, 127, 127)); // the unused 14th
}

void TestGraphLayout::statusLine_data()
{
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("probeModel");
    QTest::addColumn<QString>("probeSerial");
    QTest::addColumn<QString>("standardSerial");
    QTest::addColumn<QString>("expected");
    // Every calibrated row ends with the calibration short text and the calibrator's name, each
    // after "; ".
    const QString tail = QStringLiteral("; 8\u00b0 wide, 160 high; Calibrated By: Dana");
    // Without a valid calibration the line stops after baseline and zoom. Probe, serials,
    // calibration text and calibrator are all left out.
    QTest::newRow("no calibration")
        << false << 1 << QString() << QString() << QStringLiteral("Baseline: 250, Zoom: 1.4X");
    // Probe model 1 puts no prefix before "Probe:". Models 2 and 3 below put "PD" and "MAG" there.
    QTest::newRow("no serials") << true << 1 << QString() << QString()
                                << QStringLiteral(
                                       "Baseline: 250, Zoom: 1.4X, Probe: SCBA #2 (0.75\"-16UNF)") +
                                       tail;
    QTest::newRow("probe serial, PD")
        << true << 2 << QStringLiteral("P7") << QString()
        << QStringLiteral(
               "Baseline: 250, Zoom: 1.4X, PD Probe: SCBA #2 (0.75\"-16UNF) (Serial# P7)") +
               tail;
    // Both serial numbers share one parenthesis, the probe's first, then the calibration
    // standard's.
    QTest::newRow("both serials, MAG")
        << true << 3 << QStringLiteral("P7") << QStringLiteral("S9")
        << QStringLiteral("Baseline: 250, Zoom: 1.4X, MAG Probe: SCBA #2 (0.75\"-16UNF) (Serial# "
                          "P7, Cal.Std. Serial# S9)") +
               tail;
}

void TestGraphLayout::statusLine()
{
    QFETCH(bool, valid);
    QFETCH(int, probeModel);
    QFETCH(QString, probeSerial);
    QFETCH(QString, standardSerial);
    QFETCH(QString, expected);
    GraphData d;
    d.baselineRemoval = 250;
    d.zoom = 1.4;
    d.calibrationValid = valid;
    d.probeModel = probeModel;
    // Thread type 10002 is the one the expected texts name SCBA #2 (0.75"-16UNF).
    d.threadType = 10002;
    d.probeSerialNumber = probeSerial;
    d.calibrationStandardSerialNumber = standardSerial;
    d.calibrationShortText = QStringLiteral("8\u00b0 wide, 160 high");
    d.calibratedByName = QStringLiteral("Dana");
    QCOMPARE(GraphPainter::statusLine(d), expected);
}

QTEST_GUILESS_MAIN(TestGraphLayout)
#include "tst_graphlayout.moc"
