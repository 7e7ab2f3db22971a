// The alloy model choice and the cylinder history list, offscreen.
#include "records/ui/CCylinderHistoryDlg.h"
#include "records/ui/CLuxferAlloyDlg.h"
#include "support/ScriptedPrompter.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace helixor;

class TestRecordsDialogs : public QObject
{
    Q_OBJECT
private slots:
    void modelChoiceNeedsAChoice();
    void historyShowsEveryRow();
};

void TestRecordsDialogs::modelChoiceNeedsAChoice()
{
    ScriptedPrompter prompter;
    CLuxferAlloyDlg dlg(luxferAlloyModels(), prompter);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Luxfer Alloy Selection"));
    QCOMPARE(dlg.modelList()->count(), luxferAlloyModels().size() + 1);
    QCOMPARE(dlg.modelList()->item(dlg.modelList()->count() - 1)->text(), QStringLiteral("Other"));

    // OK without a choice keeps the dialog open and says why.
    dlg.show();
    dlg.accept();
    QVERIFY(dlg.isVisible());
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral(
                 "Please choose the cylinder model from the list and click OK, if the cylinder "
                 "model does not appear on the list please choose Other.")});

    dlg.modelList()->setCurrentRow(0); // S30, 6061 from May 1988
    QCOMPARE(dlg.transitionText(), QStringLiteral("Transition Date: 05/1988"));
    dlg.modelList()->setCurrentRow(dlg.modelList()->count() - 1);
    QCOMPARE(dlg.transitionText(), QStringLiteral("6061 Alloy"));
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.chosenModel(), QStringLiteral("Other"));
}

void TestRecordsDialogs::historyShowsEveryRow()
{
    CylinderInspection failed;
    failed.inspectionDate = QDateTime(QDate(2026, 4, 1), QTime(9, 30));
    failed.customer = QStringLiteral("Acme Dive");
    failed.serialNumber = QStringLiteral("SN-1");
    failed.manufacturer = QStringLiteral("LUXFER");
    failed.result = 2;
    failed.cracksFound = 2;
    failed.comments = QStringLiteral("Crack at 200 deg\nsecond line");
    CylinderInspection passed = failed;
    passed.result = 1;
    passed.cracksFound = 0;
    passed.comments.clear();

    CCylinderHistoryDlg dlg({failed, passed});
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Inspection List"));
    QTableWidget *t = dlg.table();
    QCOMPARE(t->rowCount(), 2);
    QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("Insp. Date"));
    QCOMPARE(t->item(0, 1)->text(), QStringLiteral("Acme Dive"));
    QCOMPARE(t->item(0, 4)->text(), QStringLiteral("Failed"));
    QCOMPARE(t->item(1, 4)->text(), QStringLiteral("Passed"));
    QCOMPARE(t->item(0, 5)->text(), QStringLiteral("2"));
    QCOMPARE(t->item(0, 6)->text(), QStringLiteral("Crack at 200 deg second line"));
    QCOMPARE(t->item(0, 6)->toolTip(), failed.comments);
}

QTEST_MAIN(TestRecordsDialogs)
#include "tst_recordsdialogs.moc"
