/*
 * Exercises CAngularTrace's detection chain on scripted and synthetic traces. MeasureIndication
 * sizes one peak, and FindIndications applies calibration-mode and inspection-mode thresholds and
 * reports through a ScriptedPrompter. NextTurnWindow and GroupIndications chain indications turn
 * by turn into cracks, and CrackText formats one crack. Positions are quarter degrees, 1440 per
 * turn, with turn 0 starting at position 72000 as at() encodes. A quadratic reference grouping is
 * compared case by case with GroupIndications, and the describe() text is what every grouping
 * comparison checks.
 */
#include "TraceTestUtil.h"

#include "support/ScriptedPrompter.h"
#include "trace/AngularTrace.h"
#include "trace/SyntheticRecording.h"

#include <QtTest>

#include <algorithm>
#include <vector>

using namespace helixor;
using helixor::test::runScript;

namespace
{

// "POS:HEIGHT:WIDTH ..." -> indications with those peaks and measures.
void setIndications(CAngularTrace &trace, const QString &list)
{
    // Clears the list first, so an empty string leaves no indications; missing fields default,
    // e.g. "72040" gives peak 72040, height 50, width 10.
    trace.Indications().RemoveAll();
    for (const QString &item : list.simplified().split(' ', Qt::SkipEmptyParts)) {
        const QStringList f = item.split(':');
        CIndication ind;
        ind.peakPosition = f[0].toInt();
        ind.height = f.value(1, "50").toInt();
        ind.width = f.value(2, "10").toInt();
        trace.Indications().Add(ind);
    }
}

// "position height width first last [m,m,...]" per crack, separated by ';'.
QString describe(const CDetectedCrackArray &cracks)
{
    // Cracks are joined with "; ", so a text of n cracks holds n - 1 semicolons and an empty array
    // gives "".
    QStringList out;
    for (const CDetectedCrack &c : cracks) {
        QStringList members;
        for (uint32_t m : c.members)
            members << QString::number(m);
        out << QStringLiteral("%1 %2 %3 %4 %5 [%6]")
                   .arg(c.position)
                   .arg(c.height)
                   .arg(c.width)
                   .arg(c.firstThread)
                   .arg(c.lastThread)
                   .arg(members.join(','));
    }
    return out.join("; ");
}

int at(int turn, int quarterDegrees)
{
    // Each turn is 1440 quarter-degree positions: at(-2, 80) is 72000 - 2880 + 80 = 69200, which
    // is 20° on turn -2.
    return 72000 + turn * 1440 + quarterDegrees;
}

// The grouping in its plain form: every indication starts a candidate and
// scans all later indications for the next member, then the candidates wholly
// contained in an earlier crack are removed. Quadratic, and the reference the
// trace's own grouping must match exactly.
CDetectedCrackArray straightforwardGrouping(const CAngularTrace &trace, int minimumChain)
{
    const CIndicationArray &list = trace.Indications();
    CDetectedCrackArray cracks;
    // Every index starts a candidate whatever its place in the list, so one indication can belong
    // to several candidates until the containment pass.
    for (int b = 0; b < list.Count(); ++b) {
        CDetectedCrack crack;
        crack.members = {uint32_t(b)};
        int32_t t0, a0;
        // a0 is used as quarter degrees, 0..1439, as the ±1440 unwrapping and the /1440 conversion
        // show.
        trace.TurnAndAngle(list[b].peakPosition, t0, a0);
        int64_t angleSum = a0, heightSum = list[b].height, widthSum = list[b].width;
        int32_t lastTurn = t0, low, high;
        trace.NextTurnWindow(list[b].peakPosition, low, high);
        // Only later indices are scanned, and each accepted member moves the window to the turn
        // after it. So a member can only be followed by a higher index, and a missing turn leaves
        // the window where it was.
        for (int j = b + 1; j < list.Count(); ++j) {
            const int32_t peak = list[j].peakPosition;
            if (peak < low || peak > high)
                continue;
            int32_t t, a;
            trace.TurnAndAngle(peak, t, a);
            lastTurn = t;
            // Unwrapping is always against the first member's angle: with a0 = 1436 and a = 4 the
            // gap exceeds 180, so 4 counts as 1444 and the mean stays near 1440 rather than 720.
            if (std::abs(a0 - a) > 180)
                angleSum += a0 < a ? -1440 : 1440;
            angleSum += a;
            heightSum += list[j].height;
            widthSum += list[j].width;
            crack.members.push_back(uint32_t(j));
            trace.NextTurnWindow(peak, low, high);
        }
        // Candidates below the minimum are dropped before threads and means are set.
        const int n = crack.MemberCount();
        if (n < minimumChain)
            continue;
        crack.firstThread = t0;
        crack.lastThread = lastTurn;
        // Worked: 1436 + 1444 + 1448 = 4328, /3 = 1442, *360/1440 = 360, and the double modulo
        // gives 0; it also lifts a negative mean such as -1 to 359.
        const int64_t meanAngle = (angleSum / n) * 360 / 1440;
        crack.position = int32_t(((meanAngle % 360) + 360) % 360);
        // Means truncate: heights 100, 101, 103 give 101; widths 10, 11, 11 give 10.
        crack.height = int32_t(heightSum / n);
        crack.width = int32_t(widthSum / n);
        cracks.Add(crack);
    }
    // Only a later candidate is dropped, and only if it has no more members than the earlier one
    // and each of its members is in it. With four indications at 180° on turns 1..4, [1,2,3] and
    // [2,3] go and [0,1,2,3] stays.
    for (int a = 0; a < cracks.Count(); ++a) {
        // b advances only when nothing is removed, because RemoveAt shifts the next candidate into
        // index b.
        for (int b = a + 1; b < cracks.Count();) {
            const CDetectedCrack &other = cracks[b];
            const bool contained = other.MemberCount() <= cracks[a].MemberCount() &&
                                   std::all_of(other.members.begin(), other.members.end(),
                                               [&](uint32_t m) { return cracks[a].HasMember(m); });
            if (contained)
                cracks.RemoveAt(b);
            else
                ++b;
        }
    }
    return cracks;
}

} // namespace

