// helixor-cli record end to end: the calibration standard and then an
// inspection recorded from helixor-sim, analysed, saved and read back.
#include "devices/SimProcess.h"

#include "document/HelixorDoc.h"
#include "document/MessageLogPrompter.h"
#include "settings/SettingsStore.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace helixor;
using helixor::test::SimProcess;

namespace
{

// Path of the command under test, built from HELIXOR_BINARY_DIR; if that variable is unset the
// path becomes /cli/helixor-cli and the start fails.
QString cli()
{
    return qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/cli/helixor-cli");
}

struct Run {
    // Stays -1 when the command timed out, crashed or could not be started.
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// fileSizeLimit > 0: the largest file the command may write, as a disk that
// fills up there would stop it.
Run record(const QStringList &args, qint64 fileSizeLimit = 0)
{
    QProcess p;
    if (fileSizeLimit > 0) {
        // Runs in the child before exec and lowers only the soft file-size limit. With SIGXFSZ
        // ignored, a write past the limit fails with 'File too large' instead of killing the
        // process.
        p.setChildProcessModifier([fileSizeLimit] {
            rlimit limit;
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(fileSizeLimit);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);
        });
    }
    p.start(cli(), QStringList{QStringLiteral("record")} + args);
    Run r;
    // One minute for the whole recording; on timeout the child is killed and the empty Run with
    // code -1 is returned.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash counts as -1, not as its exit code, so it never matches an expected 0, 1 or 2.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

class TestRecordCli : public QObject
{
    Q_OBJECT

private slots:
    void recordsStandardThenInspection();
    void refusals_data();
    void refusals();
    void refusedInstrumentReplyStopsTheRecording();
    void outputCheckedBeforeRecording_data();
    void outputCheckedBeforeRecording();
    void lostCommunicationKeepsWhatWasRecorded();

private:
    // Shared by all slots and removed when the test object is destroyed; each slot writes its own
    // file names inside it.
    QTemporaryDir m_dir;
};

void TestRecordCli::recordsStandardThenInspection()
{
    QVERIFY(m_dir.isValid());
    const QString standard = m_dir.filePath(QStringLiteral("standard.vis"));
    const QString inspection = m_dir.filePath(QStringLiteral("inspection.vis"));

    // The calibration standard: one crack 250 counts high at 90 degrees on
    // every turn the probe covers.
    {
        // The simulator lives only in this block, so the inspection below gets a fresh one with
        // its own settings.
        SimProcess sim;
        QVERIFY2(sim.start({"--rpm", "60", "--crack", "90:250:10:12", "--seed", "3"}),
                 qPrintable(sim.error()));
        // The summary is parsed from standard output as JSON, and the file written here becomes
        // the --calibration of the next recording.
        const Run r = record({"--port", sim.path(), "--standard", "--turns", "8",
                              "--calibrate-position", "1.5", "--json", standard});
        QVERIFY2(r.code == 0, r.err.constData());
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value("verdict").toString(), QStringLiteral("calibration valid"));
        QCOMPARE(o.value("dataSource").toInt(), 1);
    }

    // The cylinder: a crack 150 counts high at 200 degrees on turns 2 to 7,
    // the probe turning at 45 revolutions per minute.
    SimProcess sim;
    QVERIFY2(sim.start({"--rpm", "45", "--crack", "200:150:10:6:2", "--seed", "5"}),
             qPrintable(sim.error()));
    // 7000 samples end this recording instead of a turn count. The customer, serial, manufacturer
    // and specification are given so the mandatory-field checks pass.
    const Run r =
        record({"--port", sim.path(), "--calibration", standard, "--samples", "7000",
                "--calibrate-position", "1.5", "--customer", "Dive Shop", "--serial", "ABC123",
                "--manufacturer", "Luxfer", "--specification", "3AL", "--json", inspection});
    QVERIFY2(r.code == 0, r.err.constData());
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(o.value("samplesRecorded").toInt(), 7000);
    QCOMPARE(o.value("droppedFrames").toInt(), 0);
    QCOMPARE(o.value("verdict").toString(), QStringLiteral("fail")); // alloy not determined
    QVERIFY(o.value("crackCount").toInt() >= 1);
    const int peak = o.value("peakSpeed").toInt();
    // The simulator turns at 45 rpm, and the peak is accepted from 44 to 60; the same peak must
    // come back from the saved file below.
    QVERIFY2(peak >= 44 && peak <= 60, qPrintable(QString::number(peak)));
    const QJsonArray range = o.value("positionRange").toArray();
    // Each end of the measured position range must fall within 3 counts of the 548 and 3548 the
    // simulator sweeps.
    QVERIFY(std::abs(range.at(0).toInt() - 548) <= 3 && std::abs(range.at(1).toInt() - 3548) <= 3);

