// The trace display window: timer-driven live repaint while a trace grows,
// keys and scrolling through the widget, and the saved pictures.

#include "ViewsFixture.h"

#include "support/ScriptedPrompter.h"
#include "views/GraphSource.h"
#include "views/ui/CGraphView.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;
using namespace helixor::testing;

class TestGraphView : public QObject
{
    Q_OBJECT

private slots:
    void repaintsOnTimerWhileRecording();
    void keysChangeTheBaseline();
    void scrollBarOfSingleRowDisplay();
    void savesPictures_data();
    void savesPictures();
    void captureFailureIsReported();
};

void TestGraphView::repaintsOnTimerWhileRecording()
{
    CAngularTrace trace;
    PlainGraphSource source;
    source.data.displayType = 1;
    source.data.trace = &trace;
    CGraphView view;
    view.setSource(&source);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The first paint after the window is exposed must land before counting starts, so the later
    // counts compare settled values.
    QTRY_VERIFY(view.paintCount() > 0);

    // Idle: the timer does not repaint.
    int before = view.paintCount();
    // With acquisition not running, the refresh timer must not repaint, so the count stays the
    // same over 200 ms.
    QTest::qWait(200);
    QCOMPARE(view.paintCount(), before);

    // Recording: samples arrive far faster than the view repaints.
    source.data.live.acquisitionRunning = true;
    source.data.live.recording = true;
    before = view.paintCount();
    QElapsedTimer clock;
    clock.start();
    int samples = 0;
    int angle = 0;
    // For 600 ms, batches of 20 samples step the angle by 2, wrapping at 1440. qWait(2) between
    // batches lets the event loop run the view's timer.
    while (clock.elapsed() < 600) {
        for (int i = 0; i < 20; ++i) {
            angle = (angle + 2) % 1440;
            trace.AddSample(300 + (angle % 50), angle);
            source.data.live.latestAngle = angle;
            ++samples;
        }
        QTest::qWait(2);
    }
    const int paints = view.paintCount() - before;
    const double seconds = clock.elapsed() / 1000.0;
    QVERIFY2(paints >= 3, qPrintable(QString::number(paints)));
    // Paints are capped by the timer: at most one per kRefreshMilliseconds over the measured time,
    // plus 2 to allow for timing jitter.
    QVERIFY2(paints <= int(seconds * 1000 / CGraphView::kRefreshMilliseconds) + 2,
             qPrintable(QStringLiteral("%1 paints in %2 s").arg(paints).arg(seconds)));
    // More than 20 samples per paint shows that repaints follow the timer, not each added sample.
    QVERIFY(samples > 20 * paints);
    QVERIFY(trace.HasData());

    // Stopped: no more repaints.
    source.data.live.acquisitionRunning = false;
    // The first 100 ms after stopping lets a timer tick already due finish before the count is
    // taken again.
    QTest::qWait(100);
    before = view.paintCount();
    QTest::qWait(200);
    QCOMPARE(view.paintCount(), before);
}

void TestGraphView::keysChangeTheBaseline()
{
    PlainGraphSource source;
    source.data.baselineRemoval = 15;
    CGraphView view;
    view.setSource(&source);
    QSignalSpy changed(&view, &CGraphView::documentChanged);
    // Home adds 10 to the baseline removal, so 15 becomes 25.
    QTest::keyClick(&view, Qt::Key_Home);
    QCOMPARE(source.data.baselineRemoval, 25.0);
    QTest::keyClick(&view, Qt::Key_End);
    QTest::keyClick(&view, Qt::Key_End);
    // Each End takes 10 off: 25 becomes 15, then 5.
    QCOMPARE(source.data.baselineRemoval, 5.0);
    QTest::keyClick(&view, Qt::Key_End);
    // End from 5 stops at 0 instead of going negative.
    QCOMPARE(source.data.baselineRemoval, 0.0);
    // Each of the four presses changed the value, so documentChanged fired once for each.
    QCOMPARE(changed.count(), 4);
}

void TestGraphView::scrollBarOfSingleRowDisplay()
{
    ViewsFixture fixture;
    PlainGraphSource source;
    source.data = fixture.data(5);
    // With the live values cleared, nothing is recording, so the view leaves the stored scroll
    // position 200 where it is.
    source.data.live = GraphLiveValues{};
    source.data.scrollPosition = 200;
    CGraphView view;
    view.setSource(&source);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar *bar = view.findChild<QScrollBar *>();
    QVERIFY(bar);
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->value(), 200);
    // A page step adds 50. The bar writes 250 into the document at once, while the bar's own value
    // is checked by waiting.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(source.data.scrollPosition, 250);
    QTRY_COMPARE(bar->value(), 250);

    // Display type 3 is not the single-row display, so the bar is hidden after the next paint.
    source.data.displayType = 3;
    view.update();
    QTRY_VERIFY(!bar->isVisible());
}

void TestGraphView::savesPictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::newRow("png") << QStringLiteral("graph.png") << QStringLiteral("PNG");
    QTest::newRow("bmp") << QStringLiteral("graph.bmp") << QStringLiteral("BMP");
    // With no format given, the .jpg suffix picks JPEG.
    QTest::newRow("jpeg by suffix") << QStringLiteral("graph.jpg") << QString();
}

void TestGraphView::savesPictures()
{
    QFETCH(QString, file);
    QFETCH(QString, format);
    ViewsFixture fixture;
    PlainGraphSource source;
    source.data = fixture.data(3);
    CGraphView view;
    view.setSource(&source);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    QVERIFY(view.RenderToImageFile(path, 640, 480, format, true));
    const QImage image(path);
    QCOMPARE(image.size(), QSize(640, 480));
    // Every fourth pixel in each direction is sampled, about width * height / 16 samples, and more
    // than half of them must have lightness above 240.
    int white = 0; // mostly white background
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            white += QColor(image.pixel(x, y)).lightness() > 240;
    QVERIFY(white > image.width() * image.height() / 16 / 2);
}

void TestGraphView::captureFailureIsReported()
{
    ViewsFixture fixture;
    PlainGraphSource source;
    source.data = fixture.data(1);
    CGraphView view;
    view.setSource(&source);
    ScriptedPrompter prompter;
    QTemporaryDir dir;
    // A writable path succeeds, writes a 1024 x 768 image and shows no message.
    QVERIFY(view.CaptureInMetafile(dir.filePath(QStringLiteral("HelixorGraph.png")), prompter));
    QCOMPARE(QImage(dir.filePath(QStringLiteral("HelixorGraph.png"))).size(), QSize(1024, 768));
    QCOMPARE(prompter.count(), 0);
    // Saving into a folder that does not exist fails, and the prompter then holds exactly one
    // message.
    QVERIFY(!view.CaptureInMetafile(dir.filePath(QStringLiteral("missing/HelixorGraph.png")),
                                    prompter));
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("Error storing the captured image file.")});
}

QTEST_MAIN(TestGraphView)
#include "tst_graphview.moc"
