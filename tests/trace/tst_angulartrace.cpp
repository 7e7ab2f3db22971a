/*
 * Tests the position arithmetic of CAngularTrace, where the middle position is 72000 and each turn
 * has 1440 quarter-degree steps. They also cover sample recording with interpolation, the
 * first/last range rules, clearing, allocation and deep copying, including copying while another
 * thread records. Recording cases are mostly driven by TraceScript lines and checked with
 * mismatch, where missing data reads as -1. Further tests cover CCalibrationResult text, the
 * CAccelerometer bit picture and TraceScript error messages.
 */
#include "TraceTestUtil.h"

#include "support/ScriptedPrompter.h"
#include "trace/Accelerometer.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"
#include "trace/TraceScript.h"

#include <QtTest>

using namespace helixor;
using helixor::test::mismatch;
using helixor::test::runScript;

class TestAngularTrace : public QObject
{
    Q_OBJECT
private slots:
    void turnAndAngle_data();
    void turnAndAngle();
    void addSample_data();
    void addSample();
    void setValueWidensRangeOnlyOverMissingData();
    void valueAtReadsFilteredWhenNotReadingRaw();
    void clearEmptiesTheTrace();
    void allocateRefusesImpossibleCounts_data();
    void allocateRefusesImpossibleCounts();
    void copyFromIsDeep();
    void sampleFromAnotherThreadWhileCopying();
    void calibrationResultText();
    void accelerometerPicture();
    void traceScriptRejectsBadLines_data();
    void traceScriptRejectsBadLines();
};

void TestAngularTrace::turnAndAngle_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("turn");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("degrees");
    QTest::newRow("middle") << 72000 << 0 << 0 << 0;
    // 71999 is the last step of turn -1: angle 1439 is 359.75 degrees, truncated to 359.
    QTest::newRow("one before middle") << 71999 << -1 << 1439 << 359;
    QTest::newRow("next turn") << 73440 << 1 << 0 << 0;
    QTest::newRow("previous turn start") << 70560 << -1 << 0 << 0;
    QTest::newRow("two turns back, last angle") << 70559 << -2 << 1439 << 359;
    // 0 = 72000 - 50 * 1440, so the array starts on turn -50.
    QTest::newRow("array start") << 0 << -50 << 0 << 0;
    // 72000 + 49 * 1440 + 1439 = 143999, the last slot of the array.
    QTest::newRow("array end") << 143999 << 49 << 1439 << 359;
    // Angle 3 is 0.75 degrees, which truncates to 0.
    QTest::newRow("quarter degrees truncate") << 72003 << 0 << 3 << 0;
    // 360 quarter-degree steps make 90 degrees.
    QTest::newRow("ninety degrees") << 72360 << 0 << 360 << 90;
}

void TestAngularTrace::turnAndAngle()
{
    QFETCH(int, position);
    QFETCH(int, turn);
    QFETCH(int, angle);
    QFETCH(int, degrees);
    CAngularTrace trace;
    int32_t t = 0, a = 0;
    trace.TurnAndAngle(position, t, a);
    QCOMPARE(t, turn);
    QCOMPARE(a, angle);
    // PositionOf must invert TurnAndAngle for every row.
    QCOMPARE(trace.PositionOf(t, a), position);
    QCOMPARE(trace.AngleDegrees(position), degrees);
}