    // Read back what was saved.
    SettingsStore settings;
    MessageLogPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    // The prompts logged while opening are joined with '|' so that a failed open explains itself.
    QVERIFY2(doc.OnOpenDocument(inspection), qPrintable(prompter.texts().join('|')));
    QCOMPARE(doc.fields().serialNumber, QStringLiteral("ABC123"));
    QCOMPARE(doc.fields().maximumProbeSpeed, peak);
    QCOMPARE(doc.fields().inspectionStatus, 2);
    QVERIFY(doc.fields().comment.contains(QStringLiteral("Analysis Results: Found")));
    QVERIFY(doc.calibrationResult().IsValid());

    CAngularTrace &trace = doc.inspectionTrace();
    // 7000 frames at 768 a second, 0.75 turns a second.
    const double expected = 7000.0 / 768.0 * 0.75 * CAngularTrace::kPositionsPerTurn;
    QVERIFY2(std::abs(trace.Last() - trace.First() - expected) < 40,
             qPrintable(QStringLiteral("%1 positions").arg(trace.Last() - trace.First())));
    QVERIFY(!trace.Cracks().IsEmpty());
    bool found = false;
    // Every crack must be the one at 200 degrees, within 3; any other position fails at once, and
    // at least one must be found.
    for (const CDetectedCrack &c : trace.Cracks()) {
        if (std::abs(c.position - 200) <= 3) {
            found = true;
            QVERIFY(c.firstThread >= 1 && c.lastThread <= 8);
        } else {
            QFAIL(qPrintable(QStringLiteral("crack found at %1 degrees").arg(c.position)));
        }
    }
    QVERIFY(found);
}

void TestRecordCli::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Usage errors exit with 2 and refused input with 1; the message only has to appear somewhere
    // in standard error.
    QTest::newRow("no port") << QStringList{"x.vis"} << 2 << "Usage";
    // Giving both --turns and --seconds is rejected as a usage error, like a missing port or a
    // non-numeric --turns.
    QTest::newRow("two stops") << QStringList{"--port",    "/dev/null", "--turns", "2",
                                              "--seconds", "3",         "x.vis"}
                               << 2 << "Usage";
    QTest::newRow("bad turns") << QStringList{"--port", "/dev/null", "--turns", "x", "x.vis"} << 2
                               << "needs a valid value";
    // The port cannot be opened, yet the missing-field message with code 1 is expected; the next
    // row supplies customer and serial and expects the manufacturer message instead.
    QTest::newRow("no customer") << QStringList{"--port", "/nonexistent/port", "x.vis"} << 1
                                 << "Please enter the customer name, this field is mandatory.";
    QTest::newRow("no manufacturer")
        << QStringList{"--port", "/nonexistent/port", "--customer", "C", "--serial", "S", "x.vis"}
        << 1 << "Please enter the manufacturer name, this field is mandatory.";
}

void TestRecordCli::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const Run r = record(args);
    QCOMPARE(r.code, code);
    QVERIFY2(QString::fromLocal8Bit(r.err).contains(message), r.err.constData());
}

// A serial number the instrument garbles is not recorded as unit A065535: the
// recording does not start and nothing is saved.
void TestRecordCli::refusedInstrumentReplyStopsTheRecording()
{
    SimProcess sim;
    // --garbage P makes the simulator answer the 'P' command wrongly; the command must exit with
    // 1, print the exact refusal and leave no file behind.
    QVERIFY2(sim.start({"--garbage", "P"}), qPrintable(sim.error()));
    const QString out = m_dir.filePath(QStringLiteral("garbled.vis"));
    const Run r = record({"--port", sim.path(), "--standard", "--samples", "2000",
                          "--calibrate-position", "1", out});
    QCOMPARE(r.code, 1);
    QVERIFY2(
        r.err.contains("helixor-cli record: The Helixor unit gave wrong reply to 'P' command."),
        r.err.constData());
    QVERIFY(!QFile::exists(out));
}

