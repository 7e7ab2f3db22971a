/*
 * Exercises the inspection document around its files. It covers the name suggested for saving,
 * built from fields and preference bits, and preferences read from the settings store. It covers
 * saving with a .bak copy of the previous file, that copy's permissions, and the save failing when
 * the copy cannot be made. It also covers saves refused by the record writer or panel callbacks,
 * the state left by clearing and by a new inspection, and the file information lines. Most tests
 * build a DocFixture, which supplies the document, its settings, a temporary folder through path()
 * and a prompter that counts the messages shown to the user.
 */
#include "DocTestUtil.h"

#include "core/FileSizeLimit.h"

#include "document/FileInformation.h"
#include "document/FileNaming.h"
#include "document/InspectionContent.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace helixor;
using testutil::DocFixture;

namespace
{
// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestHelixorDoc : public QObject
{
    Q_OBJECT
private slots:
    void suggestedFileName_data();
    void suggestedFileName();
    void preferencesFromSettings();
    void saveAsSuggestion();
    void saveKeepsBackup_data();
    void saveKeepsBackup();
    void backupHasTheFilesPermissions();
    void saveStopsWhenTheBackupCannotBeMade();
    void refusedSaveWritesNothing();
    void clearState();
    void newInspection_data();
    void newInspection();
    void informationLines_data();
    void informationLines();
};

void TestHelixorDoc::suggestedFileName_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>(
        "prefs"); // bits: 1 per-customer folder, 2 customer-serial, 4 failed, 8 Kelto
    QTest::addColumn<QString>("expected");
    const QString acme = QStringLiteral("ACME");
    const QString sn = QStringLiteral("123");
    // With the inspection date of 5 March 2024 set below, the date appears as month-day-year,
    // 03-05-2024; status 2 adds -Failed while status 1 in the next row does not.
    QTest::newRow("all on, failed")
        << acme << sn << 2 << 7 << QStringLiteral("ACME/ACME-123-03-05-2024-Failed.vis");
    QTest::newRow("all on, passed")
        << acme << sn << 1 << 7 << QStringLiteral("ACME/ACME-123-03-05-2024.vis");
    QTest::newRow("failed suffix off")
        << acme << sn << 2 << 3 << QStringLiteral("ACME/ACME-123-03-05-2024.vis");
    // Prefs 6 lacks bit 1, so the file goes straight into the data directory even though a
    // customer is set.
    QTest::newRow("one folder") << acme << sn << 2 << 6
                                << QStringLiteral("ACME-123-03-05-2024-Failed.vis");
    // Without bit 2 the name is the serial alone, with no customer or date, while bit 1 still adds
    // the customer folder.
    QTest::newRow("serial only") << acme << sn << 0 << 1 << QStringLiteral("ACME/123.vis");
    // An empty serial gives Untitled even with customer-serial naming on, and the failed suffix is
    // still appended to it.
    QTest::newRow("empty serial") << acme << QString() << 1 << 7
                                  << QStringLiteral("ACME/Untitled.vis");
    QTest::newRow("empty serial, failed")
        << acme << QString() << 2 << 7 << QStringLiteral("ACME/Untitled-Failed.vis");
    // With no customer there is no folder, no customer part and no date; the serial and the suffix
    // remain.
    QTest::newRow("no customer") << QString() << sn << 2 << 7 << QStringLiteral("123-Failed.vis");
    QTest::newRow("nothing") << QString() << QString() << 0 << 0 << QStringLiteral("Untitled.vis");
    // Bit 8 builds the name from the Kelto texts set below: PM, then PS and WC joined, then BN,
    // then the serial; the fourth text, TS, does not appear.
    QTest::newRow("Kelto panel") << acme << sn << 2 << 15
                                 << QStringLiteral("ACME/PM_PSWC_BN_123-Failed.vis");
    // The expected string keeps the colon of the customer and the slash of the serial exactly as
    // given.
    QTest::newRow("Kelto panel, names kept as typed")
        << QStringLiteral("A:B") << QStringLiteral("x/y") << 0 << 9
        << QStringLiteral("A:B/PM_PSWC_BN_x/y.vis");
}

