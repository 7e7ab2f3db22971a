// The inspection form's hydro page without its window: the result code and
// status texts, the tester rule, which controls can be used, and what a run
// of the test window leaves behind.

#include "document/PSIFormData.h"
#include "hydro/FormHydroPage.h"
#include "support/ScriptedPrompter.h"

#include <QtTest>

using namespace helixor;

namespace
{

// Preferences that choosing a tester copies into values not yet entered: reject 10 percent,
// duration 30, units BAR.
FormHydroPage::Defaults defaults()
{
    FormHydroPage::Defaults d;
    d.rejectPercent = 10;
    d.duration = 30;
    d.units = QStringLiteral("BAR");
    return d;
}

// Tester 7 is chosen so the tester-dependent controls are enabled. Pressure 5000 lets
// checkCanMeasure pass and is the base for the runOutcome percentages.
FormHydroPage testedPage(FormHydroPage::Flags flags = {}, bool helixorKind = true)
{
    FormHydroPage page(defaults(), flags, helixorKind);
    page.chooseTester(7, QStringLiteral("Sam Tester"));
    page.values().specifiedPressure = 5000;
    return page;
}

} // namespace

class TestFormHydroPage : public QObject
{
    Q_OBJECT

private slots:
    void results_data();
    void results();
    void statusColours();
    void testerRule();
    void enabling_data();
    void enabling();
    void measureNeedsPressure();
    void runOutcome_data();
    void runOutcome();
    void formRoundTrip();
};

// evaluate is fed the measured values directly; each row gives the expected code and the three
// status texts.
void TestFormHydroPage::results_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("permanent");
    QTest::addColumn<double>("reject");
    QTest::addColumn<double>("ree");
    QTest::addColumn<bool>("equipmentFailure");
    QTest::addColumn<int>("condition");
    QTest::addColumn<bool>("helixorKind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("percentText");
    QTest::addColumn<QString>("percentStatus");
    QTest::addColumn<QString>("reeStatus");
    QTest::addColumn<QString>("resultText");

    // Elastic is 100 - 12 = 88; permanent 12.00 percent exceeds the 10 limit, and REE 80 is below
    // elastic. B is reported, not C.
    QTest::newRow("permanent over the limit, REE failed too: B stays")
        << 100.0 << 12.0 << 10.0 << 80.0 << false << 3 << true << "B"
        << "12.00"
        << "% Permanent: FAILED"
        << "REE: FAILED"
        << "Test Result Code: B - Fail, Permanent Expansion Exceeds";
    // With total 0 the percentage and REE show N/A and the result is A.
    QTest::newRow("nothing measured") << 0.0 << 0.0 << 10.0 << 0.0 << false << 3 << true << "A"
                                      << "N/A"
                                      << "% Permanent: N/A"
                                      << "REE: N/A"
                                      << "Test Result Code: A - Pass";
    // Exactly 10.00 percent against a limit of 10 already fails.
    QTest::newRow("percent equal to the limit fails")
        << 100.0 << 10.0 << 10.0 << 0.0 << false << 3 << true << "B"
        << "10.00"
        << "% Permanent: FAILED"
        << "REE: N/A"
        << "Test Result Code: B - Fail, Permanent Expansion Exceeds";
    // Elastic 95 and REE 95: REE fails when not above elastic, giving C.
    QTest::newRow("REE equal to elastic fails")
        << 100.0 << 5.0 << 10.0 << 95.0 << false << 3 << true << "C"
        << "5.00"
        << "% Permanent: PASSED"
        << "REE: FAILED"
        << "Test Result Code: C - Fail, Excessive Elastic Expansion";
    // REE 96 is above elastic 95, so it passes.
    QTest::newRow("pass") << 100.0 << 5.0 << 10.0 << 96.0 << false << 3 << true << "A"
                          << "5.00"
                          << "% Permanent: PASSED"
                          << "REE: PASSED"
                          << "Test Result Code: A - Pass";
    // On the helixor form, condition 1 gives D although both measurements pass.
    QTest::newRow("marginal condition: D")
        << 100.0 << 5.0 << 10.0 << 96.0 << false << 1 << true << "D"
        << "5.00"
        << "% Permanent: PASSED"
        << "REE: PASSED"
        << "Test Result Code: D - Fail, Visible Defects";
    // With helixorKind false the condition is ignored, and the same values give A.
    QTest::newRow("condition ignored on the simplified form")
        << 100.0 << 5.0 << 10.0 << 96.0 << false << 2 << false << "A"
        << "5.00"
        << "% Permanent: PASSED"
        << "REE: PASSED"
        << "Test Result Code: A - Pass";
    // Equipment failure wins over both the 12 percent failure and the marginal condition: E.
    QTest::newRow("equipment failure over marginal: E")
        << 100.0 << 12.0 << 10.0 << 0.0 << true << 1 << true << "E"
        << "12.00"
        << "% Permanent: FAILED"
        << "REE: N/A"
        << "Test Result Code: E - Fail, Equipment Failure";
}

