// The hydro page inside the inspection form's sheet: it reads the condition
// and the cylinder's pressure from the pages before it, refuses to be left
// holding a non-number, and a bench run reaches the document at once, even
// when the form is then cancelled.
#include "../hydro/BenchProcess.h"

#include "document/HelixorDoc.h"
#include "document/HydroAcqSingleData.h"
#include "forms/InspectionFormModel.h"
#include "forms/ui/CPSIFormPropSheet.h"
#include "forms/ui/HydroFormPage.h"
#include "hydro/HydroBench.h"
#include "hydro/HydroResults.h"
#include "hydro/ui/CHydroAcqTestDlg.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace helixor;
using namespace helixor::test;

namespace
{

// Builds the lists the sheet is given: one inspector, "Sam Tester" with ID 3 and number PSI-3, and
// value list 12 holding "Stamped". The checks on item 79 and on hydroTesterID 3 depend on this
// entry.
FormLists lists()
{
    FormLists l;
    l.inspectors = {{QStringLiteral("Sam Tester"), 3, QStringLiteral("PSI-3")}};
    l.values[12] = QStringList{QStringLiteral("Stamped")};
    return l;
}

// Qt emits activated only when the user chooses an entry, not when setCurrentIndex is called, so
// the signal is emitted here by hand to make the page take the tester. If the name were missing,
// findText would give -1 and the box would be left with no entry.
void chooseTester(CPSIFormHydroPage *page)
{
    QComboBox *box = page->testerBox();
    box->setCurrentIndex(box->findText(QStringLiteral("Sam Tester")));
    emit box->activated(box->currentIndex());
}

// The field's text is selected first, so the typed keys replace it rather than add to it. Typing
// "3300" over "3000 " therefore leaves only "3300".
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Looks for a tab whose title matches exactly and returns the first such index, or -1 if no tab
// has that title.
int tabOf(QTabWidget *tabs, const QString &title)
{
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == title)
            return i;
    }
    return -1;
}

} // namespace

