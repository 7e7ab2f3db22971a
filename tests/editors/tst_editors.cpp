/*
 * Exercises the reference-data editors on the embedded database and, where a server is available,
 * on PostgreSQL: customer and inspector merges, the customer, selection-value and shop editors,
 * inspector selection, the admin password gate and shipment entry. Each backend-parametrised test
 * reads the bool "pg" row that backendColumn declares, takes the shared connection through db()
 * and lets HELIXOR_SKIP_WITHOUT_PG skip the server row. Every test shares one ScriptedPrompter: it
 * is cleared before the call under test, optionally scripted with Yes/No answers, and its recorded
 * texts are then compared. initTestCase must run first, since db() goes through m_dbs; the
 * connections live for the whole run, so tests create distinctly named rows and count only those,
 * or compare a count taken before and after.
 */
#include "database/DatabaseFixture.h"

#include "editors/AdminPassword.h"
#include "editors/MergeItems.h"
#include "editors/ReferenceEditors.h"
#include "editors/SelectionValueEditor.h"
#include "editors/ShipmentEntry.h"
#include "editors/ShopSelection.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QtTest>

using namespace helixor;
using namespace helixor::test;

// The reference data editors on the embedded database and on PostgreSQL.
class TestEditors : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // This slot and every other one that calls backendColumn gets one row per backend that
    // addBackendRows adds, so the paired test runs once per backend.
    void mergeCustomersMovesEveryInspection_data() { backendColumn(); }
    void mergeCustomersMovesEveryInspection();
    void mergeInspectorsMovesTheirTestsOnly_data() { backendColumn(); }
    void mergeInspectorsMovesTheirTestsOnly();
    // mergeRefusals, failedMergeChangesNothing and adminPassword use only the embedded database
    // (db(false)); the first and last have their own tables.
    void mergeRefusals_data();
    void mergeRefusals();
    void failedMergeChangesNothing();
    void customerEditor_data() { backendColumn(); }
    void customerEditor();
    void inspectorSelectionAddsNewNames_data() { backendColumn(); }
    void inspectorSelectionAddsNewNames();
    void selectionValues_data() { backendColumn(); }
    void selectionValues();
    void adminPassword_data();
    void adminPassword();
    void shopSelection_data() { backendColumn(); }
    void shopSelection();
    void shipmentFindsTheLatestTest_data() { backendColumn(); }
    void shipmentFindsTheLatestTest();
    void shipmentStampsTheListedRecords_data() { backendColumn(); }
    void shipmentStampsTheListedRecords();

private:
    // Declares the "pg" column that each backend test reads with QFETCH before deciding whether to
    // skip; addBackendRows then adds the rows under it.
    static void backendColumn()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    // Returns a reference owned by BackendDatabases, so it is valid only after initTestCase has
    // created m_dbs.
    CHelixorODBCDatabase &db(bool pg) { return m_dbs->get(pg); }
    qint64 customer(CHelixorODBCDatabase &d, const QString &name);
    qint64 inspector(CHelixorODBCDatabase &d, const QString &name);
    qint64 inspection(CHelixorODBCDatabase &d, qint64 customer, qint64 inspector,
                      qint64 dataEntryBy = 0);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    ScriptedPrompter m_prompter;
    std::unique_ptr<BackendDatabases> m_dbs;
};

void TestEditors::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("s.reg")));
    m_dbs = std::make_unique<BackendDatabases>(*m_settings, m_prompter);
}

// Adds through the editor rather than raw SQL, so the row passes the editor's own checks; the
// seven empty values after the name fill the rest of the field list. On refusal the editor returns
// -1, as customerEditor shows.
qint64 TestEditors::customer(CHelixorODBCDatabase &d, const QString &name)
{
    return CCustomerEditor(&d, m_prompter).add({name, {}, {}, {}, {}, {}, {}, {}});
}

// Every inspector made here gets the same fixed form number, so tests tell them apart by name and
// id only.
qint64 TestEditors::inspector(CHelixorODBCDatabase &d, const QString &name)
{
    return CInspectorEditor(&d, m_prompter).add({name, QStringLiteral("PSI-1")});
}

