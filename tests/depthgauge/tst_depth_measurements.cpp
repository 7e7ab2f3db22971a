// Measurement texts and summaries, and the gauge test's rule: what the
// inspection form shows and what decides a probe's verdict.
#include "depthgauge/CavitonCalibrationTest.h"
#include "document/KTMeasurement.h"

#include <QTest>

using namespace helixor;

// Needed so CKTMeasurementList can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(helixor::CKTMeasurementList)

namespace
{
// Builds a depth measurement whose value is in inches; units is 0 for inches and 1 for
// millimetres, as the rows below show.
CKTMeasurement pit(double inches, int condition, int location, const QString &description = {},
                   int units = 0)
{
    CKTMeasurement m;
    m.value = inches;
    m.units = units;
    m.condition = condition;
    m.location = location;
    m.description = description;
    return m;
}
} // namespace

class TestDepthMeasurements : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void depthSummary_data();
    void depthSummary();
    void positionSummary();
    void gaugeTestRule_data();
    void gaugeTestRule();
    void probeTestRun_data();
    void probeTestRun();
};

void TestDepthMeasurements::texts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("position");
    // Inches show three decimals. Millimetres show two, after multiplying by 25.4: 0.03 in is
    // 0.762 mm, shown as 0.76. numberText is the same without the unit.
    QTest::newRow("inches") << 0.0314 << 0 << "0.031in"
                            << "0.031" << QString::fromUtf8("0°");
    QTest::newRow("millimetres") << 0.03 << 1 << "0.76mm"
                                 << "0.76" << QString::fromUtf8("0°");
    // positionText rounds the raw value to whole degrees whatever the units. A small negative
    // value keeps its sign, giving -0°.
    QTest::newRow("position") << 271.6 << 0 << "271.600in"
                              << "271.600" << QString::fromUtf8("272°");
    QTest::newRow("negative") << -0.1 << 1 << "-2.54mm"
                              << "-2.54" << QString::fromUtf8("-0°");
}

void TestDepthMeasurements::texts()
{
    QFETCH(double, value);
    QFETCH(int, units);
    CKTMeasurement m;
    m.value = value;
    m.units = units;
    QTEST(m.depthText(), "depth");
    QTEST(m.numberText(), "number");
    QTEST(m.positionText(), "position");
}

void TestDepthMeasurements::depthSummary_data()
{
    QTest::addColumn<CKTMeasurementList>("list");
    QTest::addColumn<QString>("summary");
    // An empty list gives an empty summary, with no bare label.
    QTest::newRow("empty") << CKTMeasurementList() << QString();
    CKTMeasurementList one;
    one.append(pit(0.031, 0, 1));
    // Condition 0 is Isolated Pits and location 1 is Bottom. The location name in brackets closes
    // each location group.
    QTest::newRow("one pit at the defaults") << one << "Isolated Pits: 0.031in [Bottom]";
    // Out of order on purpose: grouped by condition, then location, list
    // order inside a group.
    CKTMeasurementList example;
    example.append(pit(0.060, 3, 2));
    example.append(pit(0.031, 0, 0));
    example.append(pit(0.020, 0, 1));
    example.append(pit(0.045, 0, 0, QStringLiteral("near valve")));
    // Groups are ordered by condition, then by location (Sidewall 0, Bottom 1, Crown 2). Each
    // condition's name appears once, and a description follows its value in parentheses.
    QTest::newRow("grouped") << example
                             << "Isolated Pits: 0.031in, 0.045in (near valve) [Sidewall], "
                                "0.020in [Bottom], Dents: 0.060in [Crown]";
    CKTMeasurementList mixed;
    mixed.append(pit(0.03, 4, 0, {}, 1));
    mixed.append(pit(0.5, 7, 0)); // a condition no table knows is left out
    mixed.append(pit(0.04, 1, 2));
    // Each value uses its own units. Conditions sort by number, so Line Corrosion (1) comes before
    // Gouges/Cuts/Dings (4).
    QTest::newRow("units and unknown") << mixed
                                       << "Line Corrosion: 0.040in [Crown], "
                                          "Gouges/Cuts/Dings: 0.76mm [Sidewall]";
}

void TestDepthMeasurements::depthSummary()
{
    QFETCH(CKTMeasurementList, list);
    QTEST(list.depthSummary(), "summary");
}

void TestDepthMeasurements::positionSummary()
{
    CKTMeasurementList list;
    QCOMPARE(list.positionSummary(), QString());
    CKTMeasurement a;
    a.type = CKTMeasurement::VideoPosition;
    a.value = 90.4;
    CKTMeasurement b = a;
    // 359.5 rounds to 360, and the summary lists positions in list order with each description in
    // parentheses.
    b.value = 359.5;
    b.description = QStringLiteral("thread crack?");
    list.append(a);
    list.append(b);
    QCOMPARE(list.positionSummary(), QString::fromUtf8("90°, 360° (thread crack?)"));
    // Numbers outside the name tables come back as Unknown.
    QCOMPARE(CKTMeasurement::conditionName(5), QStringLiteral("Unknown"));
    QCOMPARE(CKTMeasurement::locationName(-1), QStringLiteral("Unknown"));
}

