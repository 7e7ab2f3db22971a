// The Caviton Calibration Wizard's test from the preparation page to Finish
// against the simulated gauge on a real terminal: both probes measured on the
// reference gauge's pits, the test stored with its ten details, and the
// service label printed where the factory's test mode asks for it.
#include "../database/DatabaseFixture.h"
#include "database/CalibrationRecords.h"
#include "database/ReferenceRecords.h"
#include "depthgauge/CavitonCalibrationTest.h"
#include "depthgauge/GaugeSim.h"
#include "depthgauge/ProbeReading.h"
#include "devices/CCavitonDevice.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "views/labels/LabelDocument.h"
#include "views/labels/Labels.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace helixor;
using helixor::test::GaugeSim;

namespace
{
// Depths the gauge can report (it counts 1/720 inch): each reads as the pit
// it is meant for, within the tolerance.
const QString kGoodPits = QStringLiteral("0.030556,0.059722,0.090278,0.119444,0.15");
// The third pit read 0.094: 0.004 off.
const QString kBadPits = QStringLiteral("0.030556,0.059722,0.094444,0.119444,0.15");

// Runs a tool found on the search path and returns its standard output; a missing tool or a run
// longer than 60 s gives an empty string, which makes the label checks that use it fail.
QString toolOutput(const QString &tool, const QStringList &args)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {};
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// Builds the path of a shipped label template under the source directory taken from the
// environment.
QString shippedTemplate(const QString &name)
{
    return qEnvironmentVariable("HELIXOR_SOURCE_DIR") + QStringLiteral("/data/labels/") + name;
}
} // namespace

class TestCavitonGaugeTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void wizardRunsToFinish_data();
    void wizardRunsToFinish();
    void preparationChecks();
    void gaugeMissing();

private:
    // Measures one probe page with the probe's button, one tick at a time.
    void measurePage(CavitonCalibrationTest &test, CCavitonDevice &gauge,
                     CavitonCalibrationTest::Page page);

    // Holds the settings file and the label files.
    QTemporaryDir m_dir;
    // m_dbs is built from it and, declared later, is destroyed before it.
    std::unique_ptr<SettingsStore> m_settings;
    // Shared by every case, so each case clears it before counting messages.
    ScriptedPrompter m_prompter;
    std::unique_ptr<helixor::test::BackendDatabases> m_dbs;
};

void TestCavitonGaugeTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath(QStringLiteral("s.reg")));
    m_dbs = std::make_unique<helixor::test::BackendDatabases>(*m_settings, m_prompter);
}

void TestCavitonGaugeTest::measurePage(CavitonCalibrationTest &test, CCavitonDevice &gauge,
                                       CavitonCalibrationTest::Page page)
{
    QVERIFY(test.needsProbe(page));
    QVERIFY(test.selectProbe(page));
    test.startPage(page);
    // Reads the gauge up to 20 times; only a reading with the button pressed and a held value is
    // recorded, so readings between presses add nothing. The limit stops the loop if the
    // simulator's presses run out before the page completes.
    for (int tick = 0; tick < 20 && !test.probe(page).completed(); ++tick) {
        const ProbeReading r = readProbe(gauge);
        QVERIFY(r.ok);
        if (r.pressed && r.held)
            test.record(page, r.heldDepth);
    }
    QVERIFY(test.probe(page).completed());
    QVERIFY(!test.needsProbe(page)); // "Test Completed." on a later visit
}

void TestCavitonGaugeTest::wizardRunsToFinish_data()
{
    QTest::addColumn<bool>("pg");
    QTest::addColumn<QString>("externalPits");
    QTest::addColumn<bool>("externalPassed");
    QTest::addColumn<int>("testingMode");
    QTest::addColumn<bool>("label");
    QTest::addColumn<QString>("inspector");
    // Three rows per backend: a factory run that passes prints a label, while a failed factory run
    // and a shop run (testing mode 0) print none.
    for (bool pg : helixor::test::backends()) {
        const char *backend = pg ? "postgresql" : "sqlite";
        QTest::addRow("%s-passed-factory", backend)
            << pg << kGoodPits << true << 1 << true << "Kim Lee";
        QTest::addRow("%s-failed-factory", backend)
            << pg << kBadPits << false << 1 << false << "Ann Ito";
        QTest::addRow("%s-passed-shop", backend)
            << pg << kGoodPits << true << 0 << false << "Bo Ray";
    }
}

