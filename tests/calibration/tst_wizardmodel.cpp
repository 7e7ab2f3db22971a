// The calibration wizard's steps without its window: the rules that enable
// the pages' forward buttons, the zoom of a calibration, page 1's checks and
// the inspector it records, and page 2's instrument sequence against the
// simulated instrument.
#include "calibration/CalibrationPictures.h"
#include "calibration/CalibrationWizardModel.h"
#include "database/HelixorODBCDatabase.h"
#include "database/InspectionRecords.h"
#include "database/ReferenceRecords.h"
#include "devices/Acquisition.h"
#include "devices/CHelixorXP.h"
#include "devices/SimProcess.h"
#include "document/DocumentAcquisitionSink.h"
#include "document/HelixorDoc.h"
#include "document/RecordingControl.h"
#include "records/InspectionRecordWorkflow.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "trace/CalibrationResult.h"

#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;

namespace
{
// One wizard's surroundings: settings, document, instrument, stream and an
// optional database file.
struct Rig {
    // Members are built in declaration order, not initializer order, so dir exists before settings
    // takes its path and each later member is built after the members it is handed.
    explicit Rig(bool withDatabase = false)
        : settings(dir.filePath(QStringLiteral("s.ini"))), doc(settings, prompter), xp(prompter),
          sink(doc), acquisition(xp, prompter, sink),
          control(doc, xp, acquisition, sink, settings, prompter, 4000), db(settings, prompter)
    {
        // Only a Rig built with true opens h.db in the temporary folder; dbOpen keeps whether that
        // worked.
        if (withDatabase)
            dbOpen = db.OpenFile(dir.filePath(QStringLiteral("h.db")), true);
    }
    // Stops a running stream in the destructor body, which runs before any member is destroyed, so
    // acquisition still has its instrument and sink while it stops.
    ~Rig()
    {
        if (acquisition.isRunning())
            acquisition.StopAcquisition(false);
    }
    // The database goes in only when it opened, so a model built from a Rig without one gets a
    // null pointer; tests change single fields of the returned struct, as with testingMode further
    // down.
    CalibrationWizardModel::Services services()
    {
        return {doc,     xp, acquisition, control, settings, prompter, dbOpen ? &db : nullptr,
                nullptr, 7,  4000,        0};
    }

    // Holds s.ini, h.db and any data folder a test points the settings at; all of it goes when the
    // Rig is destroyed.
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    SettingsStore settings;
    CHelixorDoc doc;
    CHelixorXP xp;
    DocumentAcquisitionSink sink;
    Acquisition acquisition;
    RecordingControl control;
    CHelixorODBCDatabase db;
    // Stays false for a Rig built without a database and for one whose file could not be opened.
    bool dbOpen = false;
};

// Returns -1 when FindByName fails, so a failed lookup cannot pass for a count of 0; otherwise it
// counts each row the search returns, which should be 1 for a name added once.
int inspectorRows(CHelixorODBCDatabase &db, const QString &name)
{
    CInspectors rs(db);
    if (!rs.FindByName(name, 0))
        return -1;
    int rows = 0;
    for (; !rs.IsEOF(); rs.MoveNext())
        ++rows;
    return rows;
}
} // namespace

class TestWizardModel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs each slot once for every row its _data slot adds, and QFETCH reads that row's
    // columns by name.
    void forwardButtonRules_data();
    void forwardButtonRules();
    void zoomShowsTheCrackAtHalfScale_data();
    void zoomShowsTheCrackAtHalfScale();
    void preparationIsChecked_data();
    void preparationIsChecked();
    void inspectorIsTrimmedAndAddedOnce();
    void factoryTestIsSavedAsAnInspection_data();
    void factoryTestIsSavedAsAnInspection();
    void pagePictures_data();
    void pagePictures();
    void steelNeedsAnUpgradedUnit_data();
    void steelNeedsAnUpgradedUnit();
};

