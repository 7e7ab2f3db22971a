/*
 * Drives five editor dialogs offscreen against a freshly created embedded database: a customer
 * reference editor, a merge dialog, shipment entry, the selection-value sheet and shop selection.
 * Before each test, init builds a temporary settings file, a new database and a connection that
 * shares the settings store and the scripted prompter. Each test calls the dialog's accessors and
 * slots as a user would, then checks both the widgets and the stored rows. The prompter supplies
 * the answers to confirmation questions and keeps the last message for comparison, and grab saves
 * a picture of each window.
 */
#include "database/DatabaseFixture.h"

#include "editors/ui/CMergeDatabaseItemsDlg.h"
#include "editors/ui/CReferenceEditorDlg.h"
#include "editors/ui/CSelectShopDlg.h"
#include "editors/ui/CSelectionValuesPropSheet.h"
#include "editors/ui/CShipmentEntryDlg.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace helixor;
using namespace helixor::test;

// The editor windows over an embedded database, offscreen.
class TestEditorDialogs : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function, so no test sees rows, settings or messages
    // left by another.
    void init();
    void customerEditorAddsUpdatesAndDeletes();
    void mergeDialogMergesTheSelection();
    void shipmentWindowListsAndStamps();
    void selectionValueSheetStoresEdits();
    void shopSelectionChoosesTheCurrentShop();

private:
    void grab(QWidget &w, const QString &name);
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    ScriptedPrompter m_prompter;
    std::unique_ptr<FreshDatabase> m_fresh;
    // Members are destroyed in reverse order, so the connection goes before the prompter and
    // settings store it was built with, and the temporary folder holding the settings file goes
    // last.
    std::unique_ptr<CHelixorODBCDatabase> m_db;
};

void TestEditorDialogs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("s.reg")));
    m_fresh = std::make_unique<FreshDatabase>(false);
    m_db = std::make_unique<CHelixorODBCDatabase>(*m_settings, m_prompter);
    // Because of the short-circuit, open is only tried once create has succeeded.
    QVERIFY(m_fresh->create() && m_fresh->open(*m_db));
    // Clearing after the connection opens keeps anything recorded during setup out of the tests'
    // lastText checks.
    m_prompter.clear();
}

void TestEditorDialogs::grab(QWidget &w, const QString &name)
{
    // For a look at the windows: the build folder keeps the pictures.
    const QString folder = qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/grabs");
    QDir().mkpath(folder);
    // The widget must have a layout; activating it settles the geometry before the picture is
    // taken.
    w.layout()->activate();
    QVERIFY(w.grab().save(folder + u'/' + name));
}

void TestEditorDialogs::customerEditorAddsUpdatesAndDeletes()
{
    CReferenceEditorDlg dlg(CReferenceEditorDlg::Kind::Customers, m_db.get(), m_prompter);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The new-record form has to be shown before its fields are filled; only fields 0 and 2 get
    // text, and the rest stay empty.
    dlg.addNewClicked();
    QVERIFY(dlg.newRecordForm()->isVisible());
    dlg.newRecordFields().at(0)->setText(QStringLiteral("Blue Water Divers"));
    dlg.newRecordFields().at(2)->setText(QStringLiteral("Monterey"));
    dlg.addClicked();
    // The form hides again once the add succeeds, and the new row is listed in the table.
    QVERIFY(!dlg.newRecordForm()->isVisible());
    QCOMPARE(dlg.table()->rowCount(), 1);
    QCOMPARE(dlg.table()->item(0, 0)->text(), QStringLiteral("Blue Water Divers"));
    // The id starts at -1, and selectInt overwrites it with the stored ID of the new customer.
    qint64 id = -1;
    QVERIFY(m_db->selectInt(QStringLiteral("SELECT ID FROM Customers WHERE Name = ?"),
                            {QStringLiteral("Blue Water Divers")}, id));
    grab(dlg, QStringLiteral("customer-editor.png"));

    dlg.table()->item(0, 6)->setText(QStringLiteral("info@bluewater.example"));
    // Editing a cell changes only the table until the button in column 8 of that row is clicked
    // and the row is saved.
    qobject_cast<QPushButton *>(dlg.table()->cellWidget(0, 8))->click();
    QCOMPARE(count(*m_db, QStringLiteral("Customers WHERE Email = ? AND ID = ?"),
                   {QStringLiteral("info@bluewater.example"), id}),
             1);

    // One Yes is queued for the confirmation that the delete button in column 9 asks for.
    m_prompter.script({ScriptedPrompter::Answer::Yes});
    qobject_cast<QPushButton *>(dlg.table()->cellWidget(0, 9))->click();
    QCOMPARE(dlg.table()->rowCount(), 0);
    // The delete keeps the row and sets IsDeleted, while the table stops listing it.
    QCOMPARE(count(*m_db, QStringLiteral("Customers WHERE IsDeleted = 1 AND ID = ?"), {id}), 1);
}

