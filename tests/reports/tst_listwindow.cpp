// The "Inspection List" window offscreen on a real database (SQLite, and
// PostgreSQL through ODBC): the list read on the worker thread a batch at a
// time as the grid scrolls, the column chooser and the widths kept in the
// settings, sorting, delete and restore with their questions, report files
// (damaged ones refused, nothing changed), both exports, printing to PDF and
// Open Record. With HELIXOR_GRAB_DIR set the window and the column chooser
// are saved there as PNG files, to be looked at.
#include "XlsxReader.h"
#include "database/DatabaseFixture.h"

#include "reports/InspectionListModel.h"
#include "reports/InspectionListReport.h"
#include "reports/InspectionListWorker.h"
#include "reports/InspectionSearchFilter.h"
#include "reports/ReportColumns.h"
#include "reports/ReportExport.h"
#include "reports/ReportFile.h"
#include "reports/ui/CInspectionListGridDlg.h"
#include "reports/ui/CSelectReportColumnsDlg.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QUrl>

using namespace helixor;
using namespace helixor::test;

namespace
{
// Six hundred rows is more than one worker batch, so readsAsItScrolls has several batches to
// fetch, and printsToPdf spans many pages.
constexpr int kRows = 600;

// QVERIFY failures here return only from this helper, not from the calling test, but QtTest still
// records them. The image is always grabbed so a blank window fails the case, yet it is written to
// disk only when the variable names a folder.
void grab(QWidget &w, const QString &name)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage image = w.grab().toImage();
    QVERIFY(!image.isNull());
    const QString dir = qEnvironmentVariable("HELIXOR_GRAB_DIR");
    if (!dir.isEmpty())
        QVERIFY(image.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

// kRows inspections of one customer: serial "LW0000".."LW0599", a day apart,
// the newest last; every third failed. One transaction, so both backends
// fill it in a moment.
bool fill(CHelixorODBCDatabase &db)
{
    // insertReturningId gives the new row's ID, and a value of zero or less is taken as failure.
    // Both parents are inserted before the transaction opens, so a failure later leaves them
    // behind.
    const qint64 customer = db.insertReturningId(
        QStringLiteral(
            "INSERT INTO Customers (Name, Address, City, IsDeleted) VALUES (?, ?, ?, 0)"),
        {QStringLiteral("Blue Water Scuba"), QStringLiteral("1 Reef Rd"),
         QStringLiteral("Key West")});
    const qint64 inspector = db.insertReturningId(
        QStringLiteral("INSERT INTO Inspectors (Name, IsDeleted) VALUES (?, 0)"),
        {QStringLiteral("R. Diaz")});
    // The checks are short-circuited, so no transaction is started when either parent insert
    // failed.
    if (customer <= 0 || inspector <= 0 || !db.transaction())
        return false;
    // Row i is dated i days after this, so LW0599 is the newest, 599 days on. No date comes near
    // today, which is what queryAndShortcuts depends on.
    const QDateTime first(QDate(2022, 1, 1), QTime(9, 0));
    for (int i = 0; i < kRows; ++i) {
        // Result 2 is shown as "Failed" and 1 as "Passed". For example, i = 597 gives 597 % 3 ==
        // 0, so Failed; i = 599 leaves 2, so Passed. Even i are Catalina and odd i are Luxfer. The
        // comment holds quotes, commas and a bare newline so that the CSV quoting is exercised.
        if (!db.exec(QStringLiteral(
                         "INSERT INTO InspectionRecords (SerialNumber, CustomerID, InspectedByID, "
                         "CalibrationRecordID, ShopID, HydroRecordID, InspectionResult, "
                         "InspectionDate, Manufacturer, IsDeleted, DataFileID, Comments) VALUES "
                         "(?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?)"),
                     {QStringLiteral("LW%1").arg(i, 4, 10, QLatin1Char('0')), customer, inspector,
                      db.blankCalibrationRecordId(), db.currentShopId(), db.blankHydroRecordId(),
                      i % 3 == 0 ? 2 : 1, first.addDays(i),
                      i % 2 ? QStringLiteral("Luxfer") : QStringLiteral("Catalina"),
                      QStringLiteral("said \"fine\", then, next\nline")})) {
            // Any failed insert undoes the whole batch, so a backend is either fully filled or
            // holds none of these inspections.
            db.rollback();
            return false;
        }
    }
    // The result of the commit is the function's result, so a commit that fails reports the fill
    // as failed.
    return db.commit();
}

qint64 idOf(CHelixorODBCDatabase &db, const QString &serial)
{
    // id starts at -1, and that value comes back whenever selectInt does not write a value, for
    // instance when the serial is not found.
    qint64 id = -1;
    db.selectInt(QStringLiteral("SELECT ID FROM InspectionRecords WHERE SerialNumber = ?"),
                 {serial}, id);
    return id;
}

QStringList column(const InspectionListModel &model, int c, int rows)
{
    QStringList out;
    // The loop is bounded by rowCount as well, so asking for more rows than have been read gives a
    // shorter list rather than invalid indexes.
    for (int r = 0; r < rows && r < model.rowCount(); ++r)
        out << model.data(model.index(r, c)).toString();
    return out;
}
} // namespace

// QtTest runs each private slot as a case. init runs before every case and cleanup after it. Each
// *_data slot expands its case into one run per backend row.
class TestListWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { m_prompter.clear(); }
    // The _data slots all share backendColumn, so every database case runs once against SQLite and
    // once against PostgreSQL.
    void readsAsItScrolls_data() { backendColumn(); }
    void readsAsItScrolls();
    void columnsAndWidths_data() { backendColumn(); }
    void columnsAndWidths();
    void columnChooser();
    void sorts_data() { backendColumn(); }
    void sorts();
    void deleteAndRestore_data() { backendColumn(); }
    void deleteAndRestore();
    void reportFiles_data() { backendColumn(); }
    void reportFiles();
    void exports_data() { backendColumn(); }
    void exports();
    void printsToPdf_data() { backendColumn(); }
    void printsToPdf();
    void queryAndShortcuts_data() { backendColumn(); }
    void queryAndShortcuts();

private:
    // addBackendRows supplies the rows for the "pg" column. HELIXOR_SKIP_WITHOUT_PG in each case
    // then skips the PostgreSQL row when that backend is unavailable.
    static void backendColumn()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    CHelixorODBCDatabase &database(bool pg);
    std::unique_ptr<CInspectionListGridDlg> open(bool pg, InspectionListReport::Options o = {},
                                                 qint64 current = 0);

