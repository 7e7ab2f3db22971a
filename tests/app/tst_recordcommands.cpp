// The main window's database commands: the save keys as the setting gives
// them, Open From Database and Search, and the inspection list they choose from.
#include "../database/DatabaseFixture.h"

#include "app/CInspectionInfoViewBase.h"
#include "app/CMainFrame.h"
#include "app/InspectionRecordCommands.h"
#include "app/ShellServices.h"
#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "records/InspectionRecordWorkflow.h"
#include "reports/InspectionListModel.h"
#include "reports/InspectionListReport.h"
#include "reports/InspectionSearchFilter.h"
#include "reports/ui/CComingDueDlg.h"
#include "reports/ui/CInspectionListGridDlg.h"
#include "settings/SettingsStore.h"
#include "shell/CommandIds.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace helixor;
using namespace helixor::test;

namespace
{

// One main window on an embedded shop database, as the application builds it.
struct Fixture {
    // Members initialise in declaration order, so dir exists before settings and printLog build
    // their paths from it; moving those declarations above dir would break this.
    explicit Fixture(bool storeFiles,
                     const std::function<void(CHelixorODBCDatabase &)> &prepare = {})
        : settings(dir.filePath(QStringLiteral("settings.ini"))),
          printLog(dir.path() + QStringLiteral("/data/")), services(settings, prompter, printLog),
          database(settings, prompter)
    {
        // The data directory is kept inside the temporary directory, so files saved by the tests
        // disappear with it.
        settings.writeString(QStringLiteral("Preferences"), QStringLiteral("Data Directory"),
                             dir.filePath(QStringLiteral("Data")));
        fresh = std::make_unique<FreshDatabase>(false);
        // The fresh database is created and opened before anything reads from it; prepare below
        // can then insert reference rows that the frame loads when it is built.
        QVERIFY(fresh->create() && fresh->open(database));
        if (prepare)
            prepare(database);
        // The services carry the storage setting and the open connection, and the frame reads them
        // when it is constructed, so they must be set before the frame exists.
        services.database.storeFilesToDatabase = storeFiles;
        services.connection = &database;
        services.databaseOpen = true;
        services.shopId = database.currentShopId();
        doc = std::make_unique<CHelixorDoc>(settings, prompter);
        frame = std::make_unique<CMainFrame>(services, *doc);
        frame->resize(1600, 1000);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        // A new document gives every test the same empty inspection to start from.
        doc->OnNewDocument();
        // Confirmations are captured as "title: text" instead of showing a message box, so tests
        // can count and compare them.
        commands()->setConfirmation([this](const QString &title, const QString &text) {
            confirmations << title + QStringLiteral(": ") + text;
        });
        // Clears whatever the start-up prompted, so each test counts only its own messages.
        prompter.clear();
    }
    ~Fixture()
    {
        // The frame is released before the document it was built over, so it never refers to a
        // destroyed document.
        frame.reset();
        doc.reset();
    }
    InspectionRecordCommands *commands() { return frame->recordCommands(); }
    // An inspection ready to be stored, shown in the panel as a user would have typed it.
    void fillIn(const QString &serial)
    {
        DocumentFields &f = doc->fields();
        f.serialNumber = serial;
        f.customerName = QStringLiteral("Blue Water Scuba");
        f.inspectorName = QStringLiteral("R. Diaz");
        f.manufacturer = QStringLiteral("Luxfer");
        f.inspectionStatus = 1;
        doc->setModified(true);
        frame->refreshViews();
    }
    // Counts the InspectionRecords rows, so a save that stored nothing leaves the number
    // unchanged.
    qint64 rows() { return count(database, QStringLiteral("InspectionRecords")); }

    QTemporaryDir dir;
    SettingsStore settings;
    ScriptedPrompter prompter;
    PrintLog printLog;
    ShellServices services;
    CHelixorODBCDatabase database;
    std::unique_ptr<FreshDatabase> fresh;
    std::unique_ptr<CHelixorDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    QStringList confirmations;
};

} // namespace

class TestRecordCommands : public QObject
{
    Q_OBJECT
private slots:
    void saveKeysFollowTheSetting_data();
    void saveKeysFollowTheSetting();
    void statusQuestionAndConfirmation();
    void openFromDatabaseLeavesTheLoadedState();
    void searchAsksFirstAndKeepsTheFilter();
    void listShowsTheSavedInspections();
    void comingDueListsTheCylinders();
    void panelListsComeFromTheDatabase();
    void serialNumberOffersAnEarlierDescription();
};

