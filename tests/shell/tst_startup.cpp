/*
 * Exercises the startup helpers as QtTest slots: backup-reminder settings kept in an INI-backed
 * SettingsStore, the print log, version text, the recent-file list, command-line parsing and
 * desktop file-type registration. QtTest calls init before each test function, so each slot starts
 * with a fresh temporary folder and an empty store and never sees another slot's writes. Each
 * data-driven slot has a _data partner that declares columns and adds rows. The slot then fetches
 * those columns by the same names and types, and QtTest runs it once per row.
 */
#include "settings/BackupReminder.h"
#include "settings/SettingsStore.h"
#include "shell/AppVersion.h"
#include "shell/CommandLine.h"
#include "shell/FileTypeRegistration.h"
#include "shell/PrintLog.h"
#include "shell/RecentFileList.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void notSetReminderBecomesTodayPlusFrequency();
    void storedReminder_data();
    void storedReminder();
    void odbcConnectionTurnsRemindersOff();
    void printLogWritesOnlyWhenOn();
    void printLogSkipsAnUnopenableFile();
    void versionText_data();
    void versionText();
    void recentFiles();
    void commandLine_data();
    void commandLine();
    void fileTypeRegistration();
    void providedBySystem_data();
    void providedBySystem();
    void execQuoting_data();
    void execQuoting();

private:
    // Owns the temporary folder; replacing it in init removes the previous folder and its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Backed by s.ini inside m_dir, so each store starts with no keys.
    std::unique_ptr<SettingsStore> m_store;
};

void TestStartup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("s.ini")));
}

// With a frequency of 7 and no stored date, the next reminder becomes today plus 7 days:
// 2026-12-28 + 7 = 2027-01-04. The date is written back in US short form.
void TestStartup::notSetReminderBecomesTodayPlusFrequency()
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    m_store->writeInt(QStringLiteral("Database"), QStringLiteral("Backup Reminder Frequency"), 7);
    const QDate today(2026, 12, 28);
    const auto s = BackupReminder::settingsAtStartup(*m_store, today, us);
    // parseDate needs today as a reference, so the check reads the date through the same call the
    // application uses.
    QCOMPARE(BackupReminder::parseDate(s.nextBackupReminder, us, today), QDate(2027, 1, 4));
    const QString written =
        m_store->readString(QStringLiteral("Database"), QStringLiteral("Next Backup Reminder"), {});
    QCOMPARE(written, QStringLiteral("1/4/2027"));
    // Due turns true only when the reminder day is reached, not before.
    QVERIFY(!BackupReminder::due(s, today, us));
    QVERIFY(BackupReminder::due(s, QDate(2027, 1, 4), us));
    // The next start reads back the same date, not one a century early.
    const QDate next = QDate(2027, 1, 1);
    // A later start on 2027-01-01 must read the stored four-digit year "1/4/2027" back as 2027,
    // keep reminders active and keep the frequency of 7.
    const auto again = BackupReminder::settingsAtStartup(*m_store, next, us);
    QCOMPARE(BackupReminder::parseDate(again.nextBackupReminder, us, next), QDate(2027, 1, 4));
    QVERIFY(again.backupRemindersActive());
    QCOMPARE(again.backupReminderFrequency, 7);
}

// Each row gives the stored text, the date it should parse to (an invalid QDate for unreadable
// text) and whether the reminder is due on 2027-03-10.
void TestStartup::storedReminder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: unreadable
    QTest::addColumn<bool>("due");   // at 2027-03-10
    QTest::newRow("later") << "3/11/2027" << QDate(2027, 3, 11) << false;
    QTest::newRow("today") << "3/10/2027" << QDate(2027, 3, 10) << true;
    QTest::newRow("earlier") << "1/2/2027" << QDate(2027, 1, 2) << true;
    // "27" is read relative to today's year, giving 2027, so the 11th is still a day ahead and not
    // due.
    QTest::newRow("two-digit year") << "3/11/27" << QDate(2027, 3, 11) << false;
    // Any text that cannot be read as a date makes the reminder due.
    QTest::newRow("garbage") << "soon" << QDate() << true;
    QTest::newRow("empty") << "" << QDate() << true;
    // February has no 30th, so this fails like garbage and is due.
    QTest::newRow("impossible day") << "2/30/2027" << QDate() << true;
}

