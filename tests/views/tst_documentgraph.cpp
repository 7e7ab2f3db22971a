// The document as the trace display's source: which trace, which fields, the
// depth pictures and what the view writes back.

#include "ViewsFixture.h"

#include "document/HelixorDoc.h"
#include "document/InspectionContent.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "views/DocumentGraphData.h"
#include "views/ReportData.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;

namespace
{

// Encodes a plain 64 by 48 image of one colour as JPEG bytes at quality 60, the form in which a
// measurement holds its picture.
QByteArray jpeg(QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 60);
    return bytes;
}

} // namespace

class TestDocumentGraph : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fieldsAndTraces();
    void picturesAndCaptions();
    void viewWritesBack();
    void reportData();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    ScriptedPrompter m_prompter;
    std::unique_ptr<CHelixorDoc> m_doc;
};

// Runs before each test function: every test gets a new settings store and document, but the
// settings file path in m_dir is the same for all of them.
void TestDocumentGraph::init()
{
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath(QStringLiteral("s.reg")));
    m_doc = std::make_unique<CHelixorDoc>(*m_settings, m_prompter);
}

void TestDocumentGraph::cleanup()
{
    // The document was built on the settings store, so it is destroyed first.
    m_doc.reset();
    m_settings.reset();
}

void TestDocumentGraph::fieldsAndTraces()
{
    InspectionContent &c = m_doc->content();
    c.fields.displayType = 3;
    c.fields.zoom = 1.6;
    c.fields.baselineRemoval = 220;
    c.fields.displayScrollPosition = 410;
    c.fields.probeModel = 3;
    c.fields.threadType = 10004;
    c.fields.probeSerialNumber = QStringLiteral("P9");
    c.fields.calibratedByName = QStringLiteral("Kim");
    c.calibrationResult.height = 150;
    c.calibrationResult.width = 9;

    GraphLiveValues live;
    live.recording = true;
    live.latestAngle = 99;
    // The live values passed in come back unchanged in d.live.
    GraphData d = fromDocument(*m_doc, live);
    QCOMPARE(d.displayType, 3);
    QCOMPARE(d.trace, &c.inspectionTrace);
    QCOMPARE(d.zoom, 1.6);
    QCOMPARE(d.baselineRemoval, 220.0);
    QCOMPARE(d.scrollPosition, 410);
    QVERIFY(d.calibrationValid);
    QCOMPARE(d.calibrationHeight, 150);
    QCOMPARE(d.calibrationShortText, c.calibrationResult.Text(true));
    QCOMPARE(d.probeModel, 3);
    QCOMPARE(d.threadType, 10004);
    QCOMPARE(d.probeSerialNumber, QStringLiteral("P9"));
    QCOMPARE(d.calibratedByName, QStringLiteral("Kim"));
    QCOMPARE(d.live.latestAngle, 99);
    QCOMPARE(d.sweep, &c.frequencySweep);
    QCOMPARE(d.probePosition, &c.probePosition);
    QVERIFY(d.pictures.empty()); // decoded for the images display only

    // Data source 1 switches the shown trace from the inspection trace to the calibration trace.
    c.fields.dataSource = 1;
    d = fromDocument(*m_doc);
    QCOMPARE(d.trace, &c.calibrationTrace);
    QCOMPARE(d.dataSource, 1);
}

