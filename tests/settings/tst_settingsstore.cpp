/*
 * Checks SettingsStore, the catalogue of every known value with its default, the typed section
 * views built on them, and the backup reminder date. init() gives each test a fresh temporary
 * directory; storePath() names the settings file in it and fileBytes() reads that file raw. Most
 * tests write through a store, sync, then open a second store on the same path to see what
 * persisted. The file is registry-script text holding integers as dword values and texts as quoted
 * strings. Reading through the catalogue or a view yields defaults without writing them, and a
 * view saved against an earlier snapshot writes only the fields that differ.
 */
#include "core/AppPaths.h"
#include "settings/BackupReminder.h"
#include "settings/SettingsCatalogue.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;

// The store itself, the table of every value with its default, the typed section views and the
// backup reminder date.
class TestSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void typesSurviveReopening();
    void fileIsARegistryScript();
    void readingWritesNothing();
    void damagedLineCostsOnlyThatValue();
    void defaultStoreHonoursConfigDir();

    void catalogueDefaults_data();
    void catalogueDefaults();
    void catalogueNumberedNames_data();
    void catalogueNumberedNames();

    void typedViewsStartAtTheCatalogueDefaults();
    void typedViewsRoundTrip();
    void savingChangesWritesOnlyThem();
    void dataDirectoryGetsSeparatorAndFolder();

    void backupReminderNotSet();
    void backupReminderParses_data();
    void backupReminderParses();