// Inserts directly with SQL, pointing CalibrationRecordID at the database's blank calibration
// record; dataEntryBy defaults to 0. The new id comes from insertReturningId and callers check it
// is positive.
qint64 TestEditors::inspection(CHelixorODBCDatabase &d, qint64 customer, qint64 inspector,
                               qint64 dataEntryBy)
{
    return d.insertReturningId(
        QStringLiteral("INSERT INTO InspectionRecords (CustomerID, InspectedByID, DataEntryByID, "
                       "CalibrationRecordID, SerialNumber, IsDeleted) VALUES (?, ?, ?, ?, 'S', 0)"),
        {customer, inspector, dataEntryBy, d.blankCalibrationRecordId()});
}

void TestEditors::mergeCustomersMovesEveryInspection()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &d = db(pg);
    // Three spellings of one customer plus an unrelated one; a and b are merged into c, and
    // "other" shows the merge does not touch unrelated rows.
    const qint64 a = customer(d, QStringLiteral("Acme")), b = customer(d, QStringLiteral("ACME")),
                 c = customer(d, QStringLiteral("Acme Inc.")),
                 other = customer(d, QStringLiteral("Other"));
    const qint64 who = inspector(d, QStringLiteral("Merge Tester"));
    // a owns two inspections and b, c and other one each, so after the merge c must own 2 + 1 + 1
    // = 4 and other still exactly 1.
    for (qint64 owner : {a, a, b, c, other})
        QVERIFY(inspection(d, owner, who) > 0);

    // Cleared so the count check below sees only what the merge itself showed; a successful merge
    // must show nothing.
    m_prompter.clear();
    QVERIFY(MergeItems::merge(&d, MergeMode::Customers, {a, b}, c, m_prompter));
    QCOMPARE(m_prompter.count(), 0);
    QCOMPARE(count(d, QStringLiteral("InspectionRecords WHERE CustomerID = ?"), {c}), 4);
    QCOMPARE(count(d, QStringLiteral("InspectionRecords WHERE CustomerID IN (?, ?)"), {a, b}), 0);
    QCOMPARE(count(d, QStringLiteral("InspectionRecords WHERE CustomerID = ?"), {other}), 1);
    // Sources are kept but marked IsDeleted = 1, while the target stays visible.
    QCOMPARE(count(d, QStringLiteral("Customers WHERE IsDeleted = 1 AND ID IN (?, ?)"), {a, b}), 2);
    QCOMPARE(count(d, QStringLiteral("Customers WHERE IsDeleted = 0 AND ID = ?"), {c}), 1);
    // The hidden sources must no longer be offered as merge candidates.
    const QList<MergeItem> left = MergeItems::candidates(&d, MergeMode::Customers);
    QVERIFY(std::none_of(left.begin(), left.end(),
                         [&](const MergeItem &i) { return i.id == a || i.id == b; }));
}

