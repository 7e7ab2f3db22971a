// The label service: templates read whole or not at all, labels printed whole
// or not at all, texts that come out of the PDF, bar codes that scan.
#include "ViewsFixture.h"

#include "document/HelixorDoc.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "views/labels/LabelDocument.h"
#include "views/labels/Labels.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;

namespace
{

using LabelTexts = QList<std::pair<QString, QString>>;

QString shippedTemplate(const QString &name)
{
    // HELIXOR_SOURCE_DIR must point at the source tree. When it is unset the path starts at
    // /data/labels.
    return qEnvironmentVariable("HELIXOR_SOURCE_DIR") + QStringLiteral("/data/labels/") + name;
}

// Output of a tool run on a file; a missing tool fails the test that needs it.
QString toolOutput(const QString &tool, const QStringList &args)
{
    // findExecutable searches PATH. An empty result means the tool is missing, and the empty
    // output then fails the caller's comparison.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        qWarning("%s is not installed (scripts/bootstrap installs it)", qPrintable(tool));
        return {};
    }
    QProcess p;
    p.start(program, args);
    // A tool still running after 60 s also gives empty output.
    if (!p.waitForFinished(60000))
        return {};
    // Only standard output is kept; anything on standard error is dropped.
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's text with every run of white space made one blank, so that a text
// wrapped in its box reads as it was set.
QString pdfText(const QString &pdf)
{
    // Passing "-" as the output file makes pdftotext write the text to standard output.
    QString text = toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // U+FB01 is the "fi" ligature. Replacing it lets expected texts with "fi" match.
    text.replace(QChar(0xFB01), QStringLiteral("fi"));
    return text.simplified();
}

QStringList decodedBarcodes(const QString &png)
{
    // Each code found gives a line of the form SYMBOLOGY:data, as the expected "CODE-128:3125"
    // shows. Sorting makes the comparison independent of the order the codes are found in.
    QStringList codes = toolOutput(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png})
                            .split(u'\n', Qt::SkipEmptyParts);
    codes.sort();
    return codes;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY and QCOMPARE return only from this helper on failure. The test is marked failed, but
    // the caller carries on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The write must report every byte of the body as written.
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestLabelPrint : public QObject
{
    Q_OBJECT

private slots:
    // init runs before each test function, so each one starts without label files and with a new
    // settings object.
    void init();

    void calibrationLabelTexts();
    void calibrationLabelBarcodesScan();
    void calibrationTraceIsDrawnTurnOverTurn();
    void otherLabelsTexts_data();
    void otherLabelsTexts();
    void symbologiesScan_data();
    void symbologiesScan();
    void failedLabelPrintsNothing_data();
    void failedLabelPrintsNothing();
    void noPrinter();
    void badTemplateIsNotRead_data();
    void badTemplateIsNotRead();
    void shippedTextsFitTheirBoxes_data();
    void shippedTextsFitTheirBoxes();

private:
    // A calibrated document as the wizard leaves it.
    void fillDocument(CHelixorDoc &doc);
    // Each call makes a new document that writes a PDF to m_pdf.
    LabelDocument pdfDocument() { return LabelDocument({LabelOutput::Kind::Pdf, m_pdf}); }

    // One temporary folder serves every test function of this object and is removed with it.
    QTemporaryDir m_dir;
    QString m_pdf;
    QString m_png;
    std::unique_ptr<SettingsStore> m_settings;
    ScriptedPrompter m_prompter;
};

void TestLabelPrint::init()
{
    QVERIFY(m_dir.isValid());
    m_pdf = m_dir.filePath(QStringLiteral("label.pdf"));
    m_png = m_dir.filePath(QStringLiteral("label.png"));
    // Removing the earlier outputs means each test's existence and content checks see only its own
    // label.
    QFile::remove(m_pdf);
    QFile::remove(m_png);
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath(QStringLiteral("s.reg")));
}

