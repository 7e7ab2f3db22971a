// Target pressures and result codes against values worked out by hand.
#include "hydro/HydroResults.h"

#include <QTest>

using namespace helixor;

// Declaring HydroTestEnd as a metatype lets it serve as a QTest data column and be fetched in
// codes().
Q_DECLARE_METATYPE(helixor::HydroTestEnd)

class TestHydroResults : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the service text, the unit choice, the regulations country, the manufacture
    // date and an optional specification ratio. The expected target is cut to a whole number and
    // then raised to the next multiple of 10 unless it already is one.
    void targetPressure_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("country");
        QTest::addColumn<QDate>("made");
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator"); // 0 with numerator 0: no row
        QTest::addColumn<int>("target");
        const QDate d1988(1988, 3, 1);
        // 3000 x 5 / 3 = 5000
        QTest::newRow("3000 PSI, USA") << "3000 PSI" << 0 << 0 << d1988 << 0 << 0 << 5000;
        // 207 x 14.5037738 = 3002.28...; x 5 / 3 = 5003.80 -> 5003 -> 5010
        QTest::newRow("207 BAR in psi") << "207 BAR" << 0 << 0 << d1988 << 0 << 0 << 5010;
        // 2216 x 5 / 3 = 3693.3 -> 3693 -> 3700
        QTest::newRow("bare number, lower case") << " 2216 " << 0 << 0 << d1988 << 0 << 0 << 3700;
        // 3000 x 0.0689475728... = 206.84; x 5 / 3 = 344.7 -> 344 -> 350
        QTest::newRow("3000 psi in bar") << "3000 psi" << 1 << 0 << d1988 << 0 << 0 << 350;
        // 232 x 100 = 23200; x 5 / 3 = 38666.7 -> 38666 -> 38670
        QTest::newRow("232 bar in kPa") << "232 bar" << 2 << 0 << d1988 << 0 << 0 << 38670;
        // 3000 x 3 x 0.5 = 4500
        QTest::newRow("Canada, made 1993")
            << "3000 PSI" << 0 << 1 << QDate(1993, 1, 1) << 0 << 0 << 4500;
        // The earlier manufacture date gives 5000 instead of the 4500 of the row above, and a
        // missing date gives the same 5000.
        QTest::newRow("Canada, made 1992")
            << "3000 PSI" << 0 << 1 << QDate(1992, 12, 1) << 0 << 0 << 5000;
        QTest::newRow("Canada, no date") << "3000 PSI" << 0 << 1 << QDate() << 0 << 0 << 5000;
        // Country 2 with no specification gives a target of 0.
        QTest::newRow("other country") << "3000 PSI" << 0 << 2 << d1988 << 0 << 0 << 0;
        // A found specification takes over from the country rule: this Canadian row with 5/3 gives
        // 5000, not the 4500 of the 1.5 factor.
        QTest::newRow("specification 5/3")
            << "3000 PSI" << 0 << 1 << QDate(2001, 1, 1) << 5 << 3 << 5000;
        // 3000 x 3 / 2 = 4500 for the USA, where the country rule alone would give 5000.
        QTest::newRow("specification 3/2") << "3000 PSI" << 0 << 0 << d1988 << 3 << 2 << 4500;
        // 3001 x 3 / 2 = 4501.5 -> 4501 -> 4510; an exact multiple stays (above)
        QTest::newRow("specification rounds up") << "3001PSI" << 0 << 0 << d1988 << 3 << 2 << 4510;
        // Numerator 3 with denominator 0 still counts as found, yet the target falls back to the
        // country rule's 5000 instead of dividing by zero.
        QTest::newRow("specification without denominator: country rule")
            << "3000 PSI" << 0 << 0 << d1988 << 3 << 0 << 5000;
    }
    void targetPressure()
    {
        QFETCH(QString, service);
        QFETCH(int, units);
        QFETCH(int, country);
        QFETCH(QDate, made);
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QFETCH(int, target);
        TargetPressureInputs in;
        in.servicePressure = service;
        in.hydroDefaultUnits = units;
        in.regulationsCountry = country;
        // An invalid QDate becomes DateValue::invalid, which is how the no-date row is passed.
        in.manufactured = made.isValid() ? DateValue::fromDate(made) : DateValue::invalid();
        // Found is true if either value is nonzero, so the 3/0 row reaches TargetTestPressure as
        // found with a zero denominator.
        in.specificationFound = numerator != 0 || denominator != 0;
        in.numerator = numerator;
        in.denominator = denominator;
        QCOMPARE(TargetTestPressure(in), target);
    }

    // Each row sets how the run ended, its highest pressure, the end reason, and the jacket's
    // remarks, REE text, stability flag and total and permanent figures. It then expects the code,
    // the rewritten remarks, the percent text and whether a retest and a save are allowed.
    void codes_data()
    {
        QTest::addColumn<HydroTestEnd>("end");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("remarks");
        QTest::addColumn<QString>("ree");
        QTest::addColumn<int>("notStable");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("permanent");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("newRemarks");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<bool>("retest");
        QTest::addColumn<bool>("save");
        const auto done = HydroTestEnd::Completed;
        // Target 5000 psi, reject at 10 %, jacket "J1".
        // 9 x 100 / 180 = 5 %; elastic 171
        QTest::newRow("pass") << done << 5012.0 << ""
                              << ""
                              << "" << 0 << 180.0 << 9.0 << "A"
                              << "J1"
                              << "5.00" << false << true;
        // The old remark is kept after the jacket name and a dash. REE 175 stays above the 171
        // elastic, so A stands.
        QTest::newRow("pass keeps remarks") << done << 5012.0 << ""
                                            << "new valve"
                                            << "175" << 0 << 180.0 << 9.0 << "A"
                                            << "J1 - new valve"
                                            << "5.00" << false << true;
        // 4.2 x 100 / 181.3 = 2.3166
        QTest::newRow("percent to two places") << done << 5000.0 << ""
                                               << ""
                                               << "" << 0 << 181.3 << 4.2 << "A"
                                               << "J1"
                                               << "2.32" << false << true;
        // 1.125 exactly: the half goes to the even digit, as the C library writes it
        QTest::newRow("percent half way") << done << 5000.0 << ""
                                          << ""
                                          << "" << 0 << 100.0 << 1.125 << "A"
                                          << "J1"
                                          << "1.12" << false << true;
        // 15 x 100 / 150 = 10 % exactly
        QTest::newRow("permanent at the limit") << done << 5000.0 << ""
                                                << ""
                                                << "" << 0 << 150.0 << 15.0 << "B"
                                                << "J1"
                                                << "10.00" << false << true;
        // 13.3 x 100 / 120.5 = 11.037
        QTest::newRow("permanent over the limit") << done << 5000.0 << ""
                                                  << "dent"
                                                  << "" << 0 << 120.5 << 13.3 << "B"
                                                  << "J1 - dent"
                                                  << "11.04" << false << true;
        // elastic 180 - 9 = 171 = REE
        QTest::newRow("elastic at REE") << done << 5000.0 << ""
                                        << ""
                                        << " 171 " << 0 << 180.0 << 9.0 << "C"
                                        << "J1"
                                        << "5.00" << false << true;
        // An elastic of 171, just over 170.9, gives C as the equal case does. The row above shows
        // that blanks around the REE text are ignored.
        QTest::newRow("elastic over REE") << done << 5000.0 << ""
                                          << ""
                                          << "170.9" << 0 << 180.0 << 9.0 << "C"
                                          << "J1"
                                          << "5.00" << false << true;
        // An REE of 0 is not compared against, so an elastic of 171 still gives A.
        QTest::newRow("REE 0 never gives C") << done << 5000.0 << ""
                                             << ""
                                             << "0" << 0 << 180.0 << 9.0 << "A"
                                             << "J1"
                                             << "5.00" << false << true;
        // 18 x 100 / 180 = 10 % gives B even though the elastic of 162 is over the REE of 100, so
        // B is chosen before C.
        QTest::newRow("B before C") << done << 5000.0 << ""
                                    << ""
                                    << "100" << 0 << 180.0 << 18.0 << "B"
                                    << "J1"
                                    << "10.00" << false << true;
        // A zero total cannot give a percent: the code is E, the remark says the percent is zero
        // and the percent text reads Div by Zero.
        QTest::newRow("total zero") << done << 5000.0 << ""
                                    << ""
                                    << "" << 0 << 0.0 << 3.0 << "E"
                                    << "J1 - % Permanent Is Zero"
                                    << "Div by Zero" << false << true;
        // -0.5 x 100 / 180 = -0.2778
        QTest::newRow("negative permanent") << done << 5000.0 << ""
                                            << ""
                                            << "" << 0 << 180.0 << -0.5 << "E"
                                            << "J1 - Equipment Failure"
                                            << "-0.28" << true << true;
        // An unstable result gives E, with Not Stable placed before the old remark and no percent
        // text at all. The negative permanent row above still writes -0.28 and is the one that
        // allows a retest.
        QTest::newRow("not stable") << done << 5000.0 << ""
                                    << "leak?"
                                    << "" << 1 << 180.0 << 9.0 << "E"
                                    << "J1 - Not Stable - leak?"
                                    << "" << false << true;
        // 4500 x 100 / 5000 = 90 %
        QTest::newRow("cancelled at 90 %")
            << HydroTestEnd::Cancelled << 4500.0 << "Gauge read error."
            << ""
            << "" << 0 << 0.0 << 0.0 << "E"
            << "J1 - Test Aborted"
            << "" << false << true;
        // 4450 x 100 / 5000 = 89 %
        QTest::newRow("cancelled at 89 %") << HydroTestEnd::Cancelled << 4450.0 << ""
                                           << "x"
                                           << "" << 0 << 0.0 << 0.0 << ""
                                           << ""
                                           << "" << true << false;
        // A failed run at full pressure gives E, with the end reason placed before the old remark.
        // The cancelled row above does not carry its reason into the remarks; it writes Test
        // Aborted instead.
        QTest::newRow("pressure drop") << HydroTestEnd::Failed << 5000.0 << "Press. Drop"
                                       << "old"
                                       << "" << 0 << 0.0 << 0.0 << "E"
                                       << "J1 - Press. Drop - old"
                                       << "" << false << true;
        // Below 90 % of the 5000 target (4450 x 100 / 5000 = 89 %), neither a cancelled nor a
        // failed run gets a code: the jacket stays unmarked, a retest is allowed and saving is
        // not.
        QTest::newRow("aborted at 89 %") << HydroTestEnd::Failed << 4450.0 << ""
                                         << ""
                                         << "" << 0 << 0.0 << 0.0 << ""
                                         << ""
                                         << "" << true << false;
    }
    // Builds one loaded jacket J1 from the row and evaluates it beside an empty jacket. Marked
    // must follow whether a code was given, and where figures are reported the elastic must be
    // total minus permanent and the test pressure must be the 5001 from the result.
    void codes()
    {
        QFETCH(HydroTestEnd, end);
        QFETCH(double, maximum);
        QFETCH(QString, reason);
        QFETCH(QString, remarks);
        QFETCH(QString, ree);
        QFETCH(int, notStable);
        QFETCH(double, total);
        QFETCH(double, permanent);
        QFETCH(QString, code);
        QFETCH(QString, newRemarks);
        QFETCH(QString, percent);
        QFETCH(bool, retest);
        QFETCH(bool, save);
        HydroJacketInput j;
        j.loaded = true;
        j.name = QStringLiteral("J1");
        j.remarks = remarks;
        j.ree = ree;
        // The result holds the test pressure 5001, then total, permanent and the not-stable flag,
        // in that order.
        j.result = {5001.0, total, permanent, notStable};
        // An empty jacket beside it is never marked.
        const HydroEvaluation ev =
            EvaluateHydroTest(end, maximum, 5000.0, 10.0, reason, {j, HydroJacketInput{}});
        QCOMPARE(ev.jackets[0].code, code);
        QCOMPARE(ev.jackets[0].marked, !code.isEmpty());
        QCOMPARE(ev.jackets[0].remarks, newRemarks);
        QCOMPARE(ev.jackets[0].percentPermanent, percent);
        QCOMPARE(ev.retestAllowed, retest);
        QCOMPARE(ev.saveAllowed, save);
        QVERIFY(!ev.jackets[1].marked);
        // Only rows where the evaluation reports figures get the elastic and pressure checks.
        if (ev.jackets[0].figures) {
            QCOMPARE(ev.jackets[0].elasticExpansion, total - permanent);
            QCOMPARE(ev.jackets[0].testPressure, 5001.0);
        }
    }
};

// QTEST_GUILESS_MAIN runs these pure calculations under a QCoreApplication.
QTEST_GUILESS_MAIN(TestHydroResults)
#include "tst_hydro_results.moc"