private:
    QString storePath() const { return m_dir->filePath(QStringLiteral("Helixor.reg")); }
    // An unreadable or missing file gives an empty array, the same as an empty file.
    QByteArray fileBytes() const
    {
        QFile f(storePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettingsStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// An integer written as a dword comes back as Int and a text as QString even when it holds only
// digits; line breaks, quotes, backslashes and non-ASCII text given as UTF-8 bytes must come back
// unchanged.
void TestSettingsStore::typesSurviveReopening()
{
    {
        SettingsStore store(storePath());
        store.writeString(QStringLiteral("Preferences"), QStringLiteral("DefaultHydroTestDuration"),
                          QStringLiteral("30"));
        store.writeInt(QStringLiteral("Settings"), QStringLiteral("HydroJacketEnableMask"), -1);
        store.writeString(QStringLiteral("Shop Information"), QStringLiteral("ShopAddress1"),
                          QStringLiteral("line one\r\nline two \"B\" \\x"));
        store.writeString(QStringLiteral("Shop Information"), QStringLiteral("ShopName"),
                          QString::fromUtf8("Müller \xe2\x80\x93 Gas"));
        store.sync();
    }
    SettingsStore store(storePath());
    QSettings &s = store.settings();
    QCOMPARE(s.value(QStringLiteral("Preferences/DefaultHydroTestDuration")).typeId(),
             int(QMetaType::QString));
    QCOMPARE(s.value(QStringLiteral("Settings/HydroJacketEnableMask")).typeId(),
             int(QMetaType::Int));
    QCOMPARE(store.readInt(QStringLiteral("Settings"), QStringLiteral("HydroJacketEnableMask"), 0),
             -1);
    QCOMPARE(store.readString(QStringLiteral("Shop Information"), QStringLiteral("ShopAddress1"),
                              QString()),
             QStringLiteral("line one\r\nline two \"B\" \\x"));
    QCOMPARE(
        store.readString(QStringLiteral("Shop Information"), QStringLiteral("ShopName"), QString()),
        QString::fromUtf8("Müller \xe2\x80\x93 Gas"));
}

void TestSettingsStore::fileIsARegistryScript()
{
    {
        SettingsStore store(storePath());
        store.writeInt(QStringLiteral("Database"), QStringLiteral("Backup Reminder Frequency"), 90);
        store.writeString(QStringLiteral("Database"), QStringLiteral("DSN"), QStringLiteral("7"));
        store.sync();
    }
    // The root key line is written with no values under it, then the Database key; 90 becomes
    // dword:0000005a in hex, and DSN keeps its quotes because it was written as a text.
    QCOMPARE(fileBytes(), QByteArray("Windows Registry Editor Version 5.00\r\n"
                                     "\r\n"
                                     "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor]\r\n"
                                     "\r\n"
                                     "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Database]\r\n"
                                     "\"Backup Reminder Frequency\"=dword:0000005a\r\n"
                                     "\"DSN\"=\"7\"\r\n"
                                     "\r\n"));
}

void TestSettingsStore::readingWritesNothing()
{
    {
        SettingsStore store(storePath());
        // The catalogue answers COM1, the default, for an absent value; that read, loading two
        // views and syncing leave no key and not even a file.
        QCOMPARE(SettingsCatalogue::readText(store, QStringLiteral("Settings"),
                                             QStringLiteral("DataPort")),
                 QStringLiteral("COM1"));
        DatabaseSettings::load(store);
        PortSettings::load(store);
        store.sync();
        QVERIFY(!store.contains(QStringLiteral("Settings"), QStringLiteral("DataPort")));
    }
    QVERIFY(!QFile::exists(storePath()));
}

void TestSettingsStore::damagedLineCostsOnlyThatValue()
{
    QFile f(storePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The damaged lines are an unclosed quote, a dword that is not hex and a key outside the tree;
    // each costs only its own value, and reading resumes at the next key of the tree, so exactly
    // two keys survive.
    f.write("Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Settings]\r\n"
            "\"DataPort\"=\"/dev/ttyUSB0\"\r\n"
            "\"DataPortCaviton\"=\"/dev/tty\r\n"
            "\"PreviewPages\"=dword:xyz\r\n"
            "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
            "\"Elsewhere\"=dword:00000001\r\n"
            "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Database]\r\n"
            "\"ConnectionType\"=dword:00000001\r\n");
    f.close();
    SettingsStore store(storePath());
    QCOMPARE(store.readString(QStringLiteral("Settings"), QStringLiteral("DataPort"), QString()),
             QStringLiteral("/dev/ttyUSB0"));
    QVERIFY(!store.contains(QStringLiteral("Settings"), QStringLiteral("DataPortCaviton")));
    QVERIFY(!store.contains(QStringLiteral("Settings"), QStringLiteral("PreviewPages")));
    QCOMPARE(store.readInt(QStringLiteral("Database"), QStringLiteral("ConnectionType"), 0), 1);
    QCOMPARE(store.settings().allKeys().size(), 2);
}

void TestSettingsStore::defaultStoreHonoursConfigDir()
{
    // CTest points HELIXOR_CONFIG_DIR into the build tree.
    const QString dir = qEnvironmentVariable("HELIXOR_CONFIG_DIR");
    QVERIFY(!dir.isEmpty());
    SettingsStore store;
    // cleanPath puts the variable in the form the store's path starts with, even if it carries a
    // trailing slash or dots.
    QVERIFY(store.filePath().startsWith(QDir::cleanPath(dir)));
    QVERIFY(store.filePath().endsWith(QStringLiteral("/Helixor.reg")));
}

void TestSettingsStore::catalogueDefaults_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("integer");
    QTest::addColumn<QVariant>("def");

    // Whether a row is an integer setting follows from the QVariant's type: int literals give
    // integers, and t() wraps a text default, so both columns come from one argument.
    const auto row = [](const char *section, const char *name, QVariant def) {
        QTest::addRow("%s/%s", section, name)
            << QString::fromLatin1(section) << QString::fromLatin1(name)
            << (def.typeId() == QMetaType::Int) << def;
    };
    const auto t = [](const char *s) { return QVariant(QString::fromLatin1(s)); };
    row("Database", "ConnectionType", 0);
    row("Database", "DSN", t(""));
    row("Database", "Store Files To Database", 0);
    row("Database", "Show Previous Inspections", 1);
    row("Database", "Enable Backup Reminders", 1);
    row("Database", "Backup Reminder Frequency", 30);
    row("Database", "Next Backup Reminder", t("NOT SET"));
    row("Database", "ReportColumns", t("0,2,3,7,5,1,8,4"));
    row("Database", "ReportColumnsWidth", t(""));
    row("Shop Information", "ShopID", 0);
    // The ten shop text fields all default to an empty text.
    for (const char *name :
         {"ShopName", "ShopAddress1", "ShopAddress2", "ShopCityStateZip", "ShopState", "ShopZip",
          "ShopPhoneNumber", "ShopEMail", "ShopCode", "RIN"})
        row("Shop Information", name, t(""));
    row("Preferences", "AddFailedCommentToFileName", 1);
    row("Preferences", "ChangeFileNameToCustomerSerialNo", 1);
    row("Preferences", "StoreFilesForEachCustomerInSepDirs", 1);
    row("Preferences", "AutoDisplayPSIFormIfPSINumberIsEntered", 1);
    row("Preferences", "PerformAutoAnalysis", 1);
    row("Preferences", "AutoAccelViewInCalWizard", 0);
    row("Preferences", "UseVIPFormInsteadOfPSI", 0);
    row("Preferences", "PrefillWithNOTENTERED", 0);
    row("Preferences", "DOTSpecMandatory", 1);
    row("Preferences", "Autoprint File On First Save", 0);
    row("Preferences", "No Background on PSI Form Headings", 0);
    row("Preferences", "Print Shop Info On PSI Form", 0);
    row("Preferences", "PrintProvincePostalInsteadOfStateZip", 0);
    row("Preferences", "Inspection List Print Scale", 75);
    row("Preferences", "Printed Graph Line Thickness", 8);
    row("Preferences", "Printed Graph Font Size", 6);
    row("Preferences", "Printed Text Font Scale", 120);
    row("Preferences", "EnableExtPermExpMeasurementMode", 1);
    row("Preferences", "ExtPermExpMeasurementModeDurationSEC", 10);
    row("Preferences", "DisableHydroREE", 0);
    row("Preferences", "HydroRegulationsCountry", 0);
    row("Preferences", "HydroDefaultUnits", 0);
    row("Preferences", "DefaultHydroTestDuration", t("30"));
    row("Preferences", "DefaultHydroRejectPercentPermanent", t("10"));
    row("Preferences", "HydroBarcodeLabelsToPrint", 1);
    row("Preferences", "KT Units", 0);
    row("Preferences", "UsePipeMfgSizeWaterCapMainScreen", 0);
    row("Preferences", "EnablePrintLogging", 0);
    row("Preferences", "AdvMP", t(""));
    row("Preferences", "SvcMP", t(""));
    row("Defaults", "PSIWorkingPressureUnits", 0);
    row("Settings", "DataPort", t("COM1"));
    row("Settings", "DataPortCaviton", t("COM2"));
    row("Settings", "DataPortHydroPressureGauge", t("COM1"));
    // Only scales 1 to 4 exist; scales 0 and 5 are unknown names below.
    row("Settings", "DataPortHydroScale1", t("COM1"));
    row("Settings", "DataPortHydroScale4", t("COM1"));
    row("Settings", "HydroJacketName1", t("J1"));
    row("Settings", "HydroJacketName3", t("J3"));
    row("Settings", "HydroJacketEnableMask", 15);
    row("Settings", "PreviewPages", 0);
    row("Probe Serial Numbers", "ProbeType0", t(""));
    row("Cal.Std. Serial Numbers", "ProbeType12", t(""));
    row("Recent File List", "File16", t(""));
    row("Main Window", "Geometry", t(""));
    row("Main Window", "BottomSplitter", t(""));
}

void TestSettingsStore::catalogueDefaults()
{
    QFETCH(QString, section);
    QFETCH(QString, name);
    QFETCH(bool, integer);
    QFETCH(QVariant, def);
    SettingDefinition d;
    // find fills d when given one; catalogueNumberedNames passes nullptr and uses only the answer.
    QVERIFY(SettingsCatalogue::find(section, name, &d));
    QCOMPARE(d.isInteger(), integer);
    SettingsStore store(storePath());
    if (integer)
        QCOMPARE(SettingsCatalogue::readInt(store, section, name), def.toInt());
    else
        QCOMPARE(SettingsCatalogue::readText(store, section, name), def.toString());
}

// Numbered names are known only inside their range and written without a leading zero or a sign,
// except probe types, where any number is known; section and name must match exactly, case
// included.
void TestSettingsStore::catalogueNumberedNames_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::newRow("scale 0") << "Settings"
                             << "DataPortHydroScale0" << false;
    QTest::newRow("scale 5") << "Settings"
                             << "DataPortHydroScale5" << false;
    QTest::newRow("jacket 01") << "Settings"
                               << "HydroJacketName01" << false;
    QTest::newRow("jacket no number") << "Settings"
                                      << "HydroJacketName" << false;
    QTest::newRow("jacket sign") << "Settings"
                                 << "HydroJacketName-1" << false;
    QTest::newRow("file 17") << "Recent File List"
                             << "File17" << false;
    QTest::newRow("probe any number") << "Probe Serial Numbers"
                                      << "ProbeType4000" << true;
    QTest::newRow("wrong section") << "Preferences"
                                   << "DataPort" << false;
    QTest::newRow("case matters") << "Settings"
                                  << "dataport" << false;
}

void TestSettingsStore::catalogueNumberedNames()
{
    QFETCH(QString, section);
    QFETCH(QString, name);
    QFETCH(bool, known);
    QCOMPARE(SettingsCatalogue::find(section, name, nullptr), known);
}

void TestSettingsStore::typedViewsStartAtTheCatalogueDefaults()
{
    SettingsStore store(storePath());
    // The structs' own initial values must agree with the table, since callers build them too.
    const PreferenceValues loaded = PreferenceValues::load(store);
    PreferenceValues fresh;
    fresh.dataDirectory = loaded.dataDirectory;
    fresh.defaultHydroTestDuration = QStringLiteral("30");
    fresh.defaultHydroRejectPercentPermanent = QStringLiteral("10");
    SettingsStore a(m_dir->filePath(QStringLiteral("a.reg")));
    SettingsStore b(m_dir->filePath(QStringLiteral("b.reg")));
    loaded.save(a);
    fresh.save(b);
    QCOMPARE(a.settings().allKeys().size(), 32); // 31 Preferences values and 1 Defaults value
    for (const QString &k : a.settings().allKeys())
        QVERIFY2(a.settings().value(k) == b.settings().value(k), qPrintable(k));
    QCOMPARE(loaded.dataDirectory, AppPaths::defaultDataDirectory());

    const DatabaseSettings db = DatabaseSettings::load(store);
    QCOMPARE(db.nextBackupReminder, QStringLiteral("NOT SET"));
    QCOMPARE(db.reportColumns, QStringLiteral("0,2,3,7,5,1,8,4"));
    QCOMPARE(db.backupReminderFrequency, 30);
    QVERIFY(db.showPreviousInspections && !db.storeFilesToDatabase && db.backupRemindersActive());

    const PortSettings ports = PortSettings::load(store);
    QCOMPARE(ports.dataPort, QStringLiteral("COM1"));
    QCOMPARE(ports.dataPortCaviton, QStringLiteral("COM2"));
    // The arrays count from 0 while the names count from 1: index 3 is HydroJacketName4, whose
    // default is J4.
    QCOMPARE(ports.dataPortHydroScale[2], QStringLiteral("COM1"));
    QCOMPARE(ports.hydroJacketName[3], QStringLiteral("J4"));
    // 15 sets bits 0 to 3, all four jackets enabled.
    QCOMPARE(ports.hydroJacketEnableMask, 15);

    QVERIFY(MainWindowLayout::load(store).isEmpty());

    // Views built without a store hold the same defaults.
    QCOMPARE(DatabaseSettings().nextBackupReminder, db.nextBackupReminder);
    QCOMPARE(DatabaseSettings().reportColumns, db.reportColumns);
    QCOMPARE(PortSettings().dataPort, ports.dataPort);
    QCOMPARE(PortSettings().hydroJacketName[3], ports.hydroJacketName[3]);
    QCOMPARE(PortSettings().hydroJacketEnableMask, ports.hydroJacketEnableMask);
}

void TestSettingsStore::typedViewsRoundTrip()
{
    SettingsStore store(storePath());
    DatabaseSettings db;
    db.connectionType = 1;
    db.dsn = QStringLiteral("ShopServer");
    db.enableBackupReminders = true;
    db.nextBackupReminder = QStringLiteral("12/31/2026");
    db.save(store);
    ShopInformation shop;
    shop.shopId = 17;
    shop.shopName = QStringLiteral("Acme \"Gas\"");
    shop.rin = QStringLiteral("R-1");
    shop.save(store);
    PortSettings ports = PortSettings::load(store);
    ports.dataPort = QStringLiteral("/dev/ttyUSB1");
    ports.hydroJacketName[1] = QStringLiteral("Left");
    // 5 is binary 101: jackets 0 and 2 are enabled and 1 is not, as checked after reopening.
    ports.hydroJacketEnableMask = 5;
    ports.save(store);
    // Serial numbers are kept per probe type number; type 4 was never set and reads back as an
    // empty text.
    setLastProbeSerialNumber(store, 3, QStringLiteral("P123"));
    setLastCalStdSerialNumber(store, 3, QStringLiteral("C9"));
    // The window toolkit's records are binary: every byte value must come back.
    QByteArray binary;
    for (int i = 0; i < 256; ++i)
        binary.append(char(i));
    MainWindowLayout layout;
    layout.geometry = binary;
    // A NUL, a backslash, a quote, brackets and an equals sign are all characters with a meaning
    // in the script's syntax.
    layout.state = QByteArray("\0\\\"[]=", 6);
    layout.bottomSplitter = QByteArray(1, '\xff');
    layout.save(store);
    store.sync();

    SettingsStore reopened(storePath());
    const DatabaseSettings db2 = DatabaseSettings::load(reopened);
    QCOMPARE(db2.dsn, QStringLiteral("ShopServer"));
    QVERIFY(db2.enableBackupReminders);
    QVERIFY(!db2.backupRemindersActive()); // off with a data source, whatever is stored
    QCOMPARE(ShopInformation::load(reopened).shopName, QStringLiteral("Acme \"Gas\""));
    QCOMPARE(ShopInformation::load(reopened).shopId, 17);
    const PortSettings p2 = PortSettings::load(reopened);
    QCOMPARE(p2.dataPort, QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(p2.hydroJacketName[1], QStringLiteral("Left"));
    QVERIFY(p2.jacketEnabled(0) && !p2.jacketEnabled(1) && p2.jacketEnabled(2));
    QCOMPARE(lastProbeSerialNumber(reopened, 3), QStringLiteral("P123"));
    QCOMPARE(lastCalStdSerialNumber(reopened, 3), QStringLiteral("C9"));
    QCOMPARE(lastProbeSerialNumber(reopened, 4), QString());
    const MainWindowLayout l2 = MainWindowLayout::load(reopened);
    QCOMPARE(l2.geometry, binary);
    QCOMPARE(l2.state, QByteArray("\0\\\"[]=", 6));
    // outerSplitter was never set, so it loads empty while the other layout fields come back.
    QCOMPARE(l2.outerSplitter, QByteArray());
    QCOMPARE(l2.bottomSplitter, QByteArray(1, '\xff'));
    // A value edited by hand into something that is not Base64 counts as never saved.
    reopened.writeString(QStringLiteral("Main Window"), QStringLiteral("Geometry"),
                         QStringLiteral("not base64!"));
    QVERIFY(MainWindowLayout::load(reopened).isEmpty());
    // Flags and integers are 32-bit values, texts stay texts.
    QCOMPARE(reopened.settings().value(QStringLiteral("Database/Store Files To Database")).typeId(),
             int(QMetaType::Int));
    QCOMPARE(reopened.settings().value(QStringLiteral("Shop Information/RIN")).typeId(),
             int(QMetaType::QString));
}

void TestSettingsStore::savingChangesWritesOnlyThem()
{
    // One value changed by the program (the print log switch, the shop number) must not write
    // the whole section: defaults nobody chose would be fixed in the file.
    SettingsStore store(storePath());
    const PreferenceValues loadedPrefs = PreferenceValues::load(store);
    PreferenceValues prefs = loadedPrefs;
    prefs.enablePrintLogging = true;
    // save with the loaded snapshot writes only fields that differ from it, so each section adds a
    // single key.
    prefs.save(store, loadedPrefs);
    const ShopInformation loadedShop = ShopInformation::load(store);
    ShopInformation shop = loadedShop;
    shop.shopId = 4;
    shop.save(store, loadedShop);
    shop.save(store, shop); // nothing changed: nothing written
    QCOMPARE(store.settings().allKeys(),
             QStringList({QStringLiteral("Preferences/EnablePrintLogging"),
                          QStringLiteral("Shop Information/ShopID")}));
    QVERIFY(PreferenceValues::load(store).enablePrintLogging);
    QCOMPARE(ShopInformation::load(store).shopId, 4);
}

void TestSettingsStore::dataDirectoryGetsSeparatorAndFolder()
{
    SettingsStore store(storePath());
    const QString folder = m_dir->filePath(QStringLiteral("deep/data"));
    // load appends a slash and creates the folder together with its missing parent.
    store.writeString(QStringLiteral("Preferences"), QStringLiteral("Data Directory"), folder);
    const PreferenceValues v = PreferenceValues::load(store);
    QCOMPARE(v.dataDirectory, folder + u'/');
    QVERIFY(QFileInfo(folder).isDir());

    // A folder of another system is kept as text but not created relative to where we run.
    const QString windows = QStringLiteral("C:\\Helixor\\Data");
    store.writeString(QStringLiteral("Preferences"), QStringLiteral("Data Directory"), windows);
    const QString before = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    const PreferenceValues w = PreferenceValues::load(store);
    QDir::setCurrent(before);
    QCOMPARE(w.dataDirectory, windows + u'/');
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("deep")});
}

