// The inspection form against the shop database, on SQLite and PostgreSQL:
// every item of the three form kinds survives the data file and a save to and an
// open from the database; the owner's particulars reach the customer, the
// form number the inspector; the serial-number look-up copies an earlier
// description.
#include "../database/DatabaseFixture.h"

#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "forms/FormRecords.h"
#include "forms/InspectionFormCommand.h"
#include "forms/InspectionFormModel.h"
#include "forms/VipFormRules.h"
#include "records/InspectionRecordWorkflow.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QTest>

#include <memory>

using namespace helixor;
using namespace helixor::test;

namespace
{

using Kind = CPSIFormData::Kind;

// The column an item is also written to, or -1.
int columnOf(int item)
{
    using R = CInspectionRecords;
    // Items without a case return -1, and itemsRoundTrip then checks only the stored data file for
    // them, not a row column.
    switch (item) {
    case 6:
        return R::Volume;
    case 7:
        return R::Market;
    case 8:
        return R::Color;
    case 9:
        return R::WorkingPressure;
    case 10:
        return R::Material;
    case 11:
        return R::Valve;
    case 12:
        return R::Gas;
    case 13:
        return R::Boot;
    case 14:
        return R::Backpack;
    case 75:
        return R::ValveCover;
    case 95:
        return R::Agency;
    case 96:
        return R::Size;
    case 100:
        return R::CustomerTrackingNo;
    default:
        return -1;
    }
}

// A value no default has: texts with quotes and accents, answers and flags
// other than their defaults, a fixed sticker time.
void setTestValue(CPSIFormData &form, int item)
{
    // The item's kind decides which setter is used, matching how describe later reads it back.
    switch (CPSIFormData::kindOf(item)) {
    case Kind::Text:
        // The item number in the text makes each item's value distinct; quotes and an accented
        // letter test escaping and encoding.
        form.setText(item, QString::fromUtf8("it%1 O'Neil \"é\"").arg(item));
        break;
    case Kind::Int:
        // Radio items get 2 on odd numbers and -1 on even ones; other ints flip their default, 1
        // becoming 0 and anything else 1, so the value always differs from a fresh form's.
        if (InspectionFormModel::isRadioItem(item) ||
            VipFormRules::detailedRadioItems().contains(item))
            form.setIntValue(item, item % 2 ? 2 : -1);
        else
            form.setIntValue(item, CPSIFormData().intValue(item) == 1 ? 0 : 1);
        break;
    case Kind::Time:
        // A fixed base plus the item number, so each time item gets its own value.
        form.setTimeValue(item, 1700000000 + item);
        break;
    // Items of any other kind are left unset.
    default:
        break;
    }
}

// Renders one item as text for any kind, so a single QCOMPARE works whatever the item holds; other
// kinds give an empty string.
QString describe(const CPSIFormData &form, int item)
{
    switch (CPSIFormData::kindOf(item)) {
    case Kind::Text:
        return form.text(item);
    case Kind::Int:
        return QString::number(form.intValue(item));
    case Kind::Time:
        return QString::number(form.timeValue(item));
    default:
        return QString();
    }
}

// Fills the document fields that the save and the look-up rely on; callers pass a fresh serial so
// each run's records are distinct.
void fillRequired(CHelixorDoc &doc, const QString &serial)
{
    DocumentFields &f = doc.fields();
    f.serialNumber = serial;
    f.customerName = QStringLiteral("Harbour Dive Centre");
    f.inspectorName = QStringLiteral("J. Smith");
    f.manufacturer = QStringLiteral("Luxfer");
    f.inspectionStatus = 1;
}

} // namespace

class TestFormDatabase : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void itemsRoundTrip_data();
    void itemsRoundTrip();
    void ownerAndInspectorWrittenBack_data() { addBackends(); }
    void ownerAndInspectorWrittenBack();
    void lookupPreviousCylinder_data() { addBackends(); }
    void lookupPreviousCylinder();
    void listsComeFromTheDatabase_data() { addBackends(); }
    void listsComeFromTheDatabase();

