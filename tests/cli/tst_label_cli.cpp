// helixor-cli label: a template tried from a shell, with the exit status and
// messages of every other command.
#include "CliRun.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using helixor::testing::CliRun;

// Runs the label command with each row's arguments and, when a PDF is expected, reads its text
// back with pdftotext.
class TestLabelCli : public QObject
{
    Q_OBJECT

private slots:
    void labelRuns_data();
    void labelRuns();
};

// Exit status 0 means a PDF was written, 1 a value or file that could not be used, 2 a malformed
// option argument.
void TestLabelCli::labelRuns_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");  // part of the error output
    QTest::addColumn<QString>("text"); // in the PDF; empty: no file written
    const QString kt = QStringLiteral("KTTestLabel.lbl");
    QTest::newRow("printed") << QStringList{kt, "--set", "SerialNumber=Caviton, Serial# 77",
                                            "--barcode", "0=77"}
                             << 0 << QString() << QStringLiteral("Caviton, Serial# 77");
    // An unknown object name is only a warning: the exit status stays 0 and the other --set still
    // reaches the PDF.
    QTest::newRow("name the template lacks")
        << QStringList{kt, "--set", "Nothing=x", "--set", "ServiceInfo=QC: Pass"} << 0
        << QStringLiteral("the template has no object named 'Nothing'")
        << QStringLiteral("QC: Pass");
    // The value holds non-ASCII characters, which the error reports code128 cannot hold, and no
    // PDF may be left behind.
    QTest::newRow("bad bar-code value")
        << QStringList{kt, "--barcode", QStringLiteral("0=\u00e9t\u00e9 \u20ac")} << 1
        << QStringLiteral("bar code 'code128' cannot hold") << QString();
    QTest::newRow("unreadable template")
        << QStringList{"absent.lbl"} << 1 << QStringLiteral("absent.lbl") << QString();
    QTest::newRow("bad assignment") << QStringList{kt, "--set", "novalue"} << 2
                                    << QStringLiteral("--set wants NAME=VALUE") << QString();
    QTest::newRow("bar code number") << QStringList{kt, "--barcode", "x=1"} << 2
                                     << QStringLiteral("--barcode wants N=VALUE") << QString();
}

void TestLabelCli::labelRuns()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // The shared template is taken from the source tree through HELIXOR_SOURCE_DIR; any other name
    // is resolved in the empty temporary folder, so absent.lbl never exists.
    if (args.first().endsWith(QLatin1String("KTTestLabel.lbl")))
        args.first() = qEnvironmentVariable("HELIXOR_SOURCE_DIR") +
                       QStringLiteral("/data/labels/") + args.first();
    else
        args.first() = dir.filePath(args.first());
    const CliRun run = CliRun::run(QStringList{QStringLiteral("label")} + args +
                                   QStringList{QStringLiteral("--pdf"), pdf});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(run.err).contains(err), run.err.constData());
    // A PDF must exist exactly when the row expects text, so every failing row also proves no
    // partial file is written.
    QCOMPARE(QFile::exists(pdf), !text.isEmpty());
    if (text.isEmpty())
        return;
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(60000));
    // simplified() collapses the line breaks and spacing pdftotext puts between text runs, so the
    // expected phrase matches in one piece.
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).simplified().contains(text));
}

QTEST_GUILESS_MAIN(TestLabelCli)
#include "tst_label_cli.moc"
