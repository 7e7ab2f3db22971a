// The inspection form's rules without windows: the working pressure, the
// radio answers and the condition mirror, which controls can be used, the
// depth buttons, Pass/Fail and the F3 sequence on a document.
#include "document/HelixorDoc.h"
#include "document/KTMeasurement.h"
#include "document/PSIFormData.h"
#include "forms/FormDepthTools.h"
#include "forms/InspectionFormCommand.h"
#include "forms/InspectionFormModel.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QTemporaryDir>
#include <QTest>

using namespace helixor;
using Control = InspectionFormModel::Control;

namespace
{

// Stands in for the depth gauge windows: what a user would have measured.
class RecordedTools : public FormDepthTools
{
public:
    // on is returned by available(). accept is returned by every probe and stands for the user
    // pressing OK or cancelling. calls records each probe that was opened, in order.
    bool on = true;
    bool accept = true;
    QStringList calls;
    bool available() const override { return on; }
    // The pit is added to the list even when accept is false. Whether it is kept therefore depends
    // on how the model treats the return value.
    bool openInternalProbe(CKTMeasurementList &list) override
    {
        calls << QStringLiteral("internal");
        CKTMeasurement pit;
        pit.value = 0.031;
        pit.location = 1;
        list.entries.append(pit);
        return accept;
    }
    bool openVideoProbe(CKTMeasurementList &list) override
    {
        calls << QStringLiteral("video");
        CKTMeasurement at;
        at.value = 90;
        at.type = 1;
        at.description = QStringLiteral("root crack");
        list.entries.append(at);
        return accept;
    }
    // The recorded text starts with a space because the model appends it to item 20. For example,
    // "ding near neck" becomes "ding near neck 0.020in at 3 o'clock".
    bool openExternalProbe(QString &recorded) override
    {
        calls << QStringLiteral("external");
        recorded = QStringLiteral(" 0.020in at 3 o'clock");
        return accept;
    }
};

// Builds one measurement. The summaries test shows what the codes mean: condition 0, 1 and 3 are
// labelled Isolated Pits, Line Corrosion and Dents, and location 0, 1 and 2 are Sidewall, Bottom
// and Crown.
CKTMeasurement pit(double inches, int condition, int location, const QString &description = {})
{
    CKTMeasurement m;
    m.value = inches;
    m.condition = condition;
    m.location = location;
    m.description = description;
    return m;
}

} // namespace

class TestFormModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pressureSplit_data();
    void pressureSplit();
    void pressureJoin_data();
    void pressureJoin();
    void unitChoiceReformatsAndMarksChanged();
    void confirmMarksUnansweredAndMirrorsCondition_data();
    void confirmMarksUnansweredAndMirrorsCondition();
    void enablingRules_data();
    void enablingRules();
    void depthButtonsUseTheTools();
    void summaries();
    void typingAnOwnerForgetsTheCustomer();
    void customerFolderNames_data();
    void customerFolderNames();
    void failSetsThreadingAndCondition_data();
    void failSetsThreadingAndCondition();
    void formOnDocument();
    void cancelChangesOnlyTheOpenedMark();
    void storedInspectionIsOnlyLookedAt();
    void refusedPanelKeepsTheFormClosed();

private:
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<CHelixorDoc> m_doc;
};

// Runs once for all tests. The data directory is pointed inside the temporary folder, so anything
// the command writes stays there. The settings last across tests, which is why
// failSetsThreadingAndCondition writes its preference again for every row.
void TestFormModel::initTestCase()
{
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
    m_settings->writeString(QStringLiteral("Preferences"), QStringLiteral("Data Directory"),
                            m_dir.filePath(QStringLiteral("Data")));
}

// Each test gets a new document, and the prompter is cleared so that prompt counts start at zero.
void TestFormModel::init()
{
    m_doc = std::make_unique<CHelixorDoc>(*m_settings, m_prompter);
    m_doc->OnNewDocument();
    m_prompter.clear();
}

// An upper-case PSI, BAR or KPA at the end is removed and sets unit 0, 1 or 2. For example, " 207
// BAR " becomes "207 ": the leading space goes and the space before the unit stays. With no unit,
// or with a lower-case one, both the text and the unit are left as they were.
void TestFormModel::pressureSplit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unitBefore");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("unit");
    QTest::newRow("psi") << "3000 PSI" << 1 << "3000 " << 0;
    QTest::newRow("bar") << " 207 BAR " << 0 << "207 " << 1;
    QTest::newRow("kpa") << "20700KPA" << 0 << "20700" << 2;
    QTest::newRow("no unit keeps the unit") << "3000" << 2 << "3000" << 2;
    QTest::newRow("lower case is no unit") << "3000 psi" << 1 << "3000 psi" << 1;
    QTest::newRow("empty") << "" << 1 << "" << 1;
}