void TestAngularTrace::addSample_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("turn");

    // With a single sample First equals Last, so HasData is still false.
    QTest::newRow("first sample sets only its position")
        << "sample 100 0"
        << "71999=-1 72000=100 72001=-1" << 72000 << 72000 << 0;
    // Linear fill across the gap: 10 to 20 over 10 steps puts 13 at step 3.
    QTest::newRow("gap forward is interpolated")
        << "sample 10 0\nsample 20 10"
        << "72000=10 72003=13 72005=15 72009=19 72010=20" << 72000 << 72010 << 0;
    // The fill values 96.67 and 93.33 come out as 96 and 93.
    QTest::newRow("falling line truncates towards zero")
        << "sample 100 0\nsample 90 3"
        << "72000=100 72001=96 72002=93 72003=90" << 72000 << 72003 << 0;
    // Angle 1438 to 2 is four steps forward through 0, each adding 25; First stays at the starting
    // middle 72000, since the range only widens.
    QTest::newRow("crossing zero forwards raises the turn")
        << "sample 100 1438\nsample 200 2"
        << "73437=-1 73438=100 73439=125 73440=150 73441=175 73442=200 73443=-1" << 72000 << 73442
        << 1;
    // Going back from 2 to 1438 puts the second sample on turn -1 at 71998, which becomes First.
    QTest::newRow("crossing zero backwards lowers the turn")
        << "sample 100 2\nsample 200 1438"
        << "71997=-1 71998=200 71999=175 72000=150 72001=125 72002=100 72003=-1" << 71998 << 72002
        << -1;
    // When the previous value is 0, the gap gets the new value instead of a line.
    QTest::newRow("neighbour holding zero fills flat") << "sample 0 0\nsample 50 4"
                                                       << "72000..72004=50" << 72000 << 72004 << 0;
    // set clears the previous sample's position to no data, so the fill is flat at 60.
    QTest::newRow("neighbour holding no data fills flat")
        << "sample 100 0\nset 72000 -1\nsample 60 3"
        << "72000..72003=60" << 72000 << 72003 << 0;
    QTest::newRow("new sample of zero fills flat with zero")
        << "sample 100 0\nsample 0 3"
        << "72000..72003=0" << 72000 << 72003 << 0;
    // The first fill put 137 at 72003; the step back to angle 4 rewrites 72004..72008 from 50 to
    // 200 in steps of 37.5, truncated to 87, 125 and 162.
    QTest::newRow("moving back overwrites the same positions")
        << "sample 100 0\nsample 200 8\nsample 50 4"
        << "72003=137 72004=50 72005=87 72006=125 72007=162 72008=200" << 72000 << 72008 << 0;
    // Adjacent positions are not filled, so 72004 stays empty.
    QTest::newRow("same angle twice replaces the value")
        << "sample 100 5\nsample 120 5"
        << "72004=-1 72005=120" << 72000 << 72005 << 0;
    // Angles 1440 and -1 are dropped, so angle 1 follows straight on from angle 0.
    QTest::newRow("angle outside a turn is dropped")
        << "sample 100 0\nsample 200 1440\nsample 300 -1\nsample 110 1"
        << "72000=100 72001=110 72002=-1" << 72000 << 72001 << 0;
    // 1400 to 600 and 1300 to 20 both wrap forward, so the last sample lands on turn 2 at 72000 +
    // 2880 + 20 = 74900.
    QTest::newRow("two full turns forward")
        << "sample 100 0\nsample 100 700\nsample 100 1400\nsample 100 600\nsample 100 1300\n"
           "sample 100 20"
        << "72000..74900=100 74901=-1" << 72000 << 74900 << 2;
}

void TestAngularTrace::addSample()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, turn);
    CAngularTrace trace;
    runScript(trace, script);
    // Positions outside Count compare as kNoData inside mismatch.
    const QString diff = mismatch(trace.Raw(), trace.Count(), expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    QCOMPARE(trace.First(), first);
    QCOMPARE(trace.Last(), last);
    QCOMPARE(trace.Turn(), turn);
    // A trace has data only once its range spans more than one position.
    QCOMPARE(trace.HasData(), first != last);
}

