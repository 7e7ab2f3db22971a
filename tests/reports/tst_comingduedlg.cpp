// The "Coming Due" window on a database file: the list is read off the window's thread and
// shown under its customers, a changed window reads it again, a cancelled read shows nothing,
// and the export writes the same CSV as the command line.
#include "../database/DatabaseFixture.h"

#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"
#include "reports/ui/CComingDueDlg.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace helixor;
using namespace helixor::test;

// The dialog under test reads one database file seeded once in initTestCase. Each test builds its
// own dialog through dialog(), so the four cylinders are shared between tests but the dialogs and
// their intervals are not.
class TestComingDueDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listsAndExports();
    void cancelled();
    void changedIntervalsReadAgain();

private:
    std::unique_ptr<CComingDueDlg> dialog();

    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<FreshDatabase> m_fresh;
    std::unique_ptr<CHelixorODBCDatabase> m_db;
};

void TestComingDueDlg::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.reg"));
    m_fresh = std::make_unique<FreshDatabase>(false);
    m_db = std::make_unique<CHelixorODBCDatabase>(*m_settings, m_prompter);
    QVERIFY(m_fresh->create());
    QVERIFY(m_fresh->open(*m_db));
    // Clearing the prompter after the database is opened leaves only the dialog's own prompts to
    // count, as listsAndExports expects none.
    m_prompter.clear();
    struct Cylinder {
        const char *customer, *serial;
        QDate inspected, lastHydro;
    };
    // Four cylinders for two customers, two each, so the tree's grouping by customer and the order
    // within one customer can both be checked.
    const Cylinder cylinders[] = {
        {"Reef & Wreck", "SN-1", {2025, 7, 1}, {2024, 1, 1}},
        {"Blue Water", "SN-2", {2026, 1, 10}, {2021, 7, 1}},
        {"Blue Water", "SN-3", {2026, 2, 1}, {2022, 1, 1}},
        {"Reef & Wreck", "SN-4", {2025, 6, 20}, {2024, 1, 1}},
    };
    CCustomersRecordset customers(*m_db);
    QHash<QString, qint64> ids;
    for (const Cylinder &c : cylinders) {
        const QString customer = QString::fromUtf8(c.customer);
        // A customer row is inserted only for its first cylinder; later cylinders reuse the ID
        // kept in ids, so each name gets one row.
        if (!ids.contains(customer)) {
            CCustomersRecordset::Data data;
            data.name = customer;
            ids[customer] = customers.Insert(data);
        }
        CInspectionRecords rs(*m_db);
        rs.AddNew();
        rs.setValue(CInspectionRecords::CustomerID, ids.value(customer));
        rs.setValue(CInspectionRecords::SerialNumber, QString::fromUtf8(c.serial));
        rs.setValue(CInspectionRecords::Manufacturer, QStringLiteral("Catalina"));
        rs.setValue(CInspectionRecords::InspectionDate, QDateTime(c.inspected, QTime(9, 0)));
        rs.setValue(CInspectionRecords::LastHydroDate, c.lastHydro.startOfDay());
        rs.setValue(CInspectionRecords::CalibrationRecordID, m_db->blankCalibrationRecordId() + 1);
        rs.setValue(CInspectionRecords::HydroRecordID, m_db->blankHydroRecordId());
        // A result of zero or less fails the whole setup, so no test runs on a partly filled file.
        QVERIFY(rs.InsertCurrent() > 0);
    }
}

std::unique_ptr<CComingDueDlg> TestComingDueDlg::dialog()
{
    // Every dialog starts from default intervals, so the test that edits intervals leaves the
    // other tests unaffected.
    auto dlg = std::make_unique<CComingDueDlg>(*m_db, RetestIntervals(), m_prompter);
    // Pinning today to 15 June 2026 keeps what is due independent of the day the tests run.
    dlg->hooks().today = [] { return QDate(2026, 6, 15); };
    return dlg;
}