// Qt Test slots; each *_data slot feeds rows to the slot of the same name, and moc output for the
// class comes from the include at the end.
class TestDetection : public QObject
{
    Q_OBJECT
private slots:
    void measureIndication_data();
    void measureIndication();
    void inspectionThresholds_data();
    void inspectionThresholds();
    void calibrationThresholds_data();
    void calibrationThresholds();
    void inspectionCandidatesNeedThreeCounts();
    void emptyTraceFindsNothingSilently();
    void calibrationModeNeedsSpread();
    void bumpCutOffByTheEndOfTheRecording();
    void minimumChain();
    void nextTurnWindow_data();
    void nextTurnWindow();
    void groupIndications_data();
    void groupIndications();
    void groupingMatchesTheStraightforwardForm_data();
    void groupingMatchesTheStraightforwardForm();
    void groupingGivesUpWhereChainsOutgrowTheTrace();
    void crackText();
};

void TestDetection::measureIndication_data()
{
    // A runScript text: "set P v..." writes values to consecutive positions from P, and "fill A B
    // V" writes V from A to B inclusive.
    QTest::addColumn<QString>("smoothed"); // trace script, copied into smoothed
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // left base, right base, peak, height, width, left half, right half, base
    QTest::addColumn<QList<int>>("expected");

    // Base is the larger interval end, 10. The peak of 60 at 104 gives height 50, the half level
    // 35 is first reached at 102 and 106, and width is (106 - 102) / 4 = 1 degree.
    QTest::newRow("symmetric bump, bases beyond the interval")
        << "set 100 10 10 20 40 60 40 20 10 10" << 100 << 108
        << QList<int>{99, 109, 104, 50, 1, 102, 106, 10};
    // Ends are 30 and 10, so the base is 30 and the height 80 - 30 = 50; the bases stop inside the
    // interval where values fall to 20.
    QTest::newRow("higher left end sets the base")
        << "set 200 30 20 50 80 50 20 10" << 200 << 206
        << QList<int>{201, 205, 203, 50, 0, 202, 204, 30};
    QTest::newRow("tie takes the first peak") << "set 300 10 50 70 70 50 10" << 300 << 305
                                              << QList<int>{299, 306, 302, 60, 1, 300, 305, 10};
    // Height 7 gives a half level of 3, so 402 (value 4) is still above it and the right half
    // lands on 403; width 3/4 truncates to 0.
    QTest::newRow("odd height halves truncated")
        << "set 400 0 7 4 0" << 400 << 403 << QList<int>{399, 404, 401, 7, 0, 400, 403, 0};
    QTest::newRow("value at half level stops the half search")
        << "set 500 0 50 100 50 0" << 500 << 504 << QList<int>{499, 505, 502, 100, 0, 501, 503, 0};
    // Positions 601..630 hold 100 and the halves fall at 600 and 631, so the width is 31/4,
    // truncated to 7.
    QTest::newRow("plateau width truncates to whole degrees")
        << "set 600 0\nfill 601 630 100\nset 631 0" << 600 << 631
        << QList<int>{599, 632, 601, 100, 7, 600, 631, 0};
    QTest::newRow("dip below base stops the base search")
        << "set 700 20 10 60 90 60 5 20" << 700 << 706
        << QList<int>{701, 705, 703, 70, 1, 701, 705, 20};
}

