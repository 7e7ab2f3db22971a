// The test run stepped tick by tick against the simulated bench through real
// ptys: one tick is one second of the run's clock, so a run takes seconds.
#include "BenchProcess.h"

#include "hydro/HydroBench.h"
#include "hydro/HydroResults.h"
#include "hydro/HydroTestRun.h"

#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace helixor;
using namespace helixor::test;

// Registering HydroTestEnd as a metatype lets abortPaths_data add it as a column and lets
// abortPaths read it with QFETCH.
Q_DECLARE_METATYPE(helixor::HydroTestEnd)

namespace
{

// The same bench timing applies to every run. There are no pauses after a command or a byte and 2
// ms between polls, so traffic over the real ptys adds little to a test, and replyMs is set to
// 400.
HydroBenchTiming quick()
{
    HydroBenchTiming t;
    t.replyMs = 400;
    t.afterCommandMs = 0;
    t.afterByteMs = 0;
    t.betweenPollsMs = 2;
    return t;
}

// A clock that moves a second per tick and never sleeps.
struct SteppedClock {
    // This is the starting reading of the clock. Rig::run adds 1000 after each Tick, so tick n
    // reads 1'000'000 + n x 1000 ms, and the run's sample times count whole seconds from the first
    // tick.
    qint64 ms = 1'000'000;
    // The first callable reads ms through the captured this, so this SteppedClock must outlive
    // every HydroTestRun given this Clock. Rig and disabledJacketsAndRecordedTest both construct
    // it before the run. The second callable ignores its argument.
    HydroTestRun::Clock clock()
    {
        return {[this] { return ms; }, [](int) {}};
    }
};

// Member order matters: prompter is declared before bench, so bench{prompter} receives an already
// constructed prompter. The test's HydroTestRun is created after the Rig and borrows bench,
// prompter and time from it.
struct Rig {
    BenchProcess sim;
    ScriptedPrompter prompter;
    HydroBench bench{prompter};
    SteppedClock time;

    // Returns false only when the simulator fails to start, and sim.errors() then explains why in
    // the QVERIFY2 message. Otherwise the gauge and each of the kJackets scales are pointed at the
    // simulator's ptys, and the quick timing is set before any traffic.
    bool start(const QStringList &options)
    {
        if (!sim.start(options))
            return false;
        bench.setTiming(quick());
        bench.gauge().SetDevicePath(sim.gauge());
        for (int j = 0; j < HydroBench::kJackets; ++j)
            bench.scale(j).SetDevicePath(sim.scale(j));
        return true;
    }
    // Ticks until the run stops its timer (or maxTicks); the operator
    // presses the button before tick abortAt.
    HydroTestEnd run(HydroTestRun &run, int maxTicks, int abortAt = -1)
    {
        // A run whose Open fails is reported as Failed without a single tick.
        if (!run.Open())
            return HydroTestEnd::Failed;
        // The loop stops as soon as the run stops its timer, so maxTicks is only headroom. In
        // fourJacketsEndToEnd, for example, 60 ticks are allowed and the run ends at tick 30.
        for (int tick = 0; tick < maxTicks && run.timerActive(); ++tick) {
            if (tick == abortAt)
                run.PressButton();
            run.Tick();
            // The clock moves after the Tick, so each tick's work sees one fixed time.
            time.ms += 1000;
        }
        // A final press reads how the run closes. CloseOk counts as Completed only if the state is
        // Completed and as Failed otherwise, CloseCancel counts as Cancelled, and None falls
        // through to Cancelled below.
        switch (run.PressButton()) {
        case HydroTestRun::ButtonAction::CloseOk:
            return run.state() == HydroTestRun::Completed ? HydroTestEnd::Completed
                                                          : HydroTestEnd::Failed;
        case HydroTestRun::ButtonAction::CloseCancel:
            return HydroTestEnd::Cancelled;
        case HydroTestRun::ButtonAction::None:
            break;
        }
        return HydroTestEnd::Cancelled;
    }
};

// These values drive the expected statuses and evaluations. Target 5000 psi gives a 5 s hold
// countdown, a 10 % reject limit and a 10 s extended measurement, with all four jackets loaded.
// The tests pass 5000 and 10 to EvaluateHydroTest separately, so the two places must change
// together.
HydroTestParameters parameters()
{
    HydroTestParameters p;
    p.targetPressure = 5000;
    p.holdTime = 5;
    p.rejectPercentage = 10;
    p.extendedMode = true;
    p.extendedPeriod = 10;
    p.loaded = {1, 1, 1, 1};
    return p;
}

// Builds the evaluation input. Every jacket is loaded, named J1 to J4 (these names lead the
// expected remarks), and given the run's result. ree.value(j) gives an empty string past the end
// of the list, so passing {} leaves every REE empty.
QVector<HydroJacketInput> jackets(const HydroTestRun &run, const QStringList &ree)
{
    QVector<HydroJacketInput> in(HydroBench::kJackets);
    for (int j = 0; j < in.size(); ++j) {
        in[j].loaded = true;
        in[j].name = QStringLiteral("J%1").arg(j + 1);
        in[j].ree = ree.value(j);
        in[j].result = run.results()[j];
    }
    return in;
}

} // namespace

