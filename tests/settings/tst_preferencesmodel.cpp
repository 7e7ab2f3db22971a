/*
 * Tests PreferencesModel, the logic behind the Preferences sheet without any widget, over a
 * settings store that is new for each test. The model reads the store when constructed and keeps
 * preferences, ports, jacket flags and the number fields as text. Tests change it through
 * preferences(), ports(), setJacketEnabled and setNumberText. validatePage checks one page's
 * number fields and, after a single prompt, names the first bad one. accept checks every page
 * first and writes nothing on refusal; otherwise it writes all values and reports which ports
 * differ from the previous values.
 */
#include "settings/PreferencesModel.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;
using Field = PreferencesModel::NumberField;
using Page = PreferencesModel::Page;

// Registers NumberField with Qt's meta-type system so a QTest data column can hold it.
Q_DECLARE_METATYPE(PreferencesModel::NumberField)

// The Preferences sheet's logic: loading, the checks on leaving a page and on OK, the write
// and the port changes it reports.
class TestPreferencesModel : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void loadsTheStore();
    void numberChecks_data();
    void numberChecks();
    void pageCheckStopsAtFirstBadField();
    void refusedOkWritesNothing();
    void okWritesEveryValue();
    void okReportsChangedPorts_data();
    void okReportsChangedPorts();
    void pressureUnits();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
};

void TestPreferencesModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("store.reg")));
}

void TestPreferencesModel::loadsTheStore()
{
    // Mask 0b1010 sets bits 1 and 3, so jackets 1 and 3, counted from zero, load as enabled, as
    // checked below.
    m_store->writeInt(QStringLiteral("Settings"), QStringLiteral("HydroJacketEnableMask"), 0b1010);
    m_store->writeInt(QStringLiteral("Preferences"), QStringLiteral("Printed Text Font Scale"), 95);
    m_store->writeString(QStringLiteral("Settings"), QStringLiteral("DataPortCaviton"),
                         QStringLiteral("/dev/ttyACM0"));
    const PreferencesModel model(*m_store);
    // Of the number fields only the font scale was written, as 95; the other texts are the model's
    // defaults for fields absent from the store.
    QCOMPARE(model.numberText(Field::InspectionListPrintScale), QStringLiteral("75"));
    QCOMPARE(model.numberText(Field::PrintedGraphLineThickness), QStringLiteral("8"));
    QCOMPARE(model.numberText(Field::PrintedGraphFontSize), QStringLiteral("6"));
    QCOMPARE(model.numberText(Field::PrintedTextFontScale), QStringLiteral("95"));
    QCOMPARE(model.numberText(Field::ExtPermExpMeasurementPeriod), QStringLiteral("10"));
    QCOMPARE(model.numberText(Field::HydroBarcodeLabels), QStringLiteral("1"));
    QVERIFY(!model.jacketEnabled(0) && model.jacketEnabled(1) && !model.jacketEnabled(2) &&
            model.jacketEnabled(3));
    QCOMPARE(model.ports().dataPortCaviton, QStringLiteral("/dev/ttyACM0"));
    // A jacket name absent from the store loads with a default, J1 for the first.
    QCOMPARE(model.ports().hydroJacketName[0], QStringLiteral("J1"));
    // The data directory comes back ending in a slash even though the store holds none.
    QVERIFY(model.preferences().dataDirectory.endsWith(u'/'));
}