void TestDetection::measureIndication()
{
    QFETCH(QString, smoothed);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QList<int>, expected);
    CAngularTrace trace;
    runScript(trace, smoothed);
    trace.Smooth(1); // smoothed = raw
    CIndication ind;
    trace.MeasureIndication(ind, start, end);
    const QList<int> actual{ind.leftBase, ind.rightBase, ind.peakPosition, ind.height,
                            ind.width,    ind.leftHalf,  ind.rightHalf,    ind.base};
    QCOMPARE(actual, expected);

    // An interval that is not inside the array measures nothing.
    for (auto [from, to] : {std::pair{-1, 5}, std::pair{143990, 144000}, std::pair{9, 8}}) {
        ind.height = 5;
        trace.MeasureIndication(ind, from, to);
        QCOMPARE(ind, CIndication{});
    }
}

namespace
{

// One turn of a flat 200-count signal with one rectangular bump; a rectangle
// measures exactly its height and its width in degrees.
QString bumpScript(int height, int width)
{
    // Width counts degrees of 4 positions: width 10 fills 72400..72439 with 200 + height over the
    // base of 200.
    const int from = 72400;
    return QStringLiteral("fill 72000 73199 200\nfill %1 %2 %3")
        .arg(from)
        .arg(from + width * 4 - 1)
        .arg(200 + height);
}

} // namespace

void TestDetection::inspectionThresholds_data()
{
    QTest::addColumn<int>("alloyClass");
    QTest::addColumn<int>("calHeight");
    QTest::addColumn<int>("calWidth");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("accepted");

    // Class 1: at least 30 % of the calibration height, narrower than
    // max(calibration width + 5, 20).
    QTest::newRow("class 1 height at 30%") << 1 << 100 << 10 << 30 << 10 << true;
    QTest::newRow("class 1 height below 30%") << 1 << 100 << 10 << 29 << 10 << false;
    // The threshold truncates: 30% of 163 is 48.9, cut to 48, so height 48 passes.
    QTest::newRow("class 1 height 30% truncated") << 1 << 163 << 10 << 48 << 10 << true;
    // Calibration width 10 gives max(15, 20) = 20, and the width must lie strictly below it.
    QTest::newRow("class 1 width 19 below 20") << 1 << 100 << 10 << 40 << 19 << true;
    QTest::newRow("class 1 width 20 dropped") << 1 << 100 << 10 << 40 << 20 << false;
    QTest::newRow("class 1 width below cal + 5") << 1 << 100 << 18 << 40 << 22 << true;
    QTest::newRow("class 1 width at cal + 5 dropped") << 1 << 100 << 18 << 40 << 23 << false;
    // Other classes: 25 %, max(calibration width + 8, 20).
    QTest::newRow("class 2 height at 25%") << 2 << 100 << 10 << 25 << 10 << true;
    QTest::newRow("class 2 height below 25%") << 2 << 100 << 10 << 24 << 10 << false;
    QTest::newRow("class 2 width below cal + 8") << 2 << 100 << 15 << 40 << 22 << true;
    QTest::newRow("class 2 width at cal + 8 dropped") << 2 << 100 << 15 << 40 << 23 << false;
    QTest::newRow("class 3 uses 25%") << 3 << 200 << 10 << 50 << 10 << true;
    QTest::newRow("class 3 below 25%") << 3 << 200 << 10 << 49 << 10 << false;
    // 14 + 8 = 22, and 22 is not below 22.
    QTest::newRow("class 3 width at cal + 8 dropped") << 3 << 200 << 14 << 60 << 22 << false;
    QTest::newRow("class 4 at 25%") << 4 << 120 << 10 << 30 << 12 << true;
    QTest::newRow("class 4 below 25%") << 4 << 120 << 10 << 29 << 12 << false;
    QTest::newRow("class 0 at 25%") << 0 << 120 << 10 << 30 << 12 << true;
}

