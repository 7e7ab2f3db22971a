// The automation interface on a private session bus, driven the way a client
// program drives it: with gdbus calls from another process while the
// application (here in the test's own process, offscreen) goes on working.
#include "../calibration/WizardWalk.h"

#include "app/CHelixorView.h"
#include "app/InspectionRecordCommands.h"
#include "automation/HelixorAutomation.h"
#include "calibration/ui/CCalWizPropertySheet.h"
#include "devices/SimProcess.h"
#include "records/InspectionRecordWorkflow.h"
#include "settings/SettingsValues.h"
#include "trace/AngularTrace.h"

#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QXmlStreamReader>

using namespace helixor;

namespace
{
// A dbus-daemon of the test's own, its address in the environment before
// anything connects to the session bus.
class PrivateBus
{
public:
    // With `serviceDir` the bus starts services from there, in `environment`;
    // only the test's own bus becomes the process's session bus.
    bool start(const QString &serviceDir = {},
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        // The configuration file lives in m_dir, which is kept as long as this object, so the
        // daemon can read it for as long as it runs.
        const QString config = m_dir.filePath(QStringLiteral("session.conf"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        // A session bus on a socket the daemon creates under /tmp, allowing any name to be owned
        // and any destination to be called, so the application can take its name and gdbus can
        // reach it.
        QByteArray xml = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                         "Configuration 1.0//EN\" "
                         "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                         "<auth>EXTERNAL</auth>"
                         "<policy context=\"default\"><allow send_destination=\"*\" "
                         "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                         "</policy>";
        // With a service folder the daemon can start a program for a name that no connection owns
        // yet, which busStartsTheProgram relies on.
        if (!serviceDir.isEmpty())
            xml += "<servicedir>" + serviceDir.toUtf8() + "</servicedir>";
        xml += "</busconfig>\n";
        f.write(xml);
        f.close();
        // The daemon runs in the given environment, and the services it starts run in it too.
        m_daemon.setProcessEnvironment(environment);
        // --nofork keeps the daemon as this QProcess's child so the destructor can end it;
        // --print-address=1 writes its address to standard output, which is read just below.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        // Up to five seconds each to start and to print; either failure makes start return false
        // and leaves the address empty.
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            return false;
        // The first line the daemon prints is the address clients connect to.
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        // Only a bus without a service folder becomes this process's session bus; the other one is
        // reached through its address, with gdbus --address.
        if (serviceDir.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        return !m_address.isEmpty();
    }
    // Terminates the daemon and waits up to three seconds; as a member of the test object, m_bus
    // keeps its daemon running across every test function.
    ~PrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }
    QString address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// code stays -1 when the process did not exit normally; out and err hold the trimmed text of its
// output streams.
struct Reply {
    int code = -1;
    QString out;
    QString err;
};

// Runs gdbus while this process's event loop keeps serving the bus.
Reply gdbus(const QStringList &args, int timeoutMs = 30000)
{
    QProcess p;
    p.start(QStringLiteral("gdbus"), args);
    QElapsedTimer t;
    t.start();
    // Polled with qWait rather than waitForFinished because the service answering the call runs in
    // this process: a blocking wait would leave the call unanswered until the timeout.
    while (p.state() != QProcess::NotRunning && t.elapsed() < timeoutMs)
        QTest::qWait(10);
    // After the timeout the process is killed; a killed process does not exit normally, so its
    // Reply code is -1.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

// Builds a gdbus call of a method of interface org.quorlin.Helixor1 on /Helixor; gdbus reads each
// extra argument as GVariant text, which is why strings are passed quoted, as in 'Pat'. For
// example callArgs("GetCrack", {"0"}) ends in --method org.quorlin.Helixor1.GetCrack 0.
QStringList callArgs(const QString &method, const QStringList &args = {})
{
    return QStringList{
               QStringLiteral("call"),          QStringLiteral("--session"),
               QStringLiteral("--dest"),        QStringLiteral("org.quorlin.Helixor"),
               QStringLiteral("--object-path"), QStringLiteral("/Helixor"),
               QStringLiteral("--method"),      QStringLiteral("org.quorlin.Helixor1.") + method} +
           args;
}

Reply call(const QString &method, const QStringList &args = {})
{
    return gdbus(callArgs(method, args));
}

// Reads a property through org.freedesktop.DBus.Properties.Get; gdbus prints the variant it gets
// back as (<value>,), the form the tests compare, such as (<'SN-42'>,).
Reply busProperty(const QString &name)
{
    return gdbus({QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                  QStringLiteral("org.quorlin.Helixor"), QStringLiteral("--object-path"),
                  QStringLiteral("/Helixor"), QStringLiteral("--method"),
                  QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                  QStringLiteral("org.quorlin.Helixor1"), name});
}

// The methods, signals and properties an introspection names, with their
// argument directions and types.
QStringList members(const QString &xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    // True only from the start of the org.quorlin.Helixor1 interface element to its end, so
    // members of the other interfaces in the same introspection are left out.
    bool inside = false;
    QString current;
    // Stores the member being built, if any; it runs before each new member, at the end of the
    // interface and after the loop, so the last member is kept as well.
    auto flush = [&] {
        if (!current.isEmpty())
            out << current;
        current.clear();
    };
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto a = r.attributes();
            if (r.name() == QLatin1String("interface")) {
                inside = a.value(QLatin1String("name")) == QLatin1String("org.quorlin.Helixor1");
            } else if (inside && (r.name() == QLatin1String("method") ||
                                  r.name() == QLatin1String("signal") ||
                                  r.name() == QLatin1String("property"))) {
                flush();
                // Type and access are joined without a space and are empty for methods and
                // signals: a property N of type i and access readwrite gives "property N
                // ireadwrite".
                current = r.name().toString() + QLatin1Char(' ') +
                          a.value(QLatin1String("name")).toString() + QLatin1Char(' ') +
                          a.value(QLatin1String("type")).toString() +
                          a.value(QLatin1String("access")).toString();
            } else if (inside && r.name() == QLatin1String("arg")) {
                // Each arg adds " direction:type" in document order; an arg without a direction
                // attribute gives " :type".
                current += QLatin1Char(' ') + a.value(QLatin1String("direction")).toString() +
                           QLatin1Char(':') + a.value(QLatin1String("type")).toString();
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("interface")) {
            flush();
            inside = false;
        }
    }
    flush();
    // Sorting makes the comparison of the served and shipped lists independent of the order in
    // which members appear.
    out.sort();
    return out;
}
} // namespace

// Qt Test runs the slots in the order declared; badCallsGetErrors leaves its window alive for
// callsWaitForAModalWindow to end.
class TestAutomation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shippedInterfaceIsTheServedOne();
    void inspectionThroughTheBus();
    void badCallsGetErrors_data();
    void badCallsGetErrors();
    void callsWaitForAModalWindow();
    void calibratesForAClient();
    void pythonClientExample();
    void busStartsTheProgram();

private:
    // Started in initTestCase and kept for every test function: each window made in this process
    // uses this bus as its session bus.
    PrivateBus m_bus;
    // One window shared by all rows of badCallsGetErrors, so the table does not start a program
    // per row.
    std::unique_ptr<test::AppWindow> m_badCallsApp;
};

void TestAutomation::initTestCase()
{
    // A cylinder saved by an earlier run would have its history shown when
    // its recording starts.
    QDir(qEnvironmentVariable("HELIXOR_DATA_DIR")).removeRecursively();
    // Must come before any window is made, since the bus address has to be in the environment
    // before anything connects to the session bus.
    QVERIFY(m_bus.start());
}

void TestAutomation::shippedInterfaceIsTheServedOne()
{
    test::AppWindow w;
    QVERIFY(w.started);
    // The first window takes the name, so it serves the automation interface.
    QVERIFY(w.app.servesAutomation());
    const Reply r =
        gdbus({QStringLiteral("introspect"), QStringLiteral("--session"), QStringLiteral("--dest"),
               QStringLiteral("org.quorlin.Helixor"), QStringLiteral("--object-path"),
               QStringLiteral("/Helixor"), QStringLiteral("--xml")});
    QCOMPARE(r.code, 0);
    QFile shipped(qEnvironmentVariable("HELIXOR_SOURCE_DIR") +
                  QStringLiteral("/data/dbus/org.quorlin.Helixor1.xml"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    // More than 30 members guards against a parse that finds nothing, which would let the
    // comparison pass on two empty lists.
    const QStringList served = members(r.out);
    QVERIFY(served.size() > 30);
    // The file under data/dbus must list the same members, argument directions and types as the
    // running service.
    QCOMPARE(members(QString::fromUtf8(shipped.readAll())), served);

    // A second program finds the name taken and runs without the service.
    test::AppWindow second;
    QVERIFY(second.started);
    QVERIFY(!second.app.servesAutomation());
}

void TestAutomation::inspectionThroughTheBus()
{
    test::SimProcess sim;
    // The simulator is given a crack for the analysis to find.
    QVERIFY2(sim.start({QStringLiteral("--crack"), QStringLiteral("90:300:12:40")}),
             qPrintable(sim.error()));
    test::AppWindow w;
    QVERIFY(w.started);
    // Every prompt is answered No, so no question stops the run.
    w.prompter.setDefaultAnswer(Prompter::Answer::No);
    // The client gives no specification; this shop does not ask for one.
    PreferenceValues preferences = PreferenceValues::load(w.settings);
    preferences.dotSpecMandatory = false;
    preferences.save(w.settings);
    // gdbus monitor prints the messages for the name; its output is read only at the end, once it
    // has been terminated.
    QProcess monitor;
    monitor.start(QStringLiteral("gdbus"),
                  {QStringLiteral("monitor"), QStringLiteral("--session"), QStringLiteral("--dest"),
                   QStringLiteral("org.quorlin.Helixor")});
    QVERIFY(monitor.waitForStarted());
    // Gives the monitor time to be listening before the first call is made.
    QTest::qWait(300);

    // The port set through the bus is read back from the instrument itself.
    QCOMPARE(call(QStringLiteral("SetInstrumentPortName"), {sim.path()}).code, 0);
    QCOMPARE(w.session().instrument().portName(), sim.path());
    // A position calibration is made before recording; w.said() gives the window's messages if it
    // fails.
    QVERIFY2(w.calibratePosition(), qPrintable(w.said()));

    // A recording of the cylinder with the client's data.
    Reply r = call(QStringLiteral("StartInspection"),
                   {QStringLiteral("SN-42"), QStringLiteral("Luxfer"), QStringLiteral("Acme Gas"),
                    QStringLiteral("Pat"), QStringLiteral("36526.0"), QStringLiteral("45000.0"),
                    QStringLiteral("45100.5")});
    QVERIFY2(r.code == 0, qPrintable(r.err + QLatin1Char('\n') + w.said()));
    QVERIFY(w.frame()->isRecording());
    // InspectionState is 0x01 while recording; later checks see 0x04 after a failed inspection is
    // saved and 0x00 after the instrument is gone.
    QCOMPARE(busProperty(QStringLiteral("InspectionState")).out, QStringLiteral("(<byte 0x01>,)"));
    QCOMPARE(busProperty(QStringLiteral("SerialNumber")).out, QStringLiteral("(<'SN-42'>,)"));
    QCOMPARE(busProperty(QStringLiteral("MfgDate")).out, QStringLiteral("(<36526.0>,)"));
    // A second start while recording is refused and changes nothing.
    r = call(QStringLiteral("StartInspection"),
             {QStringLiteral("SN-43"), QString(), QString(), QString(), QStringLiteral("0.0"),
              QStringLiteral("0.0"), QStringLiteral("0.0")});
    // A refused call's error name and message reach gdbus's standard error.
    QVERIFY(r.err.contains(QStringLiteral("org.quorlin.Helixor.Error.Failed")));
    QVERIFY(r.err.contains(QStringLiteral("A recording is already running.")));
    // Waits, up to 15 s, until the trace spans more than three times 1440, the figure
    // GetTraceRange gives as its third field.
    QTRY_VERIFY_WITH_TIMEOUT(
        w.doc().inspectionTrace().Last() - w.doc().inspectionTrace().First() > 1440 * 3, 15000);
    QVERIFY(w.trigger(CommandId::StopRecording));

    // Samples and cracks as the client reads them.
    r = call(QStringLiteral("GetTraceRange"));
    QCOMPARE(r.code, 0);
    // The reply reads like (first, last, 1440): mid drops the two parentheses and the split on ",
    // " gives the three fields.
    const QStringList range = r.out.mid(1, r.out.size() - 2).split(QStringLiteral(", "));
    QCOMPARE(range.size(), 3);
    const int first = range[0].toInt();
    QCOMPARE(first, w.doc().inspectionTrace().First());
    QCOMPARE(range[2], QStringLiteral("1440"));
    // Equal first and last ask for one value, which comes back as a one-element array: ([v],).
    r = call(QStringLiteral("GetTraceData"), {QString::number(first), QString::number(first)});
    QCOMPARE(r.out, QStringLiteral("([%1],)").arg(w.doc().inspectionTrace().ValueAt(first)));
    // The cracks the analysis found (none without a calibration of the
    // crack's height: this run has only the position sensor's).
    const int cracks = w.doc().inspectionTrace().Cracks().Count();
    QCOMPARE(busProperty(QStringLiteral("CrackCount")).out, QStringLiteral("(<%1>,)").arg(cracks));
    // Each crack's reply gives position, height, width, first thread and last thread, in that
    // order.
    for (int i = 0; i < cracks; ++i) {
        const CDetectedCrack &c = w.doc().inspectionTrace().Cracks().At(i);
        QCOMPARE(call(QStringLiteral("GetCrack"), {QString::number(i)}).out,
                 QStringLiteral("(%1, %2, %3, %4, %5)")
                     .arg(c.position)
                     .arg(c.height)
                     .arg(c.width)
                     .arg(c.firstThread)
                     .arg(c.lastThread));
    }
    // Indexes run from 0 to count - 1, so an index equal to the count is refused.
    QVERIFY(call(QStringLiteral("GetCrack"), {QString::number(cracks)}).code != 0);

    // A picture of the graph, and the display type set from outside.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("graph.png"));
    // Path, width, height, format and a flag; the picture written must have the size asked for.
    QCOMPARE(
        call(QStringLiteral("SaveGraphImage"), {png, QStringLiteral("640"), QStringLiteral("480"),
                                                QStringLiteral("png"), QStringLiteral("true")})
            .code,
        0);
    QCOMPARE(QImage(png).size(), QSize(640, 480));
    // Sets the DisplayType property to the variant <3>, which gdbus parses as an int32, and checks
    // that the document took it.
    QCOMPARE(gdbus({QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                    QStringLiteral("org.quorlin.Helixor"), QStringLiteral("--object-path"),
                    QStringLiteral("/Helixor"), QStringLiteral("--method"),
                    QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                    QStringLiteral("org.quorlin.Helixor1"), QStringLiteral("DisplayType"),
                    QStringLiteral("<3>")})
                 .code,
             0);
    QCOMPARE(w.doc().fields().displayType, 3);

    // Saved to the database: the saved signal with the record, no file, and
    // the state of a failed inspection.
    InspectionRecordCommands *records = w.frame()->recordCommands();
    QVERIFY(records);
    // The status asker answers Fail and the confirmation does nothing, so saving runs without a
    // dialog.
    records->setStatusAsker([] { return InspectionRecordWorkflow::StatusAnswer::Fail; });
    records->setConfirmation([](const QString &, const QString &) {});
    QVERIFY2(records->saveToDatabase(), qPrintable(w.said()));
    const int recordId = w.doc().recordIds.inspectionRecordID;
    const int dataFileId = w.doc().recordIds.dataFileID;
    // Both ids are set by the save; the saved signals checked at the end carry the same two.
    QVERIFY(recordId > 0 && dataFileId > 0);
    QCOMPARE(busProperty(QStringLiteral("InspectionState")).out, QStringLiteral("(<byte 0x04>,)"));
    // Saved to a file as well: the saved signal names it.
    w.frame()->setSavePathAsker(
        [&](const QString &) { return dir.filePath(QStringLiteral("a.vis")); });
    QVERIFY(w.frame()->saveAsFile());
    // Opened again by the client, from the file and from the database.
    QVERIFY(w.trigger(CommandId::FileNew));
    QCOMPARE(busProperty(QStringLiteral("SerialNumber")).out, QStringLiteral("(<''>,)"));
    QCOMPARE(call(QStringLiteral("OpenFile"), {dir.filePath(QStringLiteral("a.vis"))}).code, 0);
    QCOMPARE(busProperty(QStringLiteral("SerialNumber")).out, QStringLiteral("(<'SN-42'>,)"));
    QVERIFY(w.trigger(CommandId::FileNew));
    QCOMPARE(call(QStringLiteral("OpenFromDatabase"), {QString::number(recordId)}).code, 0);
    QCOMPARE(busProperty(QStringLiteral("SerialNumber")).out, QStringLiteral("(<'SN-42'>,)"));
    // The state loaded from the database record is that of the failed inspection saved above.
    QCOMPARE(busProperty(QStringLiteral("InspectionState")).out, QStringLiteral("(<byte 0x04>,)"));

    // The instrument goes away: the clients hear of it after the message.
    QVERIFY(w.trigger(CommandId::StartAcqThread));
    QTRY_VERIFY(w.session().instrument().sampleCount.load() > 0);
    // The simulator is unplugged while the stream runs; the state is polled until the bus reports
    // 0x00.
    QVERIFY(sim.unplug());
    QTRY_VERIFY_WITH_TIMEOUT(busProperty(QStringLiteral("InspectionState")).out ==
                                 QStringLiteral("(<byte 0x00>,)"),
                             10000);

    // Closing, asked by the client.
    w.doc().setModified(false);
    QCOMPARE(call(QStringLiteral("CloseApplication")).code, 0);
    QTRY_VERIFY(!w.frame()->isVisible());
    // Gives the monitor time to print the last signal before it is terminated.
    QTest::qWait(300);
    monitor.terminate();
    monitor.waitForFinished(3000);
    const QString heard = QString::fromUtf8(monitor.readAllStandardOutput());
    // The signal from the file save names a.vis and the one from the database save has an empty
    // path; both carry the same record and data file ids.
    QVERIFY2(heard.contains(QStringLiteral("org.quorlin.Helixor1.InspectionSaved (byte 0x04, %1, "
                                           "'%2', %3)")
                                .arg(recordId)
                                .arg(dir.filePath(QStringLiteral("a.vis")))
                                .arg(dataFileId)),
             qPrintable(heard));
    QVERIFY2(heard.contains(QStringLiteral("org.quorlin.Helixor1.InspectionSaved (byte 0x04, %1, "
                                           "'', %2)")
                                .arg(recordId)
                                .arg(dataFileId)),
             qPrintable(heard));
    QVERIFY2(heard.contains(QStringLiteral("org.quorlin.Helixor1.ConnectionLost ()")),
             qPrintable(heard));
    QVERIFY2(heard.contains(QStringLiteral("org.quorlin.Helixor1.ApplicationClosing ()")),
             qPrintable(heard));
}

void TestAutomation::badCallsGetErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    // The first string is the method and the rest its gdbus arguments, unless it is "dbus-send":
    // then the second is the method and the rest typed dbus-send arguments. The second column is
    // text the error output must contain.
    QTest::newRow("port 0") << QStringList{"SetInstrumentPort", "0"}
                            << "The port number must be 1 or more.";
    // gdbus checks types itself: dbus-send sends what it is told.
    QTest::newRow("wrong type") << QStringList{"dbus-send", "SetInstrumentPort", "string:three"}
                                << "org.freedesktop.DBus.Error";
    QTest::newRow("missing argument")
        << QStringList{"dbus-send", "GetCrack"} << "org.freedesktop.DBus.Error";
    QTest::newRow("unknown method") << QStringList{"Explode"} << "org.freedesktop.DBus.Error";
    // The shared window has no recording, so there is no crack 0.
    QTest::newRow("crack past the end") << QStringList{"GetCrack", "0"} << "There is no crack 0";
    QTest::newRow("negative crack")
        << QStringList{"dbus-send", "GetCrack", "int32:-1"} << "There is no crack -1";
    // A range starting at 0 and one whose start lies after its end are both refused with the same
    // words.
    QTest::newRow("trace outside") << QStringList{"GetTraceData", "0", "10"} << "is not within";
    QTest::newRow("trace backwards")
        << QStringList{"GetTraceData", "72010", "72000"} << "is not within";
    QTest::newRow("image format") << QStringList{"SaveGraphImage", "/tmp/x.tif", "10", "10",
                                                 "TIFF",           "false"}
                                  << "Unknown image format specified in SaveGraphImage method, "
                                     "please use PNG, BMP, JPEG, or GIF.";
    // A width of 100000 is outside the range the message names.
    QTest::newRow("image size")
        << QStringList{"SaveGraphImage", "/tmp/x.png", "100000", "10", "PNG", "false"}
        << "1 to 20000 pixels";
    // An unwritable folder, a missing file and an unknown record each end the call with
    // Error.Aborted.
    QTest::newRow("image folder")
        << QStringList{"SaveGraphImage", "/no/such/folder/x.png", "10", "10", "PNG", "false"}
        << "org.quorlin.Helixor.Error.Aborted";
    QTest::newRow("missing file") << QStringList{"OpenFile", "/no/such/file.vis"}
                                  << "org.quorlin.Helixor.Error.Aborted";
    QTest::newRow("record 0") << QStringList{"OpenFromDatabase", "0"} << "must be 1 or more";
    QTest::newRow("no such record")
        << QStringList{"OpenFromDatabase", "999999"} << "org.quorlin.Helixor.Error.Aborted";
    // Thread type 12345 is refused with its number in the message.
    QTest::newRow("thread type") << QStringList{"Calibrate", "'Pat'", "12345"}
                                 << "Unknown thread type 12345.";
    // 1e300 as the first number is refused as a date out of range.
    QTest::newRow("date") << QStringList{"StartInspection", "'S'", "''", "''", "''",
                                         "1e300",           "0.0", "0.0"}
                          << "A date is outside the years 100 to 9999.";
}

void TestAutomation::badCallsGetErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    // One program for the whole table; the next test ends it.
    if (!m_badCallsApp) {
        m_badCallsApp = std::make_unique<test::AppWindow>();
        m_badCallsApp->prompter.setDefaultAnswer(Prompter::Answer::No);
    }
    QVERIFY(m_badCallsApp->started);
    Reply r;
    // dbus-send passes arguments with the types written in them, so a wrong type or a missing
    // argument reaches the service rather than being stopped by gdbus.
    if (args.first() == QLatin1String("dbus-send")) {
        QProcess p;
        // --print-reply makes dbus-send wait for the reply; an error reply goes to standard error
        // with a nonzero exit code.
        p.start(QStringLiteral("dbus-send"),
                QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                            QStringLiteral("--dest=org.quorlin.Helixor"),
                            QStringLiteral("/Helixor"),
                            QStringLiteral("org.quorlin.Helixor1.") + args[1]} +
                    args.mid(2));
        // QTRY_VERIFY keeps the event loop turning while it waits, so the service in this process
        // can answer.
        QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 30000);
        r = {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
             QString::fromUtf8(p.readAllStandardError())};
    } else {
        r = call(args.first(), args.mid(1));
    }
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(error), qPrintable(r.err));
    // The program goes on answering.
    QCOMPARE(busProperty(QStringLiteral("InspectionState")).code, 0);
}