void TestAngularTrace::setValueWidensRangeOnlyOverMissingData()
{
    CAngularTrace trace;
    // The range starts at the middle 72000; writing at 72010 widens only Last.
    trace.SetValue(72010, 5);
    QCOMPARE(trace.First(), 72000);
    QCOMPARE(trace.Last(), 72010);
    trace.SetValue(71990, 7);
    QCOMPARE(trace.First(), 71990);
    // Outside the array: ignored, reads as no data.
    trace.SetValue(-1, 9);
    trace.SetValue(144000, 9);
    QCOMPARE(trace.ValueAt(-1), -1);
    QCOMPARE(trace.ValueAt(144000), -1);
    QCOMPARE(trace.First(), 71990);
    QCOMPARE(trace.Last(), 72010);
    // Overwriting a written position does not move the range.
    QVERIFY(trace.SetFirstLast(71995, 72005));
    // 72010 lies outside the narrowed range of 71995..72005, yet Last stays at 72005.
    trace.SetValue(72010, 6);
    QCOMPARE(trace.Last(), 72005);
    QCOMPARE(trace.ValueAt(72010), 6);
    // Inconsistent ranges are refused and leave the range as it was.
    QVERIFY(!trace.SetFirstLast(10, 5));
    QVERIFY(!trace.SetFirstLast(-1, 5));
    QVERIFY(!trace.SetFirstLast(0, 144000));
    QCOMPARE(trace.First(), 71995);
}

void TestAngularTrace::valueAtReadsFilteredWhenNotReadingRaw()
{
    CAngularTrace trace;
    trace.SetValue(72000, 42);
    // Filtered returns the writable array, so a value can be planted directly.
    trace.Filtered()[72000] = 7;
    QCOMPARE(trace.ValueAt(72000), 42);
    trace.SetReadRaw(false);
    QCOMPARE(trace.ValueAt(72000), 7);
}

void TestAngularTrace::clearEmptiesTheTrace()
{
    CAngularTrace trace;
    // 1400 to 10 wraps forward, which moves the recording to turn 1.
    runScript(trace, "sample 100 0\nsample 200 700\nsample 300 1400\nsample 300 10");
    trace.Indications().Add(CIndication{});
    trace.Cracks().Add(CDetectedCrack{});
    trace.Smoothed()[72001] = 3;
    QVERIFY(trace.HasData());
    QCOMPARE(trace.Turn(), 1);
    trace.Clear();
    QVERIFY(!trace.HasData());
    QCOMPARE(trace.First(), 72000);
    QCOMPARE(trace.Last(), 72000);
    QCOMPARE(trace.Turn(), 0);
    QCOMPARE(trace.PreviousAngle(), CAngularTrace::kNoAngle);
    QCOMPARE(trace.Indications().Count(), 0);
    QCOMPARE(trace.Cracks().Count(), 0);
    // Checks both array ends, the middle and positions that held data, in all three arrays.
    for (int p : {0, 72000, 72001, 73540, 143999}) {
        QCOMPARE(trace.Raw()[p], -1);
        QCOMPARE(trace.Smoothed()[p], -1);
        QCOMPARE(trace.Filtered()[p], -1);
    }
    // After Clear the next recording starts afresh at the middle.
    trace.AddSample(50, 700);
    QCOMPARE(trace.First(), 72000);
    QCOMPARE(trace.Last(), 72700);
}

void TestAngularTrace::allocateRefusesImpossibleCounts_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("negative") << -2;
    QTest::newRow("beyond the largest capacity") << CAngularTrace::kMaxCount + 1;
}

void TestAngularTrace::allocateRefusesImpossibleCounts()
{
    QFETCH(int, count);
    ScriptedPrompter prompter;
    CAngularTrace trace;
    // After Allocate, the middle of a 1000-slot trace is 500, and every slot starts as -1.
    QVERIFY(trace.Allocate(1000, prompter));
    QCOMPARE(trace.Count(), 1000);
    QCOMPARE(trace.First(), 500);
    QCOMPARE(trace.Raw()[999], -1);
    // A refused count leaves the trace with no arrays, Count 0, and shows one error message.
    QVERIFY(!trace.Allocate(count, prompter));
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("Error allocating memory for the thread data array.")});
    QCOMPARE(trace.Count(), 0);
    // A trace without arrays stays harmless.
    trace.AddSample(100, 0);
    trace.AddSample(100, 10);
    trace.SetValue(0, 1);
    QCOMPARE(trace.ValueAt(0), -1);
    QVERIFY(!trace.HasData());
    trace.Clear();
    QVERIFY(trace.Allocate(CAngularTrace::kDefaultCount, prompter));
    // Still one prompt: the successful allocation showed nothing.
    QCOMPARE(prompter.count(), 1);
}