void TestDetection::inspectionThresholds()
{
    QFETCH(int, alloyClass);
    QFETCH(int, calHeight);
    QFETCH(int, calWidth);
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(bool, accepted);
    CAngularTrace trace;
    runScript(trace, bumpScript(height, width));
    CCalibrationResult cal;
    cal.height = calHeight;
    cal.width = calWidth;
    ScriptedPrompter prompter;
    // FindIndications returns the number of indications kept; a prompter count of 0 shows bumps
    // are dropped without any prompt.
    QCOMPARE(trace.FindIndications(false, &cal, alloyClass, prompter), accepted ? 1 : 0);
    QCOMPARE(prompter.count(), 0);
    if (accepted) {
        // Smoothing ramps the step over 20 positions centred on its edges: the
        // half-height points are the step's edges, the peak the first position
        // whose window lies wholly on the step.
        const CIndication &ind = trace.Indications()[0];
        QCOMPARE(ind.height, height);
        QCOMPARE(ind.width, width);
        QCOMPARE(ind.base, 200);
        QCOMPARE(ind.peakPosition, 72410);
        QCOMPARE(ind.leftHalf, 72400);
        QCOMPARE(ind.rightHalf, 72400 + 4 * width);
        // Both bases lie more than 10 positions outside the step, beyond the smoothing ramp.
        QVERIFY(ind.leftBase < 72400 - 10 && ind.rightBase > 72400 + 4 * width + 10);
    }
}

void TestDetection::calibrationThresholds_data()
{
    QTest::addColumn<int>("alloyClass");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("accepted");
    // Calibration mode takes no calibration result. The rows show class 4 needs height 30, classes
    // 2 and 0 need 100, and width 30 is kept while 31 is dropped.
    QTest::newRow("steel height 30") << 4 << 30 << 12 << true;
    QTest::newRow("steel height 29") << 4 << 29 << 12 << false;
    QTest::newRow("aluminium height 100") << 2 << 100 << 12 << true;
    QTest::newRow("aluminium height 99") << 2 << 99 << 12 << false;
    QTest::newRow("class 0 needs 100 too") << 0 << 99 << 12 << false;
    QTest::newRow("width 30 kept") << 1 << 150 << 30 << true;
    QTest::newRow("width 31 dropped") << 1 << 150 << 31 << false;
}

void TestDetection::calibrationThresholds()
{
    QFETCH(int, alloyClass);
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(bool, accepted);
    CAngularTrace trace;
    runScript(trace, bumpScript(height, width));
    ScriptedPrompter prompter;
    QCOMPARE(trace.FindIndications(true, nullptr, alloyClass, prompter), accepted ? 1 : 0);
    QCOMPARE(prompter.count(), 0);
    if (accepted) {
        QCOMPARE(trace.Indications()[0].height, height);
        QCOMPARE(trace.Indications()[0].width, width);
    }
}

void TestDetection::inspectionCandidatesNeedThreeCounts()
{
    CCalibrationResult cal;
    // With class 2, 25% of 8 is 2, so only the bump's size decides: 3 counts above the base is
    // found, 2 is not.
    cal.height = 8; // accepts any height of 2 or more
    cal.width = 10;
    ScriptedPrompter prompter;
    CAngularTrace trace;
    runScript(trace, bumpScript(3, 12));
    QCOMPARE(trace.FindIndications(false, &cal, 2, prompter), 1);
    QCOMPARE(trace.Indications()[0].height, 3);
    // Clear empties the trace so the second script holds only the 2-count bump.
    trace.Clear();
    runScript(trace, bumpScript(2, 12));
    QCOMPARE(trace.FindIndications(false, &cal, 2, prompter), 0);
}