void TestRecordCommands::saveKeysFollowTheSetting_data()
{
    QTest::addColumn<bool>("storeFiles");
    QTest::newRow("files on disk") << false;
    QTest::newRow("files in the database") << true;
}

void TestRecordCommands::saveKeysFollowTheSetting()
{
    QFETCH(bool, storeFiles);
    Fixture f(storeFiles);
    f.frame->finishStartup();
    // With files stored in the database the two actions trade texts: the SaveAsFile action shows
    // Save To Database on F8, and SaveToDatabase shows Save As on Alt+F8.
    QCOMPARE(f.frame->action(CommandId::SaveAsFile)->text(),
             storeFiles ? QStringLiteral("Save To &Database\tF8")
                        : QStringLiteral("Save &As...\tF8"));
    QCOMPARE(f.frame->action(CommandId::SaveToDatabase)->text(),
             storeFiles ? QStringLiteral("Save &As...\tAlt+F8")
                        : QStringLiteral("Save &To Database\tAlt+F8"));
    QVERIFY(f.frame->action(CommandId::SaveAsFile)->isEnabled() &&
            f.frame->action(CommandId::SaveToDatabase)->isEnabled());

    const QString path = f.dir.filePath(QStringLiteral("KEYS.vis"));
    int fileDialogs = 0;
    // Stands in for the file dialog: it counts how often a path is asked for and always returns
    // the same .vis path.
    f.frame->setSavePathAsker([&](const QString &) {
        ++fileDialogs;
        return path;
    });
    f.fillIn(QStringLiteral("KEYS-1"));
    QWidget *w = f.frame.get();
    w->activateWindow();

    // The database key stores the inspection with its data file in DataFiles.
    QTest::keyClick(w, Qt::Key_F8, storeFiles ? Qt::NoModifier : Qt::AltModifier);
    QCOMPARE(fileDialogs, 0);
    QCOMPARE(f.rows(), 1);
    QCOMPARE(f.confirmations,
             QStringList{"Inspection Saved: Inspection has been saved to the database."});
    QVERIFY(f.doc->recordIds.dataFileID > 0);
    QVERIFY(!f.doc->isModified());

    // The file key saves a file; a new inspection's row then names its path.
    f.frame->action(CommandId::FileNew)->trigger(); // New
    f.fillIn(QStringLiteral("KEYS-2"));
    // The other key saves to a file, and it still adds a row that names the file's path and has no
    // data file id.
    QTest::keyClick(w, Qt::Key_F8, storeFiles ? Qt::AltModifier : Qt::NoModifier);
    QCOMPARE(fileDialogs, 1);
    QVERIFY(QFile::exists(path));
    QCOMPARE(f.rows(), 2);
    CInspectionRecords row(f.database);
    QVERIFY(row.FindById(f.doc->recordIds.inspectionRecordID) && !row.IsEOF());
    QCOMPARE(row.text(CInspectionRecords::FilePathName), path);
    QCOMPARE(row.intValue(CInspectionRecords::DataFileID), 0);
    // The file save adds no confirmation; only the earlier database save produced one.
    QCOMPARE(f.confirmations.size(), 1);
}

void TestRecordCommands::statusQuestionAndConfirmation()
{
    Fixture f(false);
    f.frame->finishStartup();
    f.fillIn(QStringLiteral("ASKED"));
    // Status 0 leaves the inspection neither passed nor failed, which is what makes the save ask
    // its question.
    f.doc->setInspectionStatus(0);
    // The window's own dialogs: the question is answered "Not Determined", the
    // confirmation closes by itself.
    f.commands()->setConfirmation({});
    QStringList seen;
    QMessageBox *last = nullptr;
    // Checks every 10 ms for a modal message box it has not seen yet; it records the first box's
    // buttons and default, and answers it by clicking Not Determined.
    std::function<void()> watch = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == last) {
            QTimer::singleShot(10, watch);
            return;
        }
        last = box;
        seen << box->windowTitle() + QStringLiteral(": ") + box->text();
        if (seen.size() == 1) {
            QStringList buttons;
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            seen << buttons.join(u',');
            seen << box->defaultButton()->text();
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == QLatin1String("Not Determined"))
                    QTimer::singleShot(0, b, &QAbstractButton::click);
            }
            // Keeps watching after the answer so that the confirmation box that follows is
            // recorded too.
            QTimer::singleShot(10, watch);
        }
    };
    QTimer::singleShot(0, watch);
    QVERIFY(f.commands()->saveToDatabase());
    QCOMPARE(seen.value(0), QStringLiteral("Set Inspection Status: Are you sure you want to save "
                                           "the file without first passing or failing the "
                                           "inspection?"));
    const QStringList buttons = seen.value(1).split(u',');
    for (const char *b : {"Pass", "Fail", "Not Determined"})
        QVERIFY2(buttons.contains(QLatin1String(b)), qPrintable(seen.value(1)));
    // Four buttons: the three named above plus one other.
    QCOMPARE(buttons.size(), 4);
    QCOMPARE(seen.value(2), QStringLiteral("Not Determined"));
    QCOMPARE(seen.value(3),
             QStringLiteral("Inspection Saved: Inspection has been saved to the database."));
    CInspectionRecords row(f.database);
    QVERIFY(row.FindById(f.doc->recordIds.inspectionRecordID) && !row.IsEOF());
    // Not Determined stores an inspection result of 0.
    QCOMPARE(row.intValue(CInspectionRecords::InspectionResult), 0);
}

