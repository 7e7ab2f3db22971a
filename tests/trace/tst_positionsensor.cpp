// The probe position sensor's figures: where a reading lands in the path
// picture, the probe test's statistics and texts, and what the calibration
// error shows for a failed range.
#include "document/DocumentAcquisitionSink.h"
#include "document/HelixorDoc.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "trace/Accelerometer.h"
#include "trace/PositionRangeReport.h"
#include "trace/ProbePositionStatistics.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;

// Registers the picture enum with Qt's meta-type system, so QTest::addColumn and QFETCH can carry
// it as a data column in rangeReportPictureAndFigures_data.
Q_DECLARE_METATYPE(PositionRangeReport::Picture)

class TestPositionSensor : public QObject
{
    Q_OBJECT

private slots:
    void readingSetsOnePixel_data();
    void readingSetsOnePixel();
    void rangeFollowsTheReadings();
    void probeTestStatistics_data();
    void probeTestStatistics();
    void probeTestRangeRestartsAfterReset();
    void rangeReportPictureAndFigures_data();
    void rangeReportPictureAndFigures();
};

// Each row gives a raw X and Y reading and the row and column of the one pixel that must end up
// lit in the 512 by 512 picture.
void TestPositionSensor::readingSetsOnePixel_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // The picture is upside down to the sensor: a high Y is the top row.
    QTest::newRow("right bottom") << 4095 << 1 << 511 << 511;
    QTest::newRow("left top") << 1 << 4095 << 0 << 0;
    // Integer division drops the fraction: X 807 / 8 = 100.875 gives column 100, and Y 2048 / 8 =
    // 256 gives row 511 - 256 = 255.
    QTest::newRow("divided by 8") << 807 << 2048 << 255 << 100;
    // Readings past either end of the sensor clamp to the picture's edge instead of being dropped:
    // 9000 lands in column 511 and row 0, and -20 in column 0 and row 511.
    QTest::newRow("beyond the sensor") << 9000 << 9000 << 0 << 511;
    QTest::newRow("below zero") << -20 << -20 << 511 << 0;
}

void TestPositionSensor::readingSetsOnePixel()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, row);
    QFETCH(int, column);
    // Each row builds its own document over a settings file in a fresh temporary directory, so no
    // pixel from another row can be left in the picture.
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("s.ini")));
    ScriptedPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    DocumentAcquisitionSink sink(doc);
    // The reading goes in through the acquisition sink, not onto the sensor object, so the
    // document's routing of position readings to its probe position is checked as well.
    sink.AddPositionReading(x, y);

    const CAccelerometer &p = doc.probePosition();
    // Rows of 64 bytes, the leftmost pixel in the highest bit.
    const int byte = row * 64 + column / 8;
    // Every byte is checked, so a stray bit anywhere in the picture fails the row as surely as a
    // missing one.
    for (int i = 0; i < p.PictureBytes(); ++i) {
        const int expected = i == byte ? 0x80 >> (column % 8) : 0;
        if (p.Picture()[i] != expected)
            QFAIL(qPrintable(QStringLiteral("byte %1 is %2, expected %3")
                                 .arg(i)
                                 .arg(p.Picture()[i])
                                 .arg(expected)));
    }
}

void TestPositionSensor::rangeFollowsTheReadings()
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("s.ini")));
    ScriptedPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    DocumentAcquisitionSink sink(doc);
    const CAccelerometer &p = doc.probePosition();
    // The first reading starts the range and sets each minimum and maximum to itself.
    sink.AddPositionReading(2000, 2100);
    QVERIFY(p.rangeStarted);
    QCOMPARE(QList<int>({p.minimumX, p.maximumX, p.minimumY, p.maximumY}),
             QList<int>({2000, 2000, 2100, 2100}));
    sink.AddPositionReading(500, 3900);
    sink.AddPositionReading(3600, 300);
    // A reading inside the bounds already seen, 2000 by 2000, moves none of them.
    sink.AddPositionReading(2000, 2000);
    QCOMPARE(QList<int>({p.minimumX, p.maximumX, p.minimumY, p.maximumY}),
             QList<int>({500, 3600, 300, 3900}));
    // Clearing starts the range afresh with the next reading.
    doc.probePosition().Clear();
    // After Clear the next reading starts the range again, so 1000 and 1100 become both minimum
    // and maximum and the earlier 500..3600 span is gone.
    sink.AddPositionReading(1000, 1100);
    QCOMPARE(QList<int>({p.minimumX, p.maximumX, p.minimumY, p.maximumY}),
             QList<int>({1000, 1000, 1100, 1100}));
}

