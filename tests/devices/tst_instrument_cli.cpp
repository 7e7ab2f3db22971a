/*
 * Runs helixor-cli's instrument subcommand as a separate process against a SimProcess instrument
 * that each test starts for itself, then checks the exit code, standard output and standard error.
 * Simulator options set stored values or inject faults, and the simulator's path is passed through
 * --port. runCli is the single way every test runs the program, and it blocks until the process
 * ends. The exit codes seen here are 0 for success, 1 for a failed operation and 2 for a command
 * line the program refuses.
 */
#include "devices/SimProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using helixor::test::SimProcess;

// helixor-cli instrument, run the way a service person runs it.
class TestInstrumentCli : public QObject
{
    Q_OBJECT

    static QString cli()
    {
        // The executable is looked up under the directory named by HELIXOR_BINARY_DIR; if that
        // variable is unset, the path starts at the file system root.
        return qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/cli/helixor-cli");
    }
    // One finished run: the exit code, with the two output streams kept apart so tests can check
    // which stream a message lands on.
    struct Result {
        int code;
        QByteArray out;
        QByteArray err;
    };
    // Waits up to 20 s for the program to end. A run that times out or never starts yields code -1
    // with empty output, which no test expects, so the next QCOMPARE on the code fails instead of
    // the test hanging. Both streams are read only after the process has ended.
    static Result runCli(const QStringList &args)
    {
        QProcess p;
        p.start(cli(), args);
        if (!p.waitForFinished(20000))
            return {-1, {}, {}};
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

private slots:
    void infoAsJson()
    {
        // The serial, calibration date and probe type are set so each reported field can be traced
        // to its input: serial 5 comes back as serialNumber 5 and as unit id A000005, and the date
        // comes back in the same ISO form.
        SimProcess sim;
        QVERIFY2(sim.start({QStringLiteral("--serial"), QStringLiteral("5"),
                            QStringLiteral("--cal-date"), QStringLiteral("2024-05-01T10:30:00"),
                            QStringLiteral("--probe-type"), QStringLiteral("3")}),
                 qPrintable(sim.error()));
        const Result r = runCli({QStringLiteral("instrument"), QStringLiteral("--port"), sim.path(),
                                 QStringLiteral("--json"), QStringLiteral("info")});
        QCOMPARE(r.code, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value("identification").toString(), QStringLiteral("Helixor XP v2.1.0.3"));
        QCOMPARE(o.value("firmwareVersion").toInt(), 2103);
        QCOMPARE(o.value("unitId").toString(), QStringLiteral("A000005"));
        QCOMPARE(o.value("serialNumber").toInt(), 5);
        QCOMPARE(o.value("flashCycles").toInt(), 3);
        QCOMPARE(o.value("probeTypeText").toString(), QStringLiteral("Magnetic Probe, Speed: HS"));
        QCOMPARE(o.value("calibrationDate").toString(), QStringLiteral("2024-05-01T10:30:00"));
        // Only a lower bound is checked; 360000 s is 100 hours.
        QVERIFY(o.value("onTimeSeconds").toInt() >= 360000);
    }

    void infoAsTextAndSend()
    {
        SimProcess sim;
        // With no options the simulator keeps its defaults, which give unit id A001234 and no
        // stored calibration date. The text labels are padded to one column, so the spaces are
        // part of the match.
        QVERIFY(sim.start({}));
        Result r = runCli({QStringLiteral("instrument"), QStringLiteral("--port"), sim.path(),
                           QStringLiteral("info")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("Unit id:          A001234\n"));
        QVERIFY(r.out.contains("Calibration date: none stored\n"));

        // send issues one raw command with a typed argument; in text form only the reply is
        // printed, as a single line.
        r = runCli({QStringLiteral("instrument"), QStringLiteral("--port"), sim.path(),
                    QStringLiteral("send"), QStringLiteral("Y"), QStringLiteral("--word"),
                    QStringLiteral("8")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QByteArray("y=0000\n"));
        // --long takes a decimal number and shows it as eight hex digits: 34952533 is 0x02155555,
        // so the argument reads 02155555, and the reply carries the same digits after a lower-case
        // c.
        r = runCli({QStringLiteral("instrument"), QStringLiteral("--port"), sim.path(),
                    QStringLiteral("--json"), QStringLiteral("send"), QStringLiteral("C1"),
                    QStringLiteral("--long"), QStringLiteral("34952533")});
        QCOMPARE(r.code, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value("argument").toString(), QStringLiteral("02155555"));
        QCOMPARE(o.value("reply").toString(), QStringLiteral("c02155555"));
    }

    // A reply the instrument's checks refuse is shown as unknown, never as a
    // value (serial 65535), and fails the command with its reason.
    void refusedRepliesFailInfo_data()
    {
        // Each row starts the simulator with one fault option. It names the reason expected on
        // standard error and the text-output lines that must read unknown.
        QTest::addColumn<QStringList>("fault");
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<QByteArray>("unknown"); // the line that shows no value
        QTest::newRow("garbled serial number")
            << QStringList{"--garbage", "P"}
            << QByteArray("The Helixor unit gave wrong reply to 'P' command.")
            << QByteArray("Serial number:    unknown\nUnit id:          unknown\n");
        QTest::newRow("stored words unanswered")
            << QStringList{"--no-reply", "Y"}
            << QByteArray("The Helixor unit did not respond to 'Y' command.")
            << QByteArray("Calibration date: unknown\n");
        // For this row only the part of the message that names the command is matched.
        QTest::newRow("garbled identification")
            << QStringList{"--garbage", "I"} << QByteArray("'I' command")
            << QByteArray("Identification:   unknown\n");
    }
    void refusedRepliesFailInfo()
    {
        QFETCH(QStringList, fault);
        QFETCH(QByteArray, reason);
        QFETCH(QByteArray, unknown);
        SimProcess sim;
        QVERIFY2(sim.start(fault), qPrintable(sim.error()));
        const Result r = runCli({QStringLiteral("instrument"), QStringLiteral("--port"), sim.path(),
                                 QStringLiteral("info")});
        // The command exits with 1, yet standard output still carries the field lines, with the
        // refused ones shown as unknown. A refused serial number must not surface as 65535
        // anywhere.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(reason), r.err.constData());
        QVERIFY2(r.out.contains(unknown), r.out.constData());
        QVERIFY(!r.out.contains("65535"));
    }

    void sweepAsJsonAndExport()
    {
        SimProcess sim;
        // A noise level of 0 makes the sweep values repeatable, so exact counts can be compared.
        QVERIFY(sim.start({QStringLiteral("--sweep-noise"), QStringLiteral("0")}));
        // 201 points from 150000 to 170000 Hz are 100 Hz apart: (170000 - 150000) / 200 = 100.
        Result r =
            runCli({QStringLiteral("instrument"), QStringLiteral("--port"), sim.path(),
                    QStringLiteral("--json"), QStringLiteral("sweep"), QStringLiteral("--from"),
                    QStringLiteral("150000"), QStringLiteral("--to"), QStringLiteral("170000"),
                    QStringLiteral("--points"), QStringLiteral("201")});
        QCOMPARE(r.code, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value("points").toInt(), 201);
        QCOMPARE(o.value("values").toArray().size(), 201);
        // The simulated resonance is at 160 kHz: 400 counts under the 900 level.
        const QJsonObject minimum = o.value("minimum").toObject();
        // (points 100 Hz apart round to the same 400 counts within 200 Hz of it)
        QVERIFY(qAbs(minimum.value("frequency").toInt() - 160000) <= 200);
        QCOMPARE(minimum.value("value").toInt(), 400);

        // Without --from and --to the default range is used. The three CSV lines show that it runs
        // from 100000 to 250000 Hz in steps of 75000 Hz, each line written as frequency,value. The
        // temporary directory removes the file when the test ends.
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("sweep.csv"));
        r = runCli({QStringLiteral("instrument"), QStringLiteral("--port"), sim.path(),
                    QStringLiteral("sweep"), QStringLiteral("--csv"), csv,
                    QStringLiteral("--points"), QStringLiteral("3")});
        QCOMPARE(r.code, 0);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("100000,895\n175000,831\n250000,898\n"));
    }

    // The service bench programs a unit and reads the result back.
    void programming()
    {
        SimProcess sim;
        QVERIFY(sim.start({}));
        // The prefix shared by every command aimed at this simulator.
        const QStringList port{QStringLiteral("instrument"), QStringLiteral("--port"), sim.path()};
        Result r =
            runCli(port + QStringList{QStringLiteral("program-serial"), QStringLiteral("123")});
        QCOMPARE(r.code, 0);
        // Serial 123 is reported back as unit id A00123.
        QCOMPARE(r.out, QByteArray("OK: A00123\n"));
        r = runCli(port + QStringList{QStringLiteral("program-flash-cycles"), QStringLiteral("9")});
        QCOMPARE(r.code, 0);
        // program-date takes no argument, so the read-back below only checks that some date is now
        // stored, not which one.
        r = runCli(port + QStringList{QStringLiteral("program-date")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith("Successfully programmed calibration date: "), r.out.constData());
        // The read-back runs in a new process, so the values come from the simulator and not from
        // any state kept in the CLI.
        r = runCli(port + QStringList{QStringLiteral("--json"), QStringLiteral("info")});
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value("serialNumber").toInt(), 123);
        QCOMPARE(o.value("flashCycles").toInt(), 9);
        QVERIFY(!o.value("calibrationDate").isNull());

        // With the R command ignored, programming leaves serial 7 in place. The CLI then names the
        // id it asked for (A00123) and the id read back (A00007), prints nothing on standard
        // output and exits with 1.
        SimProcess stubborn;
        QVERIFY(stubborn.start({QStringLiteral("--serial"), QStringLiteral("7"),
                                QStringLiteral("--ignore"), QStringLiteral("R")}));
        r = runCli({QStringLiteral("instrument"), QStringLiteral("--port"), stubborn.path(),
                    QStringLiteral("program-serial"), QStringLiteral("123")});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QByteArray());
        QVERIFY2(r.err.contains("Error programming serial number.\n"
                                "Failed on: A00123, retured: A00007\n"),
                 r.err.constData());
        // 65536 is one past the largest 16-bit value and is refused with exit 2, the same code
        // used for the command-line errors below.
        r = runCli({QStringLiteral("instrument"), QStringLiteral("--port"), stubborn.path(),
                    QStringLiteral("program-serial"), QStringLiteral("65536")});
        QCOMPARE(r.code, 2);
    }

    void failuresAndUsage()
    {
        // No simulator is needed here: opening a path with no device fails with exit 1, and the
        // message ends with the system's error text.
        Result r = runCli({QStringLiteral("instrument"), QStringLiteral("--port"),
                           QStringLiteral("/nonexistent/port"), QStringLiteral("info")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("Error opening communications port. No such file or directory"));

        SimProcess sim;
        QVERIFY(sim.start({QStringLiteral("--no-reply"), QStringLiteral("T")}));
        r = runCli({QStringLiteral("instrument"), QStringLiteral("--port"), sim.path(),
                    QStringLiteral("info")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("Unable to connect to Helixor.")); // asked, answered No

        // send without --port, and instrument without a subcommand, are both refused as
        // command-line errors with exit 2.
        r = runCli({QStringLiteral("instrument"), QStringLiteral("send"), QStringLiteral("=?")});
        QCOMPARE(r.code, 2);
        r = runCli({QStringLiteral("instrument")});
        QCOMPARE(r.code, 2);
    }
};

QTEST_GUILESS_MAIN(TestInstrumentCli)
#include "tst_instrument_cli.moc"
