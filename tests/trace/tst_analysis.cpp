/*
 * Tests calibration evaluation, inspection analysis and indication search on traces written by
 * SyntheticRecording. Most cases are data driven: each row builds a calibration standard or an
 * inspection recording, runs the analysis with a ScriptedPrompter, and compares the returned
 * flags, measures and report text, plus the exact list of prompts shown, in order. A synthetic
 * crack is given as angle, height, width, first turn and last turn, as the expected report lines
 * show. The last test records through AddSample with noise and a wave, so its measures are checked
 * within tolerances.
 */
#include "TraceTestUtil.h"

#include "support/ScriptedPrompter.h"
#include "trace/AngularTrace.h"
#include "trace/SyntheticRecording.h"
#include "trace/TraceAnalysis.h"

#include <QtTest>

using namespace helixor;

namespace
{

using Crack = SyntheticRecording::Crack;

// Expected only when the standard holds no signal at all, and then before the zero-crack message.
const QString kTooLow = QStringLiteral(
    "The signal for calibration standard is too low for accurate detection. Please check the "
    "probe.");

// n goes straight into the text, so cracksMessage(0) is expected when detection drops every
// indication and cracksMessage(2) when a second crack is present.
QString cracksMessage(int n)
{
    return QStringLiteral("Detected %1 cracks in the calibration standard, there should only be a "
                          "single crack. Please check the calibration standard and probe to make "
                          "sure that there is no contamination.")
        .arg(n);
}

// Expected when the one crack is found but has too few members; four heights give
// indicationsMessage(4), and no crack-count message appears with it.
QString indicationsMessage(int n)
{
    return QStringLiteral("Detected %1 indications in the calibration crack, there should be at "
                          "least 5. Please run calibration again, make sure that you start with "
                          "the probe all the way in the standard and you back it all the way out "
                          "when recording trace.")
        .arg(n);
}

// AnalyzeInspection shows this after the calibration's own crack message when the standard cannot
// be used.
const QString kNotValidated = QStringLiteral(
    "Could not validate calibration standard, please make sure that this file contains valid "
    "calibration standard data.");

// Calibration standard: one crack per listed height on consecutive turns from
// turn 0 at 120 degrees, written straight into the trace over turns 0..turns.
void fillStandard(CAngularTrace &trace, const QList<int> &heights, int width, int turns,
                  const QList<Crack> &extra = {})
{
    SyntheticRecording rec;
    // First and last turn are both t, so each height gives a single peak on its own turn; five
    // heights stack into one crack over turns 0..4 at 120 degrees.
    for (int t = 0; t < heights.size(); ++t)
        rec.cracks.push_back({120, heights[t], width, t, t});
    for (const Crack &c : extra)
        rec.cracks.push_back(c);
    // turns sets the recorded span; a span longer than the heights just adds flat turns.
    rec.Fill(trace, 0, turns);
}

} // namespace

class TestAnalysis : public QObject
{
    Q_OBJECT
private slots:
    void evaluateCalibration_data();
    void evaluateCalibration();
    void analyzeInspection_data();
    void analyzeInspection();
    void analysisWithoutValidStandard();
    void recordedCrackIsFoundWithItsMeasures_data();
    void recordedCrackIsFoundWithItsMeasures();
    void findIndicationsCommand();
};

