/*
 * Tests the serial port search and the helpers that list, order and label ports. PortDiscovery
 * drives a HelixorPortProber, which works through a CHelixorXP, over a list of paths. A
 * ScriptedPrompter records the messages meant for the user. TestPorts starts one SimProcess per
 * port kind, so the search meets working, wrong, noisy, silent and missing ports. The search runs
 * either blocking through run() or in the background through prepare(), start() and wait(). The
 * last test runs the same search through helixor-cli find-port.
 */
#include "devices/SimProcess.h"

#include "devices/CHelixorXP.h"
#include "devices/PortDiscovery.h"
#include "devices/PortList.h"
#include "devices/PortProber.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace helixor;
using helixor::test::SimProcess;

namespace helixor
{
// Port box entries in a failed comparison, as the data rows write them.
char *toString(const PortChoice &choice)
{
    // QCOMPARE on lists of PortChoice finds this overload by argument-dependent lookup, which is
    // why it sits in namespace helixor; QTest frees the string that QTest::toString returns.
    return QTest::toString(choice.port + u'|' + choice.description);
}
} // namespace helixor

namespace
{

// A port of a test search, by kind: "sim" is a working instrument, "wrong"
// answers "I" in upper case, "garbage" answers it with noise, "mute" never
// answers it, "missing" is a path with no device behind it.
struct TestPorts {
    // Each simulator lives as long as this object, so its path keeps working for the whole test.
    std::vector<std::unique_ptr<SimProcess>> sims;
    // One path per kind, in the order of the kinds, so a row's port index is a position in this
    // list.
    QStringList paths;
    QString error;

    // A plain "sim" gets no options. At the first simulator that fails to start, its error is kept
    // and building stops; simulators already started keep running until TestPorts is destroyed.
    bool build(const QStringList &kinds, const QString &missingPath)
    {
        for (const QString &kind : kinds) {
            if (kind == QLatin1String("missing")) {
                paths << missingPath;
                continue;
            }
            QStringList options;
            if (kind == QLatin1String("wrong"))
                options = {QStringLiteral("--wrong-case"), QStringLiteral("I")};
            else if (kind == QLatin1String("garbage"))
                options = {QStringLiteral("--garbage"), QStringLiteral("I")};
            else if (kind == QLatin1String("mute"))
                options = {QStringLiteral("--no-reply"), QStringLiteral("I")};
            auto sim = std::make_unique<SimProcess>();
            if (!sim->start(options)) {
                error = sim->error();
                return false;
            }
            paths << sim->path();
            sims.push_back(std::move(sim));
        }
        return true;
    }
};

// The expected log from a compact form, newest line first: "T1" the testing
// line of port 1, "F1" its found line, "A" aborted, "N" not found, "L" the
// first line.
QString expectedLog(const QString &form, const QStringList &paths)
{
    // Items are appended in the order written, so "F1 T1 T0 L" yields the found line for port 1,
    // the testing lines for ports 1 and 0, then the first line.
    QString log;
    for (const QString &item : form.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QChar kind = item.at(0);
        // Items without a digit, such as "N", get -1, and paths.value(-1) gives an empty string. A
        // letter not listed adds nothing.
        const int port = item.size() > 1 ? item.mid(1).toInt() : -1;
        if (kind == QLatin1Char('T'))
            log += PortDiscovery::testingLine(paths.value(port));
        else if (kind == QLatin1Char('F'))
            log += PortDiscovery::foundLine(QStringLiteral("Helixor"), paths.value(port));
        else if (kind == QLatin1Char('A'))
            log += PortDiscovery::abortedLine();
        else if (kind == QLatin1Char('N'))
            log += PortDiscovery::notFoundLine(QStringLiteral("Helixor"));
        else if (kind == QLatin1Char('L'))
            log += PortDiscovery::initialLog();
    }
    return log;
}

// The prompter must show this text first in every search that has ports to try.
const char *const kReady =
    "Please make sure that Helixor is connected to the computer. If the unit is currently on "
    "(red light illuminated on the front panel) please turn it off and then turn it back on. "
    "Please wait 3 seconds before proceeding.";

// Shown only when a search tries every port and finds nothing; a cancelled search never shows it.
const char *const kNotFound =
    "Could not find Helixor on any available com port. Please make sure that Helixor is "
    "connected and turned on before attempting auto detection again. The red LED on the front "
    "panel should be illuminated. If using a USB-Serial adapter please double check that the "
    "device is working properly by selecting Device Manager in Hardware tab of System item in "
    "the control panel. The USB-Serial adapter should be listed under Ports (COM & LPT) item "
    "and the device status should say that this device is working properly. There should not be "
    "any yellow or red icons on the device. If you have a yellow icon please reinstall the "
    "drivers or call for assistance.";

} // namespace