void TestLabelPrint::fillDocument(CHelixorDoc &doc)
{
    // The fixture supplies the calibration result copied into the document below.
    testing::ViewsFixture fixture(1, false);
    DocumentFields &f = doc.fields();
    f.inspectionDate = DateValue::fromDate(QDate(2024, 3, 5));
    f.unitSerialNumber = QStringLiteral("3125");
    f.probeSerialNumber = QStringLiteral("P2024-0117X");
    f.calibrationStandardSerialNumber = QStringLiteral("CS-88A41-7");
    f.threadType = 10002;
    f.baselineRemoval = 300;
    f.zoom = 3.19;
    f.calibratedByName = QStringLiteral("Dana O'Neil");
    doc.calibrationResult() = fixture.calibration;
    SyntheticRecording recording;
    recording.baseline = 300;
    recording.cracks.push_back({120, 200, 12, 0, 2});
    // Three turns of samples at baseline 300, with the crack described in
    // calibrationTraceIsDrawnTurnOverTurn, go into the document's calibration trace.
    recording.Fill(doc.calibrationTrace(), 0, 3);
}

void TestLabelPrint::calibrationLabelTexts()
{
    CHelixorDoc doc(*m_settings, m_prompter);
    fillDocument(doc);
    LabelDocument document = pdfDocument();
    QString why;
    QVERIFY2(runLabelJob(&document,
                         calibrationLabelJob(doc, shippedTemplate(calibrationLabelFileName())),
                         &why),
             qPrintable(why));
    const QString text = pdfText(m_pdf);
    // The status line shows the zoom of 3.19 rounded to one decimal, as "3.2X".
    for (const QString &expected :
         {QStringLiteral("March 05, 2024"), QStringLiteral("3125"),
          QStringLiteral("P2024-0117X [SCBA #2 (0.75\"-16UNF)]"), QStringLiteral("CS-88A41-7"),
          QStringLiteral("Baseline: 300, Zoom: 3.2X, Probe: SCBA #2 (0.75\"-16UNF); ") +
              doc.calibrationResult().Text(true) + QStringLiteral("; Calibrated By: Dana O'Neil")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n in: ") + text));
}

void TestLabelPrint::calibrationLabelBarcodesScan()
{
    CHelixorDoc doc(*m_settings, m_prompter);
    fillDocument(doc);
    // The pictures of the certificate go with it; they must not disturb the bars.
    const QStringList pictures = renderCalibrationPictures(doc, m_dir.path());
    // renderCalibrationPictures returns three paths, and none of them may be empty.
    QCOMPARE(pictures.size(), 3);
    for (const QString &picture : pictures)
        QVERIFY(!picture.isEmpty());
    // 300 is the image's resolution in dots per inch.
    LabelDocument document({LabelOutput::Kind::Png, m_png, 300});
    QString why;
    QVERIFY2(
        runLabelJob(&document,
                    calibrationLabelJob(doc, shippedTemplate(calibrationLabelFileName()), pictures),
                    &why),
        qPrintable(why));
    // 3125 scans whole, but the longer serials scan as their first seven characters, P2024-0 and
    // CS-88A4.
    QCOMPARE(decodedBarcodes(m_png),
             QStringList({QStringLiteral("CODE-128:3125"), QStringLiteral("CODE-128:CS-88A4"),
                          QStringLiteral("CODE-128:P2024-0")}));
}

void TestLabelPrint::calibrationTraceIsDrawnTurnOverTurn()
{
    // Three turns with a crack 200 counts high at 120 degrees on each.
    CAngularTrace trace;
    SyntheticRecording recording;
    recording.baseline = 300;
    recording.cracks.push_back({120, 200, 12, 0, 2});
    recording.Fill(trace, 0, 3);
    // One pixel per count: the value less the baseline removal, times the zoom.
    const QImage picture = calibrationTracePicture(trace, 300, 2.0, QSize(1440, 1024));
    // topOfLine returns the first row from the top whose grey level is below 128, or -1 if the
    // column has no dark pixel.
    auto topOfLine = [&](int x) {
        for (int y = 0; y < picture.height(); ++y)
            if (qGray(picture.pixel(x, y)) < 128)
                return y;
        return -1;
    };
    // The crack is at 120 degrees, column 480 of 1440 (four columns per degree). Its peak of 500
    // less 300 is 200, times zoom 2 is 400, so the line's top is within 4 rows of 1023 - 400 =
    // 623.
    QVERIFY2(std::abs(topOfLine(480) - (1023 - 400)) <= 4,
             qPrintable(QString::number(topOfLine(480))));
    // Columns away from the crack carry only the baseline, 300 - 300 = 0, so the line stays in the
    // bottom rows.
    for (const int x : {10, 300, 700, 1430})
        QVERIFY2(topOfLine(x) >= 1020, qPrintable(QString::number(topOfLine(x))));
}

void TestLabelPrint::otherLabelsTexts_data()
{
    QTest::addColumn<bool>("hydro");
    QTest::addColumn<double>("ree");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("scanned");
    QTest::newRow("depth gauge service")
        << false << 0.0
        << QStringList{"Serviced by: Kim Lee, Date: November 03, 2025, QC: Pass",
                       "Caviton, Serial# 1042"}
        << "CODE-128:1042";
    const QStringList hydro = {"Owner: Harbour Dive, ID: T-77",
                               "Mfg: Luxfer (06/1998), Agency: DOT 3AL, Valve Tracking No: V-5, "
                               "Market: SCUBA"};
    // An REE of 41.254 prints with two decimals as 41.25, followed by its source.
    QTest::newRow("hydro with REE")
        << true << 41.254
        << hydro + QStringList{"Service: Pressure: 3000, Size: 80, Gas: Air, REE: 41.25, REE "
                               "Source: Stamped"}
        << "CODE-128:LX-1001";
    // A zero REE leaves out both the REE and its source.
    QTest::newRow("hydro without REE")
        << true << 0.0 << hydro + QStringList{"Service: Pressure: 3000, Size: 80, Gas: Air"}
        << "CODE-128:LX-1001";
}

void TestLabelPrint::otherLabelsTexts()
{
    QFETCH(bool, hydro);
    QFETCH(double, ree);
    QFETCH(QStringList, texts);
    QFETCH(QString, scanned);
    // The fields are set in declaration order, so the order here must follow HydroLabelData's
    // members.
    HydroLabelData h{QStringLiteral("Harbour Dive"), QStringLiteral("T-77"),
                     QStringLiteral("Luxfer"),       QDate(1998, 6, 1),
                     QStringLiteral("DOT"),          QStringLiteral("3AL"),
                     QStringLiteral("V-5"),          QStringLiteral("SCUBA"),
                     QStringLiteral("3000"),         QStringLiteral("80"),
                     QStringLiteral("Air"),          ree,
                     QStringLiteral("Stamped"),      QStringLiteral("LX-1001")};
    const LabelJob job = hydro ? hydroLabelJob(h, shippedTemplate(hydroLabelFileName()))
                               : serviceLabelJob({QStringLiteral("1042"), QDate(2025, 11, 3),
                                                  QStringLiteral("Kim Lee")},
                                                 shippedTemplate(serviceLabelFileName()));
    // The test pins a different options word for each kind of job.
    QCOMPARE(job.options, hydro ? 0x10010000u : 0x10000000u);
    LabelDocument pdf = pdfDocument();
    QString why;
    // The same job runs twice, once to PDF so its texts can be read and once to a 300 dpi PNG so
    // its bar codes can be scanned.
    QVERIFY2(runLabelJob(&pdf, job, &why), qPrintable(why));
    const QString text = pdfText(m_pdf);
    for (const QString &expected : texts)
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n in: ") + text));
    LabelDocument png({LabelOutput::Kind::Png, m_png, 300});
    QVERIFY2(runLabelJob(&png, job, &why), qPrintable(why));
    QCOMPARE(decodedBarcodes(m_png), QStringList{scanned});
}

void TestLabelPrint::symbologiesScan_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("scanned");
    QTest::newRow("code128") << "code128"
                             << "Ser# 4711-a"
                             << "CODE-128:Ser# 4711-a";
    QTest::newRow("code39") << "code39"
                            << "HX-3125"
                            << "CODE-39:HX-3125";
    // The row gives 12 digits. The scanned value has a thirteenth, the check digit added in
    // encoding.
    QTest::newRow("ean13") << "ean13"
                           << "400638133393"
                           << "EAN-13:4006381333931";
    QTest::newRow("itf") << "itf"
                         << "12345678"
                         << "I2/5:12345678";
    QTest::newRow("qrcode") << "qrcode"
                            << "Helixor 3125"
                            << "QR-Code:Helixor 3125";
}

void TestLabelPrint::symbologiesScan()
{
    QFETCH(QString, symbology);
    QFETCH(QString, data);
    QFETCH(QString, scanned);
    // A small label at a thermal printer's 203 dpi: bars rounded to whole
    // dots must still scan.
    const QString path = m_dir.filePath(QStringLiteral("code.lbl"));
    // A 40 x 20 label holds one bar code object filling most of it, with the symbology taken from
    // the row.
    writeFile(path, QStringLiteral("helixor-label version=1\nlabel width=40 height=20\n"
                                   "barcode name=Code x=1 y=1 width=38 height=18 symbology=%1\n")
                        .arg(symbology)
                        .toUtf8());
    LabelDocument document({LabelOutput::Kind::Png, m_png, 203});
    LabelJob job;
    job.templatePath = path;
    // Bar code 0 is the template's only bar code object.
    job.barcodes = {{0, data}};
    QString why;
    QVERIFY2(runLabelJob(&document, job, &why), qPrintable(why));
    QCOMPARE(decodedBarcodes(m_png), QStringList{scanned});
}

void TestLabelPrint::failedLabelPrintsNothing_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("printed");
    // A name the template lacks leaves that object as designed; every failing
    // call ends the label.
    QTest::newRow("missing object") << "missing object" << true;
    QTest::newRow("bad bar-code value") << "bad barcode" << false;
    QTest::newRow("bar code the template lacks") << "no barcode 9" << false;
    QTest::newRow("unreadable template") << "unreadable template" << false;
    QTest::newRow("unreadable picture") << "unreadable picture" << false;
    QTest::newRow("copies out of range") << "copies" << false;
}