    // Temporary folder for the settings file and for every report, export and PDF written by the
    // cases. It is removed together with the test object.
    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    // Records every message the window shows and answers the questions in the order scripted, so
    // the cases can assert exact texts.
    ScriptedPrompter m_prompter;
    std::unique_ptr<BackendDatabases> m_databases;
    // Keyed by the pg flag, so each backend is filled once per run and the 600 rows are then
    // shared by every case.
    std::map<bool, bool> m_filled;
    // The search the report is built on. The tests edit it directly, and Open Report and Query are
    // seen writing their results back into it.
    InspectionSearchFilter m_filter;
    // Replaced on each open(). The window is given a reference to whatever is held here when it is
    // built.
    std::unique_ptr<InspectionListReport> m_report;
};

void TestListWindow::initTestCase()
{
    // The settings file lives in the temporary folder, so the stored column layout never leaks
    // between runs.
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
}

void TestListWindow::init()
{
    // Every case starts from the default layout and an empty search.
    DatabaseSettings stored = DatabaseSettings::load(*m_settings);
    // Column IDs in display order, and widths are cleared. columnsAndWidths expects the chooser to
    // be offered ReportColumns::defaultSelection() from this state, and readsAsItScrolls expects
    // these eight headings.
    stored.reportColumns = QStringLiteral("0,2,3,7,5,1,8,4");
    stored.reportColumnsWidth.clear();
    stored.save(*m_settings);
    // Cases such as deleteAndRestore and exports narrow the filter, so it is reset before each
    // case.
    m_filter = InspectionSearchFilter();
}

CHelixorODBCDatabase &TestListWindow::database(bool pg)
{
    // The backends are connected lazily, on the first case that needs one. columnChooser never
    // touches a database.
    if (!m_databases)
        m_databases = std::make_unique<BackendDatabases>(*m_settings, m_prompter);
    CHelixorODBCDatabase &db = m_databases->get(pg);
    // The fill runs only once per backend. Later cases rely on every record being undeleted again,
    // which deleteAndRestore ensures by un-deleting the record it deletes.
    if (!m_filled[pg]) {
        if (!fill(db))
            qFatal("the fixture could not be filled: %s", qPrintable(db.lastError()));
        m_filled[pg] = true;
    }
    return db;
}

std::unique_ptr<CInspectionListGridDlg>
TestListWindow::open(bool pg, InspectionListReport::Options o, qint64 current)
{
    // The report reads m_filter and the settings as they stand right now, so a case changes them
    // before calling open().
    m_report = std::make_unique<InspectionListReport>(database(pg), *m_settings, m_prompter,
                                                      m_filter, std::move(o));
    auto dlg = std::make_unique<CInspectionListGridDlg>(*m_report, m_prompter, current);
    // The default openUrl hook reports success without opening anything. exports() swaps in one
    // that records the URL.
    dlg->hooks().openUrl = [](const QUrl &) { return true; };
    return dlg;
}