void TestHelixorDoc::suggestedFileName()
{
    QFETCH(QString, customer);
    QFETCH(QString, serial);
    QFETCH(int, status);
    QFETCH(int, prefs);
    QFETCH(QString, expected);
    DocumentFields f;
    f.customerName = customer;
    f.serialNumber = serial;
    f.inspectionStatus = status;
    // The time of day, 17:45, appears in no expected name; only the date is used.
    f.inspectionDate = DateValue::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(17, 45)));
    f.keltoTexts = {QStringLiteral("PM"), QStringLiteral("PS"), QStringLiteral("WC"),
                    QStringLiteral("TS"), QStringLiteral("BN")};
    DocumentPreferences p;
    p.dataDirectory = QStringLiteral("/data/Helixor/Data"); // separator added
    p.storeFilesForEachCustomerInSepDirs = prefs & 1;
    p.changeFileNameToCustomerSerialNo = prefs & 2;
    p.addFailedCommentToFileName = prefs & 4;
    p.useKeltoPanel = prefs & 8;
    // Every expected value above is relative to the data directory, so the comparison prefixes it
    // here.
    QCOMPARE(FileNaming::suggestedFileName(f, p), QStringLiteral("/data/Helixor/Data/") + expected);
}

void TestHelixorDoc::preferencesFromSettings()
{
    DocFixture fx;
    const QString section = QStringLiteral("Preferences");
    // Only three keys are written; the other preferences are left absent so that their defaults
    // are checked too.
    fx.settings->writeInt(section, QStringLiteral("StoreFilesForEachCustomerInSepDirs"), 0);
    fx.settings->writeInt(section, QStringLiteral("AddFailedCommentToFileName"), 0);
    fx.settings->writeInt(section, QStringLiteral("PrefillWithNOTENTERED"), 1);
    // Reads the Preferences section written above into the document's preferences().
    fx.doc->LoadPreferences();
    const DocumentPreferences &p = fx.doc->preferences();
    QCOMPARE(p.dataDirectory, fx.path(QStringLiteral("Data/")));
    QVERIFY(QDir(p.dataDirectory).exists()); // created when read
    QVERIFY(!p.storeFilesForEachCustomerInSepDirs);
    QVERIFY(!p.addFailedCommentToFileName);
    QVERIFY(p.changeFileNameToCustomerSerialNo); // default on
    QVERIFY(p.prefillWithNotEntered);
    QVERIFY(!p.useKeltoPanel);

    // Without a setting the data directory is the data folder's "Data/".
    SettingsStore empty(fx.path(QStringLiteral("empty.ini")));
    // QDir::cleanPath strips any trailing separator from the environment value, so exactly one
    // slash precedes Data/.
    QCOMPARE(DocumentPreferences::load(empty).dataDirectory,
             QDir::cleanPath(qEnvironmentVariable("HELIXOR_DATA_DIR")) + QStringLiteral("/Data/"));
}

void TestHelixorDoc::saveAsSuggestion()
{
    DocFixture fx;
    DocumentFields &f = fx.doc->fields();
    f.customerName = QStringLiteral("ACME");
    QVERIFY(fx.doc->saveAsSuggestion().isEmpty()); // no serial number: the platform's prompt
    // Asking without a serial creates no customer folder; it appears only once a name is
    // suggested, as checked below.
    QVERIFY(!QDir(fx.path(QStringLiteral("Data/ACME"))).exists());
    f.serialNumber = QStringLiteral("123");
    const QString suggestion = fx.doc->saveAsSuggestion();
    // The rest of the name holds the current date, so only the prefix up to the serial is
    // compared.
    QVERIFY(suggestion.startsWith(fx.path(QStringLiteral("Data/ACME/ACME-123-"))));
    QVERIFY(QDir(fx.path(QStringLiteral("Data/ACME"))).exists()); // created for the dialog
}