void TestAnalysis::evaluateCalibration_data()
{
    QTest::addColumn<QList<int>>("heights");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("alloyClass");
    QTest::addColumn<int>("turns");
    QTest::addColumn<QList<Crack>>("extra");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("result"); // height, width, baseline
    QTest::addColumn<QStringList>("messages");

    // The middle three by turn order are 150, 160 and 170, so the expected height is their
    // average, 160.
    QTest::newRow("middle three members averaged")
        << QList<int>{120, 150, 160, 170, 130} << 12 << 2 << 7 << QList<Crack>{} << true
        << QList<int>{160, 12, 300} << QStringList{};
    // Here the middle three by turn order are 140, 151 and 161; 452 / 3 is 150.67 and the expected
    // 150 shows the average truncates.
    QTest::newRow("middle three of seven")
        << QList<int>{110, 120, 140, 151, 161, 120, 110} << 14 << 1 << 8 << QList<Crack>{} << true
        << QList<int>{150, 14, 300} << QStringList{};
    // 30 degrees is the widest crack that still passes; the width-31 row below is the first to
    // fail.
    QTest::newRow("width 30 passes")
        << QList<int>{150, 150, 150, 150, 150} << 30 << 2 << 6 << QList<Crack>{} << true
        << QList<int>{150, 30, 300} << QStringList{};
    // 100 is the least height accepted for class 2; the height-99 row below finds no crack.
    QTest::newRow("height 100 passes for aluminium")
        << QList<int>{100, 100, 100, 100, 100} << 12 << 2 << 6 << QList<Crack>{} << true
        << QList<int>{100, 12, 300} << QStringList{};
    // (A step this low is measured a quarter degree narrower each side.)
    QTest::newRow("steel passes with 30")
        << QList<int>{30, 30, 30, 30, 30} << 12 << 4 << 5 << QList<Crack>{} << true
        << QList<int>{30, 11, 300} << QStringList{};
    // Indications wider than 30 degrees or lower than the least height never
    // reach the crack checks: detection drops them, so no crack is found.
    QTest::newRow("width 31 fails")
        << QList<int>{150, 150, 150, 150, 150} << 31 << 2 << 6 << QList<Crack>{} << false
        << QList<int>{0, 0, 0} << QStringList{cracksMessage(0)};
    QTest::newRow("height 99 fails for aluminium")
        << QList<int>{99, 99, 99, 99, 99} << 12 << 2 << 6 << QList<Crack>{} << false
        << QList<int>{0, 0, 0} << QStringList{cracksMessage(0)};
    // Four heights form a crack, so the crack count passes and only the indication count fails.
    QTest::newRow("four indications are too few")
        << QList<int>{150, 150, 150, 150} << 12 << 2 << 5 << QList<Crack>{} << false
        << QList<int>{0, 0, 0} << QStringList{indicationsMessage(4)};
    // The extra crack at 250 degrees over turns 1..3 is a second group, so two cracks are
    // reported.
    QTest::newRow("second crack in the standard")
        << QList<int>{150, 150, 150, 150, 150} << 12 << 2 << 6 << QList<Crack>{{250, 140, 12, 1, 3}}
        << false << QList<int>{0, 0, 0} << QStringList{cracksMessage(2)};
    // With no heights the trace stays flat, and both the low-signal and zero-crack messages
    // appear, in that order.
    QTest::newRow("flat standard") << QList<int>{} << 12 << 2 << 6 << QList<Crack>{} << false
                                   << QList<int>{0, 0, 0} << QStringList{kTooLow, cracksMessage(0)};
}

void TestAnalysis::evaluateCalibration()
{
    QFETCH(QList<int>, heights);
    QFETCH(int, width);
    QFETCH(int, alloyClass);
    QFETCH(int, turns);
    QFETCH(QList<Crack>, extra);
    QFETCH(bool, ok);
    QFETCH(QList<int>, result);
    QFETCH(QStringList, messages);

    CAngularTrace trace;
    fillStandard(trace, heights, width, turns, extra);
    CCalibrationResult cal;
    // Preset to 1 so the zero results expected in failing rows prove that EvaluateCalibration
    // resets them.
    cal.height = 1; // stale values are cleared
    cal.width = 1;
    cal.baseline = 1;
    // Compared after the run: the frequency must survive evaluation even when the other measures
    // are reset.
    cal.frequency = 260000;
    ScriptedPrompter prompter;
    QCOMPARE(trace.EvaluateCalibration(cal, alloyClass, prompter), ok);
    // Compared as a whole list, so an extra, missing or reordered prompt fails the row.
    QCOMPARE(prompter.texts(), messages);
    QCOMPARE((QList<int>{cal.height, cal.width, cal.baseline}), result);
    QCOMPARE(cal.frequency, 260000);
    if (ok) {
        QCOMPARE(trace.Cracks().Count(), 1);
        // 120 is the angle fillStandard gives every crack.
        QCOMPARE(trace.Cracks()[0].position, 120);
    }
}