void TestEditorDialogs::mergeDialogMergesTheSelection()
{
    // The three names differ only in case or suffix, so the dialog lists them as separate entries.
    for (const char *name : {"Acme", "ACME", "Acme Inc."})
        QVERIFY(m_db->insertReturningId(
                    QStringLiteral("INSERT INTO Customers (Name, IsDeleted) VALUES (?, 0)"),
                    {QString::fromLatin1(name)}) > 0);
    CMergeDatabaseItemsDlg dlg(MergeMode::Customers, m_db.get(), m_prompter);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Merge Customer Entries"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.sources()->count(), 3); // by name: ACME, Acme, Acme Inc.
    // Accepting with no target selected leaves the dialog open and shows a prompt.
    dlg.accept();
    QVERIFY(dlg.isVisible());
    QCOMPARE(m_prompter.lastText(),
             QStringLiteral("Please select one target item to merge items into."));
    dlg.sources()->item(0)->setSelected(true);
    dlg.sources()->item(1)->setSelected(true);
    dlg.targets()->item(2)->setSelected(true);
    grab(dlg, QStringLiteral("merge-customers.png"));
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // After the merge, only one of the three customers still has IsDeleted = 0.
    QCOMPARE(count(*m_db, QStringLiteral("Customers WHERE IsDeleted = 0")), 1);
}

void TestEditorDialogs::shipmentWindowListsAndStamps()
{
    // Each serial gets a calibration record and an inspection record that points to it by ID.
    for (const char *serial : {"HX-100", "HX-101"}) {
        const qint64 calibration = m_db->insertReturningId(
            QStringLiteral("INSERT INTO CalibrationRecords (UnitSerialNumber, IsDeleted) VALUES "
                           "(?, 0)"),
            {QString::fromLatin1(serial)});
        QVERIFY(m_db->insertReturningId(
                    QStringLiteral("INSERT INTO InspectionRecords (CalibrationRecordID, "
                                   "SerialNumber, InspectionDate, IsDeleted) VALUES (?, ?, ?, 0)"),
                    {calibration, QString::fromLatin1(serial),
                     m_db->toDb(QDateTime(QDate(2026, 11, 30), QTime(10, 0)))}) > 0);
    }
    CShipmentEntryDlg dlg(m_db.get(), m_prompter);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.countLabel()->text(), QStringLiteral("Records Currently Selected: 0"));
    // HX-100 is entered twice: the second time it is refused with a prompt, so only two rows are
    // listed.
    for (const char *serial : {"HX-100", "HX-101", "HX-100"}) {
        QTest::keyClicks(dlg.serialField(), QString::fromLatin1(serial));
        QTest::keyClick(dlg.serialField(), Qt::Key_Return);
        // The field is emptied after every Return, the refused duplicate included.
        QVERIFY(dlg.serialField()->text().isEmpty());
    }
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.list()->rowCount(), 2);
    // The current row is the last one added, HX-101 in row 1.
    QCOMPARE(dlg.list()->currentRow(), 1);
    QCOMPARE(dlg.list()->item(1, 0)->text(), QStringLiteral("HX-101"));
    QCOMPARE(dlg.countLabel()->text(), QStringLiteral("Records Currently Selected: 2"));
    QVERIFY(m_prompter.lastText().contains(QStringLiteral("has been added already")));
    dlg.shipDate()->setDate(QDate(2026, 12, 14));
    dlg.comment()->setCurrentText(QStringLiteral("Initial QC"));
    grab(dlg, QStringLiteral("shipment-entry.png"));
    // Enter outside the serial number field neither adds nor closes.
    QTest::keyClick(dlg.list(), Qt::Key_Return);
    QVERIFY(dlg.isVisible());
    // The ship date and comment are written to every listed record, and the message reports that
    // count, here 2.
    dlg.setShipmentInfo();
    QCOMPARE(m_prompter.lastText(), QStringLiteral("Successfully updated 2 records."));
    QCOMPARE(count(*m_db, QStringLiteral("InspectionRecords WHERE Comments = ?"),
                   {QStringLiteral("Initial QC")}),
             2);
    // Removing the current row drops the count from 2 to 1, and removeAllRecords then empties the
    // list.
    dlg.deleteCurrentRecord();
    QCOMPARE(dlg.countLabel()->text(), QStringLiteral("Records Currently Selected: 1"));
    dlg.removeAllRecords();
    QCOMPARE(dlg.list()->rowCount(), 0);
}