void TestRecordCommands::openFromDatabaseLeavesTheLoadedState()
{
    Fixture f(false);
    f.frame->finishStartup();
    f.fillIn(QStringLiteral("OPEN-ME"));
    QVERIFY(f.commands()->saveToDatabase());
    const int id = f.doc->recordIds.inspectionRecordID;
    // The serialized bytes are kept so the size check after the second save can show the document
    // was left untouched.
    const QByteArray stored = f.doc->Serialize();
    f.frame->action(CommandId::FileNew)->trigger(); // New
    QCOMPARE(f.doc->fields().serialNumber, QString());

    qint64 offered = -1;
    // Stands in for the list: it records the id offered as current and always chooses the saved
    // inspection.
    f.commands()->setRecordChooser(
        [&](CHelixorODBCDatabase &, const InspectionSearchFilter &, qint64 current) {
            offered = current;
            return qint64(id);
        });
    QWidget *w = f.frame.get();
    w->activateWindow();
    QTest::keyClick(w, Qt::Key_O, Qt::AltModifier);
    // A new document has no record, so the list is offered id 0 as current.
    QCOMPARE(offered, 0);
    QCOMPARE(f.prompter.count(), 0);
    QVERIFY(f.doc->loadedInspection());
    QVERIFY(!f.doc->isModified());
    QCOMPARE(f.doc->recordIds.inspectionRecordID, id);
    QCOMPARE(f.doc->pathName(), QStringLiteral("Database"));
    QVERIFY(f.frame->windowTitle().startsWith(QStringLiteral("Database")));
    auto *serial = f.frame->inspectionInfoView()->findChild<QLineEdit *>("serialNumber");
    QCOMPARE(serial->text(), QStringLiteral("OPEN-ME"));
    // An opened inspection is not stored again, whichever key is used.
    QTest::keyClick(w, Qt::Key_F8, Qt::AltModifier);
    QCOMPARE(f.rows(), 1);
    QCOMPARE(f.confirmations.size(), 1);
    QCOMPARE(f.doc->Serialize().size(), stored.size());
    // The list offers the open inspection as the current one.
    QTest::keyClick(w, Qt::Key_O, Qt::AltModifier);
    QCOMPARE(offered, id);
}

void TestRecordCommands::searchAsksFirstAndKeepsTheFilter()
{
    Fixture f(false);
    f.frame->finishStartup();
    int queries = 0, lists = 0;
    bool accept = false;
    // Stands in for the search form: it counts calls, and only when accepting does it set a serial
    // number pattern.
    f.commands()->setQueryRunner([&](InspectionSearchFilter &filter, const auto &) {
        ++queries;
        if (accept)
            filter.serialNumber = QStringLiteral("AB%");
        return accept;
    });
    QString listed;
    f.commands()->setRecordChooser(
        [&](CHelixorODBCDatabase &, const InspectionSearchFilter &filter, qint64) {
            ++lists;
            listed = filter.serialNumber;
            return qint64(0);
        });
    QWidget *w = f.frame.get();
    w->activateWindow();
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(queries, 1);
    // A cancelled search must not open the list.
    QCOMPARE(lists, 0); // cancelled: no list
    accept = true;
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(queries, 2);
    QCOMPARE(lists, 1);
    QCOMPARE(listed, QStringLiteral("AB%"));
    // Open From Database lists with the search of this run, without asking.
    QTest::keyClick(w, Qt::Key_O, Qt::AltModifier);
    QCOMPARE(queries, 2);
    QCOMPARE(lists, 2);
    QCOMPARE(listed, QStringLiteral("AB%"));
    // The chooser returned 0, so nothing is loaded.
    QVERIFY(!f.doc->loadedInspection());
}