void TestAnalysis::analyzeInspection_data()
{
    QTest::addColumn<int>("alloyClass");
    QTest::addColumn<QList<Crack>>("cracks");
    QTest::addColumn<QString>("comments");
    QTest::addColumn<bool>("fail");

    // Every report ends with this line; each line ends in CR LF.
    const QString verify = QStringLiteral(
        "Please verify analysis accuracy by viewing results and performing visual inspection.\r\n");
    // The height shows as a share of the calibration height: 100 of 160 is 62.5, reported as 62%.
    QTest::newRow("class 2 one crack fails")
        << 2 << QList<Crack>{{200, 100, 10, 3, 6}}
        << QString::fromUtf8("Analysis Results: Found 1 crack in recorded data that is longer "
                             "than 1 thread.\r\n"
                             "Group of indications at position 200°, height: 62% [100], width: "
                             "10°, first thread: 3, last thread: 6\r\n") +
               verify
        << true;
    // 80 / 160 is 50% and 120 / 160 is 75%; for class 1 these count as questionable features and
    // do not fail the inspection.
    QTest::newRow("class 1 two questionable features do not fail")
        << 1 << QList<Crack>{{45, 80, 10, 2, 4}, {300, 120, 12, 8, 12}}
        << QString::fromUtf8("Analysis Results: Found 2 questionable features in recorded data "
                             "that are longer than 2 thread.\r\n"
                             "Group of indications at position 45°, height: 50% [80], width: 10°, "
                             "first thread: 2, last thread: 4\r\n"
                             "Group of indications at position 300°, height: 75% [120], width: "
                             "12°, first thread: 8, last thread: 12\r\n") +
               verify
        << false;
    // 60 / 160 is 37.5, truncated to 37%.
    QTest::newRow("class 3 one questionable feature")
        << 3 << QList<Crack>{{10, 60, 10, 0, 2}}
        << QString::fromUtf8("Analysis Results: Found 1 questionable feature in recorded data "
                             "that is longer than 2 thread.\r\n"
                             "Group of indications at position 10°, height: 37% [60], width: 10°, "
                             "first thread: 0, last thread: 2\r\n") +
               verify
        << false;
    // Turns 0..1 are not longer than two threads, so no feature is reported and the count line
    // uses the plural.
    QTest::newRow("class 1 two turns are not enough")
        << 1 << QList<Crack>{{10, 60, 10, 0, 1}}
        << QStringLiteral("Analysis Results: Found 0 questionable features in recorded data that "
                          "are longer than 2 thread.\r\n") +
               verify
        << false;
    QTest::newRow("steel, clean thread")
        << 4 << QList<Crack>{}
        << QStringLiteral("Analysis Results: Found 0 cracks in recorded data that are longer "
                          "than 1 thread.\r\n") +
               verify
        << false;
    // Class 0 with a crack of height 39 reports nothing; the row name gives the reason as too low
    // for the calibration.
    QTest::newRow("too low for the calibration is ignored")
        << 0 << QList<Crack>{{200, 39, 10, 3, 6}}
        << QStringLiteral("Analysis Results: Found 0 cracks in recorded data that are longer "
                          "than 1 thread.\r\n") +
               verify
        << false;
}

void TestAnalysis::analyzeInspection()
{
    QFETCH(int, alloyClass);
    QFETCH(QList<Crack>, cracks);
    QFETCH(QString, comments);
    QFETCH(bool, fail);

    CAngularTrace calibration;
    // The calibration is left empty, so AnalyzeInspection must measure the standard itself; the
    // height 160 and width 12 are checked below.
    fillStandard(calibration, {160, 160, 160, 160, 160}, 12, 6);
    CCalibrationResult cal;
    CAngularTrace inspection;
    SyntheticRecording rec;
    // A baseline of 280 differs from the standard's, so percentages must use the calibration
    // height, not the raw signal level.
    rec.baseline = 280;
    rec.cracks.assign(cracks.begin(), cracks.end());
    rec.Fill(inspection, -1, 14);

    ScriptedPrompter prompter;
    const InspectionAnalysis result =
        AnalyzeInspection(inspection, calibration, cal, alloyClass, prompter);
    QVERIFY(result.analysed);
    // A valid standard and inspection produce no prompt at all.
    QCOMPARE(prompter.texts(), QStringList{});
    QCOMPARE(cal.height, 160);
    QCOMPARE(cal.width, 12);
    QCOMPARE(result.comments, comments);
    // The count in the result must match the cracks left in the inspection trace.
    QCOMPARE(result.crackCount, inspection.Cracks().Count());
    QCOMPARE(result.failInspection, fail);
}

void TestAnalysis::analysisWithoutValidStandard()
{
    CAngularTrace calibration; // nothing recorded
    CAngularTrace inspection;
    SyntheticRecording rec;
    rec.cracks.push_back({200, 150, 10, 1, 4});
    rec.Fill(inspection, 0, 6);
    // A blank indication serves as a marker: if analysis touched the trace it would be cleared or
    // replaced.
    inspection.Indications().Add(CIndication{});
    CCalibrationResult cal;
    // Even with measures already in cal, the empty standard stops the analysis.
    cal.height = 150;
    cal.width = 10;
    ScriptedPrompter prompter;
    const InspectionAnalysis result = AnalyzeInspection(inspection, calibration, cal, 2, prompter);
    QVERIFY(!result.analysed);
    QVERIFY(result.comments.isEmpty());
    QVERIFY(!result.failInspection);
    // The standard's crack message comes first, then the validation failure.
    QCOMPARE(prompter.texts(), (QStringList{cracksMessage(0), kNotValidated}));
    // The inspection trace was not touched.
    QCOMPARE(inspection.Indications().Count(), 1);
    // Filtered data at the middle stays -1, so no filtering ran on the inspection.
    QCOMPARE(inspection.Filtered()[72000], -1);
}

void TestAnalysis::recordedCrackIsFoundWithItsMeasures_data()
{
    QTest::addColumn<bool>("withCrack");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::newRow("crack at 37 degrees") << true << 37 << 90 << 11;
    // At angle 0 the peak may fall just before the turn boundary, handled below.
    QTest::newRow("crack across zero") << true << 0 << 120 << 14;
    QTest::newRow("wide shallow crack") << true << 250 << 60 << 17;
    // Control row: the same recording with no crack must report nothing.
    QTest::newRow("same recording without the crack") << false << 37 << 90 << 11;
}

