// Texts of the trace display at the sizes the main window gives it: no text
// covers another or a tick mark, none runs out of the graph, crack notes stay
// inside their cell, and every box holds the ink of its text.
//
// With HELIXOR_GRAB_DIR set the pictures are saved there as PNG files, to be
// looked at.

#include "GoldenImage.h"

#include "support/ScriptedPrompter.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"
#include "trace/SyntheticRecording.h"
#include "views/GraphLayout.h"
#include "views/GraphModes.h"
#include "views/GraphPainter.h"

#include <QDir>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>

using namespace helixor;
using namespace helixor::testing;

namespace
{

// The graph view's size in a main window of the given size (the window less
// the information panel, the menus and bars, the tabs and the comments).
const struct WindowSize {
    const char *name;
    QSize graph;
} kWindows[] = {
    {"1024x768", QSize(770, 548)},
    {"1280x800", QSize(1026, 576)},
    {"1600x1000", QSize(1346, 746)},
};

constexpr double kBaseline = 250;
constexpr int kCalibrationHeight = 160;

// An inspection of turns thread turns with the cracks that crowd texts: one on
// most turns, one close to the end of a turn, one close to its start next to
// the scale, and two a few degrees apart.
struct Inspection {
    CAngularTrace trace;

    explicit Inspection(int turns)
    {
        SyntheticRecording rec;
        rec.baseline = 300;
        rec.noise = 4;
        rec.wave = 30;
        rec.cracks.push_back({200, 180, 8, 1, turns - 2});
        rec.cracks.push_back({352, 150, 8, 0, 1});
        rec.cracks.push_back({6, 140, 8, 2, 3});
        rec.cracks.push_back({90, 170, 10, 0, 0});
        rec.cracks.push_back({108, 120, 10, 0, 0});
        rec.Fill(trace, 0, turns);
        CCalibrationResult calibration;
        calibration.height = kCalibrationHeight;
        calibration.width = 8;
        calibration.baseline = 300;
        ScriptedPrompter prompter;
        trace.FindIndications(false, &calibration, 1, prompter);
    }

