// The instrument service and frequency commands from the main window against
// the simulated unit: the tools' texts and dialogs, Scan Frequency, the
// continuous sweep on display 100 while the window keeps working, and the
// repeatability test's dialog.
#include "AppWindow.h"

#include "app/CHelixorView.h"
#include "app/InstrumentServiceCommands.h"
#include "calibration/ui/SweepDialogs.h"
#include "core/DisplayTypes.h"
#include "devices/SimProcess.h"
#include "devices/ui/ServiceToolDialogs.h"
#include "views/ui/CGraphView.h"

#include <QLineEdit>
#include <QSpinBox>

using namespace helixor;
using test::whileModal;

// Qt Test runs each private slot as one test function, in the order declared; each builds its own
// window and simulator, so no state passes from one test to the next.
class TestServiceCommands : public QObject
{
    Q_OBJECT

private slots:
    void toolsFromTheMenus();
    void scanAndContinuousSweep();
    void repeatabilityDialog();
};

namespace
{
// When the window did not start, || stops at the first test and the simulator is never started;
// otherwise the instrument is pointed at the simulator's path before any command talks to it.
bool startOn(test::AppWindow &w, test::SimProcess &sim, const QStringList &options)
{
    if (!w.started || !sim.start(options))
        return false;
    w.session().instrument().SetPortName(sim.path());
    return true;
}
} // namespace

void TestServiceCommands::toolsFromTheMenus()
{
    test::AppWindow w;
    test::SimProcess sim;
    // The simulator reports serial 1500 and four flash cycles, the numbers the two texts below
    // must contain.
    QVERIFY2(startOn(w, sim, {"--serial", "1500", "--flash-cycles", "4"}), qPrintable(sim.error()));
    // The stream runs, as it does after a recording: the tool stops it.
    QVERIFY(w.trigger(CommandId::StartAcqThread));
    // Polled until a sample arrives, so the serial number command is tried against a running
    // stream.
    QTRY_VERIFY(w.session().instrument().sampleCount.load() > 0);
    QVERIFY(w.trigger(CommandId::GetUnitSerialNumber));
    QCOMPARE(w.prompter.lastText(), QStringLiteral("Unit serial number is: 1500"));
    QVERIFY(!w.session().acquisition().isRunning());
    QVERIFY(w.trigger(CommandId::GetFlashCycles));
    QCOMPARE(w.prompter.lastText(), QStringLiteral("Unit has been reprogrammed 4 times"));

    QString result;
    // Starts at -1, so a dialog that never opens leaves a value that the check against 124
    // rejects.
    int next = -1;
    // The first lambda triggers the command that opens the dialog; the second works on the dialog
    // while it is modal and ends by rejecting it, which lets the first lambda return.
    QVERIFY(whileModal<ProgramSerialNumberDlg>(
        [&] { QVERIFY(w.trigger(CommandId::ProgramSerialNumber)); },
        [&](ProgramSerialNumberDlg &d) {
            d.numberField()->setValue(123);
            // Programming 123 gives the text "OK: A00123" and moves the field on to 124; both are
            // read before reject closes the dialog.
            d.programNext();
            result = d.resultText();
            next = d.numberField()->value();
            d.reject();
        }));
    QCOMPARE(result, QStringLiteral("OK: A00123"));
    QCOMPARE(next, 124);

    QString response;
    QVERIFY(whileModal<TerminalDlg>([&] { QVERIFY(w.trigger(CommandId::Terminal)); },
                                    [&](TerminalDlg &d) {
                                        // Reads back what the step above programmed, so this check
                                        // depends on that step having run first.
                                        d.commandField()->setText(QStringLiteral("P"));
                                        d.sendCommand();
                                        response = d.response();
                                        d.reject();
                                    }));
    QCOMPARE(response, QStringLiteral("007B")); // 123 as the unit reports it
}

