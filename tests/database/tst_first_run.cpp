// The first start in a data folder: a legacy database in the program folder,
// the blank database delivered with the program, or a new file; and the
// messages when none of them works.
#include "database/FirstRunCopy.h"
#include "database/HelixorODBCDatabase.h"
#include "database/ReferenceRecords.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace helixor;

namespace
{
// Makes the parent folders first; true only if the whole array was written.
bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Opens without creating or upgrading, so reading the version leaves the file as it was; -1 when
// the file does not open.
int versionOf(SettingsStore &settings, const QString &file)
{
    ScriptedPrompter p;
    CHelixorODBCDatabase db(settings, p);
    int v = -1;
    if (db.OpenFile(file, false, false))
        db.ReadSchemaVersion(v);
    return v;
}
} // namespace

// init gives every test a new temporary folder holding a program folder and a data path that does
// not exist yet, a fresh settings file and a cleared prompter.
class TestFirstRun : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void newDatabaseWhenNothingExists();
    void legacyDatabaseIsCopiedWithItsDataFolder();
    void blankDatabaseIsCopiedAndUpgraded();
    void failures_data();
    void failures();
    void unknownConnectionType();
    void folderIsNeverCopiedIntoItself();
    void dataSourceThatCannotBeOpened();
    void lockedDatabaseIsReportedBusy();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data, m_program;
    std::unique_ptr<SettingsStore> m_settings;
    ScriptedPrompter m_prompter;
};

void TestFirstRun::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The trailing slashes matter: file names are joined straight onto m_data and m_program, as in
    // m_data + "helixor4.db".
    m_data = m_dir->filePath("ProgramData/Helixor/");
    m_program = m_dir->filePath("Program/");
    QDir().mkpath(m_program);
    m_settings = std::make_unique<SettingsStore>(m_dir->filePath("settings.ini"));
    m_prompter.clear();
}

void TestFirstRun::newDatabaseWhenNothingExists()
{
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    // With no database anywhere, a new one is made at version 24, and the data-folder setting is
    // pointed at Data inside the data path.
    QVERIFY(db.OpenDefaultDatabase(m_data, m_program));
    QVERIFY(QFile::exists(m_data + "helixor4.db"));
    QCOMPARE(m_settings->readString("Preferences", "Data Directory", {}), m_data + "Data");
    int v = 0;
    QVERIFY(db.ReadSchemaVersion(v));
    QCOMPARE(v, 24);
    QCOMPARE(m_prompter.texts(), QStringList()); // a new database has nothing to upgrade
    db.Close();

    // The second start finds it and says nothing.
    m_prompter.clear();
    // The setting is changed before the second open, which must leave it as it is.
    m_settings->writeString("Preferences", "Data Directory", "/elsewhere");
    QVERIFY(db.OpenDefaultDatabase(m_data, m_program));
    QCOMPARE(m_prompter.count(), 0);
    QCOMPARE(m_settings->readString("Preferences", "Data Directory", {}), QString("/elsewhere"));
}