void TestAutomation::callsWaitForAModalWindow()
{
    // Ends the shared window first: while it lives it holds the name, and a second window would
    // run without the service.
    m_badCallsApp.reset();
    test::AppWindow w;
    QVERIFY(w.started);
    w.prompter.setDefaultAnswer(Prompter::Answer::No);
    // Calibrate opens the wizard; its answer comes once the wizard has ended.
    QProcess calibrate;
    QString inspector;
    int threadType = 0;
    bool answeredEarly = true;
    bool hidden = true;
    Reply busy;
    const bool shown = test::whileModal<CCalWizPropertySheet>(
        [&] {
            // Started without waiting; the wait that follows runs the event loop for up to a
            // minute, and the wizard opens inside it once the call arrives.
            calibrate.start(QStringLiteral("gdbus"),
                            callArgs(QStringLiteral("Calibrate"),
                                     {QStringLiteral("'Pat'"), QStringLiteral("20000")}));
            QTest::qWaitFor([&] { return calibrate.state() == QProcess::NotRunning; }, 60000);
        },
        [&](CCalWizPropertySheet &wiz) {
            // While the wizard is shown, the document already holds the inspector and thread type
            // the call gave.
            inspector = w.doc().fields().inspectorName;
            threadType = w.doc().fields().threadType;
            // A process still running has had no reply yet.
            answeredEarly = calibrate.state() != QProcess::Running;
            // Meanwhile other calls are refused, and nothing hangs.
            busy = call(QStringLiteral("HideApplication"));
            // The refused HideApplication must have left the window shown.
            hidden = !w.frame()->isVisible();
            wiz.reject(); // the inspector closes the wizard
        });
    QVERIFY(shown);
    QCOMPARE(inspector, QStringLiteral("Pat"));
    QCOMPARE(threadType, 20000);
    QVERIFY(!answeredEarly);
    QVERIFY2(busy.err.contains(QStringLiteral("still working on an earlier Calibrate")),
             qPrintable(busy.err));
    QVERIFY(!hidden);
    // After the wizard is rejected, the pending call ends with Error.Aborted.
    QTRY_VERIFY(calibrate.state() == QProcess::NotRunning);
    const QString err = QString::fromUtf8(calibrate.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("org.quorlin.Helixor.Error.Aborted")), qPrintable(err));
    // With no call pending and no modal window, HideApplication is carried out.
    QCOMPARE(call(QStringLiteral("HideApplication")).code, 0);
    QVERIFY(!w.frame()->isVisible());

    // Any window that waits for the user refuses the calls that change
    // something, naming the window.
    QDialog dialog(w.frame());
    dialog.setWindowTitle(QStringLiteral("Preferences"));
    Reply refused;
    // exec runs the dialog modal; the call is made while it is shown.
    QVERIFY(test::whileModal<QDialog>(
        [&] { dialog.exec(); },
        [&](QDialog &) { refused = call(QStringLiteral("HideApplication")); }));
    QVERIFY2(
        refused.err.contains(QStringLiteral("waiting for the user in the window \"Preferences\"")),
        qPrintable(refused.err));
}

