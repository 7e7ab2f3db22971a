// The data file commands of helixor-cli on many files at once: one line (or
// one JSON object) per file, a bad file reported while the rest go on, the
// same result for a file in a batch as alone, and the outputs of many files
// in one folder. Also: every command parses with its own parser (--help,
// unknown options).

#include "CliRun.h"

#include "document/HelixorDoc.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "trace/AngularTrace.h"
#include "trace/SyntheticRecording.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;
using namespace helixor::testing;

namespace
{

QJsonObject jsonOf(const QByteArray &line)
{
    QJsonParseError error;
    const QJsonDocument d = QJsonDocument::fromJson(line, &error);
    return error.error == QJsonParseError::NoError ? d.object() : QJsonObject();
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestFilesCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneLinePerFile_data();
    void oneLinePerFile();
    void aFileInABatchAsAlone_data();
    void aFileInABatchAsAlone();
    void outputsIntoAFolder_data();
    void outputsIntoAFolder();
    void everyCommandHasItsParser_data();
    void everyCommandHasItsParser();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_cracked; // a 6351 cylinder with a crack on 32 turns: fails
    QString m_clean;   // a shorter recording of a clean 6351 cylinder: passes
    QString m_missing;
};

void TestFilesCli::initTestCase()
{
    SettingsStore settings(path(QStringLiteral("settings.reg")));
    ScriptedPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    SyntheticRecording standard;
    standard.noise = 2;
    standard.cracks.push_back({90, 180, 12, 0, 7, 10});
    SyntheticRecording::Record(doc.calibrationTrace(), standard.BackAndForth(-1, 9, 3));
    SyntheticRecording thread;
    thread.baseline = 310;
    thread.noise = 2;
    thread.cracks.push_back({200, 120, 10, 10, 15, 10});
    SyntheticRecording::Record(doc.inspectionTrace(), thread.BackAndForth(-2, 30, 3));
    doc.fields().customerName = QStringLiteral("ACME");
    doc.fields().serialNumber = QStringLiteral("SN-CRACKED");
    doc.fields().alloyClass = 2;
    QVERIFY(QDir().mkpath(path(QStringLiteral("a"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("b"))));
    m_cracked = path(QStringLiteral("a/cracked.vis"));
    QVERIFY(doc.OnSaveDocument(m_cracked));

    thread.cracks.clear();
    doc.inspectionTrace().Clear();
    SyntheticRecording::Record(doc.inspectionTrace(), thread.BackAndForth(0, 8, 3));
    doc.fields().serialNumber = QStringLiteral("SN-CLEAN");
    m_clean = path(QStringLiteral("a/clean.vis"));
    QVERIFY(doc.OnSaveDocument(m_clean));
    // The same name in another folder, to meet the first in an output folder.
    QVERIFY(QFile::copy(m_clean, path(QStringLiteral("b/cracked.vis"))));
    m_missing = path(QStringLiteral("a/missing.vis"));
}

void TestFilesCli::oneLinePerFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("json");
    QTest::addColumn<QByteArray>("crackedSays");
    QTest::addColumn<QByteArray>("cleanSays");
    QTest::newRow("analyse") << "analyse" << false << QByteArray(": fail, 1 crack(s)")
                             << QByteArray(": pass, 0 crack(s)");
    QTest::newRow("analyse --json") << "analyse" << true << QByteArray("\"verdict\":\"fail\"")
                                    << QByteArray("\"verdict\":\"pass\"");
    QTest::newRow("info") << "info" << false << QByteArray(": serial SN-CRACKED, customer ACME")
                          << QByteArray(": serial SN-CLEAN, customer ACME");
    QTest::newRow("info --json") << "info" << true << QByteArray("\"serialNumber\":\"SN-CRACKED\"")
                                 << QByteArray("\"serialNumber\":\"SN-CLEAN\"");
}

// A file that cannot be read is said on standard error (and, with --json, as
// an object with "error" in its place); the files after it are still read.
void TestFilesCli::oneLinePerFile()
{
    QFETCH(QString, command);
    QFETCH(bool, json);
    QFETCH(QByteArray, crackedSays);
    QFETCH(QByteArray, cleanSays);
    QStringList args{command, m_cracked, m_missing, m_clean};
    if (json)
        args << QStringLiteral("--json");
    const CliRun r = CliRun::run(args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("Unable to open the file " + m_missing.toUtf8()), r.err.constData());
    const QList<QByteArray> lines = r.lines();
    QCOMPARE(lines.size(), json ? 3 : 2);
    const QByteArray &cracked = lines.first();
    const QByteArray &clean = lines.last();
    QVERIFY2(cracked.contains(crackedSays), cracked.constData());
    QVERIFY2(clean.contains(cleanSays), clean.constData());
    if (json) {
        QCOMPARE(jsonOf(cracked).value(QStringLiteral("file")).toString(), m_cracked);
        const QJsonObject bad = jsonOf(lines[1]);
        QCOMPARE(bad.value(QStringLiteral("file")).toString(), m_missing);
        QVERIFY(bad.value(QStringLiteral("error"))
                    .toString()
                    .startsWith(QStringLiteral("Unable to open the file")));
        QCOMPARE(jsonOf(clean).value(QStringLiteral("file")).toString(), m_clean);
    } else {
        QVERIFY(cracked.startsWith(m_cracked.toUtf8() + ": "));
        QVERIFY(clean.startsWith(m_clean.toUtf8() + ": "));
    }

    const CliRun good = CliRun::run({command, m_cracked, m_clean});
    QCOMPARE(good.exitCode, 0);
    QVERIFY2(good.err.isEmpty(), good.err.constData());
}

void TestFilesCli::aFileInABatchAsAlone_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::newRow("analyse") << QStringList{QStringLiteral("analyse"), QStringLiteral("--json")};
    QTest::newRow("info") << QStringList{QStringLiteral("info"), QStringLiteral("--json")};
}