void TestListWindow::readsAsItScrolls()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    // Newest-first order puts LW0590 tenth from the top, inside the first batch, so it can be
    // selected without scrolling.
    const qint64 current = idOf(database(pg), QStringLiteral("LW0590"));
    auto dlg = open(pg, {}, current);
    // Nothing is read on the window's thread: the constructor returns before the rows are there.
    QVERIFY(dlg->isBusy());
    QVERIFY(dlg->progressBar()->isVisibleTo(dlg.get()));
    QTRY_VERIFY(!dlg->isBusy());
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Inspection List"));
    QTRY_COMPARE(dlg->totalLabel()->text(), QStringLiteral("Total Records: 600, Filter: "));
    InspectionListModel &model = *dlg->model();
    // Only the first batch is read until the grid is scrolled, so the model holds BatchSize rows
    // out of 600.
    QCOMPARE(model.rowCount(), InspectionListWorker::BatchSize);
    QCOMPARE(model.headings(),
             (QStringList{"Insp. Date", "Serial #", "Manufacturer", "Mfg. Date", "Last Hydro",
                          "Customer", "Insp. Result", "Inspected By"}));
    // Newest first; the current inspection is selected.
    QCOMPARE(column(model, 1, 3), (QStringList{"LW0599", "LW0598", "LW0597"}));
    const QModelIndexList selected = dlg->table()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(model.recordId(selected.first().row()), current);
    // Row 0 is LW0599 (599 % 3 == 2, Passed) and row 2 is LW0597 (597 % 3 == 0, Failed).
    QCOMPARE(model.data(model.index(0, 6)).toString(), QStringLiteral("Passed"));
    QCOMPARE(model.data(model.index(2, 6)).toString(), QStringLiteral("Failed"));
    grab(*dlg, QStringLiteral("inspection-list"));

    // Scrolling to the end reads the rest, a batch at a time.
    for (int i = 0; i < 200 && model.rowCount() < kRows; ++i) {
        dlg->table()->scrollToBottom();
        QTest::qWait(10);
    }
    QCOMPARE(model.rowCount(), kRows);
    QCOMPARE(model.data(model.index(kRows - 1, 1)).toString(), QStringLiteral("LW0000"));

    // Open Record closes the window with the selected record.
    dlg->table()->selectRow(2);
    dlg->action(QStringLiteral("Open Record"))->trigger();
    // The action accepts the dialog synchronously, so result() is already set when trigger()
    // returns.
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(dlg->chosenRecordId(), idOf(database(pg), QStringLiteral("LW0597")));
    // The model is emptied when the window closes with a chosen record.
    QCOMPARE(model.rowCount(), 0);

    // A cylinder's history opens no records and has no query.
    InspectionListReport::Options history;
    // serialOnly limits the list to a single cylinder; the total label shows it as the filter.
    history.serialOnly = QStringLiteral("LW0007");
    auto serial = open(pg, history);
    QTRY_VERIFY(!serial->isBusy());
    QCOMPARE(serial->totalLabel()->text(),
             QStringLiteral("Total Records: 1, Filter: Serial# = LW0007"));
    QVERIFY(!serial->action(QStringLiteral("Open Record")));
    QVERIFY(!serial->action(QStringLiteral("Query")));
    // Double-clicking a row would normally open it, but in history mode it must neither accept nor
    // set a chosen ID.
    QTest::mouseDClick(serial->table()->viewport(), Qt::LeftButton, {},
                       serial->table()->visualRect(serial->model()->index(0, 1)).center());
    QVERIFY(serial->isVisible() || serial->result() != int(QDialog::Accepted));
    QCOMPARE(serial->chosenRecordId(), 0);
}