private:
    static void addBackends()
    {
        QTest::addColumn<bool>("pg");
        addBackendRows();
    }
    // Builds BackendDatabases on first use, after initTestCase has set m_settings, and keeps it
    // for later tests.
    CHelixorODBCDatabase &database(bool pg)
    {
        if (!m_databases)
            m_databases = std::make_unique<BackendDatabases>(*m_settings, m_prompter);
        return m_databases->get(pg);
    }
    // A new document reset by OnNewDocument, so each one starts from the default form.
    std::unique_ptr<CHelixorDoc> newDoc()
    {
        auto doc = std::make_unique<CHelixorDoc>(*m_settings, m_prompter);
        doc->OnNewDocument();
        return doc;
    }

    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<BackendDatabases> m_databases;
    // Raised by each test to make serials and owner names distinct, since rows stay in the
    // databases across test rows.
    int m_serial = 0;
};

// Points the data directory into the temporary folder; ownerAndInspectorWrittenBack checks a
// customer folder is made there.
void TestFormDatabase::initTestCase()
{
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
    m_settings->writeString(QStringLiteral("Preferences"), QStringLiteral("Data Directory"),
                            m_dir.filePath(QStringLiteral("Data")));
}

void TestFormDatabase::itemsRoundTrip_data()
{
    QTest::addColumn<bool>("pg");
    QTest::addColumn<int>("item");
    for (bool pg : backends()) {
        // The main form's items, then those only the detailed and the
        // simplified forms show.
        QList<int> items = InspectionFormModel::shownItems();
        // Items 47 to 76, skipping 75, then 89 and 99, as the existing comment above lists.
        for (int item = 47; item <= 76; ++item) {
            if (item != 75)
                items << item;
        }
        items << 89 << 99;
        for (int item : items)
            QTest::addRow("%s item %d", pg ? "postgresql" : "sqlite", item) << pg << item;
    }
}

void TestFormDatabase::itemsRoundTrip()
{
    QFETCH(bool, pg);
    QFETCH(int, item);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    auto doc = newDoc();
    fillRequired(*doc, QStringLiteral("RT-%1").arg(++m_serial));
    setTestValue(doc->inspectionForm(), item);
    const QString expected = describe(doc->inspectionForm(), item);
    // The value must differ from a fresh form's, or the round trips below could pass without
    // storing anything.
    QVERIFY(expected != describe(CPSIFormData(), item));

    // The data file.
    QString error;
    // The data file route: Serialize to bytes, load them into a new document, and compare both the
    // item and the whole form.
    const QByteArray bytes = doc->Serialize(&error);
    QVERIFY2(!bytes.isEmpty(), qPrintable(error));
    auto fromFile = newDoc();
    QVERIFY2(fromFile->loadFromBytes(bytes, &error), qPrintable(error));
    QCOMPARE(describe(fromFile->inspectionForm(), item), expected);
    QVERIFY(fromFile->inspectionForm() == doc->inspectionForm());

    // The database: the stored data file, and the row's own column.
    m_prompter.clear();
    InspectionRecordWorkflow save(*doc, m_prompter);
    save.setDatabase(&db);
    save.setShopId(db.currentShopId());
    SaveToDatabaseOptions options;
    // The save runs with check turned off; if it fails, the prompter's texts are joined into the
    // failure message.
    options.check = false;
    QVERIFY2(save.SaveToDatabase(options), qPrintable(m_prompter.texts().join('\n')));
    auto opened = newDoc();
    InspectionRecordWorkflow open(*opened, m_prompter);
    open.setDatabase(&db);
    // The record id that the save stored in recordIds is used to open it again.
    QVERIFY(open.OpenFromDatabase(doc->recordIds.inspectionRecordID));
    QCOMPARE(describe(opened->inspectionForm(), item), expected);
    QVERIFY(opened->inspectionForm() == doc->inspectionForm());
    // Items mapped by columnOf must also appear in their own column, compared as text or as an int
    // rendered to text.
    const int column = columnOf(item);
    if (column >= 0) {
        CInspectionRecords row(db);
        QVERIFY(row.FindById(doc->recordIds.inspectionRecordID) && !row.IsEOF());
        QCOMPARE(CPSIFormData::kindOf(item) == Kind::Text ? row.text(column)
                                                          : QString::number(row.intValue(column)),
                 expected);
    }
}