void TestDetection::emptyTraceFindsNothingSilently()
{
    CAngularTrace trace;
    // A stale indication shows that FindIndications empties the list even on a trace given no
    // script.
    trace.Indications().Add(CIndication{});
    ScriptedPrompter prompter;
    QCOMPARE(trace.FindIndications(true, nullptr, 2, prompter), 0);
    QCOMPARE(trace.Indications().Count(), 0);
    QCOMPARE(trace.GroupIndications(2), 0);
    QCOMPARE(prompter.count(), 0);
}

void TestDetection::calibrationModeNeedsSpread()
{
    CAngularTrace trace;
    runScript(trace, bumpScript(100, 12));
    // A fine bump, but lost in a recording of forty flat turns.
    runScript(trace, "fill 73200 129599 200");
    ScriptedPrompter prompter;
    QCOMPARE(trace.FindIndications(true, nullptr, 2, prompter), 0);
    // Calibration mode answers with this single prompt and returns 0.
    QCOMPARE(prompter.texts(),
             QStringList{"The signal for calibration standard is too low for accurate detection. "
                         "Please check the probe."});
    // Inspection mode has fixed thresholds and finds it.
    CCalibrationResult cal;
    cal.height = 150;
    cal.width = 12;
    // 100 is above 25% of 150, and width 12 is below max(12 + 8, 20) = 20.
    QCOMPARE(trace.FindIndications(false, &cal, 2, prompter), 1);
}

void TestDetection::bumpCutOffByTheEndOfTheRecording()
{
    CAngularTrace trace;
    // A whole bump, then one whose top runs into the end of the recording: the
    // second has no falling side, is not measured, and ends the scan.
    runScript(trace, "fill 72000 72999 200\nfill 72200 72259 300\nfill 72900 72999 300");
    CCalibrationResult cal;
    cal.height = 100;
    cal.width = 15;
    ScriptedPrompter prompter;
    QCOMPARE(trace.FindIndications(false, &cal, 2, prompter), 1);
    // Peak is 10 positions into the step, as in inspectionThresholds.
    QCOMPARE(trace.Indications()[0].peakPosition, 72210);
}

void TestDetection::minimumChain()
{
    // Classes 1 and 3 need chains of three; classes 0, 2 and 4 need two.
    QCOMPARE(CAngularTrace::MinimumChain(0), 2);
    QCOMPARE(CAngularTrace::MinimumChain(1), 3);
    QCOMPARE(CAngularTrace::MinimumChain(2), 2);
    QCOMPARE(CAngularTrace::MinimumChain(3), 3);
    QCOMPARE(CAngularTrace::MinimumChain(4), 2);
}

void TestDetection::nextTurnWindow_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    // 400 quarters is 100°, so the window is 90..110° on the next turn, 360..440 quarters with
    // both ends included.
    QTest::newRow("mid turn") << at(0, 400) << at(1, 360) << at(1, 440);
    QTest::newRow("whole degrees: quarter positions truncate")
        << at(0, 403) << at(1, 360) << at(1, 440);
    // 20 quarters is 5°, so the window is -5..15° next turn, and its low end of -20 quarters is
    // 1420 on turn 0.
    QTest::newRow("near zero reaches into the turn before")
        << at(0, 20) << at(0, 1420) << at(1, 60);
    QTest::newRow("at zero") << at(0, 3) << at(0, 1400) << at(1, 40);
    QTest::newRow("near 360 reaches into the turn after")
        << at(0, 1420) << at(1, 1380) << at(2, 20);
    QTest::newRow("10 degrees is not wrapped") << at(-3, 40) << at(-2, 0) << at(-2, 80);
    // 350° gives 340..360°, and 360° on turn 3 is 0 on turn 4.
    QTest::newRow("350 degrees wraps the high end") << at(2, 1400) << at(3, 1360) << at(4, 0);
}