void TestEditors::mergeInspectorsMovesTheirTestsOnly()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &d = db(pg);
    const qint64 owner = customer(d, QStringLiteral("Inspector merge owner"));
    const qint64 from = inspector(d, QStringLiteral("J. Smith")),
                 to = inspector(d, QStringLiteral("John Smith"));
    // The same inspector both inspected and entered the data, so the test can tell which of the
    // two columns the merge rewrites.
    const qint64 test = inspection(d, owner, from, from);
    QVERIFY(test > 0);
    // Points the blank calibration record, which every inspection() call references, at the source
    // inspector, so the merge must also reach CalibrationRecords.
    QVERIFY(d.exec(QStringLiteral("UPDATE CalibrationRecords SET InspectedByID = ? WHERE ID = ?"),
                   {from, d.blankCalibrationRecordId()}));
    // A hydro test by the source inspector, to show the merge rewrites TestedByID as well.
    QVERIFY(d.insertReturningId(QStringLiteral("INSERT INTO HydroRecords (TestedByID) VALUES (?)"),
                                {from}) > 0);

    QVERIFY(MergeItems::merge(&d, MergeMode::Inspectors, {from}, to, m_prompter));
    QCOMPARE(count(d, QStringLiteral("InspectionRecords WHERE ID = ? AND InspectedByID = ?"),
                   {test, to}),
             1);
    // Who entered the data stays who it was.
    QCOMPARE(count(d, QStringLiteral("InspectionRecords WHERE ID = ? AND DataEntryByID = ?"),
                   {test, from}),
             1);
    // No calibration or hydro row keeps the source id, and the single hydro row now belongs to the
    // target.
    QCOMPARE(count(d, QStringLiteral("CalibrationRecords WHERE InspectedByID = ?"), {from}), 0);
    QCOMPARE(count(d, QStringLiteral("HydroRecords WHERE TestedByID = ?"), {from}), 0);
    QCOMPARE(count(d, QStringLiteral("HydroRecords WHERE TestedByID = ?"), {to}), 1);
    // As with customers, the merged inspector is kept but marked deleted.
    QCOMPARE(count(d, QStringLiteral("Inspectors WHERE ID = ? AND IsDeleted = 1"), {from}), 1);
}

// Each row is one input that merge must refuse with exactly one message; mode is stored as an int
// and cast back to MergeMode in the test.
void TestEditors::mergeRefusals_data()
{
    QTest::addColumn<QList<qint64>>("sources");
    QTest::addColumn<qint64>("target"); // 0: none selected
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no target") << QList<qint64>{1} << qint64(0) << int(MergeMode::Customers)
                               << "Please select one target item to merge items into.";
    QTest::newRow("no source") << QList<qint64>{} << qint64(2) << int(MergeMode::Customers)
                               << "Please select at least one item to merge into the target item.";
    // Identical source and target are refused under the inspector mode too, not just for
    // customers.
    QTest::newRow("same") << QList<qint64>{2} << qint64(2) << int(MergeMode::Inspectors)
                          << "The source and the target item cannot be the same.";
    // Selection values cannot be merged at all, whatever the ids.
    QTest::newRow("selection values")
        << QList<qint64>{1} << qint64(2) << int(MergeMode::SelectionValues)
        << "This mode is not supported.";
}

void TestEditors::mergeRefusals()
{
    QFETCH(QList<qint64>, sources);
    QFETCH(qint64, target);
    QFETCH(int, mode);
    QFETCH(QString, message);
    CHelixorODBCDatabase &d = db(false);
    // Taken before the call so the later check is relative and holds whatever hidden customers
    // earlier tests left behind.
    const qint64 before = count(d, QStringLiteral("Customers WHERE IsDeleted = 1"));
    m_prompter.clear();
    // A zero target becomes std::nullopt, the "nothing selected" case.
    QVERIFY(!MergeItems::merge(&d, MergeMode(mode), sources,
                               target ? std::optional<qint64>(target) : std::nullopt, m_prompter));
    // Exactly one message equal to the row's text; an extra prompt fails the comparison.
    QCOMPARE(m_prompter.texts(), QStringList{message});
    // A refused merge must hide no customer.
    QCOMPARE(count(d, QStringLiteral("Customers WHERE IsDeleted = 1")), before);
}