void TestSettingsStore::backupReminderNotSet()
{
    SettingsStore store(storePath());
    store.writeInt(QStringLiteral("Database"), QStringLiteral("Backup Reminder Frequency"), 7);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDate today(2026, 12, 13);
    // With no date stored, nextReminder adds the 7-day frequency to today, stores the result in
    // the locale's short format (month/day/year for the US) and returns it.
    const DateValue next = BackupReminder::nextReminder(store, today, us);
    QVERIFY(next.isValid());
    QCOMPARE(next.date(), QDate(2026, 12, 20));
    QCOMPARE(store.readString(QStringLiteral("Database"), QStringLiteral("Next Backup Reminder"),
                              QString()),
             QStringLiteral("12/20/2026"));
    QCOMPARE(store.settings().allKeys().size(), 2); // the frequency and the date, nothing else
    // From then on the stored date is read, not recomputed.
    QCOMPARE(BackupReminder::nextReminder(store, today.addDays(3), us).date(), QDate(2026, 12, 20));
}

void TestSettingsStore::backupReminderParses_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDate>("expected"); // invalid: not a date
    // The stored text is read in the given locale's own order, with four- or two-digit years; free
    // text, an empty text, a day past the month's end or another locale's order give an invalid
    // value.
    QTest::newRow("us four-digit year") << "en_US"
                                        << "1/5/2027" << QDate(2027, 1, 5);
    QTest::newRow("us two-digit year is this century") << "en_US"
                                                       << "1/5/27" << QDate(2027, 1, 5);
    QTest::newRow("german") << "de_DE"
                            << "05.01.2027" << QDate(2027, 1, 5);
    QTest::newRow("german two-digit") << "de_DE"
                                      << "05.01.27" << QDate(2027, 1, 5);
    QTest::newRow("garbage") << "en_US"
                             << "next week" << QDate();
    QTest::newRow("empty") << "en_US"
                           << "" << QDate();
    QTest::newRow("impossible day") << "en_US"
                                    << "2/30/2027" << QDate();
    QTest::newRow("other locale's order") << "en_US"
                                          << "05.01.2027" << QDate();
}

void TestSettingsStore::backupReminderParses()
{
    QFETCH(QString, locale);
    QFETCH(QString, stored);
    QFETCH(QDate, expected);
    SettingsStore store(storePath());
    store.writeString(QStringLiteral("Database"), QStringLiteral("Next Backup Reminder"), stored);
    // An empty stored text still counts as stored: it yields an invalid date and, unlike the
    // absent key in backupReminderNotSet, is not replaced by a computed one.
    const DateValue v = BackupReminder::nextReminder(store, QDate(2026, 12, 13), QLocale(locale));
    QCOMPARE(v.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(v.date(), expected);
    // Parsing never rewrites the stored text.
    QCOMPARE(store.readString(QStringLiteral("Database"), QStringLiteral("Next Backup Reminder"),
                              QString()),
             stored);
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