// The port search against the simulator on real pseudo-terminals, among ports
// that are missing or answer wrongly.
class TestPortDiscovery : public QObject
{
    Q_OBJECT

private slots:
    // The temporary directory holds the missing port's path and the @pty and @link files.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void search_data();
    void search();
    void cancel_data();
    void cancel();
    void noPortsMeansNoSearch();
    void destroyedWhileSearching();
    void portList_data();
    void portList();
    void portOrder_data();
    void portOrder();
    void portBoxEntries_data();
    void portBoxEntries();
    void portLabels_data();
    void portLabels();
    void commandLine_data();
    void commandLine();

private:
    // A path inside the temporary directory that is never created.
    QString missingPath() const { return m_dir.filePath(QStringLiteral("no-such-port")); }
    // "@pty" stands for a real file, "@link" for a symbolic link to it.
    QString resolved(const QString &name) const
    {
        // The file and the link are made on first use and reused afterwards. @pty is a plain empty
        // file, not a terminal.
        const QString target = m_dir.filePath(QStringLiteral("pty"));
        const QString link = m_dir.filePath(QStringLiteral("link"));
        if (!QFile::exists(target))
            QFile(target).open(QIODevice::WriteOnly);
        if (!QFileInfo(link).isSymLink())
            QFile::link(target, link);
        // Any other name passes through unchanged.
        return name == QLatin1String("@pty")    ? target
               : name == QLatin1String("@link") ? link
                                                : name;
    }
    static void shorten(CHelixorXP &xp, int replyMs)
    {
        // Only replyMs is set; every other Timing field keeps its default value.
        CHelixorXP::Timing t;
        t.replyMs = replyMs;
        xp.setTiming(t);
    }

    QTemporaryDir m_dir;
};

void TestPortDiscovery::search_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<int>("foundIndex"); // -1: not found
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("progress");

    // In every row, progress ends equal to the number of ports, even when the search stops at the
    // first one.
    QTest::newRow("instrument on the second of three")
        << QStringList{"wrong", "sim", "missing"} << 1 << "F1 T1 T0 L" << 3;
    QTest::newRow("garbage and a missing port passed over")
        << QStringList{"garbage", "missing", "sim"} << 2 << "F2 T2 T1 T0 L" << 3;
    QTest::newRow("first port answers, the rest is not tried")
        << QStringList{"sim", "wrong"} << 0 << "F0 T0 L" << 2;
    QTest::newRow("none answers") << QStringList{"missing", "wrong", "mute"} << -1 << "N T2 T1 T0 L"
                                  << 3;
}