void TestEditors::failedMergeChangesNothing()
{
    // The second source cannot be hidden: the first source's merge is undone with it.
    CHelixorODBCDatabase &d = db(false);
    const qint64 a = customer(d, QStringLiteral("Rollback A")),
                 b = customer(d, QStringLiteral("Rollback B")),
                 c = customer(d, QStringLiteral("Rollback C"));
    const qint64 who = inspector(d, QStringLiteral("Rollback inspector"));
    QVERIFY(inspection(d, a, who) > 0 && inspection(d, b, who) > 0);
    // The trigger aborts any IsDeleted update on b only, so hiding a can succeed and the failure
    // comes part way through. The id is put into the text with arg because SQLite does not allow
    // bound parameters inside a trigger body.
    QVERIFY(d.exec(QStringLiteral("CREATE TRIGGER refuse_hide BEFORE UPDATE OF IsDeleted ON "
                                  "Customers WHEN NEW.ID = %1 BEGIN SELECT RAISE(ABORT, "
                                  "'refused'); END")
                       .arg(b)));
    m_prompter.clear();
    QVERIFY(!MergeItems::merge(&d, MergeMode::Customers, {a, b}, c, m_prompter));
    // Dropped right after the merge so the trigger does not outlive this test on the shared
    // embedded connection.
    QVERIFY(d.exec(QStringLiteral("DROP TRIGGER refuse_hide")));
    QVERIFY(m_prompter.lastText().startsWith(QStringLiteral("The entries could not be merged")));
    // Both sources still own their one inspection and stay visible: the work done for a was undone
    // along with the failure for b.
    QCOMPARE(count(d, QStringLiteral("InspectionRecords WHERE CustomerID = ?"), {a}), 1);
    QCOMPARE(count(d, QStringLiteral("InspectionRecords WHERE CustomerID = ?"), {b}), 1);
    QCOMPARE(count(d, QStringLiteral("Customers WHERE IsDeleted = 0 AND ID IN (?, ?)"), {a, b}), 2);
}

void TestEditors::customerEditor()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &d = db(pg);
    CCustomerEditor editor(&d, m_prompter);
    m_prompter.clear();
    // A name of spaces only counts as blank: add returns -1 and shows the one message.
    QCOMPARE(editor.add({QStringLiteral("   "), {}, {}, {}, {}, {}, {}, {}}), -1);
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("The Name field cannot be blank.")});

    // The surrounding spaces are expected to be trimmed before storing, and the apostrophe checks
    // that quoting survives the round trip.
    const qint64 id =
        editor.add({QStringLiteral("  Dive O'Shop  "), QStringLiteral("1 Pier"),
                    QStringLiteral("Kona"), QStringLiteral("HI"), QStringLiteral("96740"),
                    QStringLiteral("555"), QStringLiteral("a@b.c"), QStringLiteral("C-9")});
    QVERIFY(id > 0);
    // Reads the editor's rows again on every call, so it reflects the latest add, update or
    // remove; an empty optional means the id is no longer listed.
    auto find = [&] {
        for (const CustomerRow &r : editor.rows())
            if (r.id == id)
                return std::optional<CustomerRow>(r);
        return std::optional<CustomerRow>();
    };
    QCOMPARE(find()->fields.name, QStringLiteral("Dive O'Shop"));
    QCOMPARE(find()->fields.certification, QStringLiteral("C-9"));
    // Starts from the stored fields so update receives a full record in which only the email
    // changes.
    CustomerFields changed = find()->fields;
    changed.email = QStringLiteral("new@b.c");
    QVERIFY(editor.update(id, changed));
    QCOMPARE(find()->fields.email, QStringLiteral("new@b.c"));

    // An inspection for this customer, with inspector 0, to show what removal does to records that
    // refer to it.
    const qint64 test = inspection(d, id, 0);
    m_prompter.clear();
    // The scripted No answers the delete confirmation, so remove must return false and the row
    // must stay.
    m_prompter.script({ScriptedPrompter::Answer::No});
    QVERIFY(!editor.remove(id));
    QVERIFY(find());
    m_prompter.script({ScriptedPrompter::Answer::Yes});
    QVERIFY(editor.remove(id));
    // The confirmation quotes the trimmed name as stored.
    QCOMPARE(m_prompter.lastText(),
             QStringLiteral("Are you sure you want to delete customer 'Dive O'Shop'?"));
    QVERIFY(!find());
    // The inspection still names the removed customer's id: removal neither deletes nor reassigns
    // the records that refer to it.
    QCOMPARE(
        count(d, QStringLiteral("InspectionRecords WHERE ID = ? AND CustomerID = ?"), {test, id}),
        1);

    m_prompter.clear();
    // With no database the editor refuses before doing anything and shows the closed-database
    // text.
    CCustomerEditor closed(nullptr, m_prompter);
    QCOMPARE(closed.add({QStringLiteral("X"), {}, {}, {}, {}, {}, {}, {}}), -1);
    QCOMPARE(m_prompter.texts(), QStringList{EditorTexts::databaseClosed()});
}

