// The hydro windows offscreen: the test window stepped against the simulated
// bench (grabbed mid-test and after it), the scale test and the hydro view.
#include "BenchProcess.h"

#include "hydro/HydroBench.h"
#include "hydro/HydroTestRun.h"
#include "hydro/ui/CHydroAcqTestDlg.h"
#include "hydro/ui/CHydroView.h"
#include "hydro/ui/CScaleTestDlg.h"
#include "hydro/ui/HydroChart.h"

#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

using namespace helixor;
using namespace helixor::test;

namespace
{

// Timing for the local simulator: 400 ms for a reply and the other pauses at zero or 2 ms, so a
// whole run takes little real time.
HydroBenchTiming quick()
{
    HydroBenchTiming t;
    t.replyMs = 400;
    t.afterCommandMs = 0;
    t.afterByteMs = 0;
    t.betweenPollsMs = 2;
    return t;
}

// The timing is set before any device path; the gauge and scales 0 to scales-1 are taken from the
// running simulator process.
void connectBench(HydroBench &bench, const BenchProcess &sim, int scales = 4)
{
    bench.setTiming(quick());
    bench.gauge().SetDevicePath(sim.gauge());
    for (int j = 0; j < scales; ++j)
        bench.scale(j).SetDevicePath(sim.scale(j));
}

// Keeps a grab where a person can look at it when HELIXOR_GRAB_DIR is set.
QImage grab(QWidget &w, const QString &name)
{
    // The pixel checks use the returned image; the file is saved only when the variable names a
    // folder.
    const QImage image = w.grab().toImage();
    const QString dir = qEnvironmentVariable("HELIXOR_GRAB_DIR");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    return image;
}

// How many pixels of the image are (nearly) this colour.
int pixelsOf(const QImage &image, QColor c)
{
    // Near means red, green and blue each within 29 of c: (20, 200, 10) counts for (0, 180, 0),
    // with gaps of 20, 20 and 10.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) < 30 && std::abs(p.green() - c.green()) < 30 &&
                std::abs(p.blue() - c.blue()) < 30)
                ++n;
        }
    return n;
}

} // namespace