// The port is not even opened when the file could not be saved afterwards.
void TestRecordCli::outputCheckedBeforeRecording_data()
{
    QTest::addColumn<QString>("output"); // FOLDER: the test's own folder
    QTest::addColumn<qint64>("fileSizeLimit");
    QTest::addColumn<QString>("reason");
    // An empty reason always matches, so this row checks only the message prefix.
    QTest::newRow("no such folder") << "/nonexistent/rec.vis" << qint64(0) << "";
    QTest::newRow("a folder") << "FOLDER" << qint64(0) << "Is a directory";
    // The 64 KiB limit from record() makes the write fail, whose system message is 'File too
    // large'.
    QTest::newRow("full disk") << "FOLDER/rec.vis" << qint64(64 * 1024) << "File too large";
}

void TestRecordCli::outputCheckedBeforeRecording()
{
    QFETCH(QString, output);
    QFETCH(qint64, fileSizeLimit);
    QFETCH(QString, reason);
    // FOLDER becomes the temporary folder, so the 'a folder' row passes a directory as the output.
    output.replace(QStringLiteral("FOLDER"), m_dir.path());
    const Run r = record({"--port", "/nonexistent/port", "--customer", "C", "--serial", "S",
                          "--manufacturer", "M", "--specification", "3AL", output},
                         fileSizeLimit);
    QCOMPARE(r.code, 1);
    const QString err = QString::fromLocal8Bit(r.err);
    QVERIFY2(err.startsWith(
                 QStringLiteral("helixor-cli record: Unable to save the file %1.\n").arg(output)),
             r.err.constData());
    QVERIFY2(err.contains(reason), r.err.constData());
    // No mention of the communications port means the output check came first and the port was
    // never tried.
    QVERIFY(!err.contains(QStringLiteral("communications port")));
    // No rec.vis file, nor any file whose name starts that way, may remain after the failed save.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("rec.vis*")}, QDir::Files),
             QStringList());
}

// The cable is pulled while recording: without --keep-partial nothing is saved;
// with it the samples so far are saved with a note, and the command still fails.
void TestRecordCli::lostCommunicationKeepsWhatWasRecorded()
{
    // The same run is made without and then with --keep-partial; both must exit with 1.
    for (const bool keep : {false, true}) {
        SimProcess sim;
        // The simulator counts the frames of the position calibration too:
        // enough of them that a slow machine still reaches the recording.
        QVERIFY2(sim.start({"--rpm", "120", "--unplug-after", "4000"}), qPrintable(sim.error()));
        const QString out =
            m_dir.filePath(keep ? QStringLiteral("kept.vis") : QStringLiteral("dropped.vis"));
        // 20000 samples are more than the 4000 frames the simulator sends before it unplugs, so
        // the loss comes before the recording can finish.
        QStringList args{"--port",    sim.path(), "--standard",
                         "--samples", "20000",    "--calibrate-position",
                         "1",         out};
        if (keep)
            args.prepend(QStringLiteral("--keep-partial"));
        const Run r = record(args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("Lost communications with Helixor."), r.err.constData());
        // The file exists only when --keep-partial was given; the rest of the loop checks that
        // kept file.
        QCOMPARE(QFile::exists(out), keep);
        if (!keep)
            continue;
        QVERIFY2(r.err.contains("Recording cut short: communication with Helixor was lost after"),
                 r.err.constData());
        SettingsStore settings;
        MessageLogPrompter prompter;
        CHelixorDoc doc(settings, prompter);
        QVERIFY(doc.OnOpenDocument(out));
        // With --standard the kept samples are expected in the calibration trace, and the
        // cut-short note in the comment field.
        QVERIFY(doc.calibrationTrace().HasData());
        QVERIFY(doc.fields().comment.contains(
            QStringLiteral("Recording cut short: communication with Helixor was lost after ")));
    }
}

QTEST_GUILESS_MAIN(TestRecordCli)
#include "tst_record_cli.moc"