void TestComingDueDlg::listsAndExports()
{
    auto dlg = dialog();
    // The spy is attached before show(), so a read that finishes quickly is still counted.
    QSignalSpy shown(dlg.get(), &CComingDueDlg::listShown);
    dlg->show(); // reads on first showing
    // The read runs off the window's thread, so the test waits up to ten seconds for the list.
    QVERIFY(shown.wait(10000));
    const auto *model = qobject_cast<QStandardItemModel *>(dlg->tree()->model());
    QVERIFY(model);
    // Blue Water sorts before Reef & Wreck. SN-3 is not due under the default intervals, so Blue
    // Water holds only SN-2, whose reason in column 7 is its hydro test.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->item(0)->text(), QStringLiteral("Blue Water"));
    QCOMPARE(model->item(0)->rowCount(), 1);
    QCOMPARE(model->item(0)->child(0, 0)->text(), QStringLiteral("SN-2"));
    QCOMPARE(model->item(0)->child(0, 7)->text(), QStringLiteral("Hydro"));
    QCOMPARE(model->item(1)->text(), QStringLiteral("Reef & Wreck"));
    QCOMPARE(model->item(1)->rowCount(), 2);
    // Within Reef & Wreck, SN-4 (inspected 20 June 2025) comes before SN-1 (inspected 1 July
    // 2025).
    QCOMPARE(model->item(1)->child(0, 0)->text(), QStringLiteral("SN-4"));
    QCOMPARE(model->item(1)->child(1, 0)->text(), QStringLiteral("SN-1"));
    QCOMPARE(dlg->statusLabel()->text(), QStringLiteral("3 cylinder(s) coming due"));

    const QString csv = m_dir.filePath("due.csv");
    // The file hook answers only for the csv suffix; any other suffix gets an empty path.
    dlg->hooks().chooseFile = [&](const QString &, const QString &, const QString &suffix) {
        return suffix == QLatin1String("csv") ? csv : QString();
    };
    dlg->exportCsv();
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.size(), 5); // headings, three cylinders, the empty tail
    QVERIFY(lines.at(0).startsWith("\xEF\xBB\xBF\"Customer\",\"Serial Number\""));
    QVERIFY(lines.at(1).startsWith("\"Blue Water\",\"SN-2\""));
    QCOMPARE(m_prompter.count(), 0);

    // A ten-day window from the pinned today reaches 25 June 2026, and only SN-4 stays in it.
    dlg->daysBox()->setValue(10);
    dlg->refresh();
    QVERIFY(shown.wait(10000));
    // The model pointer taken before the second read is still valid: that read refills the same
    // model.
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->item(0)->child(0, 0)->text(), QStringLiteral("SN-4"));
}

void TestComingDueDlg::cancelled()
{
    auto dlg = dialog();
    QSignalSpy shown(dlg.get(), &CComingDueDlg::listShown);
    // refresh() starts a read without the dialog being shown. Cancelling straight away must stop
    // the read before any list appears.
    dlg->refresh();
    dlg->cancelReading();
    QVERIFY(!dlg->isReading());
    QCOMPARE(dlg->statusLabel()->text(), QStringLiteral("Cancelled."));
    // Half a second without listShown confirms that the cancelled read delivered nothing.
    QVERIFY(!shown.wait(500));
    QVERIFY(dlg->cylinders().isEmpty());
}

void TestComingDueDlg::changedIntervalsReadAgain()
{
    auto dlg = dialog();
    QVERIFY(!dlg->intervalsButton()->isVisibleTo(dlg.get())); // nobody to edit them
    QSignalSpy shown(dlg.get(), &CComingDueDlg::listShown);
    // Setting this hook gives the dialog a way to edit intervals, so the button shows once the
    // dialog is visible. The hook returns a copy of the current intervals with hydroMonths raised
    // to 120.
    dlg->hooks().editIntervals = [](const RetestIntervals &current) {
        RetestIntervals changed = current;
        changed.hydroMonths = 120; // SN-2's hydro test is no longer due
        return std::optional<RetestIntervals>(changed);
    };
    dlg->show();
    QVERIFY(shown.wait(10000));
    QVERIFY(dlg->intervalsButton()->isVisible());
    // The current intervals go to the hook, the returned ones are kept, and another read starts;
    // the second wait catches that read.
    dlg->editIntervals();
    QVERIFY(shown.wait(10000));
    QCOMPARE(dlg->intervals().hydroMonths, 120);
    const auto *model = qobject_cast<QStandardItemModel *>(dlg->tree()->model());
    // With SN-2 no longer due, Blue Water has no cylinders left and drops out of the tree.
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->item(0)->text(), QStringLiteral("Reef & Wreck"));
}

QTEST_MAIN(TestComingDueDlg)
#include "tst_comingduedlg.moc"