void TestHelixorDoc::saveKeepsBackup_data()
{
    QTest::addColumn<bool>("oldBackup");
    QTest::newRow("first backup") << false;
    QTest::newRow("older backup replaced") << true;
}

void TestHelixorDoc::saveKeepsBackup()
{
    QFETCH(bool, oldBackup);
    DocFixture fx;
    const QString path = fx.path(QStringLiteral("x.vis"));
    const QString backup = fx.path(QStringLiteral("x.vis.bak"));
    QCOMPARE(FileNaming::backupPath(path), backup);
    // The serial changes between the two saves, so the file and its backup can be told apart when
    // read back.
    fx.doc->fields().serialNumber = QStringLiteral("one");
    QVERIFY(fx.doc->OnSaveDocument(path));
    QVERIFY(!QFile::exists(backup)); // nothing to keep yet
    const QByteArray first = readAll(path);
    // A stale .bak written by hand checks that an existing backup is overwritten rather than kept.
    if (oldBackup) {
        QFile b(backup);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write("stale");
    }
    fx.doc->fields().serialNumber = QStringLiteral("two");
    fx.doc->setModified();
    QVERIFY(fx.doc->OnSaveDocument(path));
    QVERIFY(!fx.doc->isModified());
    // The backup holds exactly the bytes of the first save, whether or not a stale backup existed.
    QCOMPARE(readAll(backup), first);
    DocFixture other;
    // A second fixture reads both files, so the checks come from disk and not from the saving
    // document's memory.
    QVERIFY(other.doc->OnOpenDocument(path));
    QCOMPARE(other.doc->fields().serialNumber, QStringLiteral("two"));
    QVERIFY(other.doc->OnOpenDocument(backup));
    QCOMPARE(other.doc->fields().serialNumber, QStringLiteral("one"));
    // Only the file and its backup are in the folder: no temporary file left.
    QCOMPARE(QDir(fx.dir.path()).entryList({QStringLiteral("x.vis*")}, QDir::Files),
             (QStringList{QStringLiteral("x.vis"), QStringLiteral("x.vis.bak")}));
}

void TestHelixorDoc::backupHasTheFilesPermissions()
{
    DocFixture fx;
    const QString path = fx.path(QStringLiteral("p.vis"));
    QVERIFY(fx.doc->OnSaveDocument(path));
    const auto shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path, shared));
    // This save makes the backup from the file whose permissions now include read for group and
    // others.
    QVERIFY(fx.doc->OnSaveDocument(path));
    // Qt reports the current user's rights in separate User flags; the mask keeps only the owner,
    // group and other bits, the ones given to setPermissions() above.
    const QFileDevice::Permissions ownerGroupOther(0x7077); // not the user's own flags
    QCOMPARE(QFile::permissions(FileNaming::backupPath(path)) & ownerGroupOther, shared);
}

// A disk too full for the backup copy: the save fails and says so; the file
// keeps its old contents and no backup or temporary file is left.
void TestHelixorDoc::saveStopsWhenTheBackupCannotBeMade()
{
    DocFixture fx;
    const QString path = fx.path(QStringLiteral("full.vis"));
    // The 64 KiB of old contents is twice the 32 KiB limit below, so the backup copy cannot be
    // written, while the new file, under 16 KiB, would fit.
    const QByteArray old(64 * 1024, 'o');
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(old), old.size());
    }
    fx.doc->fields().serialNumber = QStringLiteral("new");
    QVERIFY(fx.doc->Serialize().size() < 16 * 1024); // the new file itself fits
    bool saved;
    {
        // The limit lasts only for this block, so the later save on the same path runs without it.
        test::FileSizeLimit limit(32 * 1024);
        saved = fx.doc->OnSaveDocument(path);
    }
    QVERIFY(!saved);
    // Exactly one message: the document reports the failure itself, naming the file and the .bak
    // it could not make; the reason after the colon is not compared.
    QCOMPARE(fx.prompter.count(), 1);
    QVERIFY2(fx.prompter.lastText().startsWith(
                 QStringLiteral("Unable to save the file %1.\nThe backup copy %1.bak could not be "
                                "made: ")
                     .arg(path)),
             qPrintable(fx.prompter.lastText()));
    // The old 64 KiB are intact, and the folder holds neither a .bak nor a temporary file.
    QCOMPARE(readAll(path), old);
    QCOMPARE(QDir(fx.dir.path()).entryList({QStringLiteral("full.vis*")}, QDir::Files),
             QStringList{QStringLiteral("full.vis")});
    QVERIFY(fx.doc->OnSaveDocument(path)); // with room again
    // Once a save succeeds, the backup holds the original 64 KiB that the failed save left in
    // place.
    QCOMPARE(readAll(FileNaming::backupPath(path)), old);
}

