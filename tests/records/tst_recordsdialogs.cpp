// The alloy model choice, offscreen.
#include "records/ui/CLuxferAlloyDlg.h"
#include "support/ScriptedPrompter.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace helixor;

// Each slot drives the dialog directly and reads the prompter's recorded messages, so no user is
// needed.
class TestRecordsDialogs : public QObject
{
    Q_OBJECT
private slots:
    void modelChoiceNeedsAChoice();
};

void TestRecordsDialogs::modelChoiceNeedsAChoice()
{
    ScriptedPrompter prompter;
    // The prompter records each message the dialog would show, so the test reads them back as
    // texts instead of a user seeing a box.
    CLuxferAlloyDlg dlg(luxferAlloyModels(), prompter);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Luxfer Alloy Selection"));
    // The list holds every model from luxferAlloyModels() plus one extra row, and the next check
    // pins that extra row last as Other.
    QCOMPARE(dlg.modelList()->count(), luxferAlloyModels().size() + 1);
    QCOMPARE(dlg.modelList()->item(dlg.modelList()->count() - 1)->text(), QStringLiteral("Other"));

    // OK without a choice keeps the dialog open and says why.
    dlg.show();
    // With no row current, accept() leaves the dialog visible and posts exactly the one message
    // compared below.
    dlg.accept();
    QVERIFY(dlg.isVisible());
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral(
                 "Please choose the cylinder model from the list and click OK, if the cylinder "
                 "model does not appear on the list please choose Other.")});

    dlg.modelList()->setCurrentRow(0); // S30, 6061 from May 1988
    QCOMPARE(dlg.transitionText(), QStringLiteral("Transition Date: 05/1988"));
    // Choosing Other replaces the transition date with the alloy name, and the accept that follows
    // closes with Accepted and reports Other.
    dlg.modelList()->setCurrentRow(dlg.modelList()->count() - 1);
    QCOMPARE(dlg.transitionText(), QStringLiteral("6061 Alloy"));
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.chosenModel(), QStringLiteral("Other"));
}

QTEST_MAIN(TestRecordsDialogs)
#include "tst_recordsdialogs.moc"
