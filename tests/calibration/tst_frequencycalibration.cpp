// Choosing the probe's operating frequency: the sweep's extremes, the first
// point above a threshold, and the whole tuning against the simulated
// instrument's resonance.
#include "calibration/FrequencyCalibration.h"
#include "devices/CHelixorXP.h"
#include "devices/SimProcess.h"
#include "support/ScriptedPrompter.h"

#include <QtTest>

using namespace helixor;

class TestFrequencyCalibration : public QObject
{
    Q_OBJECT

private slots:
    void extremesAndFirstAbove_data();
    void extremesAndFirstAbove();
    void tuningLandsOnTheRisingFlank_data();
    void tuningLandsOnTheRisingFlank();
    void failedSweepFailsTheTuning();
};

namespace
{
CFrequencySweepData sweep(std::initializer_list<quint32> values, qint32 start, qint32 end)
{
    CFrequencySweepData d;
    d.values = values;
    d.startFrequency = start;
    d.endFrequency = end;
    return d;
}

// The simulator's response: level - depth / (1 + ((f - resonance) / width)^2).
double response(double f)
{
    const double x = (f - 160000.0) / 6000.0;
    return 900.0 - 500.0 / (1.0 + x * x);
}
} // namespace

void TestFrequencyCalibration::extremesAndFirstAbove_data()
{
    QTest::addColumn<CFrequencySweepData>("data");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QList<qint64>>("extremes"); // min, its Hz, max, its Hz
    QTest::addColumn<qint64>("above");           // -1: none

    QTest::newRow("two points count as none") << sweep({1, 9}, 1000, 2000) << qint64(1000) << 0
                                              << QList<qint64>{0, 0, 0, 0} << qint64(-1);
    // The first of equal values wins; the threshold must be exceeded.
    QTest::newRow("first of equals, strictly above")
        << sweep({5, 3, 3, 9, 9}, 1000, 1400) << qint64(1100) << 3
        << QList<qint64>{3, 1100, 9, 1300} << qint64(1300);
    // 1250 Hz lies between points 2 and 3: the search starts at point 2.
    QTest::newRow("start point rounds down")
        << sweep({50, 3, 60, 9, 70}, 1000, 1400) << qint64(1250) << 40
        << QList<qint64>{3, 1100, 70, 1400} << qint64(1200);
    QTest::newRow("points before the start are skipped")
        << sweep({90, 3, 60, 9, 70}, 1000, 1400) << qint64(1300) << 60
        << QList<qint64>{3, 1100, 90, 1000} << qint64(1400);
    QTest::newRow("below the sweep") << sweep({5, 3, 9}, 1000, 1200) << qint64(999) << 0
                                     << QList<qint64>{3, 1100, 9, 1200} << qint64(-1);
    QTest::newRow("above the sweep") << sweep({5, 3, 9}, 1000, 1200) << qint64(1201) << 0
                                     << QList<qint64>{3, 1100, 9, 1200} << qint64(-1);
    QTest::newRow("none exceeds") << sweep({5, 3, 9}, 1000, 1200) << qint64(1000) << 9
                                  << QList<qint64>{3, 1100, 9, 1200} << qint64(-1);
    // A sweep of one frequency must not divide by its empty span.
    QTest::newRow("one frequency") << sweep({5, 3, 9}, 1000, 1000) << qint64(1000) << 4
                                   << QList<qint64>{3, 1000, 9, 1000} << qint64(1000);
    // 400 points over 100-250 kHz: point 200 is at 175187 Hz.
    CFrequencySweepData wide;
    wide.values.fill(500, 400);
    wide.values[200] = 100;
    wide.values[201] = 900;
    wide.startFrequency = 100000;
    wide.endFrequency = 250000;
    QTest::newRow("point formula") << wide << qint64(175187) << 500
                                   << QList<qint64>{100, 175187, 900, 175563} << qint64(175563);
}