void TestStartup::storedReminder()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(bool, due);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    m_store->writeString(QStringLiteral("Database"), QStringLiteral("Next Backup Reminder"), text);
    const QDate today(2027, 3, 10);
    const auto s = BackupReminder::settingsAtStartup(*m_store, today, us);
    const QDate read = BackupReminder::parseDate(s.nextBackupReminder, us, today);
    // Only validity is compared first, because two invalid QDates carry no date to compare.
    QCOMPARE(read.isValid(), date.isValid());
    if (date.isValid())
        QCOMPARE(read, date);
    QCOMPARE(BackupReminder::due(s, today, us), due);
    // Reading never rewrites a stored text.
    QCOMPARE(
        m_store->readString(QStringLiteral("Database"), QStringLiteral("Next Backup Reminder"), {}),
        text);
}

// Connection type 1 turns reminders off even though the enable flag is 1 and the stored date is
// garbage, which would otherwise be due. The slot also checks the other defaults the settings
// carry.
void TestStartup::odbcConnectionTurnsRemindersOff()
{
    m_store->writeInt(QStringLiteral("Database"), QStringLiteral("ConnectionType"), 1);
    m_store->writeInt(QStringLiteral("Database"), QStringLiteral("Enable Backup Reminders"), 1);
    m_store->writeString(QStringLiteral("Database"), QStringLiteral("Next Backup Reminder"),
                         QStringLiteral("garbage"));
    const auto s = BackupReminder::settingsAtStartup(*m_store, QDate(2027, 1, 1), QLocale::c());
    QVERIFY(!s.backupRemindersActive());
    QVERIFY(!BackupReminder::due(s, QDate(2027, 1, 1), QLocale::c()));
    QCOMPARE(s.connectionType, 1);
    QVERIFY(s.showPreviousInspections);
    QVERIFY(!s.storeFilesToDatabase);
    QVERIFY(BackupReminder::question().startsWith(
        QStringLiteral("Would you like to backup your data now?\n\nIf you do not")));
}

// The log file always sits at folder + "Data/PrintLog.txt". While disabled, append returns false
// and creates nothing.
void TestStartup::printLogWritesOnlyWhenOn()
{
    const QString folder = m_dir->path() + QStringLiteral("/data/");
    PrintLog log(folder);
    QCOMPARE(log.filePath(), folder + QStringLiteral("Data/PrintLog.txt"));
    const QDateTime when(QDate(2027, 2, 3), QTime(14, 5));
    QVERIFY(!log.append(QStringLiteral("off"), when));
    QVERIFY(!QFile::exists(log.filePath()));
    log.setEnabled(true);
    QVERIFY(log.append(QStringLiteral("\nHelixor application started."), when));
    QVERIFY(log.append(QStringLiteral("Helixor application shutdown."), when));
    QFile f(log.filePath());
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    // The stamp uses the default locale's short date-time format, so the expected text is built
    // the same way rather than hard-coded.
    const QString stamp = QLocale().toString(when, QLocale::ShortFormat);
    // Each appended message becomes "stamp: message" plus a newline. A leading newline in the
    // message is kept after the colon.
    QCOMPARE(QString::fromUtf8(f.readAll()),
             stamp + QStringLiteral(": \nHelixor application started.\n") + stamp +
                 QStringLiteral(": Helixor application shutdown.\n"));
}

// Both failure paths must return false without raising an error: a folder sitting where the file
// should be, and an empty folder path.
void TestStartup::printLogSkipsAnUnopenableFile()
{
    const QString folder = m_dir->path() + QStringLiteral("/data/");
    // A folder where the file should be: cannot be opened, no complaint.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("Data/PrintLog.txt")));
    PrintLog log(folder);
    log.setEnabled(true);
    QVERIFY(!log.append(QStringLiteral("x")));
    PrintLog nowhere{QString()};
    nowhere.setEnabled(true);
    QVERIFY(!nowhere.append(QStringLiteral("x")));
}

void TestStartup::versionText_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("full") << "4.0.0.1"
                          << "4.0.0.1" << 4001;
    QTest::newRow("folded") << "3.2.1.5"
                            << "3.2.1.5" << 3215;
    QTest::newRow("short") << "4.1"
                           << "4.1.0.0" << 4100;
    QTest::newRow("bad") << "4.x.0"
                         << "0.0.0.0" << 0;
    QTest::newRow("too long") << "1.2.3.4.5"
                              << "0.0.0.0" << 0;
}