class TestHydroRun : public QObject
{
    Q_OBJECT
private slots:
    // Ramp 1010, 2020, 3030, 4040, 5050 psi (ticks 0 to 4: at target at 4),
    // scales settled from tick 7, total taken at tick 12 (hold 5 s), dump at
    // ticks 17 and 18, settled at 0 psi from tick 20; jacket 2 stays at 10 %,
    // so the extended measurement runs its 10 s and ends at tick 30.
    void fourJacketsEndToEnd()
    {
        Rig rig;
        // Each jacket option is "jacket=total,permanent". The expected results below are exactly
        // these figures, for example 180.5 cc total and 9 cc permanent for jacket 1.
        QVERIFY2(rig.start({"--hydro-peak", "5050", "--hydro-ramp", "5", "--hydro-hold", "12",
                            "--hydro-dump", "2", "--hydro-settle", "2", "--hydro-jacket",
                            "1=180.5,9", "--hydro-jacket", "2=150,15", "--hydro-jacket", "3=200,4",
                            "--hydro-jacket", "4=120.3,-0.5"}),
                 qPrintable(rig.sim.errors()));
        HydroTestRun run(rig.bench, rig.prompter, parameters(), rig.time.clock());
        QStringList statuses;
        int charted = 0;
        // The callback fires once per sample. statuses gains an entry only when the status text
        // differs from the last one kept, so it lists each distinct status in order.
        run.setSampleAdded([&](const CHydroAcqDataNode &) {
            ++charted;
            if (statuses.isEmpty() || statuses.back() != run.statusText())
                statuses << run.statusText();
        });
        // Ticks 0 to 30 each add one sample, giving 31 samples and 31 callbacks.
        QCOMPARE(rig.run(run, 60), HydroTestEnd::Completed);
        // The successful path shows no prompt at all.
        QCOMPARE(rig.prompter.texts(), QStringList());
        QCOMPARE(run.samples().size(), 31);
        QCOMPARE(charted, 31);
        QCOMPARE(run.samples()[4].time(), 4.0);
        QCOMPARE(run.statusText(), QStringLiteral("Test completed successfully."));
        QCOMPARE(run.buttonText(), QStringLiteral("Finish"));
        // 5050 / 5000 = 1.01, shown as 101 %.
        QCOMPARE(run.maximumLine(),
                 QStringLiteral("Maximum Reached Pressure: 5050psi (101% of target)"));
        // After the dump the pressure reads 0 and each jacket shows its permanent figure.
        QCOMPARE(run.currentValuesLine(),
                 QStringLiteral("Pressure: 0psi, Jacket 1: [9.0cc], Jacket 2: [15.0cc], Jacket 3: "
                                "[4.0cc], Jacket 4: [-0.5cc]"));
        // Ticks 4 to 6 show the 15 s stability countdown, since the scales settle from tick 7.
        // Ticks 7 to 11 show the 5 s hold. The dump message lasts until the pressure settles, and
        // then the 10 s extended countdown runs.
        QCOMPARE(statuses,
                 (QStringList{
                     "Please pressurize the system. Waiting to reach target pressure of 5000psi...",
                     "Waiting for scale stability at target pressure, time to completion 15 sec.",
                     "Waiting for scale stability at target pressure, time to completion 14 sec.",
                     "Waiting for scale stability at target pressure, time to completion 13 sec.",
                     "Measuring total expansion, time to completion 5 sec.",
                     "Measuring total expansion, time to completion 4 sec.",
                     "Measuring total expansion, time to completion 3 sec.",
                     "Measuring total expansion, time to completion 2 sec.",
                     "Measuring total expansion, time to completion 1 sec.",
                     "Measuring permanent expansion. Please dump the pressure.",
                     "Extended total expansion measurement, time to completion 10 sec.",
                     "Extended total expansion measurement, time to completion 9 sec.",
                     "Extended total expansion measurement, time to completion 8 sec.",
                     "Extended total expansion measurement, time to completion 7 sec.",
                     "Extended total expansion measurement, time to completion 6 sec.",
                     "Extended total expansion measurement, time to completion 5 sec.",
                     "Extended total expansion measurement, time to completion 4 sec.",
                     "Extended total expansion measurement, time to completion 3 sec.",
                     "Extended total expansion measurement, time to completion 2 sec.",
                     "Extended total expansion measurement, time to completion 1 sec.",
                     "Test completed successfully."}));

        const double total[] = {180.5, 150.0, 200.0, 120.3};
        const double permanent[] = {9.0, 15.0, 4.0, -0.5};
        for (int j = 0; j < 4; ++j) {
            QCOMPARE(run.results()[j].testPressure, 5050.0);
            QCOMPARE(run.results()[j].totalExpansion, total[j]);
            QCOMPARE(run.results()[j].permanentExpansion, permanent[j]);
            QCOMPARE(run.results()[j].notStable, 0);
        }
        // 9 x 100 / 180.5 = 4.986; 15 x 100 / 150 = 10; elastic 200 - 4 = 196 = REE;
        // -0.5 x 100 / 120.3 = -0.416
        const HydroEvaluation ev =
            EvaluateHydroTest(HydroTestEnd::Completed, run.maximumPressure(), 5000, 10,
                              run.failureReason(), jackets(run, {"", "", "196", ""}));
        const QStringList codes = {"A", "B", "C", "E"};
        const QStringList percents = {"4.99", "10.00", "2.00", "-0.42"};
        const QStringList remarks = {"J1", "J2", "J3", "J4 - Equipment Failure"};
        for (int j = 0; j < 4; ++j) {
            QCOMPARE(ev.jackets[j].code, codes[j]);
            QCOMPARE(ev.jackets[j].percentPermanent, percents[j]);
            QCOMPARE(ev.jackets[j].remarks, remarks[j]);
        }
        // With J4 coded E, a retest is offered while the results can still be saved.
        QVERIFY(ev.retestAllowed);
        QVERIFY(ev.saveAllowed);
    }