void TestLabelPrint::failedLabelPrintsNothing()
{
    QFETCH(QString, change);
    QFETCH(bool, printed);
    const QString path = m_dir.filePath(QStringLiteral("service.lbl"));
    // The shipped service template gets one image object added at the end, so that job.images has
    // an object 0 to fill.
    writeFile(path, fileBytes(shippedTemplate(serviceLabelFileName())) +
                        "image name=Logo x=50 y=1 width=10 height=5\n");
    LabelJob job = serviceLabelJob(
        {QStringLiteral("1042"), QDate(2025, 11, 3), QStringLiteral("Kim Lee")}, path);
    // Each row changes one part of an otherwise good job. Among the changes, s.reg is not a
    // picture file, and a copy count of 0 after the comma is out of range.
    if (change == QLatin1String("missing object"))
        job.texts.append({QStringLiteral("NoSuchObject"), QStringLiteral("lost")});
    else if (change == QLatin1String("bad barcode"))
        job.barcodes = {{0, QStringLiteral("Ser\u20AC 1042")}}; // no euro sign in Code 128
    else if (change == QLatin1String("no barcode 9"))
        job.barcodes.append({9, QStringLiteral("1042")});
    else if (change == QLatin1String("unreadable template"))
        job.templatePath = m_dir.filePath(QStringLiteral("absent.lbl"));
    else if (change == QLatin1String("unreadable picture"))
        job.images = {{0, m_dir.filePath(QStringLiteral("s.reg"))}};
    else if (change == QLatin1String("copies"))
        job.jobText = QStringLiteral("Helixor,0");

    // A label printed before stays as it was when this one fails.
    const QByteArray before = "an earlier label";
    // label.pdf already holds other bytes, so the test can check that a failed job leaves them.
    writeFile(m_pdf, before);
    LabelDocument document = pdfDocument();
    QString why;
    QCOMPARE(runLabelJob(&document, job, &why), printed);
    // The document is closed after the job whether or not it printed.
    QVERIFY(!document.isOpen());
    // A failure must give a reason, leave label.pdf as it was, and leave no other file whose name
    // starts with label.pdf.
    if (!printed) {
        QVERIFY(!why.isEmpty());
        QCOMPARE(fileBytes(m_pdf), before);
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("label.pdf*")}, QDir::Files),
                 QStringList{QStringLiteral("label.pdf")});
        return;
    }
    const QString text = pdfText(m_pdf);
    QVERIFY2(
        text.contains(QStringLiteral("Serviced by: Kim Lee, Date: November 03, 2025, QC: Pass")),
        qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Caviton, Serial# 1042")));
    // The text for the object the template lacks appears nowhere on the label.
    QVERIFY(!text.contains(QStringLiteral("lost")));
}

