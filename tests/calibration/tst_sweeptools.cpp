// Frequency sweeps against the simulated unit: the reply decoded point for
// point, the automatic frequency choice over a table of response curves,
// faulty replies, the export, the repeatability test and the continuous sweep.
#include "calibration/FrequencyCalibration.h"
#include "calibration/SweepTools.h"
#include "devices/CHelixorXP.h"
#include "devices/HelixorProtocol.h"
#include "devices/SimProcess.h"
#include "support/ScriptedPrompter.h"

#include <QtTest>

#include <cmath>

using namespace helixor;

class TestSweepTools : public QObject
{
    Q_OBJECT

private slots:
    void sweepDecodesTheCurve();
    // Each _data slot adds the rows that QtTest runs the slot of the same name on, once per row,
    // with QFETCH reading that row's columns.
    void autoCalibrationFollowsTheRule_data();
    void autoCalibrationFollowsTheRule();
    void faultyReplies_data();
    void faultyReplies();
    void exportWritesFrequencyValueLines();
    void repeatabilityTest();
    void repeatabilityFailures_data();
    void repeatabilityFailures();
    void spread_data();
    void spread();
    void continuousSweepTakesBaselineAndStops();
};

namespace
{
// The simulated probe's response curve, as its options describe it.
struct Curve {
    // These defaults are compared against units started with no curve options at all (the
    // continuous sweep and the repeatability test), so they have to match the simulator's own
    // defaults.
    double resonance = 160000.0, width = 6000.0;
    int depth = 500, level = 900;
    // The second dip is off while depth2 is 0: options() passes it and at() subtracts it only when
    // depth2 > 0.
    double resonance2 = 0.0, width2 = 6000.0;
    int depth2 = 0;

    QStringList options() const
    {
        QStringList o{"--resonance",          QString::number(resonance), "--resonance-width",
                      QString::number(width), "--resonance-depth",        QString::number(depth),
                      "--sweep-level",        QString::number(level)};
        if (depth2 > 0)
            o << "--second-resonance"
              << QStringLiteral("%1,%2,%3").arg(resonance2).arg(width2).arg(depth2);
        return o;
    }
    double at(double f) const
    {
        // A dip of the form level - depth / (1 + u²): at the default resonance u = 0 gives 900 -
        // 500 = 400, and one width above it, at 166000 Hz, u = 1 gives 900 - 250 = 650.
        const double u = (f - resonance) / width;
        double v = level - depth / (1.0 + u * u);
        if (depth2 > 0) {
            const double w = (f - resonance2) / width2;
            v -= depth2 / (1.0 + w * w);
        }
        return v;
    }
    // A noiseless sweep as the unit reports it: the span is what the unit
    // was tuned to, points evenly between.
    CFrequencySweepData sweep(double start, double end, int n) const
    {
        // The ends are rounded through the tuning word, so the points are computed at the
        // frequencies the unit really sweeps, while the recorded start and end keep the requested
        // values.
        const double s = protocol::frequencyOfTuningWord(quint32(protocol::tuningWord(start)));
        const double e = protocol::frequencyOfTuningWord(quint32(protocol::tuningWord(end)));
        CFrequencySweepData d;
        d.startFrequency = qint32(start);
        d.endFrequency = qint32(end);
        // Point i lies at s + (e - s)·i/(n - 1), so callers pass n of at least 2. Each value is
        // rounded and clamped to the 0..65535 a sweep point holds.
        for (int i = 0; i < n; ++i)
            d.values.append(
                quint32(std::clamp(long(std::lround(at(s + (e - s) * i / (n - 1)))), 0L, 65535L)));
        return d;
    }
    // The operating frequency the calibration rule picks on this curve,
    // worked out step by step; 0 when the rule fails.
    double chosenFrequency(bool steel) const
    {
        // Step 1: the wide 100 to 250 kHz sweep gives the minimum f0. A minimum under 10 kHz
        // counts as the rule failing.
        const CFrequencySweepData wide = sweep(100000, 250000, 400);
        const qint32 f0 = MinMax(wide).minimumFrequency;
        if (f0 < 10000)
            return 0;
        // Step 2: a narrower sweep, 20 kHz around f0 for aluminium, or 2 to 32 kHz above it for
        // steel, finds the resonance f1 more finely.
        const double lo = steel ? f0 + 2000 : f0 - 10000;
        const double hi = steel ? f0 + 32000 : f0 + 10000;
        const qint32 f1 = MinMax(sweep(lo, hi, 400)).minimumFrequency;
        // Step 3: a 200-point window from f1, 10 kHz wide for aluminium and 30 kHz for steel.
        const CFrequencySweepData window = sweep(f1, f1 + (steel ? 30000 : 10000), 200);
        const SweepExtremes e = MinMax(window);
        // The threshold is the window minimum plus 35 % of its range, and never less than 50 above
        // it. With the default curve and aluminium, the window 160 to 170 kHz runs from 400 to
        // 768, so the threshold is 400 + 128 = 528, first exceeded near 163.5 kHz.
        const quint32 threshold =
            e.minimum + std::max(quint32((e.maximum - e.minimum) * 0.35), quint32(50));
        qint32 f = 0;
        // The search starts at the window's minimum and needs a point strictly above the
        // threshold.
        if (!FirstAbove(window, e.minimumFrequency, threshold, f))
            f = 0;
        return f; // four equal sweeps average to one
    }
};

// prompter is declared before xp because xp is built with it, and members are built in declaration
// order. xp is also destroyed before the simulator process.
struct Unit {
    test::SimProcess sim;
    ScriptedPrompter prompter;
    CHelixorXP xp{prompter};