void TestRecordCommands::listShowsTheSavedInspections()
{
    Fixture f(false);
    f.frame->finishStartup();
    QList<int> ids;
    for (const char *serial : {"AB-1", "AB-2", "ZZ-3"}) {
        f.frame->action(CommandId::FileNew)->trigger();
        f.fillIn(QLatin1String(serial));
        QVERIFY(f.commands()->saveToDatabase());
        ids << f.doc->recordIds.inspectionRecordID;
    }
    InspectionSearchFilter filter;
    // The pattern matches AB-1 and AB-2 but not ZZ-3, so the list must hold two rows.
    filter.serialNumber = QStringLiteral("AB%");
    InspectionListReport report(f.database, f.settings, f.prompter, filter, {});
    // ids[1] is passed as the current record, so that row starts selected and Open Record returns
    // its id.
    CInspectionListGridDlg dlg(report, f.prompter, ids[1], f.frame.get());
    // The grid reads the rows in the background, so the checks wait until it is no longer busy.
    QTRY_VERIFY(!dlg.isBusy());
    QCOMPARE(f.prompter.count(), 0);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Inspection List"));
    QVERIFY2(dlg.totalLabel()->text().startsWith(QStringLiteral("Total Records: 2, ")),
             qPrintable(dlg.totalLabel()->text()));
    QCOMPARE(dlg.table()->model()->rowCount(), 2);
    const QModelIndexList selected = dlg.table()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    dlg.show();
    dlg.action(QStringLiteral("Open Record"))->trigger();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.chosenRecordId(), qint64(ids[1]));
}

// Database > Coming Due opens the list over the shop database: an eddy-current inspection of
// a year ago less three weeks is due within the default 60 days.
void TestRecordCommands::comingDueListsTheCylinders()
{
    Fixture f(false);
    f.frame->finishStartup();
    CInspectionRecords rs(f.database);
    rs.AddNew();
    rs.setValue(CInspectionRecords::SerialNumber, QStringLiteral("DUE-1"));
    // A year ago plus 21 days puts the next inspection 21 days ahead, inside the default 60.
    rs.setValue(CInspectionRecords::InspectionDate,
                QDate::currentDate().addYears(-1).addDays(21).startOfDay());
    rs.setValue(CInspectionRecords::CalibrationRecordID, f.database.blankCalibrationRecordId() + 1);
    QVERIFY(rs.InsertCurrent() > 0);

    QStringList listed;
    // Polls until the Coming Due dialog has finished reading and its status ends with "coming
    // due", then collects the serial numbers and rejects the dialog so the trigger returns.
    std::function<void()> watch = [&] {
        auto *dlg = qobject_cast<CComingDueDlg *>(QApplication::activeModalWidget());
        // Read once shown: the status says how many when the list is there.
        if (!dlg || dlg->isReading() || !dlg->statusLabel()->text().endsWith(u"coming due")) {
            QTimer::singleShot(10, watch);
            return;
        }
        for (const DueCylinder &c : dlg->cylinders())
            listed << c.serialNumber;
        dlg->reject();
    };
    QTimer::singleShot(0, watch);
    QAction *command = f.frame->action(CommandId::ComingDue);
    QVERIFY(command && command->isEnabled());
    command->trigger();
    QCOMPARE(listed, QStringList{QStringLiteral("DUE-1")});
    QCOMPARE(f.prompter.count(), 0);
}