// A client's calibration: the wizard starts from the client's inspector and
// thread type, and the answer, once the wizard has finished, is the
// calibration record it wrote.
void TestAutomation::calibratesForAClient()
{
    test::AppWindow w({QStringLiteral("--simulate")});
    QVERIFY2(w.started, qPrintable(w.said()));
    QString inspector;
    int threadType = 0;
    // Kept as the failure message if the wizard never opens; walkToFinish returns empty text when
    // it reaches the end.
    QString stoppedBecause = QStringLiteral("no wizard came up");
    Reply r;
    test::whileModal<CCalWizPropertySheet>(
        [&] {
            // call waits with the event loop running, so the wizard opens, is read and is walked
            // to the end inside it.
            r = call(QStringLiteral("Calibrate"),
                     {QStringLiteral("'Client Tester'"), QStringLiteral("10001")});
        },
        [&](CCalWizPropertySheet &wiz) {
            CCalWizCalPrep *prep = wiz.preparationPage();
            inspector = prep->inspectorBox()->currentText();
            threadType = prep->selectedThreadType();
            // Probe and standard serial numbers are filled in before the wizard is walked.
            prep->probeSerialEdit()->setText(QStringLiteral("P-200"));
            prep->standardSerialEdit()->setText(QStringLiteral("CS-9"));
            QStringList walked;
            stoppedBecause = test::walkToFinish(w, &wiz, walked);
            // Rejected only if the walk left it open, so whileModal can return.
            if (wiz.isVisible())
                wiz.reject();
        });
    QVERIFY2(stoppedBecause.isEmpty(), qPrintable(stoppedBecause + QLatin1Char('\n') + w.said()));
    QCOMPARE(inspector, QStringLiteral("Client Tester"));
    QCOMPARE(threadType, 10001);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const qint64 recordId = w.doc().recordIds.calibrationRecordID;
    QVERIFY(recordId > 0);
    // The call's reply is the id of the calibration record the wizard wrote.
    QCOMPARE(r.out, QStringLiteral("(%1,)").arg(recordId));
    QVERIFY(w.doc().calibrationResult().IsValid());
    // The CalibrationResult property reads as the result's Text(true).
    QCOMPARE(busProperty(QStringLiteral("CalibrationResult")).out,
             QStringLiteral("(<'%1'>,)").arg(w.doc().calibrationResult().Text(true)));
    // The one scripted No answers the question asked on close, so close returns true.
    w.prompter.script({Prompter::Answer::No});
    QVERIFY(w.frame()->close());
}