    // Returns false if the simulator does not start or the connection fails. sweepMs bounds the
    // wait for a sweep reply, and replyMs the wait for other replies.
    bool start(const QStringList &options, int sweepMs = 20000)
    {
        if (!sim.start(options))
            return false;
        CHelixorXP::Timing t;
        t.sweepMs = sweepMs;
        t.replyMs = 500;
        xp.setTiming(t);
        xp.SetPortName(sim.path());
        return xp.Connect();
    }
};
} // namespace

void TestSweepTools::sweepDecodesTheCurve()
{
    Curve c;
    Unit u;
    // With noise 0 the decoded counts must equal the noiseless Curve values point for point.
    QVERIFY2(u.start(c.options() << "--sweep-noise"
                                 << "0"),
             qPrintable(u.sim.error()));
    CFrequencySweepData d;
    QVERIFY(u.xp.Sweep(d, 100000.0, 250000.0, 400));
    QCOMPARE(d.values, c.sweep(100000, 250000, 400).values);
    QCOMPARE(d.frequencyAt(0), 100000);
    // 100000 + 150000·200/399 = 175187.97, reported as 175187.
    QCOMPARE(d.frequencyAt(200), 175187);
    QCOMPARE(d.frequencyAt(399), 250000);
    // The next sweep's presets repeat this one.
    const SweepRequest again = SweepRequest::lastOf(u.xp);
    QCOMPARE(again.startHz, 100000.0);
    QCOMPARE(again.endHz, 250000.0);
    QCOMPARE(again.points, 400);
}

void TestSweepTools::autoCalibrationFollowsTheRule_data()
{
    QTest::addColumn<Curve>("curve");
    QTest::addColumn<bool>("steel");
    QTest::addColumn<int>("noise");
    QTest::addColumn<double>("tolerance"); // Hz; 0 means exactly the rule's point

    Curve clean;
    QTest::newRow("clean dip, aluminium") << clean << false << 0 << 0.0;
    QTest::newRow("clean dip, steel") << clean << true << 0 << 0.0;
    Curve narrow;
    narrow.resonance = 131000;
    narrow.width = 2500;
    narrow.depth = 2000;
    narrow.level = 3000;
    QTest::newRow("narrow deep dip") << narrow << false << 0 << 0.0;
    // Nothing rises above the threshold anywhere: no frequency is found.
    Curve flat;
    flat.depth = 0;
    // With depth 0 every point is 900, so the range is 0 and the threshold becomes 950, which no
    // point exceeds.
    QTest::newRow("flat response") << flat << false << 0 << 0.0;
    // The deeper of two dips is the resonance.
    Curve two;
    two.resonance2 = 210000;
    two.depth2 = 700;
    two.width2 = 5000;
    // At 210 kHz the value is about 900 - 700 - 7 = 193, against about 393 at 160 kHz, so the
    // second dip is the minimum.
    QTest::newRow("two dips") << two << false << 0 << 0.0;
    // Random counts move the flank point by a few sweep points at most.
    QTest::newRow("noisy") << clean << false << 15 << 400.0;
}