void TestFormHydroPage::results()
{
    QFETCH(double, total);
    QFETCH(double, permanent);
    QFETCH(double, reject);
    QFETCH(double, ree);
    QFETCH(bool, equipmentFailure);
    QFETCH(int, condition);
    QFETCH(bool, helixorKind);
    FormHydroPage::Values v;
    v.total = total;
    v.permanent = permanent;
    v.rejectPercent = reject;
    v.ree = ree;
    v.equipmentFailure = equipmentFailure;
    const FormHydroPage::Results r = FormHydroPage::evaluate(v, helixorKind, condition);
    QTEST(r.code, "code");
    QTEST(r.percentPermanentText, "percentText");
    QTEST(r.percentStatus, "percentStatus");
    QTEST(r.reeStatus, "reeStatus");
    QTEST(r.resultText, "resultText");
    // Elastic is always total minus permanent.
    QCOMPARE(r.elastic, total - permanent);
}

// The colour follows the status word: PASSED green, FAILED red, N/A olive.
void TestFormHydroPage::statusColours()
{
    QCOMPARE(FormHydroPage::colourOf(QStringLiteral("REE: PASSED")),
             FormHydroPage::StatusColour::Green);
    QCOMPARE(FormHydroPage::colourOf(QStringLiteral("% Permanent: FAILED")),
             FormHydroPage::StatusColour::Red);
    QCOMPARE(FormHydroPage::colourOf(QStringLiteral("REE: N/A")),
             FormHydroPage::StatusColour::Olive);
}

void TestFormHydroPage::testerRule()
{
    // Without a tester the other controls stay disabled.
    FormHydroPage page(defaults(), {}, true);
    QVERIFY(!page.enabling().others);
    page.chooseTester(7, QStringLiteral("Sam Tester"));
    QCOMPARE(page.values().rejectPercent, 10.0);
    QCOMPARE(page.values().duration, 30.0);
    // Values already entered are not overwritten by the preferences.
    page.values().rejectPercent = 5;
    page.chooseTester(8, QStringLiteral("Kim Lee"));
    QCOMPARE(page.values().rejectPercent, 5.0);
    // Id 0 means no tester: the given name is replaced by "Not Tested" and only the tester list
    // stays enabled.
    page.chooseTester(0, QStringLiteral("whatever"));
    QCOMPARE(page.values().testerName, QStringLiteral("Not Tested"));
    QVERIFY(!page.enabling().others);
    QVERIFY(!page.enabling().measure);
    QVERIFY(page.enabling().testerList);
}

void TestFormHydroPage::enabling_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("remeasure");
    QTest::addColumn<bool>("measured");
    QTest::addColumn<bool>("disableRee");
    // Order of the expected flags: tester list, others, measure, measured values, REE.
    QTest::addColumn<QList<bool>>("expected"); // tester list, others, measure, measured values, REE
    QTest::newRow("new inspection")
        << false << true << false << false << QList<bool>{true, true, true, true, true};
    QTest::newRow("after a measurement")
        << false << false << true << false << QList<bool>{true, true, false, false, true};
    QTest::newRow("REE turned off")
        << false << true << false << true << QList<bool>{true, true, true, true, false};
    // A loaded inspection disables every control, the tester list included.
    QTest::newRow("loaded inspection")
        << true << true << false << false << QList<bool>{false, false, false, false, false};
}