    void abortPaths_data()
    {
        // state is compared as an int against HydroTestRun::state(). codes holds one disposition
        // code per jacket, and remarks1 holds the expected remark for jacket 1.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("abortAt");
        QTest::addColumn<HydroTestEnd>("end");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("remarks1");
        QTest::addColumn<bool>("saveAllowed");
        // This base script scripts only jackets 1 and 2. The fault and leak rows append their
        // options to it.
        const QStringList script = {"--hydro-peak",   "5050",   "--hydro-ramp",   "5",
                                    "--hydro-hold",   "40",     "--hydro-jacket", "1=180,9",
                                    "--hydro-jacket", "2=150,6"};
        // Aborted at 3030 psi: 61 % of target, nothing is marked.
        QTest::newRow("operator abort")
            << script << 3 << HydroTestEnd::Failed << 7 << ""
            << "Test aborted." << QStringList() << QStringList{"", "", "", ""} << "" << false;
        // The status is left at the first second of the 5 s hold. Every jacket gets E with "Test
        // Aborted", and saving stays allowed.
        QTest::newRow("gauge stops answering")
            << script + QStringList{"--hydro-fault", "gauge=no-reply@8"} << -1
            << HydroTestEnd::Cancelled << 3 << "Gauge read error."
            << "Measuring total expansion, time to completion 5 sec."
            << QStringList{"Error reading data from the pressure gauge."}
            << QStringList{"E", "E", "E", "E"} << "J1 - Test Aborted" << true;
        // The error names the 1-based scale 3, which is given to the simulator as scale3.
        QTest::newRow("scale stops answering")
            << script + QStringList{"--hydro-fault", "scale3=garbage@6"} << -1
            << HydroTestEnd::Cancelled << 2 << "Scale 3 read error."
            << "Waiting for scale stability at target pressure, time to completion 14 sec."
            << QStringList{"Error reading data from scale 3."} << QStringList{"E", "E", "E", "E"}
            << "J1 - Test Aborted" << true;
        // Jacket 2 never settles: after 15 s at target it is marked, the hold
        // runs, and the total waits for it until the operator gives up.
        QTest::newRow("scale never settles")
            << QStringList{"--hydro-peak", "5050", "--hydro-ramp",   "5",
                           "--hydro-hold", "40",   "--hydro-jacket", "2=150,6,unsettled"}
            << 26 << HydroTestEnd::Failed << 7 << ""
            << "Test aborted." << QStringList() << QStringList{"E", "E", "E", "E"} << "J1 - "
            << true;
        // 10 psi lost a second while holding: below 5000 at tick 11.
        QTest::newRow("pressure lost during the hold")
            << script + QStringList{"--hydro-leak", "10"} << -1 << HydroTestEnd::Failed << 7
            << "Press. Drop"
            << "Test failed."
            << QStringList{"The pressure has dropped below target pressure. Test abored. Please "
                           "check equipment."}
            << QStringList{"E", "E", "E", "E"} << "J1 - Press. Drop" << true;
    }
    // The same checks apply to every row. The run must end with its timer stopped and not running,
    // whatever path it took.
    void abortPaths()
    {
        QFETCH(QStringList, options);
        QFETCH(int, abortAt);
        QFETCH(HydroTestEnd, end);
        QFETCH(int, state);
        QFETCH(QString, reason);
        QFETCH(QString, status);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, codes);
        QFETCH(QString, remarks1);
        QFETCH(bool, saveAllowed);
        Rig rig;
        QVERIFY2(rig.start(options), qPrintable(rig.sim.errors()));
        HydroTestRun run(rig.bench, rig.prompter, parameters(), rig.time.clock());
        // With abortAt -1 the early press never happens, because no tick equals -1.
        QCOMPARE(rig.run(run, 60, abortAt), end);
        QVERIFY(!run.timerActive());
        QVERIFY(!run.running());
        QCOMPARE(int(run.state()), state);
        QCOMPARE(run.failureReason(), reason);
        QCOMPARE(run.statusText(), status);
        QCOMPARE(rig.prompter.texts(), messages);
        // Only jacket 2 (index 1) is marked as not stable, and its total expansion is left at 0.
        if (QTest::currentDataTag() == QLatin1String("scale never settles")) {
            QCOMPARE(run.results()[1].notStable, 1);
            QCOMPARE(run.results()[0].notStable, 0);
            QCOMPARE(run.results()[1].totalExpansion, 0.0);
        }