void TestWizardModel::forwardButtonRules_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("thread");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("span"); // positions the calibration trace covers
    QTest::addColumn<bool>("enabled");

    // Page 3 rows: the thread types 10007, 10010 and 20000 enable the button at any signal, while
    // 10001 needs a signal of at least 998, so 997 stays off.
    QTest::newRow("3: 25E Taper goes on at once") << 3 << 10007 << 0 << 0 << true;
    QTest::newRow("3: #7 goes on at once") << 3 << 10010 << 12 << 0 << true;
    QTest::newRow("3: steel goes on at once") << 3 << 20000 << 0 << 0 << true;
    QTest::newRow("3: below full signal") << 3 << 10001 << 997 << 0 << false;
    QTest::newRow("3: full signal") << 3 << 10001 << 998 << 0 << true;
    // Page 4 rows: the trace must cover more than 1440 positions at signal 998, so a span of 1440
    // stays off and 1441 goes on; signal 997 stays off even over 5000 positions, 10007 stays off
    // over 100 positions, and steel goes on with nothing recorded.
    QTest::newRow("4: exactly one turn") << 4 << 10002 << 998 << 1440 << false;
    QTest::newRow("4: more than one turn") << 4 << 10002 << 998 << 1441 << true;
    QTest::newRow("4: signal not at the top") << 4 << 10002 << 997 << 5000 << false;
    QTest::newRow("4: 25E Taper needs the pass") << 4 << 10007 << 998 << 100 << false;
    QTest::newRow("4: steel finishes at once") << 4 << 20000 << 0 << 0 << true;
}

void TestWizardModel::forwardButtonRules()
{
    QFETCH(int, page);
    QFETCH(int, thread);
    QFETCH(int, signal);
    QFETCH(int, span);
    QFETCH(bool, enabled);
    // Only the span varies; the start is fixed at 71700, so a row's trace ends at 71700 plus its
    // span, e.g. 73140 for the row with exactly one turn.
    const qint64 first = 72000 - 300; // anywhere on the helix
    // Page 3 rows go to threadInComplete; every other row is a page 4 row and goes to
    // recordComplete with the trace's first and last positions.
    const bool result =
        page == 3 ? CalibrationWizardModel::threadInComplete(thread, signal)
                  : CalibrationWizardModel::recordComplete(thread, signal, first, first + span);
    QCOMPARE(result, enabled);
}

void TestWizardModel::zoomShowsTheCrackAtHalfScale_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("zoom");
    // A height of zero or less leaves the zoom at 1; a positive height gets 511 divided by the
    // height, e.g. 511/100 = 5.11 and 511/300 ≈ 1.703.
    QTest::newRow("no crack") << 0 << 1.0;
    QTest::newRow("negative") << -4 << 1.0;
    QTest::newRow("100") << 100 << 5.11;
    QTest::newRow("300") << 300 << 511.0 / 300.0;
}

void TestWizardModel::zoomShowsTheCrackAtHalfScale()
{
    QFETCH(int, height);
    QFETCH(double, zoom);
    // QCOMPARE on doubles allows for rounding, so 5.11 written out matches 511.0/100 computed by
    // the model.
    QCOMPARE(CalibrationWizardModel::zoomForHeight(height), zoom);
}

