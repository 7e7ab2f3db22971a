/*
 * Tests the per-channel colour balance, the synthetic test picture, JPEG stills, and the video
 * capture's device choice and frame flow. The balance table runs one-row images through
 * ColourBalance::balance and compares the pixels as text. The synthetic frames carry a known cast
 * that balancing must remove. VideoCapture is driven through a ScriptedPrompter, whose recorded
 * texts show which messages a user would have seen. Injected device names or simulated mode stand
 * in for hardware.
 */
#include "depthgauge/ColourBalance.h"
#include "depthgauge/StillPicture.h"
#include "depthgauge/SyntheticFrameSource.h"
#include "depthgauge/VideoCapture.h"

#include "support/ScriptedPrompter.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace helixor;

namespace
{

using Pixels = QList<QRgb>;

QImage row(const Pixels &pixels)
{
    // The image is one pixel high, so each table entry is one pixel, left to right.
    QImage image(int(pixels.size()), 1, QImage::Format_RGB888);
    for (int x = 0; x < pixels.size(); ++x)
        image.setPixel(x, 0, pixels[x]);
    return image;
}

Pixels pixelsOf(const QImage &image)
{
    Pixels out;
    for (int x = 0; x < image.width(); ++x)
        out.append(image.pixel(x, 0) & 0xFFFFFF);
    return out;
}

QString text(const Pixels &pixels)
{
    QStringList parts;
    for (QRgb p : pixels)
        parts << QStringLiteral("(%1,%2,%3)").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p));
    return parts.join(QLatin1Char(' '));
}

// The grey floor of the test picture, below the bars and clear of the disc.
QRgb floorPixel(const QImage &image)
{
    return image.pixel(5, SyntheticFrameSource::kHeight - 5);
}

bool neutral(QRgb p, int tolerance)
{
    // A pixel is neutral when red is within the tolerance of green and green is within it of blue.
    return std::abs(qRed(p) - qGreen(p)) <= tolerance &&
           std::abs(qGreen(p) - qBlue(p)) <= tolerance;
}

} // namespace

class TestColourBalance : public QObject
{
    Q_OBJECT
private slots:
    void balance_data();
    void balance();
    void syntheticFramesCarryTheCast();
    void stillPictureIsJpeg();
    void chooseDevice_data();
    void chooseDevice();
    void noCaptureDevice_data();
    void noCaptureDevice();
    void simulatedCapture();
};

