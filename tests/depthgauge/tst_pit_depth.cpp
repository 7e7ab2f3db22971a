// The pit depth window against the simulated Helixor instrument on a real
// terminal: the oscillator's mean, the zero calibration and the gain.
#include "../devices/SimProcess.h"
#include "core/FrequencySweepData.h"
#include "depthgauge/PitDepthReadout.h"
#include "depthgauge/ui/CPitDepthMeasurementDlg.h"
#include "devices/Acquisition.h"
#include "devices/CHelixorXP.h"
#include "document/DocumentAcquisitionSink.h"
#include "document/HelixorDoc.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace helixor;

class TestPitDepth : public QObject
{
    Q_OBJECT
private slots:
    void readsCalibratesAndSetsGain();
    void withoutInstrument();
};

void TestPitDepth::readsCalibratesAndSetsGain()
{
    test::SimProcess sim;
    // The oscillator value 0x1F5 is 501, shown below as Osc Value: 501.00.
    QVERIFY2(sim.start({QStringLiteral("--oscillator"), QStringLiteral("0x1F5")}),
             qPrintable(sim.error()));
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("s.reg")));
    ScriptedPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    DocumentAcquisitionSink sink(doc);
    CHelixorXP xp(prompter);
    xp.SetPortName(sim.path());
    QVERIFY(xp.Connect());
    Acquisition acquisition(xp, prompter, sink);
    // The readout shares the instrument with the acquisition and writes its calibration into the
    // document's frequency sweep.
    PitDepthReadout readout(xp, acquisition, doc.frequencySweep(), prompter);

    // The live stream runs, as in the main window; the readings take its port.
    QVERIFY(acquisition.StartAcquisition(false));
    QTRY_VERIFY(acquisition.isRunning());
    CPitDepthMeasurementDlg dlg(readout);
    // begin() stops the live acquisition, so the dialog's readings have the port to themselves.
    dlg.begin();
    QVERIFY(dlg.timerRunning());
    QVERIFY(!acquisition.isRunning());
    dlg.tick();
    dlg.worker().waitIdle();
    QCOMPARE(dlg.valueLabel()->text(), QStringLiteral("Osc Value: 501.00"));

    // Zero calibration keeps the timer running, stores the frequency as xp.frequency(1) and shows
    // it in kilohertz to three places, so 12345 Hz would read 12.345KHz.
    dlg.calibrateZero();
    dlg.worker().waitIdle();
    QVERIFY(dlg.timerRunning());
    QVERIFY(xp.frequency(1) > 0.0);
    QCOMPARE(dlg.statusLabel()->text(),
             QString::asprintf("Calibrated Frequency: %.3fKHz", xp.frequency(1) / 1000.0));
    // The calibration also adds points to the document's sweep.
    QVERIFY(doc.frequencySweep().pointCount() > 0);

    // Both gain settings succeed without raising any prompt.
    dlg.setGain(true);
    dlg.setGain(false);
    dlg.worker().waitIdle();
    QCOMPARE(prompter.count(), 0);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QDir folder(qEnvironmentVariable("HELIXOR_BINARY_DIR") +
                      QStringLiteral("/test-home/depth-windows"));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    QVERIFY(dlg.grab().toImage().save(folder.filePath(QStringLiteral("pit-depth.png")), "PNG"));
    // Closing the window stops its timer.
    dlg.accept();
    QVERIFY(!dlg.timerRunning());
}

void TestPitDepth::withoutInstrument()
{
    // No port is set or connected in this test.
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("s.reg")));
    ScriptedPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    DocumentAcquisitionSink sink(doc);
    CHelixorXP xp(prompter);
    Acquisition acquisition(xp, prompter, sink);
    PitDepthReadout readout(xp, acquisition, doc.frequencySweep(), prompter);
    CPitDepthMeasurementDlg dlg(readout);
    dlg.begin();
    // With no connected instrument, begin() leaves the timer off and no mean can be read.
    QVERIFY(!dlg.timerRunning());
    QVERIFY(!readout.readMean());
    dlg.setGain(true);
    dlg.worker().waitIdle();
    // Gain failures are reported in the status label rather than as prompts.
    QCOMPARE(dlg.statusLabel()->text(), QStringLiteral("Error setting high gain."));
    dlg.setGain(false);
    dlg.worker().waitIdle();
    QCOMPARE(dlg.statusLabel()->text(), QStringLiteral("Error setting low gain."));
    QCOMPARE(prompter.count(), 0);
}

QTEST_MAIN(TestPitDepth)
#include "tst_pit_depth.moc"