void TestLabelPrint::noPrinter()
{
    m_settings->writeString(QStringLiteral("Settings"), QStringLiteral("Label Printer"),
                            QStringLiteral("helixor-test-no-such-printer"));
    QString why;
    // create fails for a printer that is not installed and names that printer in why.
    const std::unique_ptr<LabelDocument> created = LabelDocument::create(*m_settings, &why);
    QVERIFY(!created);
    QVERIFY(why.contains(QStringLiteral("helixor-test-no-such-printer")));
    const LabelJob job =
        serviceLabelJob({QStringLiteral("1042"), QDate(2025, 11, 3), QStringLiteral("Kim Lee")},
                        shippedTemplate(serviceLabelFileName()));
    // runLabelJob refuses a null document instead of printing.
    QVERIFY(!runLabelJob(nullptr, job, &why));

    // A printer that goes away between choosing and printing.
    LabelDocument gone(
        {LabelOutput::Kind::Printer, QStringLiteral("helixor-test-no-such-printer")});
    QVERIFY(!runLabelJob(&gone, job, &why));
    // A job that failed on a missing printer does not count as printed.
    QVERIFY(!gone.printed());

    // The output file chosen in the settings stands in for the printer.
    m_settings->writeString(QStringLiteral("Settings"), QStringLiteral("Label Output File"), m_pdf);
    const std::unique_ptr<LabelDocument> file = LabelDocument::create(*m_settings, &why);
    QVERIFY2(file, qPrintable(why));
    // The PDF file chosen in the settings is created and receives the label.
    QVERIFY2(runLabelJob(file.get(), job, &why), qPrintable(why));
    QVERIFY(pdfText(m_pdf).contains(QStringLiteral("Caviton, Serial# 1042")));
}

