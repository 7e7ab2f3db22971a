// The probe speed gauge: the allowed speed and colour scale of each unit and
// probe, the colour blend, the warning, the needle and what a paint shows.
#include "views/SpeedGauge.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace helixor;

class TestSpeedGauge : public QObject
{
    Q_OBJECT

private slots:
    void allowedSpeedAndScale_data();
    void allowedSpeedAndScale();
    void speedColour_data();
    void speedColour();
    void textsAndWarning_data();
    void textsAndWarning();
    void needleAndMarkPositions_data();
    void needleAndMarkPositions();
    void buttonFormHasNoText();
    void paintsDialNeedleAndMark();
    void textsReadableOnThePane_data();
    void textsReadableOnThePane();
};

void TestSpeedGauge::allowedSpeedAndScale_data()
{
    QTest::addColumn<int>("serial");
    QTest::addColumn<int>("probeType");
    QTest::addColumn<int>("allowed");
    QTest::addColumn<int>("scale");
    // Old units allow 70 whatever the probe; the colour scale follows the probe.
    QTest::newRow("999 type 1") << 999 << 1 << 70 << 70;
    QTest::newRow("999 type 2") << 999 << 2 << 70 << 150;
    QTest::newRow("999 type 3") << 999 << 3 << 70 << 150;
    QTest::newRow("1000 type 2") << 1000 << 2 << 150 << 150;
    QTest::newRow("1000 type 3") << 1000 << 3 << 150 << 150;
    QTest::newRow("1000 type 1") << 1000 << 1 << 100 << 70;
    QTest::newRow("unknown type") << 4711 << 0 << 100 << 70;
}

void TestSpeedGauge::allowedSpeedAndScale()
{
    QFETCH(int, serial);
    QFETCH(int, probeType);
    QFETCH(int, allowed);
    QFETCH(int, scale);
    QCOMPARE(SpeedGauge::allowedSpeed(serial, probeType), allowed);
    QCOMPARE(SpeedGauge::colourScale(probeType), scale);
}

void TestSpeedGauge::speedColour_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QColor>("colour");
    const QColor green(0, 240, 0), red(240, 0, 0);
    QTest::newRow("below half") << 34 << 70 << green;
    QTest::newRow("at half") << 35 << 70 << green;
    // (52 - 35) * 240 / 35 = 116
    QTest::newRow("between") << 52 << 70 << QColor(116, 124, 0);
    QTest::newRow("at the top") << 70 << 70 << red;
    QTest::newRow("above the top") << 71 << 70 << red;
    QTest::newRow("HS at half") << 75 << 150 << green;
    // (100 - 75) * 240 / 75 = 80
    QTest::newRow("HS between") << 100 << 150 << QColor(80, 160, 0);
    QTest::newRow("HS above") << 151 << 150 << red;
}

void TestSpeedGauge::speedColour()
{
    QFETCH(int, speed);
    QFETCH(int, scale);
    QFETCH(QColor, colour);
    QCOMPARE(SpeedGauge::speedColour(speed, scale), colour);
}

void TestSpeedGauge::textsAndWarning_data()
{
    QTest::addColumn<int>("serial");
    QTest::addColumn<int>("probeType");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("peak");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("peak at the limit")
        << 999 << 2 << 40 << 70 << QStringList{"RPM: 40", "Peak RPM: 70", "Max Allowed RPM: 70"};
    QTest::newRow("peak above the limit")
        << 999 << 2 << 40 << 71
        << QStringList{"RPM: 40", "Peak RPM: 71", "Please slow down!", "Max Allowed RPM: 70"};
    QTest::newRow("HS probe") << 1000 << 2 << 120 << 150
                              << QStringList{"RPM: 120", "Peak RPM: 150", "Max Allowed RPM: 150"};
    // A type 1 probe turns red above 70 but is allowed 100.
    QTest::newRow("LS probe red but allowed")
        << 1000 << 1 << 90 << 100
        << QStringList{"RPM: 90", "Peak RPM: 100", "Max Allowed RPM: 100"};
    QTest::newRow("LS probe too fast")
        << 1000 << 1 << 90 << 101
        << QStringList{"RPM: 90", "Peak RPM: 101", "Please slow down!", "Max Allowed RPM: 100"};
}