void TestCavitonGaugeTest::wizardRunsToFinish()
{
    QFETCH(bool, pg);
    QFETCH(QString, externalPits);
    QFETCH(bool, externalPassed);
    QFETCH(int, testingMode);
    QFETCH(bool, label);
    QFETCH(QString, inspector);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = m_dbs->get(pg);
    m_prompter.clear();

    GaugeSim sim;
    QVERIFY(sim.start(
        {"--caviton-external-presses", externalPits, "--caviton-internal-presses", kGoodPits}));
    CCavitonDevice gauge(m_prompter);
    gauge.SetPortName(sim.path());

    const QString pdf = m_dir.filePath(QStringLiteral("service.pdf"));
    const QString png = m_dir.filePath(QStringLiteral("service.png"));
    // Removes an earlier PDF so the text read later comes from this row's label.
    QFile::remove(pdf);
    int labels = 0;
    // A fixed clock, fed through services.now, lets the stored test date and the label's date be
    // compared exactly.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30, 0));
    CavitonCalibrationTest::Services services(gauge, m_prompter);
    services.database = &db;
    services.testingMode = testingMode;
    services.documentInspectorName = QStringLiteral("Kim Lee");
    services.now = [when] { return when; };
    // Renders the label twice: the PDF for its text and a PNG for its barcode.
    services.printLabel = [&](const CavitonCalibrationTest::ServiceLabel &l) {
        ++labels;
        const LabelJob job = serviceLabelJob({l.serialNumber, l.testDate, l.inspectorName},
                                             shippedTemplate(serviceLabelFileName()));
        LabelDocument toPdf({LabelOutput::Kind::Pdf, pdf});
        LabelDocument toPng({LabelOutput::Kind::Png, png, 300});
        QVERIFY(runLabelJob(&toPdf, job));
        QVERIFY(runLabelJob(&toPng, job));
    };
    CavitonCalibrationTest test(services);

    // Preparation page.
    QCOMPARE(test.preselectedInspector(), testingMode ? QStringLiteral("Kim Lee") : QString());
    QVERIFY(test.connect());
    QCOMPARE(test.serialNumberLine(), QStringLiteral("Caviton Serial Number: B004321"));
    QCOMPARE(test.firmwareVersionLine(), QStringLiteral("Caviton Firmware Version: 0.0.1.2"));
    const QString &name = inspector;
    // The name is padded with spaces; the accepted name compared next is the trimmed one.
    QCOMPARE(test.acceptPreparation(QStringLiteral("  ") + name + QStringLiteral(" ")),
             CavitonCalibrationTest::PreparationResult::Accepted);
    QCOMPARE(test.inspectorName(), name);
    QVERIFY(test.inspectorId() > 0);
    CInspectors inspectors(db);
    // Accepting the name leaves an inspector record with that name, whose ID the test reports.
    QVERIFY(inspectors.FindByName(name, 0) && !inspectors.IsEOF());
    QCOMPARE(inspectors.intValue(CInspectors::ID), test.inspectorId());

    // Both probe pages, then Finish.
    measurePage(test, gauge, CavitonCalibrationTest::ExternalPage);
    QCOMPARE(test.probe(CavitonCalibrationTest::ExternalPage).allPassed(), externalPassed);
    measurePage(test, gauge, CavitonCalibrationTest::InternalPage);
    QVERIFY(test.probe(CavitonCalibrationTest::InternalPage).allPassed());
    const qint64 id = test.finish();
    QVERIFY(id > 0);
    // No message appears in the whole run, including a failed external probe.
    QCOMPARE(m_prompter.count(), 0);

    CKTTestRecords stored(db);
    QVERIFY(stored.FindById(id) && !stored.IsEOF());
    QCOMPARE(stored.dateTime(CKTTestRecords::TestDate), when);
    QCOMPARE(stored.intValue(CKTTestRecords::TestedByID), test.inspectorId());
    QCOMPARE(stored.text(CKTTestRecords::KTSerialNumber), QStringLiteral("B004321"));
    QCOMPARE(stored.text(CKTTestRecords::KTFirmwareVersion), QStringLiteral("0.0.1.2"));
    QCOMPARE(stored.intValue(CKTTestRecords::TestDetailsUnits), 0);
    QCOMPARE(stored.text(CKTTestRecords::ExternalProbeSerialNo), QString());
    QCOMPARE(stored.intValue(CKTTestRecords::ExternalProbeTested), 1);
    QCOMPARE(stored.intValue(CKTTestRecords::ExternalProbePassed), externalPassed ? 1 : 0);
    QCOMPARE(stored.intValue(CKTTestRecords::InternalProbeTested), 1);
    QCOMPARE(stored.intValue(CKTTestRecords::InternalProbePassed), 1);
    QCOMPARE(stored.intValue(CKTTestRecords::IsDeleted), 0);

    // Actual depths are stored at three decimals: the reading 0.030556 is kept as 0.031 and
    // 0.119444 as 0.119, both still passing, while 0.094444 becomes 0.094, 0.004 from its 0.09
    // target, and fails.
    const double targets[] = {0.03, 0.06, 0.09, 0.12, 0.15};
    const double goodActual[] = {0.031, 0.06, 0.09, 0.119, 0.15};
    CKTTestRecordsDetails details(db);
    QVERIFY(details.OpenForTest(id));
    // Ten rows in order: five for the external probe, then five for the internal one, each set in
    // target order. k picks the target, so row 7 is the internal 0.09 pit; only row 2 of a failed
    // run holds the bad reading.
    for (int row = 0; row < 10; ++row) {
        QVERIFY2(!details.IsEOF(), qPrintable(QString::number(row)));
        const bool external = row < 5;
        const int k = row % 5;
        const bool bad = external && !externalPassed && k == 2;
        QCOMPARE(details.intValue(CKTTestRecordsDetails::IsExternalProbe), external ? 1 : 0);
        QCOMPARE(details.real(CKTTestRecordsDetails::TargetDepth), targets[k]);
        QCOMPARE(details.real(CKTTestRecordsDetails::ActualDepth), bad ? 0.094 : goodActual[k]);
        QCOMPARE(details.intValue(CKTTestRecordsDetails::ResultPass), bad ? 0 : 1);
        details.MoveNext();
    }
    QVERIFY(details.IsEOF());

    QCOMPARE(labels, label ? 1 : 0);
    if (!label)
        return;
    // simplified() folds the PDF's line breaks into single spaces before the text is searched.
    const QString text =
        toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    QVERIFY2(
        text.contains(QStringLiteral("Serviced by: %1, Date: March 05, 2024, QC: Pass").arg(name)),
        qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Caviton, Serial# B004321")), qPrintable(text));
    const QString codes = toolOutput(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
    // The barcode reader prints each code as its type, a colon and the data; the serial must be
    // the data of the last one.
    QVERIFY2(codes.trimmed().endsWith(QStringLiteral(":B004321")), qPrintable(codes));
}

void TestCavitonGaugeTest::preparationChecks()
{
    CCavitonDevice gauge(m_prompter);
    // Services built from only the gauge and prompter carry no database.
    CavitonCalibrationTest test({gauge, m_prompter});
    m_prompter.clear();
    // An apostrophe is one of the refused characters.
    QCOMPARE(test.acceptPreparation(QStringLiteral("O'Neil")),
             CavitonCalibrationTest::PreparationResult::SpecialCharacters);
    QCOMPARE(m_prompter.lastText(),
             QStringLiteral("Please don't use any special characters '~`!@\"#'$%^&*()\\/?+=|' in "
                            "inspected by field."));
    QCOMPARE(m_prompter.entries().last().icon, Prompter::Icon::Warning);
    QCOMPARE(test.acceptPreparation(QStringLiteral("   ")),
             CavitonCalibrationTest::PreparationResult::NoInspectorName);
    QCOMPARE(m_prompter.lastText(), QStringLiteral("Please enter the inspected by name, this "
                                                   "field is mandatory for calibration."));
    // Without a database nothing is stored and no label printed.
    QCOMPARE(test.acceptPreparation(QStringLiteral("Kim")),
             CavitonCalibrationTest::PreparationResult::Accepted);
    QCOMPARE(test.inspectorId(), 0);
    // finish gives 0 when nothing was stored.
    QCOMPARE(test.finish(), 0);
}

void TestCavitonGaugeTest::gaugeMissing()
{
    CCavitonDevice gauge(m_prompter);
    // A path inside the temporary directory that is never created, so opening it fails.
    gauge.SetPortName(m_dir.filePath(QStringLiteral("no-such-port")));
    CavitonCalibrationTest test({gauge, m_prompter});
    m_prompter.clear();
    // No declines the upload question, if one is asked.
    m_prompter.script({Prompter::Answer::No});
    QVERIFY(!test.connect());
    QCOMPARE(m_prompter.lastText(), QStringLiteral("Could not connect to Caviton."));
    // After a failed connect no probe page asks to be measured.
    QVERIFY(!test.needsProbe(CavitonCalibrationTest::ExternalPage));
}

QTEST_MAIN(TestCavitonGaugeTest)
#include "tst_caviton_gauge_test.moc"