void TestSweepTools::autoCalibrationFollowsTheRule()
{
    QFETCH(Curve, curve);
    QFETCH(bool, steel);
    QFETCH(int, noise);
    QFETCH(double, tolerance);
    Unit u;
    QVERIFY2(u.start(curve.options() << "--sweep-noise" << QString::number(noise)),
             qPrintable(u.sim.error()));
    // An expected frequency of 0 stands for the rule failing, so the tuning must fail on exactly
    // those rows.
    const double expected = curve.chosenFrequency(steel);
    CFrequencySweepData target;
    const bool ok = AutoCalibrateFrequency(u.xp, target, steel, u.prompter);
    QCOMPARE(ok, expected != 0.0);
    // No prompt is shown on any row, the flat one where tuning fails included.
    QCOMPARE(u.prompter.count(), 0);
    if (!ok)
        return;
    QVERIFY2(
        std::fabs(u.xp.frequency(1) - expected) <= tolerance,
        qPrintable(
            QStringLiteral("%1 Hz, the rule gives %2 Hz").arg(u.xp.frequency(1)).arg(expected)));
    // The sweep kept in target is the 400-point narrower sweep.
    QCOMPARE(target.pointCount(), 400);
}

void TestSweepTools::faultyReplies_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("zerosFrom"); // first point left 0 in a taken sweep

    // The line end after 100 values ends the reply: the rest stay 0.
    QTest::newRow("short") << QStringList{"--short-sweep", "100"} << true << 100;
    // No line end ever comes: the wait runs out.
    QTest::newRow("cut") << QStringList{"--cut-sweep", "100"} << false << 0;
    // A reply's length of junk without a line end fills the buffer.
    QTest::newRow("corrupt") << QStringList{"--garbage", "Z"} << false << 0;
    QTest::newRow("silent") << QStringList{"--no-reply", "Z"} << false << 0;
}

void TestSweepTools::faultyReplies()
{
    QFETCH(QStringList, options);
    QFETCH(bool, taken);
    QFETCH(int, zerosFrom);
    Unit u;
    // A 1500 ms sweep wait keeps the rows that never finish short.
    QVERIFY2(u.start(options << "--sweep-noise"
                             << "0",
                     1500),
             qPrintable(u.sim.error()));
    // A filled-in result, so that a failed sweep can be shown to leave every field, the
    // calibration frequency included, untouched.
    CFrequencySweepData previous;
    previous.values = {5, 6, 7};
    previous.startFrequency = 1000;
    previous.endFrequency = 3000;
    previous.calibrationFrequency = 2000;
    CFrequencySweepData d = previous;
    QCOMPARE(u.xp.Sweep(d, 100000.0, 250000.0, 400), taken);
    if (!taken) {
        QCOMPARE(d, previous);
    } else {
        QCOMPARE(d.pointCount(), 400);
        // The last decoded point is a real count, so the zeros start exactly at zerosFrom: with
        // 100, index 99 holds a value and 100 to 399 hold 0.
        QVERIFY(d.values[zerosFrom - 1] != 0);
        for (int i = zerosFrom; i < 400; ++i)
            QCOMPARE(d.values[i], 0u);
    }
    // The line is clean afterwards: the unit answers the next command.
    quint32 seconds = 0;
    QVERIFY(u.xp.ReadOnTime(seconds));
}