void TestFirstRun::legacyDatabaseIsCopiedWithItsDataFolder()
{
    // An older installation: database (of the first schema) and data files
    // next to the program.
    {
        ScriptedPrompter p;
        CHelixorODBCDatabase old(*m_settings, p);
        // Created but not upgraded, so the legacy file stays at the first schema.
        QVERIFY(old.OpenFile(m_program + "helixor4.db", true, false));
        QVERIFY(old.exec("INSERT INTO Customers (Name, IsDeleted) VALUES ('Legacy Customer', 0)"));
    }
    // The legacy database must win over the blank one, whose content is not even a database.
    QVERIFY(writeFile(m_program + "blankdb.db", "not used"));
    const QString oldData = m_dir->filePath("OldData");
    QVERIFY(writeFile(oldData + "/Customer A/cyl1.vis", "VIS1"));
    QVERIFY(writeFile(oldData + "/PrintLog.txt", "log"));
    m_settings->writeString("Preferences", "Data Directory", oldData + "/");

    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY(db.OpenDefaultDatabase(m_data, m_program));
    QVERIFY(QFile::exists(m_program + "helixor4.db")); // copied, not moved
    // The shop's own data is upgraded with the notices of the steps.
    QCOMPARE(m_prompter.count(), 3);
    QVERIFY(m_prompter.texts().value(0).startsWith("Helixor will now fix InspectedByID field"));
    CCustomersRecordset c(db);
    QVERIFY(c.FindByName("Legacy Customer") && !c.IsEOF());
    QCOMPARE(m_settings->readString("Preferences", "Data Directory", {}), m_data + "Data");
    // The old data folder is copied under the data path keeping its own name, OldData, and the
    // original stays where it was.
    QFile copied(m_data + "OldData/Customer A/cyl1.vis");
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("VIS1"));
    QVERIFY(QFile::exists(m_data + "OldData/PrintLog.txt"));
    QVERIFY(QFile::exists(oldData + "/Customer A/cyl1.vis"));
}

void TestFirstRun::blankDatabaseIsCopiedAndUpgraded()
{
    {
        ScriptedPrompter p;
        CHelixorODBCDatabase blank(*m_settings, p);
        QVERIFY(blank.OpenFile(m_program + "blankdb.db", true, false));
    }
    // The blank file starts at version 1.
    QCOMPARE(versionOf(*m_settings, m_program + "blankdb.db"), 1);
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY(db.OpenDefaultDatabase(m_data, m_program));
    int v = 0;
    QVERIFY(db.ReadSchemaVersion(v));
    QCOMPARE(v, 24);
    QCOMPARE(m_prompter.texts(), QStringList()); // the blank copy holds no shop data
    db.Close();
    // The file in the program folder is still at 1, so only the copy in the data path was
    // upgraded.
    QCOMPARE(versionOf(*m_settings, m_program + "blankdb.db"), 1);
    QCOMPARE(m_settings->readString("Preferences", "Data Directory", {}), m_data + "Data");
}

void TestFirstRun::failures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    // Each row sets up one failure and gives the start of the first message; %1 and %2 are
    // replaced below by the data and program paths.
    QTest::newRow("database is not a readable file")
        << "dir"
        << "Could not open database file '%1helixor4.db'. Database functions will not be "
           "available.";
    QTest::newRow("blank database cannot be copied")
        << "blocked"
        << "Database %1helixor4.db does not exist and blank database %2blankdb.db "
           "could not be copied.";
    QTest::newRow("file is not a database")
        << "garbage"
        << "The database has no schema version. Database functions will not be "
           "available.\n";
}

void TestFirstRun::failures()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    if (setup == "dir") {
        // A folder takes the database file's name, so the name exists but cannot be opened as a
        // file.
        QVERIFY(QDir().mkpath(m_data + "helixor4.db"));
    } else if (setup == "blocked") {
        // The data folder cannot be made: a plain file stands in its way.
        QVERIFY(writeFile(m_dir->filePath("ProgramData"), "file"));
        // The blank database exists, so the failure lies in copying it, not in finding it.
        QVERIFY(writeFile(m_program + "blankdb.db", "blank"));
    } else {
        // 4096 bytes of 'x' make a file that opens but is not a database; that message ends in a
        // newline because more text follows it.
        QVERIFY(writeFile(m_data + "helixor4.db", QByteArray(4096, 'x')));
    }
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY(!db.OpenDefaultDatabase(m_data, m_program));
    QVERIFY(!db.isOpen());
    // At least one message must appear, and only the first is compared.
    QVERIFY(m_prompter.count() >= 1);
    const QString expected = QString(message).replace("%1", m_data).replace("%2", m_program);
    QVERIFY2(m_prompter.texts().first().startsWith(expected),
             qPrintable(m_prompter.texts().join(" | ")));
}