void TestStartup::versionText()
{
    QFETCH(QString, in);
    QFETCH(QString, text);
    QFETCH(int, number);
    const AppVersion v = AppVersion::fromText(in);
    QCOMPARE(v.text(), text);
    QCOMPARE(v.number(), number);
    // This check does not depend on the row and runs again for each one.
    QCOMPARE(aboutText(AppVersion::current()),
             QStringLiteral("Helixor Eddy Current System, Version 4.0.0.1"));
}

// After 20 adds, only the 16 newest remain, newest first: c19 at index 0 and c4 at index 15.
void TestStartup::recentFiles()
{
    RecentFileList list;
    for (int i = 0; i < 20; ++i)
        list.add(QStringLiteral("/shop/data/c%1.vis").arg(i));
    QCOMPARE(list.size(), 16);
    QCOMPARE(list.at(0), QStringLiteral("/shop/data/c19.vis"));
    QCOMPARE(list.at(15), QStringLiteral("/shop/data/c4.vis"));
    // The ".." path resolves to c10, which was dropped earlier. It comes back at the top once, and
    // the size stays at 16.
    list.add(QStringLiteral("/shop/data/../data/c10.vis")); // the same file moves to the top
    QCOMPARE(list.size(), 16);
    QCOMPARE(list.at(0), QStringLiteral("/shop/data/c10.vis"));
    QCOMPARE(list.entries().count(QStringLiteral("/shop/data/c10.vis")), 1);
    list.add(QStringLiteral("/shop/A&B.vis"));
    // The menu text prefixes a 1-based "&n " accelerator and doubles each "&" in the path, so the
    // menu shows the ampersand literally.
    QCOMPARE(list.menuText(0), QStringLiteral("&1 /shop/A&&B.vis"));
    list.remove(0);
    // An index far past the end must be ignored without disturbing the list.
    list.remove(99);
    list.save(*m_store);
    RecentFileList back;
    back.load(*m_store);
    // Saving and loading round-trip the entries. File1 holds entry 0, which is c10 again once A&B
    // is removed.
    QCOMPARE(back.entries(), list.entries());
    QCOMPARE(m_store->readString(QStringLiteral("Recent File List"), QStringLiteral("File1"), {}),
             QStringLiteral("/shop/data/c10.vis"));
}

// Rows that set error still expect the fields the parser filled before failing. "two files" and
// "--open and a file" keep the first file, and "bad type" keeps 9.
void TestStartup::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("shell");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("grab");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("error");
    using S = CommandLine::Shell;
    // Shell is stored as an int because the column type must be registered with QtTest. The enum
    // is compared after casting back.
    QTest::newRow("none") << QStringList{} << int(S::New) << ""
                          << "" << 0 << false;
    QTest::newRow("open") << QStringList{"a.vis"} << int(S::Open) << "a.vis"
                          << "" << 0 << false;
    QTest::newRow("grab") << QStringList{"--grab", "m.png", "--display-type", "5"} << int(S::New)
                          << ""
                          << "m.png" << 5 << false;
    QTest::newRow("grab with --open")
        << QStringList{"--grab", "m.png", "--display-type", "3", "--open", "a.vis"} << int(S::Open)
        << "a.vis"
        << "m.png" << 3 << false;
    QTest::newRow("--open and a file")
        << QStringList{"--open", "a.vis", "b.vis"} << int(S::Open) << "a.vis"
        << "" << 0 << true;
    QTest::newRow("register") << QStringList{"--register"} << int(S::Register) << ""
                              << "" << 0 << false;
    QTest::newRow("bad type") << QStringList{"--grab", "m.png", "--display-type", "9"}
                              << int(S::New) << ""
                              << "m.png" << 9 << true;
    QTest::newRow("type without grab") << QStringList{"--display-type", "2"} << int(S::New) << ""
                                       << "" << 2 << true;
    QTest::newRow("missing value") << QStringList{"--grab"} << int(S::New) << ""
                                   << "" << 0 << true;
    QTest::newRow("unknown") << QStringList{"--fly"} << int(S::New) << ""
                             << "" << 0 << true;
    QTest::newRow("two files") << QStringList{"a.vis", "b.vis"} << int(S::Open) << "a.vis"
                               << "" << 0 << true;
}

