/*
 * Runs the firmware commands against files in a temporary folder and a helixor-sim process.
 * runFirmwareCheck prints a plain or JSON report on a hex file and returns 0 or 1.
 * FirmwareUpdateCommand sends an image through the bootloader and prints each step. Images come
 * from testImage and are written as Intel HEX by hexText, and the version string placed in the
 * image is what both the check and the reconnected instrument read back. Failures print their last
 * line to the output and pass the loader's reason to the prompter.
 */
#include "devices/CHelixorXP.h"
#include "devices/FirmwareCommands.h"
#include "devices/FirmwareImages.h"
#include "devices/SimProcess.h"

#include "support/ScriptedPrompter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace helixor;
using helixor::test::SimProcess;

class TestFirmwareCommands : public QObject
{
    Q_OBJECT

private slots:
    void checkDescribesAnAcceptedImage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("helixor.bin"));
        QByteArray image = test::testImage("2.2.0.0");
        // Adds a two-byte record at 0x1C10 before the end record, beyond the programmed area, so
        // the report counts it as never programmed.
        QVERIFY(test::writeFile(
            path, test::hexText(image, image.size())
                      .replace(":00000001FF",
                               test::hexRecord(0x1C10, "ab").trimmed() + "\r\n:00000001FF")));
        QString text;
        QTextStream out(&text);
        QCOMPARE(runFirmwareCheck(path, false, out), 0);
        // 449 records are the 448 sixteen-byte records of the 7168-byte image (112 blocks of 64)
        // plus the extra one; 7168 plus 2 gives 7170 bytes, and 0x1C11 is the extra record's
        // second byte.
        QCOMPARE(text, QStringLiteral("File: %1\n"
                                      "Accepted\n"
                                      "Data records: 449\n"
                                      "Data bytes: 7170\n"
                                      "Addresses: 0x0000 to 0x1C11\n"
                                      "Programmed: 112 blocks of 64 bytes (0x0000 to 0x1BFF)\n"
                                      "Never programmed: 2 bytes at 0x1C00 and above\n"
                                      "Firmware version: 2.2.0.0\n")
                           .arg(path));

        text.clear();
        // Passing true asks for the JSON form of the same facts.
        QCOMPARE(runFirmwareCheck(path, true, out), 0);
        const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
        QCOMPARE(o.value("accepted").toBool(), true);
        QCOMPARE(o.value("dataRecords").toInt(), 449);
        QCOMPARE(o.value("lowestAddress").toInt(), 0);
        QCOMPARE(o.value("highestAddress").toInt(), 0x1C11);
        QCOMPARE(o.value("bytesNeverProgrammed").toInt(), 2);
        QCOMPARE(o.value("firmwareVersion").toString(), QStringLiteral("2.2.0.0"));
    }

    void checkRefusesWithTheReason()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.hex"));
        QVERIFY(test::writeFile(path, test::hexRecord(0, "xy") + ":0400000001020304F3\n"));
        QString text;
        QTextStream out(&text);
        QCOMPARE(runFirmwareCheck(path, false, out), 1);
        QCOMPARE(text, QStringLiteral("File: %1\nRefused at line 2: Invalid checksum for record "
                                      "':0400000001020304F3'. The hex file may be corrupt.\n")
                           .arg(path));
        text.clear();
        QCOMPARE(runFirmwareCheck(path, true, out), 1);
        const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
        QCOMPARE(o.value("accepted").toBool(), false);
        QCOMPARE(o.value("line").toInt(), 2);
        QVERIFY(o.value("message").toString().startsWith(QStringLiteral("Invalid checksum")));
    }

    void updatePrintsItsProgress()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("helixor.bin"));
        const QByteArray image = test::testImage("2.5.0.0");
        QVERIFY(test::writeFile(path, test::hexText(image, image.size())));
        SimProcess sim;
        QVERIFY(sim.start());
        ScriptedPrompter prompter;
        FirmwareUpdateCommand command(sim.path(), path, prompter);
        // A poll of 1 ms keeps the loops short, while the 3000 ms limits on each reply still allow
        // for a slow simulator.
        Bootloader::Timing t;
        t.pollMs = 1;
        t.rawReplyMs = t.versionMs = t.eraseMs = t.blockMs = 3000;
        command.setTiming(t);
        QString text;
        QTextStream out(&text);
        // Returns 0 and prints progress at each 10 percent from 10 to 90, once for programming and
        // again for verifying.
        QCOMPARE(command.run(out), 0);
        QStringList expected = {"Please turn Helixor off and then back on.",
                                "Connected to Helixor.", "Erasing flash.", "Flash erased.",
                                "Programming flash."};
        for (int p = 10; p <= 90; p += 10)
            expected << QStringLiteral("  %1%").arg(p);
        expected << "Flash programmed successfully."
                 << "Verifying flash.";
        for (int p = 10; p <= 90; p += 10)
            expected << QStringLiteral("  %1%").arg(p);
        expected << "Flash verified successfully."
                 << "Restarting Helixor."
                 << "Helixor update completed successfully.";
        QCOMPARE(text.split('\n', Qt::SkipEmptyParts), expected);

        CHelixorXP xp(prompter);
        xp.SetPortName(sim.path());
        QVERIFY(xp.Connect());
        QCOMPARE(xp.firmwareVersion(), 2500);

        // A failure from the bootloader on: exit status 1, and the last line
        // says where the instrument is.
        SimProcess faulty;
        // With the bad-block option, the run must fail in verification and leave the instrument in
        // its bootloader.
        QVERIFY(faulty.start({QStringLiteral("--boot-bad-block"), QStringLiteral("3")}));
        FirmwareUpdateCommand failing(faulty.path(), path, prompter);
        failing.setTiming(t);
        text.clear();
        QCOMPARE(failing.run(out), 1);
        QVERIFY2(text.endsWith(QStringLiteral(
                     "Error detected during verification. Please try this again.\n"
                     "The instrument is left in its bootloader; the update can be started "
                     "again.\n")),
                 qPrintable(text));
        QCOMPARE(prompter.lastText(),
                 QStringLiteral("The contents of the chip do not match the contents of the file."));
        text.clear();
        // A second run against the same simulator returns 0, as the failure's last line said it
        // could.
        QCOMPARE(failing.run(out), 0);

        // A refused image: exit status 1, the reason shown, nothing sent.
        QVERIFY(test::writeFile(path, ":0400000001020304F2\n"));
        text.clear();
        FirmwareUpdateCommand refused(sim.path(), path, prompter);
        QCOMPARE(refused.run(out), 1);
        QCOMPARE(text, QStringLiteral("Could not load firmware file '%1'\n").arg(path));
        // The prompter gets the loader's reason, while the printed line only names the file.
        QCOMPARE(prompter.lastText(),
                 QStringLiteral("End of file found before encountering EOF record."));
    }
};

QTEST_GUILESS_MAIN(TestFirmwareCommands)
#include "tst_firmware_commands.moc"