void TestListWindow::columnsAndWidths()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    auto dlg = open(pg);
    QTRY_VERIFY(!dlg->isBusy());
    QList<int> offered;
    // The hook stands in for the chooser dialog. It returns a new order mixing ID 67 and the
    // Comments column, which is wider than the defaults.
    dlg->hooks().chooseColumns = [&](const QList<int> &columns, bool) {
        offered = columns;
        return std::optional<QList<int>>(QList<int>{2, 9, 67, 0});
    };
    dlg->action(QStringLiteral("Select Columns"))->trigger();
    // The chooser is offered the current layout, which after init is the default selection.
    QCOMPARE(offered, ReportColumns::defaultSelection());
    QTRY_VERIFY(!dlg->isBusy());
    QCOMPARE(dlg->model()->headings(),
             (QStringList{"Serial #", "Comments", "C. Tracking No", "Insp. Date"}));
    QCOMPARE(DatabaseSettings::load(*m_settings).reportColumns, QStringLiteral("2,9,67,0"));
    // Widths are at most 300 pixels; a column the user resizes is kept in the settings.
    QVERIFY(dlg->table()->columnWidth(1) <= ReportColumns::MaxShownWidth);
    // The widths are saved from the header's resize signal, possibly later, which is why the check
    // below polls.
    dlg->table()->horizontalHeader()->resizeSection(0, 123);
    QTRY_VERIFY(DatabaseSettings::load(*m_settings).reportColumnsWidth.startsWith("123,"));
    // The next window shows the same layout; a wider stored width is cut to 300.
    DatabaseSettings stored = DatabaseSettings::load(*m_settings);
    // Column 1 holds 900, which is shown as MaxShownWidth, and column 3 holds 80, which is shown
    // as is. The -1 for column 2 is not checked.
    stored.reportColumnsWidth = QStringLiteral("123,900,-1,80");
    stored.save(*m_settings);
    auto again = open(pg);
    QTRY_VERIFY(!again->isBusy());
    QCOMPARE(again->model()->columnIds(), (QList<int>{2, 9, 67, 0}));
    QCOMPARE(again->table()->columnWidth(0), 123);
    // Stored widths above the cap are cut on display.
    QCOMPARE(again->table()->columnWidth(1), ReportColumns::MaxShownWidth);
    QCOMPARE(again->table()->columnWidth(3), 80);
    // Cancelling the chooser changes nothing.
    again->hooks().chooseColumns = [](const QList<int> &, bool) {
        return std::optional<QList<int>>();
    };
    again->action(QStringLiteral("Select Columns"))->trigger();
    QCOMPARE(again->model()->columnIds(), (QList<int>{2, 9, 67, 0}));
    QCOMPARE(m_prompter.texts(), QStringList());
}

void TestListWindow::columnChooser()
{
    // The second argument is true, the same flag the window's chooseColumns hook receives. The
    // chooser starts with columns 0, 2 and 3 selected.
    CSelectReportColumnsDlg dlg({0, 2, 3}, true);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Select Report Columns"));
    QCOMPARE(dlg.selectedList()->count(), 3);
    QCOMPARE(dlg.availableList()->count(), ReportColumns::Count - 3);
    // Available columns by heading; the shop's province preference names column 29.
    QStringList available;
    for (int i = 0; i < dlg.availableList()->count(); ++i)
        available << dlg.availableList()->item(i)->text();
    // The available list is compared with a sorted copy of itself, which proves it is already in
    // heading order.
    QStringList sorted = available;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(available, sorted);
    QVERIFY(available.contains(QStringLiteral("C. Province")));
    grab(dlg, QStringLiteral("select-report-columns"));

    // This needs "Backpack" to be the alphabetically first heading, which is column 42.
    dlg.availableList()->setCurrentRow(0); // "Backpack"
    dlg.button(QStringLiteral("Add Column"))->click();
    QCOMPARE(dlg.selectedColumns(), (QList<int>{0, 2, 3, 42}));
    // The added column stays current, so two Move Up clicks take it from index 3 to index 1.
    dlg.button(QStringLiteral("Move Up"))->click();
    dlg.button(QStringLiteral("Move Up"))->click();
    QCOMPARE(dlg.selectedColumns(), (QList<int>{0, 42, 2, 3}));
    // With 0 at row 0 current, Move Down swaps it with 42.
    dlg.selectedList()->setCurrentRow(0);
    dlg.button(QStringLiteral("Move Down"))->click();
    QCOMPARE(dlg.selectedColumns(), (QList<int>{42, 0, 2, 3}));
    // Double-clicking moves a column to the other list.
    QListWidget *selected = dlg.selectedList();
    // Row 3 holds column 3. It is clicked first so that the double-click acts on a current item.
    const QPoint last = selected->visualItemRect(selected->item(3)).center();
    QTest::mouseClick(selected->viewport(), Qt::LeftButton, {}, last);
    QTest::mouseDClick(selected->viewport(), Qt::LeftButton, {}, last);
    QCOMPARE(dlg.selectedColumns(), (QList<int>{42, 0, 2}));
    dlg.button(QStringLiteral("Remove All"))->click();
    QCOMPARE(dlg.selectedColumns(), QList<int>());
    // Remove All returns every column, including 42, to the available list.
    QCOMPARE(dlg.availableList()->count(), ReportColumns::Count);
    dlg.button(QStringLiteral("Add All"))->click();
    QCOMPARE(dlg.selectedColumns().size(), ReportColumns::Count);
}