// The client example of the documentation, run as a bench program would run
// it, with the test as the inspector at the bench.
void TestAutomation::pythonClientExample()
{
    test::AppWindow w({QStringLiteral("--simulate")});
    QVERIFY2(w.started, qPrintable(w.said()));
    // The client gives no specification; this shop does not ask for one.
    PreferenceValues preferences = PreferenceValues::load(w.settings);
    preferences.dotSpecMandatory = false;
    preferences.save(w.settings);
    QTemporaryDir dir;
    const QString saveAs = dir.filePath(QStringLiteral("SN-PY.vis"));
    const QString image = dir.filePath(QStringLiteral("graph.png"));
    // The save path and status askers answer for the inspector, so no dialog waits for input.
    w.frame()->setSavePathAsker([&](const QString &) { return saveAs; });
    w.frame()->setStatusAsker([] { return 1; });

    QProcess client;
    // The documented client script, run with the inspector, thread type and cylinder data of the
    // inspection.
    client.start(
        QStringLiteral("python3"),
        {qEnvironmentVariable("HELIXOR_SOURCE_DIR") + QStringLiteral("/docs/automation-client.py"),
         QStringLiteral("--inspector"), QStringLiteral("Client Tester"),
         QStringLiteral("--thread-type"), QStringLiteral("10001"), QStringLiteral("--serial"),
         QStringLiteral("SN-PY"), QStringLiteral("--customer"), QStringLiteral("Acme Gas"),
         QStringLiteral("--manufacturer"), QStringLiteral("Luxfer"), QStringLiteral("--image"),
         image});
    QVERIFY(client.waitForStarted());
    QString stoppedBecause = QStringLiteral("no wizard came up");
    test::whileModal<CCalWizPropertySheet>(
        [&] {
            // Waits until the client has ended or printed a line; the client's Calibrate call
            // opens the wizard inside this wait.
            QTest::qWaitFor(
                [&] { return client.state() == QProcess::NotRunning || client.canReadLine(); },
                120000);
        },
        [&](CCalWizPropertySheet &wiz) {
            CCalWizCalPrep *prep = wiz.preparationPage();
            prep->probeSerialEdit()->setText(QStringLiteral("P-300"));
            prep->standardSerialEdit()->setText(QStringLiteral("CS-11"));
            QStringList walked;
            stoppedBecause = test::walkToFinish(w, &wiz, walked);
            if (wiz.isVisible())
                wiz.reject();
        });
    QVERIFY2(stoppedBecause.isEmpty(), qPrintable(stoppedBecause + QLatin1Char('\n') + w.said()));
    // The client asks for the probe to be threaded in before it starts.
    QTRY_VERIFY_WITH_TIMEOUT(
        QString::fromUtf8(client.peek(4096)).contains(QStringLiteral("press Enter")), 10000);
    QVERIFY2(test::hurry(w, "in 600", QStringLiteral("Ready to record")), qPrintable(w.said()));
    // Enter lets the client start its recording, which the frame then reports.
    client.write("\n");
    QTRY_VERIFY2_WITH_TIMEOUT(w.frame()->isRecording(),
                              qPrintable(client.readAllStandardError() + w.said()), 10000);
    QVERIFY(test::handSetsOut(w));
    QVERIFY(test::hurry(w, "out 240", QStringLiteral("press F7")));
    QVERIFY(w.trigger(CommandId::StopRecording));
    // The file goes where the path asker says, and the client's result names it.
    QVERIFY(w.frame()->saveAsFile());

    // The client ends after the save; up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, 30000);
    const QByteArray out = client.readAllStandardOutput();
    QVERIFY2(client.exitCode() == 0, out + client.readAllStandardError());
    // The result is the JSON object on a line beginning with "{": indexOf finds the newline before
    // it and + 1 skips it, so for "ok\n{...}" the parse starts at "{".
    const QJsonObject result = QJsonDocument::fromJson(out.mid(out.indexOf("\n{") + 1)).object();
    QCOMPARE(result.value(QStringLiteral("serial")).toString(), QStringLiteral("SN-PY"));
    QCOMPARE(result.value(QStringLiteral("inspector")).toString(), QStringLiteral("Client Tester"));
    // The simulated cylinder's crack fails it.
    QCOMPARE(w.doc().InspectionStatus(), 2);
    QCOMPARE(result.value(QStringLiteral("verdict")).toString(), QStringLiteral("failed"));
    QCOMPARE(
        result.value(QStringLiteral("saved")).toObject().value(QStringLiteral("file")).toString(),
        saveAs);
    QCOMPARE(result.value(QStringLiteral("cracks")).toArray().size(),
             w.doc().inspectionTrace().Cracks().Count());
    QVERIFY(result.value(QStringLiteral("turns")).toDouble() > 3);
    // The client's picture is written at 1200 by 800.
    QCOMPARE(QImage(image).size(), QSize(1200, 800));
    w.prompter.script({Prompter::Answer::No});
    QVERIFY(w.frame()->close());
}