void TestSweepTools::exportWritesFrequencyValueLines()
{
    QTemporaryDir dir;
    CFrequencySweepData d;
    d.values = {900, 410, 65535, 0, 7};
    d.startFrequency = 100000;
    // Five points over 3 Hz are 0.75 Hz apart, at 100000, 100000.75, 100001.5, 100002.25 and
    // 100003, written as 100000, 100000, 100001, 100002 and 100003.
    d.endFrequency = 100003; // integer point frequencies
    const QString path = dir.filePath(QStringLiteral("sweep.csv"));
    QString error;
    QVERIFY(ExportSweep(d, path, error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("100000,900\n100000,410\n100001,65535\n100002,0\n"
                                     "100003,7\n"));

    const QString bad = dir.filePath(QStringLiteral("no/such/folder/sweep.csv"));
    QVERIFY(!ExportSweep(d, bad, error));
    // On a failed open the error names the path as given.
    QCOMPARE(error, QStringLiteral("Error opening file '") + bad + QStringLiteral("'"));
}

void TestSweepTools::repeatabilityTest()
{
    Unit u;
    // The simulator starts its on time at 1000 s and reports a baseline of 321, and the sweeps
    // carry no noise.
    QVERIFY2(u.start({"--on-time", "1000", "--base", "321", "--sweep-noise", "0"}),
             qPrintable(u.sim.error()));
    RepeatabilityTest test;
    CFrequencySweepData sweep;
    QList<int> progress;
    std::atomic<bool> cancel{false};
    QVERIFY(test.run(
        u.xp, sweep, false, 3, u.prompter, [&](int k) { progress << k; }, cancel));
    // The progress callback gets each test's index from 0 before the run returns.
    QCOMPARE(progress, (QList<int>{0, 1, 2}));
    const QStringList lines = test.resultsText().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 5); // header, three rows, the empty rest after the last line end
    QCOMPARE(lines[0], QStringLiteral("Test #,On Time (sec),Frequency(kHz),Baseline"));
    const double kHz = Curve().chosenFrequency(false) / 1000.0;
    for (int k = 0; k < 3; ++k) {
        const QStringList cells = lines[k + 1].split(QLatin1Char(','));
        QCOMPARE(cells.size(), 4);
        QCOMPARE(cells[0], QString::number(k));
        // The on time is read on each test, so it may have grown past the starting 1000 s while
        // the tests ran.
        QVERIFY(cells[1].toInt() >= 1000 && cells[1].toInt() < 1100);
        QCOMPARE(cells[2], QString::number(kHz, 'f', 3));
        QCOMPARE(cells[3], QStringLiteral("321.0"));
    }
    // Three identical noiseless sweeps choose the same frequency, so its deviation is exactly 0.
    QCOMPARE(test.frequencySpread().deviation, 0.0);
    QCOMPARE(test.baselineSpread().average, 321.0);

    QTemporaryDir dir;
    QString error;
    QVERIFY(test.save(dir.filePath(QStringLiteral("r.csv")), error));
    QFile f(dir.filePath(QStringLiteral("r.csv")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The saved file holds exactly the results text, line ends included.
    QCOMPARE(QString::fromLatin1(f.readAll()), test.resultsText());

    // A cancel lets the test under way finish and starts no other.
    cancel = true;
    // A run begun with cancel already set still reports success. completed() counts only this run,
    // not the three before it.
    QVERIFY(test.run(u.xp, sweep, false, 3, u.prompter, {}, cancel));
    QCOMPARE(test.completed(), 0);
}

void TestSweepTools::repeatabilityFailures_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("on time") << QStringList{"--no-reply", "O"}
                             << QStringLiteral("Unable to get unit on time.");
    QTest::newRow("sweep") << QStringList{"--no-reply", "Z"}
                           << QStringLiteral("Unable to run calibration sweep.");
    QTest::newRow("baseline") << QStringList{"--no-reply", "N"}
                              << QStringLiteral("Unable to get the baseline value.");
}

void TestSweepTools::repeatabilityFailures()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    Unit u;
    QVERIFY2(u.start(options, 500), qPrintable(u.sim.error()));
    RepeatabilityTest test;
    CFrequencySweepData sweep;
    std::atomic<bool> cancel{false};
    // Each row silences one reply, and the run must fail before any test completes, with the
    // matching message as the last prompt.
    QVERIFY(!test.run(u.xp, sweep, false, 2, u.prompter, {}, cancel));
    QCOMPARE(u.prompter.lastText(), message);
    QCOMPARE(test.completed(), 0);

    // Accepted repetition counts run from 1 to 10000.
    QCOMPARE(RepeatabilityTest::countProblem(0),
             QStringLiteral("The number of repetitions must be at least 1."));
    QVERIFY(RepeatabilityTest::countProblem(10000).isEmpty());
    QVERIFY(!RepeatabilityTest::countProblem(10001).isEmpty());
}