void TestListWindow::sorts()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    auto dlg = open(pg);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QTRY_VERIFY(!dlg->isBusy());
    // Clicks go to the header's viewport at a point 5 pixels inside the third section, which is
    // Manufacturer at index 2.
    QHeaderView *header = dlg->table()->horizontalHeader();
    // Manufacturer (column 3), ascending, then descending; ties in record order.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    QTRY_VERIFY(!dlg->isBusy());
    // Ascending puts Catalina first. Among the Catalina ties, the even serials come oldest first:
    // LW0000, then LW0002.
    QCOMPARE(column(*dlg->model(), 2, 1), QStringList{"Catalina"});
    QCOMPARE(column(*dlg->model(), 1, 2), (QStringList{"LW0000", "LW0002"}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(header->sortIndicatorSection(), 2);
    // A second click on the same section reverses the order and re-reads the list.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    QTRY_VERIFY(!dlg->isBusy());
    // Descending puts Luxfer first, and the ties come newest first among the odd serials. So tie
    // order follows the sort direction.
    QCOMPARE(column(*dlg->model(), 1, 2), (QStringList{"LW0599", "LW0597"}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestListWindow::deleteAndRestore()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    // With the LIKE pattern, LW0000 to LW0009 match, which is ten rows with LW0009 at the top.
    m_filter.serialNumber = QStringLiteral("LW000%");
    auto dlg = open(pg);
    QTRY_VERIFY(!dlg->isBusy());
    // The filter from m_filter was applied by open(), ten of the 600 rows.
    QCOMPARE(dlg->model()->rowCount(), 10);
    dlg->table()->selectRow(0); // LW0009
    const qint64 id = dlg->model()->recordId(0);

    // No: nothing changes.
    m_prompter.script({Prompter::Answer::No});
    // The question is asked synchronously, so the prompter's texts can be checked straight after
    // trigger().
    dlg->action(QStringLiteral("Delete Record"))->trigger();
    QCOMPARE(m_prompter.texts(), QStringList{InspectionListReport::deleteQuestion()});
    QCOMPARE(InspectionListReport::deleteQuestion(),
             QStringLiteral("Are you sure you would like to delete this record? This action can "
                            "be undone by selecting Show Deleted Records on the query screen and "
                            "clicking this button again when a deleted record is selected."));
    QCOMPARE(count(db, "InspectionRecords WHERE IsDeleted = 1"), 0);

    m_prompter.clear();
    // clear() drops the previous texts, so only this command's question is recorded before the Yes
    // is consumed.
    m_prompter.script({Prompter::Answer::Yes});
    dlg->action(QStringLiteral("Delete Record"))->trigger();
    QTRY_VERIFY(!dlg->isBusy());
    QCOMPARE(count(db, "InspectionRecords WHERE IsDeleted = 1 AND ID = ?", {id}), 1);
    // The soft-deleted row drops out of the list and out of the total, since deleted records are
    // hidden by default.
    QCOMPARE(dlg->model()->rowCount(), 9);
    QCOMPARE(dlg->totalLabel()->text(),
             QStringLiteral("Total Records: 9, Filter: Serial# = LW000%"));

    // Shown again with the deleted records, where the same command offers to un-delete it.
    m_filter.showDeleted = 1;
    // rebuild() re-reads with the changed m_filter, which now includes deleted rows, bringing the
    // count back to ten.
    dlg->rebuild();
    QTRY_VERIFY(!dlg->isBusy());
    QCOMPARE(dlg->model()->rowCount(), 10);
    QVERIFY(dlg->model()->isDeleted(0));
    dlg->table()->selectRow(0);
    m_prompter.clear();
    m_prompter.script({Prompter::Answer::Yes});
    dlg->action(QStringLiteral("Delete Record"))->trigger();
    // A different question is asked when the selected record is already deleted, and Yes clears
    // the flag.
    QCOMPARE(m_prompter.texts(),
             QStringList{"Are you sure you would like to un-delete this record?"});
    QTRY_VERIFY(!dlg->isBusy());
    QCOMPARE(count(db, "InspectionRecords WHERE IsDeleted = 1"), 0);
    QVERIFY(!dlg->model()->isDeleted(0));
}

void TestListWindow::reportFiles()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    auto dlg = open(pg);
    QTRY_VERIFY(!dlg->isBusy());
    const QString good = m_dir.filePath(QStringLiteral("mine.hxr"));
    QString chosen = good;
    // QCOMPARE returns void from its enclosing function. Wrapping it in an inner lambda lets it
    // fail without clashing with this hook's QString return.
    dlg->hooks().chooseFile = [&](const QString &, const QString &filter, bool, const QString &) {
        [&] { QCOMPARE(filter, QStringLiteral("Helixor Report (*.hxr);;All Files (*.*)")); }();
        return chosen;
    };
    // A report of other columns and a search is saved...
    ReportLayout layout{{2, 1, 10}, {90, 150, 60}};
    // The saved search differs from the window's current one, so loading it visibly changes the
    // filter.
    InspectionSearchFilter search;
    search.serialNumber = QStringLiteral("LW001%");
    {
        QFile f(good);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ReportFile::encode(layout, search));
    }
    // ...and loaded: the window shows its columns, widths and filter.
    dlg->action(QStringLiteral("Open Report"))->trigger();
    QTRY_VERIFY(!dlg->isBusy());
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(dlg->model()->columnIds(), (QList<int>{2, 1, 10}));
    QCOMPARE(dlg->table()->columnWidth(1), 150);
    QTRY_COMPARE(dlg->totalLabel()->text(),
                 QStringLiteral("Total Records: 10, Filter: Serial# = LW001%"));

    // Damaged and hostile files are refused with the reason; nothing changes.
    const QByteArray whole = ReportFile::encode(layout, search);
    QByteArray hostileColumn = whole;
    hostileColumn[6] = char(0x7f); // the first column ID becomes 127
    // Each file is broken in a different way: truncated by three bytes, given a changed byte, 2
    // MiB of filler, or made of arbitrary bytes. Every one must be rejected the same way.
    const QList<QPair<const char *, QByteArray>> bad = {
        {"cut.hxr", whole.left(whole.size() - 3)},
        {"column.hxr", hostileColumn},
        {"huge.hxr", QByteArray(2 << 20, 'x')},
        {"count.hxr", QByteArray::fromHex("02000000ffffffffff7f")},
    };
    for (const auto &[name, bytes] : bad) {
        chosen = m_dir.filePath(QLatin1String(name));
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        m_prompter.clear();
        dlg->action(QStringLiteral("Open Report"))->trigger();
        // A refused file gives exactly one message and leaves the layout and the shared filter
        // from the good file untouched.
        QCOMPARE(m_prompter.count(), 1);
        const QString text = m_prompter.lastText();
        QVERIFY2(text.startsWith(QStringLiteral("Could not load report file '") + chosen +
                                 QStringLiteral("': ")) &&
                     text.endsWith(QStringLiteral(". The report was left as it was.")),
                 qPrintable(text));
        QVERIFY(!dlg->isBusy());
        QCOMPARE(dlg->model()->columnIds(), (QList<int>{2, 1, 10}));
        // m_filter holds the loaded report's search, which shows that Open Report writes into the
        // filter the window was built on.
        QCOMPARE(m_filter.serialNumber, QStringLiteral("LW001%"));
    }
    m_prompter.clear();
    // A file that does not exist gets a different, shorter message that has no reason or trailing
    // sentence.
    chosen = m_dir.filePath(QStringLiteral("missing.hxr"));
    dlg->action(QStringLiteral("Open Report"))->trigger();
    QCOMPARE(m_prompter.texts(), QStringList{"Could not open report file '" + chosen + "'"});

    // Save Report writes the window's layout, widths as shown.
    m_prompter.clear();
    chosen = m_dir.filePath(QStringLiteral("saved.hxr"));
    // The width is set directly on the table, and Save Report must take what is shown, not what
    // was loaded.
    dlg->table()->setColumnWidth(0, 77);
    dlg->action(QStringLiteral("Save Report"))->trigger();
    QCOMPARE(m_prompter.texts(), QStringList());
    QFile saved(chosen);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    ReportLayout back;
    InspectionSearchFilter backFilter;
    QVERIFY(ReportFile::decode(saved.readAll(), back, backFilter));
    QCOMPARE(back.columns, (QList<int>{2, 1, 10}));
    QCOMPARE(back.widths.first(), 77);
    // The saved filter equals m_filter, which after the load is the report's search.
    QCOMPARE(backFilter, m_filter);
}

void TestListWindow::exports()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    // LW0000 to LW0099 match, which is 100 rows. That is fewer than those read in the first batch
    // would need to cover, which the CSV check relies on.
    m_filter.serialNumber = QStringLiteral("LW00%");
    auto dlg = open(pg);
    QTRY_VERIFY(!dlg->isBusy());
    QString chosen;
    // Both exports must ask through a save dialog. The chosen path is returned so that each
    // section can pick its own file.
    dlg->hooks().chooseFile = [&](const QString &, const QString &, bool save, const QString &) {
        [&] { QVERIFY(save); }();
        return chosen;
    };
    QList<QUrl> opened;
    dlg->hooks().openUrl = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    // jobDone carries a ReportExport::Result as its first argument, and each job emits it once.
    QSignalSpy done(dlg.get(), &CInspectionListGridDlg::jobDone);

    // CSV: headings, then every row (not only those read so far), quoted.
    chosen = m_dir.filePath(QStringLiteral("list.csv"));
    // The export runs on the worker, so the window is busy and Print Report is disabled until
    // jobDone arrives.
    dlg->action(QStringLiteral("Export inspection list to CSV text file"))->trigger();
    QVERIFY(dlg->isBusy());
    QVERIFY(!dlg->action(QStringLiteral("Print Report"))->isEnabled());
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.takeFirst().first().toInt(), int(ReportExport::Result::Written));
    QCOMPARE(m_prompter.texts(), QStringList());
    QVERIFY(opened.isEmpty());
    QFile csv(chosen);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    QVERIFY(text.startsWith("\xEF\xBB\xBF\"Insp. Date\",\"Serial #\",\"Manufacturer\""));
    // One CRLF for the heading line and one per row gives 101. The bare newline inside the comment
    // field is not counted.
    QCOMPARE(text.count("\r\n"), 101);
    QVERIFY(text.contains(",\"LW0099\",\"Luxfer\","));

    // Spreadsheet: the same cells, then opened with the desktop's program.
    chosen = m_dir.filePath(QStringLiteral("list.xlsx"));
    dlg->action(QStringLiteral("Export inspection list to Excel"))->trigger();
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.takeFirst().first().toInt(), int(ReportExport::Result::Written));
    // Only the spreadsheet export opens the written file. The CSV export left opened empty.
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(chosen)});
    bool ok = false;
    const QMap<QString, QString> cells = readXlsxCells(chosen, &ok);
    QVERIFY(ok);
    QCOMPARE(cells.value("B1"), QStringLiteral("Serial #"));
    QCOMPARE(cells.value("B2"), QStringLiteral("LW0099"));
    // Row 1 holds headings, so the 100 rows fill rows 2 to 101, oldest last.
    QCOMPARE(cells.value("B101"), QStringLiteral("LW0000"));
    // Column G is the result column. LW0099 failed (99 % 3 == 0) and LW0098 passed.
    QCOMPARE(cells.value("G2"), QStringLiteral("Failed"));
    QCOMPARE(cells.value("G3"), QStringLiteral("Passed"));

    // Cancel: no file, nothing opened, and the window is free again.
    opened.clear();
    chosen = m_dir.filePath(QStringLiteral("cancelled.xlsx"));
    // The worker is held, as a slow database would hold it, until Cancel is
    // clicked: a hundred rows are otherwise written before the click.
    QSemaphore held;
    // The task is queued ahead of the export, so the export cannot start writing until the
    // semaphore is released after Cancel.
    dlg->worker().runOnWorkerThread([&held] { held.acquire(); });
    dlg->action(QStringLiteral("Export inspection list to Excel"))->trigger();
    // Clicked while the worker is still blocked, so the cancel is seen before any row is written.
    dlg->cancelButton()->click();
    held.release();
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.takeFirst().first().toInt(), int(ReportExport::Result::Cancelled));
    // A cancelled export leaves no partial file and does not open anything.
    QVERIFY(!QFile::exists(chosen));
    QVERIFY(opened.isEmpty());
    QVERIFY(!dlg->isBusy());
    QVERIFY(dlg->action(QStringLiteral("Print Report"))->isEnabled());

    // A file that cannot be written is told, by the window's prompter.
    chosen = m_dir.filePath(QStringLiteral("no/such/folder/list.csv"));
    // The folder does not exist under the temporary directory, so the file cannot be created.
    dlg->action(QStringLiteral("Export inspection list to CSV text file"))->trigger();
    QTRY_COMPARE(done.size(), 1);
    // The failure is reported through the window's prompter and still ends with a jobDone.
    QCOMPARE(m_prompter.texts(), QStringList{"Could not open file for export: " + chosen});
}