void TestFirstRun::unknownConnectionType()
{
    // OpenFromSettings must fail on the value 7, with exactly one message and nothing else.
    m_settings->writeInt("Database", "ConnectionType", 7);
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY(!db.OpenFromSettings(m_data));
    QCOMPARE(m_prompter.texts(), QStringList({"Unknown database connection type."}));
}

void TestFirstRun::folderIsNeverCopiedIntoItself()
{
    const QString data = m_dir->filePath("Data");
    QVERIFY(writeFile(data + "/a.vis", "a"));
    // Copying a folder into itself, or its parent into it, is refused, and the folder's contents
    // stay exactly as they were.
    QVERIFY(!FirstRunCopy::copyFolderInto(data, data));
    QVERIFY(!FirstRunCopy::copyFolderInto(m_dir->path(), data));
    QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"a.vis"}));
}

void TestFirstRun::dataSourceThatCannotBeOpened()
{
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    // The open fails at the driver, and the message shows the connect string with the password
    // value replaced by five asterisks.
    QVERIFY(!db.OpenDataSource("DRIVER={No Such Driver};SERVER=x;UID=shop;PWD=s3cret;"));
    QVERIFY(!db.isOpen());
    QCOMPARE(m_prompter.count(), 1);
    QVERIFY2(m_prompter.lastText().startsWith(
                 "Data source: 'DRIVER={No Such Driver};SERVER=x;UID=shop;PWD=*****;'. "),
             qPrintable(m_prompter.lastText()));
    QVERIFY(!m_prompter.lastText().contains("s3cret"));
    // Keys match regardless of case, and a braced value is masked whole even with ';' inside. In
    // "pwd = z" everything up to and including '=' stays, and the rest, the space included,
    // becomes *****.
    QCOMPARE(CHelixorODBCDatabase::maskedConnectString("DSN=a;Password={x;y};pwd = z"),
             QString("DSN=a;Password=*****;pwd =*****"));
}

// Another program holding the database locked: the open gives up after a
// few seconds with the reason, rather than waiting out a long query time.
void TestFirstRun::lockedDatabaseIsReportedBusy()
{
    const QString file = m_dir->filePath(QStringLiteral("locked.db"));
    {
        ScriptedPrompter p;
        CHelixorODBCDatabase db(*m_settings, p);
        QVERIFY(db.OpenFile(file, true, true));
    }
    {
        // A second connection takes an exclusive lock and holds it inside an open write
        // transaction; the UPDATE makes the transaction write.
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(file);
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(q.exec(QStringLiteral("UPDATE Version SET Version = Version")));

        ScriptedPrompter p;
        CHelixorODBCDatabase db(*m_settings, p);
        QElapsedTimer waited;
        waited.start();
        // The open must fail well inside 60 s, leave the database closed and give one "is busy"
        // message.
        QVERIFY(!db.OpenFile(file, false, true));
        QVERIFY2(waited.elapsed() < 60000, "waited for the lock like a long query");
        QVERIFY(!db.isOpen());
        QCOMPARE(p.texts().size(), 1);
        QVERIFY2(p.texts().first().startsWith(QStringLiteral("The shop database '")) &&
                     p.texts().first().contains(QStringLiteral("is busy")),
                 qPrintable(p.texts().first()));
        // The transaction is rolled back, the query dropped and the connection closed here, so
        // that removeDatabase after the block finds it unused.
        q.exec(QStringLiteral("ROLLBACK"));
        q = QSqlQuery();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // Free again, it opens.
    ScriptedPrompter p;
    CHelixorODBCDatabase db(*m_settings, p);
    // Once the lock is released the file opens again; if it does not, the prompter's texts are
    // printed.
    QVERIFY2(db.OpenFile(file, false, true), qPrintable(p.texts().join('\n')));
}

QTEST_GUILESS_MAIN(TestFirstRun)
#include "tst_first_run.moc"