void TestFormHydroPage::enabling()
{
    QFETCH(bool, loaded);
    QFETCH(bool, remeasure);
    QFETCH(bool, measured);
    QFETCH(bool, disableRee);
    QFETCH(QList<bool>, expected);
    FormHydroPage::Flags flags;
    flags.loadedInspection = loaded;
    flags.remeasureAllowed = remeasure;
    flags.hydroMeasured = measured;
    flags.disableHydroREE = disableRee;
    // testedPage has already chosen a tester, so these flags alone decide the result.
    const FormHydroPage::Enabling e = testedPage(flags).enabling();
    QCOMPARE((QList<bool>{e.testerList, e.others, e.measure, e.measuredValues, e.ree}), expected);
}

void TestFormHydroPage::measureNeedsPressure()
{
    ScriptedPrompter prompter;
    FormHydroPage page = testedPage();
    // 5000 passes. At 0 the check refuses and the prompter records exactly one message, which also
    // names negative values.
    QVERIFY(page.checkCanMeasure(prompter));
    page.values().specifiedPressure = 0;
    QVERIFY(!page.checkCanMeasure(prompter));
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral(
                 "Please make sure that you enter cylinder working pressure on the General tab "
                 "of this form, it cannot be zero or negative.")});
}

void TestFormHydroPage::runOutcome_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("unstable");
    QTest::addColumn<double>("highest");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("permanent");
    QTest::addColumn<bool>("equipmentFailure");
    QTest::addColumn<QString>("remarks");
    QTest::addColumn<bool>("remeasure");
    QTest::addColumn<double>("actual");
    QTest::addColumn<QString>("code");

    // A completed, stable run keeps run.actualPressure (5010), codes A and does not allow
    // remeasuring.
    QTest::newRow("completed") << true << true << false << 5020.0 << 150.0 << 3.0 << false << ""
                               << false << 5010.0 << "A";
    // Unstable marks equipment failure, allows remeasuring and takes the highest pressure, 5020,
    // as actual.
    QTest::newRow("completed, unstable") << true << true << true << 5020.0 << 150.0 << 3.0 << true
                                         << "Not Stable" << true << 5020.0 << "E";
    // A zero total is an equipment failure with the remark text "%% Permanent Is Zero", compared
    // as written.
    QTest::newRow("completed, zero total") << true << true << false << 5020.0 << 0.0 << 0.0 << true
                                           << "%% Permanent Is Zero" << false << 5010.0 << "E";
    QTest::newRow("completed, negative permanent")
        << true << true << false << 5020.0 << 150.0 << -1.0 << true << "Equipment Failure" << false
        << 5010.0 << "E";
    // A run stopped at 4750 (95 percent of 5000) copies statusMessage into remarks, keeps 4750 as
    // actual and does not allow remeasuring.
    QTest::newRow("stopped at 95%") << true << false << false << 4750.0 << 0.0 << 0.0 << true
                                    << "Pressure dropped" << false << 4750.0 << "E";
    // Stopped at 2500 (50 percent) fails with empty remarks but allows remeasuring.
    QTest::newRow("stopped at 50%")
        << true << false << false << 2500.0 << 0.0 << 0.0 << true << "" << true << 2500.0 << "E";
    // Cancelled at 4450 (89 percent) is no failure: actual is 0, remeasuring is allowed and the
    // code stays A.
    QTest::newRow("cancelled at 89%")
        << false << false << false << 4450.0 << 0.0 << 0.0 << false << "" << true << 0.0 << "A";
    // Cancelled at 4500 (90 percent) becomes "Test Aborted" and E without remeasuring.
    QTest::newRow("cancelled at 90%") << false << false << false << 4500.0 << 0.0 << 0.0 << true
                                      << "Test Aborted" << false << 0.0 << "E";
}