// splitPressure changes both of its arguments in place.
void TestFormModel::pressureSplit()
{
    QFETCH(QString, text);
    QFETCH(int, unitBefore);
    int unit = unitBefore;
    InspectionFormModel::splitPressure(text, unit);
    QTEST(text, "number");
    QTEST(unit, "unit");
}

// The leading number is kept and followed by a space and the unit name. For example, " 450x" with
// unit 2 gives "450 KPA", text with no digits gives "0", and unit 7 has no name, so only the
// number is returned. "207 " joins back to "207 BAR", so splitting and then joining gives back the
// stored text.
void TestFormModel::pressureJoin_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("joined");
    QTest::newRow("bar") << "3000" << 1 << "3000 BAR";
    QTest::newRow("no digits") << "abc" << 0 << "0 PSI";
    QTest::newRow("stored text again") << "207 " << 1 << "207 BAR";
    QTest::newRow("leading number only") << " 450x" << 2 << "450 KPA";
    QTest::newRow("other unit") << "3000" << 7 << "3000";
}

void TestFormModel::pressureJoin()
{
    QFETCH(QString, text);
    QFETCH(int, unit);
    QTEST(InspectionFormModel::joinPressure(text, unit), "joined");
}

// Item 9 "207 BAR" loads as unit 1 with text "207 ", and cylinderDataChanged stays false. Choosing
// unit 2 rewrites the text to "207 KPA" and marks the cylinder data as changed. confirm then
// stores the joined value.
void TestFormModel::unitChoiceReformatsAndMarksChanged()
{
    m_doc->inspectionForm().setText(9, QStringLiteral("207 BAR"));
    InspectionFormModel model(*m_doc, 0, nullptr);
    QCOMPARE(model.pressureUnit, 1);
    QCOMPARE(model.pressureText, QStringLiteral("207 "));
    QVERIFY(!model.cylinderDataChanged);
    // Unchanged it is stored again as it was.
    InspectionFormModel same(*m_doc, 0, nullptr);
    same.confirm();
    QCOMPARE(same.form.text(9), QStringLiteral("207 BAR"));

    model.choosePressureUnit(2);
    QCOMPARE(model.pressureText, QStringLiteral("207 KPA"));
    QVERIFY(model.cylinderDataChanged);
    model.confirm();
    QCOMPARE(model.form.text(9), QStringLiteral("207 KPA"));

    // Choosing a listed pressure also takes its unit from the suffix, so "3000 PSI" sets unit 0.
    InspectionFormModel listed(*m_doc, 0, nullptr);
    listed.choosePressure(QStringLiteral("3000 PSI"));
    QCOMPARE(listed.pressureUnit, 0);
    listed.confirm();
    QCOMPARE(listed.form.text(9), QStringLiteral("3000 PSI"));
}

// These rows show how item 39 is mirrored into item 74: 0 becomes 2, 1 stays 1 and 2 becomes 0.
// Condition 3 means no choice: item 39 is then stored as -1 and item 74 becomes 3.
void TestFormModel::confirmMarksUnansweredAndMirrorsCondition_data()
{
    QTest::addColumn<int>("condition");
    QTest::addColumn<int>("storedCondition");
    QTest::addColumn<int>("item74");
    QTest::newRow("acceptable") << 0 << 0 << 2;
    QTest::newRow("marginal") << 1 << 1 << 1;
    QTest::newRow("unacceptable") << 2 << 2 << 0;
    QTest::newRow("none chosen") << 3 << -1 << 3;
}

void TestFormModel::confirmMarksUnansweredAndMirrorsCondition()
{
    QFETCH(int, condition);
    InspectionFormModel model(*m_doc, 0, nullptr);
    model.form.setIntValue(39, condition);
    model.form.setIntValue(22, 1);
    // In a new document, items 26, 30 and 45 are unanswered, so confirm marks them
    // ConfirmedUnanswered. Item 22 was answered with 1 and keeps that answer.
    model.confirm();
    QTEST(model.form.intValue(39), "storedCondition");
    QTEST(model.form.intValue(74), "item74");
    QCOMPARE(model.form.intValue(22), 1);
    for (int item : {26, 30, 45})
        QCOMPARE(model.form.intValue(item), InspectionFormModel::ConfirmedUnanswered);
    // The mirror is its own inverse, as the detailed form reads it back.
    QCOMPARE(mirrorCondition(mirrorCondition(condition)), condition > 2 ? 3 : condition);
}

