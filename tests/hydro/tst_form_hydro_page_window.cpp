// The form's hydro page offscreen: typing a test in, the tester rule and the
// enabling rule on the controls, and a measurement run against the
// simulated bench.
#include "BenchProcess.h"

#include "document/PSIFormData.h"
#include "hydro/HydroBench.h"
#include "hydro/ui/CHydroAcqTestDlg.h"
#include "hydro/ui/CPSIFormHydroPage.h"

#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace helixor;
using namespace helixor::test;

namespace
{

// Builds the page context used by every test here: defaults of 10 for reject percent and 5 for
// duration, testers with ids 3 and 4, and two REE sources. Leaving bench null gives a page with
// nothing to measure against, so its measure button stays disabled.
CPSIFormHydroPage::Context context(Prompter &prompter, HydroBench *bench = nullptr)
{
    CPSIFormHydroPage::Context c;
    c.defaults.rejectPercent = 10;
    c.defaults.duration = 5;
    c.testers = {{3, QStringLiteral("Sam Tester")}, {4, QStringLiteral("Kim Lee")}};
    c.reeSources = {QStringLiteral("Manufacturer"), QStringLiteral("Stamped")};
    c.bench = bench;
    c.prompter = &prompter;
    return c;
}

// setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so the
// signal is emitted by hand to make the page react as if the tester were picked. A name that is
// not listed gives findText -1, which clears the selection.
void chooseTester(CPSIFormHydroPage &page, const QString &name)
{
    QComboBox *box = page.testerBox();
    box->setCurrentIndex(box->findText(name));
    emit box->activated(box->currentIndex());
}

// selectAll makes the typed keys replace the field's current text instead of appending to it. A
// failing QVERIFY only returns from this helper, so the calling test carries on and fails at its
// next check.
void type(CPSIFormHydroPage &page, const QString &field, const QString &text)
{
    QLineEdit *edit = page.numberField(field);
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Saves a screenshot only when HELIXOR_GRAB_DIR is set; otherwise nothing is written.
void keepGrab(QWidget &w, const QString &name)
{
    const QString dir = qEnvironmentVariable("HELIXOR_GRAB_DIR");
    if (!dir.isEmpty())
        w.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace

class TestFormHydroPageWindow : public QObject
{
    Q_OBJECT
private slots:
    // Walks the page through one typed test, from a freshly loaded empty form to the values it
    // stores.
    void typedTestEvaluates()
    {
        ScriptedPrompter prompter;
        CPSIFormHydroPage page(context(prompter));
        page.load(CPSIFormData(), 0);
        page.show();
        // Until a tester is chosen the entry fields stay disabled.
        QVERIFY(!page.numberField(QStringLiteral("total"))->isEnabled());
        QVERIFY(!page.measureButton()->isEnabled()); // no bench here

        chooseTester(page, QStringLiteral("Sam Tester"));
        // Choosing a tester fills in the context defaults, 10 and 5.
        QCOMPARE(page.numberField(QStringLiteral("rejectPercent"))->text(), QStringLiteral("10"));
        QCOMPARE(page.numberField(QStringLiteral("duration"))->text(), QStringLiteral("5"));
        QVERIFY(page.numberField(QStringLiteral("total"))->isEnabled());

        type(page, QStringLiteral("total"), QStringLiteral("100"));
        type(page, QStringLiteral("permanent"), QStringLiteral("12"));
        type(page, QStringLiteral("ree"), QStringLiteral("80"));
        // With 100 total and 12 permanent, percent permanent is 12 / 100 = 12.00 and elastic is
        // 100 - 12 = 88.00. Because 12 is above the 10 reject percent, the result is code B.
        QCOMPARE(page.percentPermanentField()->text(), QStringLiteral("12.00"));
        QCOMPARE(page.elasticField()->text(), QStringLiteral("88.00"));
        QCOMPARE(page.percentStatusLabel()->text(), QStringLiteral("% Permanent: FAILED"));
        QCOMPARE(page.reeStatusLabel()->text(), QStringLiteral("REE: FAILED"));
        QCOMPARE(page.resultLabel()->text(),
                 QStringLiteral("Test Result Code: B - Fail, Permanent Expansion Exceeds"));
        // Failed statuses are drawn in pure red.
        QCOMPARE(page.percentStatusLabel()->palette().color(QPalette::WindowText),
                 QColor(255, 0, 0));
        keepGrab(page, QStringLiteral("form-hydro-page"));

        // Equipment failure overrides the expansion result and turns code B into E.
        page.equipmentFailureBox()->setChecked(true);
        QCOMPARE(page.resultLabel()->text(),
                 QStringLiteral("Test Result Code: E - Fail, Equipment Failure"));

        // takeFields must succeed before store. store reports the tester as id 3, Sam Tester's id
        // in the context, and writes the name, the result letter and the percent permanent into
        // form fields 79, 94 and 93.
        QVERIFY(page.takeFields());
        CPSIFormData form;
        int tester = 0;
        page.store(form, tester);
        QCOMPARE(tester, 3);
        QCOMPARE(form.text(79), QStringLiteral("Sam Tester"));
        QCOMPARE(form.text(94), QStringLiteral("E"));
        QCOMPARE(form.doubleValue(93), 12.0);

        // Back to "Not Tested": everything but the tester list is disabled.
        chooseTester(page, QStringLiteral("Not Tested"));
        QVERIFY(page.testerBox()->isEnabled());
        QVERIFY(!page.numberField(QStringLiteral("duration"))->isEnabled());
        QVERIFY(!page.equipmentFailureBox()->isEnabled());
    }

    void notANumberIsRefused()
    {
        ScriptedPrompter prompter;
        CPSIFormHydroPage page(context(prompter));
        page.load(CPSIFormData(), 0);
        chooseTester(page, QStringLiteral("Kim Lee"));
        // The validator lets a lone sign through while typing; it is no number.
        page.numberField(QStringLiteral("ree"))->setText(QStringLiteral("-"));
        // The refusal comes from takeFields, which reports exactly one message through the
        // prompter.
        QVERIFY(!page.takeFields());
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Please enter a number.")});
    }

    // With loadedInspection set, the page shows the stored tester but locks both the tester list
    // and the entry fields.
    void loadedInspectionIsReadOnly()
    {
        ScriptedPrompter prompter;
        CPSIFormHydroPage::Context c = context(prompter);
        c.flags.loadedInspection = true;
        CPSIFormData form;
        form.setText(79, QStringLiteral("Sam Tester"));
        CPSIFormHydroPage page(c);
        // The form's field 79 and the id 3 together select Sam Tester in the list.
        page.load(form, 3);
        QCOMPARE(page.testerBox()->currentText(), QStringLiteral("Sam Tester"));
        QVERIFY(!page.testerBox()->isEnabled());
        QVERIFY(!page.numberField(QStringLiteral("specifiedPressure"))->isEnabled());
    }

    // The simulator peaks at 5050, holds for 12, and has jacket 1 read 180.5 total and 9
    // permanent.
    void measuresOnTheBench()
    {
        BenchProcess sim;
        QVERIFY(sim.start(
            {"--hydro-peak", "5050", "--hydro-hold", "12", "--hydro-jacket", "1=180.5,9"}));
        ScriptedPrompter prompter;
        HydroBench bench(prompter);
        // Short timings keep the serial exchange with the simulator quick.
        HydroBenchTiming t;
        t.replyMs = 400;
        t.afterCommandMs = 0;
        t.afterByteMs = 0;
        t.betweenPollsMs = 2;
        bench.setTiming(t);
        bench.gauge().SetDevicePath(sim.gauge());
        // Every one of the bench's kJackets scales is pointed at the simulator's matching device.
        for (int j = 0; j < HydroBench::kJackets; ++j)
            bench.scale(j).SetDevicePath(sim.scale(j));

        CPSIFormHydroPage::Context c = context(prompter, &bench);
        // A fake clock: time moves only when the run loop below adds to ms, and sleeping does
        // nothing.
        qint64 ms = 0;
        c.clock = {[&ms] { return ms; }, [](int) {}};
        // Stands in for running the acquisition window. It ticks at most 60 times, adding one
        // simulated second each time, and stops once the timer is gone or the button reads Finish.
        // Clicking the button then closes the run.
        c.runWindow = [&ms](CHydroAcqTestDlg &window) {
            window.show();
            QVERIFY(window.begin(false));
            for (int i = 0; i < 60 && window.timer() && window.button()->text() != "Finish";
                 ++i, ms += 1000)
                window.tick();
            QTest::mouseClick(window.button(), Qt::LeftButton);
        };
        QVector<CHydroAcqDataNode> stored;
        // Samples handed back by the page are captured here, so their absence shows that no run
        // took place.
        c.replaceSamples = [&stored](const QVector<CHydroAcqDataNode> &s) { stored = s; };
        CPSIFormHydroPage page(c);
        page.load(CPSIFormData(), 0);
        page.show();
        chooseTester(page, QStringLiteral("Sam Tester"));

        // Without a working pressure no run starts.
        QVERIFY(page.measureButton()->isEnabled());
        // Clicking with no working pressure only raises the prompt, so no samples arrive.
        QTest::mouseClick(page.measureButton(), Qt::LeftButton);
        QCOMPARE(prompter.texts().value(0),
                 QStringLiteral("Please make sure that you enter cylinder working pressure on "
                                "the General tab of this form, it cannot be zero or negative."));
        QVERIFY(stored.isEmpty());

        type(page, QStringLiteral("specifiedPressure"), QStringLiteral("5000"));
        QTest::mouseClick(page.measureButton(), Qt::LeftButton);
        QVERIFY(!stored.isEmpty());
        QCOMPARE(page.numberField(QStringLiteral("total"))->text(), QStringLiteral("180.5"));
        QCOMPARE(page.numberField(QStringLiteral("permanent"))->text(), QStringLiteral("9"));
        // 9 / 180.5 = 0.04986, which shows as 4.99 percent. That is under the 10 percent reject,
        // so the result is code A.
        QCOMPARE(page.percentPermanentField()->text(), QStringLiteral("4.99"));
        QCOMPARE(page.resultLabel()->text(), QStringLiteral("Test Result Code: A - Pass"));
        // A completed run cannot be measured again or typed over.
        QVERIFY(!page.measureButton()->isEnabled());
        QVERIFY(!page.numberField(QStringLiteral("total"))->isEnabled());
        // The measured flag is set and re-measuring is switched off, which is why the button and
        // fields above are disabled.
        QVERIFY(page.flags().hydroMeasured);
        QVERIFY(!page.flags().remeasureAllowed);
        keepGrab(page, QStringLiteral("form-hydro-page-measured"));
    }
};

QTEST_MAIN(TestFormHydroPageWindow)
#include "tst_form_hydro_page_window.moc"