    GraphData data(int displayType, double zoom) const
    {
        GraphData d;
        d.displayType = displayType;
        d.trace = &trace;
        d.zoom = zoom;
        d.baselineRemoval = kBaseline;
        d.calibrationValid = true;
        d.calibrationHeight = kCalibrationHeight;
        d.live.acquisitionRunning = true;
        d.live.latestSignal = 310;
        return d;
    }
};

const Inspection &inspection(int turns)
{
    static std::map<int, std::unique_ptr<Inspection>> made;
    auto &slot = made[turns];
    if (!slot)
        slot = std::make_unique<Inspection>(turns);
    return *slot;
}

bool isNote(const GraphLabel &label)
{
    return label.text.startsWith(QLatin1String("Pos: "));
}

void saveForALook(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("HELIXOR_GRAB_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

class TestGraphLabels : public QObject
{
    Q_OBJECT

private slots:
    void placer_data();
    void placer();
    void noTextCoversAnother_data();
    void noTextCoversAnother();
    void printedTextsKeepClear_data();
    void printedTextsKeepClear();
    void boxesHoldTheirInk();
    void notesAtTheirPlaceWhenThereIsRoom();
    void windowPictures_data();
    void windowPictures();
};

void TestGraphLabels::placer_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPointF>("second"); // top left of a second "888" after one at (20, 20)
    QTest::addColumn<bool>("placed");
    const QRect room(0, 0, 200, 100);
    QTest::newRow("clear of the first") << room << QPointF(20, 60) << true;
    QTest::newRow("over the first") << room << QPointF(26, 24) << false;
    QTest::newRow("over the tick at y 50") << room << QPointF(100, 42) << false;
    QTest::newRow("beside the tick") << room << QPointF(140, 42) << true;
    QTest::newRow("out at the top") << room << QPointF(100, -4) << false;
    QTest::newRow("out at the right") << room << QPointF(190, 60) << false;
    QTest::newRow("inside a smaller area") << QRect(10, 50, 60, 40) << QPointF(20, 60) << true;
}

// What the placer keeps and leaves out.
void TestGraphLabels::placer()
{
    QFETCH(QRect, area);
    QFETCH(QPointF, second);
    QFETCH(bool, placed);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    GraphLabelLayout layout;
    LabelPlacer placer(layout, QFontMetricsF(font));
    placer.addMark(QRect(QPoint(90, 50), QPoint(120, 50)));
    QVERIFY(
        placer.place(placer.label(QStringLiteral("888"), QPointF(20, 20)), QRect(0, 0, 200, 100)));
    QCOMPARE(placer.place(placer.label(QStringLiteral("888"), second), area), placed);
    QCOMPARE(layout.labels.size(), placed ? 2u : 1u);
    // A box is the text's ink: a digit's line is taller than the digit.
    const GraphLabel &first = layout.labels.front();
    QVERIFY(first.box.height() < QFontMetricsF(font).height());
    QVERIFY(first.box.width() >= QFontMetricsF(font).horizontalAdvance(QStringLiteral("888")) - 2);
}

void TestGraphLabels::noTextCoversAnother_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("turns");
    QTest::addColumn<double>("zoom");
    for (int type : {1, 2, 3, 5}) {
        for (const WindowSize &w : kWindows) {
            for (int turns : {6, 13, 40}) {
                for (double zoom : {1.0, 2.0, 6.0}) {
                    QTest::addRow("type %d, %s, %d turns, zoom %.0f", type, w.name, turns, zoom)
                        << type << w.graph << turns << zoom;
                }
            }
        }
    }
}

void TestGraphLabels::noTextCoversAnother()
{
    QFETCH(int, type);
    QFETCH(QSize, size);
    QFETCH(int, turns);
    QFETCH(double, zoom);
    const Inspection &in = inspection(turns);
    GraphLabelLayout layout;
    const QImage image = GraphPainter::renderWindowImage(in.data(type, zoom), size.width(),
                                                         size.height(), {}, &layout);
    saveForALook(image, QString::fromLatin1(QTest::currentDataTag())
                            .replace(QLatin1String(", "), QLatin1String("-"))
                            .replace(QLatin1Char(' '), QLatin1Char('-')));
    const QRect graph(0, 0, size.width(), size.height() - GraphLayout::kStatusStripHeight);

    const std::vector<GraphLabel> &labels = layout.labels;
    QVERIFY(!labels.empty());
    for (size_t i = 0; i < labels.size(); ++i) {
        const GraphLabel &a = labels[i];
        QVERIFY2(graph.contains(a.box.adjusted(1, 1, -1, -1)), qPrintable(a.text));
        for (size_t j = i + 1; j < labels.size(); ++j)
            QVERIFY2(!a.box.intersects(labels[j].box),
                     qPrintable(a.text + QStringLiteral(" / ") + labels[j].text));
        // The data source's name and the polar cells' names are drawn where
        // the display puts them; only the other texts keep clear of marks.
        for (const QRect &mark : layout.marks)
            QVERIFY2(a.fixed || !a.box.intersects(mark), qPrintable(a.text));
    }

    // Nothing is lost that has room: every cell keeps its name; with a dozen
    // turns or so every row keeps the bottom of its scale and every crack
    // alone on its turn its note. (Forty turns leave rows too low for any
    // number between the ticks; baseline and zoom are in the status line.)
    const GraphLayout::TurnRange range = GraphLayout::turnRange(in.trace);
    auto count = [&](auto predicate) {
        return std::count_if(labels.begin(), labels.end(), predicate);
    };
    if (type == 2 || type == 3) {
        for (int turn = range.firstTurn; turn <= range.lastTurn; ++turn) {
            const QString name = QStringLiteral("Thread #%1").arg(turn);
            QVERIFY2(count([&](const GraphLabel &l) { return l.text == name; }) == 1,
                     qPrintable(name));
        }
    }
    if ((type == 3 || type == 5) && turns <= 13) {
        const int rows = type == 3 ? GraphLayout::multiRowLinearRows(range.span()) : 1;
        const QString bottom = QString::number(int(kBaseline));
        QCOMPARE(count([&](const GraphLabel &l) { return l.text == bottom; }), rows);
    }
    if ((type == 3 && turns <= 13) || (type == 5 && zoom < 6)) {
        // Cracks alone on their turn and in sight.
        QMap<int, int> perTurn;
        for (const CIndication &ind : in.trace.Indications()) {
            int32_t turn = 0, angle = 0;
            in.trace.TurnAndAngle(ind.peakPosition, turn, angle);
            ++perTurn[turn];
        }
        const int shown = type == 3 ? turns : 4; // the single row starts at the first turn
        int alone = 0;
        for (auto it = perTurn.cbegin(); it != perTurn.cend(); ++it)
            alone += it.value() == 1 && it.key() < shown;
        QVERIFY2(count(isNote) >= alone, qPrintable(QString::number(count(isNote))));
    }

    // Crack notes never leave the row of their crack: they are not cut off by
    // the top and do not reach the names under the row.
    if (type == 3) {
        const int rows = GraphLayout::multiRowLinearRows(range.span());
        const int cellHeight = graph.height() / rows;
        for (const GraphLabel &l : labels) {
            if (!isNote(l))
                continue;
            const QRect ink = l.box.adjusted(1, 1, -1, -1);
            const int row = (ink.top() - graph.top()) / cellHeight;
            QVERIFY2((ink.bottom() - graph.top()) / cellHeight == row, qPrintable(l.text));
        }
    }
}

void TestGraphLabels::printedTextsKeepClear_data()
{
    QTest::addColumn<int>("type");
    for (int type : {1, 2, 3, 5})
        QTest::addRow("type %d", type) << type;
}

// The graph of a printed report (the lower part of a 300 dpi page, texts in
// points) keeps its texts apart and clear of the printed source name.
void TestGraphLabels::printedTextsKeepClear()
{
    QFETCH(int, type);
    QImage page(2400, 1900, QImage::Format_RGB32);
    page.setDotsPerMeterX(11811); // 300 dpi
    page.setDotsPerMeterY(11811);
    page.fill(Qt::white);
    GraphData data = inspection(13).data(type, 2.0);
    data.dataSource = 1;
    GraphPaintOptions options;
    options.target = GraphTarget::Paper;
    GraphLabelLayout layout;
    QPainter painter(&page);
    GraphPainter::paintGraph(painter, page.rect(), data, options, &layout);
    painter.end();
    saveForALook(page, QStringLiteral("paper-type-%1").arg(type));
    QVERIFY(layout.labels.size() > 4);
    for (size_t i = 0; i < layout.labels.size(); ++i) {
        const GraphLabel &a = layout.labels[i];
        QVERIFY2(page.rect().contains(a.box.adjusted(1, 1, -1, -1)), qPrintable(a.text));
        for (size_t j = i + 1; j < layout.labels.size(); ++j)
            QVERIFY2(!a.box.intersects(layout.labels[j].box),
                     qPrintable(a.text + QStringLiteral(" / ") + layout.labels[j].text));
        for (const QRect &mark : layout.marks)
            QVERIFY2(a.fixed || !a.box.intersects(mark), qPrintable(a.text));
    }
}

// Every text's ink, drawn alone by the same code, lies inside its box: boxes
// that do not meet mean texts that do not touch.
void TestGraphLabels::boxesHoldTheirInk()
{
    for (int type : {1, 2, 3, 5}) {
        const Inspection &in = inspection(13);
        const QSize size = kWindows[0].graph;
        GraphLabelLayout layout;
        GraphPainter::renderWindowImage(in.data(type, 2.0), size.width(), size.height(), {},
                                        &layout);
        QSet<QString> seen;
        for (const GraphLabel &label : layout.labels) {
            // The same text at another place differs only in its fraction of a pixel.
            const QString key =
                label.text + QString::number(label.topLeft.x() - int(label.topLeft.x()));
            if (seen.contains(key))
                continue;
            seen.insert(key);
            QImage alone(size, QImage::Format_RGB32);
            alone.fill(Qt::black);
            QPainter painter(&alone);
            const GraphData data = in.data(type, 2.0);
            const GraphPaintOptions options;
            GraphLabelLayout one;
            one.labels.push_back(label);
            GraphPaintContext ctx{painter, data, options, one};
            GraphModes::drawLabels(ctx);
            painter.end();
            // Far enough around the box to see any text drawn off its place.
            const QRect around = label.box.adjusted(-20, -20, 20, 20) & alone.rect();
            QRect ink;
            for (int y = around.top(); y <= around.bottom(); ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(alone.constScanLine(y));
                for (int x = around.left(); x <= around.right(); ++x) {
                    if (qGray(line[x]) > 0)
                        ink |= QRect(x, y, 1, 1);
                }
            }
            QVERIFY2(!ink.isEmpty(), qPrintable(label.text));
            QVERIFY2(label.box.contains(ink),
                     qPrintable(QStringLiteral("%1: ink %2,%3 %4x%5 outside box %6,%7 %8x%9")
                                    .arg(label.text)
                                    .arg(ink.x())
                                    .arg(ink.y())
                                    .arg(ink.width())
                                    .arg(ink.height())
                                    .arg(label.box.x())
                                    .arg(label.box.y())
                                    .arg(label.box.width())
                                    .arg(label.box.height())));
        }
    }
}

// Where a note fits three lines above its peak it stays there, as drawn
// before labels were placed; only where it does not is it moved.
void TestGraphLabels::notesAtTheirPlaceWhenThereIsRoom()
{
    const Inspection &in = inspection(6);
    const QSize size = kWindows[2].graph;
    GraphLabelLayout layout;
    GraphPainter::renderWindowImage(in.data(3, 1.0), size.width(), size.height(), {}, &layout);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    const QFontMetricsF fm(font);
    int above = 0;
    for (const GraphLabel &l : layout.labels) {
        if (!isNote(l))
            continue;
        // The crack's marks start at its peak, three lines under the note's
        // first line (a half-height tick may stand a few pixels higher).
        const QPoint peak(qRound(l.topLeft.x()),
                          qRound(l.topLeft.y() + fm.ascent() + 3 * fm.height()));
        above += std::any_of(layout.marks.begin(), layout.marks.end(), [&](const QRect &mark) {
            return mark.left() <= peak.x() && mark.right() >= peak.x() &&
                   peak.y() - mark.top() >= 0 && peak.y() - mark.top() <= 6;
        });
    }
    // Two places are taken: the 105 degree crack's by the note of the 88
    // degree one next to it, and the 4 degree crack's on turn 2 by the note of
    // the 351 degree crack just before it on turn 1.
    QCOMPARE(above, in.trace.Indications().Count() - 2);
}

void TestGraphLabels::windowPictures_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("name");
    QTest::newRow("individual") << 2 << 2.0 << QStringLiteral("individual-1024x768");
    QTest::newRow("multi-row") << 3 << 2.0 << QStringLiteral("multirow-1024x768");
    QTest::newRow("multi-row zoomed") << 3 << 6.0 << QStringLiteral("multirow-1024x768-zoomed");
    QTest::newRow("single row zoomed") << 5 << 6.0 << QStringLiteral("singlerow-1024x768-zoomed");
}

// The affected displays as a 1024 x 768 window shows them.
void TestGraphLabels::windowPictures()
{
    QFETCH(int, type);
    QFETCH(double, zoom);
    QFETCH(QString, name);
    const QSize size = kWindows[0].graph;
    GraphData data = inspection(13).data(type, zoom);
    data.scrollPosition = 120;
    const QImage image = GraphPainter::renderWindowImage(data, size.width(), size.height());
    saveForALook(image, name);
    const QString failure = compareGolden(image, name);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_MAIN(TestGraphLabels)
#include "tst_graphlabels.moc"