// A stored inspection disables the fields and the depth buttons, but video stays available when
// the tools are ready. The depth buttons need tools that report available(), not just tools that
// have been set.
void TestFormModel::enablingRules_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("tools"); // 0 none, 1 unavailable, 2 available
    QTest::addColumn<bool>("fields");
    QTest::addColumn<bool>("depth");
    QTest::addColumn<bool>("video");
    QTest::newRow("new, no tools") << false << 0 << true << false << false;
    QTest::newRow("new, gauge not ready") << false << 1 << true << false << false;
    QTest::newRow("new, gauge ready") << false << 2 << true << true << true;
    QTest::newRow("stored, no tools") << true << 0 << false << false << false;
    QTest::newRow("stored, gauge ready") << true << 2 << false << false << true;
}

void TestFormModel::enablingRules()
{
    QFETCH(bool, loaded);
    QFETCH(int, tools);
    m_doc->setLoadedInspection(loaded);
    RecordedTools recorded;
    recorded.on = tools == 2;
    InspectionFormModel model(*m_doc, 0, nullptr);
    if (tools > 0)
        model.setDepthTools(&recorded);
    QTEST(model.isEnabled(Control::Fields), "fields");
    QTEST(model.isEnabled(Control::ExternalDepth), "depth");
    QTEST(model.isEnabled(Control::InternalDepth), "depth");
    QTEST(model.isEnabled(Control::Video), "video");
    QVERIFY(!model.isEnabled(Control::InspectionDate));
    // A disabled button does nothing even when pressed from elsewhere.
    const bool depth = model.isEnabled(Control::InternalDepth);
    QCOMPARE(model.measureInternal(), depth);
    QCOMPARE(model.measureExternal(), depth);
    QCOMPARE(recorded.calls.size(), depth ? 2 : 0);
}

// The model keeps the measurements and the appended text, and only confirm followed by apply
// writes them to the document's measurement lists. After that, lists 0 and 2 each hold one entry.
void TestFormModel::depthButtonsUseTheTools()
{
    m_doc->inspectionForm().setText(20, QStringLiteral("ding near neck"));
    InspectionFormModel model(*m_doc, 0, nullptr);
    RecordedTools tools;
    model.setDepthTools(&tools);
    QVERIFY(model.measureExternal());
    QCOMPARE(model.form.text(20), QStringLiteral("ding near neck 0.020in at 3 o'clock"));
    QVERIFY(model.measureInternal());
    QCOMPARE(model.pitDepthSummary(), QStringLiteral("Isolated Pits: 0.031in [Bottom]"));
    QVERIFY(model.recordVideo());
    QCOMPARE(model.videoSummary(), QString::fromUtf8("90° (root crack)"));
    // The document's lists change only when the form is applied.
    QVERIFY(m_doc->depthMeasurements(0).entries.isEmpty());
    model.confirm();
    model.apply(*m_doc);
    QCOMPARE(m_doc->depthMeasurements(0).entries.size(), 1);
    QCOMPARE(m_doc->depthMeasurements(2).entries.size(), 1);

    // This model is built from the document after apply, so item 20 already holds the earlier
    // append. With accept false, the probe's new text is dropped and item 20 stays as it was.
    tools.accept = false;
    InspectionFormModel cancelled(*m_doc, 0, nullptr);
    cancelled.setDepthTools(&tools);
    QVERIFY(!cancelled.measureExternal());
    QCOMPARE(cancelled.form.text(20), QStringLiteral("ding near neck 0.020in at 3 o'clock"));
}

// An empty list gives empty summaries. Measurements with the same condition and location share one
// label. A description follows its value in parentheses, and condition 9 is left out of the
// summary entirely.
void TestFormModel::summaries()
{
    CKTMeasurementList list;
    QCOMPARE(list.depthSummary(), QString());
    QCOMPARE(list.positionSummary(), QString());
    list.entries = {pit(0.031, 0, 0), pit(0.045, 0, 0, QStringLiteral("near valve")),
                    pit(0.020, 0, 1), pit(0.060, 3, 2), pit(0.5, 9, 0)};
    QCOMPARE(list.depthSummary(),
             QStringLiteral("Isolated Pits: 0.031in, 0.045in (near valve) [Sidewall], 0.020in "
                            "[Bottom], Dents: 0.060in [Crown]"));
    CKTMeasurementList mm;
    CKTMeasurement metric = pit(0.1, 1, 0);
    metric.units = 1;
    mm.entries = {metric};
    // units 1 gives millimetres, so 0.1 in × 25.4 = 2.54 mm. Angles are shown as whole degrees, so
    // 12.4 appears as 12°.
    QCOMPARE(mm.depthSummary(), QStringLiteral("Line Corrosion: 2.54mm [Sidewall]"));
    CKTMeasurementList video;
    CKTMeasurement a, b;
    a.value = 12.4;
    b.value = 270;
    b.description = QStringLiteral("fold");
    video.entries = {a, b};
    QCOMPARE(video.positionSummary(), QString::fromUtf8("12°, 270° (fold)"));
}

