// The trace display's own state: keys, scrolling, switches of display type,
// the printing override, dragging the spiral and the live repaint question.

#include "trace/AngularTrace.h"
#include "views/GraphSource.h"
#include "views/GraphViewState.h"

#include <QtTest>

using namespace helixor;

class TestGraphViewState : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void scrolling_data();
    void scrolling();
    void scrollBarFollowsSingleRowDisplay();
    void overrideLastsOnePaint();
    void singleRowFollowsRecording();
    void dragTurnsOnlyTheSpiral();
    void liveRepaint();
};

void TestGraphViewState::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    QTest::addColumn<bool>("used");
    // Home adds 10 to the baseline removal from any value, including 0 and 250.
    QTest::newRow("Home subtracts more") << int(Qt::Key_Home) << 0.0 << 10.0 << true;
    QTest::newRow("Home again") << int(Qt::Key_Home) << 250.0 << 260.0 << true;
    QTest::newRow("End subtracts less") << int(Qt::Key_End) << 250.0 << 240.0 << true;
    // End takes 10 off but never goes below 0: 10 and 5 both end at 0, and 0 stays 0, while the
    // key still counts as used.
    QTest::newRow("End at 10 goes to 0") << int(Qt::Key_End) << 10.0 << 0.0 << true;
    QTest::newRow("End at 5 goes to 0") << int(Qt::Key_End) << 5.0 << 0.0 << true;
    QTest::newRow("End at 0 stays") << int(Qt::Key_End) << 0.0 << 0.0 << true;
    // keyPress returns false for a key it does not handle and leaves the value alone.
    QTest::newRow("other keys are not used") << int(Qt::Key_A) << 30.0 << 30.0 << false;
}

void TestGraphViewState::keys()
{
    QFETCH(int, key);
    QFETCH(double, before);
    QFETCH(double, after);
    QFETCH(bool, used);
    PlainGraphSource source;
    source.data.baselineRemoval = before;
    GraphViewState state(&source);
    QCOMPARE(state.keyPress(key), used);
    QCOMPARE(source.data.baselineRemoval, after);
}

void TestGraphViewState::scrolling_data()
{
    using S = GraphViewState::Scroll;
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("thumb");
    QTest::addColumn<int>("expected");
    // Scroll values run from 0 to 999. A line moves by 1, a page by 50, and every move is clamped
    // to that range.
    QTest::newRow("line right") << 100 << int(S::LineRight) << 0 << 101;
    QTest::newRow("line left") << 100 << int(S::LineLeft) << 0 << 99;
    QTest::newRow("line left at 0 stays") << 0 << int(S::LineLeft) << 0 << 0;
    QTest::newRow("line right at 999 stays") << 999 << int(S::LineRight) << 0 << 999;
    QTest::newRow("page right") << 100 << int(S::PageRight) << 0 << 150;
    QTest::newRow("page left clamps") << 30 << int(S::PageLeft) << 0 << 0;
    QTest::newRow("page right clamps") << 980 << int(S::PageRight) << 0 << 999;
    QTest::newRow("left end") << 500 << int(S::Left) << 0 << 0;
    QTest::newRow("right end") << 500 << int(S::Right) << 0 << 999;
    // Both thumb actions take the thumb value given as it is, whatever the start was.
    QTest::newRow("thumb track") << 500 << int(S::ThumbTrack) << 321 << 321;
    QTest::newRow("thumb position") << 500 << int(S::ThumbPosition) << 77 << 77;
}

void TestGraphViewState::scrolling()
{
    QFETCH(int, start);
    QFETCH(int, action);
    QFETCH(int, thumb);
    QFETCH(int, expected);
    PlainGraphSource source;
    source.data.displayType = 5;
    source.data.scrollPosition = start;
    GraphViewState state(&source);
    // The state loads the stored scroll position into the bar only when it paints the single-row
    // display (type 5), so one screen paint comes before scrolling.
    state.beginPaint(GraphTarget::Screen);
    state.endPaint();
    QCOMPARE(state.scrollBarValue(), start);
    state.scroll(GraphViewState::Scroll(action), thumb);
    QCOMPARE(state.scrollBarValue(), expected);
    QCOMPARE(source.data.scrollPosition, expected); // stored in the document
}