void TestEditors::inspectorSelectionAddsNewNames()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &d = db(pg);
    const qint64 known = inspector(d, QStringLiteral("Known Operator"));
    m_prompter.clear();
    // A known name resolves to its existing id; the unknown supervisor name is inserted, giving a
    // new id distinct from the inspector's.
    const auto ids = selectInspectors(&d, QStringLiteral("Known Operator"),
                                      QStringLiteral("Brand New O'Supervisor"), m_prompter);
    QVERIFY(ids);
    QCOMPARE(ids->inspectorId, known);
    QVERIFY(ids->supervisorId > 0 && ids->supervisorId != known);
    // The new name is stored once, apostrophe intact.
    QCOMPARE(count(d, QStringLiteral("Inspectors WHERE Name = ? AND IsDeleted = 0"),
                   {QStringLiteral("Brand New O'Supervisor")}),
             1);
    // Selected again: found, not added twice.
    QCOMPARE(
        selectInspectors(&d, QStringLiteral("Brand New O'Supervisor"), std::nullopt, m_prompter)
            ->inspectorId,
        ids->supervisorId);
    // A blank inspector name is refused with the first message.
    QVERIFY(!selectInspectors(&d, QStringLiteral(" "), std::nullopt, m_prompter));
    // An empty supervisor string is refused, unlike std::nullopt above, which means no supervisor
    // was given.
    QVERIFY(!selectInspectors(&d, QStringLiteral("A"), QStringLiteral(""), m_prompter));
    QCOMPARE(m_prompter.texts(),
             QStringList({QStringLiteral("Please enter the inspector name, this field is "
                                         "mandatory and cannot be blank."),
                          QStringLiteral("Please enter the supervisor name, this field is "
                                         "mandatory and cannot be blank.")}));
}

void TestEditors::selectionValues()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &d = db(pg);
    CSelectionValueEditor editor(&d, m_prompter);
    const int m = CSelectionValueEditor::kManufacturers;
    const QList<SelectionValueRow> rows = editor.rows(m);
    // A value from the predefined manufacturer list; the test needs it present in every backend's
    // seed data.
    const auto luxfer = std::find_if(rows.begin(), rows.end(), [](const SelectionValueRow &r) {
        return r.text == QStringLiteral("Luxfer");
    });
    QVERIFY(luxfer != rows.end());
    m_prompter.clear();
    // canEdit itself shows the refusal message; together with the three calls after it, these give
    // the four texts compared below.
    QVERIFY(!editor.canEdit(m, QStringLiteral("Luxfer")));
    QVERIFY(!editor.remove(m, {*luxfer}));
    // {-1, newValueText()} is the placeholder row for a new entry; adding a name the predefined
    // list already holds is refused with -1.
    QCOMPARE(
        editor.finishEdit(m, {-1, CSelectionValueEditor::newValueText()}, QStringLiteral("Faber")),
        -1);
    QCOMPARE(editor.finishEdit(m, {-1, CSelectionValueEditor::newValueText()}, QStringLiteral(" ")),
             -1);
    QCOMPARE(m_prompter.texts(),
             QStringList({QStringLiteral("Cannot modify a pre-defined manufacturer name."),
                          QStringLiteral("Cannot delete a pre-defined manufacturer name."),
                          QStringLiteral("This is a predefined manufacturer name which should "
                                         "have been defined already."),
                          QStringLiteral("The value cannot be blank.")}));
    // None of the refused calls changed the list.
    QCOMPARE(editor.rows(m), rows);

    // A manufacturer of the shop's own can be added, changed and deleted; so can any other value.
    const qint64 id = editor.finishEdit(m, {-1, CSelectionValueEditor::newValueText()},
                                        QStringLiteral(" Norris "));
    // The spaces around the new name are trimmed, so canEdit is asked with the bare name.
    QVERIFY(id > 0);
    QVERIFY(editor.canEdit(m, QStringLiteral("Norris")));
    QCOMPARE(editor.finishEdit(m, {id, QStringLiteral("Norris")}, QStringLiteral("Norris Inc.")),
             id);
    // Rows are read back with the renamed value last, after the seeded ones.
    QCOMPARE(editor.rows(m).last().text, QStringLiteral("Norris Inc."));
    QVERIFY(editor.remove(m, {{id, QStringLiteral("Norris Inc.")}}));
    // After removal the list equals the snapshot taken at the start.
    QCOMPARE(editor.rows(m), rows);
    // The fixed page tables: the test pins how many pages there are and the value type of the
    // second page in the other list.
    QCOMPARE(CSelectionValueEditor::pages(true).size(), 16);
    QCOMPARE(CSelectionValueEditor::pages(false).at(1).valueType, 6);
}