// No Helixor runs: the bus starts the program built here for a client's
// first call, and the name goes once it has closed.
void TestAutomation::busStartsTheProgram()
{
    // A temporary home whose data, config and XDG data folders go into the environment of the
    // started program, so it keeps nothing in the test's own folders.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HELIXOR_DATA_DIR"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("HELIXOR_CONFIG_DIR"),
                       home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("xdg")));
    PrivateBus bus;
    // This bus starts services from the build's dbus/services folder and is not this process's
    // session bus; every call names it with --address.
    QVERIFY(bus.start(qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/dbus/services"),
                      environment));
    const QStringList onBus{QStringLiteral("call"), QStringLiteral("--address"), bus.address()};
    const QStringList toHelixor =
        onBus + QStringList{QStringLiteral("--dest"), QStringLiteral("org.quorlin.Helixor"),
                            QStringLiteral("--object-path"), QStringLiteral("/Helixor")};
    // Asks the bus daemon itself whether any connection owns org.quorlin.Helixor; gdbus prints
    // (true,) or (false,).
    const auto owned = [&] {
        return gdbus(onBus + QStringList{QStringLiteral("--dest"),
                                         QStringLiteral("org.freedesktop.DBus"),
                                         QStringLiteral("--object-path"),
                                         QStringLiteral("/org/freedesktop/DBus"),
                                         QStringLiteral("--method"),
                                         QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                                         QStringLiteral("org.quorlin.Helixor")})
            .out;
    };
    // No program holds the name before the first call.
    QCOMPARE(owned(), QStringLiteral("(false,)"));

    // Sixty seconds, since this first call waits for the bus to start the program and for it to
    // answer.
    const Reply r =
        gdbus(toHelixor + QStringList{QStringLiteral("--method"),
                                      QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                                      QStringLiteral("org.quorlin.Helixor1"),
                                      QStringLiteral("InspectionState")},
              60000);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("(<byte 0x00>,)"));
    // The program started by the bus now owns the name.
    QCOMPARE(owned(), QStringLiteral("(true,)"));
    const Reply closed =
        gdbus(toHelixor + QStringList{QStringLiteral("--method"),
                                      QStringLiteral("org.quorlin.Helixor1.CloseApplication")});
    QVERIFY2(closed.code == 0, qPrintable(closed.err));
    // After CloseApplication the name is polled for up to 20 s until it is released.
    QTRY_COMPARE_WITH_TIMEOUT(owned(), QStringLiteral("(false,)"), 20000);
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestAutomation)
#include "tst_automation.moc"
