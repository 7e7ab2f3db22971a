// The printed inspection report: page list, header texts, the PDF it prints
// with its print-log lines. (helixor-cli print: tests/cli/tst_print_cli.cpp.)

#include "ViewsFixture.h"

#include "document/HelixorDoc.h"
#include "document/InspectionContent.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "views/InspectionReport.h"
#include "views/PrintLogSink.h"
#include "views/ReportHeader.h"
#include "views/ReportPages.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;
using namespace helixor::testing;

namespace
{

// Stores each print-log message in arrival order, so a test can compare the whole sequence at
// once.
class RecordingLog : public PrintLogSink
{
public:
    QStringList lines;
    void append(const QString &message) override { lines << message; }
};

// Waits up to 30 seconds and returns only standard output. If the tool is missing or slow, the
// result may be empty or partial, and the text checks that use it then fail.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString &path)
{
    // "-layout" keeps the page's column layout in the text, and "-" sends the text to standard
    // output instead of a file.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

QString pdfInfo(const QString &path)
{
    return run(QStringLiteral("pdfinfo"), {path});
}

// Builds one fixed report for most tests. The default display type 3 is the multi-row case in
// printsPdf_data. The trace-empty flag and graph data come from the shared fixture.
ReportData sampleReport(const ViewsFixture &fixture, int displayType = 3)
{
    ReportData r;
    DocumentFields &f = r.fields;
    f.shopName = QStringLiteral("Deep Blue Dive Shop");
    f.shopAddress1 = QStringLiteral("12 Harbour Road");
    f.shopCityStateZip = QStringLiteral("Port Town");
    f.shopState = QStringLiteral("FL");
    f.shopZip = QStringLiteral("33101");
    f.shopPhone = QStringLiteral("555-0100");
    f.shopEmail = QStringLiteral("shop@example.com");
    f.shopCode = QStringLiteral("DB1");
    f.unitSerialNumber = QStringLiteral("HX-2211");
    f.customerName = QStringLiteral("Alex Morgan");
    f.serialNumber = QStringLiteral("SN778899");
    f.specification = QStringLiteral("DOT-3AL3000");
    f.manufacturer = QStringLiteral("Luxfer");
    f.alloyClass = 1;
    f.inspectorName = QStringLiteral("Dana Reyes");
    f.inspectionStatus = 1;
    f.threadType = 10001;
    f.probeSerialNumber = QStringLiteral("P-1234");
    f.inspectionDate = DateValue::fromDate(QDate(2026, 3, 14));
    f.originalManufacturingDate = DateValue::fromDate(QDate(2015, 6, 1));
    f.lastHydroDate = DateValue::fromDate(QDate(2024, 2, 1));
    f.lastEddyCurrentDate = DateValue::fromDate(QDate(2025, 3, 1));
    f.comment = QStringLiteral("Valve replaced.");
    r.documentPath = QStringLiteral("/data/Alex Morgan/SN778899.vis");
    r.calibrationShortText = fixture.calibration.Text(true);
    r.inspectionTraceEmpty = !fixture.trace.HasData();
    r.graph = fixture.data(displayType);
    // The live graph values are reset to a default-constructed GraphLiveValues before the report
    // is built.
    r.graph.live = GraphLiveValues{};
    return r;
}

// Every print run should log the same nine opening lines, then the lines for its pages, then the
// same three closing lines.
QStringList expectedLog(const QStringList &pageLines)
{
    QStringList l{QStringLiteral("Calling CView::OnFilePrint(). CGraphView::FilePrint"),
                  QStringLiteral("Starting printing session. CGraphView::OnPreparePrinting"),
                  QStringLiteral("Page number set. CGraphView::OnPreparePrinting"),
                  QStringLiteral("Landscape orientation set. CGraphView::OnPreparePrinting"),
                  QStringLiteral("PrinterDC created. CGraphView::OnPreparePrinting"),
                  QStringLiteral("Starting DoPreparePrinting. CGraphView::OnPreparePrinting"),
                  QStringLiteral("DoPreparePrinting Returned. CGraphView::OnPreparePrinting"),
                  QStringLiteral("Calling CView::OnBeginPrinting. CGraphView::OnBeginPrinting"),
                  QStringLiteral("CView::OnBeginPrinting returned. CGraphView::OnBeginPrinting")};
    l << pageLines;
    l << QStringLiteral("Calling CView::OnEndPrinting. CGraphView::OnEndPrinting")
      << QStringLiteral("CView::OnEndPrinting returned. CGraphView::OnEndPrinting")
      << QStringLiteral("Returned from CView::OnFilePrint(). CGraphView::FilePrint");
    return l;
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void pageList_data();
    void pageList();
    void reportPrintsEveryListedPage();
    void verdict_data();
    void verdict();
    void cylinderText();
    void keltoCylinderText();
    void verdictSerialNumbers_data();
    void verdictSerialNumbers();
    void overflowEndsWithEllipsis();
    void printsPdf_data();
    void printsPdf();
    void unwritablePdfFails();

private:
    // One fixture serves every test in this class.
    ViewsFixture m_fixture;
    // The PDFs are written here and removed along with the directory when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

// Page 1 is added when the form is set, and page 2 when there are pictures. Page 0 is kept for a
// non-empty trace, or when nothing else would print. For example, an empty trace with only the
// form gives {1}.
void TestReport::pageList_data()
{
    QTest::addColumn<bool>("form");
    QTest::addColumn<bool>("traceEmpty");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("nothing recorded") << false << true << 0 << QList<int>{0};
    QTest::newRow("trace only") << false << false << 0 << QList<int>{0};
    QTest::newRow("trace and form") << true << false << 0 << QList<int>{0, 1};
    QTest::newRow("empty trace and form") << true << true << 0 << QList<int>{1};
    QTest::newRow("everything") << true << false << 2 << QList<int>{0, 1, 2};
    QTest::newRow("trace and pictures") << false << false << 1 << QList<int>{0, 2};
    QTest::newRow("pictures only") << false << true << 1 << QList<int>{2};
}

void TestReport::pageList()
{
    QFETCH(bool, form);
    QFETCH(bool, traceEmpty);
    QFETCH(int, pictures);
    QFETCH(QList<int>, pages);
    QList<int> got;
    for (ReportPage p : reportPageList(form, traceEmpty, pictures))
        got << int(p);
    QCOMPARE(got, pages);
}

void TestReport::reportPrintsEveryListedPage()
{
    ReportData r = sampleReport(m_fixture);
    r.form.setIntValue(46, 1); // the form was opened
    // Three pictures add the depth-pictures page after the graph and form pages.
    r.pictureCountListA = 3;
    QCOMPARE(InspectionReport(r, nullptr).pages(),
             (std::vector<ReportPage>{ReportPage::Graph, ReportPage::InspectionForm,
                                      ReportPage::DepthPictures}));
    // With an empty trace and no pictures, only the form page remains.
    r.inspectionTraceEmpty = true;
    r.pictureCountListA = 0;
    QCOMPARE(InspectionReport(r, nullptr).pages(),
             std::vector<ReportPage>{ReportPage::InspectionForm});
}

// Status 0 is unset, 1 is pass and 2 is fail. An unknown status such as 7 starts like the unset
// text, and only its final full stop is checked.
void TestReport::verdict_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("not set") << 0
                             << QStringLiteral(
                                    "Operator did not pass or fail. This test is not conclusive.")
                             << QStringLiteral("not conclusive.");
    QTest::newRow("passed") << 1
                            << QStringLiteral(
                                   "PASSES INSPECTION - Here is your Helixor Inspection Report!")
                            << QStringLiteral("damaged during use. Ask us!");
    QTest::newRow("failed")
        << 2 << QStringLiteral("FAILS INSPECTION - Your Helixor Inspection Report: What it Means.")
        << QStringLiteral("staff. Accordingly, following manufacturers' recommendations, we must "
                          "condemn your cylinder and withdraw it from service. Your cylinder may "
                          "qualify to be returned to it's manufacturer for possible replacement "
                          "under any warranty or guarantee program.");
    QTest::newRow("unknown") << 7 << QStringLiteral("Operator did not pass or fail.")
                             << QStringLiteral(".");
}

void TestReport::verdict()
{
    QFETCH(int, status);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const QString text = ReportHeader::verdict(status);
    QVERIFY(text.startsWith(start));
    QVERIFY(text.endsWith(end));
}

void TestReport::cylinderText()
{
    ReportData r = sampleReport(m_fixture);
    // In this expected text, alloy class 1 prints as 6061. The inspection date prints as
    // day/Mon/year, and the other dates as Mon/year only.
    QCOMPARE(ReportHeader::cylinderText(r),
             QStringLiteral("Customer:           Alex Morgan\n"
                            "Serial Number:      SN778899\n"
                            "Specification: DOT-3AL3000\n"
                            "Date:               14/Mar/2026\n"
                            "Inspected By:       Dana Reyes\n"
                            "Manufacturer/Alloy:  Luxfer/6061\n"
                            "Original Manufacturing Date:       Jun/2015\n"
                            "Last Hydro:       Feb/2024\n"
                            "Last Helixor:     Mar/2025\n"
                            "File:             /data/Alex Morgan/SN778899.vis\n"));

    // A last eddy-current date of 1 January 1970 hides the "Last Helixor" line, just as a null
    // date does below.
    r.fields.lastEddyCurrentDate = DateValue::fromDate(QDate(1970, 1, 1));
    // With form texts 95 and 104 set, the specification line gains a regulatory agency prefix and
    // the manufacturer line gains a model.
    r.form.setText(95, QStringLiteral("DOT"));
    r.form.setText(104, QStringLiteral("S80"));
    const QString text = ReportHeader::cylinderText(r);
    QVERIFY(!text.contains(QStringLiteral("Last Helixor")));
    QVERIFY(text.contains(QStringLiteral("Regulatory Agency: DOT, Specification: DOT-3AL3000\n")));
    QVERIFY(text.contains(QStringLiteral("Manufacturer/Alloy/Model:  Luxfer/6061/S80\n")));

    r.fields.lastEddyCurrentDate = DateValue::null();
    QVERIFY(!ReportHeader::cylinderText(r).contains(QStringLiteral("Last Helixor")));
}

void TestReport::keltoCylinderText()
{
    ReportData r = sampleReport(m_fixture);
    // With this setting on, the five pipe code texts come first, in order. The manufacturer,
    // specification and date-history lines drop out, while serial, date, inspector and file
    // remain.
    r.settings.usePipeMfgSizeWaterCapMainScreen = true;
    r.fields.keltoTexts = {QStringLiteral("PM"), QStringLiteral("PS"), QStringLiteral("WC"),
                           QStringLiteral("TS"), QStringLiteral("B7")};
    QCOMPARE(ReportHeader::cylinderText(r),
             QStringLiteral("Pipe Manufacturer Code:  PM\n"
                            "Pipe Size Code:          PS\n"
                            "Water Capacity Code:     WC\n"
                            "Thread Specification:    TS\n"
                            "Batch Number:            B7\n"
                            "Serial Number:           SN778899\n"
                            "Date:               14/Mar/2026\n"
                            "Inspected By:       Dana Reyes\n"
                            "File:             /data/Alex Morgan/SN778899.vis\n"));
}

// A probe or calibration-standard serial appears in the text only when it is non-empty, and the
// standard's serial follows the probe's.
void TestReport::verdictSerialNumbers_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("standard");
    QTest::addColumn<QString>("middle");
    QTest::newRow("none") << QString() << QString()
                          << QStringLiteral("Probe: SCUBA #1 (0.75\"-14NPSM/BSPP); 8");
    QTest::newRow("probe") << QStringLiteral("P1") << QString()
                           << QStringLiteral(
                                  "Probe: SCUBA #1 (0.75\"-14NPSM/BSPP) (Serial# P1); 8");
    QTest::newRow("both")
        << QStringLiteral("P1") << QStringLiteral("S2")
        << QStringLiteral(
               "Probe: SCUBA #1 (0.75\"-14NPSM/BSPP) (Serial# P1); (Cal.Std. Serial# S2); 8");
}

void TestReport::verdictSerialNumbers()
{
    QFETCH(QString, probe);
    QFETCH(QString, standard);
    QFETCH(QString, middle);
    ReportData r = sampleReport(m_fixture);
    r.fields.probeSerialNumber = probe;
    r.fields.calibrationStandardSerialNumber = standard;
    const QString text = ReportHeader::verdictText(r);
    // The probe line is expected right after the pass verdict, which ends "Ask us!", plus one
    // blank line.
    QVERIFY2(text.contains(QStringLiteral("Ask us!\n\n") + middle), qPrintable(text));
    // The shop's comment ends the verdict text.
    QVERIFY(text.endsWith(QStringLiteral("\n\nValve replaced.")));
}

void TestReport::overflowEndsWithEllipsis()
{
    QImage image(300, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    p.setFont(font);
    // drawWrapped returns true when the text fits in the box and false when the pass verdict
    // overflows the 60-pixel height.
    QVERIFY(ReportHeader::drawWrapped(p, QRect(0, 0, 300, 60), QStringLiteral("short\n")));
    QVERIFY(!ReportHeader::drawWrapped(p, QRect(0, 0, 300, 60), ReportHeader::verdict(1)));
    // Nothing is drawn below the box.
    QImage below(300, 60, QImage::Format_RGB32);
    below.fill(Qt::white);
    QPainter q(&below);
    q.setFont(font);
    // The box here is only 30 pixels high. Rows 31 to 59 must stay white, which shows overflowing
    // lines are clipped and not spilled below.
    ReportHeader::drawWrapped(q, QRect(0, 0, 300, 30), ReportHeader::verdict(1));
    q.end();
    for (int y = 31; y < 60; ++y)
        for (int x = 0; x < 300; ++x)
            QCOMPARE(below.pixel(x, y), qRgb(255, 255, 255));
}

// Display types 3, 1 and 4 each pair their expected page-log lines with texts that must appear on
// the graph. The spiral type logs a 3D printout and checks no graph text.
void TestReport::printsPdf_data()
{
    QTest::addColumn<int>("displayType");
    QTest::addColumn<QStringList>("pageLines");
    QTest::addColumn<QStringList>("graphTexts");
    const QStringList onDraw{QStringLiteral("Generating graph page. CGraphView::OnPrint"),
                             QStringLiteral("Calling OnDraw. CGraphView::OnPrint"),
                             QStringLiteral("OnDraw returned. CGraphView::OnPrint")};
    QTest::newRow("multi-row") << 3 << onDraw
                               << QStringList{QStringLiteral("Thread #4"),
                                              QStringLiteral("Hgt: 12")};
    QTest::newRow("overlay") << 1 << onDraw << QStringList{QStringLiteral("270")};
    QTest::newRow("spiral")
        << 4
        << QStringList{QStringLiteral("Generating graph page. CGraphView::OnPrint"),
                       QStringLiteral("Generating 3D view printout. CGraphView::OnPrint"),
                       QStringLiteral("3D view printout completed. CGraphView::OnPrint")}
        << QStringList{};
}

void TestReport::printsPdf()
{
    QFETCH(int, displayType);
    QFETCH(QStringList, pageLines);
    QFETCH(QStringList, graphTexts);
    const QString path = m_dir.filePath(QStringLiteral("report-%1.pdf").arg(displayType));
    RecordingLog log;
    QString error;
    // On failure the printer's error message is shown in the test output.
    QVERIFY2(printReportToPdf(sampleReport(m_fixture, displayType), path, &log, &error),
             qPrintable(error));
    QCOMPARE(log.lines, expectedLog(pageLines));

    // Keep the PDF for a look when asked to.
    if (const QString keep = qEnvironmentVariable("HELIXOR_VIEWS_ARTIFACTS"); !keep.isEmpty())
        QFile::copy(path, keep + QLatin1Char('/') + QFileInfo(path).fileName());

    const QString info = pdfInfo(path);
    // The regex needs a line break right after the count, so a count such as 10 does not match.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("792 x 612 pts")), qPrintable(info)); // letter, landscape

    const QString text = pdfText(path);
    // "Port Town, FL 33101" checks that city, state and zip are joined into one line.
    for (const QString &expected :
         QStringList{QStringLiteral("Instrument Serial# HX-2211"),
                     QStringLiteral("Deep Blue Dive Shop"), QStringLiteral("Port Town, FL 33101"),
                     QStringLiteral("Shop Code: DB1"), QStringLiteral("Customer:"),
                     QStringLiteral("Alex Morgan"), QStringLiteral("Last Helixor:"),
                     QStringLiteral("PASSES INSPECTION")} +
             graphTexts)
        QVERIFY2(text.contains(expected),
                 qPrintable(expected + QStringLiteral(" missing from\n") + text));
    // This label must not appear anywhere in the text of this sample's report.
    QVERIFY(!text.contains(QStringLiteral("DOT RIN Number")));
    QVERIFY(!text.contains(QStringLiteral("Calibration\n"))); // inspection trace shown
}

void TestReport::unwritablePdfFails()
{
    // The folder does not exist, so the PDF cannot be created.
    const QString path = m_dir.filePath(QStringLiteral("no/such/folder/report.pdf"));
    QString error;
    // A null log sink is accepted, and the error text is still filled in.
    QVERIFY(!printReportToPdf(sampleReport(m_fixture), path, nullptr, &error));
    QVERIFY(!error.isEmpty());
    // A failed print leaves no file behind at the target path.
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
