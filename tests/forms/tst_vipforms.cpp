// The detailed (VIP) and simplified hydro forms as windows: their pages,
// the answers each control stores, the enabling rules, the simplified
// form's verdict keys, and what a confirmed form leaves in the record.
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "forms/InspectionFormModel.h"
#include "forms/VipFormRules.h"
#include "forms/ui/CPSIFormPropSheet.h"
#include "forms/ui/HydroFormPage.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace helixor;

namespace
{

// Two inspectors with ids 3 and 4; selectTester(3) later picks the first. values[6] supplies the
// lower-case "other" that detailedFormAnswers finds in the market combo.
FormLists lists()
{
    FormLists l;
    l.inspectors = {{QStringLiteral("Sam Tester"), 3, QStringLiteral("PSI-3")},
                    {QStringLiteral("Kim Lee"), 4, QStringLiteral("PSI-4")}};
    l.values[6] = QStringList{QStringLiteral("Scuba"), QStringLiteral("other")};
    return l;
}

// Titles in tab order, compared as a whole list so both the count and the order of pages are
// pinned.
QStringList tabTitles(const CPSIFormPropSheet &sheet)
{
    QStringList titles;
    for (int i = 0; i < sheet.tabs()->count(); ++i)
        titles << sheet.tabs()->tabText(i);
    return titles;
}

// Saves one PNG per tab, named prefix-title, under the build folder's grabs directory. The layout
// is activated and events processed so each grab shows the laid-out page.
void keepGrabs(CPSIFormPropSheet &sheet, const QString &prefix)
{
    const QString folder = qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/grabs");
    QDir().mkpath(folder);
    for (int i = 0; i < sheet.tabs()->count(); ++i) {
        // Only the current tab is rendered, so each page is made current before it is grabbed.
        sheet.tabs()->setCurrentIndex(i);
        sheet.tabs()->widget(i)->layout()->activate();
        QApplication::processEvents();
        sheet.grab().save(folder +
                          QStringLiteral("/%1-%2.png").arg(prefix, sheet.tabs()->tabText(i)));
    }
}

// Looks the widget up by object name among all descendants; when it is absent, the warning names
// it and null is returned.
template <typename T> T *named(QWidget &w, const QString &name)
{
    T *found = w.findChild<T *>(name);
    if (!found)
        qWarning("no %s", qPrintable(name));
    return found;
}

} // namespace