void TestPositionSensor::probeTestStatistics_data()
{
    // Each row's readings are fed in order, with Y at twice X, and the texts give mean and
    // deviation as a percentage of the reference, then the range and range divided by deviation.
    QTest::addColumn<QList<int>>("xs"); // readings of X; Y reads 2 * X
    QTest::addColumn<int>("reference");
    QTest::addColumn<QStringList>("texts");
    // A steady sensor: 20 equal readings leave no spread.
    QTest::newRow("steady") << QList<int>(20, 2048) << 4096
                            << QStringList{"X: 50.00 +/- 0.00", "Y: 100.00 +/- 0.00",
                                           "X Range: 0.00, Range/STDEV: INF",
                                           "Y Range: 0.00, Range/STDEV: INF"};
    // Percentages that are not exact in binary: their mean is off by a
    // rounding step, yet the sensor did not move.
    QTest::newRow("steady, inexact")
        << QList<int>(20, 3548) << 4095
        << QStringList{"X: 86.64 +/- 0.00", "Y: 173.28 +/- 0.00", "X Range: 0.00, Range/STDEV: INF",
                       "Y Range: 0.00, Range/STDEV: INF"};
    // One reading: the 19 empty slots count as 0, so the spread is large.
    // 5 %: mean 0.25, deviation sqrt((19 * 0.25^2 + 4.75^2) / 19) = 1.12.
    QTest::newRow("first reading")
        << QList<int>{50} << 1000
        << QStringList{"X: 0.25 +/- 1.12", "Y: 0.50 +/- 2.24", "X Range: 0.00, Range/STDEV: 0.0",
                       "Y Range: 0.00, Range/STDEV: 0.0"};
    // Ten readings of 10 % and ten of 20 %: mean 15, deviation
    // sqrt(20 * 25 / 19) = 5.13; range 10 -> 1.9.
    QList<int> alternating;
    for (int i = 0; i < 20; ++i)
        alternating << (i % 2 ? 200 : 100);
    QTest::newRow("alternating") << alternating << 1000
                                 << QStringList{"X: 15.00 +/- 5.13", "Y: 30.00 +/- 10.26",
                                                "X Range: 10.00, Range/STDEV: 1.9",
                                                "Y Range: 20.00, Range/STDEV: 1.9"};
    // The ring keeps the last 20: an early outlier leaves the mean but not the range.
    QList<int> outlier{1000};
    outlier << QList<int>(20, 100);
    // 21 readings go in: the 1000 at 100 % is pushed out of the ring, leaving twenty at 10 % with
    // no spread, yet the range still runs from 10 to 100, which gives 90, and its ratio is INF.
    QTest::newRow("outlier left the ring")
        << outlier << 1000
        << QStringList{"X: 10.00 +/- 0.00", "Y: 20.00 +/- 0.00", "X Range: 90.00, Range/STDEV: INF",
                       "Y Range: 180.00, Range/STDEV: INF"};
    // A sensor without reference gives no percentages at all.
    QTest::newRow("no reference") << QList<int>{1000, 2000} << 0
                                  << QStringList{"X: 0.00 +/- 0.00", "Y: 0.00 +/- 0.00",
                                                 "X Range: 0.00, Range/STDEV: INF",
                                                 "Y Range: 0.00, Range/STDEV: INF"};
}