        // No REE is given, and the fixed 5000 and 10 mirror parameters().
        const HydroEvaluation ev = EvaluateHydroTest(end, run.maximumPressure(), 5000, 10,
                                                     run.failureReason(), jackets(run, {}));
        for (int j = 0; j < 4; ++j)
            QCOMPARE(ev.jackets[j].code, codes[j]);
        QCOMPARE(ev.jackets[0].remarks, remarks1);
        QCOMPARE(ev.saveAllowed, saveAllowed);
        // No abort row produces figures for jacket 1.
        QVERIFY(!ev.jackets[0].figures);

        // The bench is ready for the next test, whatever became of this one.
        if (reason != QLatin1String("Gauge read error.") &&
            !reason.startsWith(QLatin1String("Scale"))) {
            // Clearing makes count() reflect only the new run.
            rig.prompter.clear();
            HydroTestRun again(rig.bench, rig.prompter, parameters(), rig.time.clock());
            QVERIFY(again.Open());
            again.Tick();
            QCOMPARE(again.samples().size(), 1);
            QCOMPARE(rig.prompter.count(), 0);
        }
    }

    void tareFailureStopsBeforeTheFirstTick()
    {
        Rig rig;
        QVERIFY2(rig.start({"--hydro-fault", "scale2=unplug"}), qPrintable(rig.sim.errors()));
        // An unplugged line takes a command but nothing answers; the tare
        // itself fails once the line is gone.
        double w = 0;
        bool stable = false;
        // Reading scale index 1, which is jacket 2, already fails, so the unplug fault is active
        // before the run begins.
        QVERIFY(!rig.bench.scale(1).ReadWeight(w, stable));
        // Clearing makes lastText() come from the run alone.
        rig.prompter.clear();
        HydroTestRun run(rig.bench, rig.prompter, parameters(), rig.time.clock());
        // Open fails during the tare. The timer never starts, and the reason carries the 1-based
        // scale number.
        QVERIFY(!run.Open());
        QVERIFY(!run.timerActive());
        QCOMPARE(int(run.state()), 7);
        QCOMPARE(run.failureReason(), QStringLiteral("Tare Error (#2)"));
        QCOMPARE(run.statusText(), QStringLiteral("Test aborted."));
        QCOMPARE(run.buttonText(), QStringLiteral("Finish"));
        QCOMPARE(rig.prompter.lastText(), QStringLiteral("Error setting zero on scale 2."));
        // After a failed Open the button closes with CloseOk. Rig::run would therefore report such
        // a run as Failed, because its state is not Completed.
        QCOMPARE(run.PressButton(), HydroTestRun::ButtonAction::CloseOk);
    }

    void disabledJacketsAndRecordedTest()
    {
        // A recorded test with every port unplugged: mask 5 uses jackets 1 and 3.
        ScriptedPrompter prompter;
        HydroBench bench(prompter);
        bench.setEnableMask(5);
        // This gauge path does not exist. The empty prompter checked below shows that the pressure
        // came from the recorded file.
        bench.gauge().SetDevicePath(QStringLiteral("/nonexistent/gauge"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.hydrosim"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // After Time and Pressure come Expansion/Stability pairs, one per jacket, in order. Jacket
        // 2's column (7 cc, unstable) is ignored because the mask disables it.
        f.write("Time,Pressure,Expansion,Stability,Expansion,Stability,Expansion,Stability\n"
                "0,5000,100.0,1,7,0,50.0,1\n"
                "1,5001,100.0,1,7,0,50.0,1\n"
                "2,1.9,3.0,1,7,0,2.0,1\n");
        f.close();
        QString error;
        QVERIFY2(bench.startSimulation(path, error), qPrintable(error));
        HydroTestParameters p = parameters();
        // A 1 s hold fits the two rows at target, and the row at 1.9 psi gives the permanent
        // figures.
        p.holdTime = 1;
        p.loaded = {1, 0, 1, 0};
        SteppedClock time;
        HydroTestRun run(bench, prompter, p, time.clock());
        QVERIFY(run.Open());
        // The loop is capped at 10 ticks. The run ends after three samples, because the file has
        // three rows.
        for (int tick = 0; tick < 10 && run.timerActive(); ++tick)
            run.Tick(); // the recorded times are used; the last row repeats
        QCOMPARE(prompter.texts(), QStringList());
        QCOMPARE(int(run.state()), 6);
        QCOMPARE(run.samples().size(), 3);
        // The time 2.0 comes from the file's Time column and not from the stepped clock.
        QCOMPARE(run.samples()[2].time(), 2.0);
        QCOMPARE(run.samples()[2].expansion(1), 0.0); // disabled: 0 cc, stable
        QCOMPARE(run.samples()[2].stable(1), 1);
        // Jacket 1's total is 100 cc, taken from the rows at pressure. Jacket 3's permanent figure
        // is 2.0 cc, taken from the last row.
        QCOMPARE(run.results()[0].totalExpansion, 100.0);
        QCOMPARE(run.results()[2].permanentExpansion, 2.0);
    }
};

QTEST_GUILESS_MAIN(TestHydroRun)
#include "tst_hydro_run.moc"
