// The report's form page in each form kind's layout and the depth pictures
// page: the texts of each section, the answers of the question tables, and
// the PDF pages they print.

#include "ViewsFixture.h"

#include "document/VipFormQuestions.h"
#include "views/FormPage.h"
#include "views/FormSheet.h"
#include "views/InspectionReport.h"
#include "views/PrintLogSink.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;
using namespace helixor::testing;

namespace
{

// Keeps every print log message, so the test can check that drawing the form was announced before
// and after.
class RecordingLog : public PrintLogSink
{
public:
    QStringList lines;
    void append(const QString &message) override { lines << message; }
};

// Runs an external program, waits up to 30 seconds and returns only its standard output; if the
// program cannot start, the output is empty and the checks on it fail.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of one page, rotated lines read as they stand on the form.
QString pageText(const QString &path, int page)
{
    // -f and -l limit the text to one page, -raw keeps the order of the content stream, and -
    // sends it to standard output; simplified folds whitespace so expectations need not match line
    // breaks.
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), QStringLiteral("-raw"), path, QStringLiteral("-")})
        .simplified();
}

// Fills the document fields and numbered form items with values the tests then look for on the
// sheet; the graph is taken from the fixture for display type 3.
ReportData filledReport(const ViewsFixture &fixture, int formKind)
{
    ReportData r;
    DocumentFields &f = r.fields;
    f.shopName = QStringLiteral("Deep Blue Dive Shop");
    f.shopAddress1 = QStringLiteral("12 Harbour Road");
    f.shopAddress2 = QStringLiteral("Unit 4");
    f.shopCityStateZip = QStringLiteral("Port Town");
    f.shopState = QStringLiteral("FL");
    f.shopZip = QStringLiteral("33101");
    f.shopPhone = QStringLiteral("555-0100");
    f.shopEmail = QStringLiteral("shop@example.com");
    f.shopCode = QStringLiteral("DB1");
    f.customerName = QStringLiteral("Alex Morgan");
    f.serialNumber = QStringLiteral("SN778899");
    f.specification = QStringLiteral("DOT-3AL3000");
    f.manufacturer = QStringLiteral("Luxfer");
    f.inspectorName = QStringLiteral("Dana Reyes");
    f.inspectionStatus = 2;
    f.inspectionDate = DateValue::fromDate(QDate(2026, 3, 14));
    f.originalManufacturingDate = DateValue::fromDate(QDate(2015, 6, 1));
    f.lastHydroDate = DateValue::fromDate(QDate(2024, 2, 1));
    r.inspectorFormNumber = QStringLiteral("PSI-0042");
    r.calibrationShortText = fixture.calibration.Text(true);
    r.inspectionTraceEmpty = !fixture.trace.HasData();
    r.graph = fixture.data(3);
    // The live values are reset to their defaults, so the report carries no acquisition state.
    r.graph.live = GraphLiveValues{};
    // The report's form kind and its settings' form kind are set together, so the two agree.
    r.formKind = formKind;
    r.settings.formKind = formKind;

    CPSIFormData &form = r.form;
    form.setText(1, QStringLiteral("7 Reef Lane"));
    form.setText(2, QStringLiteral("Keyport"));
    form.setText(3, QStringLiteral("NJ"));
    form.setText(4, QStringLiteral("07735"));
    form.setText(5, QStringLiteral("555-0199"));
    form.setText(6, QStringLiteral("80 cu ft"));
    form.setText(7, QStringLiteral("other"));
    form.setText(65, QStringLiteral("Cave diving"));
    form.setText(9, QStringLiteral("3000 PSI"));
    form.setText(10, QStringLiteral("Aluminum"));
    form.setIntValue(14, 1);
    form.setIntValue(17, 1);
    form.setText(19, QStringLiteral("Light scratches on the shoulder"));
    form.setIntValue(22, 1);
    form.setText(25, QStringLiteral("Isolated Pits: 0.031in [Bottom]"));
    form.setText(28, QStringLiteral("Crack at thread 3"));
    form.setIntValue(30, 2);
    form.setIntValue(35, 1);
    form.setIntValue(39, 2);
    form.setText(42, QStringLiteral("Condemned"));
    form.setIntValue(45, 2);
    form.setIntValue(48, 2); // N/A on the rust question
    form.setIntValue(47, 0);
    form.setIntValue(60, 1);
    form.setText(69, QStringLiteral("Neck crack found"));
    form.setText(95, QStringLiteral("DOT"));
    form.setText(100, QStringLiteral("TRK-5"));
    form.setIntValue(46, 1);
    return r;
}