void TestPortDiscovery::search()
{
    QFETCH(QStringList, kinds);
    QFETCH(int, foundIndex);
    QFETCH(QString, log);
    QFETCH(int, progress);

    TestPorts ports;
    QVERIFY2(ports.build(kinds, missingPath()), qPrintable(ports.error));

    ScriptedPrompter prompter;
    CHelixorXP xp(prompter);
    // Every reply is waited for up to 300 ms.
    shorten(xp, 300);
    HelixorPortProber prober(xp);
    PortDiscovery discovery(prober, prompter);
    // Counts stop-acquisition calls made before the prompter has shown anything. Exactly 1 means
    // acquisition is stopped once, before the ready message.
    int stopsBeforeMessages = 0;
    discovery.setStopAcquisition([&] {
        if (prompter.count() == 0)
            ++stopsBeforeMessages;
    });
    // The counters are atomic because the callbacks fire on the search's worker thread.
    std::atomic<int> refreshes{0};
    std::atomic<int> finishes{0};
    std::atomic<bool> onWorkerThread{true};
    const std::thread::id mainThread = std::this_thread::get_id();
    // Refreshes on the main thread clear onWorkerThread, so afterwards it shows that every refresh
    // came from another thread, even though run() blocks the caller. Finishes must come exactly
    // once.
    discovery.setNotifications(
        [&] {
            ++refreshes;
            if (std::this_thread::get_id() == mainThread)
                onWorkerThread = false;
        },
        [&] { ++finishes; });

    QCOMPARE(discovery.run(ports.paths), foundIndex >= 0);
    QCOMPARE(stopsBeforeMessages, 1);
    QVERIFY(!discovery.isRunning());
    QCOMPARE(discovery.snapshot().log, expectedLog(log, ports.paths));
    QCOMPARE(discovery.snapshot().progress, progress);
    QCOMPARE(finishes.load(), 1);
    QVERIFY(refreshes.load() >= 2);
    QVERIFY(onWorkerThread.load());

    if (foundIndex >= 0) {
        const QString port = ports.paths[foundIndex];
        QCOMPARE(discovery.foundPort(), port);
        // A successful search shows the ready text, then one message naming the port.
        QCOMPARE(prompter.texts(),
                 QStringList({kReady, QStringLiteral("Found Helixor on com port %1.").arg(port)}));
        // The instrument is left on the port found, open, and answers.
        QCOMPARE(xp.portName(), port);
        QVERIFY(xp.isPortOpen());
        QString identification;
        QVERIFY(xp.ReadIdentification(identification));
        QCOMPARE(identification, QStringLiteral("Helixor XP v2.1.0.3"));
    } else {
        QVERIFY(discovery.foundPort().isEmpty());
        QCOMPARE(prompter.texts(), QStringList({kReady, kNotFound}));
        // After a failed search the instrument keeps the name of the last path tried, with the
        // port closed.
        QCOMPARE(xp.portName(), ports.paths.last());
        QVERIFY(!xp.isPortOpen());
    }
}

void TestPortDiscovery::cancel_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("log");

    // Cancel while the first port (which never answers) is being identified:
    // the instrument on the next port is not tried any more.
    QTest::newRow("during the first of two") << QStringList{"mute", "sim"} << "A T1 T0 L";
    // Cancel during the last port: the search ends as one that found nothing,
    // but without the long message.
    QTest::newRow("during the last") << QStringList{"missing", "mute"} << "N T1 T0 L";
}

void TestPortDiscovery::cancel()
{
    QFETCH(QStringList, kinds);
    QFETCH(QString, log);

    TestPorts ports;
    QVERIFY2(ports.build(kinds, missingPath()), qPrintable(ports.error));
    // Progress reaches mute + 1 once the mute port's testing line is logged.
    const int mute = int(kinds.indexOf(QStringLiteral("mute")));

    ScriptedPrompter prompter;
    CHelixorXP xp(prompter);
    // Waiting 1500 ms for a reply keeps the mute port busy long enough to cancel while it is being
    // identified.
    shorten(xp, 1500);
    HelixorPortProber prober(xp);
    PortDiscovery discovery(prober, prompter);
    discovery.setPollMs(10);
    // prepare takes the port list and start runs the search in the background; each returns true
    // here because there are ports.
    QVERIFY(discovery.prepare(ports.paths));
    QVERIFY(discovery.start());
    // The mute port is being identified once its testing line is on top.
    QTRY_VERIFY_WITH_TIMEOUT(discovery.snapshot().progress == mute + 1, 5000);
    discovery.requestAbort();
    int hooks = 0;
    // The hook is set after the abort request; a count above 0 shows that wait() calls it while
    // waiting.
    discovery.setWaitHook([&] { ++hooks; });
    discovery.wait();

    QVERIFY(!discovery.isRunning());
    QVERIFY(hooks > 0);
    QVERIFY(!discovery.found());
    QCOMPARE(discovery.snapshot().log, expectedLog(log, ports.paths));
    // After a cancel, no message follows the ready text and the port is left closed.
    QCOMPARE(prompter.texts(), QStringList({kReady}));
    QVERIFY(!xp.isPortOpen());
}