void TestLabelPrint::badTemplateIsNotRead_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    const QByteArray head = "helixor-label version=1\nlabel width=60 height=30\n";
    QTest::newRow("not a template")
        << QByteArray("label width=60 height=30\n") << "line 1: not a label template";
    QTest::newRow("later version")
        << QByteArray("helixor-label version=2\n") << "line 1: template version 2";
    QTest::newRow("object before the label")
        << QByteArray("helixor-label version=1\ntext name=A x=1 y=1 width=5 height=5\n")
        << "line 2: the label line must come before";
    QTest::newRow("label too small")
        << QByteArray("helixor-label version=1\nlabel width=4 height=30\n")
        << "line 2: width = 4 is outside 5 to 1000";
    // x 50 plus width 11 is 61, beyond the label's width of 60.
    QTest::newRow("box beyond the label") << head + "text name=A x=50 y=1 width=11 height=5\n"
                                          << "line 3: text reaches beyond";
    // Landscape swaps the label's sides, so a width may reach only 30, and 40 is out.
    QTest::newRow("landscape turns the label")
        << QByteArray("helixor-label version=1\nlabel width=60 height=30 orientation=landscape\n"
                      "text name=A x=1 y=1 width=40 height=5\n")
        << "line 3: width = 40 is outside 0.1 to 30";
    QTest::newRow("name twice") << head + "text name=A x=1 y=1 width=5 height=5\n"
                                          "barcode name=A x=1 y=10 width=20 height=5\n"
                                << "line 4: name 'A' is used twice";
    QTest::newRow("name with a blank") << head + "text name=\"A B\" x=1 y=1 width=5 height=5\n"
                                       << "line 3: name 'A B' may hold only";
    QTest::newRow("unknown attribute") << head + "text name=A x=1 y=1 width=5 height=5 colour=red\n"
                                       << "line 3: text has no attribute 'colour'";
    // Numbers take plain digits only, so neither an exponent nor a minus sign is read.
    QTest::newRow("exponent") << head + "text name=A x=1e1 y=1 width=5 height=5\n"
                              << "line 3: x is not a number";
    QTest::newRow("negative") << head + "text name=A x=-1 y=1 width=5 height=5\n"
                              << "line 3: x is not a number";
    QTest::newRow("missing height") << head + "text name=A x=1 y=1 width=5\n"
                                    << "line 3: text needs height";
    QTest::newRow("unterminated quote")
        << head + "text name=A x=1 y=1 width=5 height=5 value=\"ab\n"
        << "line 3: unterminated quoted value of value";
    QTest::newRow("font too large") << head + "text name=A x=1 y=1 width=5 height=5 size=200\n"
                                    << "line 3: size = 200 is outside 2 to 144";
    QTest::newRow("unknown symbology")
        << head + "barcode name=B x=1 y=1 width=50 height=20 symbology=aztec\n"
        << "line 3: unknown bar-code symbology 'aztec'";
    QTest::newRow("designed value the symbology refuses")
        << head + "barcode name=B x=1 y=1 width=50 height=20 symbology=ean13 value=12AB\n"
        << "line 3: bar code 'ean13' cannot hold \"12AB\"";
    QTest::newRow("picture outside the template's folder")
        << head + "image name=I x=1 y=1 width=5 height=5 file=../logo.png\n"
        << "line 3: image file '../logo.png' must be a plain file name";
    QTest::newRow("missing picture")
        << head + "image name=I x=1 y=1 width=5 height=5 file=logo.png\n"
        << "line 3: cannot read image file 'logo.png'";
    QTest::newRow("unknown keyword") << head + "circle x=1 y=1\n"
                                     << "line 3: unknown keyword 'circle'";
    QTest::newRow("not UTF-8") << head + "text name=A x=1 y=1 width=5 height=5 value=\xff\xfe\n"
                               << "not UTF-8 text";
    // The explicit length of 4 keeps the NUL byte, which a C string would end at.
    QTest::newRow("NUL") << head + QByteArray("# \0\n", 4) << "holds a NUL character";
    // kMaxFileBytes of '#' after the head push the file past the limit.
    QTest::newRow("too large") << head + QByteArray(LabelTemplate::kMaxFileBytes, '#')
                               << "larger than 65536 bytes";
    QTest::newRow("line too long")
        << head + "text name=A x=1 y=1 width=5 height=5 value=" + QByteArray(2100, 'a') + "\n"
        << "line 3: longer than 2048 bytes";
    // A file holding only a comment line has no label to read.
    QTest::newRow("empty") << QByteArray("# nothing\n") << "empty template";
}