void TestFrequencyCalibration::extremesAndFirstAbove()
{
    QFETCH(CFrequencySweepData, data);
    QFETCH(qint64, from);
    QFETCH(int, threshold);
    QFETCH(QList<qint64>, extremes);
    QFETCH(qint64, above);

    const SweepExtremes e = MinMax(data);
    QCOMPARE((QList<qint64>{e.minimum, e.minimumFrequency, e.maximum, e.maximumFrequency}),
             extremes);
    qint32 f = -7;
    const bool found = FirstAbove(data, from, quint32(threshold), f);
    QCOMPARE(found, above >= 0);
    QCOMPARE(qint64(f), found ? above : -7);
}

void TestFrequencyCalibration::tuningLandsOnTheRisingFlank_data()
{
    QTest::addColumn<bool>("steel");
    QTest::addColumn<qint64>("targetStartLow"); // where the kept sweep starts
    QTest::addColumn<qint64>("targetStartHigh");
    QTest::addColumn<double>("rise"); // share of the window's range climbed at the result
    // Aluminium: sweep 160 kHz +-10 kHz, window 10 kHz above the minimum.
    QTest::newRow("aluminium") << false << qint64(148000) << qint64(152000) << 0.35;
    // Steel: sweep from 2 kHz above the resonance, window 30 kHz.
    QTest::newRow("steel") << true << qint64(161000) << qint64(163000) << 0.35;
}

void TestFrequencyCalibration::tuningLandsOnTheRisingFlank()
{
    QFETCH(bool, steel);
    QFETCH(qint64, targetStartLow);
    QFETCH(qint64, targetStartHigh);
    QFETCH(double, rise);

    test::SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.error()));
    ScriptedPrompter prompter;
    CHelixorXP xp(prompter);
    xp.SetPortName(sim.path());
    QVERIFY(xp.Connect());

    CFrequencySweepData target;
    QVERIFY(AutoCalibrateFrequency(xp, target, steel, prompter));
    QCOMPARE(prompter.count(), 0);
    QCOMPARE(target.pointCount(), 400);
    QVERIFY2(target.startFrequency >= targetStartLow && target.startFrequency <= targetStartHigh,
             qPrintable(QString::number(target.startFrequency)));

    // Past the resonance, where the response has climbed its share of the
    // window's range (within the simulator's jitter and the point spacing).
    const double f = xp.frequency(1);
    QVERIFY2(f > 160000.0, qPrintable(QString::number(f)));
    const SweepExtremes e = MinMax(target);
    const double windowLow = e.minimumFrequency;
    const double windowHigh = windowLow + (steel ? 30000.0 : 10000.0);
    const double vmin = response(steel ? windowLow : 160000.0);
    const double vmax = response(windowHigh);
    const double climbed = (response(f) - vmin) / (vmax - vmin);
    QVERIFY2(qAbs(climbed - rise) < 0.04,
             qPrintable(QStringLiteral("%1 Hz climbed %2").arg(f).arg(climbed)));
}

void TestFrequencyCalibration::failedSweepFailsTheTuning()
{
    test::SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--no-reply"), QStringLiteral("Z")}),
             qPrintable(sim.error()));
    ScriptedPrompter prompter;
    CHelixorXP xp(prompter);
    CHelixorXP::Timing t;
    t.sweepMs = 300;
    xp.setTiming(t);
    xp.SetPortName(sim.path());
    QVERIFY(xp.Connect());
    CFrequencySweepData target;
    QVERIFY(!AutoCalibrateFrequency(xp, target, false, prompter));
    // The search sweep failed: nothing was kept and no frequency chosen
    // beyond the sweep's own start.
    QVERIFY(target.isEmpty());
    QCOMPARE(xp.frequency(1), 100000.0);
}

QTEST_GUILESS_MAIN(TestFrequencyCalibration)
#include "tst_frequencycalibration.moc"