void TestWizardModel::preparationIsChecked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("thread");
    QTest::addColumn<QString>("probeSerial");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    using R = CalibrationWizardModel::PreparationResult;
    // The same prompt is expected whether the special character is in the inspector's name or in
    // the probe serial.
    const QString special =
        QStringLiteral("Please don't use any special characters '~`!@\"#'$%^&*()\\/?+=|' in "
                       "inspected by field.");
    QTest::newRow("apostrophe in the name")
        << QStringLiteral("O'Brien") << 10001 << QString() << int(R::SpecialCharacters) << special;
    QTest::newRow("slash in the probe serial")
        << QStringLiteral("Ann") << 10001 << QStringLiteral("P/7") << int(R::SpecialCharacters)
        << special;
    // A name of only spaces counts as blank, so the name is trimmed before it is checked.
    QTest::newRow("blank name") << QStringLiteral("   ") << 10001 << QString()
                                << int(R::NoInspectorName)
                                << QStringLiteral("Please enter the inspected by name, this field "
                                                  "is mandatory for calibration.");
    QTest::newRow("no thread type")
        << QStringLiteral("Ann") << 0 << QString() << int(R::NoThreadType)
        << QStringLiteral("Please enter the probe type currently connected to Helixor, this field "
                          "is mandatory for calibration.");
    // Thread type 10000 is the not-selected entry and is rejected like 0.
    QTest::newRow("not selected is no choice")
        << QStringLiteral("Ann") << 10000 << QString() << int(R::NoThreadType)
        << QStringLiteral("Please enter the probe type currently connected to Helixor, this field "
                          "is mandatory for calibration.");
    // The only row that is accepted, and the only one with no prompt.
    QTest::newRow("steel accepted")
        << QStringLiteral("Ann") << 20000 << QStringLiteral("P-1") << int(R::Accepted) << QString();
}

void TestWizardModel::preparationIsChecked()
{
    QFETCH(QString, name);
    QFETCH(int, thread);
    QFETCH(QString, probeSerial);
    QFETCH(int, result);
    QFETCH(QString, message);
    // A Rig without a database, so these checks run without any inspector table.
    Rig rig;
    CalibrationWizardModel model(rig.services());
    model.begin();
    // The standard serial is always S-9, so only name, thread type and probe serial decide each
    // row.
    const auto r = model.acceptPreparation(name, thread, probeSerial, QStringLiteral("S-9"));
    QCOMPARE(int(r), result);
    // A rejected row shows exactly its one prompt, and an accepted row shows none.
    QCOMPARE(rig.prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    const DocumentFields &f = rig.doc.fields();
    // A rejected preparation leaves the document's thread type at not selected.
    if (r != CalibrationWizardModel::PreparationResult::Accepted) {
        QCOMPARE(f.threadType, int(DocumentFields::ThreadTypeNotSelected));
        return;
    }
    QCOMPARE(f.threadType, thread);
    // After the steel row is accepted, the document's alloy class is 4.
    QCOMPARE(f.alloyClass, 4);
    QCOMPARE(f.probeSerialNumber, probeSerial);
    // The serial numbers are offered again for this thread type.
    CalibrationWizardModel again(rig.services());
    QCOMPARE(again.probeSerialFor(thread), probeSerial);
    QCOMPARE(again.standardSerialFor(thread), QStringLiteral("S-9"));
    QCOMPARE(again.probeSerialFor(10001), QString());
}

void TestWizardModel::inspectorIsTrimmedAndAddedOnce()
{
    // This test needs the database file, since the inspector has to be looked up and added.
    Rig rig(true);
    QVERIFY(rig.dbOpen);
    QList<CalibrationWizardModel::Inspector> added;
    CalibrationWizardModel::Hooks hooks;
    // The hook is called for each inspector the model adds to the database, so its list counts the
    // additions.
    hooks.inspectorAdded = [&](const CalibrationWizardModel::Inspector &i) { added.append(i); };
    CalibrationWizardModel model(rig.services(), hooks);
    const QString name = QStringLiteral("Dana Wizard");
    using R = CalibrationWizardModel::PreparationResult;
    // The leading spaces and the trailing space and tab are trimmed, so the row is stored as Dana
    // Wizard.
    QCOMPARE(
        model.acceptPreparation(QStringLiteral("  Dana Wizard \t"), 10002, QString(), QString()),
        R::Accepted);
    QCOMPARE(inspectorRows(rig.db, name), 1);
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().name, name);
    // The accepted name goes into both the inspected-by and the calibrated-by fields, and the
    // row's id into both ids.
    QCOMPARE(rig.doc.fields().inspectorName, name);
    QCOMPARE(rig.doc.fields().calibratedByName, name);
    const int id = rig.doc.inspectorID;
    QVERIFY(id > 0);
    QCOMPARE(rig.doc.calibratedByID, id);
    QCOMPARE(added.first().id, id);

    // Again: found, not added a second time; the list now offers it.
    QCOMPARE(model.acceptPreparation(name + QLatin1Char(' '), 10002, QString(), QString()),
             R::Accepted);
    QCOMPARE(inspectorRows(rig.db, name), 1);
    QCOMPARE(added.size(), 1);
    QCOMPARE(rig.doc.inspectorID, id);
    // inspectors() now lists the name with the same id.
    const auto listed = model.inspectors();
    QVERIFY(std::any_of(listed.begin(), listed.end(),
                        [&](const auto &i) { return i.name == name && i.id == id; }));

    // With the shop's administrator password no new names can be typed.
    QVERIFY(!model.inspectorListRestricted());
    // The same model's answer changes once the password is written, without rebuilding the model.
    QVERIFY(rig.db.WriteSetting(CHelixorODBCDatabase::DeleteButtonPassword, QStringLiteral("pw")));
    QVERIFY(model.inspectorListRestricted());
}

