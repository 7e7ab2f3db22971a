/*
 * Drives the firmware update dialog through a whole update and through a cancel, against a
 * simulated instrument. Rig writes a test image and starts the simulator. The dialog is built over
 * the bootloader, and begin() starts the worker. The tests then use QTRY macros, which process
 * events while they wait, until the close button is enabled, which marks the end of the worker.
 * After that they check the status label, the five step tick boxes, the progress bar and the
 * buttons.
 */
#include "devices/CHelixorXP.h"
#include "devices/FirmwareImages.h"
#include "devices/HelixorBootloader.h"
#include "devices/SimProcess.h"
#include "devices/ui/FirmwareUpdateDlg.h"

#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace helixor;
using helixor::test::SimProcess;

namespace
{
// Unlike the update test's Rig, the simulator here gets no flash file; only the reported version
// is checked afterwards.
struct Rig {
    QTemporaryDir dir;
    SimProcess sim;
    ScriptedPrompter prompter;
    CHelixorXP xp{prompter};
    HelixorBootloader boot{xp, prompter};

    Rig()
    {
        Bootloader::Timing t;
        t.pollMs = 1;
        // The chained assignment sets all four waits to 3000 ms.
        t.rawReplyMs = t.versionMs = t.eraseMs = t.blockMs = 3000;
        boot.setTiming(t);
    }
    QString imagePath() const { return dir.filePath(QStringLiteral("helixor.bin")); }
    bool start(const QStringList &options)
    {
        const QByteArray image = test::testImage("2.4.0.0");
        if (!test::writeFile(imagePath(), test::hexText(image, image.size())) ||
            !sim.start(options))
            return false;
        xp.SetPortName(sim.path());
        return true;
    }
};

// Reads the ticks of step boxes 0 to 4 in order, giving one bool per step.
QList<bool> ticks(const FirmwareUpdateDlg &dlg)
{
    QList<bool> t;
    for (int i = 0; i < 5; ++i)
        t << dlg.stepBox(i)->isChecked();
    return t;
}
} // namespace

class TestFirmwareWindow : public QObject
{
    Q_OBJECT

private slots:
    // Before begin() the dialog shows its starting text and keeps Close disabled.
    void updatesWithProgressAndTicks()
    {
        Rig rig;
        QVERIFY(rig.start({}));
        FirmwareUpdateDlg dlg(rig.boot, rig.imagePath(), rig.prompter, nullptr);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Update Firmware"));
        QCOMPARE(dlg.statusLabel()->text(), QStringLiteral("Starting firmware update thread."));
        QVERIFY(!dlg.closeButton()->isEnabled());
        dlg.show();
        dlg.begin();
        // Up to 120 s for the whole update; the enabled Close button is the sign that it has
        // ended.
        QTRY_VERIFY_WITH_TIMEOUT(dlg.closeButton()->isEnabled(), 120000);
        QCOMPARE(dlg.statusLabel()->text(),
                 QStringLiteral("Helixor update completed successfully."));
        // On success all five steps are ticked, the bar stands at 100 and Cancel is disabled.
        QCOMPARE(ticks(dlg), (QList<bool>{true, true, true, true, true}));
        QCOMPARE(dlg.progressBar()->value(), 100);
        QVERIFY(!dlg.cancelButton()->isEnabled());
        QVERIFY(dlg.succeeded());
        dlg.closeButton()->click();
        // Close accepts the dialog.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(rig.xp.Connect());
        QCOMPARE(rig.xp.firmwareVersion(), 2400);
    }

    void cancelWhileWaitingForTheBootloader()
    {
        Rig rig;
        // With "--boot-entry off" the worker stays at the power-cycle request, which gives the
        // test a stable moment to cancel.
        QVERIFY(rig.start({QStringLiteral("--boot-entry"), QStringLiteral("off")}));
        FirmwareUpdateDlg dlg(rig.boot, rig.imagePath(), rig.prompter, nullptr);
        dlg.show();
        dlg.begin();
        QTRY_COMPARE_WITH_TIMEOUT(dlg.statusLabel()->text(),
                                  QStringLiteral("Please turn Helixor off and then back on."),
                                  30000);
        dlg.cancelButton()->click(); // returns once the worker has ended
        // QTRY_VERIFY processes events while it waits, so the dialog's end-of-run updates can
        // reach the widgets.
        QTRY_VERIFY(dlg.closeButton()->isEnabled());
        QCOMPARE(dlg.statusLabel()->text(), QStringLiteral("Operation aborted."));
        // No step is ticked, because the cancel came during login. The dialog stays open and
        // reports failure.
        QCOMPARE(ticks(dlg), (QList<bool>{false, false, false, false, false}));
        QVERIFY(!dlg.cancelButton()->isEnabled());
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.succeeded());
    }
};

// QTEST_MAIN creates a QApplication, which the dialog's widgets need.
QTEST_MAIN(TestFirmwareWindow)
#include "tst_firmware_window.moc"
