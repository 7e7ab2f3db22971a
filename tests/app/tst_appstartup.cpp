/*
 * Starts the whole application from a settings file in a temporary folder and checks what
 * InitInstance and ExitInstance leave behind. The first case checks the untitled document, the
 * shop number read from the settings, the embedded database file, the print log's start and
 * shutdown entries and the desktop registration files in the data home. The other cases check that
 * an unknown database connection type is reported once while startup goes on, that a bad data file
 * on the command line makes InitInstance return false, and that registration files already in a
 * shared desktop folder are not copied into the data home.
 */
#include "app/CHelixorApp.h"
#include "app/CMainFrame.h"
#include "core/AppPaths.h"
#include "document/HelixorDoc.h"
#include "settings/SettingsStore.h"
#include "shell/CommandIds.h"
#include "support/ScriptedPrompter.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;

// Each case builds its own settings, prompter and application, so prompts and settings never carry
// from one case to the next.
class TestAppStartup : public QObject
{
    Q_OBJECT

private slots:
    void startsWithANewInspectionAndLogs();
    void unknownConnectionTypeIsReportedAndStartupGoesOn();
    void aShellOpenOfABadFileFailsStartup();
    void anInstallationsDesktopFilesAreNotCopied();
};

namespace
{
// Points the desktop's data home and shared folders at folders of the test, so
// that what the machine has installed does not matter.
void useDesktopFolders(const QString &home, const QString &systemDirs)
{
    // qputenv changes the environment of the whole test process, so every application built later
    // in this run reads these folders too, until a case sets them again.
    qputenv("XDG_DATA_HOME", home.toUtf8());
    qputenv("XDG_DATA_DIRS", systemDirs.toUtf8());
}
} // namespace

void TestAppStartup::startsWithANewInspectionAndLogs()
{
    // The folder and everything written into it are removed when the case returns.
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("xdg-data"));
    useDesktopFolders(home, dir.filePath(QStringLiteral("nothing-installed")));
    SettingsStore settings(dir.filePath(QStringLiteral("s.ini")));
    // Written before the application exists, so InitInstance already sees logging on and shop
    // number 7, which services().shopId must report below.
    settings.writeInt(QStringLiteral("Preferences"), QStringLiteral("EnablePrintLogging"), 1);
    settings.writeInt(QStringLiteral("Shop Information"), QStringLiteral("ShopID"), 7);
    ScriptedPrompter prompter;
    {
        // Scoped so that the application is gone before the log file is read, and ExitInstance has
        // written the shutdown entry by then.
        CHelixorApp app(settings, prompter);
        QVERIFY(app.InitInstance(CommandLine::parse({}), false));
        QVERIFY(!app.openedByShell());
        QVERIFY(app.mainFrame()->allowClose());
        // With no file on the command line the window starts on a new, untitled document.
        QCOMPARE(app.document()->title(), QStringLiteral("Untitled.vis"));
        QCOMPARE(app.services().shopId, 7);
        // The embedded database is created in the data folder and opened.
        QVERIFY(app.services().databaseOpen);
        QVERIFY(QFile::exists(AppPaths::dataFolder() + QStringLiteral("helixor4.db")));
        app.ExitInstance();
    }
    // Only the database's own first-run notes may have been shown.
    QVERIFY(!prompter.texts().contains(QStringLiteral("Unknown database connection type.")));
    // The reminder key is written during startup; the fallback "NOT SET" is returned only while
    // the key is missing.
    QVERIFY(settings.readString(QStringLiteral("Database"), QStringLiteral("Next Backup Reminder"),
                                QStringLiteral("NOT SET")) != QStringLiteral("NOT SET"));
    QFile log(AppPaths::dataFolder() + QStringLiteral("Data/PrintLog.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(log.readAll());
    // The start entry puts the ": " prefix on a line of its own, while the shutdown entry shares
    // the prefix's line and must end the file, so nothing is logged after ExitInstance.
    QVERIFY(text.contains(QStringLiteral(": \nHelixor application started.\n")));
    QVERIFY(text.endsWith(QStringLiteral(": Helixor application shutdown.\n")));
    // The desktop knows the data files.
    QVERIFY(QFile::exists(home + QStringLiteral("/applications/org.quorlin.Helixor.desktop")));
    QVERIFY(QFile::exists(home + QStringLiteral("/mime/packages/org.quorlin.Helixor-vis.xml")));
}

void TestAppStartup::unknownConnectionTypeIsReportedAndStartupGoesOn()
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("s.ini")));
    // A connection type value the application does not handle.
    settings.writeInt(QStringLiteral("Database"), QStringLiteral("ConnectionType"), 5);
    ScriptedPrompter prompter;
    CHelixorApp app(settings, prompter);
    QVERIFY(app.InitInstance(CommandLine::parse({}), false));
    // Compared as the whole list: exactly one prompt, and none of the database's first-run notes,
    // since no database was opened.
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Unknown database connection type.")});
    QVERIFY(!app.services().databaseOpen);
    QVERIFY(!app.mainFrame()
                 ->action(CommandId::DatabaseSearch)
                 ->isEnabled()); // Search needs a database
}

void TestAppStartup::aShellOpenOfABadFileFailsStartup()
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("s.ini")));
    const QString bad = dir.filePath(QStringLiteral("bad.vis"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Bytes that are not a data file, under a data file's name.
    f.write("not a data file");
    f.close();
    ScriptedPrompter prompter;
    CHelixorApp app(settings, prompter);
    // A file named on the command line is opened during InitInstance, and its failure makes
    // InitInstance return false.
    QVERIFY(!app.InitInstance(CommandLine::parse({bad}), false));
    QVERIFY(prompter.count() >= 1); // the document said why
}

void TestAppStartup::anInstallationsDesktopFilesAreNotCopied()
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("xdg-data"));
    const QString installed = dir.filePath(QStringLiteral("usr/share"));
    // Empty files are enough: the check is only whether the files already exist in a shared
    // folder.
    for (const QString &file : {QStringLiteral("/applications/org.quorlin.Helixor.desktop"),
                                QStringLiteral("/mime/packages/org.quorlin.Helixor-vis.xml")}) {
        QVERIFY(QDir().mkpath(QFileInfo(installed + file).absolutePath()));
        QFile f(installed + file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // XDG_DATA_DIRS is a colon-separated list; the first folder is never created and the second
    // holds the files, so the search has to go past the first entry.
    useDesktopFolders(home, dir.filePath(QStringLiteral("usr/local/share")) + u':' + installed);
    SettingsStore settings(dir.filePath(QStringLiteral("s.ini")));
    ScriptedPrompter prompter;
    CHelixorApp app(settings, prompter);
    QVERIFY(app.InitInstance(CommandLine::parse({}), false));
    app.ExitInstance();
    // Already present in a shared folder, the files are not copied into the data home.
    QVERIFY(!QFile::exists(home + QStringLiteral("/applications/org.quorlin.Helixor.desktop")));
    QVERIFY(!QFile::exists(home + QStringLiteral("/mime/packages/org.quorlin.Helixor-vis.xml")));
}

// QTEST_MAIN creates the QApplication the windows and the timers need.
QTEST_MAIN(TestAppStartup)
#include "tst_appstartup.moc"