void TestDetection::nextTurnWindow()
{
    QFETCH(int, position);
    QFETCH(int, low);
    QFETCH(int, high);
    CAngularTrace trace;
    int32_t l = 0, h = 0;
    trace.NextTurnWindow(position, l, h);
    QCOMPARE(l, low);
    QCOMPARE(h, high);
}

void TestDetection::groupIndications_data()
{
    QTest::addColumn<QString>("indications"); // position:height:width
    QTest::addColumn<int>("minimumChain");
    QTest::addColumn<QString>("cracks");

    // at(5, 4) equals at(4, 1444), inside the 349..369° window after turn 3. Unwrapped against
    // 1436, the angles average 1442 quarters, which is 360.5°, truncated to 360 and reduced to 0.
    QTest::newRow("chain across zero unwraps the angles")
        << QStringLiteral("%1 %2 %3").arg(at(3, 1436)).arg(at(5, 4)).arg(at(6, 8)) << 2
        << "0 50 10 3 6 [0,1,2]";
    // Against 4, the angles 1432 and 1428 become -8 and -12: the sum -16, /3 = -5, is -1° and
    // wraps to 359.
    QTest::newRow("chain backwards across zero")
        << QStringLiteral("%1 %2 %3").arg(at(3, 4)).arg(at(3, 1432)).arg(at(4, 1428)) << 2
        << "359 50 10 3 4 [0,1,2]";
    // at(9, 360) lies outside the window after turn 7, so the chain is [0,1,2] with mean (360 +
    // 362 + 358) / 3 = 360 quarters, 90°.
    QTest::newRow("missing turn ends the chain") << QStringLiteral("%1 %2 %3 %4")
                                                        .arg(at(5, 360))
                                                        .arg(at(6, 362))
                                                        .arg(at(7, 358))
                                                        .arg(at(9, 360))
                                                 << 2 << "90 50 10 5 7 [0,1,2]";
    QTest::newRow("contained chains removed") << QStringLiteral("%1 %2 %3 %4")
                                                     .arg(at(1, 720))
                                                     .arg(at(2, 720))
                                                     .arg(at(3, 720))
                                                     .arg(at(4, 720))
                                              << 2 << "180 50 10 1 4 [0,1,2,3]";
    QTest::newRow("too short for the minimum chain")
        << QStringLiteral("%1 %2").arg(at(1, 720)).arg(at(2, 720)) << 3 << "";
    // Each feature's window excludes the other's angle, so two chains come out at 120 and 800
    // quarters, 30° and 200°.
    QTest::newRow("two cracks interleaved") << QStringLiteral("%1 %2 %3 %4 %5 %6")
                                                   .arg(at(1, 120))
                                                   .arg(at(1, 800))
                                                   .arg(at(2, 120))
                                                   .arg(at(2, 800))
                                                   .arg(at(3, 120))
                                                   .arg(at(3, 800))
                                            << 3 << "30 50 10 1 3 [0,2,4]; 200 50 10 1 3 [1,3,5]";
    // at(3, 441) is one quarter past 110°, after the member at 100°. The mean (360 + 400) / 2 =
    // 380 quarters is 95°.
    QTest::newRow("window edges are inclusive to the quarter")
        << QStringLiteral("%1 %2 %3").arg(at(1, 360)).arg(at(2, 400)).arg(at(3, 441)) << 2
        << "95 50 10 1 2 [0,1]";
    // at(3, 279) is one quarter below 70°; the mean (360 + 320) / 2 = 340 is 85°.
    QTest::newRow("window low edge")
        << QStringLiteral("%1 %2 %3").arg(at(1, 360)).arg(at(2, 320)).arg(at(3, 279)) << 2
        << "85 50 10 1 2 [0,1]";
    QTest::newRow("mean height and width truncate")
        << QStringLiteral("%1:100:10 %2:101:11 %3:103:11")
               .arg(at(0, 40))
               .arg(at(1, 44))
               .arg(at(2, 41))
        << 3 << "10 101 10 0 2 [0,1,2]";
    // at(0, 900) falls in no window of the 50° chain and is passed over without ending it. 204
    // quarters is 51°, still inside; the mean 201 quarters truncates to 50°.
    QTest::newRow("unrelated indication in between is skipped") << QStringLiteral("%1 %2 %3 %4")
                                                                       .arg(at(0, 200))
                                                                       .arg(at(0, 900))
                                                                       .arg(at(1, 204))
                                                                       .arg(at(2, 200))
                                                                << 3 << "50 50 10 0 2 [0,2,3]";
    QTest::newRow("no indications") << "" << 2 << "";
}