void TestHelixorDoc::refusedSaveWritesNothing()
{
    DocFixture fx;
    const QString path = fx.path(QStringLiteral("r.vis"));
    QString recordPath;
    // The record writer receives the document and the target path; its false return refuses the
    // save, and no file is created.
    fx.doc->setWriteInspectionRecord([&](CHelixorDoc &, const QString &p) {
        recordPath = p;
        return false;
    });
    QVERIFY(!fx.doc->OnSaveDocument(path));
    QCOMPARE(recordPath, path);
    QVERIFY(!QFile::exists(path));
    // An empty function clears the record writer before the panel callback is tested on its own.
    fx.doc->setWriteInspectionRecord({});
    int panelCalls = 0;
    fx.doc->setTakePanelContents([&] {
        ++panelCalls;
        return false;
    });
    QVERIFY(!fx.doc->OnSaveDocument(path));
    // The panel callback runs once for the save attempt, and its false return stops the save.
    QCOMPARE(panelCalls, 1);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(fx.prompter.count(), 0); // the panel and the record writer tell the user
}

void TestHelixorDoc::clearState()
{
    DocFixture fx;
    CHelixorDoc &doc = *fx.doc;
    DocumentFields &f = doc.fields();
    f.customerName = QStringLiteral("Keep");
    f.inspectorName = QStringLiteral("Keep too");
    f.calibratedByName = QStringLiteral("Sam");
    f.serialNumber = QStringLiteral("gone");
    f.shopRegistrationNumber = QStringLiteral("gone");
    f.keltoTexts[0] = QStringLiteral("gone");
    f.inspectionStatus = 2;
    f.displayScrollPosition = 7;
    f.calibrationValues = {1, 2, 3};
    f.formatVersion = 12;
    doc.inspectionTrace().SetValue(72000, 1);
    doc.inspectionTrace().SetValue(72005, 1);
    doc.calibrationResult().height = 5;
    doc.hydroSamples().samples.append(CHydroAcqSingleDataNode{});
    doc.inspectionForm().setText(1, QStringLiteral("gone"));
    // DeleteContents() keeps the customer, inspector and calibrated-by names and resets everything
    // else checked below.
    doc.DeleteContents();
    QCOMPARE(f.customerName, QStringLiteral("Keep"));
    QCOMPARE(f.inspectorName, QStringLiteral("Keep too"));
    QCOMPARE(f.calibratedByName, QStringLiteral("Sam"));
    QVERIFY(f.serialNumber.isEmpty());
    QVERIFY(f.shopRegistrationNumber.isEmpty());
    QVERIFY(f.keltoTexts[0].isEmpty());
    QCOMPARE(f.inspectionStatus, 0);
    QCOMPARE(f.displayScrollPosition, 0);
    // Calibration values reset to 1, 0, 0, not to all zeros.
    QCOMPARE(f.calibrationValues, (std::array<int, 3>{1, 0, 0}));
    // The format version returns to 35 whatever version was set before.
    QCOMPARE(f.formatVersion, 35);
    const QDate today = QDate::currentDate();
    // Manufacturing and last hydro dates reset to the first day of the current month, so the
    // expected value is built from today's date.
    QCOMPARE(f.originalManufacturingDate.date(), QDate(today.year(), today.month(), 1));
    QCOMPARE(f.lastHydroDate.date(), QDate(today.year(), today.month(), 1));
    // The last eddy-current date resets to 1 January 1970, while both factory calibration dates
    // reset to 1 January 2004.
    QCOMPARE(f.lastEddyCurrentDate.date(), QDate(1970, 1, 1));
    QCOMPARE(f.factoryCalibrationDate.date(), QDate(2004, 1, 1));
    QCOMPARE(f.depthGaugeFactoryCalibrationDate.date(), QDate(2004, 1, 1));
    // The inspection date becomes the current time; the 60-second window allows for the test's own
    // running time.
    QVERIFY(qAbs(f.inspectionDate.toDateTime().secsTo(QDateTime::currentDateTime())) < 60);
    QVERIFY(!doc.inspectionTrace().HasData());
    QCOMPARE(doc.calibrationResult().height, 0);
    QVERIFY(doc.hydroSamples().samples.isEmpty());
    QVERIFY(doc.inspectionForm().text(1).isEmpty());
    // Form item 39 resets to 3 rather than zero.
    QCOMPARE(doc.inspectionForm().intValue(39), 3);
}

