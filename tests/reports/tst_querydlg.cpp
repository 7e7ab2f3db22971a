// "Inspection Record Query" offscreen: the entries show the filter, OK stores
// them, Cancel keeps the filter, and hydro mode names the hydro test.
// With HELIXOR_GRAB_DIR set the dialog is saved there as PNG files, to be
// looked at.
#include "reports/InspectionSearchFilter.h"
#include "reports/ui/CInspectionRecordQueryDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace helixor;

namespace
{
// A fixed day handed to every InspectionSearchFilter built here, so each test starts from the same
// date whatever the machine clock says.
const QDate kToday(2024, 5, 20);

// Pick lists for the dialog. Customers, inspectors and shops pair a shown name with an ID, and
// manufacturers are plain names. The apostrophes in one customer name must come through the combo
// boxes unchanged.
InspectionQueryChoices sampleChoices()
{
    InspectionQueryChoices c;
    c.customers = {{QStringLiteral("Acme Diving"), 3}, {QStringLiteral("O'Brien's Scuba"), 7}};
    c.inspectors = {{QStringLiteral("Ann Smith"), 4}, {QStringLiteral("Bob Jones"), 5}};
    c.shops = {{QStringLiteral("Main Shop"), 1}, {QStringLiteral("Second Shop"), 2}};
    c.manufacturers = {QStringLiteral("Luxfer"), QStringLiteral("Catalina")};
    return c;
}

// Collects every entry text of the box in order, leading "Any" included, so a whole list can be
// checked in one QCOMPARE.
QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The widget must be shown and exposed before grab() paints real content. The image is written
// only when HELIXOR_GRAB_DIR is set, as name + ".png" in that folder. A failed QVERIFY here
// returns from this helper only, so the calling test records the failure and goes on.
void grab(QWidget &w, const QString &name)
{
    w.adjustSize();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage image = w.grab().toImage();
    QVERIFY(!image.isNull());
    const QString dir = qEnvironmentVariable("HELIXOR_GRAB_DIR");
    if (!dir.isEmpty())
        QVERIFY(image.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}
} // namespace

class TestQueryDlg : public QObject
{
    Q_OBJECT
private slots:
    void showsTheFilter();
    void okStoresEveryEntry();
    void cancelKeepsTheFilter();
    void hydroMode();
};

// Sets one entry of each kind in the filter and checks that each widget shows it, then checks the
// defaults of an untouched filter.
void TestQueryDlg::showsTheFilter()
{
    InspectionSearchFilter f(kToday);
    f.serialNumber = QStringLiteral("AB%");
    f.customerName = QStringLiteral("O'Brien's Scuba");
    f.customerID = 7;
    f.inspectorID = 5;
    f.shopID = 2;
    f.manufacturer = QStringLiteral("Faber"); // not on the pick list any more
    f.dateToEnabled = 1;
    f.dateTo = DateValue::fromDate(QDate(2024, 3, 31));
    f.resultCode = 2;
    f.eddyCurrentPerformed = 0;
    CInspectionRecordQueryDlg dlg(f, sampleChoices(), false);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Inspection Record Query"));
    QCOMPARE(dlg.serialNumberEdit()->text(), QStringLiteral("AB%"));
    // A manufacturer missing from the choices is added after the listed ones, so a stored value
    // still shows and stays selected.
    QCOMPARE(items(dlg.manufacturerBox()), (QStringList{"Any", "Luxfer", "Catalina", "Faber"}));
    QCOMPARE(dlg.manufacturerBox()->currentText(), QStringLiteral("Faber"));
    QCOMPARE(items(dlg.customerBox()), (QStringList{"Any", "Acme Diving", "O'Brien's Scuba"}));
    // The customer is selected by ID 7, not by the stored name.
    QCOMPARE(dlg.customerBox()->currentData().toInt(), 7);
    QCOMPARE(dlg.inspectorBox()->currentText(), QStringLiteral("Bob Jones"));
    QCOMPARE(dlg.shopBox()->currentText(), QStringLiteral("Second Shop"));
    QCOMPARE(items(dlg.resultBox()), (QStringList{"Any", "Passed", "Failed", "Not Determined"}));
    // Result code 2 selects "Failed", the entry after "Passed".
    QCOMPARE(dlg.resultBox()->currentText(), QStringLiteral("Failed"));
    QCOMPARE(items(dlg.eddyCurrentBox()), (QStringList{"Does not matter", "Yes", "No"}));
    // An eddy-current value of 0 selects "No", the third entry, so the stored code is not the list
    // index.
    QCOMPARE(dlg.eddyCurrentBox()->currentText(), QStringLiteral("No"));
    QVERIFY(!dlg.dateFrom().enabled->isChecked());
    // A date edit is disabled while its check box is clear.
    QVERIFY(!dlg.dateFrom().date->isEnabled());
    QVERIFY(dlg.dateTo().enabled->isChecked());
    QCOMPARE(dlg.dateTo().date->date(), QDate(2024, 3, 31));
    // Manufacture dates show month and year only.
    QCOMPARE(dlg.mfgFrom().date->displayFormat(), QStringLiteral("MM/yyyy"));
    QCOMPARE(dlg.inspectorLabel()->text(), QStringLiteral("Inspected By"));
    grab(dlg, QStringLiteral("query-inspection"));

    // An empty manufacturer shows "Any".
    InspectionSearchFilter defaults(kToday);
    CInspectionRecordQueryDlg fresh(defaults, sampleChoices(), false);
    QCOMPARE(fresh.manufacturerBox()->currentText(), QStringLiteral("Any"));
    QCOMPARE(fresh.customerBox()->currentText(), QStringLiteral("Any"));
    QCOMPARE(fresh.resultBox()->currentText(), QStringLiteral("Any"));
}

// Changes every entry and then accepts, checking that each one is written back into f and into the
// filter's description text.
void TestQueryDlg::okStoresEveryEntry()
{
    InspectionSearchFilter f(kToday);
    CInspectionRecordQueryDlg dlg(f, sampleChoices(), false);
    dlg.serialNumberEdit()->setText(QStringLiteral("O'N_%"));
    dlg.trackingNumberEdit()->setText(QStringLiteral("T-1"));
    dlg.manufacturerBox()->setCurrentText(QStringLiteral("Luxfer"));
    // Index 0 is "Any", so index 1 is Acme Diving, and both its ID 3 and its name are stored.
    dlg.customerBox()->setCurrentIndex(1);
    // Index 2 is Bob Jones, stored as inspector ID 5.
    dlg.inspectorBox()->setCurrentIndex(2);
    dlg.shopBox()->setCurrentIndex(1);
    // Index 3, "Not Determined", is stored as result code 0.
    dlg.resultBox()->setCurrentIndex(3);
    dlg.eddyCurrentBox()->setCurrentIndex(1);
    dlg.showDeletedBox()->setChecked(true);
    dlg.mfgTo().enabled->setChecked(true);
    // Ticking the box enables the date edit at once, before accept().
    QVERIFY(dlg.mfgTo().date->isEnabled());
    // Only month and year are kept: 15 July 2012 is stored as 1 July 2012, as the check on f.mfgTo
    // shows.
    dlg.mfgTo().date->setDate(QDate(2012, 7, 15));
    dlg.dateFrom().enabled->setChecked(true);
    dlg.dateFrom().date->setDate(QDate(2024, 2, 1));
    // accept() writes the entries into the f that the dialog was built with, and the checks below
    // read them from there.
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    QCOMPARE(f.serialNumber, QStringLiteral("O'N_%"));
    QCOMPARE(f.customerTrackingNo, QStringLiteral("T-1"));
    QCOMPARE(f.manufacturer, QStringLiteral("Luxfer"));
    QCOMPARE(f.customerID, 3);
    QCOMPARE(f.customerName, QStringLiteral("Acme Diving"));
    QCOMPARE(f.inspectorID, 5);
    QCOMPARE(f.inspectorName, QStringLiteral("Bob Jones"));
    QCOMPARE(f.shopID, 1);
    QCOMPARE(f.resultCode, 0);
    QCOMPARE(f.eddyCurrentPerformed, 1);
    QCOMPARE(f.showDeleted, 1);
    QCOMPARE(f.mfgToEnabled, 1);
    QCOMPARE(f.mfgTo, DateValue::fromDate(QDate(2012, 7, 1)));
    QCOMPARE(f.mfgFromEnabled, 0);
    QCOMPARE(f.dateFromEnabled, 1);
    QCOMPARE(f.dateFrom, DateValue::fromDate(QDate(2024, 2, 1)));
    QCOMPARE(f.dateToEnabled, 0);
    QVERIFY(!f.hydroMode);
    QString words;
    // The expected text follows the builder's own order, not the order in which the entries were
    // set. It quotes the inspection date and the inspector but not the other values.
    f.BuildFilter(SqlDialect::Access, 7, words);
    QCOMPARE(words, QStringLiteral(
                        "Serial# = O'N_% and Cust.Tracking # = T-1 and Manufacturer = Luxfer and "
                        "Inspection Date >= '02/01/2024' and Mfg. Date <= 07/02/2012 and "
                        "Customer = Acme Diving and Eddy Current Test Performed = Yes and "
                        "Inspection Result = Not Determined and Inspected By = 'Bob Jones' and "
                        "Shop = Main Shop and Show Deleted Records"));
}

void TestQueryDlg::cancelKeepsTheFilter()
{
    InspectionSearchFilter f(kToday);
    f.serialNumber = QStringLiteral("KEEP");
    // A copy to compare against once the dialog is cancelled.
    const InspectionSearchFilter before = f;
    CInspectionRecordQueryDlg dlg(f, sampleChoices(), true);
    dlg.serialNumberEdit()->setText(QStringLiteral("CHANGED"));
    dlg.resultBox()->setCurrentIndex(2);
    dlg.dateTo().enabled->setChecked(true);
    // reject() must leave f equal, field by field, to its state before the dialog opened.
    dlg.reject();
    QVERIFY(f == before);
}

void TestQueryDlg::hydroMode()
{
    InspectionSearchFilter f(kToday);
    // In hydro mode the result code holds a letter character rather than a small number.
    f.resultCode = 'D';
    CInspectionRecordQueryDlg dlg(f, sampleChoices(), true);
    QCOMPARE(dlg.inspectorLabel()->text(), QStringLiteral("Hydro By"));
    QCOMPARE(dlg.dateLabel()->text(), QStringLiteral("Hydro Test Date"));
    QCOMPARE(dlg.resultLabel()->text(), QStringLiteral("Hydro Disposition"));
    QCOMPARE(items(dlg.resultBox()),
             (QStringList{"Any", "A - Pass", "B - Fail, Permanent Expansion Exceeds",
                          "C - Fail, Excessive Elastic Expansion", "D - Fail, Visible Defects",
                          "E - Fail, Equipment Failure"}));
    // The letter 'D' selects the entry that starts with "D -".
    QCOMPARE(dlg.resultBox()->currentText(), QStringLiteral("D - Fail, Visible Defects"));
    grab(dlg, QStringLiteral("query-hydro"));
    dlg.accept();
    // Accepting a dialog opened with true marks the filter as hydro.
    QVERIFY(f.hydroMode);
    QCOMPARE(f.resultCode, int('D'));

    // A result of the other mode is not offered: the list shows "Any".
    InspectionSearchFilter inspection(kToday);
    // Code 1 is an inspection result, and nothing in the hydro list matches it, so the box falls
    // back to "Any".
    inspection.resultCode = 1;
    CInspectionRecordQueryDlg other(inspection, sampleChoices(), true);
    QCOMPARE(other.resultBox()->currentText(), QStringLiteral("Any"));
}

QTEST_MAIN(TestQueryDlg)
#include "tst_querydlg.moc"
