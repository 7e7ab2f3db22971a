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

class TestAppStartup : public QObject
{
    Q_OBJECT

private slots:
    void startsWithANewInspectionAndLogs();
    void unknownConnectionTypeIsReportedAndStartupGoesOn();
    void aShellOpenOfABadFileFailsStartup();
};

void TestAppStartup::startsWithANewInspectionAndLogs()
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("s.ini")));
    settings.writeInt(QStringLiteral("Preferences"), QStringLiteral("EnablePrintLogging"), 1);
    settings.writeInt(QStringLiteral("Shop Information"), QStringLiteral("ShopID"), 7);
    ScriptedPrompter prompter;
    {
        CHelixorApp app(settings, prompter);
        QVERIFY(app.InitInstance(CommandLine::parse({}), false));
        QVERIFY(!app.openedByShell());
        QVERIFY(app.mainFrame()->allowClose());
        QCOMPARE(app.document()->title(), QStringLiteral("Untitled.vis"));
        QCOMPARE(app.services().shopId, 7);
        // The embedded database is created in the data folder and opened.
        QVERIFY(app.services().databaseOpen);
        QVERIFY(QFile::exists(AppPaths::dataFolder() + QStringLiteral("helixor4.db")));
        app.ExitInstance();
    }
    // Only the database's own first-run notes may have been shown.
    QVERIFY(!prompter.texts().contains(QStringLiteral("Unknown database connection type.")));
    QVERIFY(settings.readString(QStringLiteral("Database"), QStringLiteral("Next Backup Reminder"),
                                QStringLiteral("NOT SET")) != QStringLiteral("NOT SET"));
    QFile log(AppPaths::dataFolder() + QStringLiteral("Data/PrintLog.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY(text.contains(QStringLiteral(": \nHelixor application started.\n")));
    QVERIFY(text.endsWith(QStringLiteral(": Helixor application shutdown.\n")));
    // The desktop knows the data files (XDG_DATA_HOME is the test's own folder).
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    QVERIFY(QFile::exists(home + QStringLiteral("/applications/org.quorlin.Helixor.desktop")));
    QVERIFY(QFile::exists(home + QStringLiteral("/mime/packages/org.quorlin.Helixor-vis.xml")));
}

void TestAppStartup::unknownConnectionTypeIsReportedAndStartupGoesOn()
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("s.ini")));
    settings.writeInt(QStringLiteral("Database"), QStringLiteral("ConnectionType"), 5);
    ScriptedPrompter prompter;
    CHelixorApp app(settings, prompter);
    QVERIFY(app.InitInstance(CommandLine::parse({}), false));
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
    f.write("not a data file");
    f.close();
    ScriptedPrompter prompter;
    CHelixorApp app(settings, prompter);
    QVERIFY(!app.InitInstance(CommandLine::parse({bad}), false));
    QVERIFY(prompter.count() >= 1); // the document said why
}

QTEST_MAIN(TestAppStartup)
#include "tst_appstartup.moc"