void TestHelixorDoc::newInspection_data()
{
    QTest::addColumn<int>("prefill");
    QTest::addColumn<int>("kelto");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("manufacturer");
    // Without prefill, the customer kept from the opened file stays, the serial is cleared and the
    // manufacturer is empty.
    QTest::newRow("plain") << 0 << 0 << QStringLiteral("Old") << QString() << QString();
    // With PrefillWithNOTENTERED set, the customer and serial become NOT ENTERED and the
    // manufacturer Other.
    QTest::newRow("prefill") << 1 << 0 << QStringLiteral("NOT ENTERED")
                             << QStringLiteral("NOT ENTERED") << QStringLiteral("Other");
    // With the Kelto panel on and prefill off, the customer still becomes NOT ENTERED and the
    // manufacturer Other, but the serial stays empty.
    QTest::newRow("Kelto panel") << 0 << 1 << QStringLiteral("NOT ENTERED") << QString()
                                 << QStringLiteral("Other");
}

void TestHelixorDoc::newInspection()
{
    QFETCH(int, prefill);
    QFETCH(int, kelto);
    QFETCH(QString, customer);
    QFETCH(QString, serial);
    QFETCH(QString, manufacturer);
    DocFixture fx;
    const QString section = QStringLiteral("Preferences");
    fx.settings->writeInt(section, QStringLiteral("PrefillWithNOTENTERED"), prefill);
    fx.settings->writeInt(section, QStringLiteral("UsePipeMfgSizeWaterCapMainScreen"), kelto);
    CHelixorDoc &doc = *fx.doc;
    const QString opened = fx.path(QStringLiteral("o.vis"));
    doc.fields().customerName = QStringLiteral("Old");
    doc.fields().serialNumber = QStringLiteral("S");
    // Saving and reopening makes the document a loaded inspection, so the test can see a new
    // inspection reset that state.
    QVERIFY(doc.OnSaveDocument(opened));
    QVERIFY(doc.OnOpenDocument(opened));
    QVERIFY(doc.loadedInspection());
    // Record id, saved-to-database flag and form number get non-empty values, so their reset to
    // zero or empty is visible.
    doc.recordIds.inspectionRecordID = 5;
    doc.fields().savedToDatabase = 1;
    doc.inspectorFormNumber = QStringLiteral("F1");
    doc.setModified();
    int calibrationCopies = 0;
    int refreshes = 0;
    // Counts the calls and leaves a height of 99 for the checks below to find.
    doc.setCopyLastCalibration([&](CHelixorDoc &d) {
        ++calibrationCopies;
        d.calibrationResult().height = 99;
    });
    // One refresh is expected for the whole new inspection.
    doc.setContentsChanged([&] { ++refreshes; });
    QVERIFY(doc.OnNewDocument());
    QCOMPARE(doc.fields().customerName, customer);
    QCOMPARE(doc.fields().serialNumber, serial);
    QCOMPARE(doc.fields().manufacturer, manufacturer);
    QCOMPARE(calibrationCopies, 1);
    QCOMPARE(doc.calibrationResult().height, 99); // copied after the clear
    QCOMPARE(refreshes, 1);
    // The new document is titled Untitled.vis with an empty path and is not modified, though
    // setModified() was called before.
    QCOMPARE(doc.title(), QStringLiteral("Untitled.vis"));
    QVERIFY(doc.pathName().isEmpty());
    QVERIFY(!doc.loadedInspection());
    QVERIFY(!doc.isModified());
    QCOMPARE(doc.recordIds.inspectionRecordID, 0);
    QCOMPARE(doc.fields().savedToDatabase, 0);
    QVERIFY(doc.inspectorFormNumber.isEmpty());
    QCOMPARE(doc.preferences().prefillWithNotEntered, prefill != 0);
}