void TestPositionSensor::probeTestStatistics()
{
    QFETCH(QList<int>, xs);
    QFETCH(int, reference);
    QFETCH(QStringList, texts);
    ProbePositionStatistics s;
    for (int x : xs)
        QCOMPARE(s.addReading(x, 2 * x, reference), reference != 0);
    QCOMPARE(QStringList({s.xText(), s.yText(), s.xRangeText(), s.yRangeText()}), texts);
}

void TestPositionSensor::probeTestRangeRestartsAfterReset()
{
    ProbePositionStatistics s;
    // 100 and 500 of 1000 are 10 % and 50 %, a range of 40.
    s.addReading(100, 100, 1000);
    s.addReading(500, 50, 1000);
    QCOMPARE(s.x().range(), 40.0);
    s.resetRange();
    // After resetRange the next reading alone sets the bounds: 300 of 1000 makes minimum and
    // maximum both 30.
    s.addReading(300, 300, 1000);
    QCOMPARE(s.x().minimum, 30.0);
    QCOMPARE(s.x().maximum, 30.0);
    // X 250 gives 25 % against 30 % and Y 350 gives 35 % against 30 %, so each range is 5.
    s.addReading(250, 350, 1000);
    QCOMPARE(s.x().range(), 5.0);
    QCOMPARE(s.y().range(), 5.0);
}

void TestPositionSensor::rangeReportPictureAndFigures_data()
{
    // Bounds are given as minimum X, maximum X, minimum Y, maximum Y, and each figure's range is
    // maximum minus minimum, for example 2300 - 1400 = 900.
    QTest::addColumn<QList<int>>("bounds");
    QTest::addColumn<int>("probeType");
    QTest::addColumn<PositionRangeReport::Picture>("picture");
    QTest::addColumn<QStringList>("figures");
    using P = PositionRangeReport::Picture;
    QTest::newRow("too small") << QList<int>{1500, 2000, 1400, 2300} << 1 << P::None
                               << QStringList{"X Axis Min/Max: 1500, 2000", "X Range: 500",
                                              "Y Axis Min/Max: 1400, 2300", "Y Range: 900"};
    // The same bounds as the row above with probe type 3 give the magnetic picture instead of
    // none, so the picture depends on the probe type and not only on the bounds.
    QTest::newRow("magnetic") << QList<int>{1500, 2000, 1400, 2300} << 3 << P::Magnetic
                              << QStringList{"X Axis Min/Max: 1500, 2000", "X Range: 500",
                                             "Y Axis Min/Max: 1400, 2300", "Y Range: 900"};
    // A bound below 10 means no sensor, whatever the probe.
    QTest::newRow("disconnected") << QList<int>{548, 3548, 9, 3548} << 3 << P::Disconnected
                                  << QStringList{"X Axis Min/Max: 548, 3548", "X Range: 3000",
                                                 "Y Axis Min/Max: 9, 3548", "Y Range: 3539"};
    // A bound of exactly 10 does not count as disconnected; only values below 10 do.
    QTest::newRow("bound of 10 is a sensor") << QList<int>{10, 10, 10, 10} << 2 << P::None
                                             << QStringList{"X Axis Min/Max: 10, 10", "X Range: 0",
                                                            "Y Axis Min/Max: 10, 10", "Y Range: 0"};
}

void TestPositionSensor::rangeReportPictureAndFigures()
{
    QFETCH(QList<int>, bounds);
    QFETCH(int, probeType);
    QFETCH(PositionRangeReport::Picture, picture);
    QFETCH(QStringList, figures);
    PositionRangeReport r;
    // The message heads fullText, followed by an empty line and then the figure lines joined by
    // newlines.
    r.message = QStringLiteral("Why");
    r.minimumX = bounds[0];
    r.maximumX = bounds[1];
    r.minimumY = bounds[2];
    r.maximumY = bounds[3];
    r.probeType = probeType;
    QCOMPARE(r.picture(), picture);
    QCOMPARE(r.figureLines(), figures);
    QCOMPARE(r.fullText(), QStringLiteral("Why\n\n") + figures.join(QLatin1Char('\n')));
}

// Runs the tests under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestPositionSensor)
#include "tst_positionsensor.moc"
