/*
 * Tests the CHelixorXP serial link against the simulated instrument, command by command and in
 * streaming mode. run() performs each Op the way the application calls it. Rig starts the
 * simulator and shortens the link's waits. The data-driven tests turn on one simulator fault per
 * row (no reply, garbage, wrong case, an unplugged cable) and compare the prompter's messages with
 * the texts built by the helper functions. Further tests cover Connect's firmware check and update
 * offer, open errors and the exclusive port, line reading, the calibration date and serial number,
 * and the 5-byte frames of the stream.
 */
#include "devices/CHelixorXP.h"
#include "devices/HelixorProtocol.h"
#include "devices/SampleFrame.h"
#include "devices/SimProcess.h"

#include "core/MonotonicClock.h"
#include "support/ScriptedPrompter.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace helixor;
using helixor::test::SimProcess;

namespace
{

// The operations of the command table, run the way the application calls them.
enum class Op {
    // Some operations send two commands: CalRegisters reads J1 and J2, WriteWord writes with W and
    // reads back with Y, ProgramFlash programs with F and reads back with F1.
    OnTime,
    FlashCycles,
    ProbeType,
    CalRegisters,
    Oscillator,
    PositionSensor,
    GainHigh,
    GainLow,
    Frequency1,
    Frequency2,
    Frequency3,
    StoredWord,
    WriteWord,
    ProgramFlash,
    UnitId,
    Firmware,
    Identification,
    Sweep,
    PositionMode
};

// Runs one operation; `value` gets what it read, as text.
bool run(CHelixorXP &xp, Op op, QString &value)
{
    // All outputs start at zero, so a failed read yields "0" as its text. GainHigh, GainLow and
    // PositionMode leave value untouched, and so does a failed sweep.
    quint32 a = 0, b = 0;
    quint16 w = 0;
    int n0 = 0, n1 = 0, n2 = 0, n3 = 0;
    bool ok = false;
    switch (op) {
    case Op::OnTime:
        ok = xp.ReadOnTime(a);
        value = QString::number(a);
        break;
    case Op::FlashCycles:
        ok = xp.ReadFlashCycles(a);
        value = QString::number(a);
        break;
    case Op::ProbeType:
        ok = xp.ReadProbeType(a);
        value = QString::number(a);
        break;
    case Op::CalRegisters:
        ok = xp.ReadCalibrationRegisters(a, b);
        value = QStringLiteral("%1,%2").arg(a).arg(b);
        break;
    case Op::Oscillator:
        ok = xp.ReadOscillator(w);
        value = QString::number(w);
        break;
    case Op::PositionSensor:
        ok = xp.ReadPositionSensor(n0, n1, n2, n3);
        value = QStringLiteral("%1,%2,%3,%4").arg(n0).arg(n1).arg(n2).arg(n3);
        break;
    case Op::GainHigh:
        ok = xp.SetGain(true);
        break;
    case Op::GainLow:
        ok = xp.SetGain(false);
        break;
    case Op::Frequency1:
    case Op::Frequency2:
    case Op::Frequency3: {
        // Maps Frequency1..3 to kinds 1..3. Each sets 150000 Hz, and value is the frequency the
        // link has stored for that kind.
        const int kind = op == Op::Frequency1 ? 1 : op == Op::Frequency2 ? 2 : 3;
        ok = xp.SetFrequency(kind, 150000.0);
        value = QString::number(xp.frequency(kind));
        break;
    }
    case Op::StoredWord:
        ok = xp.ReadStoredWord(8, w);
        value = QString::number(w);
        break;
    case Op::WriteWord:
        // The read-back is sent only if the write succeeded. 0xBEEF is expected back as 48879.
        ok = xp.WriteStoredWord(40, 0xBEEF) && xp.ReadStoredWord(40, w);
        value = QString::number(w);
        break;
    case Op::ProgramFlash:
        ok = xp.ProgramFlashCycles(77) && xp.ReadFlashCycles(a);
        value = QString::number(a);
        break;
    case Op::UnitId:
        value = xp.UnitId();
        // UnitId has no success flag, so an empty id counts as failure.
        ok = !value.isEmpty();
        break;
    case Op::Firmware:
        ok = xp.ReadFirmwareVersion();
        value = QString::number(xp.firmwareVersion());
        break;
    case Op::Identification:
        ok = xp.ReadIdentification(value);
        break;
    case Op::Sweep: {
        CFrequencySweepData data;
        // Sweeps from 100 kHz to 250 kHz in 400 points. The strict comparison keeps the first
        // point when several share the smallest value.
        ok = xp.Sweep(data, 100000.0, 250000.0, 400);
        if (ok) {
            int minAt = 0;
            for (int i = 1; i < data.pointCount(); ++i) {
                if (data.values[i] < data.values[minAt])
                    minAt = i;
            }
            value = QStringLiteral("%1 points, minimum at %2 Hz")
                        .arg(data.pointCount())
                        .arg(data.frequencyAt(minAt) / 1000 * 1000);
        }
        break;
    }
    case Op::PositionMode:
        ok = xp.SetPositionCalibrationMode(true);
        break;
    }
    return ok;
}

// These waits are all below the instrument's own 2000 ms, so a missing reply fails quickly.
// realTimeOutOnce and replyInPieces keep the default timing instead.
CHelixorXP::Timing fastTiming()
{
    CHelixorXP::Timing t;
    t.replyMs = 400;
    t.streamEchoMs = 250;
    t.slowEchoMs = 400;
    t.sweepMs = 500;
    t.stopPauseMs = 20;
    t.writeTimeoutMs = 200;
    return t;
}

// One simulated unit and the link to it.
struct Rig {
    SimProcess sim;
    ScriptedPrompter prompter;
    CHelixorXP xp{prompter};

