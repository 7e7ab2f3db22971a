// The service tools against the simulated unit: the texts each shows, the
// programming round trips and their failures, and the terminal.
#include "devices/CHelixorXP.h"
#include "devices/InstrumentServiceTools.h"
#include "devices/SimProcess.h"
#include "support/ScriptedPrompter.h"

#include <QtTest>

using namespace helixor;

class TestServiceTools : public QObject
{
    Q_OBJECT

private slots:
    void readingTools_data();
    void readingTools();
    void programSerialNumber_data();
    void programSerialNumber();
    void programCalibrationDate_data();
    void programCalibrationDate();
    void flashCyclesAndFrequency();
    void terminal();
};

namespace
{
// One simulated unit with the tools over it; every tool must stop the stream
// first, so the stops are counted.
struct Bench {
    test::SimProcess sim;
    ScriptedPrompter prompter;
    CHelixorXP xp{prompter};
    int stops = 0;
    // Each tool call runs this callback to stop the stream; stops is declared before tools, so it
    // is already 0 when tools keeps the callback.
    InstrumentServiceTools tools{xp, prompter, [this] { ++stops; }};

    // Starts the simulator with the given options, shortens reply waits to 300 ms and the tools'
    // settle time to 0, then connects the instrument to the simulator's port; false if the
    // simulator or the connection fails.
    bool start(const QStringList &options)
    {
        if (!sim.start(options))
            return false;
        CHelixorXP::Timing t;
        t.replyMs = 300;
        xp.setTiming(t);
        tools.setSettleMs(0);
        xp.SetPortName(sim.path());
        return xp.Connect();
    }
};
} // namespace

void TestServiceTools::readingTools_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("text"); // a regular expression for the on-time

    // The simulator starts its on-time at 5000; the pattern allows up to 9 more seconds for the
    // time the test takes.
    QTest::newRow("on time") << QStringList{"--on-time", "5000"} << 0
                             << QStringLiteral("^Unit has been on for 500[0-9] seconds$");
    QTest::newRow("flash cycles") << QStringList{"--flash-cycles", "17"} << 1
                                  << QStringLiteral("^Unit has been reprogrammed 17 times$");
    QTest::newRow("serial number")
        << QStringList{"--serial", "4321"} << 2 << QStringLiteral("^Unit serial number is: 4321$");
    // The date given to the simulator in ISO form is shown as month-day-year with the time.
    QTest::newRow("calibration date") << QStringList{"--cal-date", "2021-03-04T05:06:07"} << 3
                                      << QStringLiteral("^Unit calibration date: 03-04-2021 "
                                                        "05:06:07$");
    // Without --cal-date the unit has no date to report, and the tool shows an error text instead.
    QTest::newRow("no calibration date") << QStringList{} << 3
                                         << QStringLiteral("^Error retrieving calibration "
                                                           "date\\.$");
}

void TestServiceTools::readingTools()
{
    QFETCH(QStringList, options);
    QFETCH(int, tool);
    QFETCH(QString, text);
    Bench b;
    QVERIFY2(b.start(options), qPrintable(b.sim.error()));
    // Tools 0 to 2 as listed; any other number runs the calibration date tool.
    switch (tool) {
    case 0:
        b.tools.showOnTime();
        break;
    case 1:
        b.tools.showFlashCycles();
        break;
    case 2:
        b.tools.showSerialNumber();
        break;
    default:
        b.tools.showCalibrationDate();
        break;
    }
    // Every reading tool stops the stream once and shows exactly one text.
    QCOMPARE(b.stops, 1);
    QCOMPARE(b.prompter.count(), 1);
    QVERIFY2(QRegularExpression(text).match(b.prompter.lastText()).hasMatch(),
             qPrintable(b.prompter.lastText()));
}

void TestServiceTools::programSerialNumber_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("programmed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("message");

    // The unit starts with serial 7; programming 123 succeeds in the A00 form, the next number
    // offered is 124 and no message is shown.
    QTest::newRow("taken") << QStringList{"--serial", "7"} << true << QStringLiteral("OK: A00123")
                           << 124 << QString();
    // --ignore R makes the unit keep serial 7, so the read-back differs: the text shows both
    // numbers, next stays 123 and an error is shown.
    QTest::newRow("unit keeps its number")
        << QStringList{"--serial", "7", "--ignore", "R"} << false
        << QStringLiteral("Failed on: A00123, retured: A00007") << 123
        << QStringLiteral("Error programming serial number.");
}

