// The gauge and the scales against the simulated bench through real ptys.
#include "BenchProcess.h"

#include "devices/CHydroPressureGauge.h"
#include "devices/CHydroScale.h"

#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace helixor;
using namespace helixor::test;

namespace
{

// Short waits: a missing reply need not cost two seconds here.
HydroBenchTiming quick()
{
    // Only the reply wait stays long at 400; the pauses after a command and after each byte are
    // dropped and polls come 2 apart, so each exchange with the simulated bench is brief.
    HydroBenchTiming t;
    t.replyMs = 400;
    t.afterCommandMs = 0;
    t.afterByteMs = 0;
    t.betweenPollsMs = 2;
    return t;
}

} // namespace

// Each slot starts its own BenchProcess, so every gauge and scale talks to a fresh simulated bench
// whose ramp, jackets and faults come from that slot's arguments.
class TestHydroDevices : public QObject
{
    Q_OBJECT
private slots:
    // With peak 5000 and ramp 4 the gauge climbs in steps of 5000 / 4 = 1250 and then holds the
    // peak. Jacket 1 is set to 180.4 with 9.2, and the scale's first weight follows the same
    // quarter step.
    void readingsFollowTheScript()
    {
        BenchProcess sim;
        QVERIFY2(sim.start({"--hydro-scales", "1", "--hydro-peak", "5000", "--hydro-ramp", "4",
                            "--hydro-settle", "1", "--hydro-jacket", "1=180.4,9.2"},
                           1),
                 qPrintable(sim.errors()));
        ScriptedPrompter prompter;
        CHydroPressureGauge gauge(prompter);
        CHydroScale scale(prompter);
        gauge.setTiming(quick());
        scale.setTiming(quick());
        gauge.SetDevicePath(sim.gauge());
        scale.SetDevicePath(sim.scale(0));

        QVERIFY(scale.Detect());
        QVERIFY(scale.detected());
        // Detect fills the identification from the simulated scale's reply; the faults slot checks
        // that it stays empty when Detect fails.
        QCOMPARE(scale.identification(), QStringLiteral("HX-SCALE 1 1.0"));
        QVERIFY(gauge.Detect()); // the first reading: 5000 / 4
        QVERIFY(gauge.detected());
        double w = -1;
        bool stable = true;
        QVERIFY(scale.ReadWeight(w, stable));
        QCOMPARE(w, 45.1); // 180.4 / 4
        QVERIFY(!stable);
        double psi = 0;
        // Detect already took the 1250 step, so the reads go 2500, 3750, 5000 and then repeat
        // 5000: the gauge holds at the peak instead of climbing past it.
        for (double expected : {2500.0, 3750.0, 5000.0, 5000.0, 5000.0}) {
            QVERIFY(gauge.ReadPressure(psi));
            QCOMPARE(psi, expected);
        }
        // Once the pressure has peaked, the scale gives the full 180.4 set for jacket 1 and now
        // reports it as stable.
        QVERIFY(scale.ReadWeight(w, stable));
        QCOMPARE(w, 180.4);
        QVERIFY(stable);
        // Tare takes the current 180.4 as zero, so the next reading is 0.0.
        QVERIFY(scale.Tare());
        QVERIFY(scale.ReadWeight(w, stable));
        QCOMPARE(w, 0.0);
        // No call above put a message through the prompter, so every exchange went through without
        // asking a user.
        QCOMPARE(prompter.count(), 0);
    }

    // The script takes one setting per line, ignoring text after # and blank lines. Peak 4000 with
    // ramp 2 makes the first two readings 2000 and 4000, and ReadPressure works here without a
    // Detect first.
    void scriptFile()
    {
        QTemporaryDir dir;
        QFile script(dir.filePath(QStringLiteral("bench.txt")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("# one scale, a short ramp\nscales 1\npeak 4000   # psi\nramp 2\n\n"
                     "jacket 1=50,1\n");
        script.close();
        BenchProcess sim;
        QVERIFY2(sim.start({"--hydro-script", script.fileName()}, 1), qPrintable(sim.errors()));
        ScriptedPrompter prompter;
        CHydroPressureGauge gauge(prompter);
        gauge.setTiming(quick());
        gauge.SetDevicePath(sim.gauge());
        double psi = 0;
        QVERIFY(gauge.ReadPressure(psi));
        QCOMPARE(psi, 2000.0);
        QVERIFY(gauge.ReadPressure(psi));
        QCOMPARE(psi, 4000.0);

        BenchProcess bad;
        // Jacket 5 is refused here: start returns false and the error text names both the argument
        // and its value.
        QVERIFY(!bad.start({"--hydro-jacket", "5=1,1"}, 1));
        QVERIFY(bad.errors().contains(QStringLiteral("bad value '5=1,1' for --hydro-jacket")));
    }

    // Each row names one device, a fault kind and @1. Only the named device should fail, so the
    // other column stays false and a fault on one port must not spill onto the other.
    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("gaugeFails");
        QTest::addColumn<bool>("scaleFails");
        QTest::newRow("gauge silent") << "gauge=no-reply@1" << true << false;
        QTest::newRow("gauge garbage") << "gauge=garbage@1" << true << false;
        QTest::newRow("gauge unplugged") << "gauge=unplug@1" << true << false;
        QTest::newRow("scale silent") << "scale1=no-reply@1" << false << true;
        QTest::newRow("scale garbage") << "scale1=garbage@1" << false << true;
        QTest::newRow("scale unplugged") << "scale1=unplug@1" << false << true;
    }
    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(bool, gaugeFails);
        QFETCH(bool, scaleFails);
        BenchProcess sim;
        QVERIFY2(sim.start({"--hydro-scales", "1", "--hydro-fault", fault}, 1),
                 qPrintable(sim.errors()));
        ScriptedPrompter prompter;
        CHydroPressureGauge gauge(prompter);
        CHydroScale scale(prompter);
        gauge.setTiming(quick());
        scale.setTiming(quick());
        gauge.SetDevicePath(sim.gauge());
        scale.SetDevicePath(sim.scale(0));
        double psi = 0, w = 0;
        bool stable = false;
        // The first readings are sound; the fault starts with the second.
        QVERIFY(gauge.ReadPressure(psi));
        QVERIFY(scale.ReadWeight(w, stable));
        // Comparing the negated result with the flag checks both sides: the faulty device's read
        // returns false while the healthy one still returns true.
        QCOMPARE(!gauge.ReadPressure(psi), gaugeFails);
        QCOMPARE(!scale.ReadWeight(w, stable), scaleFails);
        // A fault stays a failure: no late or stale reply is taken for an answer.
        QCOMPARE(!gauge.ReadPressure(psi), gaugeFails);
        QCOMPARE(!scale.ReadWeight(w, stable), scaleFails);
        // Each check is an implication and binds only on rows where that device is faulty: its
        // Detect must fail too, then the gauge reports not detected and the scale keeps an empty
        // identification.
        QVERIFY(!gaugeFails || !gauge.Detect());
        QVERIFY(!gaugeFails || !gauge.detected());
        QVERIFY(!scaleFails || !scale.Detect());
        QVERIFY(!scaleFails || scale.identification().isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no widgets involved.
QTEST_GUILESS_MAIN(TestHydroDevices)
#include "tst_hydro_devices.moc"