void TestPortDiscovery::noPortsMeansNoSearch()
{
    ScriptedPrompter prompter;
    CHelixorXP xp(prompter);
    HelixorPortProber prober(xp);
    PortDiscovery discovery(prober, prompter);
    int stops = 0;
    discovery.setStopAcquisition([&] { ++stops; });
    // With no ports, prepare and start both refuse. Acquisition is still stopped once, the user
    // gets one message, the log holds a single line and progress stays 0.
    QVERIFY(!discovery.prepare({}));
    QVERIFY(!discovery.start());
    QCOMPARE(stops, 1);
    QCOMPARE(prompter.texts(), QStringList({"Could not find com port information."}));
    QCOMPARE(discovery.snapshot().log, QStringLiteral("Looking for com port."));
    QCOMPARE(discovery.snapshot().progress, 0);
    QVERIFY(!discovery.run({}));
}

void TestPortDiscovery::destroyedWhileSearching()
{
    TestPorts ports;
    // Two mute ports keep the worker busy when the discovery leaves scope below.
    QVERIFY2(ports.build({"mute", "mute"}, missingPath()), qPrintable(ports.error));
    ScriptedPrompter prompter;
    CHelixorXP xp(prompter);
    shorten(xp, 500);
    HelixorPortProber prober(xp);
    {
        PortDiscovery discovery(prober, prompter);
        QVERIFY(discovery.prepare(ports.paths));
        QVERIFY(discovery.start());
        QVERIFY(discovery.isRunning());
    }
    // The worker was cancelled and joined: nothing is left on the port and
    // no failure was reported.
    QVERIFY(!xp.isPortOpen());
    QCOMPARE(prompter.texts(), QStringList({kReady}));
}

void TestPortDiscovery::portList_data()
{
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QStringList>("expected");

    // System ports come first, then the extras.
    QTest::newRow("extras after the system's")
        << QStringList{"/dev/ttyS0", "/dev/ttyUSB0"} << QStringList{"@pty"}
        << QStringList{"/dev/ttyS0", "/dev/ttyUSB0", "@pty"};
    // Duplicates and blank names are dropped, and the first occurrence keeps its place.
    QTest::newRow("each port once, empty names dropped")
        << QStringList{"/dev/ttyUSB0", ""} << QStringList{"/dev/ttyUSB0", " ", "@pty", "@pty"}
        << QStringList{"/dev/ttyUSB0", "@pty"};
    // COM1 counts as /dev/ttyS0, which is already listed, so it is dropped. COM2 matches no listed
    // device and stays.
    QTest::newRow("a COM name and its device are one port")
        << QStringList{"/dev/ttyS0"} << QStringList{"COM1", "COM2"}
        << QStringList{"/dev/ttyS0", "COM2"};
    // A link resolves to its target, which is already listed.
    QTest::newRow("a link and its target are one port")
        << QStringList{"@pty"} << QStringList{"@link"} << QStringList{"@pty"};
    QTest::newRow("nothing") << QStringList{} << QStringList{} << QStringList{};
}

void TestPortDiscovery::portList()
{
    QFETCH(QStringList, system);
    QFETCH(QStringList, extra);
    QFETCH(QStringList, expected);

    // Works on a copy and replaces each "@" name with its real path.
    const auto resolve = [&](QStringList list) {
        for (QString &s : list)
            s = resolved(s);
        return list;
    };
    QCOMPARE(discoveryPorts(resolve(system), resolve(extra)), resolve(expected));
}