// Typing an owner name sets customerID 12 back to 0 and empties items 1 to 5, which were filled
// from the customer. Choosing an inspector copies both the name and the form number.
void TestFormModel::typingAnOwnerForgetsTheCustomer()
{
    m_doc->customerID = 12;
    for (int item = 1; item <= 5; ++item)
        m_doc->inspectionForm().setText(item, QStringLiteral("x%1").arg(item));
    InspectionFormModel model(*m_doc, 0, nullptr);
    QCOMPARE(model.customerID, 12);
    model.typeOwnerName(QStringLiteral("New Owner"));
    QCOMPARE(model.customerID, 0);
    for (int item = 1; item <= 5; ++item)
        QCOMPARE(model.form.text(item), QString());
    model.chooseInspector({QStringLiteral("A. Diver"), 4, QStringLiteral("PSI-88")});
    QCOMPARE(model.inspectorName, QStringLiteral("A. Diver"));
    QCOMPARE(model.formNumber, QStringLiteral("PSI-88"));
}

// A trailing dot, as in "Ltd.", is allowed. An empty name, "..", slash, backslash, colon and
// newline are each refused.
void TestFormModel::customerFolderNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");
    QTest::newRow("plain") << "Reef Divers Ltd." << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "A/B Gas" << false;
    QTest::newRow("backslash") << "A\\B" << false;
    QTest::newRow("colon") << "Gas: Co" << false;
    QTest::newRow("newline") << "Gas\nCo" << false;
}

void TestFormModel::customerFolderNames()
{
    QFETCH(QString, name);
    QTEST(InspectionFormCommand::usableFolderName(name), "usable");
}

void TestFormModel::failSetsThreadingAndCondition_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("autoDisplay");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("threading");
    QTest::addColumn<bool>("opens");
    QTest::newRow("fail, auto, number") << 2 << true << "PSI-1" << 2 << true;
    QTest::newRow("fail, auto, no number") << 2 << true << "" << 2 << false;
    QTest::newRow("fail, no auto") << 2 << false << "PSI-1" << 2 << false;
    QTest::newRow("pass, auto, number") << 1 << true << "PSI-1" << 3 << true;
}

void TestFormModel::failSetsThreadingAndCondition()
{
    QFETCH(int, status);
    QFETCH(bool, autoDisplay);
    QFETCH(QString, number);
    // The preference is written again for every row, because the settings object is shared by all
    // tests.
    m_settings->writeInt(QStringLiteral("Preferences"),
                         QStringLiteral("AutoDisplayPSIFormIfPSINumberIsEntered"),
                         autoDisplay ? 1 : 0);
    m_doc->inspectorFormNumber = number;
    InspectionFormCommand command(*m_doc, *m_settings, m_prompter);
    // Status 2 (fail) sets items 30 and 39 to 2, and status 1 sets them to 3. Every row marks the
    // document modified. The form opens only when automatic display is on and the inspector form
    // number is not empty.
    QTEST(command.setInspectionStatus(status), "opens");
    QCOMPARE(m_doc->InspectionStatus(), status);
    QTEST(m_doc->inspectionForm().intValue(30), "threading");
    QTEST(m_doc->inspectionForm().intValue(39), "threading");
    QVERIFY(m_doc->isModified());
}

