/*
 * Runs the built helixor-cli as a separate process and checks its exit code, standard output and
 * standard error. initTestCase saves one inspection that info, export-csv and analyse then read,
 * so those slots rely on it having run first; convert starts from a hand-built version 8 file
 * instead. The rows expect exit code 0 on success, 1 when the work fails and 2 on a usage error.
 * The last tests feed inputs that are not regular files and cap the output size in the child
 * process to imitate a full disk.
 */
#include "DocTestUtil.h"
#include "VisFixtures.h"

#include "document/InspectionContent.h"
#include "trace/SyntheticRecording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace helixor;
using testutil::DocFixture;

namespace
{

struct Run {
    // Stays -1 when the command timed out and was killed, so a hang fails every exit code check.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// fileSizeLimit > 0: the largest file the command may write, as a disk that
// fills up there would stop it.
Run cli(const QStringList &args, int timeoutMs = 60000, qint64 fileSizeLimit = 0)
{
    QProcess p;
    if (fileSizeLimit > 0) {
        // The modifier runs in the child between fork and exec, so only the command gets the
        // limit. RLIMIT_FSIZE makes writes past the limit fail, and ignoring SIGXFSZ stops the
        // kernel from killing the process, so the command sees a write error it has to report.
        p.setChildProcessModifier([fileSizeLimit] {
            rlimit limit;
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(fileSizeLimit);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);
        });
    }
    // If HELIXOR_BINARY_DIR is unset the start fails, waitForFinished returns false and the result
    // keeps exitCode -1.
    p.start(qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/cli/helixor-cli"), args);
    Run r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QJsonObject json(const QByteArray &bytes)
{
    // Output that is not a JSON object gives an empty object, so later value() lookups return
    // defaults and the comparisons fail instead of crashing.
    return QJsonDocument::fromJson(bytes).object();
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void info();
    void exportCsv();
    void convertOldVersion();
    void analyse();
    void failuresAndUsage_data();
    void failuresAndUsage();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void outputsOnAFullDisk_data();
    void outputsOnAFullDisk();

private:
    // Owns the document and the temporary folder that every path below lives in; m_file is set by
    // initTestCase.
    DocFixture m_fx;
    QString m_file;
};

// An inspection with a calibration standard and one crack on six turns of a
// 6351 cylinder (alloy class 2), saved by the document.
void TestCli::initTestCase()
{
    CHelixorDoc &doc = *m_fx.doc;
    SyntheticRecording standard;
    standard.noise = 2;
    // analyse expects this calibration crack back with a height within 3 of 180 and a width of 12.
    standard.cracks.push_back({90, 180, 12, 0, 7, 10});
    // The turn ranges -1..9 here and -2..30 below match the 10 and 32 turns of 1440 positions that
    // exportCsv counts.
    SyntheticRecording::Record(doc.calibrationTrace(), standard.BackAndForth(-1, 9, 3));
    SyntheticRecording thread;
    thread.baseline = 310;
    thread.noise = 2;
    // analyse expects this crack within 1 of position 200, starting at thread 10.
    thread.cracks.push_back({200, 120, 10, 10, 15, 10});
    SyntheticRecording::Record(doc.inspectionTrace(), thread.BackAndForth(-2, 30, 3));
    DocumentFields &f = doc.fields();
    f.customerName = QStringLiteral("ACME");
    f.serialNumber = QStringLiteral("SN-9");
    f.manufacturer = QStringLiteral("Luxfer");
    f.inspectionStatus = 1;
    f.alloyClass = 2;
    // info shows this number as 4.0.0.1.
    f.softwareVersion = 4001;
    f.inspectionDate = DateValue::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(17, 45, 10)));
    f.lastHydroDate = DateValue::fromDate(QDate(2020, 7, 1));
    m_file = m_fx.path(QStringLiteral("inspection.vis"));
    QVERIFY(doc.OnSaveDocument(m_file));
}

void TestCli::info()
{
    const Run r = cli({QStringLiteral("info"), m_file, QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = json(r.out);
    QCOMPARE(o.value(QStringLiteral("serialNumber")).toString(), QStringLiteral("SN-9"));
    QCOMPARE(o.value(QStringLiteral("customerName")).toString(), QStringLiteral("ACME"));
    QCOMPARE(o.value(QStringLiteral("inspectionStatus")).toInt(), 1);
    // 35 is the version a saved document carries.
    QCOMPARE(o.value(QStringLiteral("formatVersion")).toInt(), 35);
    QCOMPARE(o.value(QStringLiteral("inspectionDate")).toString(),
             QStringLiteral("2024-03-05T17:45:10"));
    QCOMPARE(o.value(QStringLiteral("lastHydroDate")).toString(), QStringLiteral("2020-07-01"));
    // Never set above, so this is the document's own default.
    QCOMPARE(o.value(QStringLiteral("factoryCalibrationDate")).toString(),
             QStringLiteral("2004-01-01"));
    QCOMPARE(o.value(QStringLiteral("softwareVersionText")).toString(), QStringLiteral("4.0.0.1"));
    const QJsonObject trace = o.value(QStringLiteral("inspectionTrace")).toObject();
    // 72000 - 2 * 1440 = 69120, two turns before 72000, matching the -2 start of the inspection
    // recording and the first CSV row.
    QCOMPARE(trace.value(QStringLiteral("first")).toInt(), 72000 - 2 * 1440);
    QVERIFY(trace.value(QStringLiteral("hasData")).toBool());

    // Without --json the same fields come out as "name: value" lines.
    const Run text = cli({QStringLiteral("info"), m_file});
    QCOMPARE(text.exitCode, 0);
    QVERIFY(text.out.contains("serialNumber: SN-9\n"));
}

void TestCli::exportCsv()
{
    const QString csv = m_fx.path(QStringLiteral("trace.csv"));
    Run r = cli({QStringLiteral("export-csv"), m_file, csv});
    QCOMPARE(r.exitCode, 0);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray("Position, Raw Data, Smoothed Data, Filtered Data"));
    QCOMPARE(lines.size(), 2 + 32 * 1440); // header, each position, empty tail
    // Noise makes the raw value vary, so only its first digit is pinned. Without --process the
    // smoothed and filtered columns hold -1.
    QVERIFY(lines[1].startsWith("69120, 310,-1,-1") || lines[1].startsWith("69120, 3"));
    QVERIFY(lines[1].endsWith(",-1,-1"));
    f.close();
    // --calibration exports the 10-turn calibration trace instead, and --process fills the
    // processed columns.
    r = cli({QStringLiteral("export-csv"), m_file, csv, QStringLiteral("--process"),
             QStringLiteral("--calibration")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(f.open(QIODevice::ReadOnly));
    lines = f.readAll().split('\n');
    QCOMPARE(lines.size(), 2 + 10 * 1440);
    QVERIFY(!lines[100].endsWith(",-1,-1"));
}

void TestCli::convertOldVersion()
{
    const QString old = m_fx.path(QStringLiteral("old.vis"));
    QFile f(old);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The version 8 fixture's expected values include serial SN-42 and one crack, which must
    // survive the conversion.
    f.write(fixtures::buildVersion(8));
    f.close();
    const QString converted = m_fx.path(QStringLiteral("new.vis"));
    const Run r = cli({QStringLiteral("convert"), old, converted});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("version 8 to version 35"));
    const QJsonObject o =
        json(cli({QStringLiteral("info"), converted, QStringLiteral("--json")}).out);
    QCOMPARE(o.value(QStringLiteral("formatVersion")).toInt(), 35);
    QCOMPARE(o.value(QStringLiteral("serialNumber")).toString(), QStringLiteral("SN-42"));
    const QJsonArray cracks = o.value(QStringLiteral("inspectionTrace"))
                                  .toObject()
                                  .value(QStringLiteral("cracks"))
                                  .toArray();
    QCOMPARE(cracks.size(), 1);
}

void TestCli::analyse()
{
    // The bytes are read before analysing so the file can be compared afterwards; analyse must not
    // write the document back.
    const QByteArray before = [&] {
        QFile f(m_file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const Run r = cli({QStringLiteral("analyse"), m_file, QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = json(r.out);
    QCOMPARE(o.value(QStringLiteral("verdict")).toString(), QStringLiteral("fail"));
    QCOMPARE(o.value(QStringLiteral("crackCount")).toInt(), 1);
    const QJsonObject cal = o.value(QStringLiteral("calibrationResult")).toObject();
    // Noise lets the measured height stray up to 3 from the recorded 180.
    QVERIFY(qAbs(cal.value(QStringLiteral("height")).toInt() - 180) <= 3);
    QCOMPARE(cal.value(QStringLiteral("width")).toInt(), 12);
    const QJsonObject crack = o.value(QStringLiteral("inspectionTrace"))
                                  .toObject()
                                  .value(QStringLiteral("cracks"))
                                  .toArray()
                                  .first()
                                  .toObject();
    QVERIFY(qAbs(crack.value(QStringLiteral("position")).toInt() - 200) <= 1);
    QCOMPARE(crack.value(QStringLiteral("firstThread")).toInt(), 10);
    QFile f(m_file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before); // the file is not changed

    const Run text = cli({QStringLiteral("analyse"), m_file});
    QCOMPARE(text.exitCode, 0);
    QVERIFY(text.out.startsWith("Verdict: fail\n"));
    QVERIFY(text.out.contains("Analysis Results: Found 1 crack"));
}

void TestCli::failuresAndUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("errorText");
    const QString missing = QStringLiteral("/nonexistent/x.vis");
    // Exit code 1 is a failure on a valid command line; 2 is a usage error, reported with "Usage"
    // or "unknown option".
    QTest::newRow("info missing file") << QStringList{QStringLiteral("info"), missing} << 1
                                       << QByteArray("Unable to open the file");
    QTest::newRow("info no file") << QStringList{QStringLiteral("info")} << 2
                                  << QByteArray("Usage");
    QTest::newRow("info bad option")
        << QStringList{QStringLiteral("info"), missing, QStringLiteral("--xml")} << 2
        << QByteArray("unknown option");
    QTest::newRow("convert one file")
        << QStringList{QStringLiteral("convert"), missing} << 2 << QByteArray("Usage");
    QTest::newRow("export missing file")
        << QStringList{QStringLiteral("export-csv"), missing, QStringLiteral("/tmp/x.csv")} << 1
        << QByteArray("Unable to open the file");
    // NOTAFILE is a placeholder that the test slot replaces with a junk file in the fixture
    // folder.
    QTest::newRow("analyse not a data file")
        << QStringList{QStringLiteral("analyse"), QStringLiteral("NOTAFILE")} << 1
        << QByteArray("Unable to");
}

void TestCli::failuresAndUsage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, errorText);
    if (args.last() == QLatin1String("NOTAFILE")) {
        const QString junk = m_fx.path(QStringLiteral("junk.vis"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not an inspection");
        f.close();
        args.last() = junk;
    }
    const Run r = cli(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(errorText), r.err.constData());
}

// A pipe without a writer, an endless device and a folder are refused at once,
// not waited on or read until memory runs out.
void TestCli::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QStringList>("args");
    const QString pipe = QStringLiteral("PIPE");
    const QString zero = QStringLiteral("/dev/zero");
    const QString folder = QStringLiteral("FOLDER");
    const QString csv = QStringLiteral("OUT.csv");
    QTest::newRow("info pipe") << QStringList{QStringLiteral("info"), pipe};
    QTest::newRow("info /dev/zero") << QStringList{QStringLiteral("info"), zero};
    QTest::newRow("info folder") << QStringList{QStringLiteral("info"), folder};
    QTest::newRow("analyse pipe") << QStringList{QStringLiteral("analyse"), pipe};
    QTest::newRow("analyse /dev/urandom")
        << QStringList{QStringLiteral("analyse"), QStringLiteral("/dev/urandom")};
    QTest::newRow("export-csv pipe") << QStringList{QStringLiteral("export-csv"), pipe, csv};
    QTest::newRow("convert pipe") << QStringList{QStringLiteral("convert"), pipe, csv};
    QTest::newRow("convert /dev/zero") << QStringList{QStringLiteral("convert"), zero, csv};
}

void TestCli::refusesWhatIsNotARegularFile()
{
    QFETCH(QStringList, args);
    const QString pipe = m_fx.path(QStringLiteral("pipe.vis"));
    // Each row runs in the same folder, so the FIFO is made only by the first row that finds it
    // missing; mkpath also succeeds on an existing folder.
    if (!QFileInfo::exists(pipe))
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = m_fx.path(QStringLiteral("folder.vis"));
    QVERIFY(QDir().mkpath(folder));
    const QString csv = m_fx.path(QStringLiteral("out"));
    // The placeholders from the data rows become real paths here.
    for (QString &a : args) {
        if (a == QLatin1String("PIPE"))
            a = pipe;
        else if (a == QLatin1String("FOLDER"))
            a = folder;
        else if (a == QLatin1String("OUT.csv"))
            a = csv;
    }
    // Opening a FIFO that has no writer blocks, so a command that tries it is killed after 10
    // seconds and fails with exit code -1.
    const Run r = cli(args, 10000);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("Not a regular file"), r.err.constData());
    // The output path must not be created even by export-csv and convert, which would write it on
    // success.
    QVERIFY(!QFileInfo::exists(csv));
}

void TestCli::outputsOnAFullDisk_data()
{
    QTest::addColumn<QStringList>("args"); // IN: the data file, OUT: the output
    QTest::newRow("print --pdf") << QStringList{QStringLiteral("print"), QStringLiteral("IN"),
                                                QStringLiteral("--pdf"), QStringLiteral("OUT")};
    QTest::newRow("export-csv") << QStringList{QStringLiteral("export-csv"), QStringLiteral("IN"),
                                               QStringLiteral("OUT")};
}

// A disk that fills up with the last bytes of the output: the command fails and
// says why, and the output of an earlier run stays whole.
void TestCli::outputsOnAFullDisk()
{
    QFETCH(QStringList, args);
    DocFixture fx;
    // Two values keep the saved file and its outputs small.
    fx.doc->inspectionTrace().SetValue(72000, 300);
    fx.doc->inspectionTrace().SetValue(72100, 310);
    const QString in = fx.path(QStringLiteral("small.vis"));
    QVERIFY(fx.doc->OnSaveDocument(in));
    const QString out = fx.path(QStringLiteral("output"));
    args.replaceInStrings(QStringLiteral("IN"), in);
    args.replaceInStrings(QStringLiteral("OUT"), out);
    // An unlimited first run gives the complete output and its size.
    const Run whole = cli(args);
    QVERIFY2(whole.exitCode == 0, whole.err.constData());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    QVERIFY(!good.isEmpty());

    // One byte below that size, so only the last byte fails to write.
    const Run cut = cli(args, 60000, good.size() - 1);
    QCOMPARE(cut.exitCode, 1);
    QVERIFY(!cut.err.isEmpty());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The earlier output must be left intact, and no other file named output* may remain in the
    // folder.
    QCOMPARE(f.readAll(), good);
    QCOMPARE(QDir(fx.dir.path()).entryList({QStringLiteral("output*")}, QDir::Files),
             QStringList{QStringLiteral("output")});
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