void TestLabelPrint::badTemplateIsNotRead()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    const QString path = m_dir.filePath(QStringLiteral("bad.lbl"));
    writeFile(path, body);
    LabelTemplate t;
    // A good template is read first, so the test can show that the failed read leaves it
    // unchanged.
    QVERIFY(t.read(shippedTemplate(serviceLabelFileName())));
    const int objects = int(t.objects.size());
    QString why;
    QVERIFY(!t.read(path, &why));
    QVERIFY2(why.contains(error), qPrintable(why));
    // What was read before stays.
    QCOMPARE(t.objects.size(), objects);
    QCOMPARE(t.fileName, shippedTemplate(serviceLabelFileName()));
}

void TestLabelPrint::shippedTextsFitTheirBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<LabelTexts>("texts");
    QTest::addColumn<double>("smallest");
    // The longest values a shop meets: the longest thread type name and
    // month, long names and serial numbers.
    const QString thread = QStringLiteral("SpareAir/Paintball #5 (0.625\"-18UNF)");
    // Each row fills the named text objects with long values and sets the smallest point size any
    // text may shrink to.
    QTest::newRow("calibration")
        << calibrationLabelFileName()
        << LabelTexts{{QStringLiteral("CalDate"), QStringLiteral("September 30, 2026")},
                      {QStringLiteral("HXSerNo"), QStringLiteral("3125-88421")},
                      {QStringLiteral("ProbeSerNo"),
                       QStringLiteral("PRB-2026-004417 [%1]").arg(thread)},
                      {QStringLiteral("CalStdSerNo"), QStringLiteral("CS-2026-00871")},
                      {QStringLiteral("CalibrationData"),
                       QStringLiteral(
                           "Baseline: 1023, Zoom: 51.1X, Probe: %1; 12° wide, 1023 high, 1023 "
                           "baseline @ 312.50kHz; Calibrated By: Maximilian Alexander "
                           "Hargreaves-Worthington")
                           .arg(thread)}}
        << 6.0;
    QTest::newRow("depth gauge service")
        << serviceLabelFileName()
        << LabelTexts{{QStringLiteral("ServiceInfo"),
                       QStringLiteral(
                           "Serviced by: Maximilian Alexander Hargreaves-Worthington, Date: "
                           "September 30, 2026, QC: Pass")},
                      {QStringLiteral("SerialNumber"),
                       QStringLiteral("Caviton, Serial# KT-2026-00417")}}
        << 6.5;
    QTest::newRow("hydro")
        << hydroLabelFileName()
        << LabelTexts{{QStringLiteral("TextLine1"),
                       QStringLiteral(
                           "Owner: Northern Atlantic Dive & Fire Supply Ltd., ID: CT-0048812")},
                      {QStringLiteral("TextLine2"),
                       QStringLiteral(
                           "Mfg: Luxfer Gas Cylinders (11/2014), Agency: DOT 3AL3000, Valve "
                           "Tracking No: VT-7781204, Market: SCBA")},
                      {QStringLiteral("TextLine3"),
                       QStringLiteral(
                           "Service: Pressure: 4500 psi, Size: 88 cu ft, Gas: Nitrox 32, REE: "
                           "41.25, REE Source: Manufacturer")}}
        << 6.0;
}

void TestLabelPrint::shippedTextsFitTheirBoxes()
{
    QFETCH(QString, name);
    QFETCH(LabelTexts, texts);
    QFETCH(double, smallest);
    LabelDocument document({LabelOutput::Kind::Png, m_png, 300});
    LabelJob job;
    job.templatePath = shippedTemplate(name);
    job.texts = texts;
    QString why;
    QVERIFY2(runLabelJob(&document, job, &why), qPrintable(why));
    // textFits lists the text objects that were set, and an empty list would let the loop below
    // pass without checking anything.
    QVERIFY(!document.textFits().isEmpty());
    for (const LabelTextFit &fit : document.textFits()) {
        QVERIFY2(fit.fits, qPrintable(fit.name));
        // Each text must fit its box and stay at or above the row's smallest size, 6 or 6.5
        // points.
        QVERIFY2(fit.pointSize >= smallest,
                 qPrintable(QStringLiteral("%1 shrunk to %2 pt").arg(fit.name).arg(fit.pointSize)));
    }
}

QTEST_MAIN(TestLabelPrint)
#include "tst_labelprint.moc"
