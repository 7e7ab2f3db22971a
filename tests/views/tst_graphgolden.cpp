// Every display mode drawn from the fixed synthetic inspection and compared
// with its golden picture.

#include "GoldenImage.h"
#include "ViewsFixture.h"

#include "views/GraphPainter.h"

#include <QPainter>
#include <QtTest>

using namespace helixor;
using namespace helixor::testing;

class TestGraphGolden : public QObject
{
    Q_OBJECT

private slots:
    void modes_data();
    void modes();
    void emptyModesDrawFrameOnly_data();
    void emptyModesDrawFrameOnly();
    void sampleAtBaseline_data();
    void sampleAtBaseline();

private:
    ViewsFixture m_fixture;
};

void TestGraphGolden::modes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("target"); // 0 screen, 1 export on black, 2 export on white, 3 paper
    QTest::addColumn<QString>("name");
    const struct {
        int type;
        const char *name;
    } modes[] = {{1, "overlay"},   {2, "individual"}, {3, "multirow"}, {4, "spiral"},
                 {5, "singlerow"}, {6, "images"},     {100, "sweep"},  {110, "position"}};
    for (const auto &m : modes) {
        QTest::newRow(m.name) << m.type << 0 << QString::fromLatin1(m.name);
        QTest::newRow((QByteArray(m.name) + "-export").constData())
            << m.type << 1 << QString::fromLatin1(m.name) + QStringLiteral("-export");
    }
    QTest::newRow("overlay-white") << 1 << 2 << QStringLiteral("overlay-white");
    QTest::newRow("multirow-paper") << 3 << 3 << QStringLiteral("multirow-paper");
    QTest::newRow("spiral-paper") << 4 << 3 << QStringLiteral("spiral-paper");
}

void TestGraphGolden::modes()
{
    QFETCH(int, type);
    QFETCH(int, target);
    QFETCH(QString, name);
    const GraphData data = m_fixture.data(type);
    QImage image;
    if (target == 0) {
        image = GraphPainter::renderWindowImage(data, 400, 300);
    } else if (target == 3) {
        image = QImage(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        GraphPaintOptions options;
        options.target = GraphTarget::Paper;
        options.printedLineThickness = 2;
        GraphPainter::paintGraph(painter, image.rect(), data, options);
    } else {
        image = GraphPainter::renderImage(data, 400, 300, target == 2);
    }
    const QString failure = compareGolden(image, name);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestGraphGolden::emptyModesDrawFrameOnly_data()
{
    QTest::addColumn<int>("type");
    for (int type : {1, 2, 3, 4, 5, 6, 100, 110, 7, 0})
        QTest::newRow(qPrintable(QString::number(type))) << type;
}

// No trace, no sweep, no pictures: nothing but frames, axes and labels, and
// no trace colour anywhere.
void TestGraphGolden::emptyModesDrawFrameOnly()
{
    QFETCH(int, type);
    CAngularTrace empty;
    GraphData data;
    data.displayType = type;
    data.trace = &empty;
    const QImage image = GraphPainter::renderImage(data, 400, 300, false);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            QVERIFY2((c.red() == c.green() && c.green() == c.blue()) ||
                         (type == 4 && c.red() == 0), // the spiral's axes
                     qPrintable(QStringLiteral("coloured pixel at %1,%2").arg(x).arg(y)));
        }
    }
}

void TestGraphGolden::sampleAtBaseline_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("overlay") << 1 << false;
    QTest::newRow("individual") << 2 << false;
    QTest::newRow("spiral") << 4 << false;
    QTest::newRow("multi-row linear") << 3 << true;
    QTest::newRow("single-row linear") << 5 << true;
}

// A signal equal to the baseline removal lies on the zero line of the linear
// displays and is left out of the polar and 3D ones.
void TestGraphGolden::sampleAtBaseline()
{
    QFETCH(int, type);
    QFETCH(bool, drawn);
    CAngularTrace trace;
    for (int32_t p = trace.PositionOf(0, 0); p < trace.PositionOf(2, 0); ++p)
        trace.SetValue(p, 300);
    GraphData data;
    data.displayType = type;
    data.trace = &trace;
    data.baselineRemoval = 300;
    const QImage image = GraphPainter::renderImage(data, 400, 300, false);
    // Trace colours here (the first turn's red, the spiral's flat green) have
    // no blue; frames and labels are grey, the spiral's axes blue.
    int traced = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            traced += qBlue(c) == 0 && (qRed(c) > 100 || qGreen(c) > 100);
        }
    }
    QCOMPARE(traced > 20, drawn);
}

QTEST_MAIN(TestGraphGolden)
#include "tst_graphgolden.moc"