void TestStartup::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, shell);
    QFETCH(QString, file);
    QFETCH(QString, grab);
    QFETCH(int, type);
    QFETCH(bool, error);
    const CommandLine c = CommandLine::parse(args);
    QCOMPARE(int(c.shell), shell);
    QCOMPARE(c.file, file);
    QCOMPARE(c.grabFile, grab);
    QCOMPARE(c.grabDisplayType, type);
    QCOMPARE(!c.error.isEmpty(), error);
    // openedByShell must be true exactly when the parsed shell is Open.
    QCOMPARE(c.openedByShell(), shell == int(CommandLine::Shell::Open));
}

// The desktop template's @EXEC@ placeholder is replaced by the program path. install reports
// Updated when it writes and Unchanged when the files already match. An empty home folder makes it
// report Failed.
void TestStartup::fileTypeRegistration()
{
    const QString home = m_dir->path() + QStringLiteral("/xdg");
    FileTypeRegistration reg(home, {"[Desktop Entry]\nExec=@EXEC@ %f\n", "<mime-info/>\n"});
    using R = FileTypeRegistration::Result;
    QCOMPARE(reg.install(QStringLiteral("/opt/helixor/helixor"), false), R::Updated);
    QFile desktop(reg.desktopPath());
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    QCOMPARE(desktop.readAll(), QByteArray("[Desktop Entry]\nExec=/opt/helixor/helixor %f\n"));
    desktop.close();
    QVERIFY(QFile::exists(home + QStringLiteral("/mime/packages/org.quorlin.Helixor-vis.xml")));
    // A second install with the same path finds matching files and writes nothing.
    QCOMPARE(reg.install(QStringLiteral("/opt/helixor/helixor"), false), R::Unchanged);
    // A moved program is an outdated entry.
    QCOMPARE(reg.install(QStringLiteral("/usr/bin/helixor"), false), R::Updated);
    QVERIFY(reg.uninstall(false));
    QVERIFY(!QFile::exists(reg.desktopPath()));
    QVERIFY(!QFile::exists(reg.mimePath()));
    // Uninstalling again, with nothing left to remove, still reports success.
    QVERIFY(reg.uninstall(false));
    FileTypeRegistration nowhere(QString(), {"a", "b"});
    QCOMPARE(nowhere.install(QStringLiteral("/x"), false), R::Failed);
}

// A folder provides the registration only when it holds both the desktop entry and the MIME
// package file; either one alone is not enough.
void TestStartup::providedBySystem_data()
{
    // Files in the second of two system folders: "a" applications, "m" MIME.
    QTest::addColumn<QString>("files");
    QTest::addColumn<bool>("provided");
    QTest::newRow("none") << "" << false;
    QTest::newRow("entry only") << "a" << false;
    QTest::newRow("mime only") << "m" << false;
    QTest::newRow("both") << "am" << true;
}

void TestStartup::providedBySystem()
{
    QFETCH(QString, files);
    QFETCH(bool, provided);
    const QString first = m_dir->path() + QStringLiteral("/usr/local/share");
    const QString second = m_dir->path() + QStringLiteral("/usr/share");
    // Creates the parent folders and then an empty file at the path; only the file's existence
    // matters.
    auto put = [](const QString &path) {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    };
    if (files.contains(u'a'))
        put(second + QStringLiteral("/applications/org.quorlin.Helixor.desktop"));
    if (files.contains(u'm'))
        put(second + QStringLiteral("/mime/packages/org.quorlin.Helixor-vis.xml"));
    QCOMPARE(FileTypeRegistration::providedBySystem({first, second}), provided);
    // The first folder never receives files, so checking it alone always finds nothing.
    QVERIFY(!FileTypeRegistration::providedBySystem({first}));
}

// After C++ unescaping, each expected value holds two backslashes before "$" and before an inner
// double quote. Any path with a blank or either character is wrapped in double quotes. A plain
// path stays bare.
void TestStartup::execQuoting_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "/usr/bin/helixor"
                           << "/usr/bin/helixor";
    QTest::newRow("blank") << "/opt/my apps/helixor"
                           << "\"/opt/my apps/helixor\"";
    QTest::newRow("dollar") << "/opt/$x/helixor"
                            << "\"/opt/\\\\$x/helixor\"";
    QTest::newRow("quote") << "/opt/a\"b"
                           << "\"/opt/a\\\\\"b\"";
}

void TestStartup::execQuoting()
{
    QFETCH(QString, program);
    QFETCH(QString, quoted);
    QCOMPARE(FileTypeRegistration::quoteExec(program), quoted);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