void TestPortDiscovery::portOrder_data()
{
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QStringList>("sorted");

    // The number at the end of a name is compared by value, so ttyS2 sorts before ttyS10.
    QTest::newRow("numbers as numbers") << QStringList{"/dev/ttyS10", "/dev/ttyS2", "/dev/ttyS1"}
                                        << QStringList{"/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS10"};
    // Names with different prefixes sort by prefix first: ACM, then S, then USB.
    QTest::newRow("kinds apart") << QStringList{"/dev/ttyUSB0", "/dev/ttyS3", "/dev/ttyACM1",
                                                "/dev/ttyS0"}
                                 << QStringList{"/dev/ttyACM1", "/dev/ttyS0", "/dev/ttyS3",
                                                "/dev/ttyUSB0"};
    // A name without a number comes first here. ttyS01 and ttyS1 carry the same number, and the
    // row expects ttyS01 first.
    QTest::newRow("leading zeros and no number")
        << QStringList{"/dev/ttyS01", "/dev/ttyS1", "/dev/serial"}
        << QStringList{"/dev/serial", "/dev/ttyS01", "/dev/ttyS1"};
}

void TestPortDiscovery::portOrder()
{
    QFETCH(QStringList, ports);
    QFETCH(QStringList, sorted);
    std::sort(ports.begin(), ports.end(), portNameLess);
    QCOMPARE(ports, sorted);
}

void TestPortDiscovery::portBoxEntries_data()
{
    // A port is "name|description"; "@pty" and "@link" as in portList.
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QStringList>("expected");

    // An entry that carries a description.
    const QString usb = QStringLiteral("/dev/ttyUSB0|FT232R USB UART (FTDI)");
    // The configured COM1 takes the place of the /dev/ttyS0 entry.
    QTest::newRow("a COM name takes the place of its device")
        << QStringList{"/dev/ttyS0", usb} << QStringList{} << "COM1" << QStringList{"COM1", usb};
    // A configured port that no list contains is put in front.
    QTest::newRow("the configured port is there though nobody lists it")
        << QStringList{"/dev/ttyS0", usb} << QStringList{} << "/tmp/helixor-port"
        << QStringList{"/tmp/helixor-port", "/dev/ttyS0", usb};
    // The configured name is trimmed and then matches the listed entry, so no entry is added.
    QTest::newRow("the configured port in its listed place")
        << QStringList{"/dev/ttyS0", usb} << QStringList{} << " /dev/ttyUSB0 "
        << QStringList{"/dev/ttyS0", usb};
    QTest::newRow("the instrument's port after the system's")
        << QStringList{"/dev/ttyS0"} << QStringList{"@pty|instrument"} << "COM1"
        << QStringList{"COM1", "@pty|instrument"};
    // The configured link takes the place of its target and keeps the target's description.
    QTest::newRow("configured through a link to the instrument's port")
        << QStringList{} << QStringList{"@pty|instrument"} << "@link"
        << QStringList{"@link|instrument"};
    // A device named twice becomes one entry, with the description from the first mention that has
    // one.
    QTest::newRow("a device named twice is one entry with what is known of it")
        << QStringList{"/dev/ttyUSB0"} << QStringList{"/dev/ttyUSB0|Prolific", "/dev/ttyUSB0|x"}
        << "" << QStringList{"/dev/ttyUSB0|Prolific"};
    // A blank configured name and blank listed names are all dropped.
    QTest::newRow("empty names dropped")
        << QStringList{" ", ""} << QStringList{"|x"} << " " << QStringList{};
}

void TestPortDiscovery::portBoxEntries()
{
    QFETCH(QStringList, system);
    QFETCH(QStringList, extra);
    QFETCH(QString, configured);
    QFETCH(QStringList, expected);
    // Splits "name|description" at the first bar; without a bar the description is empty. Only the
    // name goes through resolved().
    const auto choices = [&](const QStringList &list) {
        QList<PortChoice> out;
        for (const QString &s : list)
            out.append({resolved(s.section(u'|', 0, 0)), s.section(u'|', 1)});
        return out;
    };
    QCOMPARE(portChoices(choices(system), choices(extra), resolved(configured)), choices(expected));
}