void TestFormDatabase::ownerAndInspectorWrittenBack()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    CInspectors inspectors(db);
    // The inspector starts with another form number, so the later check shows the form's number
    // replaced it.
    QVERIFY(inspectors.Insert(QStringLiteral("K. Lund"), QStringLiteral("100"), 0) > 0);

    auto doc = newDoc();
    const QString owner = QStringLiteral("Owner %1 %2").arg(pg).arg(++m_serial);
    doc->fields().customerName = owner;
    doc->fields().inspectorName = QStringLiteral("K. Lund");
    // Zero means no customer yet, so the command must add one and report it through customerAdded.
    doc->customerID = 0;
    InspectionFormCommand command(*doc, *m_settings, m_prompter);
    command.setDatabase(&db);
    QList<std::pair<QString, int>> added;
    InspectionFormCommand::Hooks hooks;
    // Records every added customer; across both runs exactly one addition is expected.
    hooks.customerAdded = [&](const QString &name, int id) { added.append({name, id}); };
    // The panel's step stores the typed name first, without particulars.
    hooks.runSheet = [&](InspectionFormModel &model) {
        // The typed name has a trailing space in customerName; the stored customer is found under
        // the name without it.
        model.typeOwnerName(owner + QStringLiteral(" Ltd"));
        model.customerName = owner + QStringLiteral(" Ltd ");
        // Items 1 to 5 hold the owner's particulars; item 2 is read back as the city and item 5 as
        // the phone.
        const char *values[] = {"1 Quay St", "Portsmouth", "NH", "03801", "555-0101"};
        for (int item = 1; item <= 5; ++item)
            model.form.setText(item, QLatin1String(values[item - 1]));
        // This form number must reach both the inspector's row and the document.
        model.formNumber = QStringLiteral("PSI-42");
        return true;
    };
    command.setHooks(hooks);
    m_prompter.clear();
    QVERIFY(command.OpenInspectionForm());
    QCOMPARE(m_prompter.count(), 0);
    QVERIFY(doc->customerID > 0);
    QCOMPARE(added.size(), 1);
    QCOMPARE(added[0].second, doc->customerID);
    auto stored = readCustomerByName(&db, owner + QStringLiteral(" Ltd"));
    QVERIFY(stored);
    QCOMPARE(stored->id, doc->customerID);
    QCOMPARE(stored->city, QStringLiteral("Portsmouth"));
    QCOMPARE(stored->phone, QStringLiteral("555-0101"));
    QVERIFY(inspectors.FindByName(QStringLiteral("K. Lund"), 0) && !inspectors.IsEOF());
    QCOMPARE(inspectors.text(CInspectors::PSIInspectorNumber), QStringLiteral("PSI-42"));
    QCOMPARE(doc->inspectorFormNumber, QStringLiteral("PSI-42"));
    // Files are kept per customer by default: the new customer has a folder.
    QVERIFY(
        QDir(m_dir.filePath(QStringLiteral("Data/") + owner + QStringLiteral(" Ltd"))).exists());

    // Choosing the stored customer and changing the phone updates its row.
    hooks.runSheet = [&](InspectionFormModel &model) {
        // Choosing the stored customer must reload its particulars; returning false if the city is
        // missing makes the command fail.
        model.chooseCustomer(owner + QStringLiteral(" Ltd"));
        if (model.form.text(2) != QStringLiteral("Portsmouth"))
            return false;
        model.form.setText(5, QStringLiteral("555-0199"));
        return true;
    };
    command.setHooks(hooks);
    QVERIFY(command.OpenInspectionForm());
    // The second run updates the existing row: no new customer, new phone, address unchanged.
    QCOMPARE(added.size(), 1);
    stored = readCustomerByName(&db, owner + QStringLiteral(" Ltd"));
    QVERIFY(stored);
    QCOMPARE(stored->phone, QStringLiteral("555-0199"));
    QCOMPARE(stored->address, QStringLiteral("1 Quay St"));
}

