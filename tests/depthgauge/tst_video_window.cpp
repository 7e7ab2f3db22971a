/*
 * Drives the depth gauge's video windows through Qt Test: a video window on the simulated source,
 * the same window with no capture device, an Iriscam calibration dialog and a probe position
 * sensor test dialog, both talking to a GaugeSim process. Each test hands a ScriptedPrompter to
 * the widget, or to a CCavitonDevice pointed at the simulator's path. It then checks what the
 * widget shows and every text the prompter was asked to display. Grabs are saved under test-home
 * in the folder named by HELIXOR_BINARY_DIR, and the expected positions follow from the
 * simulator's circle, centre 2048 and radius 1000.
 */
#include "depthgauge/GaugeSim.h"
#include "depthgauge/SyntheticFrameSource.h"
#include "depthgauge/ui/CIriscamProbeTestDlg.h"
#include "depthgauge/ui/CKTIriscamVideoCalDlg.h"
#include "depthgauge/ui/CVideoWindow.h"
#include "views/ui/CAccelerometerButton.h"

#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace helixor;
using helixor::test::GaugeSim;

class TestVideoWindow : public QObject
{
    Q_OBJECT
private slots:
    void showsTheSimulatedProbe();
    void saysSoWithoutVideo();
    void calibrationWindowAgainstTheGauge();
    void positionSensorTest_data();
    void positionSensorTest();
};

// The window shows the synthetic picture balanced; its grab is kept in the
// build folder for a look.
void TestVideoWindow::showsTheSimulatedProbe()
{
    ScriptedPrompter prompter;
    // The second argument is true here and false in saysSoWithoutVideo; with true, the status
    // label reads the simulated probe text checked below.
    CVideoWindow window(prompter, true);
    window.resize(680, 580);
    // Video starts before the window is shown; the wait below then polls for up to ten seconds
    // until the view holds a non-null frame.
    QVERIFY(window.startVideo());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(!window.view()->frame().isNull(), 10000);
    QCOMPARE(window.statusLabel()->text(), QStringLiteral("Simulated video probe"));

    const QImage grab = window.grab().toImage();
    // The grab goes to test-home in the build folder; if that folder cannot be written, save
    // returns false and the test fails.
    const QString png = QDir(qEnvironmentVariable("HELIXOR_BINARY_DIR"))
                            .filePath(QStringLiteral("test-home/video-window.png"));
    QVERIFY(grab.save(png));
    // The picture area shows the floor grey as grey, not the source's tint.
    const QImage shown = window.view()->grab().toImage();
    // One pixel from the middle column, 12 rows above the bottom edge. A grey pixel has red and
    // blue within 2 of each other, so a tinted picture fails here and prints both values.
    const QRgb floor = shown.pixel(shown.width() / 2, shown.height() - 12);
    QVERIFY2(std::abs(qRed(floor) - qBlue(floor)) <= 2,
             qPrintable(QStringLiteral("%1 %2").arg(qRed(floor)).arg(qBlue(floor))));

    QTemporaryDir dir;
    const QString still = dir.filePath(QStringLiteral("still.jpg"));
    QVERIFY(window.savePicture(still));
    // The still keeps the capture size of 640 by 480, whatever the window's 680 by 580 size.
    QCOMPARE(QImageReader(still).size(), QSize(640, 480));

    // Pausing turns the button text to Resume and stops the capture.
    QTest::mouseClick(window.pauseButton(), Qt::LeftButton);
    QCOMPARE(window.pauseButton()->text(), QStringLiteral("Resume"));
    QVERIFY(!window.capture().isRunning());
    window.reject();
    // None of the steps above may have put a message before the user.
    QCOMPARE(prompter.texts(), QStringList());
}

void TestVideoWindow::saysSoWithoutVideo()
{
    ScriptedPrompter prompter;
    CVideoWindow window(prompter, false);
    // A device lister that returns an empty list means startVideo finds no camera. It fails, shows
    // the no-video text, passes VideoCapture's no-device message to the prompter once and leaves
    // pause disabled.
    window.capture().setDeviceNames([] { return QStringList(); });
    QVERIFY(!window.startVideo());
    QCOMPARE(window.statusLabel()->text(), CVideoWindow::noVideoText());
    QCOMPARE(prompter.texts(), QStringList{VideoCapture::noDeviceMessage()});
    QVERIFY(!window.pauseButton()->isEnabled());
    // With no picture, saving a still fails.
    QVERIFY(!window.savePicture(QDir::temp().filePath(QStringLiteral("helixor-none.jpg"))));
}

void TestVideoWindow::calibrationWindowAgainstTheGauge()
{
    GaugeSim sim;
    QVERIFY(sim.start({"--caviton-path", "0:0,1.2:360,1.5:360"}));
    ScriptedPrompter prompter;
    CCavitonDevice gauge(prompter);
    gauge.SetPortName(sim.path());
    CKTIriscamVideoCalDlg dialog(gauge, prompter);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Iriscam Video Position Calibration"));
    QVERIFY(dialog.begin());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The dial follows the probe while it turns.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.dial()->angle() > 45.0, 10000);
    // sampleCount is read with load from the test thread while the gauge keeps adding samples.
    QTRY_VERIFY_WITH_TIMEOUT(gauge.sampleCount.load() > 1000, 10000);
    QVERIFY(dialog.grab().save(QDir(qEnvironmentVariable("HELIXOR_BINARY_DIR"))
                                   .filePath(QStringLiteral("test-home/iriscam-calibration.png"))));
    // Finish accepts the dialog and leaves the gauge's stream stopped; the range and unit id then
    // hold what the simulator reported.
    QTest::mouseClick(dialog.finishButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // 1048 and 3048 are the centre 2048 minus and plus the radius 1000, the same circle whose
    // right end gives T1X 3048 in positionSensorTest.
    QCOMPARE(dialog.range().minX, 1048);
    QCOMPARE(dialog.range().maxY, 3048);
    QCOMPARE(dialog.unitData().unitId, QStringLiteral("B004321"));
    QVERIFY(!gauge.isStreamRunning());
    QCOMPARE(prompter.texts(), QStringList());
}

void TestVideoWindow::positionSensorTest_data()
{
    // Each row gives the simulator options, whether one tick reads the sensor, and the exact
    // prompter texts in their order.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("readings") << QStringList() << true << QStringList();
    // With the garbage option for the N command, the gauge first reports the wrong reply and then
    // the lost connection.
    QTest::newRow("refused reply")
        << QStringList{"--caviton-garbage", "N"} << false
        << QStringList{"The Caviton unit gave wrong reply to 'N' command.",
                       "Lost connection to Caviton."};
}

// The sensor's values as the gauge reads them (still at 0 degrees: X at the
// circle's right end, Y at its centre).
void TestVideoWindow::positionSensorTest()
{
    QFETCH(QStringList, options);
    QFETCH(bool, reads);
    QFETCH(QStringList, texts);
    GaugeSim sim;
    QVERIFY(sim.start(options));
    ScriptedPrompter prompter;
    CCavitonDevice gauge(prompter);
    gauge.SetPortName(sim.path());
    CIriscamProbeTestDlg dialog(gauge, prompter);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Iriscam Video probe position sensor test."));
    QVERIFY(dialog.begin());
    // tick returns true when the sensor was read; after the refused reply it returns false.
    QCOMPARE(dialog.tick(), reads);
    QCOMPARE(prompter.texts(), texts);
    if (reads)
        QCOMPARE(dialog.texts().mid(0, 3), (QStringList{"T1X: 3048", "T1Y: 2048", "T2: 2048"}));
    else
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestVideoWindow)
#include "tst_video_window.moc"