// Adds a hydrostatic test to the form: elastic expansion 147.25 is below the rejection value 180
// at item 83, which gives PASS, and code A gives Pass.
void addHydroTest(ReportData &r)
{
    CPSIFormData &form = r.form;
    form.setDateValue(77, DateValue::fromDate(QDate(2026, 3, 14)));
    form.setText(79, QStringLiteral("Sam Tester"));
    form.setDoubleValue(78, 30);
    form.setDoubleValue(80, 5000);
    form.setDoubleValue(81, 5010);
    form.setText(82, QStringLiteral("PSI"));
    form.setDoubleValue(83, 180);
    form.setDoubleValue(84, 10);
    form.setDoubleValue(87, 150.5);
    form.setDoubleValue(88, 3.25);
    form.setDoubleValue(92, 147.25);
    form.setDoubleValue(93, 2.16);
    form.setText(94, QStringLiteral("A"));
    form.setText(89, QStringLiteral("Clean test"));
}

// Flattens sections into each title in brackets followed by every field text, from the rows before
// and after the question table; question rows are not included.
QStringList fieldTexts(const std::vector<FormSection> &sections)
{
    QStringList texts;
    for (const FormSection &s : sections) {
        texts << QStringLiteral("[") + s.title + QStringLiteral("]");
        for (const auto *rows : {&s.rows, &s.rowsAfterTable}) {
            for (const FormRow &row : *rows) {
                for (const FormField &f : row.fields)
                    texts << f.text;
            }
        }
    }
    return texts;
}

QStringList titles(const std::vector<FormSection> &sections)
{
    QStringList t;
    for (const FormSection &s : sections)
        t << s.title;
    return t;
}

// Looks up the question text for an item in VipFormQuestions, then the question-table row showing
// that text; returns nullptr when the item has no question or the question is not on the sheet.
const FormQuestionRow *questionRow(const std::vector<FormSection> &sections, int item)
{
    for (const VipFormQuestions::Question &q : VipFormQuestions::all()) {
        if (q.item != item)
            continue;
        for (const FormSection &s : sections) {
            for (const FormQuestionRow &row : s.questions) {
                if (row.question == q.text)
                    return &row;
            }
        }
    }
    return nullptr;
}

} // namespace

class TestFormPage : public QObject
{
    Q_OBJECT

private slots:
    void helixorSections_data();
    void helixorSections();
    void hydroValues_data();
    void hydroValues();
    void vipAnswers_data();
    void vipAnswers();
    void vipLayoutSections();
    void longTextsStillFit();
    void printsFormAndPicturesPages_data();
    void printsFormAndPicturesPages();

private:
    ViewsFixture m_fixture;
    QTemporaryDir m_dir;
};

// Rows vary the shop info and province settings and the hydro tester name; the titles show that a
// tester of Not Tested or an empty one leaves out the HYDRO section.
void TestFormPage::helixorSections_data()
{
    QTest::addColumn<bool>("shopInfo");
    QTest::addColumn<bool>("province");
    QTest::addColumn<QString>("tester");
    QTest::addColumn<QStringList>("titles");
    const QString form = QStringLiteral("HELIXOR CYLINDER INSPECTION EVALUATION FORM");
    const QStringList tail{QStringLiteral("EXTERNAL"), QStringLiteral("INTERNAL"),
                           QStringLiteral("THREADING"), QStringLiteral("VALVE")};
    QTest::newRow("plain") << false << false << QString()
                           << (QStringList{form} + tail + QStringList{"CYLINDER CONDITION"});
    QTest::newRow("shop info, province")
        << true << true << QStringLiteral("Not Tested")
        << (QStringList{form, "SHOP INFO", "GENERAL"} + tail + QStringList{"CYLINDER CONDITION"});
    QTest::newRow("hydro tested") << false << false << QStringLiteral("Sam Tester")
                                  << (QStringList{form} + tail +
                                      QStringList{"HYDRO", "CYLINDER CONDITION"});
}