// The factory's testing modes keep each calibration as an inspection of the
// probe (1), the unit (2) or the calibration standard (3).
void TestWizardModel::factoryTestIsSavedAsAnInspection_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("filesToDatabase");
    QTest::addColumn<QString>("file"); // empty: none written
    QTest::addColumn<int>("status");
    // Without the database a valid test writes the serial's .vis file and gets status 1, and an
    // invalid one writes serial-Failed.vis and gets status 2; with the database no file is written
    // at all.
    QTest::newRow("probe, valid") << 1 << true << false << QStringLiteral("P-55.vis") << 1;
    QTest::newRow("standard, invalid")
        << 3 << false << false << QStringLiteral("CS-9-Failed.vis") << 2;
    // With files kept in the database the test goes there instead of a file.
    QTest::newRow("standard, files to database") << 3 << true << true << QString() << 1;
    QTest::newRow("unit, invalid, files to database") << 2 << false << true << QString() << 2;
}

void TestWizardModel::factoryTestIsSavedAsAnInspection()
{
    QFETCH(int, mode);
    QFETCH(bool, valid);
    QFETCH(bool, filesToDatabase);
    QFETCH(QString, file);
    QFETCH(int, status);
    Rig rig(filesToDatabase);
    QCOMPARE(rig.dbOpen, filesToDatabase);
    // Each run points the data directory at a folder inside the Rig's temporary directory, so the
    // .vis search below sees only this run's files.
    const QString folder = rig.dir.filePath(QStringLiteral("data"));
    rig.settings.writeString(QStringLiteral("Preferences"), QStringLiteral("Data Directory"),
                             folder);
    rig.settings.writeInt(QStringLiteral("Database"), QStringLiteral("Store Files To Database"),
                          filesToDatabase ? 1 : 0);
    CalibrationWizardModel::Services services = rig.services();
    // The model reads the testing mode from its services, so it is set before the model is built.
    services.testingMode = mode;
    int refreshed = 0;
    CalibrationWizardModel::Hooks hooks;
    hooks.refreshPanel = [&] { ++refreshed; };
    // The certificate is printed once the test's verdict is known, before
    // the test is stored.
    QList<int> labelStatus;
    // Records the status at print time and checks that no inspection record exists yet, so
    // printing must come after the verdict and before the save.
    hooks.printCalibrationLabel = [&] {
        labelStatus << rig.doc.fields().inspectionStatus;
        QVERIFY(rig.doc.recordIds.inspectionRecordID == 0);
    };
    // The workflow is always given rig.db, but the model only reaches it through saveToDatabase,
    // which the database rows use.
    InspectionRecordWorkflow records(rig.doc, rig.prompter);
    records.setDatabase(&rig.db);
    hooks.saveToDatabase = [&](const SaveToDatabaseOptions &options) {
        return records.SaveToDatabase(options);
    };
    CalibrationWizardModel model(services, hooks);
    model.begin();
    // The probe serial P-55 and the standard serial CS-9 are what modes 1 and 3 name the test by.
    QCOMPARE(model.acceptPreparation(QStringLiteral("Ann"), 10003, QStringLiteral("P-55"),
                                     QStringLiteral("CS-9")),
             CalibrationWizardModel::PreparationResult::Accepted);
    rig.doc.fields().unitSerialNumber = QStringLiteral("3125"); // as page 2 reads it
    if (filesToDatabase) {
        // A stored inspection needs what the factory enters in the information panel.
        rig.doc.fields().customerName = QStringLiteral("Factory");
        rig.doc.fields().manufacturer = QStringLiteral("Quorlin");
    }
    // Valid rows give the calibration a height of 150 and a width of 8; invalid rows leave the
    // result as the document had it, and that yields status 2.
    if (valid) {
        rig.doc.calibrationResult().height = 150;
        rig.doc.calibrationResult().width = 8;
    }
    // end() gives its verdict, prints, stores the test and refreshes the panel once; the checks
    // below test each step.
    model.end();
    const DocumentFields &f = rig.doc.fields();
    QCOMPARE(f.threadType, 10003);
    // Mode 1 names the test by the probe serial, mode 2 by the unit serial, and mode 3 by the
    // standard serial.
    QCOMPARE(f.serialNumber, mode == 1   ? QStringLiteral("P-55")
                             : mode == 2 ? QStringLiteral("3125")
                                         : QStringLiteral("CS-9"));
    QCOMPARE(f.inspectionStatus, status);
    QCOMPARE(refreshed, 1);
    QCOMPARE(labelStatus, QList<int>{status});
    if (filesToDatabase) {
        CInspectionRecords row(rig.db);
        // The stored row is looked up by the id the save left in the document; if it is missing,
        // the prompts are shown to explain why.
        QVERIFY2(row.FindById(rig.doc.recordIds.inspectionRecordID) && !row.IsEOF(),
                 qPrintable(rig.prompter.texts().join(u'\n')));
        // The database rows use only modes 2 and 3, so the serial is either the unit's or the
        // standard's.
        const QString serial = mode == 2 ? QStringLiteral("3125") : QStringLiteral("CS-9");
        QCOMPARE(row.text(CInspectionRecords::SerialNumber), serial);
        QCOMPARE(row.intValue(CInspectionRecords::InspectionResult), status);
        QVERIFY(rig.prompter.texts().contains(InspectionRecordWorkflow::savedText()));
    }
    QStringList written;
    // Searches subfolders too and compares file names only, so the test does not depend on which
    // subfolder a file lands in.
    QDirIterator it(folder, {QStringLiteral("*.vis")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        written << QFileInfo(it.next()).fileName();
    QCOMPARE(written, file.isEmpty() ? QStringList() : QStringList{file});
}

void TestWizardModel::pagePictures_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<bool>("drawn");
    // Pictures 162, 164, 165 and 167 must be drawn; 170 is outside the wizard's set.
    for (int n : {162, 164, 165, 167})
        QTest::addRow("%d", n) << n << true;
    QTest::newRow("not a wizard picture") << 170 << false;
}

void TestWizardModel::pagePictures()
{
    QFETCH(int, picture);
    QFETCH(bool, drawn);
    QImage image(260, 90, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Taken before painting; since QImage shares data until it is written, painting copies the
    // pixels and blank stays all white.
    QImage blank = image;
    {
        // The painter is scoped so it finishes before the images are compared.
        QPainter p(&image);
        QCOMPARE(DrawCalibrationPicture(p, QRectF(image.rect()), picture), drawn);
    }
    // A false return must leave every pixel white, and a true one must change some pixel.
    QCOMPARE(image != blank, drawn);
}

void TestWizardModel::steelNeedsAnUpgradedUnit_data()
{
    QTest::addColumn<int>("serial");
    QTest::addColumn<int>("thread");
    QTest::addColumn<bool>("continues");
    // Steel needs a unit serial of at least 3000: 2999 is refused, 3000 goes on, and aluminium
    // goes on at 2999.
    QTest::newRow("steel on 2999") << 2999 << 20000 << false;
    QTest::newRow("steel on 3000") << 3000 << 20000 << true;
    QTest::newRow("aluminium on 2999") << 2999 << 10001 << true;
}

void TestWizardModel::steelNeedsAnUpgradedUnit()
{
    QFETCH(int, serial);
    QFETCH(int, thread);
    QFETCH(bool, continues);
    test::SimProcess sim;
    // Runs the simulated instrument with the row's serial and probe type 3, and shows its error if
    // it cannot start.
    QVERIFY2(sim.start({QStringLiteral("--serial"), QString::number(serial),
                        QStringLiteral("--probe-type"), QStringLiteral("3")}),
             qPrintable(sim.error()));
    Rig rig;
    // The instrument connects to the simulator through the port path the simulator gives.
    rig.xp.SetPortName(sim.path());
    CalibrationWizardModel model(rig.services());
    model.begin();
    QCOMPARE(model.acceptPreparation(QStringLiteral("Ann"), thread, QString(), QString()),
             CalibrationWizardModel::PreparationResult::Accepted);
    // beginFrequency() returns whether the wizard may go on past the unit check.
    QCOMPARE(model.beginFrequency(), continues);
    if (!continues) {
        QCOMPARE(rig.prompter.texts(),
                 QStringList{QStringLiteral(
                     "This Helixor 3 unit cannot be used for steel cylinder testing. Please "
                     "contact factory to have your unit upgraded.")});
        // A refused unit leaves the stream stopped.
        QVERIFY(!rig.acquisition.isRunning());
        return;
    }
    QVERIFY2(rig.prompter.texts().isEmpty(), qPrintable(rig.prompter.texts().join('\n')));
    // The instrument's values, the probe and its frequency, and the stream
    // tracking the position sensor.
    const DocumentFields &f = rig.doc.fields();
    // The unit serial is A followed by the serial padded to six digits, e.g. 3000 gives A003000.
    QCOMPARE(f.unitSerialNumber, QStringLiteral("A%1").arg(serial, 6, 10, QLatin1Char('0')));
    QCOMPARE(f.probeModel, 3);
    QCOMPARE(model.probeText(), QStringLiteral("Magnetic Probe, Speed: HS"));
    QVERIFY(model.orientationText().startsWith(QStringLiteral("Please hold the probe in the "
                                                              "orientation")));
    // The frequency text is the instrument's frequency in kHz with three decimals, e.g. 161234 Hz
    // gives 161.234KHz.
    QVERIFY(rig.doc.frequencySweep().calibrationFrequency > 160000);
    QCOMPARE(model.frequencyText(), QString::asprintf("%.3fKHz", rig.xp.frequency(1) / 1000.0));
    QVERIFY(rig.acquisition.isRunning());
    QVERIFY(rig.xp.positionCalibrationMode.load());

    // Cancel: the stream stops and the sensor counts as not calibrated.
    rig.xp.positionSensorCalibrated = true;
    model.cancel();
    QVERIFY(!rig.acquisition.isRunning());
    QVERIFY(!rig.xp.positionSensorCalibrated.load());
}

// Builds a QCoreApplication, not a GUI application, and runs every private slot.
QTEST_GUILESS_MAIN(TestWizardModel)
#include "tst_wizardmodel.moc"