class TestFormHydroPage : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs init before each test function, so each test gets a new document. Item 9 is set
    // to "3000 PSI", and the specification and manufacturing date are set, so the hydro page has a
    // pressure, a specification and a date to read from the earlier pages. The prompter is cleared
    // so that any messages from setting up the document do not appear in later comparisons.
    void init()
    {
        m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
        m_doc = std::make_unique<CHelixorDoc>(*m_settings, m_prompter);
        m_doc->OnNewDocument();
        m_doc->fields().specification = QStringLiteral("DOT-3AL");
        m_doc->fields().originalManufacturingDate = DateValue::fromDate(QDate(2010, 5, 1));
        m_doc->inspectionForm().setText(9, QStringLiteral("3000 PSI"));
        m_prompter.clear();
    }

    void readsTheEarlierPages()
    {
        InspectionFormModel model(*m_doc, 0, nullptr);
        CPSIFormPropSheet sheet(model, lists(), m_doc.get());
        HydroFormServices services;
        services.prompter = &m_prompter;
        // The hydro page is created with new and handed to addPage, and this test never deletes
        // it.
        auto *hydro = new HydroFormPage(model, sheet.lists(), *m_doc, services, true);
        sheet.addPage(hydro, QStringLiteral("Hydro"));
        sheet.show();
        QTabWidget *tabs = sheet.tabs();

        // Marginal on the condition page makes the test a visible-defect D.
        tabs->setCurrentIndex(tabOf(tabs, QStringLiteral("Condition")));
        sheet.findChild<QRadioButton *>(QStringLiteral("condition1"))->click();
        // A new working pressure on the general page gives a new target.
        tabs->setCurrentIndex(tabOf(tabs, QStringLiteral("General")));
        auto *pressure = sheet.findChild<QComboBox *>(QStringLiteral("pressure"));
        QVERIFY(pressure);
        typeInto(pressure->lineEdit(), QStringLiteral("3300"));
        tabs->setCurrentIndex(tabOf(tabs, QStringLiteral("Hydro")));

        // The expected target is worked out with the same function the page uses, from the
        // pressure typed below (3300, with the PSI unit kept from "3000 PSI") and the
        // manufacturing date. The check therefore proves that the page read the General tab, not
        // any particular number.
        TargetPressureInputs in;
        in.servicePressure = QStringLiteral("3300 PSI");
        in.manufactured = DateValue::fromDate(QDate(2010, 5, 1));
        QCOMPARE(hydro->page()->numberField(QStringLiteral("specifiedPressure"))->text(),
                 QString::number(TargetTestPressure(in)));
        chooseTester(hydro->page());
        // With 150 total and 3 permanent, the stored item 92 is 150 − 3 = 147. The result code is
        // D rather than a pass because the condition page was set to Marginal.
        typeInto(hydro->page()->numberField(QStringLiteral("total")), QStringLiteral("150"));
        typeInto(hydro->page()->numberField(QStringLiteral("permanent")), QStringLiteral("3"));
        QCOMPARE(hydro->page()->resultLabel()->text(),
                 QStringLiteral("Test Result Code: D - Fail, Visible Defects"));

        // A lone sign is no number: the page keeps the front, OK is refused.
        hydro->page()->numberField(QStringLiteral("ree"))->setText(QStringLiteral("-"));
        // Leaving the tab is the first try: the page keeps the front and prompts once. accept is
        // the second try and prompts again, so the prompter holds the same message twice.
        tabs->setCurrentIndex(0);
        QCOMPARE(tabs->currentWidget(), hydro);
        sheet.accept();
        QVERIFY(sheet.isVisible());
        QCOMPARE(m_prompter.texts(),
                 QStringList({"Please enter a number.", "Please enter a number."}));

        // Once "200" is entered, OK goes through. The model then holds the tester's name in item
        // 79 and ID 3 from lists(), code D in item 94, 147 in item 92, and condition 1 from the
        // radio button clicked earlier.
        hydro->page()->numberField(QStringLiteral("ree"))->setText(QStringLiteral("200"));
        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(model.form.text(79), QStringLiteral("Sam Tester"));
        QCOMPARE(model.form.hydroTesterID, 3);
        QCOMPARE(model.form.text(94), QStringLiteral("D"));
        QCOMPARE(model.form.doubleValue(92), 147.0);
        QCOMPARE(model.form.intValue(39), 1);
    }

    void benchRunReachesTheDocument()
    {
        // The simulator is started with peak, hold and jacket arguments. The test only relies on
        // its final expansion of 9 and on the pass result.
        BenchProcess sim;
        QVERIFY(sim.start(
            {"--hydro-peak", "5050", "--hydro-hold", "12", "--hydro-jacket", "1=180.5,9"}));
        HydroBench bench(m_prompter);
        HydroBenchTiming t;
        // The delays are cut to almost nothing so that the serial exchange runs quickly. Only the
        // reply wait stays at 400 ms.
        t.replyMs = 400;
        t.afterCommandMs = 0;
        t.afterByteMs = 0;
        t.betweenPollsMs = 2;
        bench.setTiming(t);
        bench.gauge().SetDevicePath(sim.gauge());
        for (int j = 0; j < HydroBench::kJackets; ++j)
            bench.scale(j).SetDevicePath(sim.scale(j));

        InspectionFormModel model(*m_doc, 0, nullptr);
        CPSIFormPropSheet sheet(model, lists(), m_doc.get());
        HydroFormServices services;
        services.prompter = &m_prompter;
        services.bench = &bench;
        services.defaults.duration = 5;
        // A fake clock: ms moves forward only in the runWindow loop below. The second callable
        // takes an int and does nothing here.
        qint64 ms = 0;
        services.clock = {[&ms] { return ms; }, [](int) {}};
        // Stands in for running the acquisition window. It begins the run, then calls tick up to
        // 60 times, moving the fake clock 1000 ms each time, until the button reads "Finish", and
        // then clicks it. The limit of 60 keeps the loop from running forever if the run never
        // finishes.
        services.runWindow = [&ms](CHydroAcqTestDlg &window) {
            QVERIFY(window.begin(false));
            for (int i = 0; i < 60 && window.button()->text() != "Finish"; ++i, ms += 1000)
                window.tick();
            QTest::mouseClick(window.button(), Qt::LeftButton);
        };
        auto *hydro = new HydroFormPage(model, sheet.lists(), *m_doc, services, true);
        sheet.addPage(hydro, QStringLiteral("Hydro"));
        sheet.show();
        sheet.tabs()->setCurrentWidget(hydro);
        chooseTester(hydro->page());
        typeInto(hydro->page()->numberField(QStringLiteral("specifiedPressure")),
                 QStringLiteral("5000"));
        QTest::mouseClick(hydro->page()->measureButton(), Qt::LeftButton);
        QCOMPARE(hydro->page()->resultLabel()->text(),
                 QStringLiteral("Test Result Code: A - Pass"));

        // The form is cancelled after the measurement has been taken. The samples and flags are
        // read straight from the document, while item 79 of the document's own form stays empty.
        sheet.reject();
        // The run stays with the inspection though the form was cancelled.
        QVERIFY(!m_doc->hydroSamples().samples.isEmpty());
        QCOMPARE(m_doc->hydroSamples().samples.last().expansion, 9.0);
        QVERIFY(m_doc->hydroMeasured);
        QVERIFY(!m_doc->remeasureAllowed);
        QVERIFY(m_doc->inspectionForm().text(79).isEmpty()); // the form itself is untouched

        // A new inspection may measure again.
        m_doc->OnNewDocument();
        // Starting a new document clears hydroMeasured and sets remeasureAllowed again.
        QVERIFY(m_doc->remeasureAllowed);
        QVERIFY(!m_doc->hydroMeasured);
    }

private:
    // The temporary folder belongs to the test object, so the settings file inside it lasts for
    // every test function.
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<CHelixorDoc> m_doc;
};

// QTEST_MAIN creates a QApplication, which the shown sheets and windows need.
QTEST_MAIN(TestFormHydroPage)
#include "tst_formhydropage.moc"