void TestFormPage::helixorSections()
{
    QFETCH(bool, shopInfo);
    QFETCH(bool, province);
    QFETCH(QString, tester);
    QFETCH(QStringList, titles);
    ReportData r = filledReport(m_fixture, 0);
    r.settings.printShopInfoOnPSIForm = shopInfo;
    r.settings.printProvincePostalInsteadOfStateZip = province;
    // The tester at item 79 decides whether the HYDRO section appears.
    r.form.setText(79, tester);
    const std::vector<FormSection> sections = FormSheet::helixorForm(r);
    QCOMPARE(::titles(sections), titles);
    // Without the shop the form's title heads the cylinder section, white.
    QCOMPARE(sections[shopInfo ? 2 : 0].shaded, shopInfo);

    const QStringList texts = fieldTexts(sections);
    // Dates print as month name, day and year, so Mar/14/2026, and the first hydro date comes from
    // the original manufacturing date as month and year only, so Jun/2015.
    for (const QString &expected :
         {QStringLiteral("Cylinder Owner's Name: Alex Morgan"),
          QStringLiteral("Tracking No: TRK-5"), QStringLiteral("Date: Mar/14/2026"),
          QStringLiteral("Address: 7 Reef Lane"), QStringLiteral("First Hydro Date: Jun/2015"),
          QStringLiteral("Backpack: Yes"), QStringLiteral("Valve Cover: No"),
          QStringLiteral("Evidence of bulges: Yes"),
          QStringLiteral("Comparison to standards: Marginal"),
          QStringLiteral("Comparison to standards: Unacceptable"),
          QStringLiteral("Location and depth of any pitting: Isolated Pits: 0.031in [Bottom]"),
          QStringLiteral("Crack assessment: Crack at thread 3"), QStringLiteral("Replaced: Yes"),
          QStringLiteral("Condition: Unacceptable"), QStringLiteral("Disposition: Discard"),
          QStringLiteral("Inspector's Name: Dana Reyes"), QStringLiteral("PSI Number: PSI-0042")})
        QVERIFY2(texts.contains(expected), qPrintable(expected));
    // An internal comparison never answered prints nothing after its label.
    QVERIFY(texts.contains(QStringLiteral("Comparison to standards: ")));
    // The shop address appears only with shop info; the province setting swaps the State label for
    // Province, and the postal code appears only when both are on.
    QCOMPARE(texts.contains(QStringLiteral("Address: 12 Harbour Road, Unit 4")), shopInfo);
    QCOMPARE(texts.contains(QStringLiteral("Province: NJ")), province);
    QCOMPARE(texts.contains(QStringLiteral("State: NJ")), !province);
    QCOMPARE(texts.contains(QStringLiteral("Postal Code: 33101")), shopInfo && province);
}

void TestFormPage::hydroValues_data()
{
    QTest::addColumn<double>("ree");
    QTest::addColumn<double>("elastic");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("elasticText");
    QTest::addColumn<QString>("percentText");
    // Disp is PASS when elastic expansion is below the rejection value, FAIL when equal (147.25 is
    // not below 147.25), and N/A when there is no rejection value; each result letter adds its own
    // text.
    QTest::newRow("pass") << 180.0 << 147.25 << "A"
                          << "Elastic Exp: 147.25cc, Disp: PASS"
                          << "% Perm Exp: 2.16%, Result: A - Pass";
    QTest::newRow("elastic equals REE") << 147.25 << 147.25 << "C"
                                        << "Elastic Exp: 147.25cc, Disp: FAIL"
                                        << "% Perm Exp: 2.16%, Result: C - Excessive Elastic Exp.";
    QTest::newRow("no REE") << 0.0 << 147.25 << "B"
                            << "Elastic Exp: 147.25cc, Disp: N/A"
                            << "% Perm Exp: 2.16%, Result: B - Perm. Exp. Exceeds";
    QTest::newRow("visible defects") << 180.0 << 147.25 << "D"
                                     << "Elastic Exp: 147.25cc, Disp: PASS"
                                     << "% Perm Exp: 2.16%, Result: D - Visible Defects";
    QTest::newRow("equipment failure") << 180.0 << 147.25 << "E"
                                       << "Elastic Exp: 147.25cc, Disp: PASS"
                                       << "% Perm Exp: 2.16%, Result: E - Equipment Failure";
    // With no code, only the percentage is printed and no Result part follows.
    QTest::newRow("not evaluated") << 180.0 << 147.25 << ""
                                   << "Elastic Exp: 147.25cc, Disp: PASS"
                                   << "% Perm Exp: 2.16%";
}