void TestDocumentGraph::picturesAndCaptions()
{
    InspectionContent &c = m_doc->content();
    // Display type 6 makes the source decode the depth pictures.
    c.fields.displayType = 6;
    CKTMeasurement depth;
    depth.value = 0.1;
    depth.condition = 1;
    depth.location = 2;
    depth.description = QStringLiteral("A1");
    depth.jpegPicture = jpeg(Qt::red);
    // The copy differs in units, an out-of-range condition of 9, a location of -1 and an empty
    // picture, so its caption shows millimetres and Unknown and its image is null.
    CKTMeasurement mm = depth;
    mm.units = 1;
    mm.condition = 9;
    mm.location = -1;
    mm.jpegPicture.clear();
    CKTMeasurement video;
    video.type = 1;
    video.value = 45;
    video.description = QStringLiteral("root");
    video.jpegPicture = jpeg(Qt::blue);
    c.depthMeasurementsA.entries = {depth, mm};
    c.depthMeasurementsB.entries = {depth}; // list B is not shown
    c.depthMeasurementsC.entries = {video};

    DocumentGraphSource source(*m_doc);
    const GraphData d = source.graphData();
    QCOMPARE(int(d.pictures.size()), 3);
    QCOMPARE(d.pictures[0].caption, QStringLiteral("Depth: 0.100in\nCondition: Line Corrosion\n"
                                                   "Location: Crown\nDescription: A1"));
    QCOMPARE(d.pictures[0].image.size(), QSize(64, 48));
    // 0.1 in is shown as 0.1 * 25.4 = 2.54 mm.
    QCOMPARE(d.pictures[1].caption, QStringLiteral("Depth: 2.54mm\nCondition: Unknown\n"
                                                   "Location: Unknown\nDescription: A1"));
    QVERIFY(d.pictures[1].image.isNull());
    // An entry of type 1 is captioned by its position in degrees instead of a depth.
    QCOMPARE(d.pictures[2].caption, QStringLiteral("Position: 45\u00b0\nDescription: root"));
    QVERIFY(!d.pictures[2].image.isNull());

    // A damaged picture leaves an empty picture, never a failure.
    c.depthMeasurementsC.entries[0].jpegPicture = QByteArray("not a jpeg");
    // The same source is asked again and rebuilds the pictures from the document's current
    // content; bytes that fail to decode give a null image.
    QVERIFY(source.graphData().pictures[2].image.isNull());
}

void TestDocumentGraph::viewWritesBack()
{
    DocumentGraphSource source(*m_doc);
    // The setters write straight into the document, which the next two checks read back.
    source.setBaselineRemoval(130);
    source.setScrollPosition(77);
    QCOMPARE(m_doc->baselineRemoval(), 130.0);
    QCOMPARE(m_doc->fields().displayScrollPosition, 77);
    QVERIFY(!source.acquisitionRunning());
    // setLiveValues takes a callable; acquisitionRunning is false until one is set and then
    // reports what it returns.
    source.setLiveValues([] {
        GraphLiveValues live;
        live.acquisitionRunning = true;
        return live;
    });
    QVERIFY(source.acquisitionRunning());
}

void TestDocumentGraph::reportData()
{
    InspectionContent &c = m_doc->content();
    c.fields.customerName = QStringLiteral("Robin");
    // Form items 46, 95 and 104 drive formOpened, regulatoryAgency and cylinderModel, as the
    // checks below show.
    c.inspectionForm.setIntValue(46, 1);
    c.inspectionForm.setText(95, QStringLiteral("TC"));
    c.inspectionForm.setText(104, QStringLiteral("S80"));
    CKTMeasurement withPicture;
    withPicture.jpegPicture = jpeg(Qt::green);
    // Two entries in list A, but only the one with a picture counts towards pictureCountListA.
    c.depthMeasurementsA.entries = {withPicture, CKTMeasurement{}};
    m_doc->inspectorFormNumber = QStringLiteral("F-12");
    ReportSettings settings;
    settings.printedGraphLineThickness = 3;
    const ReportData r = reportFromDocument(*m_doc, settings);
    QCOMPARE(r.fields.customerName, QStringLiteral("Robin"));
    QVERIFY(r.formOpened());
    QCOMPARE(r.regulatoryAgency(), QStringLiteral("TC"));
    QCOMPARE(r.cylinderModel(), QStringLiteral("S80"));
    QCOMPARE(r.pictureCountListA, 1);
    // Nothing was recorded, so the inspection trace is reported empty.
    QVERIFY(r.inspectionTraceEmpty);
    QCOMPARE(r.inspectorFormNumber, QStringLiteral("F-12"));
    QCOMPARE(r.settings.printedGraphLineThickness, 3);

    // Preferences come from the settings store with their defaults.
    QCOMPARE(ReportSettings::load(*m_settings).printedGraphLineThickness, 8);
    m_settings->writeInt(QStringLiteral("Preferences"), QStringLiteral("Printed Graph Font Size"),
                         9);
    QCOMPARE(ReportSettings::load(*m_settings).printedGraphFontSize, 9);
}

QTEST_GUILESS_MAIN(TestDocumentGraph)
#include "tst_documentgraph.moc"