void TestPreferencesModel::numberChecks_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: accepted
    const QString integer = QStringLiteral("Please enter an integer.");
    const QString scale = QStringLiteral("Please enter an integer between 50 and 200.");
    const QString thickness = QStringLiteral("Please enter an integer between 1 and 40.");
    const QString labels = QStringLiteral("Please enter an integer between 1 and 20.");
    // Ranges include both ends: 50 and 200 pass, 49 and 201 are refused with the range message.
    QTest::newRow("scale low edge") << Field::InspectionListPrintScale << "50" << QString();
    QTest::newRow("scale high edge") << Field::InspectionListPrintScale << "200" << QString();
    QTest::newRow("scale below") << Field::InspectionListPrintScale << "49" << scale;
    QTest::newRow("scale above") << Field::InspectionListPrintScale << "201" << scale;
    // Blanks around a number are accepted; empty, non-numeric, decimal, trailing-text and
    // oversized input all get the plain integer message instead of the range one.
    QTest::newRow("scale with blanks") << Field::InspectionListPrintScale << " 120 " << QString();
    QTest::newRow("scale not a number") << Field::InspectionListPrintScale << "big" << integer;
    QTest::newRow("scale empty") << Field::InspectionListPrintScale << "" << integer;
    QTest::newRow("thickness 0") << Field::PrintedGraphLineThickness << "0" << thickness;
    QTest::newRow("thickness 41") << Field::PrintedGraphLineThickness << "41" << thickness;
    QTest::newRow("thickness 1") << Field::PrintedGraphLineThickness << "1" << QString();
    QTest::newRow("labels 0") << Field::HydroBarcodeLabels << "0" << labels;
    QTest::newRow("labels 21") << Field::HydroBarcodeLabels << "21" << labels;
    QTest::newRow("labels 20") << Field::HydroBarcodeLabels << "20" << QString();
    // The graph font size has no range, only the integer check, so 72 passes.
    QTest::newRow("font size unbounded") << Field::PrintedGraphFontSize << "72" << QString();
    QTest::newRow("font size decimal") << Field::PrintedGraphFontSize << "6.5" << integer;
    // A value too large to parse as an integer is refused as not an integer, before any range is
    // looked at.
    QTest::newRow("period overflow")
        << Field::ExtPermExpMeasurementPeriod << "99999999999" << integer;
    QTest::newRow("text scale trailing text") << Field::PrintedTextFontScale << "120%" << integer;
}

void TestPreferencesModel::numberChecks()
{
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    PreferencesModel model(*m_store);
    // pageOf gives the field's page, so only that page is checked, and its other fields keep
    // loaded values that pass.
    model.setNumberText(field, text);
    ScriptedPrompter prompter;
    const auto bad = model.validatePage(PreferencesModel::pageOf(field), prompter);
    QCOMPARE(bad.has_value(), !message.isEmpty());
    if (bad) {
        // On refusal the field returned is the one set here, and exactly one prompt was shown with
        // its message.
        QCOMPARE(*bad, field);
        QCOMPARE(prompter.texts(), QStringList{message});
    } else {
        QCOMPARE(prompter.count(), 0);
    }
    // Pages without numbers never refuse.
    QVERIFY(!model.validatePage(Page::General, prompter));
}

void TestPreferencesModel::pageCheckStopsAtFirstBadField()
{
    PreferencesModel model(*m_store);
    // Both fields are on Printing; only thickness 0 is reported, with one prompt, so the check
    // stops at the first bad field in page order.
    model.setNumberText(Field::PrintedGraphLineThickness, QStringLiteral("0"));
    model.setNumberText(Field::PrintedTextFontScale, QStringLiteral("x"));
    ScriptedPrompter prompter;
    QCOMPARE(model.validatePage(Page::Printing, prompter), Field::PrintedGraphLineThickness);
    QCOMPARE(prompter.count(), 1);
    // HydroEquipment has its own fields, all still valid, so it passes despite the errors on
    // Printing.
    QVERIFY(!model.validatePage(Page::HydroEquipment, prompter));
    QCOMPARE(PreferencesModel::numberFields(Page::Printing).size(), 4);
    QCOMPARE(PreferencesModel::numberFields(Page::HydroEquipment).size(), 2);
}

void TestPreferencesModel::refusedOkWritesNothing()
{
    PreferencesModel model(*m_store);
    model.preferences().performAutoAnalysis = false;
    model.ports().dataPort = QStringLiteral("/dev/ttyUSB3");
    // 25 lies outside 1 to 20: accept refuses, names that field, and leaves the store empty
    // although the other edits were valid.
    model.setNumberText(Field::HydroBarcodeLabels, QStringLiteral("25"));
    ScriptedPrompter prompter;
    const auto result = model.accept(prompter);
    QVERIFY(!result.accepted);
    QCOMPARE(result.field, Field::HydroBarcodeLabels);
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("Please enter an integer between 1 and 20.")});
    QVERIFY(m_store->settings().allKeys().isEmpty());
}