void TestServiceCommands::scanAndContinuousSweep()
{
    test::AppWindow w;
    test::SimProcess sim;
    QVERIFY2(startOn(w, sim, {}), qPrintable(sim.error()));
    InstrumentServiceCommands *commands = w.frame()->serviceCommands();
    QVERIFY(commands);

    SweepRequest r;
    r.startHz = 120000;
    r.endHz = 200000;
    r.points = 400;
    r.periodMs = 100;
    // The sweep is complete once scanFrequency returns: the point count and start frequency are
    // checked at once, without polling.
    QVERIFY(commands->scanFrequency(r));
    QCOMPARE(w.doc().frequencySweep().pointCount(), 400);
    QCOMPARE(w.doc().frequencySweep().startFrequency, 120000);

    // Switches the document to the frequency sweep display and puts the graph in continuous mode,
    // both checked just below.
    commands->startContinuousSweep(r);
    QCOMPARE(w.doc().fields().displayType, DisplayType::FrequencySweep);
    CGraphView *graph = w.frame()->helixorView()->graphView();
    QVERIFY(graph->state().continuousSweep());
    // Emptying the sweep here means the 400 points awaited below can only come from a sweep made
    // after the continuous one started.
    w.doc().frequencySweep().clear();
    // The window goes on handling events while the unit sweeps.
    QTRY_VERIFY_WITH_TIMEOUT(w.doc().frequencySweep().pointCount() == 400, 10000);
    commands->storeBaseline();
    // The baseline is stored from the running sweep, so it too is polled, for up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(w.doc().baselineSweep().pointCount() == 400, 10000);
    QVERIFY(commands->continuousSweepRunning());
    const QString png = qEnvironmentVariable("HELIXOR_BINARY_DIR") +
                        QStringLiteral("/test-home/continuous-sweep.png");
    // Writes a picture of the window, with the sweep on it, under the build folder.
    QVERIFY(w.frame()->grabTo(png));

    // A command that starts the stream ends the sweep first.
    QVERIFY(w.trigger(CommandId::StartAcqThread));
    // Checked right after the trigger, not polled: the sweep has already ended by the time the
    // command returns.
    QVERIFY(!commands->continuousSweepRunning());
    QVERIFY(!graph->state().continuousSweep());
    QTRY_VERIFY(w.session().instrument().sampleCount.load() > 0);
}

void TestServiceCommands::repeatabilityDialog()
{
    test::AppWindow w;
    test::SimProcess sim;
    QVERIFY2(startOn(w, sim, {"--on-time", "100"}), qPrintable(sim.error()));
    QString refused, results, summary;
    QVERIFY(
        whileModal<RepeatabilityTestDlg>([&] { QVERIFY(w.trigger(CommandId::FrequencySweepTest)); },
                                         [&](RepeatabilityTestDlg &d) {
                                             // Zero repetitions is refused with a prompt; its text
                                             // is taken before the next run can replace it.
                                             d.repetitionsField()->setText(QStringLiteral("0"));
                                             d.runTest();
                                             refused = w.prompter.lastText();
                                             d.repetitionsField()->setText(QStringLiteral("2"));
                                             d.runTest();
                                             results = d.resultsText();
                                             summary = d.summaryText();
                                             d.reject();
                                         }));
    QCOMPARE(refused, QStringLiteral("The number of repetitions must be at least 1."));
    // SkipEmptyParts drops empty pieces such as the one after a final newline, so the count is of
    // lines with text: three for two repetitions.
    const QStringList lines = results.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[1].startsWith(QStringLiteral("0,1")), qPrintable(results));
    // Frequency and baseline: average, standard deviation, variation.
    QVERIFY2(QRegularExpression(QStringLiteral("^16[0-9]\\.[0-9]{3} [0-9.]+ [0-9.]+\n300\\.0 "
                                               "0\\.00 0\\.000$"))
                 .match(summary)
                 .hasMatch(),
             qPrintable(summary));
    // After the repeatability test the document still holds a 400-point frequency sweep.
    QCOMPARE(w.doc().frequencySweep().pointCount(), 400); // the kept calibration sweep
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestServiceCommands)
#include "tst_servicecommands.moc"