void TestSweepTools::spread_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<double>("average");
    QTest::addColumn<double>("deviation");
    QTest::addColumn<double>("variation");
    // A single value gives a deviation of -1. The variation is deviation / average · 100, here
    // -1/150·100 = -1/1.5.
    QTest::newRow("one test") << QVector<double>{150.0} << 150.0 << -1.0 << -1.0 / 1.5;
    // The mean is 5, and the squared differences sum to 32 over n - 1 = 7. The variation is
    // deviation/5·100, that is deviation·20.
    QTest::newRow("sample form") << QVector<double>{2, 4, 4, 4, 5, 5, 7, 9} << 5.0
                                 << std::sqrt(32.0 / 7.0) << std::sqrt(32.0 / 7.0) * 20.0;
    // The differences give (1 + 1)/(2 - 1) = 2. With an average of 0 the variation is reported as
    // 0 instead of being divided out.
    QTest::newRow("zero average") << QVector<double>{-1.0, 1.0} << 0.0 << std::sqrt(2.0) << 0.0;
}

void TestSweepTools::spread()
{
    QFETCH(QVector<double>, values);
    QFETCH(double, average);
    QFETCH(double, deviation);
    QFETCH(double, variation);
    const RepeatabilityTest::Spread s = RepeatabilityTest::spread(values);
    QCOMPARE(s.average, average);
    QCOMPARE(s.deviation, deviation);
    QCOMPARE(s.variation, variation);
}

void TestSweepTools::continuousSweepTakesBaselineAndStops()
{
    Unit u;
    QVERIFY2(u.start({"--sweep-noise", "0"}), qPrintable(u.sim.error()));
    ContinuousSweep sweep(u.xp);
    SweepRequest r;
    r.startHz = 140000;
    r.endHz = 180000;
    r.points = 50;
    r.periodMs = 20;
    // An empty problem() marks the request as acceptable to start.
    QVERIFY(r.problem().isEmpty());
    sweep.start(r);
    // Collects what the sweep has finished; the QTRY macros evaluate their
    // condition once more after it held, so taking must not be the condition.
    ContinuousSweep::Result result;
    QList<ContinuousSweep::Result> taken;
    auto collect = [&] {
        while (sweep.takeLatest(result))
            taken << result;
        return taken.size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(collect() > 0, 10000);
    QCOMPARE(taken.first().sweep.values, Curve().sweep(140000, 180000, 50).values);
    // No baseline is taken until one is asked for.
    QVERIFY(!taken.first().baseline);
    sweep.requestBaseline();
    auto baselineTaken = [&] {
        collect();
        return std::any_of(taken.begin(), taken.end(), [](const auto &t) { return t.baseline; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(baselineTaken(), 10000);
    // No sweep of the run failed on the answering unit.
    QVERIFY(sweep.failed() == 0);
    sweep.stop();
    QVERIFY(!sweep.isRunning());

    // A unit that stops answering: stop ends the sweep's wait at once
    // rather than after the reply's time-out.
    Unit silent;
    // A 60 s sweep wait, so that a stop bounded by the wait would show as far over 30 s.
    QVERIFY2(silent.start({"--no-reply", "Z"}, 60000), qPrintable(silent.sim.error()));
    ContinuousSweep stuck(silent.xp);
    stuck.start(r);
    // Gives the continuous sweep time to send its request and start waiting.
    QTest::qWait(300);
    QElapsedTimer t;
    t.start();
    stuck.stop();
    QVERIFY2(t.elapsed() < 30000, qPrintable(QString::number(t.elapsed())));
    // The silent unit never finished a sweep.
    QCOMPARE(stuck.finished(), 0);
}

QTEST_GUILESS_MAIN(TestSweepTools)
#include "tst_sweeptools.moc"