void TestFormPage::hydroValues()
{
    QFETCH(double, ree);
    QFETCH(double, elastic);
    QFETCH(QString, code);
    QFETCH(QString, elasticText);
    QFETCH(QString, percentText);
    ReportData r = filledReport(m_fixture, 0);
    addHydroTest(r);
    // The values from addHydroTest are overridden with each row's rejection value, elastic
    // expansion and code.
    r.form.setDoubleValue(83, ree);
    r.form.setDoubleValue(92, elastic);
    r.form.setText(94, code);
    const QStringList texts = fieldTexts(FormSheet::helixorForm(r));
    // 30 prints as 30sec, 10 as 10%, and 150.5 with two decimals as 150.50cc.
    for (const QString &expected :
         {elasticText, percentText, QStringLiteral("Test Date: Mar/14/2026"),
          QStringLiteral("Tested By: Sam Tester"), QStringLiteral("Original Test (for retest): "),
          QStringLiteral("Test Duration: 30sec"), QStringLiteral("Specified Pressure: 5000PSI"),
          QStringLiteral("Actual Pressure: 5010PSI"),
          QStringLiteral("Reject % Permanent Expansion: 10%"),
          QStringLiteral("Total Exp: 150.50cc"), QStringLiteral("Perm Exp: 3.25cc"),
          QStringLiteral("Remarks: Clean test")})
        QVERIFY2(texts.contains(expected), qPrintable(expected + "\n" + texts.join('\n')));
}

void TestFormPage::vipAnswers_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("proceed");
    QTest::addColumn<QString>("takeAction");
    // Stored 1 is Yes, 0 is No and 2 is N/A; which column an answer lands in depends on the
    // question, so Yes proceeds on item 47 but calls for action on item 17.
    QTest::newRow("body damaged: No calls for action") << 47 << 0 << ""
                                                       << "No";
    QTest::newRow("body fine: Yes proceeds") << 47 << 1 << "Yes"
                                             << "";
    QTest::newRow("bulges: Yes calls for action") << 17 << 1 << ""
                                                  << "Yes";
    QTest::newRow("rust N/A proceeds") << 48 << 2 << "N/A"
                                       << "";
    QTest::newRow("rust No calls for action") << 48 << 0 << ""
                                              << "No";
    QTest::newRow("valve turns: Yes proceeds") << 60 << 1 << "Yes"
                                               << "";
    // Stored values of 3 and -1 leave both columns empty.
    QTest::newRow("not answered") << 51 << 3 << ""
                                  << "";
    QTest::newRow("confirmed unanswered") << 56 << -1 << ""
                                          << "";
}

void TestFormPage::vipAnswers()
{
    QFETCH(int, item);
    QFETCH(int, stored);
    QFETCH(QString, proceed);
    QFETCH(QString, takeAction);
    ReportData r = filledReport(m_fixture, 1);
    r.form.setIntValue(item, stored);
    const std::vector<FormSection> sections = FormSheet::vipForm(r);
    const FormQuestionRow *row = questionRow(sections, item);
    QVERIFY(row);
    QCOMPARE(row->proceed, proceed);
    QCOMPARE(row->takeAction, takeAction);
    QVERIFY(!row->advice.isEmpty()); // the advice stands whatever the answer
}

void TestFormPage::vipLayoutSections()
{
    // Form kinds 1 and 2 share the same VIP section list.
    for (int kind : {1, 2}) {
        ReportData r = filledReport(m_fixture, kind);
        QCOMPARE(::titles(FormSheet::formForKind(r)),
                 (QStringList{"VIP DETAILED CYLINDER INSPECTION FORM", "STORE INFORMATION",
                              "CUSTOMER BACKGROUND", "CYLINDER BACKGROUND", "OTHER", "EXTERNAL",
                              "INTERNAL", "THREADING", "VALVE", "CYLINDER CONDITION"}));
        addHydroTest(r);
        // Adding the hydro test adds the HYDRO section.
        QVERIFY(::titles(FormSheet::formForKind(r)).contains(QStringLiteral("HYDRO")));
        const QStringList texts = fieldTexts(FormSheet::formForKind(r));
        // Market joins item 7 with item 65 in parentheses.
        QVERIFY(texts.contains(QStringLiteral("Market: other (Cave diving)")));
        QVERIFY(
            texts.contains(QStringLiteral("Assessment of Cylinder Condition: Neck crack found")));
        QVERIFY(texts.contains(QStringLiteral("Burst Disk Replaced: Yes")));
    }
    // Every answered question is on the sheet once, under its own page.
    ReportData r = filledReport(m_fixture, 1);
    const std::vector<FormSection> sections = FormSheet::vipForm(r);
    for (const VipFormQuestions::Question &q : VipFormQuestions::all())
        QVERIFY2(questionRow(sections, q.item), qPrintable(q.text));
}