    // Pass fast=false to keep the link's default timing.
    bool start(const QStringList &options, bool fast = true)
    {
        if (!sim.start(options))
            return false;
        xp.SetPortName(sim.path());
        if (fast)
            xp.setTiming(fastTiming());
        return true;
    }
    // Opens the link with the full check sequence and forgets its messages.
    bool connect()
    {
        const bool ok = xp.Connect();
        prompter.clear();
        return ok;
    }
};

// The message for a command that got no reply, with the command text as shown to the user.
QString didNotRespond(const char *cmd)
{
    return QStringLiteral("The Helixor unit did not respond to '%1' command.").arg(cmd);
}
// The message for a command whose reply was not the expected one.
QString wrongReply(const char *cmd)
{
    return QStringLiteral("The Helixor unit gave wrong reply to '%1' command.").arg(cmd);
}
// Takes bytes so that the guarded commands kW and kF appear exactly as sent; they are read as
// Latin-1.
QString unableToSend(const QByteArray &cmd)
{
    return QStringLiteral("Unable to send '%1' command to Helixor unit.")
        .arg(QString::fromLatin1(cmd));
}

// The full W and F commands with their guards, as they appear in error messages.
const QByteArray kW = protocol::guardedCommand('W', protocol::kStoreGuard);
const QByteArray kF = protocol::guardedCommand('F', protocol::kFlashCountGuard);

} // namespace

// Lets Op be used as a QTest data column.
Q_DECLARE_METATYPE(Op)