void TestAngularTrace::copyFromIsDeep()
{
    ScriptedPrompter prompter;
    CAngularTrace source;
    // Samples at 0, 40 and 1439 set the turn and previous angle that the copy must carry over.
    runScript(source, "sample 100 0\nsample 200 40\nsample 210 1439");
    source.Smoothed()[72001] = 11;
    source.Filtered()[72002] = 12;
    CIndication ind;
    ind.peakPosition = 72020;
    ind.height = 80;
    source.Indications().Add(ind);
    CDetectedCrack crack;
    crack.members = {0};
    source.Cracks().Add(crack);

    CAngularTrace copy;
    // The copy starts with a different size, so CopyFrom has to resize it to the source's count.
    QVERIFY(copy.Allocate(500, prompter));
    QVERIFY(copy.CopyFrom(source, prompter));
    QCOMPARE(copy.Count(), source.Count());
    QCOMPARE(copy.First(), source.First());
    QCOMPARE(copy.Last(), source.Last());
    QCOMPARE(copy.Turn(), source.Turn());
    QCOMPARE(copy.PreviousAngle(), 1439);
    // 72040 holds the second sample, 200, at angle 40.
    QCOMPARE(copy.Raw()[72040], 200);
    QCOMPARE(copy.Smoothed()[72001], 11);
    QCOMPARE(copy.Filtered()[72002], 12);
    QVERIFY(copy.Indications() == source.Indications());
    QVERIFY(copy.Cracks() == source.Cracks());

    // Changing the copy's lists and raw data below must leave the source untouched.
    copy.Indications()[0].height = 1;
    copy.Cracks()[0].members.push_back(5);
    copy.SetValue(72040, 1);
    QCOMPARE(source.Indications()[0].height, 80);
    QCOMPARE(source.Cracks()[0].MemberCount(), 1);
    QCOMPARE(source.Raw()[72040], 200);
    // The copy continues the recording where the source stopped: the turn
    // and previous angle came along.
    copy.AddSample(220, 1);
    QCOMPARE(copy.Turn(), source.Turn() + 1);
    QVERIFY(prompter.texts().isEmpty());
}

void TestAngularTrace::sampleFromAnotherThreadWhileCopying()
{
    ScriptedPrompter prompter;
    CAngularTrace recording;
    std::atomic<bool> done{false};
    // The writer steps the angle by 7 each sample, wrapping at 1440, while the main thread copies.
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i)
            recording.AddSample(100 + i % 50, (i * 7) % 1440);
        done = true;
    });
    CAngularTrace snapshot;
    // At most 30 copies, stopping early once the writer has finished.
    for (int copies = 0; copies < 30 && !done; ++copies) {
        QVERIFY(snapshot.CopyFrom(recording, prompter));
        // Whatever moment the copy caught, it is a consistent trace.
        QVERIFY(snapshot.First() <= snapshot.Last());
        // The ends of the copied range must hold written data, never -1.
        QVERIFY(snapshot.Raw()[snapshot.First()] >= 0);
        QVERIFY(snapshot.Raw()[snapshot.Last()] >= 0);
    }
    writer.join();
}