void TestColourBalance::balance_data()
{
    QTest::addColumn<Pixels>("in");
    QTest::addColumn<Pixels>("out");
    QTest::newRow("neutral") << Pixels{qRgb(50, 50, 50), qRgb(128, 128, 128), qRgb(200, 200, 200)}
                             << Pixels{qRgb(50, 50, 50), qRgb(128, 128, 128), qRgb(200, 200, 200)};
    // The expected values follow gains that bring each channel's mean to the mean of the three.
    // Means of 105, 87.5 and 70 give gains of 0.833, 1 and 1.25, so (120,100,80) becomes
    // (100,100,100).
    QTest::newRow("warm cast") << Pixels{qRgb(120, 100, 80), qRgb(120, 100, 80), qRgb(120, 100, 80),
                                         qRgb(60, 50, 40)}
                               << Pixels{qRgb(100, 100, 100), qRgb(100, 100, 100),
                                         qRgb(100, 100, 100), qRgb(50, 50, 50)};
    // A pixel with any channel at 255 is left out of the means. Such a clipped channel stays at
    // 255 while the pixel's other channels are still scaled by the gains.
    QTest::newRow("white is not measured and stays white")
        << Pixels{qRgb(120, 100, 80), qRgb(255, 255, 255)}
        << Pixels{qRgb(100, 100, 100), qRgb(255, 255, 255)};
    QTest::newRow("a clipped channel stays at full scale")
        << Pixels{qRgb(120, 100, 80), qRgb(255, 100, 80)}
        << Pixels{qRgb(100, 100, 100), qRgb(255, 100, 100)};
    // With every pixel excluded there is nothing to measure, and the pixels come back unchanged.
    QTest::newRow("every pixel clipped") << Pixels{qRgb(255, 120, 90), qRgb(255, 255, 255)}
                                         << Pixels{qRgb(255, 120, 90), qRgb(255, 255, 255)};
    // Means of 90, 128 and 128 give a target of 115.33. Red's gain of 1.28 takes 250 to 320, which
    // clips to 255, and takes 10 to 13; green and blue fall to 115.
    QTest::newRow("a weak channel's bright value clips, never wraps")
        << Pixels{qRgb(250, 128, 128), qRgb(10, 128, 128), qRgb(10, 128, 128)}
        << Pixels{qRgb(255, 115, 115), qRgb(13, 115, 115), qRgb(13, 115, 115)};
    // Blue is zero in every pixel and stays zero. Red and green already match each other, so they
    // are unchanged too.
    QTest::newRow("a channel dark throughout is left alone")
        << Pixels{qRgb(100, 100, 0), qRgb(50, 50, 0)} << Pixels{qRgb(100, 100, 0), qRgb(50, 50, 0)};
    // Means of 150, 7.5 and 7.5 give a target of 55. Green and blue would need a gain of 7.33 and
    // are held to 4, so 10 becomes 40. Red's gain of 0.367 takes 200 to 73 and 100 to 37; the
    // target is not recomputed after the limit.
    QTest::newRow("gain limited to four")
        << Pixels{qRgb(200, 10, 10), qRgb(100, 5, 5)} << Pixels{qRgb(73, 40, 40), qRgb(37, 20, 20)};
}

void TestColourBalance::balance()
{
    QFETCH(Pixels, in);
    QFETCH(Pixels, out);
    const QImage result = ColourBalance::balance(row(in));
    // Balancing must return RGB888 whatever it does to the pixels.
    QCOMPARE(result.format(), QImage::Format_RGB888);
    QCOMPARE(text(pixelsOf(result)), text(out));
}

// The source's frames are tinted and move; balanced, their grey is grey again.
void TestColourBalance::syntheticFramesCarryTheCast()
{
    const QImage first = SyntheticFrameSource::frame(0);
    QCOMPARE(first.size(), QSize(640, 480));
    const QRgb tinted = floorPixel(first);
    // On the floor, red is 1.2 times the grey and blue 0.75 times it. The floor is clearly not
    // neutral before balancing, and must be within 1 after it.
    QCOMPARE(qRed(tinted), qRound(SyntheticFrameSource::kFloorGrey * 1.2));
    QCOMPARE(qBlue(tinted), qRound(SyntheticFrameSource::kFloorGrey * 0.75));
    QVERIFY(!neutral(tinted, 10));
    QVERIFY(neutral(floorPixel(ColourBalance::balance(first)), 1));

    // By frame 25 the disc has moved, so the pixel at its new centre must differ from frame 0's.
    const QPoint moved = SyntheticFrameSource::discCentre(25);
    QVERIFY(moved != SyntheticFrameSource::discCentre(0));
    QVERIFY(SyntheticFrameSource::frame(25).pixel(moved) != first.pixel(moved));
}

void TestColourBalance::stillPictureIsJpeg()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("still.jpg"));
    const QImage picture = ColourBalance::balance(SyntheticFrameSource::frame(3));
    QString error;
    QVERIFY2(saveStillPicture(picture, path, error), qPrintable(error));
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage back = reader.read();
    QCOMPARE(back.size(), QSize(640, 480));
    const QRgb a = floorPixel(back), b = floorPixel(picture);
    // JPEG is lossy, so the floor pixel read back is compared within 6 per channel.
    QVERIFY(std::abs(qRed(a) - qRed(b)) <= 6 && std::abs(qBlue(a) - qBlue(b)) <= 6);

    // A null image fails and leaves no file behind.
    QVERIFY(!saveStillPicture(QImage(), dir.filePath(QStringLiteral("none.jpg")), error));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.jpg"))));
    // A path into a folder that does not exist fails and fills in the error text.
    QVERIFY(!saveStillPicture(picture, dir.filePath(QStringLiteral("no/such/folder.jpg")), error));
    QVERIFY(!error.isEmpty());
}