void TestDetection::groupIndications()
{
    QFETCH(QString, indications);
    QFETCH(int, minimumChain);
    QFETCH(QString, cracks);
    CAngularTrace trace;
    // A stale crack is added first, so the count and text show GroupIndications replaces the array
    // rather than appending to it.
    trace.Cracks().Add(CDetectedCrack{});
    setIndications(trace, indications);
    QCOMPARE(trace.GroupIndications(minimumChain),
             int(cracks.isEmpty() ? 0 : cracks.count(';') + 1));
    QCOMPARE(describe(trace.Cracks()), cracks);
}

void TestDetection::groupingMatchesTheStraightforwardForm_data()
{
    QTest::addColumn<bool>("recorded"); // indications found in a recorded trace, else made up
    QTest::addColumn<bool>("shuffled"); // made-up indications out of position order
    QTest::newRow("recorded traces") << true << false;
    QTest::newRow("indications in position order") << false << false;
    QTest::newRow("indications in any order") << false << true;
}

// Random traces, seeded: chains that cross angle 0, window edges, turns
// missing, several chains running into one and chains of every length.
void TestDetection::groupingMatchesTheStraightforwardForm()
{
    QFETCH(bool, recorded);
    QFETCH(bool, shuffled);
    // A fixed seed per row makes every failing case reproducible by its number c.
    QRandomGenerator random(recorded ? 11 : shuffled ? 13 : 17);
    CAngularTrace trace;
    ScriptedPrompter prompter;
    const int cases = recorded ? 12 : 400;
    for (int c = 0; c < cases; ++c) {
        // The upper bound is excluded, so minimumChain runs from 1 to 4 and single-indication
        // chains are tested too.
        const int minimumChain = random.bounded(1, 5);
        if (recorded) {
            SyntheticRecording rec;
            rec.noise = random.bounded(0, 4);
            rec.wave = random.bounded(0, 10);
            for (int k = random.bounded(1, 8); k > 0; --k) {
                const int first = random.bounded(-5, 10);
                rec.cracks.push_back({random.bounded(0, 360), random.bounded(20, 200),
                                      random.bounded(6, 20), first, first + random.bounded(0, 6),
                                      random.bounded(1, 4)});
            }
            trace.Clear();
            rec.Fill(trace, -6, 16);
            CCalibrationResult calibration;
            calibration.height = random.bounded(40, 200);
            calibration.width = 12;
            // Recorded rows take their indications from FindIndications, so grouping sees the
            // order and spacing it produces.
            trace.FindIndications(false, &calibration, 2, prompter);
        } else {
            // Features near a few angles, turn after turn, with jitter across
            // the window edges, and stray peaks.
            std::vector<int32_t> peaks;
            for (int k = random.bounded(0, 5); k > 0; --k) {
                const int angle = random.bounded(0, 1440);
                // Each feature starts on a turn in -3..2 and spans 1..7 turns.
                for (int turn = random.bounded(-3, 3), end = turn + random.bounded(1, 8);
                     turn < end; ++turn) {
                    // Five turns in six get a peak, so turns go missing; the jitter of up to 48
                    // quarters is 12°, past the 10° window edges.
                    if (random.bounded(6) != 0)
                        peaks.push_back(at(turn, angle) + random.bounded(-48, 49));
                }
            }
            for (int k = random.bounded(0, 12); k > 0; --k)
                peaks.push_back(at(random.bounded(-4, 8), random.bounded(0, 1440)));
            // Repeating existing peaks puts equal positions in the list.
            for (int k = random.bounded(0, 3); k > 0 && !peaks.empty(); --k) // equal peaks
                peaks.push_back(peaks[size_t(random.bounded(int(peaks.size())))]);
            // Order matters because both groupings scan by list index, not by position.
            if (shuffled)
                std::shuffle(peaks.begin(), peaks.end(), random);
            else
                std::sort(peaks.begin(), peaks.end());
            trace.Indications().RemoveAll();
            for (int32_t p : peaks) {
                CIndication ind;
                ind.peakPosition = p;
                ind.height = random.bounded(10, 300);
                ind.width = random.bounded(1, 30);
                trace.Indications().Add(ind);
            }
        }
        // The reference is computed from the same indications before GroupIndications runs.
        const QString expected = describe(straightforwardGrouping(trace, minimumChain));
        const int found = trace.GroupIndications(minimumChain);
        // The return value must match the stored count; the text then compares positions, means,
        // threads and member order.
        QCOMPARE(found, trace.Cracks().Count());
        QVERIFY2(describe(trace.Cracks()) == expected,
                 qPrintable(QStringLiteral("case %1: %2 instead of %3")
                                .arg(c)
                                .arg(describe(trace.Cracks()), expected)));
    }
}