void TestAngularTrace::calibrationResultText()
{
    CCalibrationResult r;
    r.height = 160;
    r.width = 8;
    r.baseline = 412;
    // 250125 is shown as 250.13kHz, rounded to two decimals.
    r.frequency = 250125;
    r.minimumX = 3;
    QVERIFY(r.IsValid());
    QCOMPARE(r.Text(), QString::fromUtf8("Cal Standard Crack: 8° wide, 160 high, 412 baseline @ "
                                         "250.13kHz"));
    // Text(true) gives the same text without its leading label.
    QCOMPARE(r.Text(true), QString::fromUtf8("8° wide, 160 high, 412 baseline @ 250.13kHz"));
    // Clear resets the measures but keeps the frequency and minimumX.
    r.Clear();
    QVERIFY(!r.IsValid());
    QCOMPARE(r.frequency, 250125);
    QCOMPARE(r.minimumX, 3);
    QCOMPARE(r.baseline, 0);
    r.height = 10;
    // Validity needs both height and width to be non-zero.
    QVERIFY(!r.IsValid()); // width still 0
}

void TestAngularTrace::accelerometerPicture()
{
    CAccelerometer a;
    QCOMPARE(a.PictureSize(), 512);
    // A 512 by 512 picture with one bit per pixel takes 32768 bytes.
    QCOMPARE(a.PictureBytes(), 512 * 512 / 8);
    a.SetPixel(0, 0);
    a.SetPixel(9, 1);
    // Pixel (0,0) is the top bit of byte 0; row 1 starts at byte 64 (512 / 8), and x 9 is the
    // second bit of the row's second byte, 0x40.
    QCOMPARE(a.Picture()[0], uint8_t(0x80));
    QCOMPARE(a.Picture()[64 + 1], uint8_t(0x40));
    QVERIFY(a.Pixel(9, 1));
    QVERIFY(!a.Pixel(8, 1));
    QVERIFY(!a.Pixel(512, 0));
    a.SetPixel(-1, 600); // ignored
    a.minimumX = -5;
    a.rangeStarted = true;
    a.recentAngles[3] = 12.5f;
    a.ringIndex = 4;

    CAccelerometer b;
    // b is resized to 64 first, so equality afterwards needs CopyFrom to bring the 512 size across
    // too.
    QVERIFY(b.SetPictureSize(64));
    b.CopyFrom(a);
    QVERIFY(b == a);

    // Each refused size leaves the picture at 512.
    QVERIFY(!a.SetPictureSize(0));
    QVERIFY(!a.SetPictureSize(12));
    QVERIFY(!a.SetPictureSize(CAccelerometer::kMaxPictureSize + 8));
    QCOMPARE(a.PictureSize(), 512);

    // Clear empties the pixels and ring state but keeps the picture size.
    a.Clear();
    QVERIFY(!a.Pixel(0, 0));
    QCOMPARE(a.minimumX, 0);
    QVERIFY(!a.rangeStarted);
    QCOMPARE(a.recentAngles[3], 0.0f);
    QCOMPARE(a.ringIndex, 0);
    QCOMPARE(a.PictureSize(), 512);
}

void TestAngularTrace::traceScriptRejectsBadLines_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown word") << "sample 1 2\nsmaple 1 2"
                                  << "line 2: unknown command: smaple";
    QTest::newRow("missing angle") << "sample 1"
                                   << "line 1: expected: sample SIGNAL ANGLE";
    QTest::newRow("bad value") << "# c\n\nset 0:0 1 x"
                               << "line 3: not a number: x";
    // An angle of 1440 falls outside a turn and is reported with the usage text.
    QTest::newRow("angle beyond a turn") << "set 0:1440 1"
                                         << "line 1: expected: set POS VALUE "
                                            "[VALUE ...]";
    QTest::newRow("reversed fill") << "fill 10 5 1"
                                   << "line 1: bad range";
}

void TestAngularTrace::traceScriptRejectsBadLines()
{
    QFETCH(QString, script);
    QFETCH(QString, error);
    CAngularTrace trace;
    QString message;
    QVERIFY(!TraceScript::Run(script, trace, &message));
    QCOMPARE(message, error);
    // In every row position 72000 stays -1 and the trace has no data after the error.
    QVERIFY(!trace.HasData());
    QCOMPARE(trace.Raw()[72000], -1);
}

QTEST_GUILESS_MAIN(TestAngularTrace)
#include "tst_angulartrace.moc"