void TestGraphViewState::scrollBarFollowsSingleRowDisplay()
{
    PlainGraphSource source;
    source.data.displayType = 5;
    source.data.scrollPosition = 420;
    GraphViewState state(&source);
    // Before any paint the state has not seen the display type, so the bar is hidden.
    QVERIFY(!state.scrollBarVisible());
    state.beginPaint(GraphTarget::Screen);
    QVERIFY(state.scrollBarVisible());
    QCOMPARE(state.scrollBarValue(), 420);

    source.data.displayType = 1;
    // After switching to display type 1, the next screen paint hides the bar.
    state.beginPaint(GraphTarget::Screen);
    QVERIFY(!state.scrollBarVisible());

    // Back to the single-row display: the stored position comes back.
    source.data.scrollPosition = 123;
    source.data.displayType = 5;
    // Returning to type 5 reloads the position from the document, 123, not the 420 the bar showed
    // before.
    state.beginPaint(GraphTarget::Screen);
    QVERIFY(state.scrollBarVisible());
    QCOMPARE(state.scrollBarValue(), 123);
}

void TestGraphViewState::overrideLastsOnePaint()
{
    PlainGraphSource source;
    source.data.displayType = 3;
    GraphViewState state(&source);
    // The override applies only to the next beginPaint, here a paper paint that draws type 4.
    state.setDisplayTypeOverride(4);
    QCOMPARE(state.beginPaint(GraphTarget::Paper).displayType, 4);
    state.endPaint();
    // endPaint clears the override, so the following screen paint draws the document's own type 3.
    QCOMPARE(state.displayTypeOverride(), GraphViewState::kNoOverride);
    QCOMPARE(state.beginPaint(GraphTarget::Screen).displayType, 3);
}

void TestGraphViewState::singleRowFollowsRecording()
{
    CAngularTrace trace;
    for (int turn = 0; turn < 20; ++turn)
        trace.SetValue(trace.PositionOf(turn, 0), 300);
    // Of 20 turns that hold values, turn 19 is the latest, so following the recording puts the
    // view near the right end, past 800 of 999.
    trace.SetTurn(19);
    PlainGraphSource source;
    source.data.displayType = 5;
    source.data.trace = &trace;
    source.data.live.recording = true;
    source.data.live.latestAngle = 0;
    GraphViewState state(&source);
    const GraphData painted = state.beginPaint(GraphTarget::Screen);
    QVERIFY(painted.scrollPosition > 800);
    // A screen paint writes the followed position back into the document.
    QCOMPARE(source.data.scrollPosition, painted.scrollPosition);

    // Printing and exports never move it.
    source.data.scrollPosition = 5;
    GraphViewState printing(&source);
    // A paper paint uses the stored 5 and leaves it stored, although recording is still on.
    QCOMPARE(printing.beginPaint(GraphTarget::Paper).scrollPosition, 5);
    QCOMPARE(source.data.scrollPosition, 5);
}

void TestGraphViewState::dragTurnsOnlyTheSpiral()
{
    PlainGraphSource source;
    source.data.displayType = 1;
    GraphViewState state(&source);
    // The client size sets the drag scale, half the width (200) for one axis and half the height
    // (150) for the other.
    state.setClientSize(QSize(400, 300));
    state.beginPaint(GraphTarget::Screen);
    state.mousePress(QPoint(10, 10));
    // On display type 1 the drag returns false and rotationX keeps its starting value of 30
    // degrees.
    QVERIFY(!state.mouseMove(QPoint(60, 60)));
    QCOMPARE(state.rotationX(), 30.0);

    source.data.displayType = 4;
    state.beginPaint(GraphTarget::Screen);
    state.mousePress(QPoint(100, 100));
    QVERIFY(state.mouseMove(QPoint(200, 150)));
    // X rotation from the vertical drag over half the width, Y from the
    // horizontal drag over half the height.
    QCOMPARE(state.rotationX(), 30.0 + 50 * 180.0 / 200);
    // Here the vertical drag of 50 adds 45 degrees (75 in all), and the horizontal drag of 100
    // adds 120 (150 in all).
    QCOMPARE(state.rotationY(), 30.0 + 100 * 180.0 / 150);
    state.mouseRelease();
    // After release, moves no longer rotate anything and return false.
    QVERIFY(!state.mouseMove(QPoint(0, 0)));
}

void TestGraphViewState::liveRepaint()
{
    PlainGraphSource source;
    GraphViewState state(&source);
    // With neither a running acquisition nor continuous sweep, the timer has nothing to repaint.
    QVERIFY(!state.needsLiveRepaint());
    source.data.live.acquisitionRunning = true;
    QVERIFY(state.needsLiveRepaint());
    source.data.live.acquisitionRunning = false;
    state.setContinuousSweep(true);
    // Continuous sweep alone is enough to need live repaints.
    QVERIFY(state.needsLiveRepaint());
}

QTEST_GUILESS_MAIN(TestGraphViewState)
#include "tst_graphviewstate.moc"
