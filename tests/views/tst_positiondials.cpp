// The small owner-drawn dials of the calibration pages: the probe's direction
// dial and the speed gauge button.
#include "views/ui/CAccelerometerButton.h"
#include "views/ui/CRPMGaugeButton.h"

#include <QImage>
#include <QtTest>

using namespace helixor;

class TestPositionDials : public QObject
{
    Q_OBJECT

private slots:
    void directionLine_data();
    void directionLine();
    void gaugeButtonDrawsNoText();
};

void TestPositionDials::directionLine_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QPoint>("offset"); // from the centre; length min(w, h) / 2 - 3
    // For a 64 × 64 dial the radius is 64 / 2 - 3 = 29.
    QTest::newRow("3 o'clock") << QSize(64, 64) << 0.0 << QPoint(29, 0);
    // Angles run counter-clockwise from 3 o'clock. Screen y grows downward, so 90 degrees gives a
    // negative y offset.
    QTest::newRow("counter-clockwise to 12") << QSize(64, 64) << 90.0 << QPoint(0, -29);
    QTest::newRow("9 o'clock") << QSize(64, 64) << 180.0 << QPoint(-29, 0);
    QTest::newRow("6 o'clock") << QSize(64, 64) << 270.0 << QPoint(0, 29);
    // The wide control takes the radius from its 40-pixel height (40 / 2 - 3 = 17). At 45 degrees
    // each axis gets about 17 × 0.707 ≈ 12, and y is negative because it points up.
    QTest::newRow("wide control uses its height") << QSize(100, 40) << 45.0 << QPoint(12, -12);
}

void TestPositionDials::directionLine()
{
    QFETCH(QSize, size);
    QFETCH(double, degrees);
    QFETCH(QPoint, offset);
    CAccelerometerButton dial;
    dial.resize(size);
    dial.SetAngle(degrees);
    QCOMPARE(dial.angle(), degrees);
    // The offset is compared as an integer QPoint, so the line end must already be rounded to
    // whole pixels.
    QCOMPARE(dial.lineEnd() - dial.rect().center(), offset);

    // The line is drawn green where the geometry says.
    const QImage image = dial.grab().toImage();
    // The sample is taken halfway along the line, at centre plus offset / 2. That point keeps
    // clear of the centre and of the rim.
    const QPoint mid = dial.rect().center() + offset / 2;
    const QColor c = image.pixelColor(mid);
    QVERIFY2(c.green() > 150 && c.red() < 100, qPrintable(c.name()));
}

void TestPositionDials::gaugeButtonDrawsNoText()
{
    CRPMGaugeButton button;
    button.resize(120, 120);
    SpeedGauge::Values v;
    v.speed = 200;
    v.peakSpeed = 250;
    v.serialNumber = 999;
    button.setValues(v);
    const QImage image = button.grab().toImage();
    // Needle to the right, disc blue, and no yellow limit text anywhere.
    const SpeedGauge::Plan p = SpeedGauge::plan(v, button.rect(), 10, false);
    // The needle is sampled 25 pixels inside the rim, straight right of the centre.
    const QColor needle = image.pixelColor(p.centre + QPoint(p.diameter / 2 - 25, 0));
    QVERIFY2(needle.red() > 200 && needle.blue() > 200, qPrintable(needle.name()));
    // Every pixel is scanned, and any strongly red-and-green pixel with little blue counts as
    // yellow text.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() > 150 && c.blue() < 80)
                QFAIL(qPrintable(QStringLiteral("yellow at %1,%2").arg(x).arg(y)));
        }
}

QTEST_MAIN(TestPositionDials)
#include "tst_positiondials.moc"