void TestFormDatabase::lookupPreviousCylinder()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    const QString serial = QStringLiteral("LK-%1").arg(++m_serial);
    auto earlier = newDoc();
    fillRequired(*earlier, serial);
    earlier->fields().manufacturer = QStringLiteral("Catalina");
    earlier->fields().specification = QStringLiteral("DOT-3AL");
    earlier->fields().originalManufacturingDate = DateValue::fromDate(QDate(2001, 4, 1));
    earlier->fields().lastHydroDate = DateValue::fromDate(QDate(2020, 2, 1));
    CPSIFormData &form = earlier->inspectionForm();
    // Items copied by the look-up: pressure text, volume, agency and two flags.
    form.setText(9, QStringLiteral("207 BAR"));
    form.setText(6, QStringLiteral("80 cu ft"));
    form.setText(95, QStringLiteral("TC"));
    form.setIntValue(14, 1);
    form.setIntValue(75, 1);
    InspectionRecordWorkflow save(*earlier, m_prompter);
    save.setDatabase(&db);
    save.setShopId(db.currentShopId());
    SaveToDatabaseOptions options;
    options.check = false;
    QVERIFY(save.SaveToDatabase(options));

    auto doc = newDoc();
    doc->fields().serialNumber = serial;
    doc->fields().manufacturer = QStringLiteral("typed");
    const DocumentFields typed = doc->fields();
    const CPSIFormData typedForm = doc->inspectionForm();
    QList<PreviousInspection> offered;
    // A chooser returning -1 cancels: the look-up returns false and must leave the typed fields
    // and form untouched.
    auto cancel = [&](const QList<PreviousInspection> &rows) {
        offered = rows;
        return -1;
    };
    QVERIFY(!LookupPreviousCylinderData(&db, *doc, serial, cancel));
    QCOMPARE(offered.size(), 1);
    QCOMPARE(offered[0].manufacturer, QStringLiteral("Catalina"));
    QCOMPARE(offered[0].manufacturingDate.date(), QDate(2001, 4, 1));
    QVERIFY(doc->fields() == typed);
    QVERIFY(doc->inspectionForm() == typedForm);
    // An unknown serial or no database also gives false.
    QVERIFY(!LookupPreviousCylinderData(&db, *doc, QStringLiteral("NO-SUCH"), cancel));
    QVERIFY(!LookupPreviousCylinderData(nullptr, *doc, serial, cancel));

    // The form's General page reloads what the look-up copied, split.
    InspectionFormModel model(*doc, 0, &db);
    model.serialNumber = serial;
    // The chooser returns 0, the first offered record, whose data the model then shows.
    QVERIFY(
        model.lookupPreviousCylinder(*doc, [](const QList<PreviousInspection> &) { return 0; }));
    QCOMPARE(doc->fields().manufacturer, QStringLiteral("Catalina"));
    QCOMPARE(doc->fields().specification, QStringLiteral("DOT-3AL"));
    QCOMPARE(doc->fields().lastHydroDate.date(), QDate(2020, 2, 1));
    QCOMPARE(model.manufacturer, QStringLiteral("Catalina"));
    // The pressure text is split into its number, keeping the space, and a unit index.
    QCOMPARE(model.pressureText, QStringLiteral("207 "));
    QCOMPARE(model.pressureUnit, 1);
    QCOMPARE(model.form.text(6), QStringLiteral("80 cu ft"));
    QCOMPARE(model.form.text(95), QStringLiteral("TC"));
    QCOMPARE(model.form.intValue(14), 1);
    QCOMPARE(model.form.intValue(75), 1);
}

void TestFormDatabase::listsComeFromTheDatabase()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    CHelixorODBCDatabase &db = database(pg);
    CSelectionValues values(db);
    const QString gas = QStringLiteral("Nitrox %1").arg(++m_serial);
    // A value added under type 8 appears in that type's list only, not in type 1's.
    QVERIFY(values.Insert(8, gas) > 0);
    const FormLists lists = FormLists::read(&db);
    QVERIFY(lists.values[8].contains(gas));
    QVERIFY(!lists.values[1].contains(gas));
    // With no database every list is empty.
    const FormLists none = FormLists::read(nullptr);
    QVERIFY(none.customers.isEmpty() && none.values[8].isEmpty());
}

QTEST_GUILESS_MAIN(TestFormDatabase)
#include "tst_formdatabase.moc"