void TestDepthMeasurements::gaugeTestRule_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("inches");
    QTest::addColumn<double>("shown");
    QTest::addColumn<bool>("passes");
    // External step 0 has a target of 0.030 ± 0.003 in. The reading is rounded to what the form
    // shows, and the verdict uses that shown value: 0.0334 (0.033) passes and 0.0336 (0.034)
    // fails. Both edges, 0.027 and 0.033, are inclusive.
    QTest::newRow("0.0334 in: 0.033") << 0 << 0 << 0.0334 << 0.033 << true;
    QTest::newRow("0.0336 in: 0.034") << 0 << 0 << 0.0336 << 0.034 << false;
    QTest::newRow("0.02651 in: 0.027 low edge") << 0 << 0 << 0.02651 << 0.027 << true;
    QTest::newRow("0.0264 in: 0.026") << 0 << 0 << 0.0264 << 0.026 << false;
    QTest::newRow("exact 0.150 in") << 0 << 4 << 0.15 << 0.15 << true;
    // In millimetres the reading shows two decimals against 0.76 ± 0.081: 0.84 is 0.08 off and
    // passes, while 0.85 fails.
    QTest::newRow("0.0300 in as 0.76 mm") << 1 << 0 << 0.03 << 0.76 << true;
    QTest::newRow("0.84 mm") << 1 << 0 << 0.84 / 25.4 << 0.84 << true;
    QTest::newRow("0.85 mm") << 1 << 0 << 0.85 / 25.4 << 0.85 << false;
    // Step 2 in millimetres targets 2.29, so 2.21 is 0.08 below and passes, while 2.20 fails.
    QTest::newRow("2.21 mm against 2.29") << 1 << 2 << 2.21 / 25.4 << 2.21 << true;
    QTest::newRow("2.20 mm against 2.29") << 1 << 2 << 2.20 / 25.4 << 2.20 << false;
}

void TestDepthMeasurements::gaugeTestRule()
{
    QFETCH(int, units);
    QFETCH(int, step);
    QFETCH(double, inches);
    QFETCH(double, shown);
    QFETCH(bool, passes);
    KTProbeTest test(true, units);
    test.start();
    // Earlier steps get their exact targets, converted from display units to inches, so only the
    // tested step can fail and allPassed follows it.
    for (int k = 0; k < step; ++k)
        QVERIFY(test.record(test.target(k) / (units == 1 ? 25.4 : 1.0)));
    QCOMPARE(test.step(), step);
    // record takes inches whatever the display units.
    QVERIFY(test.record(inches));
    QCOMPARE(test.actual(step), shown);
    QCOMPARE(test.passed(step), passes);
    QCOMPARE(test.allPassed(), passes);
    QCOMPARE(test.resultCell(step), passes ? QStringLiteral("Passed") : QStringLiteral("Failed"));
}

void TestDepthMeasurements::probeTestRun_data()
{
    QTest::addColumn<bool>("external");
    QTest::addColumn<int>("units");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QStringList>("texts");
    // Columns: step 0's target cell, its actual cell after an exact reading, the instruction
    // before start (empty means not checked), the instruction after step 0, and the instruction
    // after the last step.
    QTest::newRow("external, inches, passed")
        << true << 0 << false
        << QStringList{"0.030 ± 0.003 in", "0.030 in",
                       "Please set probe zero on a flat part of the Caviton Reference Gauge. After "
                       "zeroing please measure pit marked 0.030 in.",
                       "Please measure pit marked 0.060 in.",
                       "External probe test completed successfully. Please click Next to test the "
                       "internal probe."};
    QTest::newRow("external, millimetres, failed")
        << true << 1 << true
        << QStringList{"0.760 ± 0.081 mm", "0.76 mm",
                       "Please set probe zero on a flat part of the Caviton Reference Gauge. After "
                       "zeroing please measure pit marked 0.76 mm.",
                       "Please measure pit marked 1.52 mm.",
                       "External probe test failed. Please click Cancel to stop testing or Next "
                       "to test the internal probe."};
    // The internal run has no zeroing instruction to check, and its closing texts point to Finish
    // instead of Next.
    QTest::newRow("internal, passed")
        << false << 0 << false
        << QStringList{"0.030 ± 0.003 in", "0.030 in", QString(),
                       "Please measure pit marked 0.060 in.",
                       "Internal probe test completed successfully. Please click Finish to "
                       "complete the test."};
    QTest::newRow("internal, failed")
        << false << 0 << true
        << QStringList{"0.030 ± 0.003 in", "0.030 in", QString(),
                       "Please measure pit marked 0.060 in.",
                       "Internal probe test failed. Please click Finish to complete the test."};
}

void TestDepthMeasurements::probeTestRun()
{
    QFETCH(bool, external);
    QFETCH(int, units);
    QFETCH(bool, fail);
    QFETCH(QStringList, texts);
    KTProbeTest test(external, units);
    // Targets are in display units, but record wants inches.
    const double toInches = units == 1 ? 1 / 25.4 : 1.0;
    QCOMPARE(test.targetCell(0), texts[0]);
    if (!texts[2].isEmpty())
        QCOMPARE(test.instruction(), texts[2]);
    QVERIFY(!test.record(0.03)); // nothing before the page starts
    test.start();
    QVERIFY(test.record(test.target(0) * toInches));
    QCOMPARE(test.actualCell(0), texts[1]);
    QCOMPARE(test.instruction(), texts[3]);
    for (int k = 1; k < KTProbeTest::kSteps; ++k)
        QVERIFY(test.record((test.target(k) + (fail && k == 3 ? 0.5 : 0.0)) * toInches));
    QCOMPARE(test.instruction(), texts[4]);
    QVERIFY(test.completed());
    // Once the last step is recorded, step() reports -1.
    QCOMPARE(test.step(), -1);
    QCOMPARE(test.allPassed(), !fail);
    QVERIFY(!test.record(0.03)); // a probe is not measured twice in one run
}

QTEST_GUILESS_MAIN(TestDepthMeasurements)
#include "tst_depth_measurements.moc"