void TestEditors::adminPassword_data()
{
    QTest::addColumn<QString>("stored");  // empty: no password row
    QTest::addColumn<QString>("entered"); // "<cancel>": the dialog was cancelled
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("told");
    // No stored password: access is granted without asking and without a message.
    QTest::newRow("no password") << ""
                                 << "<cancel>" << true << false;
    QTest::newRow("right") << "s3cret"
                           << "s3cret" << true << false;
    // Wrong text or cancel is refused; only the wrong text also shows the incorrect-password
    // message.
    QTest::newRow("wrong") << "s3cret"
                           << "s3cre" << false << true;
    QTest::newRow("cancelled") << "s3cret"
                               << "<cancel>" << false << false;
    // The stored value may be plain or hashed; with the hash, a match that differs only in case is
    // still refused.
    QTest::newRow("hashed right") << AdminPassword::hashed("s3cret") << "s3cret" << true << false;
    QTest::newRow("hashed wrong") << AdminPassword::hashed("s3cret") << "S3cret" << false << true;
}

void TestEditors::adminPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, entered);
    QFETCH(bool, allowed);
    QFETCH(bool, told);
    CHelixorODBCDatabase &d = db(false);
    const QString name =
        CHelixorODBCDatabase::settingName(CHelixorODBCDatabase::DeleteButtonPassword);
    // Removed first so each row starts without the setting and only inserts it when stored is
    // non-empty.
    QVERIFY(d.exec(QStringLiteral("DELETE FROM Settings WHERE Name = ?"), {name}));
    if (!stored.isEmpty())
        QVERIFY(d.exec(QStringLiteral("INSERT INTO Settings (Name, Val) VALUES (?, ?)"),
                       {name, stored}));
    // Counts calls to the prompt callback: one when a password is stored, none otherwise.
    int asked = 0;
    m_prompter.clear();
    const bool result = AdminPassword::allow(
        &d,
        [&]() -> std::optional<QString> {
            ++asked;
            // The "<cancel>" marker becomes std::nullopt, as a cancelled dialog would.
            return entered == u"<cancel>" ? std::nullopt : std::optional<QString>(entered);
        },
        m_prompter);
    QCOMPARE(result, allowed);
    QCOMPARE(asked, stored.isEmpty() ? 0 : 1);
    QCOMPARE(m_prompter.texts(),
             told ? QStringList{AdminPassword::incorrectMessage()} : QStringList());
    // Removed again so the setting does not outlive this row on the shared connection.
    QVERIFY(d.exec(QStringLiteral("DELETE FROM Settings WHERE Name = ?"), {name}));
}