void TestSpeedGauge::textsAndWarning()
{
    QFETCH(int, serial);
    QFETCH(int, probeType);
    QFETCH(int, speed);
    QFETCH(int, peak);
    QFETCH(QStringList, texts);
    SpeedGauge::Values v;
    v.serialNumber = serial;
    v.probeType = probeType;
    v.speed = speed;
    v.peakSpeed = peak;
    v.instrumentNumber = QStringLiteral("A001234");
    v.firmware = QStringLiteral("2.1.0.3");
    v.software = QStringLiteral("4.0.0.7");
    const SpeedGauge::Plan p = SpeedGauge::plan(v, QRect(0, 0, 300, 400), 16, true);
    QStringList shown;
    for (const SpeedGauge::Text &t : p.texts)
        shown << t.text;
    QCOMPARE(shown, texts);

    // Lines from the centre, and colours: speed and peak in their own blend,
    // the warning red, the limit yellow.
    const int scale = SpeedGauge::colourScale(probeType);
    for (const SpeedGauge::Text &t : p.texts) {
        if (t.text.startsWith(QLatin1String("RPM"))) {
            QCOMPARE(t.line, 2);
            QCOMPARE(t.colour, SpeedGauge::speedColour(speed, scale));
        } else if (t.text.startsWith(QLatin1String("Peak"))) {
            QCOMPARE(t.line, 3);
            QCOMPARE(t.colour, SpeedGauge::speedColour(peak, scale));
        } else if (t.text.startsWith(QLatin1String("Please"))) {
            QCOMPARE(t.line, 4);
            QCOMPARE(t.colour, QColor(Qt::red));
        } else {
            QCOMPARE(t.line, -2);
            QCOMPARE(t.colour, QColor(Qt::yellow));
        }
    }
    QCOMPARE(p.infoBlock,
             QStringLiteral("Instrument #A001234\nFirmware: 2.1.0.3\nSoftware: 4.0.0.7"));
    QVERIFY(p.infoRect.top() > p.dial.bottom());
}

void TestSpeedGauge::needleAndMarkPositions_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<QPoint>("needleEnd"); // from the centre; D = 200, needle 85 long
    QTest::newRow("stopped points left") << 0 << QPoint(-85, 0);
    QTest::newRow("100 points up") << 100 << QPoint(0, -85);
    QTest::newRow("200 points right") << 200 << QPoint(85, 0);
    // 45 degrees: cos and sin with 3.1415 round to 60.
    QTest::newRow("150") << 150 << QPoint(60, -60);
    QTest::newRow("beyond the scale rests right") << 260 << QPoint(85, 0);
    QTest::newRow("below zero rests left") << -5 << QPoint(-85, 0);
}

void TestSpeedGauge::needleAndMarkPositions()
{
    QFETCH(int, speed);
    QFETCH(QPoint, needleEnd);
    SpeedGauge::Values v;
    v.speed = speed;
    v.serialNumber = 999; // allowed 70
    const SpeedGauge::Plan p = SpeedGauge::plan(v, QRect(10, 20, 210, 400), 16, false);
    QCOMPARE(p.diameter, 200);
    QCOMPARE(p.dial, QRect(15, 25, 200, 200));
    QCOMPARE(p.centre, QPoint(115, 125));
    QCOMPARE(p.needle.p1(), p.centre);
    QCOMPARE(p.needle.p2() - p.centre, needleEnd);
    // The mark for 70 stands at 117 degrees, from radius 60 to 90.
    const double a = 117.0 * 3.1415 / 180.0;
    QCOMPARE(p.allowedMark.p1() - p.centre,
             QPoint(int(std::lround(60 * std::cos(a))), -int(std::lround(60 * std::sin(a)))));
    QCOMPARE(p.allowedMark.p2() - p.centre,
             QPoint(int(std::lround(90 * std::cos(a))), -int(std::lround(90 * std::sin(a)))));
}

void TestSpeedGauge::buttonFormHasNoText()
{
    SpeedGauge::Values v;
    v.peakSpeed = 500;
    const SpeedGauge::Plan p = SpeedGauge::plan(v, QRect(0, 0, 100, 60), 16, false);
    QVERIFY(p.texts.empty());
    QVERIFY(p.infoBlock.isEmpty());
    // The dial fits the smaller side less 10.
    QCOMPARE(p.diameter, 50);
    // The texts do not shrink the dial; the instrument's lines follow it
    // where they fit, and are left out where they would be cut off.
    const SpeedGauge::Plan squat = SpeedGauge::plan(v, QRect(0, 0, 100, 60), 16, true);
    QCOMPARE(squat.diameter, 50);
    QVERIFY(squat.infoBlock.isEmpty());
    const SpeedGauge::Plan taller = SpeedGauge::plan(v, QRect(0, 0, 60, 120), 16, true);
    QCOMPARE(taller.infoRect, QRect(0, 5 + 50 + 8, 60, 3 * 16));
}

