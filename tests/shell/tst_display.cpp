/*
 * Checks the display helpers directly: the view cycle of nextDisplayType, the zoom and baseline
 * subtraction steps, and the fixed list of display tabs. The slots share no state, and most of
 * them are table-driven.
 */
#include "shell/DisplayCommands.h"
#include "views/DisplaySteps.h"

#include <QtTest>

using namespace helixor;

class TestDisplay : public QObject
{
    Q_OBJECT

private slots:
    void nextView_data();
    void nextView();
    void zoomAndBaseline_data();
    void zoomAndBaseline();
    void zoomOutNeverGoesBelowTheFloor();
    void tabsCarryTheirTypes();
};

void TestDisplay::nextView_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // The cycle runs 1, 2, 3, 5, 4, 6, 7 and wraps back to 1. Any value outside it, including the
    // tab types 100, 110 and 8 and also 0 and -1, restarts at 1.
    const int cycle[][2] = {{1, 2}, {2, 3},   {3, 5},   {5, 4}, {4, 6},  {6, 7},
                            {7, 1}, {100, 1}, {110, 1}, {0, 1}, {-1, 1}, {8, 1}};
    for (const auto &c : cycle)
        QTest::addRow("%d", c[0]) << c[0] << c[1];
}

void TestDisplay::nextView()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QCOMPARE(nextDisplayType(from), to);
}

void TestDisplay::zoomAndBaseline_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");
    // From 1.0 and from 0.3, zoomOut steps down by 0.2, but it leaves 0.2 and 0.1 where they are.
    // zoomIn steps 1.0 up to 1.2.
    QTest::newRow("zoom in") << "in" << 1.0 << 1.2;
    QTest::newRow("zoom out") << "out" << 1.0 << 0.8;
    QTest::newRow("zoom out at floor") << "out" << 0.2 << 0.2;
    QTest::newRow("zoom out below floor") << "out" << 0.1 << 0.1;
    QTest::newRow("zoom out just above") << "out" << 0.3 << 0.1;
    // subtractMore raises 0 to 10. subtractLess lowers by 10 and stops at 0, so 25 gives 15 while
    // 10 and 5 both give 0.
    QTest::newRow("more") << "more" << 0.0 << 10.0;
    QTest::newRow("less 25") << "less" << 25.0 << 15.0;
    QTest::newRow("less 10") << "less" << 10.0 << 0.0;
    QTest::newRow("less 5") << "less" << 5.0 << 0.0;
    QTest::newRow("less 0") << "less" << 0.0 << 0.0;
}

void TestDisplay::zoomAndBaseline()
{
    QFETCH(QString, op);
    QFETCH(double, in);
    QFETCH(double, out);
    double got = 0;
    if (op == QLatin1String("in"))
        got = zoomIn(in);
    else if (op == QLatin1String("out"))
        got = zoomOut(in);
    else if (op == QLatin1String("more"))
        got = subtractMore(in);
    else
        got = subtractLess(in);
    // The 1e-12 tolerance absorbs binary rounding in steps such as 1.0 - 0.2, and the message
    // prints 17 digits to show any drift.
    QVERIFY2(qAbs(got - out) < 1e-12, qPrintable(QString::number(got, 'g', 17)));
}

void TestDisplay::zoomOutNeverGoesBelowTheFloor()
{
    // Repeated steps from the usual start carry rounding error; the floor holds.
    double zoom = 1.0;
    // Four steps take 1.0 down to about 0.2, so the remaining sixteen reach the floor check with a
    // rounded value rather than an exact 0.2.
    for (int i = 0; i < 20; ++i)
        zoom = zoomOut(zoom);
    QVERIFY2(zoom > 0.19, qPrintable(QString::number(zoom, 'g', 17)));
    // Seven steps up, then thirty down, repeat the descent from a different rounded starting
    // point.
    for (int i = 0; i < 7; ++i)
        zoom = zoomIn(zoom);
    for (int i = 0; i < 30; ++i)
        zoom = zoomOut(zoom);
    QVERIFY2(zoom > 0.19, qPrintable(QString::number(zoom, 'g', 17)));
}

void TestDisplay::tabsCarryTheirTypes()
{
    const auto &tabs = displayTabs();
    // Tab order is not display-type order: tabs 3 and 4 hold types 5 and 4, matching the 3, 5, 4
    // order of the view cycle.
    QCOMPARE(int(tabs.size()), 10);
    QCOMPARE(tabs[3].text, QStringLiteral("Single Row Linear[4]"));
    QCOMPARE(tabs[3].displayType, 5);
    QCOMPARE(tabs[4].text, QStringLiteral("3D Spiral [5]"));
    QCOMPARE(tabs[4].displayType, 4);
    QCOMPARE(tabs[7].text, QStringLiteral("Cal. Freq. Sweep [8]"));
    QCOMPARE(tabs[7].displayType, 100);
    // The last three tabs are added on first use, while tab 6 is present from the start.
    QVERIFY(tabs[7].addedOnFirstUse && tabs[8].addedOnFirstUse && !tabs[6].addedOnFirstUse);
    QCOMPARE(tabs[8].displayType, 110);
    QCOMPARE(tabs[9].text, QStringLiteral("History"));
    QCOMPARE(tabs[9].displayType, 8);
    QVERIFY(tabs[9].addedOnFirstUse);
}

QTEST_GUILESS_MAIN(TestDisplay)
#include "tst_display.moc"