// The files of a batch share one document: nothing of a file read before
// (indications, cracks, results, the range of a longer recording) shows in
// the next one.
void TestFilesCli::aFileInABatchAsAlone()
{
    QFETCH(QStringList, command);
    const CliRun batch = CliRun::run(command + QStringList{m_cracked, m_clean, m_cracked});
    QCOMPARE(batch.exitCode, 0);
    const QList<QByteArray> lines = batch.lines();
    QCOMPARE(lines.size(), 3);
    const CliRun cracked = CliRun::run(command + QStringList{m_cracked});
    const CliRun clean = CliRun::run(command + QStringList{m_clean});
    QCOMPARE(jsonOf(lines[0]), jsonOf(cracked.out));
    QCOMPARE(jsonOf(lines[1]), jsonOf(clean.out));
    QCOMPARE(jsonOf(lines[2]), jsonOf(cracked.out));
    QVERIFY(!jsonOf(lines[0]).isEmpty());
}

void TestFilesCli::outputsIntoAFolder_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("convert") << "convert"
                             << ".vis";
    QTest::newRow("export-csv --process") << "export-csv"
                                          << ".csv";
}

// Each output is named after its input in --out-dir and holds what the
// one-file form writes; a second input of the same name is refused instead
// of writing over the first one's output, and a missing file is reported.
void TestFilesCli::outputsIntoAFolder()
{
    QFETCH(QString, command);
    QFETCH(QString, suffix);
    QTemporaryDir out;
    const QString twin = path(QStringLiteral("b/cracked.vis"));
    QStringList args{command,  QStringLiteral("--out-dir"), out.path(), m_cracked, m_clean, twin,
                     m_missing};
    if (command == QLatin1String("export-csv"))
        args << QStringLiteral("--process");
    const CliRun r = CliRun::run(args);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.lines().size(), 2);
    QVERIFY2(r.err.contains(twin.toUtf8() + " is not"), r.err.constData());
    QVERIFY2(r.err.contains("Unable to open the file " + m_missing.toUtf8()), r.err.constData());
    QCOMPARE(QDir(out.path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("clean") + suffix, QStringLiteral("cracked") + suffix}));

    for (const QString &in : {m_cracked, m_clean}) {
        const QString alone = out.filePath(QStringLiteral("alone"));
        QStringList single = args.mid(0, 1) + QStringList{in, alone} + args.mid(7);
        QCOMPARE(CliRun::run(single).exitCode, 0);
        const QString inFolder = out.filePath(QFileInfo(in).completeBaseName() + suffix);
        QVERIFY(!contents(alone).isEmpty());
        QCOMPARE(contents(inFolder), contents(alone));
        QFile::remove(alone);
    }
    if (command == QLatin1String("convert"))
        QCOMPARE(contents(out.filePath(QStringLiteral("cracked.vis"))), contents(m_cracked));
}

void TestFilesCli::everyCommandHasItsParser_data()
{
    QTest::addColumn<QStringList>("command");
    for (const char *name : {"info", "analyse", "convert", "export-csv", "print", "db", "settings",
                             "instrument", "find-port", "search", "depthgauge", "due", "history"})
        QTest::newRow(name) << QStringList{QString::fromLatin1(name)};
    QTest::newRow("db save") << QStringList{QStringLiteral("db"), QStringLiteral("save")};
}

void TestFilesCli::everyCommandHasItsParser()
{
    QFETCH(QStringList, command);
    const QByteArray usage = "Usage: helixor-cli " + command.join(u' ').toUtf8();
    const CliRun help = CliRun::run(command + QStringList{QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.startsWith(usage), help.out.constData());
    QVERIFY2(help.out.contains("\nOptions:\n  -h, --help"), help.out.constData());
    QVERIFY(help.err.isEmpty());

    const CliRun wrong = CliRun::run(command + QStringList{QStringLiteral("--frobnicate")});
    QCOMPARE(wrong.exitCode, 2);
    QVERIFY2(wrong.err.contains("unknown option '--frobnicate'\n" + usage), wrong.err.constData());
    QVERIFY(wrong.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestFilesCli)
#include "tst_files_cli.moc"