void TestSpeedGauge::paintsDialNeedleAndMark()
{
    QImage image(220, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setBackground(Qt::black);
    painter.setPen(Qt::white);
    SpeedGauge::Values v;
    v.speed = 100;
    v.peakSpeed = 120;
    v.serialNumber = 1000;
    v.probeType = 2;
    SpeedGauge::draw(painter, image.rect(), v, true);
    painter.end();
    const SpeedGauge::Plan p =
        SpeedGauge::plan(v, image.rect(), QFontMetrics(QFont()).height(), true);

    const auto at = [&](QPoint pt) { return image.pixelColor(pt); };
    // The needle runs straight up through the blue disc.
    const QPoint onNeedle = p.centre - QPoint(0, p.diameter / 2 - 25);
    QVERIFY2(at(onNeedle).red() > 200 && at(onNeedle).blue() > 200,
             qPrintable(at(onNeedle).name()));
    const QPoint onDisc = p.centre + QPoint(-p.diameter / 3, p.diameter / 8); // clear of texts
    QCOMPARE(at(onDisc), QColor(0, 0, 160));
    // The red mark for 150 rpm (antialiased: its reddest pixel near the middle).
    const QPoint mid = (p.allowedMark.p1() + p.allowedMark.p2()) / 2;
    QColor mark(Qt::black);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (at(mid + QPoint(dx, dy)).red() > mark.red())
                mark = at(mid + QPoint(dx, dy));
    QVERIFY2(mark.red() > 200 && mark.green() < 60 && mark.blue() < 60, qPrintable(mark.name()));
    // Outside the dial the background stays.
    QCOMPARE(at(QPoint(1, 1)), QColor(Qt::black));
}

void TestSpeedGauge::textsReadableOnThePane_data()
{
    QTest::addColumn<QSize>("size");
    // A pane narrower than its texts and one that holds them inside the disc.
    QTest::newRow("small pane") << QSize(120, 180);
    QTest::newRow("large pane") << QSize(260, 320);
}

// The texts keep their colours but stand on a dark plate: no text pixel lies
// next to the pane's light grey, where yellow and green cannot be read.
void TestSpeedGauge::textsReadableOnThePane()
{
    QFETCH(QSize, size);
    const QColor pane(239, 239, 239);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setBackground(pane);
    painter.setPen(Qt::black);
    SpeedGauge::Values v;
    v.speed = 0; // the needle lies along the centre line, away from the texts
    v.peakSpeed = 180;
    v.serialNumber = 1000;
    v.probeType = 2;
    SpeedGauge::draw(painter, image.rect(), v, true);
    painter.end();
    if (!qEnvironmentVariableIsEmpty("HELIXOR_GRAB_DIR"))
        image.save(qEnvironmentVariable("HELIXOR_GRAB_DIR") +
                   QStringLiteral("/gauge-%1.png")
                       .arg(QTest::currentDataTag())
                       .replace(QLatin1Char(' '), QLatin1Char('-')));

    // Text pixels by colour: the limit's yellow, the warning's red and the
    // green of a standing probe.
    const auto isText = [](QColor c) {
        const bool yellow = c.red() > 150 && c.green() > 150 && c.blue() < 100;
        const bool green = c.green() > 150 && c.red() < 100 && c.blue() < 100;
        const bool red = c.red() > 150 && c.green() < 80 && c.blue() < 80;
        return yellow || green || red;
    };
    const auto isPaneLike = [](QColor c) {
        return c.lightness() > 190 && std::abs(c.red() - c.blue()) < 40;
    };
    int textPixels = 0;
    for (int y = 2; y < image.height() - 2; ++y) {
        for (int x = 2; x < image.width() - 2; ++x) {
            if (!isText(image.pixelColor(x, y)))
                continue;
            ++textPixels;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    QVERIFY2(!isPaneLike(image.pixelColor(x + dx, y + dy)),
                             qPrintable(QStringLiteral("text at %1,%2 next to %3")
                                            .arg(x)
                                            .arg(y)
                                            .arg(image.pixelColor(x + dx, y + dy).name())));
        }
    }
    QVERIFY(textPixels > 50);
}

QTEST_MAIN(TestSpeedGauge)
#include "tst_speedgauge.moc"