void TestListWindow::printsToPdf()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    auto dlg = open(pg);
    QTRY_VERIFY(!dlg->isBusy());
    const QString pdf =
        m_dir.filePath(pg ? QStringLiteral("list-pg.pdf") : QStringLiteral("list.pdf"));
    // Starts as Portrait so that the check below proves the window itself offers Landscape.
    QPageLayout::Orientation offered = QPageLayout::Portrait;
    // The hook plays the print dialog. It reads the orientation the window set and redirects
    // output to a Letter-sized PDF in the temporary folder.
    dlg->hooks().printDialog = [&](QPrinter &printer) {
        offered = printer.pageLayout().orientation();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        return true;
    };
    QSignalSpy done(dlg.get(), &CInspectionListGridDlg::jobDone);
    dlg->action(QStringLiteral("Print Report"))->trigger();
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(m_prompter.texts(), QStringList());
    // The orientation was captured before the hook changed anything, so it is the window's own
    // choice.
    QCOMPARE(offered, QPageLayout::Landscape);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // Every one of the 600 rows is printed, some twenty pages of them.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    // The pattern counts page objects while excluding the /Pages tree node, so the count is the
    // number of printed pages.
    const qsizetype pages = QString::fromLatin1(bytes).count(page);
    QVERIFY2(pages > 10 && pages < 40, qPrintable(QString::number(pages)));
    const QString keep = qEnvironmentVariable("HELIXOR_GRAB_DIR");
    // Only the SQLite run's PDF is kept, so the two backends do not overwrite one copy.
    if (!keep.isEmpty() && !pg)
        QFile::copy(pdf, QDir(keep).filePath(QStringLiteral("inspection-list.pdf")));

    // Cancelling the print dialog prints nothing.
    dlg->hooks().printDialog = [](QPrinter &) { return false; };
    // A cancelled dialog starts no job, so the window is not busy and no second jobDone follows.
    dlg->action(QStringLiteral("Print Report"))->trigger();
    QVERIFY(!dlg->isBusy());
    QCOMPARE(done.size(), 1);
}