void TestEditors::shopSelection()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &d = db(pg);
    CShopSelection shops(&d, m_prompter);
    const ShopFields fields{QStringLiteral("Harbor Test Shop"),
                            QStringLiteral("1 Dock St"),
                            QStringLiteral("Unit 2"),
                            QStringLiteral("Portland"),
                            QStringLiteral("ME"),
                            QStringLiteral("04101"),
                            QStringLiteral("555-0100"),
                            QStringLiteral("shop@example.com"),
                            QStringLiteral("HTS"),
                            QStringLiteral("R123")};
    const qint64 id = shops.add(fields);
    QVERIFY(id > 0);
    ShopFields changed = fields;
    changed.phone = QStringLiteral("555-0199");
    // The changed phone is what accept must carry into the settings below.
    QVERIFY(shops.update(id, changed));
    // accept writes the chosen shop into the settings store and makes it the database's current
    // shop.
    QVERIFY(shops.accept(id, *m_settings));
    const ShopInformation info = ShopInformation::load(*m_settings);
    QCOMPARE(info.shopId, int(id));
    QCOMPARE(info.shopName, fields.name);
    // The loaded city-state-zip value is expected to equal the city field alone.
    QCOMPARE(info.shopCityStateZip, fields.city);
    QCOMPARE(info.shopPhoneNumber, changed.phone);
    QCOMPARE(info.rin, fields.rin);
    QCOMPARE(d.currentShopId(), int(id));

    m_prompter.clear();
    m_prompter.script({ScriptedPrompter::Answer::Yes});
    // With Yes scripted, remove deletes the shop after the confirmation quoting its name, and
    // shops() no longer lists it.
    QVERIFY(shops.remove({id, changed}));
    QCOMPARE(m_prompter.lastText(),
             QStringLiteral("Are you sure that you want to delete shop 'Harbor Test Shop'?"));
    const QList<ShopRow> left = shops.shops();
    QVERIFY(std::none_of(left.begin(), left.end(), [&](const ShopRow &r) { return r.id == id; }));
}

namespace
{
// One factory test of an item: a calibration record naming the item's serial numbers and an
// inspection record under the serial number that was tested.
qint64 factoryTest(CHelixorODBCDatabase &d, const QString &unit, const QString &probe,
                   const QString &standard, const QString &tested, const QDateTime &when)
{
    // Only the three serial numbers are set; the other calibration columns keep their defaults.
    const qint64 calibration = d.insertReturningId(
        QStringLiteral("INSERT INTO CalibrationRecords (UnitSerialNumber, ProbeSerialNo, "
                       "CalStdSerialNo, IsDeleted) VALUES (?, ?, ?, 0)"),
        {unit, probe, standard});
    // tested decides which serial number the inspection record is filed under, so a probe test can
    // be filed under the probe's number.
    return d.insertReturningId(
        QStringLiteral("INSERT INTO InspectionRecords (CalibrationRecordID, SerialNumber, "
                       "InspectionDate, Comments, IsDeleted) VALUES (?, ?, ?, 'tested', 0)"),
        {calibration, tested, d.toDb(when)});
}
} // namespace

void TestEditors::shipmentFindsTheLatestTest()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &d = db(pg);
    // Two tests of the same unit; second is the later one and must win.
    const QDateTime first(QDate(2026, 3, 1), QTime(9, 0)), second(QDate(2026, 6, 1), QTime(9, 0));
    QVERIFY(factoryTest(d, "U-1", "P-1", "C-1", "U-1", first) > 0);
    const qint64 retest = factoryTest(d, "U-1", "P-2", "C-2", "U-1", second);
    // A unit whose test is filed under its probe number, with an apostrophe to check quoting.
    const qint64 probe = factoryTest(d, "U-9", "P'7", "C-3", "P'7", first);
    CShipmentEntry entry(&d, m_prompter);
    m_prompter.clear();
    // Looking up the unit finds the later of its two records.
    QVERIFY(entry.addSerial(QStringLiteral("U-1"), CShipmentEntry::MainUnit));
    QCOMPARE(entry.rows().last().id, retest);
    QCOMPARE(entry.rows().last().testDate.date(), second.date());
    QVERIFY(entry.addSerial(QStringLiteral("P'7"), CShipmentEntry::Probe));
    QCOMPARE(entry.rows().last().id, probe);
    QCOMPARE(entry.rows().last().serial, QStringLiteral("P'7"));
    QCOMPARE(m_prompter.count(), 0);
    // The same item again, and a serial number under the wrong type.
    QVERIFY(!entry.addSerial(QStringLiteral("U-1"), CShipmentEntry::MainUnit));
    // Asked for as a main unit, the probe number is not found even though a record carries it: the
    // chosen type decides which serial is matched.
    QVERIFY(!entry.addSerial(QStringLiteral("P'7"), CShipmentEntry::MainUnit));
    QCOMPARE(m_prompter.texts(),
             QStringList({QStringLiteral("Record for serial number 'U-1' has been added already. "
                                         "Please make sure you don't have duplicate numbers."),
                          QStringLiteral("Could not find a record for this serial number. Please "
                                         "make sure that the serial number type is set correctly "
                                         "and that this item has been tested.")}));
    // Only the two accepted serials count; the refused ones were not added.
    QCOMPARE(entry.countText(), QStringLiteral("Records Currently Selected: 2"));
    // Removing row 0 drops the first serial added, leaving the probe's record.
    entry.removeRow(0);
    QCOMPARE(entry.rows().size(), 1);
    QCOMPARE(entry.rows().first().id, probe);
}

