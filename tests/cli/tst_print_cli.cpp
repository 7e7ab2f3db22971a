// helixor-cli print: the inspection report of a data file as a PDF, and the
// command's refusals.

#include "CliRun.h"
#include "views/ViewsFixture.h"

#include "document/HelixorDoc.h"
#include "document/InspectionContent.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;
using namespace helixor::testing;

namespace
{

// Runs pdftotext in layout mode with "-" as output so the text arrives on standard output; the
// wait result is not checked, so a failed run gives empty text and the caller's contains checks
// fail.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Prints data files built in memory and checks both the PDF text and the command's refusals.
class TestPrintCli : public QObject
{
    Q_OBJECT

private slots:
    void printCommand();
    void printCommandErrors_data();
    void printCommandErrors();

private:
    // Supplies the inspection trace and calibration result copied into the document.
    ViewsFixture m_fixture;
    QTemporaryDir m_dir;
};

// Builds a document in memory, writes its serialized bytes to SN42.vis, prints that file through
// the CLI and reads the PDF back.
void TestPrintCli::printCommand()
{
    SettingsStore settings(m_dir.filePath(QStringLiteral("settings.reg")));
    ScriptedPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    InspectionContent &content = doc.content();
    content.fields.customerName = QStringLiteral("Robin Lee");
    content.fields.serialNumber = QStringLiteral("SN42");
    content.fields.inspectionStatus = 2;
    content.fields.displayType = 3;
    content.fields.dataSource = 0;
    content.inspectionTrace.CopyFrom(m_fixture.trace, prompter);
    content.calibrationResult = m_fixture.calibration;
    QString error;
    // Serialize returns empty bytes on failure and fills error, which the next line shows.
    const QByteArray bytes = doc.Serialize(&error);
    QVERIFY2(!bytes.isEmpty(), qPrintable(error));
    const QString vis = m_dir.filePath(QStringLiteral("SN42.vis"));
    QFile file(vis);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const QString pdf = m_dir.filePath(QStringLiteral("SN42.pdf"));
    // The --display-type given here replaces the displayType 3 stored in the file, and --log makes
    // the command write its call trace to standard output.
    const CliRun r = CliRun::run({QStringLiteral("print"), vis, QStringLiteral("--pdf"), pdf,
                                  QStringLiteral("--display-type"), QStringLiteral("5"),
                                  QStringLiteral("--log")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    // The first logged line names the print call path, so a trace that starts elsewhere fails the
    // test.
    QVERIFY(r.out.startsWith("Calling CView::OnFilePrint(). CGraphView::FilePrint\n"));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Robin Lee")));
    QVERIFY(text.contains(QStringLiteral("FAILS INSPECTION")));
    QVERIFY(text.contains(QStringLiteral("Thread #0"))); // single-row display
    // The report carries the name of the printed file.
    QVERIFY(text.contains(QStringLiteral("SN42.vis")));
}

// Status 2 marks wrong arguments, 1 a file that is missing or is not a data file.
void TestPrintCli::printCommandErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    const QString pdf = QStringLiteral("out.pdf");
    QTest::newRow("no arguments") << QStringList{} << 2;
    QTest::newRow("no pdf") << QStringList{QStringLiteral("a.vis")} << 2;
    QTest::newRow("bad display type")
        << QStringList{QStringLiteral("a.vis"), QStringLiteral("--pdf"), pdf,
                       QStringLiteral("--display-type"), QStringLiteral("x")}
        << 2;
    // Display type 7 parses as a number but is refused as not printable, with the same status as a
    // malformed value.
    QTest::newRow("hydro display type is not printed")
        << QStringList{QStringLiteral("a.vis"), QStringLiteral("--pdf"), pdf,
                       QStringLiteral("--display-type"), QStringLiteral("7")}
        << 2;
    QTest::newRow("missing file") << QStringList{QStringLiteral("missing.vis"),
                                                 QStringLiteral("--pdf"), pdf}
                                  << 1;
    QTest::newRow("not a data file")
        << QStringList{QStringLiteral("garbage.vis"), QStringLiteral("--pdf"), pdf} << 1;
}

void TestPrintCli::printCommandErrors()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    // The bad file is rewritten for each row, so its content never depends on row order.
    QFile garbage(m_dir.filePath(QStringLiteral("garbage.vis")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("this is not an inspection");
    garbage.close();
    // Only arguments ending in .vis or .pdf are moved into the temporary folder; missing.vis is
    // never created there.
    for (QString &a : args) {
        if (a.endsWith(QStringLiteral(".vis")) || a.endsWith(QStringLiteral(".pdf")))
            a = m_dir.filePath(a);
    }
    const CliRun r = CliRun::run(QStringList{QStringLiteral("print")} + args);
    QCOMPARE(r.exitCode, status);
    QVERIFY(!r.err.isEmpty());
    // No row may leave out.pdf; printCommand writes SN42.pdf, so this name stays unused unless a
    // refused run wrote it.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("out.pdf"))));
}

// Unlike the other CLI tests, this one uses QTEST_MAIN, not the GUI-less main.
QTEST_MAIN(TestPrintCli)
#include "tst_print_cli.moc"