// Both traces recorded through AddSample from a probe that samples every three
// quarter degrees over a noisy, slightly wavy thread, as the instrument does.
void TestAnalysis::recordedCrackIsFoundWithItsMeasures()
{
    QFETCH(bool, withCrack);
    QFETCH(int, angle);
    QFETCH(int, height);
    QFETCH(int, width);

    SyntheticRecording standard;
    standard.noise = 2;
    standard.wave = 6;
    // A crack at 90 degrees, 180 high and 12 wide over turns 0..7.
    standard.cracks.push_back({90, 180, 12, 0, 7, 10});
    CAngularTrace calibration;
    SyntheticRecording::Record(calibration, standard.BackAndForth(-1, 9, 3));

    SyntheticRecording thread;
    thread.baseline = 310;
    thread.noise = 2;
    thread.wave = 8;
    if (withCrack)
        thread.cracks.push_back({angle, height, width, 10, 15, 10});
    CAngularTrace inspection;
    SyntheticRecording::Record(inspection, thread.BackAndForth(-2, 30, 3));
    // Two turns before the middle: 72000 - 2880 = 69120; the last position is 72000 + 43200 - 1 =
    // 115199.
    QCOMPARE(inspection.First(), 72000 - 2 * 1440);
    QCOMPARE(inspection.Last(), 72000 + 30 * 1440 - 1);

    CCalibrationResult cal;
    ScriptedPrompter prompter;
    const InspectionAnalysis result = AnalyzeInspection(inspection, calibration, cal, 2, prompter);
    QVERIFY(result.analysed);
    QCOMPARE(prompter.count(), 0);
    // Noise and wave allow the measured height to be off by up to 3.
    QVERIFY2(qAbs(cal.height - 180) <= 3, qPrintable(QString::number(cal.height)));
    // The width, unlike the height, must come out exact.
    QCOMPARE(cal.width, 12);

    if (!withCrack) {
        QCOMPARE(result.crackCount, 0);
        QVERIFY(!result.failInspection);
        return;
    }
    QCOMPARE(result.crackCount, 1);
    QVERIFY(result.failInspection);
    const CDetectedCrack &crack = inspection.Cracks()[0];
    // At 0 degrees a peak a quarter degree early lies on the turn before.
    QVERIFY(crack.firstThread == 10 || (angle == 0 && crack.firstThread == 9));
    QVERIFY(crack.lastThread == 15 || (angle == 0 && crack.lastThread == 14));
    // Turns 10..15 give six members, one per turn.
    QCOMPARE(crack.MemberCount(), 6);
    // Angular distance taken both ways round: a position of 359 for angle 0 gives min(359, 1) = 1.
    const int angleError = qMin(qAbs(crack.position - angle), 360 - qAbs(crack.position - angle));
    QVERIFY2(angleError <= 1, qPrintable(QString::number(crack.position)));
    QVERIFY2(qAbs(crack.height - height) <= 3, qPrintable(QString::number(crack.height)));
    QVERIFY2(qAbs(crack.width - width) <= 1, qPrintable(QString::number(crack.width)));
}

void TestAnalysis::findIndicationsCommand()
{
    CAngularTrace trace;
    fillStandard(trace, {150, 150, 150, 150, 150}, 12, 6);
    ScriptedPrompter prompter;
    IndicationSearch search = FindIndicationsCommand(trace, 2, 100, prompter);
    QCOMPARE(search.indications, 5);
    QCOMPARE(search.groups, 1);
    // One crack over five turns gives five peaks in one group.
    QCOMPARE(prompter.texts(), QStringList{"Found 5 peaks in 1 group."});
    QCOMPARE(search.comments,
             QString::fromUtf8("Group of indications at position 120°, height: 150% [150], width: "
                               "12°, first thread: 0, last thread: 4\r\n"));

    CAngularTrace two;
    // Three heights on turns 0..2 plus the extra crack over turns 1..3 give 3 + 3 = 6 peaks in 2
    // groups.
    fillStandard(two, {150, 150, 150}, 12, 5, {{250, 140, 12, 1, 3}});
    prompter.clear();
    // The last argument is 0 here, and the expected text then has the plain height with no
    // percentage.
    search = FindIndicationsCommand(two, 1, 0, prompter);
    QCOMPARE(prompter.texts(), QStringList{"Found 6 peaks in 2 groups."});
    QCOMPARE(search.comments.count("Group of indications"), 2);
    QVERIFY(search.comments.contains(QString::fromUtf8("height: 140, width: 12°")));
}

// Runs without a GUI application object, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