void TestHelixorDoc::informationLines_data()
{
    QTest::addColumn<int>("software");
    QTest::addColumn<QString>("softwareText");
    QTest::addColumn<double>("onTimeDays");
    QTest::addColumn<QString>("onTimeText");
    QTest::addColumn<QDate>("factory");
    // One day plus 2 h 3 min 4 s, given as seconds over 86400, shows as Days: 1, Hours: 02:03:04.
    QTest::newRow("3125") << 3125 << QStringLiteral("3.1.2.5")
                          << 1.0 + (2 * 3600 + 3 * 60 + 4) / 86400.0
                          << QStringLiteral("Days: 1, Hours: 02:03:04") << QDate(2019, 6, 1);
    // 13125 has five digits; only the last four, 3125, appear, one per dotted field.
    QTest::newRow("13125 shows four digits")
        << 13125 << QStringLiteral("3.1.2.5") << 0.0 << QStringLiteral("Days: 0, Hours: 00:00:00")
        << QDate(2004, 1, 1);
    // Version 0 still shows four fields, and 400.5 days split into 400 whole days and 12 hours.
    QTest::newRow("zero") << 0 << QStringLiteral("0.0.0.0") << 400.5
                          << QStringLiteral("Days: 400, Hours: 12:00:00") << QDate(2004, 1, 2);
}

void TestHelixorDoc::informationLines()
{
    QFETCH(int, software);
    QFETCH(QString, softwareText);
    QFETCH(double, onTimeDays);
    QFETCH(QString, onTimeText);
    QFETCH(QDate, factory);
    DocumentFields f;
    f.softwareVersion = software;
    f.firmwareVersion = 212;
    f.unitOnTime = TimeSpan::fromDays(onTimeDays);
    f.calibratedByName = QStringLiteral("Sam");
    f.inspectorName = QStringLiteral("Pat");
    f.factoryCalibrationDate = DateValue::fromDateTime(QDateTime(factory, QTime(9, 0)));
    // For each row lines() returns six entries in the order checked below, even when the last one
    // is empty.
    const QStringList lines = FileInformation::lines(f);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QStringLiteral("Software Version: ") + softwareText);
    // Firmware 212 is padded to four digits and shown as 0.2.1.2.
    QCOMPARE(lines[1], QStringLiteral("Firmware Version: 0.2.1.2"));
    QCOMPARE(lines[2], QStringLiteral("Helixor On Time: ") + onTimeText);
    QCOMPARE(lines[3], QStringLiteral("Calibrated By: Sam"));
    QCOMPARE(lines[4], QStringLiteral("Inspected By: Pat"));
    // Only 1 January 2004 gives an empty sixth line; any other date, even 2 January 2004 in the
    // zero row, is printed in the locale's short format.
    if (factory == QDate(2004, 1, 1))
        QVERIFY(lines[5].isEmpty());
    else
        QCOMPARE(lines[5], QStringLiteral("Helixor Factory Calibration Date: ") +
                               QLocale().toString(factory, QLocale::ShortFormat));
}

QTEST_GUILESS_MAIN(TestHelixorDoc)
#include "tst_helixordoc.moc"