void TestColourBalance::chooseDevice_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("chosen");
    QTest::newRow("none") << QStringList() << -1;
    QTest::newRow("only a webcam") << QStringList{"Integrated Camera: Integrated C"} << -1;
    // The index of the first accepted name is returned. Webcams are not accepted, and -1 means no
    // name was accepted.
    QTest::newRow("capture stick after a webcam")
        << QStringList{"Integrated Camera", "USB2.0 Video Capture: USB2.0 Video"} << 1;
    QTest::newRow("two accepted: the first listed wins")
        << QStringList{"Conexant Polaris Video Capture", "VC600 Device"} << 0;
    QTest::newRow("names are matched exactly in case") << QStringList{"vc600 device"} << -1;
}

void TestColourBalance::chooseDevice()
{
    QFETCH(QStringList, names);
    QFETCH(int, chosen);
    QCOMPARE(VideoCapture::chooseDevice(names), chosen);
}

void TestColourBalance::noCaptureDevice_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("message");
    QTest::newRow("no device") << QStringList() << VideoCapture::noDeviceMessage();
    QTest::newRow("none accepted")
        << QStringList{"Integrated Camera"} << VideoCapture::noAcceptedDeviceMessage();
}

void TestColourBalance::noCaptureDevice()
{
    QFETCH(QStringList, names);
    QFETCH(QString, message);
    ScriptedPrompter prompter;
    VideoCapture capture(prompter);
    // The lambda supplies the device list that start consults, so only these names are seen.
    capture.setDeviceNames([names] { return names; });
    QVERIFY(!capture.start());
    // Exactly one message is shown, and which one it is tells an empty list apart from a list with
    // no accepted device.
    QCOMPARE(prompter.texts(), QStringList{message});
    QCOMPARE(capture.source(), VideoCapture::Source::None);
    QVERIFY(capture.grabFrame().isNull());
}

void TestColourBalance::simulatedCapture()
{
    ScriptedPrompter prompter;
    VideoCapture capture(prompter);
    // Simulated mode produces frames without any device.
    capture.setSimulated(true);
    QList<QImage> frames;
    connect(&capture, &VideoCapture::frameReady, this,
            [&frames](const QImage &f) { frames.append(f); });
    QVERIFY(capture.start());
    // Waits up to 10 s for at least two frameReady signals, which proves frames keep arriving.
    QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 2, 10000);
    const QImage grabbed = capture.grabFrame();
    QCOMPARE(grabbed.size(), QSize(640, 480));
    // The grabbed frame is already balanced: its floor is neutral.
    QVERIFY(neutral(floorPixel(grabbed), 1));

    capture.pauseResume(false);
    const qsizetype paused = frames.size();
    // Three frame periods pass with no new frameReady, which shows the pause holds.
    QTest::qWait(3 * 1000 / SyntheticFrameSource::kFramesPerSecond);
    QCOMPARE(frames.size(), paused);
    QCOMPARE(capture.grabFrame(), frames.last()); // the last frame stays
    capture.pauseResume(true);
    QTRY_VERIFY_WITH_TIMEOUT(frames.size() > paused, 10000);
    // After release no frame is held. The prompter stayed empty throughout.
    capture.release();
    QVERIFY(capture.grabFrame().isNull());
    QCOMPARE(prompter.texts(), QStringList());
}

QTEST_MAIN(TestColourBalance)
#include "tst_colour_balance.moc"