void TestListWindow::queryAndShortcuts()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    auto dlg = open(pg);
    QTRY_VERIFY(!dlg->isBusy());
    bool offeredHydro = true;
    // The hook stands in for the query screen. It edits the filter in place, and returning true
    // asks for a re-read.
    dlg->hooks().runQuery = [&](InspectionSearchFilter &filter, const InspectionQueryChoices &c,
                                bool hydro) {
        offeredHydro = hydro;
        // The fixture inserted a single customer, so the query screen is offered one.
        [&] { QCOMPARE(c.customers.size(), 1); }();
        filter.serialNumber = QStringLiteral("LW059_");
        return true;
    };
    dlg->action(QStringLiteral("Query"))->trigger();
    QTRY_VERIFY(!dlg->isBusy());
    // The inspection list opens the query without the hydro part.
    QVERIFY(!offeredHydro);
    QCOMPARE(dlg->totalLabel()->text(),
             QStringLiteral("Total Records: 10, Filter: Serial# = LW059_"));
    // A cancelled query keeps the list.
    dlg->hooks().runQuery = [](InspectionSearchFilter &filter, const InspectionQueryChoices &,
                               bool) {
        // The hook changes the filter even though it cancels. The list is not re-read, but the
        // change remains in the filter and shows in the next label.
        filter.serialNumber = QStringLiteral("changed");
        return false;
    };
    // Cancelling the query starts no re-read, so the window is not busy straight after.
    dlg->action(QStringLiteral("Query"))->trigger();
    QVERIFY(!dlg->isBusy());
    // Today's inspections: none (the fixture's are years old); the serial entry stays.
    dlg->action(QStringLiteral("Show inspections from today"))->trigger();
    // The shortcut keeps the serial entry and adds a date bound of today. No fixture row
    // qualifies, so the total is zero.
    QTRY_VERIFY(!dlg->isBusy());
    QVERIFY(dlg->totalLabel()->text().startsWith(
        QStringLiteral("Total Records: 0, Filter: Serial# = changed and Inspection Date >= '")));
    // With no rows there is nothing to delete, so the command is disabled.
    QVERIFY(!dlg->action(QStringLiteral("Delete Record"))->isEnabled());
    // The shared filter is set directly; "Show all inspections" then drops only the date bound.
    m_filter.serialNumber = QStringLiteral("LW059_");
    dlg->action(QStringLiteral("Show all inspections"))->trigger();
    QTRY_VERIFY(!dlg->isBusy());
    QCOMPARE(dlg->totalLabel()->text(),
             QStringLiteral("Total Records: 10, Filter: Serial# = LW059_"));
}

// QTEST_MAIN creates the application the widgets need and runs every slot. The .moc include
// supplies the meta-object code for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestListWindow)
#include "tst_listwindow.moc"