void TestRecordCommands::panelListsComeFromTheDatabase()
{
    qint64 customerId = 0;
    // Runs on the open database before the frame is built, so the panel's lists load these rows.
    Fixture f(true, [&](CHelixorODBCDatabase &db) {
        CCustomersRecordset customers(db);
        customerId = customers.Insert({QStringLiteral("Acme Gas"), {}, {}, {}, {}, {}, {}, {}});
        CInspectors inspectors(db);
        inspectors.Insert(QStringLiteral("R. Diaz"), QStringLiteral("77"), 0);
        CSelectionValues values(db);
        // The test expects the value inserted with 1 in the manufacturer list and the one with 9
        // in the specification list.
        values.Insert(1, QStringLiteral("Catalina"));
        values.Insert(9, QStringLiteral("DOT-3AL"));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Settings (Name, Val) VALUES (?, ?)"),
                        {QStringLiteral("DeleteButtonPassword"), QStringLiteral("secret")}));
    });
    QVERIFY(customerId > 0);
    QWidget *panel = f.frame->inspectionInfoView();
    auto *customer = panel->findChild<QComboBox *>(QStringLiteral("customer"));
    const int at = customer->findText(QStringLiteral("Acme Gas"));
    QVERIFY(at >= 0);
    // Each customer item carries its row id as data.
    QCOMPARE(customer->itemData(at).toLongLong(), customerId);
    QVERIFY(panel->findChild<QComboBox *>(QStringLiteral("manufacturer"))->findText("Catalina") >=
            0);
    QVERIFY(panel->findChild<QComboBox *>(QStringLiteral("specification"))->findText("DOT-3AL") >=
            0);
    // With the administrator password the inspector is picked, not typed.
    auto *inspector = panel->findChild<QComboBox *>(QStringLiteral("inspector"));
    // Once the delete-button password is stored, the inspector combo is not editable and only
    // lists names from the database.
    QVERIFY(!inspector->isEditable());
    QVERIFY(inspector->findText(QStringLiteral("R. Diaz")) >= 0);
    f.fillIn(QStringLiteral("PL-1"));
    QCOMPARE(inspector->currentText(), QStringLiteral("R. Diaz"));

    // A customer first named in the form joins the panel's list.
    customer->setEditText(QStringLiteral("Form Customer"));
    // Accepts whatever modal dialog the inspection form opens, as soon as the event loop runs.
    QTimer::singleShot(0, [] {
        if (auto *sheet = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            sheet->accept();
    });
    f.frame->action(CommandId::InspectionForm)->trigger();
    QVERIFY(customer->findText(QStringLiteral("Form Customer")) >= 0);
    QCOMPARE(customer->currentText(), QStringLiteral("Form Customer"));
    // Accepting the form sets form field 46 to 1.
    QCOMPARE(f.doc->inspectionForm().intValue(46), 1);
}

void TestRecordCommands::serialNumberOffersAnEarlierDescription()
{
    Fixture f(true);
    f.fillIn(QStringLiteral("LK-9"));
    f.doc->fields().manufacturer = QStringLiteral("Catalina");
    f.doc->inspectionForm().setText(6, QStringLiteral("80 cu ft"));
    // The workflow saves what the panel shows, so the fields are pushed into it first.
    f.frame->refreshViews(); // the save takes the panel's contents
    InspectionRecordWorkflow save(*f.doc, f.prompter);
    save.setDatabase(&f.database);
    save.setShopId(f.services.shopId);
    SaveToDatabaseOptions options;
    // The check is switched off so this minimal inspection can be saved directly.
    options.check = false;
    QVERIFY(save.SaveToDatabase(options));
    f.doc->OnNewDocument();
    f.frame->refreshViews();

    f.frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
    QWidget *panel = f.frame->inspectionInfoView();
    auto *customer = panel->findChild<QComboBox *>(QStringLiteral("customer"));
    auto *manufacturer = panel->findChild<QComboBox *>(QStringLiteral("manufacturer"));
    auto *serial = panel->findChild<QLineEdit *>(QStringLiteral("serialNumber"));
    customer->setEditText(QStringLiteral("Typed Customer"));
    serial->setFocus();
    serial->setText(QStringLiteral("LK-9"));
    QString title;
    int offered = 0;
    // Fires once: if no modal dialog is up at that moment, nothing is recorded and the title check
    // fails.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        title = dlg->windowTitle();
        auto *list = dlg->findChild<QTreeWidget *>(QStringLiteral("inspections"));
        offered = list->topLevelItemCount();
        list->setCurrentItem(list->topLevelItem(0));
        dlg->accept();
    });
    // Tab leaves the serial field, which looks the number up and offers the saved inspection.
    QTest::keyClick(serial, Qt::Key_Tab);
    QCOMPARE(title, QStringLiteral("Load Cylinder Data From Database"));
    QCOMPARE(offered, 1);
    QCOMPARE(manufacturer->currentText(), QStringLiteral("Catalina"));
    // Choosing the offered inspection restores its manufacturer and form text 6 but leaves the
    // customer that was typed.
    QCOMPARE(f.doc->inspectionForm().text(6), QStringLiteral("80 cu ft"));
    // What was typed elsewhere stays.
    QCOMPARE(customer->currentText(), QStringLiteral("Typed Customer"));
}

QTEST_MAIN(TestRecordCommands)
#include "tst_recordcommands.moc"