void TestPortDiscovery::portLabels_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("label");

    // The label is "port - product (manufacturer)".
    QTest::newRow("adapter and maker") << "FT232R USB UART"
                                       << "FTDI"
                                       << "/dev/ttyUSB0"
                                       << "/dev/ttyUSB0 - FT232R USB UART (FTDI)";
    // The product is trimmed, and the manufacturer is left out because the product already names
    // it, ignoring case.
    QTest::newRow("maker already named") << " FTDI FT232R "
                                         << "ftdi"
                                         << "/dev/ttyUSB1"
                                         << "/dev/ttyUSB1 - FTDI FT232R";
    QTest::newRow("maker only") << ""
                                << "Prolific"
                                << "/dev/ttyUSB2"
                                << "/dev/ttyUSB2 - Prolific";
    // COM3 is shown with /dev/ttyS2: COM n goes with ttyS n-1, just as COM1 goes with /dev/ttyS0
    // in portList.
    QTest::newRow("COM name with its device") << ""
                                              << ""
                                              << "COM3"
                                              << "COM3 (/dev/ttyS2)";
    // A blank product and no manufacturer leave the bare port name.
    QTest::newRow("nothing known") << " "
                                   << ""
                                   << "/tmp/helixor-port"
                                   << "/tmp/helixor-port";
}

void TestPortDiscovery::portLabels()
{
    QFETCH(QString, product);
    QFETCH(QString, manufacturer);
    QFETCH(QString, port);
    QFETCH(QString, label);
    // The extra parentheses keep the comma of the braced initializer out of the macro's arguments.
    QCOMPARE((PortChoice{port, portDescription(product, manufacturer)}.label()), label);
}

void TestPortDiscovery::commandLine_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<int>("foundIndex");
    QTest::addColumn<QString>("log"); // oldest line first, as the command prints it

    QTest::newRow("found") << QStringList{"missing", "sim"} << 1 << "L T0 T1 F1";
    QTest::newRow("not found") << QStringList{"wrong"} << -1 << "L T0 N";
}

void TestPortDiscovery::commandLine()
{
    QFETCH(QStringList, kinds);
    QFETCH(int, foundIndex);
    QFETCH(QString, log);

    TestPorts ports;
    QVERIFY2(ports.build(kinds, missingPath()), qPrintable(ports.error));
    // --no-system-ports limits the search to the --extra paths, tried in the order given.
    QStringList args{QStringLiteral("find-port"), QStringLiteral("--no-system-ports"),
                     QStringLiteral("--json")};
    for (const QString &path : ports.paths)
        args << QStringLiteral("--extra") << path;
    QProcess cli;
    cli.start(qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/cli/helixor-cli"),
              args);
    QVERIFY(cli.waitForFinished(20000));
    // Exit 0 means found and 1 means not found.
    QCOMPARE(cli.exitCode(), foundIndex >= 0 ? 0 : 1);

    const QJsonObject o = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    QCOMPARE(o.value("found").toBool(), foundIndex >= 0);
    // When nothing is found, value(-1) is an empty string, which must match the port the JSON
    // reports.
    QCOMPARE(o.value("port").toString(), ports.paths.value(foundIndex));
    QStringList lines;
    for (const QJsonValue &v : o.value("log").toArray())
        lines << v.toString();
    QStringList expected;
    // Each JSON log entry is one line without its CR LF, so each item is expanded on its own and
    // that ending is removed.
    for (const QString &item : log.split(QLatin1Char(' ')))
        expected << expectedLog(item, ports.paths).remove(QStringLiteral("\r\n"));
    QCOMPARE(lines, expected);
    const QByteArray messages = cli.readAllStandardError();
    // The ready text always goes to standard error; the long not-found text appears there only
    // when nothing was found.
    QVERIFY(messages.contains(kReady));
    QCOMPARE(messages.contains("Could not find Helixor on any available com port. Please"),
             foundIndex < 0);
}

QTEST_GUILESS_MAIN(TestPortDiscovery)
#include "tst_portdiscovery.moc"