void TestFormPage::longTextsStillFit()
{
    // Long answers wrap in the question table; the page's fonts shrink
    // until the whole form fits the sheet rather than run off its end.
    ReportData r = filledReport(m_fixture, 1);
    // 200 repetitions of "word " give a 1000-character answer.
    const QString longText = QStringLiteral("word ").repeated(200);
    r.form.setText(69, longText);
    r.form.setText(67, longText);
    QImage sheet(1100, 850, QImage::Format_RGB32);
    sheet.setDotsPerMeterX(3937); // 100 dpi
    sheet.setDotsPerMeterY(3937);
    QPainter p(&sheet);
    const std::vector<FormSection> sections = FormSheet::vipForm(r);
    // fittingFontScale must choose a scale below 1, and drawing with that scale must end no lower
    // than length.
    const int width = 800, length = 1030;
    const double scale = FormPage::fittingFontScale(p, sections, width, length, 100, true);
    QVERIFY(scale < 1.0);
    QVERIFY(FormPage::drawSections(p, sections, width, 100, scale, true, false) <= length);
}

void TestFormPage::printsFormAndPicturesPages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("formTexts");
    // Each row's texts are looked for on page 2 of the printed PDF.
    QTest::newRow("helixor form") << 0
                                  << QStringList{"HELIXOR CYLINDER INSPECTION EVALUATION FORM",
                                                 "Evidence of bulges: Yes",
                                                 "Crack assessment: Crack at thread 3",
                                                 "Elastic Exp: 147.25cc, Disp: PASS",
                                                 "PSI Number: PSI-0042"};
    QTest::newRow("VIP form") << 1
                              << QStringList{"VIP DETAILED CYLINDER INSPECTION FORM",
                                             "Is there evidence of bulges?", "Take Action?",
                                             "Replace the valve", "Market: other (Cave diving)"};
    QTest::newRow("simplified hydro form")
        << 2 << QStringList{"VIP DETAILED CYLINDER INSPECTION FORM", "Tested By: Sam Tester"};
}

void TestFormPage::printsFormAndPicturesPages()
{
    QFETCH(int, kind);
    QFETCH(QStringList, formTexts);
    ReportData r = filledReport(m_fixture, kind);
    addHydroTest(r);
    r.settings.printShopInfoOnPSIForm = true;
    QImage still(320, 240, QImage::Format_RGB32);
    still.fill(QColor(90, 140, 200));
    // Two depth pictures, of which only the first is counted in list A.
    r.depthPictures = {{still, QStringLiteral("Depth: 0.031in\nCondition: Isolated Pits")},
                       {still, QStringLiteral("Position: 45\u00B0\nDescription: crack")}};
    r.pictureCountListA = 1;

    const QString path = m_dir.filePath(QStringLiteral("form-%1.pdf").arg(kind));
    RecordingLog log;
    QString error;
    QVERIFY2(printReportToPdf(r, path, &log, &error), qPrintable(error));
    // When HELIXOR_VIEWS_ARTIFACTS is set, the PDF is copied there so it can be looked at.
    if (const QString keep = qEnvironmentVariable("HELIXOR_VIEWS_ARTIFACTS"); !keep.isEmpty())
        QFile::copy(path, keep + QLatin1Char('/') + QFileInfo(path).fileName());

    QVERIFY(log.lines.contains(QStringLiteral("Calling DrawPSIForm. CGraphView::OnPrint")));
    QVERIFY(log.lines.contains(QStringLiteral("DrawPSIForm returned. CGraphView::OnPrint")));
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    // The PDF must have exactly three pages, with the form on page 2 and the depth pictures on
    // page 3.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));

    const QString form = pageText(path, 2);
    for (const QString &expected : formTexts)
        QVERIFY2(form.contains(expected), qPrintable(expected + " missing from\n" + form));
    const QString pictures = pageText(path, 3);
    // Only "Position: 45" is looked for, so the check does not depend on how pdftotext extracts
    // the degree sign.
    for (const QString &expected :
         {QStringLiteral("CAVITON MEASUREMENTS"),
          QStringLiteral("Cylinder Owner's Name: Alex Morgan"), QStringLiteral("Depth: 0.031in"),
          QStringLiteral("Position: 45")})
        QVERIFY2(pictures.contains(expected), qPrintable(expected + " missing from\n" + pictures));
}

// QTEST_MAIN creates a GUI application object, unlike the GUI-less mains, because these tests draw
// with fonts and print to PDF.
QTEST_MAIN(TestFormPage)
#include "tst_formpage.moc"