// Turns crowded with peaks two positions apart, between turns with a peak every
// 20 degrees: each crowded turn's peaks run, forty at a time, into the chain of
// one sparse peak, so the cracks repeat one another's members. On a 10-turn
// trace they would hold more members than the trace has positions.
void TestDetection::groupingGivesUpWhereChainsOutgrowTheTrace()
{
    auto crowd = [](CAngularTrace &trace) {
        trace.Indications().RemoveAll();
        for (int turn = -5; turn < 5; ++turn) {
            // turn % 2 keeps the sign in C++, so -5 % 2 is -1. Turns -4, -2, 0, 2 and 4 get 720
            // peaks 2 quarters apart, and the other five get 18 peaks 80 quarters (20°) apart.
            for (int a = 0; a < 1440; a += turn % 2 == 0 ? 2 : 80) {
                CIndication ind;
                // Count()/2 places the ten turns relative to the middle of whichever trace is
                // passed, so both traces hold the same chains.
                ind.peakPosition = trace.Count() / 2 + turn * 1440 + a;
                trace.Indications().Add(ind);
            }
        }
    };
    CAngularTrace small;
    // 14400 positions is exactly the ten turns.
    QCOMPARE(small.TryAllocate(14400), CAngularTrace::AllocationError::None);
    crowd(small);
    small.Cracks().Add(CDetectedCrack{});
    // The -1 result comes with the stale crack gone, so the array is emptied rather than kept.
    QCOMPARE(small.GroupIndications(2), -1);
    QCOMPARE(small.Cracks().Count(), 0);

    // The same chains on a trace of the usual 144000 positions are grouped.
    CAngularTrace usual;
    crowd(usual);
    const CDetectedCrackArray expected = straightforwardGrouping(usual, 2);
    int members = 0;
    for (const CDetectedCrack &c : expected)
        members += c.MemberCount();
    // The member total exceeds the 14400 positions of the small trace that refused.
    QVERIFY(members > 14400);
    QCOMPARE(usual.GroupIndications(2), expected.Count());
    QCOMPARE(describe(usual.Cracks()), describe(expected));
}

void TestDetection::crackText()
{
    CDetectedCrack crack;
    crack.position = 123;
    crack.height = 160;
    crack.width = 9;
    crack.firstThread = -2;
    crack.lastThread = 3;
    // With reference 150 the height shows as 160 * 100 / 150 = 106.67, truncated to 106%, with the
    // raw value in brackets; each line ends in CRLF.
    QCOMPARE(CAngularTrace::CrackText(crack, 150),
             QString::fromUtf8("Group of indications at position 123°, height: 106% [160], width: "
                               "9°, first thread: -2, last thread: 3\r\n"));
    // A reference of 0 drops the percentage and shows only the raw height.
    QCOMPARE(CAngularTrace::CrackText(crack, 0),
             QString::fromUtf8("Group of indications at position 123°, height: 160, width: 9°, "
                               "first thread: -2, last thread: 3\r\n"));
}

// QTEST_GUILESS_MAIN builds main without a GUI application; the moc include supplies Q_OBJECT code
// for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDetection)
#include "tst_detection.moc"