// Each test calls tick() itself against a fake clock, so time moves only when ms is advanced and
// no real timer drives the run.
class TestHydroWindows : public QObject
{
    Q_OBJECT
private slots:
    void testWindowMidTestAndAfter()
    {
        BenchProcess sim;
        // Peak 5050 psi with four jackets; the first figure of each jacket is the expansion the
        // values label shows.
        QVERIFY(sim.start({"--hydro-peak", "5050", "--hydro-hold", "12", "--hydro-jacket",
                           "1=180.5,9", "--hydro-jacket", "2=150,5", "--hydro-jacket", "3=90,1",
                           "--hydro-jacket", "4=120,2"}));
        ScriptedPrompter prompter;
        HydroBench bench(prompter);
        connectBench(bench, sim);
        HydroTestParameters p;
        p.targetPressure = 5000;
        p.holdTime = 5;
        p.loaded = {1, 1, 1, 1};
        qint64 ms = 0;
        // The clock returns ms, which each loop advances by 1000 per tick; the second callback
        // does nothing.
        HydroTestRun run(bench, prompter, p, {[&ms] { return ms; }, [](int) {}});
        CHydroAcqTestDlg dlg(run);
        dlg.show();
        QCOMPARE(dlg.statusLabel()->text(), QStringLiteral("Initializing..."));
        QVERIFY(dlg.begin(false));
        // After begin(false) the dialog's timer is idle, so only the explicit tick() calls move
        // the test on.
        QVERIFY(!dlg.timer()->isActive());
        // Nine ticks at 0 to 8 seconds: the pressure series gets nine points and jacket 1's last
        // point sits at x = 8.
        for (int i = 0; i < 9; ++i, ms += 1000)
            dlg.tick();
        QCOMPARE(dlg.statusLabel()->text(),
                 QStringLiteral("Measuring total expansion, time to completion 4 sec."));
        QCOMPARE(dlg.valuesLabel()->text(),
                 QStringLiteral("Pressure: 5050psi, Jacket 1: [180.5cc], Jacket 2: [150.0cc], "
                                "Jacket 3: [90.0cc], Jacket 4: [120.0cc]"));
        // 5050 over a target of 5000 is 101%.
        QCOMPARE(dlg.maximumLabel()->text(),
                 QStringLiteral("Maximum Reached Pressure: 5050psi (101% of target)"));
        QCOMPARE(dlg.button()->text(), QStringLiteral("Abort Test"));
        QCOMPARE(dlg.chart().pressureSeries()->count(), 9);
        QCOMPARE(dlg.chart().series(0)->name(), QStringLiteral("Jacket 1"));
        QCOMPARE(dlg.chart().series(0)->at(8), QPointF(8, 180.5));
        QCOMPARE(dlg.chart().timeAxis()->min(), -1.0);
        QCOMPARE(dlg.chart().timeAxis()->max(), 120.0);
        QCOMPARE(dlg.chart().view()->height(), 300);
        const QImage mid = grab(dlg, QStringLiteral("hydro-test-mid"));
        QVERIFY(!mid.isNull());
        // The green status text must cover more than 50 pixels; the failed test below expects none
        // of this green and red instead.
        QVERIFY(pixelsOf(mid, QColor(0, 180, 0)) > 50); // the status line is green

        // At most 40 more simulated seconds, stopping as soon as the run's timer goes idle.
        for (int i = 0; i < 40 && run.timerActive(); ++i, ms += 1000)
            dlg.tick();
        QCOMPARE(dlg.statusLabel()->text(), QStringLiteral("Test completed successfully."));
        QCOMPARE(dlg.button()->text(), QStringLiteral("Finish"));
        const QImage after = grab(dlg, QStringLiteral("hydro-test-after"));
        QVERIFY(pixelsOf(after, QColor(0, 180, 0)) > 50);
        // Finish closes the dialog with Accepted.
        QTest::mouseClick(dlg.button(), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void failedTestIsRedAndClosesOk()
    {
        BenchProcess sim;
        // Only jacket 1 is loaded; with the leak the pressure falls under the target during the
        // hold and the run fails.
        QVERIFY(sim.start({"--hydro-peak", "5050", "--hydro-hold", "20", "--hydro-leak", "20"}));
        ScriptedPrompter prompter;
        HydroBench bench(prompter);
        connectBench(bench, sim);
        HydroTestParameters p;
        p.targetPressure = 5000;
        p.loaded = {1, 0, 0, 0};
        qint64 ms = 0;
        HydroTestRun run(bench, prompter, p, {[&ms] { return ms; }, [](int) {}});
        CHydroAcqTestDlg dlg(run);
        dlg.show();
        QVERIFY(dlg.begin(false));
        for (int i = 0; i < 30 && run.timerActive(); ++i, ms += 1000)
            dlg.tick();
        QCOMPARE(dlg.statusLabel()->text(), QStringLiteral("Test failed."));
        QCOMPARE(prompter.lastText(),
                 QStringLiteral("The pressure has dropped below target pressure. Test abored. "
                                "Please check equipment."));
        const QImage image = grab(dlg, QStringLiteral("hydro-test-failed"));
        QVERIFY(pixelsOf(image, QColor(255, 0, 0)) > 50);
        // No green at all, so the status line changed colour instead of adding red beside it.
        QCOMPARE(pixelsOf(image, QColor(0, 180, 0)), 0);
        QTest::mouseClick(dlg.button(), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void abortTakesEffectAtTheNextTick()
    {
        BenchProcess sim;
        QVERIFY(sim.start({}));
        ScriptedPrompter prompter;
        HydroBench bench(prompter);
        connectBench(bench, sim);
        HydroTestParameters p;
        p.targetPressure = 5000;
        p.loaded = {1, 1, 1, 1};
        qint64 ms = 0;
        HydroTestRun run(bench, prompter, p, {[&ms] { return ms; }, [](int) {}});
        CHydroAcqTestDlg dlg(run);
        dlg.show();
        QVERIFY(dlg.begin(false));
        dlg.tick();
        // The click only asks for the abort: the dialog stays open and the status changes on the
        // following tick.
        QTest::mouseClick(dlg.button(), Qt::LeftButton);
        QVERIFY(dlg.isVisible()); // still running until the next tick
        dlg.tick();
        QCOMPARE(dlg.statusLabel()->text(), QStringLiteral("Test aborted."));
        QCOMPARE(dlg.button()->text(), QStringLiteral("Finish"));
        QTest::mouseClick(dlg.button(), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void scaleTest()
    {
        BenchProcess sim;
        // With this fault the second reading of scale 2 gets no answer, which the second tick
        // below relies on.
        QVERIFY(sim.start({"--hydro-scales", "2", "--hydro-fault", "scale2=no-reply@1"}, 2));
        ScriptedPrompter prompter;
        HydroBench bench(prompter);
        connectBench(bench, sim, 2);
        // 3 has the two low bits set, one for each connected scale.
        bench.setEnableMask(3);
        CScaleTestDlg dlg(bench, prompter);
        // A fixed timestamp, so every log line can be compared whole.
        dlg.setClock([] { return QStringLiteral("12/14/2026 09:00:00"); }, [](int) {});
        dlg.show();
        dlg.begin(false);
        dlg.tick();
        // The first tick logs two tare rounds and one reading per scale, each weight 0.0, and
        // raises no prompt.
        QCOMPARE(dlg.log()->toPlainText().split('\n'),
                 (QStringList{"Time: 12/14/2026 09:00:00, Scale# 1, Tare Completed.",
                              "Time: 12/14/2026 09:00:00, Scale# 2, Tare Completed.",
                              "Time: 12/14/2026 09:00:00, Scale# 1, Tare Completed.",
                              "Time: 12/14/2026 09:00:00, Scale# 2, Tare Completed.",
                              "Time: 12/14/2026 09:00:00, Scale# 1, Weight: 0.0, Stability: 0",
                              "Time: 12/14/2026 09:00:00, Scale# 2, Weight: 0.0, Stability: 0"}));
        QCOMPARE(prompter.count(), 0);
        // Started by hand, so its stopping on the error can be seen.
        dlg.timer()->start();
        dlg.tick(); // the second reading of scale 2 gets no answer
        QVERIFY(!dlg.timer()->isActive());
        QCOMPARE(prompter.lastText(), QStringLiteral("Error reading data from scale 2."));
        QVERIFY(!grab(dlg, QStringLiteral("scale-test")).isNull());
    }

    void hydroView()
    {
        CHydroView view;
        view.resize(800, 400);
        view.show();
        // The 99999 expansion is left out of the expansion series while its pressure stays, giving
        // 4 points against 5.
        view.setSamples({{0, 0, 0, 1},
                         {1, 2500, 90, 0},
                         {2, 5000, 99999, 0},
                         {3, 5000, 180, 1},
                         {150, 0, 9, 1}});
        QCOMPARE(view.chart().series(0)->name(), QStringLiteral("Expansion"));
        QCOMPARE(view.chart().series(0)->count(), 4); // the out-of-range reading is left out
        QCOMPARE(view.chart().pressureSeries()->count(), 5);
        // The time axis ends at the last sample's time, 150.
        QCOMPARE(view.chart().timeAxis()->max(), 150.0);
        QVERIFY(!grab(view, QStringLiteral("hydro-view")).isNull());
        // An empty list clears both series.
        view.setSamples({});
        QCOMPARE(view.chart().series(0)->count(), 0);
        QCOMPARE(view.chart().pressureSeries()->count(), 0);
    }
};

// QTEST_MAIN makes the application that the dialogs and grabs need.
QTEST_MAIN(TestHydroWindows)
#include "tst_hydro_windows.moc"