void TestServiceTools::programSerialNumber()
{
    QFETCH(QStringList, options);
    QFETCH(bool, programmed);
    QFETCH(QString, result);
    QFETCH(int, next);
    QFETCH(QString, message);
    Bench b;
    QVERIFY2(b.start(options), qPrintable(b.sim.error()));
    const InstrumentServiceTools::SerialResult r = b.tools.programSerialNumber(123);
    QCOMPARE(r.programmed, programmed);
    QCOMPARE(r.text, result);
    QCOMPARE(int(r.next), next);
    QCOMPARE(b.prompter.lastText(), message);
    QCOMPARE(b.stops, 1);
    // The dialog stays open for the next unit: a second round goes on.
    if (programmed)
        QCOMPARE(b.tools.programSerialNumber(r.next).text, QStringLiteral("OK: A00124"));
}

void TestServiceTools::programCalibrationDate_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("programmed");
    QTest::addColumn<QString>("message");

    // With no options the written date reads back and is shown as month-day-year with the time.
    QTest::newRow("read back") << QStringList{} << true
                               << QStringLiteral("Successfully programmed calibration date: "
                                                 "12-14-2026 09:30:15");
    // The unit checks every stored word by reading it back: one that does
    // not take the write fails the programming before any read of the date.
    QTest::newRow("write not taken")
        << QStringList{"--cal-date", "2020-01-01", "--ignore", "W"} << false
        << QStringLiteral("Error programming calibration date.");
}

void TestServiceTools::programCalibrationDate()
{
    QFETCH(QStringList, options);
    QFETCH(bool, programmed);
    QFETCH(QString, message);
    Bench b;
    QVERIFY2(b.start(options), qPrintable(b.sim.error()));
    // A fixed date, so the expected text can be compared exactly.
    const DateValue now = DateValue::fromDateTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15)));
    QCOMPARE(b.tools.programCalibrationDate(now), programmed);
    QCOMPARE(b.prompter.lastText(), message);
}

void TestServiceTools::flashCyclesAndFrequency()
{
    Bench b;
    QVERIFY2(b.start({}), qPrintable(b.sim.error()));
    QVERIFY(b.tools.programFlashCycles(42));
    QCOMPARE(b.prompter.count(), 0); // the outcome is not shown
    b.tools.showFlashCycles();
    // Reading back shows the 42 just programmed.
    QCOMPARE(b.prompter.lastText(), QStringLiteral("Unit has been reprogrammed 42 times"));

    QVERIFY(b.tools.setFrequency(151250.0));
    // frequency(1) on the instrument then returns the value set.
    QCOMPARE(b.xp.frequency(1), 151250.0);
    // Three tool calls, three stops: programming, reading and the frequency.
    QCOMPARE(b.stops, 3);
}

void TestServiceTools::terminal()
{
    Bench b;
    QVERIFY2(b.start({"--serial", "6699", "--firmware", "2.1.0.7"}), qPrintable(b.sim.error()));
    // "V" returns the firmware text the simulator was started with.
    QCOMPARE(b.tools.terminalSend(QStringLiteral("V"), 2000), QByteArray("2.1.0.7"));
    // The typed text goes as it is: lower case is another command to the unit.
    QCOMPARE(b.tools.terminalSend(QStringLiteral("P"), 2000), QByteArray("1A2B"));
    // Lower case "p" gets no reply, so the 300 ms wait runs out with an empty result.
    QCOMPARE(b.tools.terminalSend(QStringLiteral("p"), 300), QByteArray());
    // Nothing typed, nothing sent: the wait runs out with an empty reply.
    QCOMPARE(b.tools.terminalSend(QString(), 300), QByteArray());
    // After two empty replies the terminal still answers.
    QCOMPARE(b.tools.terminalSend(QStringLiteral("V"), 2000), QByteArray("2.1.0.7"));
    // None of the terminal sends shows a message, not even the empty replies.
    QCOMPARE(b.prompter.count(), 0);
}

QTEST_GUILESS_MAIN(TestServiceTools)
#include "tst_servicetools.moc"