class TestHelixorXP : public QObject
{
    Q_OBJECT
private slots:
    // Each row is named after the commands it sends. The expected values are the simulator's
    // defaults, for example serial 1234 giving "A001234" and firmware 2103.
    void goodReplies_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<QString>("expected"); // empty: only success is checked
        QTest::newRow("F1") << Op::FlashCycles << "3";
        QTest::newRow("D") << Op::ProbeType << "2";
        QTest::newRow("J1 J2") << Op::CalRegisters << "4660,22136";
        QTest::newRow("G") << Op::Oscillator << "512";
        QTest::newRow("N") << Op::PositionSensor << "300,3548,2048,4095";
        QTest::newRow("K0") << Op::GainHigh << "";
        QTest::newRow("K1") << Op::GainLow << "";
        QTest::newRow("C1") << Op::Frequency1 << "150000";
        QTest::newRow("C2") << Op::Frequency2 << "150000";
        QTest::newRow("C3") << Op::Frequency3 << "150000";
        QTest::newRow("Y") << Op::StoredWord << "0";
        QTest::newRow("W Y") << Op::WriteWord << "48879";
        QTest::newRow("F") << Op::ProgramFlash << "77";
        QTest::newRow("P") << Op::UnitId << "A001234";
        QTest::newRow("V") << Op::Firmware << "2103";
        QTest::newRow("I") << Op::Identification << "Helixor XP v2.1.0.3";
        QTest::newRow("Z") << Op::Sweep << "400 points, minimum at 160000 Hz";
        QTest::newRow("A") << Op::PositionMode << "";
    }
    void goodReplies()
    {
        QFETCH(Op, op);
        QFETCH(QString, expected);
        Rig rig;
        // QVERIFY2 shows the simulator's own error if it failed to start.
        QVERIFY2(rig.start({}), qPrintable(rig.sim.error()));
        QVERIFY(rig.connect());
        QString value;
        QVERIFY(run(rig.xp, op, value));
        if (!expected.isEmpty())
            QCOMPARE(value, expected);
        // A good reply raises no message at all.
        QCOMPARE(rig.prompter.texts(), QStringList());
    }

    void onTimeCountsUp()
    {
        Rig rig;
        // "--on-time 60" starts the counter at 60 s. The upper bound of 70 allows for the time
        // between the simulator starting and the read.
        QVERIFY(rig.start({QStringLiteral("--on-time"), QStringLiteral("60")}));
        quint32 seconds = 0;
        QVERIFY(rig.xp.ReadOnTime(seconds));
        QVERIFY(seconds >= 60 && seconds < 70);
        QCOMPARE(rig.xp.ReadSerialNumber(false), quint16(1234)); // kept by the connect
    }

    // The simulator options take the command letters they apply to. Each entry in rows yields a
    // no-reply row and a garbage row. shown differs from cmd only for F, whose message shows the
    // guarded bytes kF.
    void commandErrors_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("command");
        QTest::addColumn<Op>("op");
        QTest::addColumn<QStringList>("messages");
        const QString none = QStringLiteral("--no-reply");
        const QString garbage = QStringLiteral("--garbage");
        const QString upper = QStringLiteral("--wrong-case");
        struct Row {
            const char *cmd;
            Op op;
            const char *shown; // command text in the message
        };
        const Row rows[] = {
            {"O", Op::OnTime, "O"},         {"F1", Op::FlashCycles, "F1"},
            {"D", Op::ProbeType, "D"},      {"J1", Op::CalRegisters, "J1"},
            {"J2", Op::CalRegisters, "J2"}, {"G", Op::Oscillator, "G"},
            {"N", Op::PositionSensor, "N"}, {"K0", Op::GainHigh, "K0"},
            {"K1", Op::GainLow, "K1"},      {"C1", Op::Frequency1, "C1"},
            {"C2", Op::Frequency2, "C2"},   {"C3", Op::Frequency3, "C3"},
            {"Y", Op::StoredWord, "Y"},     {"F", Op::ProgramFlash, kF.constData()},
            {"A", Op::PositionMode, "A"},   {"P", Op::UnitId, "P"},
        };
        for (const Row &r : rows) {
            QTest::addRow("no reply %s", r.cmd)
                << none << r.cmd << r.op << QStringList{didNotRespond(r.shown)};
            QTest::addRow("garbage %s", r.cmd)
                << garbage << r.cmd << r.op << QStringList{wrongReply(r.shown)};
        }
        // Upper case where the reply repeats the command.
        for (const Row &r : {rows[0], rows[1], rows[3], rows[7], rows[12]})
            QTest::addRow("upper case %s", r.cmd)
                << upper << r.cmd << r.op << QStringList{wrongReply(r.shown)};
        // The read-back of a stored-word write fails like any "Y".
        QTest::newRow("no reply W read-back")
            << none << "Y" << Op::WriteWord << QStringList{didNotRespond("Y")};
        // These report nothing themselves.
        QTest::newRow("garbage I") << garbage << "I" << Op::Identification << QStringList{};
        QTest::newRow("no reply Z") << none << "Z" << Op::Sweep << QStringList{};
    }
    void commandErrors()
    {
        QFETCH(QString, fault);
        QFETCH(QString, command);
        QFETCH(Op, op);
        QFETCH(QStringList, messages);
        Rig rig;
        // The fault option is followed by the command it affects.
        QVERIFY(rig.start({fault, command}));
        QVERIFY(rig.connect());
        QString value;
        QVERIFY(!run(rig.xp, op, value));
        QCOMPARE(rig.prompter.texts(), messages);
        // The purge after the error leaves a clean line for the next command.
        quint32 type = 0;
        // The D read must succeed afterwards, except in the rows where D itself is the faulted
        // command.
        QVERIFY(rig.xp.ReadProbeType(type) || command == QLatin1String("D"));
    }

    void shortWrites_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("O") << Op::OnTime << QByteArray("O");
        QTest::newRow("F1") << Op::FlashCycles << QByteArray("F1");
        QTest::newRow("D") << Op::ProbeType << QByteArray("D");
        QTest::newRow("J1") << Op::CalRegisters << QByteArray("J1");
        QTest::newRow("G") << Op::Oscillator << QByteArray("G");
        QTest::newRow("N") << Op::PositionSensor << QByteArray("N");
        QTest::newRow("K0") << Op::GainHigh << QByteArray("K0");
        QTest::newRow("C2") << Op::Frequency2 << QByteArray("C2");
        // A sweep starts by sending C1, so its failure names C1.
        QTest::newRow("Z") << Op::Sweep << QByteArray("C1");
        QTest::newRow("Y") << Op::StoredWord << QByteArray("Y");
        QTest::newRow("W") << Op::WriteWord << kW;
        QTest::newRow("F") << Op::ProgramFlash << kF;
        QTest::newRow("P") << Op::UnitId << QByteArray("P");
        QTest::newRow("A") << Op::PositionMode << QByteArray("A");
    }
    void shortWrites()
    {
        QFETCH(Op, op);
        QFETCH(QByteArray, shown);
        Rig rig;
        QVERIFY(rig.start({}));
        QVERIFY(rig.connect());
        // The cable is pulled after a good connect, so the first command of each operation fails
        // to send and is the one named in the message.
        QVERIFY(rig.sim.unplug());
        QString value;
        QVERIFY(!run(rig.xp, op, value));
        QCOMPARE(rig.prompter.texts(), QStringList{unableToSend(shown)});
    }

    void realTimeOutOnce()
    {
        // The one test that waits out the instrument's own 2000 ms.
        Rig rig;
        // Default timing, so the link waits as long as the instrument does.
        QVERIFY(rig.start({QStringLiteral("--no-reply"), QStringLiteral("O")}, false));
        QVERIFY(rig.connect());
        QElapsedTimer timer;
        timer.start();
        quint32 seconds = 0;
        QVERIFY(!rig.xp.ReadOnTime(seconds));
        // The unit's wait and this timer read the clock at slightly different
        // moments, each rounded to milliseconds.
        QVERIFY2(timer.elapsed() >= 1990 && timer.elapsed() < 3000,
                 qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(rig.prompter.texts(), QStringList{didNotRespond("O")});
    }

    void connectChecksFirmware_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0.2.0.0") << "0.2.0.0" << false;
        QTest::newRow("0.2.0.1") << "0.2.0.1" << true;
    }
    void connectChecksFirmware()
    {
        QFETCH(QString, firmware);
        QFETCH(bool, accepted);
        Rig rig;
        int updates = 0;
        rig.xp.setFirmwareUpdateHandler([&] { ++updates; });
        QVERIFY(rig.start({QStringLiteral("--firmware"), firmware, QStringLiteral("--serial"),
                           QStringLiteral("5")}));
        // A refused connect leaves the port closed, yet the serial number 5 has been read in both
        // rows.
        QCOMPARE(rig.xp.Connect(), accepted);
        QCOMPARE(rig.xp.isPortOpen(), accepted);
        QCOMPARE(rig.xp.serialNumber(), 5);
        if (accepted) {
            QCOMPARE(rig.prompter.texts(), QStringList());
            QCOMPARE(rig.xp.firmwareVersion(), 201);
            // The unit id is "A" and the serial number padded to six digits: 5 gives "A000005",
            // 4321 gives "A004321".
            QCOMPARE(rig.xp.UnitId(), QStringLiteral("A000005"));
            QCOMPARE(updates, 0);
        } else {
            QCOMPARE(rig.prompter.texts(),
                     QStringList{QStringLiteral(
                         "The firmware version '200' of Helixor device needs to be upgraded to "
                         "version '201' before continuing. Please update the firmware.")});
            // A refused firmware version calls the update handler exactly once.
            QCOMPARE(updates, 1);
        }
    }

    void connectOffersFirmwareUpdate_data()
    {
        QTest::addColumn<QString>("silent");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        const QString unable = QStringLiteral(
            "Unable to connect to Helixor. It is likely that either Helixor is not connected to "
            "the computer or the COM port specified in Preferences is not the COM port to which "
            "Helixor is connected. In an extremely rare case that you aborted a firmware update "
            "operation it is likely that Helixor firmware is corrupted. Would you like to try to "
            "upload latest firmware to Helixor? (Please answer No if you did not abort a firmware "
            "update operation.)");
        const QString noVersion = QStringLiteral(
            "Unable to get firmware version of the device. It is likely that either Helixor is "
            "not connected to the computer or the COM port specified in Preferences is not the "
            "COM port to which Helixor is connected. In an extremely rare case that you aborted "
            "a firmware update operation it is likely that Helixor firmware is corrupted. Would "
            "you like to try to upload latest firmware to Helixor? (Please answer No if you did "
            "not abort a firmware update operation.)");
        // The command that gets no reply decides the question: a missing T reply asks with the
        // connection text, a missing V reply with the version text.
        QTest::newRow("no T, yes") << "T" << true << unable;
        QTest::newRow("no T, no") << "T" << false << unable;
        QTest::newRow("no V, yes") << "V" << true << noVersion;
    }
    void connectOffersFirmwareUpdate()
    {
        QFETCH(QString, silent);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        Rig rig;
        int updates = 0;
        rig.xp.setFirmwareUpdateHandler([&] { ++updates; });
        QVERIFY(rig.start({QStringLiteral("--no-reply"), silent}));
        // Queues the single answer that the prompter gives to Connect's question.
        rig.prompter.script({yes ? Prompter::Answer::Yes : Prompter::Answer::No});
        QVERIFY(!rig.xp.Connect());
        QCOMPARE(rig.prompter.texts(), QStringList{question});
        // Only a Yes calls the update handler.
        QCOMPARE(updates, yes ? 1 : 0);
        QVERIFY(!rig.xp.isPortOpen());
        // Without an update window a Yes does nothing else.
        CHelixorXP bare(rig.prompter);
        bare.SetPortName(rig.sim.path());
        bare.setTiming(fastTiming());
        rig.prompter.clear();
        QVERIFY(!bare.Connect());
        QCOMPARE(rig.prompter.texts(), QStringList{question});
    }

    void openErrors()
    {
        ScriptedPrompter prompter;
        CHelixorXP xp(prompter);
        xp.SetPortName(QStringLiteral("/nonexistent/helixor-port"));
        int error = 0;
        // The returned error is the errno value, here ENOENT for a missing device path.
        QVERIFY(!xp.OpenPort(38400, error, false, false));
        QCOMPARE(error, ENOENT);
        // Each failed open leaves a message: one from OpenPort and one from Connect, both with the
        // system's error text.
        QVERIFY(!xp.Connect()); // an open error asks nothing more
        QCOMPARE(prompter.texts(),
                 QStringList(2, QStringLiteral("Error opening communications port. No such file or "
                                               "directory")));

        // The port is exclusive: a second link to the same unit is refused.
        Rig rig;
        QVERIFY(rig.start({}));
        QVERIFY(rig.connect());
        ScriptedPrompter other;
        CHelixorXP second(other);
        second.SetPortName(rig.sim.path());
        QVERIFY(!second.Connect());
        // The second link is refused with the busy error while the first holds the port.
        QCOMPARE(other.texts(), QStringList{QStringLiteral(
                                    "Error opening communications port. Device or resource busy")});
        // Closing hands the port over.
        QVERIFY(rig.xp.ClosePort());
        // The fast timing is set only now, so the refused attempt above ran with the default
        // timing.
        second.setTiming(fastTiming());
        QVERIFY(second.Connect());
    }

    void unknownFrequencyKindAndStoredFrequency()
    {
        Rig rig;
        QVERIFY(rig.start({QStringLiteral("--garbage"), QStringLiteral("C1")}));
        QVERIFY(rig.connect());
        // Kind 4 is outside 1..3 and gets its own message.
        QVERIFY(!rig.xp.SetFrequency(4, 1000.0));
        QCOMPARE(rig.prompter.lastText(),
                 QStringLiteral("Unknown frequency type in SetFrequency() function."));
        // Stored before the reply is refused.
        QVERIFY(!rig.xp.SetFrequency(1, 100000.0));
        // Even when C1's reply is garbage, the new frequency is kept.
        QCOMPARE(rig.xp.frequency(1), 100000.0);
        QCOMPARE(rig.prompter.lastText(), wrongReply("C1"));
    }

    void frequencyCommandCarriesTuningWord()
    {
        // The simulator echoes the tuning word it received; a match proves
        // the four argument bytes 02 15 55 55 went out after "C1".
        Rig rig;
        QVERIFY(rig.start({}));
        QVERIFY(rig.connect());
        QVERIFY(rig.xp.SendCommandLong("C1", quint32(protocol::tuningWord(100000.0))));
        // ReadLine returns the reply without its line end.
        QCOMPARE(rig.xp.ReadLine(1000), QByteArray("c02155555"));
        QVERIFY(rig.xp.SetFrequency(1, 100000.0));
        QCOMPARE(rig.xp.frequency(1), 100000.0);
    }

    void replyInPieces()
    {
        Rig rig;
        // The reply arrives split into pieces with a pause between them, and ReadLine must join
        // them. Default timing gives the pieces time to arrive.
        QVERIFY(rig.start({QStringLiteral("--pieces"), QStringLiteral("2,15")}, false));
        QVERIFY(rig.connect());
        quint32 type = 0;
        QVERIFY(rig.xp.ReadProbeType(type));
        QCOMPARE(type, 2u);
        QCOMPARE(rig.prompter.texts(), QStringList());
    }

    void bytesAfterLineEndStayForNextRead()
    {
        Rig rig;
        QVERIFY(rig.start({QStringLiteral("--extra-line"), QStringLiteral("O=next line")}));
        QVERIFY(rig.connect());
        QVERIFY(rig.xp.SendCommand("O"));
        QVERIFY(rig.xp.ReadLine(1000).startsWith("o=000"));
        // The extra line sent after O's reply is returned by the next ReadLine.
        QCOMPARE(rig.xp.ReadLine(1000), QByteArray("next line"));
        // With nothing left, ReadLine gives an empty array after its 50 ms wait.
        QCOMPARE(rig.xp.ReadLine(50), QByteArray());
    }

    void calibrationDate()
    {
        Rig rig;
        // The simulator is seeded with a date, which must read back as the same date and time.
        QVERIFY(rig.start({QStringLiteral("--cal-date"), QStringLiteral("2024-05-01T10:30:00")}));
        QVERIFY(rig.connect());
        DateValue date;
        QVERIFY(rig.xp.ReadCalibrationDate(date));
        QVERIFY(date.isValid());
        QCOMPARE(date.toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(10, 30)));

        // A fractional day value must survive the write and read unchanged.
        const DateValue written = DateValue::fromDays(46000.123456789);
        QVERIFY(rig.xp.WriteCalibrationDate(written));
        QVERIFY(rig.xp.ReadCalibrationDate(date));
        QCOMPARE(date, written);
        QCOMPARE(rig.prompter.texts(), QStringList());

        Rig blank;
        QVERIFY(blank.start({}));
        QVERIFY(blank.connect());
        // A unit with no calibration date reports failure and an invalid date, but no message.
        QVERIFY(!blank.xp.ReadCalibrationDate(date));
        QVERIFY(!date.isValid());
        QCOMPARE(blank.prompter.texts(), QStringList());
    }

    void programSerialNumber()
    {
        Rig rig;
        QVERIFY(rig.start({}));
        QVERIFY(rig.connect());
        rig.xp.ProgramSerialNumber(4321);
        // The new serial number must read back and must change the unit id to "A004321".
        QCOMPARE(rig.xp.ReadSerialNumber(true), quint16(4321));
        QCOMPARE(rig.xp.UnitId(), QStringLiteral("A004321"));
    }

    void closedPortIsLeftAlone()
    {
        ScriptedPrompter prompter;
        CHelixorXP xp(prompter);
        xp.SetPortName(QStringLiteral("/nonexistent/helixor-port"));
        // With the port never opened, StopStream still succeeds, ReadSerialNumber gives 0 and
        // nothing is reported.
        QVERIFY(xp.StopStream(false));
        QCOMPARE(xp.ReadSerialNumber(false), quint16(0));
        QVERIFY(!xp.isPortOpen());
        QCOMPARE(prompter.count(), 0);
    }

    void streamRunsAtLineRateAndStops()
    {
        Rig rig;
        QVERIFY(rig.start({QStringLiteral("--rpm"), QStringLiteral("120"),
                           QStringLiteral("--noise"), QStringLiteral("0"),
                           QStringLiteral("--crack"), QStringLiteral("90:200:20:3")}));
        // The full pause between the two "T": the first one's echo must be
        // in before the purge for the second one's to be the only reply.
        CHelixorXP::Timing t = fastTiming();
        t.stopPauseMs = 100;
        rig.xp.setTiming(t);
        QVERIFY(rig.xp.StartStream());
        // Half a second of frames: about 384 of them, the probe turning at
        // 2 revolutions a second and the crack visible near 90 degrees.
        std::array<quint8, 5> ring{};
        int filled = 0, frames = 0, peak = 0, peakAngle = -1;
        const qint64 end = monotonicMs() + 500;
        while (monotonicMs() < end) {
            quint8 byte = 0;
            if (rig.xp.port().readByte(byte) != SerialPort::ReadResult::Byte) {
                sleepMs(1);
                continue;
            }
            std::rotate(ring.begin(), ring.begin() + 1, ring.end());
            ring[4] = byte;
            ++filled;
            if (!(byte & 0x80) || filled < 5)
                continue;
            const SampleFrame f = SampleFrame::decode(ring);
            QVERIFY(f.probeOk);
            ++frames;
            // The angle comes from x and y within the range 548 to 3548 and is given in quarter
            // degrees; dividing by 4 yields whole degrees.
            const int q = quarterDegrees(positionAngleDegrees(f.x, f.y, 548, 3548, 548, 3548));
            if (f.signal > peak) {
                peak = f.signal;
                peakAngle = q / 4;
            }
        }
        // 300 to 450 frames bracket the roughly 384 expected in half a second.
        QVERIFY2(frames > 300 && frames < 450, qPrintable(QString::number(frames)));
        QVERIFY2(peak >= 498 && peak <= 500, qPrintable(QString::number(peak)));
        QVERIFY2(qAbs(peakAngle - 90) <= 1, qPrintable(QString::number(peakAngle)));
        QVERIFY(rig.xp.StopStream(false));
        // After StopStream nothing more arrives within 100 ms.
        QCOMPARE(rig.xp.ReadLine(100), QByteArray()); // nothing more arrives
    }

    void streamFaults()
    {
        Rig rig;
        // The probe is lost after 10 frames and the cable is pulled after 200 frames, so exactly
        // 10 frames are good and at most 190 are lost.
        QVERIFY(rig.start({QStringLiteral("--probe-lost-after"), QStringLiteral("10"),
                           QStringLiteral("--unplug-after"), QStringLiteral("200")}));
        QVERIFY(rig.xp.StartStream());
        int lost = 0, good = 0;
        std::array<quint8, 5> ring{};
        const qint64 end = monotonicMs() + 3000;
        while (monotonicMs() < end) {
            quint8 byte = 0;
            const SerialPort::ReadResult r = rig.xp.port().readByte(byte);
            if (r == SerialPort::ReadResult::Error)
                break; // the cable is out
            if (r == SerialPort::ReadResult::Nothing) {
                sleepMs(1);
                continue;
            }
            std::rotate(ring.begin(), ring.begin() + 1, ring.end());
            ring[4] = byte;
            if (byte & 0x80)
                (SampleFrame::decode(ring).probeOk ? good : lost)++;
        }
        QVERIFY(rig.sim.waitUnplugged());
        QCOMPARE(good, 10);
        QVERIFY(lost > 0 && lost <= 190);
        // The next command finds the line gone.
        QVERIFY(!rig.xp.SendCommand("O"));
        QCOMPARE(rig.prompter.lastText(), unableToSend("O"));
    }

    void streamStartFailsQuietlyAndOddErrorKinds()
    {
        Rig rig;
        QVERIFY(rig.start({QStringLiteral("--no-reply"), QStringLiteral("M")}));
        QVERIFY(rig.connect());
        // A stream start with no reply to M fails without any message.
        QVERIFY(!rig.xp.StartStream());
        QCOMPARE(rig.prompter.texts(), QStringList());
        // 7 is not an error kind that ReportCommandError knows, so it reports that fact and
        // returns false.
        QVERIFY(!rig.xp.ReportCommandError(7, "X"));
        QCOMPARE(rig.prompter.texts(),
                 QStringList{QStringLiteral("Invalid error type '7' for 'X' command. Please report "
                                            "this error to the manufacturer.")});
    }

    void lineNoiseGarblesFrames()
    {
        // A probe standing still over a quiet thread sends one frame over and
        // over; on a noisy line some of what arrives differs from it.
        auto frames = [](const QStringList &extra, int &differing) {
            Rig rig;
            if (!rig.start(QStringList{QStringLiteral("--rpm"), QStringLiteral("0"),
                                       QStringLiteral("--noise"), QStringLiteral("0")} +
                           extra) ||
                !rig.xp.StartStream())
                return -1;
            const QByteArray clean = SampleFrame::encodeBytes(300, 3548, 2048, true);
            QByteArray got;
            const qint64 end = monotonicMs() + 300;
            while (monotonicMs() < end) {
                quint8 b = 0;
                if (rig.xp.port().readByte(b) == SerialPort::ReadResult::Byte)
                    got.append(char(b));
                else
                    sleepMs(1);
            }
            differing = 0;
            for (qsizetype at = 0; at + 5 <= got.size(); at += 5)
                differing += got.mid(at, 5) != clean;
            return int(got.size());
        };
        int differing = 0;
        QVERIFY(frames({}, differing) > 500);
        QCOMPARE(differing, 0);
        QVERIFY(frames({QStringLiteral("--line-noise"), QStringLiteral("0.05")}, differing) > 0);
        QVERIFY(differing > 0);
        // A stalled stream simply falls silent.
        QVERIFY(frames({QStringLiteral("--stall-after"), QStringLiteral("20")}, differing) == 100);
    }

    void simulatorLinksItsLine()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("helixor-port"));
        Rig rig;
        // "--link" makes the simulator create a symlink to its line, which must point at
        // sim.path().
        QVERIFY(rig.start({QStringLiteral("--link"), link}));
        QCOMPARE(QFileInfo(link).symLinkTarget(), rig.sim.path());
        // The link works through the symlink exactly as through the line itself.
        rig.xp.SetPortName(link);
        QVERIFY(rig.connect());
        rig.sim.stop();
        QVERIFY(!QFileInfo::exists(link)); // the simulator cleans up after itself
    }
};

// No widgets are used, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestHelixorXP)
#include "tst_helixorxp.moc"