void TestPreferencesModel::okWritesEveryValue()
{
    // These keys are stored before the model is built and never edited, so they must come back as
    // stored, showing accept keeps what it loaded.
    m_store->writeString(QStringLiteral("Preferences"), QStringLiteral("AdvMP"),
                         QStringLiteral("held-a"));
    m_store->writeInt(QStringLiteral("Preferences"), QStringLiteral("EnablePrintLogging"), 1);
    m_store->writeInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 3);
    PreferencesModel model(*m_store);
    const QString folder = m_dir->filePath(QStringLiteral("inspections"));
    model.preferences().dataDirectory = folder;
    model.preferences().useVIPFormInsteadOfPSI = 2;
    model.preferences().dotSpecMandatory = false;
    model.preferences().psiWorkingPressureUnits = 1;
    model.preferences().defaultHydroTestDuration = QStringLiteral("45");
    model.ports().hydroJacketName[2] = QStringLiteral("Big tank");
    model.setJacketEnabled(1, false);
    model.setNumberText(Field::InspectionListPrintScale, QStringLiteral("150"));
    ScriptedPrompter prompter;
    const auto result = model.accept(prompter);
    QVERIFY(result.accepted);
    QCOMPARE(prompter.count(), 0);
    // No port was touched, so accept reports no change.
    QVERIFY(!result.changes.any());

    SettingsStore s(m_store->filePath()); // what reached the disk
    const auto pref = [&](const char *name) {
        return s.settings().value(QStringLiteral("Preferences/") + QLatin1String(name));
    };
    QCOMPARE(pref("Data Directory").toString(), folder + u'/');
    QCOMPARE(pref("UseVIPFormInsteadOfPSI"), QVariant(2));
    QCOMPARE(pref("DOTSpecMandatory"), QVariant(0));
    QCOMPARE(pref("Inspection List Print Scale"), QVariant(150));
    QCOMPARE(pref("DefaultHydroTestDuration"), QVariant(QStringLiteral("45")));
    QCOMPARE(pref("AdvMP"), QVariant(QStringLiteral("held-a")));
    // SvcMP was never stored and is written as an empty string.
    QCOMPARE(pref("SvcMP"), QVariant(QString()));
    QCOMPARE(pref("EnablePrintLogging"), QVariant(1));
    QCOMPARE(s.settings().value(QStringLiteral("Defaults/PSIWorkingPressureUnits")), QVariant(1));
    // 0b1101 is every bit but bit 1, the jacket disabled above.
    QCOMPARE(s.settings().value(QStringLiteral("Settings/HydroJacketEnableMask")),
             QVariant(0b1101));
    QCOMPARE(s.settings().value(QStringLiteral("Settings/HydroJacketName3")),
             QVariant(QStringLiteral("Big tank")));
    // Scale 4's port was never set, so it is written as COM1.
    QCOMPARE(s.settings().value(QStringLiteral("Settings/DataPortHydroScale4")),
             QVariant(QStringLiteral("COM1")));
    QCOMPARE(s.settings().value(QStringLiteral("Settings/PreviewPages")), QVariant(3));
    // Every value of the sheet's sections is now stored: 31 + 1 + 13 ("Settings").
    QCOMPARE(s.settings().allKeys().size(), 45);
}

void TestPreferencesModel::okReportsChangedPorts_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("instrument") << "instrument";
    QTest::newRow("pressure gauge") << "gauge";
    QTest::newRow("scale 3") << "scale3";
    QTest::newRow("depth gauge") << "caviton";
    QTest::newRow("jacket name only") << "name";
}

void TestPreferencesModel::okReportsChangedPorts()
{
    QFETCH(QString, which);
    PreferencesModel model(*m_store);
    const QString port = QStringLiteral("/dev/ttyUSB7");
    // Each row changes one port, or only a jacket name, and expects just that device to be
    // flagged.
    if (which == u"instrument")
        model.ports().dataPort = port;
    else if (which == u"gauge")
        model.ports().dataPortHydroPressureGauge = port;
    else if (which == u"scale3")
        model.ports().dataPortHydroScale[2] = port;
    else if (which == u"caviton")
        model.ports().dataPortCaviton = port;
    else
        model.ports().hydroJacketName[0] = QStringLiteral("Other");
    ScriptedPrompter prompter;
    const PortChanges c = model.accept(prompter).changes;
    QCOMPARE(c.instrument, which == u"instrument");
    QCOMPARE(c.pressureGauge, which == u"gauge");
    QCOMPARE(c.scale[2], which == u"scale3");
    QVERIFY(!c.scale[0] && !c.scale[1] && !c.scale[3]);
    QCOMPARE(c.depthGauge, which == u"caviton");
    // A jacket name is not a port, so any() stays false for that row alone.
    QCOMPARE(c.any(), which != u"name");
    // Pressing OK again changes nothing more.
    QVERIFY(!model.accept(prompter).changes.any());
}

void TestPreferencesModel::pressureUnits()
{
    // The units come in this order, and a unit's index is its stored value, KPA being 2 as the
    // dialog's item data shows.
    QCOMPARE(PreferencesModel::pressureUnits(),
             QStringList({QStringLiteral("PSI"), QStringLiteral("BAR"), QStringLiteral("KPA")}));
}

QTEST_GUILESS_MAIN(TestPreferencesModel)
#include "tst_preferencesmodel.moc"
