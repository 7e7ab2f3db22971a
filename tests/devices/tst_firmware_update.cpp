/*
 * Runs complete firmware updates against a simulated instrument and its bootloader, and checks
 * what each run reports. Each test builds a Rig, starts the simulator with a flash file in a
 * temporary directory, writes an Intel HEX image, runs a FirmwareUpdate and then compares the
 * status texts, the step where the run ended and the prompter messages. Most tests then reconnect
 * to read the version the unit reports. start must come before update, because it points the link
 * at the simulator's line. The failure and cancel tests run a second update on the same Rig to
 * show that the bootloader still accepts an image.
 */
#include "devices/CHelixorXP.h"
#include "devices/FirmwareImages.h"
#include "devices/FirmwareUpdate.h"
#include "devices/HelixorBootloader.h"
#include "devices/SimProcess.h"

#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace helixor;
using helixor::test::SimProcess;

namespace
{

// The statuses of a whole update, in order.
const QStringList kSuccess = {
    "Please turn Helixor off and then back on.",
    "Connected to Helixor.",
    "Erasing flash.",
    "Flash erased.",
    "Programming flash.",
    "Flash programmed successfully.",
    "Verifying flash.",
    "Flash verified successfully.",
    "Restarting Helixor.",
    "Helixor update completed successfully.",
};

// One instrument on the simulator with its bootloader, and the updates run
// against it. The waits are long so that a busy machine does not lose a
// reply; polling is quick so that an update takes a few seconds.
struct Rig {
    // Holds both the simulated flash file and the image file; QTemporaryDir removes them when the
    // Rig is destroyed.
    QTemporaryDir dir;
    SimProcess sim;
    ScriptedPrompter prompter;
    // Members are built in declaration order, so prompter exists before xp takes it, and xp before
    // boot takes it.
    CHelixorXP xp{prompter};
    HelixorBootloader boot{xp, prompter};
    // Only the StatusChanged texts of the most recent update; update clears it at the start of
    // each run.
    QStringList statuses;
    // Stays -1 until an update has run.
    int lastStep = -1;
    // An optional per-test hook, called after the status is recorded and given the running update,
    // so that a test can cancel it in the middle of a run.
    std::function<void(FirmwareUpdate &, FirmwareUpdate::Event, const FirmwareUpdate::Status &)>
        onEvent;

    Rig()
    {
        // Polling every 1 ms with 3000 ms for each kind of reply, as the struct comment explains.
        Bootloader::Timing t;
        t.pollMs = 1;
        t.rawReplyMs = 3000;
        t.versionMs = 3000;
        t.eraseMs = 3000;
        t.blockMs = 3000;
        boot.setTiming(t);
    }
    QString flashPath() const { return dir.filePath(QStringLiteral("flash.bin")); }
    QString imagePath() const { return dir.filePath(QStringLiteral("helixor.bin")); }

    // The options are taken by value, so appending the flash file leaves the caller's list
    // untouched. Every simulator gets the flash file, so that flash() can read back what was
    // programmed.
    bool start(QStringList options = {})
    {
        options << QStringLiteral("--flash-file") << flashPath();
        if (!sim.start(options))
            return false;
        // The port name is taken from the running simulator, so it is set only after a successful
        // start.
        xp.SetPortName(sim.path());
        return true;
    }
    bool writeImage(const QByteArray &hex) { return test::writeFile(imagePath(), hex); }

    bool update()
    {
        statuses.clear();
        // Each call builds a new FirmwareUpdate. The listener captures this call's locals by
        // reference, including up itself, which it hands on to onEvent.
        FirmwareUpdate up(boot, imagePath(), prompter);
        up.setListener([&](FirmwareUpdate::Event e, const FirmwareUpdate::Status &s) {
            if (e == FirmwareUpdate::Event::StatusChanged)
                statuses << s.text;
            if (onEvent)
                onEvent(up, e, s);
        });
        const bool ok = up.run();
        // Records the step where the run stopped: kStepDone on success, otherwise the index of the
        // failing step (0 for login or loading, 1 for erase, 2 for programming, 3 for
        // verification, as the failure rows show).
        lastStep = up.status().step;
        return ok;
    }
    QByteArray flash() const
    {
        QFile f(flashPath());
        // Returns an empty array when the flash file cannot be opened.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

class TestFirmwareUpdate : public QObject
{
    Q_OBJECT

private slots:
    void flashesTheImageAndTheUnitReportsItsVersion()
    {
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.sim.error()));
        const QByteArray image = test::testImage("2.2.0.0");
        QVERIFY(rig.writeImage(test::hexText(image, image.size())));
        QVERIFY(rig.xp.Connect());
        QCOMPARE(rig.xp.firmwareVersion(), 2103);

        QVERIFY(rig.update());
        QCOMPARE(rig.statuses, kSuccess);
        QCOMPARE(rig.lastStep, FirmwareUpdate::kStepDone);
        // A finished update leaves the port closed, so the next Connect has to open it again.
        QVERIFY(!rig.xp.isPortOpen());
        QCOMPARE(rig.prompter.texts(), QStringList());

        // The unit answers after it has taken "@" and saved its flash.
        QVERIFY(rig.xp.Connect());
        QCOMPARE(rig.xp.firmwareVersion(), 2200);
        QCOMPARE(rig.prompter.texts(), QStringList());
        // Only the image's length is compared, because the flash file may hold more bytes than the
        // image.
        QCOMPARE(rig.flash().left(image.size()), image);
    }