void TestEditorDialogs::selectionValueSheetStoresEdits()
{
    CSelectionValuesPropSheet sheet(m_db.get(), m_prompter, false);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    // The sheet has 12 pages; page 0 holds the manufacturer list used below.
    QCOMPARE(sheet.pages()->count(), 12);
    QCOMPARE(sheet.pages()->tabText(0), QStringLiteral("Manufacturers"));
    QListWidget *list = sheet.list(0);
    // This count includes the pre-defined names, so later counts are compared with it.
    const int predefined = list->count();
    QVERIFY(!list->findItems(QStringLiteral("Luxfer"), Qt::MatchExactly).isEmpty());
    list->setCurrentItem(list->findItems(QStringLiteral("Luxfer"), Qt::MatchExactly).first());
    // Editing a pre-defined entry is refused with a message instead of opening an editor.
    sheet.edit(0);
    QCOMPARE(m_prompter.lastText(),
             QStringLiteral("Cannot modify a pre-defined manufacturer name."));

    // addNew appends one item and makes it current.
    sheet.addNew(0);
    QCOMPARE(list->count(), predefined + 1);
    list->closePersistentEditor(list->currentItem());
    // Setting the text ends the edit; the sheet stores it trimmed, "  Norris  " becoming "Norris",
    // with ValueType 1 for this page.
    list->currentItem()->setText(QStringLiteral("  Norris  ")); // the edit ends
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Norris"));
    QCOMPARE(count(*m_db, QStringLiteral("SelectionValues WHERE ValueType = 1 AND Val = ?"),
                   {QStringLiteral("Norris")}),
             1);
    grab(sheet, QStringLiteral("selection-values.png"));
    list->clearSelection();
    // Only the new item is selected, so the delete removes it from the list and the database and
    // leaves the pre-defined names.
    list->currentItem()->setSelected(true);
    sheet.deleteSelected(0);
    QCOMPARE(list->count(), predefined);
    QCOMPARE(
        count(*m_db, QStringLiteral("SelectionValues WHERE Val = ?"), {QStringLiteral("Norris")}),
        0);
}

void TestEditorDialogs::shopSelectionChoosesTheCurrentShop()
{
    // The lambda captures this flag by reference; while it is false, the dialog's permission check
    // fails.
    bool allowed = false;
    CSelectShopDlg dlg(m_db.get(), m_prompter, *m_settings, m_db->currentShopId(),
                       [&] { return allowed; });
    // This editor takes the place of the interactive details form: it fills in a name and RIN and
    // returns true to accept them.
    dlg.setDetailsEditor([](ShopFields &f) {
        f.name = QStringLiteral("North Harbor Testing");
        f.rin = QStringLiteral("R77");
        return true;
    });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const int before = dlg.shopList()->count();
    // The new shop is added to the combo box and becomes its current entry.
    dlg.addNew();
    QCOMPARE(dlg.shopList()->count(), before + 1);
    QCOMPARE(dlg.shopList()->currentText(), QStringLiteral("North Harbor Testing"));
    grab(dlg, QStringLiteral("shop-information.png"));
    // The Yes answers the confirmation, yet the remove is still refused because the permission
    // check returns false.
    m_prompter.script({ScriptedPrompter::Answer::Yes});
    dlg.remove(); // the password was not given
    QCOMPARE(dlg.shopList()->count(), before + 1);
    // Accepting saves the selected shop to the settings, and reading them back should give the new
    // name, RIN and the connection's current shop ID.
    dlg.accept();
    const ShopInformation info = ShopInformation::load(*m_settings);
    QCOMPARE(info.shopName, QStringLiteral("North Harbor Testing"));
    QCOMPARE(info.rin, QStringLiteral("R77"));
    QCOMPARE(info.shopId, m_db->currentShopId());
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is defined
// in this .cpp file.
QTEST_MAIN(TestEditorDialogs)
#include "tst_editordialogs.moc"