void TestFormModel::formOnDocument()
{
    m_doc->fields().customerName = QStringLiteral("Reef Divers");
    m_doc->fields().serialNumber = QStringLiteral("AB-12");
    m_doc->fields().inspectionDate = DateValue::fromDate(QDate(2024, 5, 6));
    m_doc->inspectorFormNumber = QStringLiteral("old");
    // The status is set to fail before the form is opened. The hooks replace the panel, the views
    // and the sheet, so no windows are needed.
    InspectionFormCommand::applyStatus(*m_doc, 2);
    InspectionFormCommand command(*m_doc, *m_settings, m_prompter);
    int refreshed = 0;
    InspectionFormCommand::Hooks hooks;
    hooks.takePanelContents = [] { return true; };
    hooks.refreshViews = [&] { ++refreshed; };
    // The sheet refuses unless it was opened with condition 2 and with item 46 already set to 1.
    hooks.runSheet = [](InspectionFormModel &model) {
        // The failed inspection opens showing "Unacceptable (Condemned)".
        if (model.form.intValue(39) != 2 || model.form.intValue(46) != 1)
            return false;
        model.serialNumber = QStringLiteral("AB-13");
        model.inspectionDate = DateValue::fromDate(QDate(2000, 1, 1));
        model.pressureText = QStringLiteral("3000");
        model.pressureUnit = 1;
        model.form.setText(42, QStringLiteral("condemned"));
        model.formNumber = QStringLiteral("PSI-9");
        return true;
    };
    command.setHooks(hooks);
    QVERIFY(command.OpenInspectionForm());
    const CPSIFormData &form = m_doc->inspectionForm();
    // The serial number goes back to the document, but the inspection date does not, because that
    // control is never enabled. Pressure "3000" with unit 1 is stored as "3000 BAR".
    QCOMPARE(m_doc->fields().serialNumber, QStringLiteral("AB-13"));
    QCOMPARE(m_doc->fields().inspectionDate, DateValue::fromDate(QDate(2024, 5, 6)));
    QCOMPARE(form.text(9), QStringLiteral("3000 BAR"));
    QCOMPARE(form.text(42), QStringLiteral("condemned"));
    QCOMPARE(form.intValue(74), 0);
    QCOMPARE(form.intValue(22), -1);
    QCOMPARE(m_doc->inspectorFormNumber, QStringLiteral("PSI-9"));
    QVERIFY(refreshed > 0);
    QCOMPARE(m_prompter.count(), 0);
}

void TestFormModel::cancelChangesOnlyTheOpenedMark()
{
    // Once the sheet is cancelled, the document's form differs from the copy only in item 46,
    // which is set when the form is opened. The fields are unchanged even though the model edited
    // its serial number.
    m_doc->setModified(false);
    CPSIFormData before = m_doc->inspectionForm();
    const DocumentFields fieldsBefore = m_doc->fields();
    InspectionFormCommand command(*m_doc, *m_settings, m_prompter);
    InspectionFormCommand::Hooks hooks;
    hooks.runSheet = [](InspectionFormModel &model) {
        model.form.setText(19, QStringLiteral("scratched"));
        model.serialNumber = QStringLiteral("ZZ");
        return false;
    };
    command.setHooks(hooks);
    QVERIFY(!command.OpenInspectionForm());
    before.setIntValue(46, 1);
    QVERIFY(m_doc->inspectionForm() == before);
    QVERIFY(m_doc->fields() == fieldsBefore);
}

// A stored inspection opens read-only. Accepting it changes the document's form only in item 46.
void TestFormModel::storedInspectionIsOnlyLookedAt()
{
    m_doc->setLoadedInspection(true);
    CPSIFormData before = m_doc->inspectionForm();
    InspectionFormCommand command(*m_doc, *m_settings, m_prompter);
    InspectionFormCommand::Hooks hooks;
    bool readOnly = false;
    hooks.runSheet = [&](InspectionFormModel &model) {
        readOnly = model.readOnly();
        return true;
    };
    command.setHooks(hooks);
    QVERIFY(command.OpenInspectionForm());
    QVERIFY(readOnly);
    before.setIntValue(46, 1);
    // Unanswered groups stay as they were (3), the mirror is not run.
    QVERIFY(m_doc->inspectionForm() == before);
}

// When the panel refuses to hand over its contents, the sheet is never run and item 46 stays 0.
// The opened mark is set only after the panel agrees.
void TestFormModel::refusedPanelKeepsTheFormClosed()
{
    InspectionFormCommand command(*m_doc, *m_settings, m_prompter);
    bool ran = false;
    InspectionFormCommand::Hooks hooks;
    hooks.takePanelContents = [] { return false; };
    hooks.runSheet = [&](InspectionFormModel &) { return ran = true; };
    command.setHooks(hooks);
    QVERIFY(!command.OpenInspectionForm());
    QVERIFY(!ran);
    QCOMPARE(m_doc->inspectionForm().intValue(46), 0);
}

// No widgets are created, so a GUI-less application is enough here.
QTEST_GUILESS_MAIN(TestFormModel)
#include "tst_formmodel.moc"