    void aShortImageIsPaddedWithZeros()
    {
        // The unit in its bootloader from the start: a program damaged before.
        Rig rig;
        // Even when the unit is already in its bootloader, the statuses match kSuccess, including
        // the power-cycle request.
        QVERIFY(rig.start({QStringLiteral("--start-in"), QStringLiteral("bootloader")}));
        // A 1000-byte image. The programmed region must be these 1000 bytes followed by
        // kProgrammedSize − 1000 zero bytes.
        const QByteArray image = test::testImage("2.3.0.1").left(1000);
        QVERIFY(rig.writeImage(test::hexText(image, image.size())));
        QVERIFY(rig.update());
        QCOMPARE(rig.statuses, kSuccess);
        QVERIFY(rig.xp.Connect());
        QCOMPARE(rig.xp.firmwareVersion(), 2301);
        QCOMPARE(rig.flash().left(FirmwareImage::kProgrammedSize),
                 image + QByteArray(FirmwareImage::kProgrammedSize - image.size(), '\0'));
    }

    // Nothing reaches the unit from a file the reader refuses: the port is
    // never opened, and the unit runs its old firmware.
    void refusedImagesSendNothing_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("message");
        // good is one valid data record at address 0, and end is the end-of-file record. The other
        // rows are built around them.
        const QByteArray good = test::hexRecord(0, "\x01\x02\x03\x04");
        const QByteArray end = ":00000001FF\r\n";
        QTest::newRow("bad checksum") << ":0400000001020304F3\r\n" + end
                                      << "Invalid checksum for record ':0400000001020304F3'. "
                                         "The hex file may be corrupt.";
        QTest::newRow("unknown record type")
            << ":020000040000FA\r\n" + good + end
            << "The following record type is not supported by this program: :020000040000FA";
        QTest::newRow("out-of-range address")
            << good + ":011FFF00AA37\r\n" + end
            << "The data for record ':011FFF00AA37' falls outside the allowable range.";
        QTest::newRow("short line") << ":0400000001020304\r\n" + end
                                    << "The following record is too short for the byte count it "
                                       "declares: :0400000001020304";
        // A file of records with no end record and an empty file give the same message.
        QTest::newRow("missing end record")
            << good << "End of file found before encountering EOF record.";
        QTest::newRow("empty") << QByteArray()
                               << "End of file found before encountering EOF record.";
        // kMaxFileSize spaces and a newline before valid records make the file larger than the
        // limit. It is refused on size, whatever its records hold.
        QTest::newRow("huge") << QByteArray(CIntelHEXFile::kMaxFileSize, ' ') + "\n" + good + end
                              << "The file is too large to be a firmware image (more than "
                                 "1048576 bytes).";
    }
    // For each refusal the update fails with exactly one prompt, carrying the reader's message,
    // and exactly one status. It ends at step 0, the port is never opened, and the unit still
    // reports 2103.
    void refusedImagesSendNothing()
    {
        QFETCH(QByteArray, hex);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.writeImage(hex));
        QVERIFY(!rig.update());
        QCOMPARE(rig.prompter.texts(), QStringList{message});
        QCOMPARE(
            rig.statuses,
            QStringList{QStringLiteral("Could not load firmware file '%1'").arg(rig.imagePath())});
        QCOMPARE(rig.lastStep, 0);
        QVERIFY(!rig.xp.isPortOpen());
        QVERIFY(rig.xp.Connect());
        QCOMPARE(rig.xp.firmwareVersion(), 2103);
    }

    // A failed update ends at its step with its message and leaves the unit
    // in its bootloader, where the next update succeeds.
    void failuresLeaveTheBootloaderReady_data()
    {
        // fault holds extra simulator options. status is the last status expected, step is the
        // step where the run should end, and messages lists the prompts expected, if any.
        QTest::addColumn<QStringList>("fault");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("messages");
        // Only the verification mismatch raises a prompt. Lost replies and dropped or powered-off
        // bootloaders end with a status alone.
        QTest::newRow("block fails to verify")
            << QStringList{"--boot-bad-block", "7"}
            << "Error detected during verification. Please try this again." << 3
            << QStringList{"The contents of the chip do not match the contents of the file."};
        QTest::newRow("lost block handshake") << QStringList{"--boot-lose-reply", "m:5"}
                                              << "Error programming chip." << 2 << QStringList();
        QTest::newRow("lost address reply") << QStringList{"--boot-lose-reply", "A:30"}
                                            << "Error programming chip." << 2 << QStringList();
        QTest::newRow("lost verification reply")
            << QStringList{"--boot-lose-reply", "g:40"}
            << "Error detected during verification. Please try this again." << 3 << QStringList();
        QTest::newRow("lost version reply")
            << QStringList{"--boot-lose-reply", "S"}
            << "Bootloader reported incorrect version. Please make sure that you do not have "
               "Helixor and Caviton COM ports mixed up."
            << 0 << QStringList();
        QTest::newRow("bootloader gives up half-way")
            << QStringList{"--boot-drop-at", "56"} << "Error programming chip." << 2
            << QStringList();
        QTest::newRow("power loss during the erase")
            << QStringList{"--boot-power-loss", "300"} << "Could not erase the chip." << 1
            << QStringList();
    }
    // After a failure, the same Rig runs a second update. It must succeed with the full kSuccess
    // sequence and write the whole image, which then reports 2205.
    void failuresLeaveTheBootloaderReady()
    {
        QFETCH(QStringList, fault);
        QFETCH(QString, status);
        QFETCH(int, step);
        QFETCH(QStringList, messages);
        Rig rig;
        QVERIFY(rig.start(fault));
        const QByteArray image = test::testImage("2.2.0.5");
        QVERIFY(rig.writeImage(test::hexText(image, image.size())));
        QVERIFY(!rig.update());
        QCOMPARE(rig.statuses.last(), status);
        QCOMPARE(rig.lastStep, step);
        QCOMPARE(rig.prompter.texts(), messages);

        // Cleared so that the second run's no-message check sees only its own prompts.
        rig.prompter.clear();
        QVERIFY(rig.update());
        QCOMPARE(rig.statuses, kSuccess);
        QVERIFY(rig.xp.Connect());
        QCOMPARE(rig.xp.firmwareVersion(), 2205);
        QCOMPARE(rig.prompter.texts(), QStringList());
        QCOMPARE(rig.flash().left(image.size()), image);
    }

    void cancelHalfWayLeavesTheBootloaderReady()
    {
        Rig rig;
        QVERIFY(rig.start());
        const QByteArray image = test::testImage("2.2.1.0");
        QVERIFY(rig.writeImage(test::hexText(image, image.size())));
        rig.onEvent = [](FirmwareUpdate &up, FirmwareUpdate::Event e,
                         const FirmwareUpdate::Status &s) {
            // Cancels once programming (step 2) reports at least 50 percent. The run then ends at
            // step 2 with "Operation aborted.".
            if (e == FirmwareUpdate::Event::Progress && s.step == 2 && s.percent >= 50)
                up.cancel();
        };
        QVERIFY(!rig.update());
        QCOMPARE(rig.statuses.last(), QStringLiteral("Operation aborted."));
        QCOMPARE(rig.lastStep, 2);

        // Removed before the retry; otherwise the second run would cancel at the same point.
        rig.onEvent = nullptr;
        QVERIFY(rig.update());
        QCOMPARE(rig.statuses, kSuccess);
        QVERIFY(rig.xp.Connect());
        QCOMPARE(rig.xp.firmwareVersion(), 2210);
    }

    void cancelDuringLogin()
    {
        // A unit whose firmware cannot restart into the bootloader: the
        // login waits for the operator to switch it off and on.
        Rig rig;
        // With "--boot-entry off" the login stays at the power-cycle request, so the cancel is the
        // only way out of it.
        QVERIFY(rig.start({QStringLiteral("--boot-entry"), QStringLiteral("off")}));
        QVERIFY(rig.writeImage(test::hexText(test::testImage(), 64)));
        // Matches on the text alone, whatever the event kind, and cancels as soon as the request
        // appears.
        rig.onEvent = [](FirmwareUpdate &up, FirmwareUpdate::Event,
                         const FirmwareUpdate::Status &s) {
            if (s.text == QLatin1String("Please turn Helixor off and then back on."))
                up.cancel();
        };
        QVERIFY(!rig.update());
        // Only the request and the abort status appear, and the run ends at step 0.
        QCOMPARE(rig.statuses,
                 (QStringList{"Please turn Helixor off and then back on.", "Operation aborted."}));
        QCOMPARE(rig.lastStep, 0);
    }

    // A bootloader that answers with a different id is refused at login (step 0) with the
    // wrong-version status.
    void depthGaugeBootloaderIsRefused()
    {
        Rig rig;
        QVERIFY(rig.start({QStringLiteral("--start-in"), QStringLiteral("bootloader"),
                           QStringLiteral("--boot-id"), QStringLiteral("KTBOOT")}));
        QVERIFY(rig.writeImage(test::hexText(test::testImage(), 64)));
        QVERIFY(!rig.update());
        QCOMPARE(rig.statuses.last(),
                 QStringLiteral("Bootloader reported incorrect version. Please make sure that you "
                                "do not have Helixor and Caviton COM ports mixed up."));
        QCOMPARE(rig.lastStep, 0);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TestFirmwareUpdate)
#include "tst_firmware_update.moc"