void TestEditors::shipmentStampsTheListedRecords()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &d = db(pg);
    const QDateTime when(QDate(2026, 5, 5), QTime(8, 0));
    const qint64 a = factoryTest(d, "S-1", "", "", "S-1", when);
    const qint64 b = factoryTest(d, "S-2", "", "", "S-2", when);
    CShipmentEntry entry(&d, m_prompter);
    m_prompter.clear();
    // With nothing listed, stamp returns -1 and writes nothing.
    QCOMPARE(entry.stamp(QDate(2026, 12, 14), QStringLiteral("Initial QC")), -1);
    QCOMPARE(m_prompter.texts(),
             QStringList{QStringLiteral("No shipment records entered to be updated.")});
    QVERIFY(entry.addSerial(QStringLiteral("S-1"), CShipmentEntry::MainUnit));
    QVERIFY(entry.addSerial(QStringLiteral("S-2"), CShipmentEntry::MainUnit));
    m_prompter.clear();
    // Returns how many records it updated, and reports the same count.
    QCOMPARE(entry.stamp(QDate(2026, 12, 14), QStringLiteral("Initial QC")), 2);
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Successfully updated 2 records.")});
    // Each listed record gets the date in LastHXDate and the text replacing its Comments.
    for (const qint64 id : {a, b}) {
        QSqlQuery q(d.connection());
        QVERIFY(d.select(q,
                         QStringLiteral("SELECT LastHXDate, Comments FROM InspectionRecords "
                                        "WHERE ID = ?"),
                         {id}) &&
                q.next());
        QCOMPARE(CHelixorODBCDatabase::dateFromDb(q.value(0)).date(), QDate(2026, 12, 14));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Initial QC"));
    }
    // A record that went away stops the stamping; the ones before it keep theirs.
    const qint64 c = factoryTest(d, "S-3", "", "", "S-3", when);
    // Starts a fresh list; S-1 was stamped above and is stamped again here.
    entry.removeAll();
    QVERIFY(entry.addSerial(QStringLiteral("S-1"), CShipmentEntry::MainUnit));
    QVERIFY(entry.addSerial(QStringLiteral("S-3"), CShipmentEntry::MainUnit));
    // Deleted after it was listed, so the list now names a record that no longer exists.
    QVERIFY(d.exec(QStringLiteral("DELETE FROM InspectionRecords WHERE ID = ?"), {c}));
    m_prompter.clear();
    // S-1 is stamped, then the missing record stops the run: the result is 1 and the message names
    // the missing id.
    QCOMPARE(entry.stamp(QDate(2026, 12, 15), QStringLiteral("Repair QC")), 1);
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Unable to find record #%1").arg(c)});
    QCOMPARE(count(d, QStringLiteral("InspectionRecords WHERE ID = ? AND Comments = ?"),
                   {a, QStringLiteral("Repair QC")}),
             1);
}

QTEST_GUILESS_MAIN(TestEditors)
#include "tst_editors.moc"