class TestVipForms : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test slot, so each slot gets a new document on the settings file in the
    // temporary folder.
    void init()
    {
        m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
        m_doc = std::make_unique<CHelixorDoc>(*m_settings, m_prompter);
        // The fields are set after OnNewDocument, so each test starts from a new document carrying
        // these values.
        m_doc->OnNewDocument();
        m_doc->fields().customerName = QStringLiteral("Harbour Dive Centre");
        m_doc->fields().serialNumber = QStringLiteral("LX-1001");
        m_doc->fields().inspectorName = QStringLiteral("Sam Tester");
        // Item 9 is set on the record before any form opens; both form kinds check that confirming
        // leaves it unchanged.
        m_doc->inspectionForm().setText(9, QStringLiteral("3000 PSI"));
    }

    void detailedFormAnswers()
    {
        InspectionFormModel model(*m_doc, 0, nullptr);
        // kind 1 opens the detailed VIP form, and kind 2 the simplified hydro form, as the window
        // titles checked below show.
        model.kind = 1;
        CPSIFormPropSheet sheet(model, lists(), m_doc.get());
        QCOMPARE(sheet.windowTitle(), QStringLiteral("VIP Detailed Cylinder Inspection Form"));
        QCOMPARE(tabTitles(sheet), QStringList({"General", "External", "Internal", "Threading",
                                                "Valve", "Condition"}));
        // A fixed size and a shown window give the grabs a stable layout.
        sheet.resize(900, 700);
        sheet.show();
        keepGrabs(sheet, QStringLiteral("vip-form"));

        // General: "other" in lower case opens its text; no cursory pass
        // opens the explanation.
        auto *market = named<QComboBox>(sheet, "market");
        auto *otherMarket = named<QLineEdit>(sheet, "otherMarket");
        // The other-market text stays disabled until the combo shows "other".
        QVERIFY(!otherMarket->isEnabled());
        market->setCurrentIndex(market->findText(QStringLiteral("other")));
        QVERIFY(otherMarket->isEnabled());
        otherMarket->setText(QStringLiteral("Cave"));
        auto *explanation = named<QLineEdit>(sheet, "explanation");
        QVERIFY(!explanation->isEnabled()); // passed by default
        // passedCursory starts checked, so this click clears it and enables the explanation.
        named<QCheckBox>(sheet, "passedCursory")->click();
        QVERIFY(explanation->isEnabled());

        // Questions: No on the first external one, N/A on the rust one.
        named<QRadioButton>(sheet, "answer47_0")->click();
        named<QRadioButton>(sheet, "answer48_2")->click();
        named<QRadioButton>(sheet, "answer17_1")->click();
        named<QCheckBox>(sheet, "replaced76")->click();

        // Condition: Unacceptable with Other opens the other-action text.
        auto *otherAction = named<QLineEdit>(sheet, "otherAction");
        QVERIFY(!otherAction->isEnabled());
        // Condition 0 (Unacceptable) enables the action radios and disables the marginal sticker.
        named<QRadioButton>(sheet, "condition0")->click();
        QVERIFY(named<QRadioButton>(sheet, "action4")->isEnabled());
        QVERIFY(!named<QCheckBox>(sheet, "marginalSticker")->isEnabled());
        // Action 4 is Other, and only it enables the other-action text.
        named<QRadioButton>(sheet, "action4")->click();
        QVERIFY(otherAction->isEnabled());
        otherAction->setText(QStringLiteral("Return to owner"));
        named<QPlainTextEdit>(sheet, "assessment")->setPlainText(QStringLiteral("Neck crack"));

        // The values are read from model.form only after accept() and then confirm().
        sheet.accept();
        model.confirm();
        const CPSIFormData &f = model.form;
        QCOMPARE(f.intValue(47), 0);
        QCOMPARE(f.intValue(48), 2);
        QCOMPARE(f.intValue(17), 1);
        QCOMPARE(f.intValue(76), 1);
        // The market is stored as its text, "other", and its typed text goes to item 65.
        QCOMPARE(f.text(7), QStringLiteral("other"));
        QCOMPARE(f.text(65), QStringLiteral("Cave"));
        QCOMPARE(f.intValue(66), 0);
        // Item 74 holds the condition index (0 here, 2 in detailedFormAcceptable) and item 70 the
        // action index.
        QCOMPARE(f.intValue(74), 0);
        QCOMPARE(f.intValue(70), 4);
        QCOMPARE(f.text(44), QStringLiteral("Return to owner"));
        QCOMPARE(f.intValue(39), 2); // unacceptable, through the mirror
        QCOMPARE(f.text(69), QStringLiteral("Neck crack"));
        QCOMPARE(f.text(9), QStringLiteral("3000 PSI")); // kept as chosen
    }

    // Condition 2 (Acceptable) enables allActionsDone and disables the action radios.
    void detailedFormAcceptable()
    {
        InspectionFormModel model(*m_doc, 0, nullptr);
        model.kind = 1;
        CPSIFormPropSheet sheet(model, lists(), m_doc.get());
        named<QRadioButton>(sheet, "condition2")->click();
        QVERIFY(named<QCheckBox>(sheet, "allActionsDone")->isEnabled());
        QVERIFY(!named<QRadioButton>(sheet, "action0")->isEnabled());
        sheet.accept();
        model.confirm();
        // The mirrored item 39 inverts the two cases: condition 2 gives 0, and condition 0 gave 2.
        QCOMPARE(model.form.intValue(74), 2);
        QCOMPARE(model.form.intValue(39), 0);
    }

    // kind 2 form with a hydro page added as its second tab; the page uses the test's prompter
    // through services.
    void simplifiedFormVerdicts()
    {
        InspectionFormModel model(*m_doc, 0, nullptr);
        model.kind = 2;
        CPSIFormPropSheet sheet(model, lists(), m_doc.get());
        HydroFormServices services;
        services.prompter = &m_prompter;
        auto *hydro = new HydroFormPage(model, sheet.lists(), *m_doc, services, false);
        sheet.addPage(hydro, QStringLiteral("Hydro"));
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Simplified Hydro Inspection Form"));
        QCOMPARE(tabTitles(sheet), QStringList({"General", "Hydro"}));
        sheet.resize(820, 640);
        sheet.show();
        // Waits until the window is exposed, so focus changes and key clicks reach it.
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        keepGrabs(sheet, QStringLiteral("simple-form"));
        // keepGrabs leaves the last tab current, so the General page is brought back first.
        sheet.tabs()->setCurrentIndex(0);

        // The inspector opens as the document's; choosing one makes it the tester.
        auto *inspector = named<QComboBox>(sheet, "inspectorName");
        // The inspector combo starts on the document's inspectorName.
        QCOMPARE(inspector->currentText(), QStringLiteral("Sam Tester"));
        inspector->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal is emitted by hand to make the hydro page's tester follow.
        emit inspector->activated(1);
        QCOMPARE(hydro->page()->testerBox()->currentText(), QStringLiteral("Kim Lee"));

        // F11 on the page: Reject, and the comments take the focus.
        auto *comments = named<QLineEdit>(sheet, "comments");
        QVERIFY(!comments->isEnabled()); // Pass is shown
        QWidget *page = sheet.tabs()->widget(0);
        page->setFocus();
        QTest::keyClick(page, Qt::Key_F11);
        QVERIFY(named<QRadioButton>(sheet, "verdict1")->isChecked());
        QVERIFY(comments->isEnabled());
        // Focus may move after the key event is handled, so QTRY_COMPARE retries until it settles.
        QTRY_COMPARE(QApplication::focusWidget(), comments);
        // F12 selects verdict 2, which is stored below as 2 in item 39 and "D" in item 94.
        QTest::keyClick(page, Qt::Key_F12);
        QVERIFY(named<QRadioButton>(sheet, "verdict2")->isChecked());
        comments->setText(QStringLiteral("Bulged"));

        sheet.accept();
        model.confirm();
        QCOMPARE(model.form.intValue(39), 2);
        QCOMPARE(model.form.text(94), QStringLiteral("D"));
        QCOMPARE(model.form.text(89), QStringLiteral("Bulged"));
        // The chosen inspector reaches item 99, model.inspectorName and item 79.
        QCOMPARE(model.form.text(99), QStringLiteral("Kim Lee"));
        QCOMPARE(model.inspectorName, QStringLiteral("Kim Lee"));
        QCOMPARE(model.form.text(79), QStringLiteral("Kim Lee"));
        QCOMPARE(model.form.text(9), QStringLiteral("3000 PSI"));
    }

    void simplifiedPassKeepsTheHydroResult()
    {
        // A condemned cylinder's comments come back when the form reopens;
        // Pass then takes the remarks and code of the hydro page.
        m_doc->inspectionForm().setIntValue(39, 2);
        m_doc->inspectionForm().setText(89, QStringLiteral("Bulged"));
        InspectionFormModel model(*m_doc, 0, nullptr);
        model.kind = 2;
        CPSIFormPropSheet sheet(model, lists(), m_doc.get());
        HydroFormServices services;
        services.prompter = &m_prompter;
        auto *hydro = new HydroFormPage(model, sheet.lists(), *m_doc, services, false);
        sheet.addPage(hydro, QStringLiteral("Hydro"));
        QCOMPARE(named<QLineEdit>(sheet, "comments")->text(), QStringLiteral("Bulged"));
        // Verdict 0 is Pass, which disables the comments.
        named<QRadioButton>(sheet, "verdict0")->click();
        QVERIFY(!named<QLineEdit>(sheet, "comments")->isEnabled());
        sheet.tabs()->setCurrentWidget(hydro);
        // Tester id 3 is Sam Tester in lists(). Permanent 12 of total 100 is 12 percent, which the
        // page codes as B.
        hydro->page()->selectTester(3);
        hydro->page()->findChild<QLineEdit *>(QStringLiteral("total"))->setText("100");
        hydro->page()->findChild<QLineEdit *>(QStringLiteral("permanent"))->setText("12");
        sheet.accept();
        model.confirm();
        // With Pass, item 39 is 0 and item 94 takes the hydro page's letter instead of a verdict
        // letter.
        QCOMPARE(model.form.intValue(39), 0);
        QCOMPARE(model.form.text(94), QStringLiteral("B")); // from the hydro page
    }

    // Conditions: 0 unacceptable, 1 marginal, 2 acceptable, 3 none; action 4 is Other.
    void rules_data()
    {
        QTest::addColumn<int>("condition");
        QTest::addColumn<int>("action");
        QTest::addColumn<QList<bool>>("enabled"); // actions, other, marginal, acceptable
        QTest::newRow("none") << 3 << 1 << QList<bool>{false, false, false, false};
        QTest::newRow("unacceptable") << 0 << 1 << QList<bool>{true, false, false, false};
        QTest::newRow("unacceptable, other") << 0 << 4 << QList<bool>{true, true, false, false};
        QTest::newRow("marginal, other") << 1 << 4 << QList<bool>{false, false, true, false};
        QTest::newRow("acceptable") << 2 << 1 << QList<bool>{false, false, false, true};
    }

    void rules()
    {
        QFETCH(int, condition);
        QFETCH(int, action);
        QFETCH(QList<bool>, enabled);
        // conditionEnabling is a pure function of the two indices, with no window involved.
        const auto e = VipFormRules::conditionEnabling(condition, action);
        QCOMPARE((QList<bool>{e.actions, e.otherAction, e.marginalRow, e.acceptableRow}), enabled);
        // Only the exact text "Other" enables the other text; "Others" does not.
        QVERIFY(VipFormRules::otherTextEnabled(QStringLiteral("Other")));
        QVERIFY(!VipFormRules::otherTextEnabled(QStringLiteral("Others")));
        // These checks do not depend on the row. simplifiedChoice(3) gives 0, and Pass (0) drops
        // any comments.
        QCOMPARE(VipFormRules::simplifiedChoice(3), 0);
        QCOMPARE(VipFormRules::simplifiedComments(0, QStringLiteral("x")), QString());
    }

private:
    // Holds the settings file for all slots; the folder is removed when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    // Declared before m_settings and m_doc, so it is destroyed after the document that was given
    // it.
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<CHelixorDoc> m_doc;
};

// Windows are shown, so a full QApplication is needed.
QTEST_MAIN(TestVipForms)
#include "tst_vipforms.moc"