void TestFormHydroPage::runOutcome()
{
    QFETCH(bool, ok);
    QFETCH(bool, completed);
    QFETCH(bool, unstable);
    QFETCH(double, highest);
    QFETCH(double, total);
    QFETCH(double, permanent);
    FormHydroPage page = testedPage();
    FormHydroPage::RunOutcome run;
    run.closedWithOk = ok;
    run.completed = completed;
    run.unstable = unstable;
    run.highestPressure = highest;
    // Fixed at 5010 in every row, so each row shows whether this value or the highest pressure is
    // kept.
    run.actualPressure = 5010;
    run.total = total;
    run.permanent = permanent;
    // The same text in every row; it appears in remarks only in the "stopped at 95%" row.
    run.statusMessage = QStringLiteral("Pressure dropped");
    page.applyRun(run);
    QTEST(page.values().equipmentFailure, "equipmentFailure");
    QTEST(page.values().remarks, "remarks");
    QTEST(page.flags().remeasureAllowed, "remeasure");
    QTEST(page.values().actualPressure, "actual");
    QTEST(page.results().code, "code");
    // Whatever the end, the measured values can no longer be typed over.
    QVERIFY(page.flags().hydroMeasured);
    QVERIFY(!page.enabling().measuredValues);
    QCOMPARE(page.enabling().measure, page.flags().remeasureAllowed);
}

void TestFormHydroPage::formRoundTrip()
{
    CPSIFormData form;
    FormHydroPage page = testedPage();
    page.values().units = QStringLiteral("KPA");
    page.values().ree = 200;
    page.values().reeSource = QStringLiteral("Stamped");
    page.values().total = 150;
    page.values().permanent = 3;
    page.values().plus = 1;
    page.values().retestDate = DateValue::fromDate(QDate(2025, 5, 2));
    page.values().remarks = QStringLiteral("ok");
    int testerId = 0;
    // store writes the page into the record and returns the tester id through the out parameter.
    page.store(form, testerId);
    QCOMPARE(testerId, 7);
    QCOMPARE(form.text(94), QStringLiteral("A"));
    // Item 92 is elastic, 150 - 3 = 147, and item 93 is percent permanent, 3 / 150 = 2.0.
    QCOMPARE(form.doubleValue(92), 147.0);
    QCOMPARE(form.doubleValue(93), 2.0);
    QCOMPARE(form.text(82), QStringLiteral("KPA"));

    FormHydroPage again(defaults(), {}, true);
    // Loading restores the tester name with no tester list involved.
    again.load(form, testerId);
    QCOMPARE(again.values().testerName, QStringLiteral("Sam Tester"));
    QCOMPARE(again.values().units, QStringLiteral("KPA")); // the test's own unit stays
    QCOMPARE(again.values().retestDate, DateValue::fromDate(QDate(2025, 5, 2)));
    CPSIFormData back;
    int backId = 0;
    again.store(back, backId);
    // Storing the reloaded page must give every hydro item back through all four accessors; a
    // failure names the item.
    for (int item : {77, 78, 79, 80, 81, 82, 83, 84, 85, 87, 88, 89, 90, 91, 92, 93, 94, 101, 102})
        QVERIFY2(back.text(item) == form.text(item) &&
                     back.doubleValue(item) == form.doubleValue(item) &&
                     back.intValue(item) == form.intValue(item) &&
                     back.dateValue(item) == form.dateValue(item),
                 qPrintable(QString::number(item)));

    // A record without a test opens on the default unit.
    FormHydroPage fresh(defaults(), {}, true);
    // An empty record with tester id 0 falls back to the default unit and to "Not Tested".
    fresh.load(CPSIFormData(), 0);
    QCOMPARE(fresh.values().units, QStringLiteral("BAR"));
    QCOMPARE(fresh.values().testerName, QStringLiteral("Not Tested"));
}

QTEST_MAIN(TestFormHydroPage)
#include "tst_form_hydro_page.moc"
