// The main window's history display on an embedded shop database: Cylinder History reads the
// open cylinder's earlier inspections off the window's thread and lays them over the open
// recording; without a serial number it says what is missing.
#include "../database/DatabaseFixture.h"
#include "../records/HistoryFixture.h"

#include "app/CHelixorView.h"
#include "app/CMainFrame.h"
#include "app/HistoryDisplay.h"
#include "app/ShellServices.h"
#include "core/DisplayTypes.h"
#include "document/HelixorDoc.h"
#include "records/HistoryOverlay.h"
#include "settings/SettingsStore.h"
#include "shell/CommandIds.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;
using namespace helixor::test;

namespace
{

// Used for the stored earlier visits and for today's recording, since history is looked up by
// serial number.
const QString kSerial = QStringLiteral("HX-7731");

// A main window over an embedded shop database that is freshly created and opened through
// `database`, shown, with a new document and the setup's prompts cleared.
struct Fixture {
    // Members are built in declaration order, so dir exists before settings and printLog take
    // paths inside it, and settings and prompter exist before services and database take them.
    Fixture()
        : settings(dir.filePath(QStringLiteral("settings.ini"))),
          printLog(dir.path() + QStringLiteral("/data/")), services(settings, prompter, printLog),
          database(settings, prompter)
    {
        // The data folder is placed inside the temporary folder, so nothing outside the test is
        // touched.
        settings.writeString(QStringLiteral("Preferences"), QStringLiteral("Data Directory"),
                             dir.filePath(QStringLiteral("Data")));
        fresh = std::make_unique<FreshDatabase>(false);
        QVERIFY(fresh->create() && fresh->open(database));
        // Pointing services at the open database is what lets the history command run.
        services.connection = &database;
        services.databaseOpen = true;
        doc = std::make_unique<CHelixorDoc>(settings, prompter);
        frame = std::make_unique<CMainFrame>(services, *doc);
        frame->resize(1200, 800);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        doc->OnNewDocument();
        prompter.clear();
    }
    // The frame is reset first because it was built over *doc; the other members then go in
    // reverse declaration order.
    ~Fixture()
    {
        frame.reset();
        doc.reset();
    }

    QTemporaryDir dir;
    SettingsStore settings;
    ScriptedPrompter prompter;
    PrintLog printLog;
    ShellServices services;
    CHelixorODBCDatabase database;
    std::unique_ptr<FreshDatabase> fresh;
    std::unique_ptr<CHelixorDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace

class TestHistoryDisplay : public QObject
{
    Q_OBJECT
private slots:
    void overlaysTheOpenRecording();
    void needsASerialNumber();
};

void TestHistoryDisplay::overlaysTheOpenRecording()
{
    Fixture f;
    {
        // The earlier visits, stored through a document of their own.
        CHelixorDoc earlier(f.settings, f.prompter);
        QVERIFY(earlier.OnNewDocument());
        // Three visits newest first; the oldest differs in its second number, 2 against 1, and the
        // last check expects it kept off the overlay with a reason naming probe model 2.
        storeCrackInspection(f.database, earlier, kSerial, QDate(2024, 3, 1), 200, 1, 3, true);
        storeCrackInspection(f.database, earlier, kSerial, QDate(2023, 3, 1), 70, 1, 3, true);
        storeCrackInspection(f.database, earlier, kSerial, QDate(2022, 3, 1), 10, 2, 3, true);
    }
    // Today's recording, its probe started at 300 degrees.
    DocumentFields &fields = f.doc->fields();
    fields.serialNumber = kSerial;
    fields.probeModel = 1;
    fields.threadType = 3;
    // Today's recording starts at 300 degrees, the point every earlier visit is aligned against.
    recordCrack(f.doc->inspectionTrace(), 300, 0);
    f.frame->refreshViews();

    HistoryDisplay *history = f.frame->historyDisplay();
    QVERIFY(history);
    // The spy is connected before the command runs, so a signal that arrives quickly is not
    // missed.
    QSignalSpy shown(history, &HistoryDisplay::overlayShown);
    QAction *command = f.frame->action(CommandId::CylinderHistory);
    QVERIFY(command && command->isEnabled());
    command->trigger();
    // The display switches to History at once; the earlier visits are still being read at this
    // point.
    QCOMPARE(f.doc->displayType(), DisplayType::History);
    QCOMPARE(f.frame->findChild<CHelixorView *>()->tabTexts().last(), QStringLiteral("History"));
    // The read runs off the window's thread, so the case waits up to 20 seconds for the overlay.
    QVERIFY(shown.wait(20000));
    QCOMPARE(f.prompter.count(), 0);
    const HistoryOverlay *overlay = history->overlay();
    QVERIFY(overlay);
    QCOMPARE(overlay->earlier.size(), 3);
    // Expected starts of the two matching visits, newest first, in the order of overlay->earlier.
    const int starts[] = {200, 70};
    for (int i = 0; i < 2; ++i) {
        const HistoryVisit &v = overlay->earlier.at(i);
        QVERIFY2(v.overlaid, qPrintable(v.reason));
        // The shift is the visit's start minus today's, e.g. 200 − 300 = −100 and 70 − 300 = −230,
        // compared through degreesApart within 1 degree.
        QVERIFY(degreesApart(v.alignment.shiftDegrees(), starts[i] - 300) <= 1.0);
    }
    QCOMPARE(overlay->earlier.at(2).reason, QStringLiteral("recorded with probe model 2, not 1"));
}

void TestHistoryDisplay::needsASerialNumber()
{
    Fixture f;
    // Without a serial number the command only prompts.
    f.doc->fields().serialNumber.clear();
    f.frame->refreshViews();
    f.frame->action(CommandId::CylinderHistory)->trigger();
    QCOMPARE(f.prompter.texts(),
             QStringList{QStringLiteral(
                 "Enter the cylinder's serial number to see its earlier inspections.")});
    // No read was started for a missing serial number.
    QVERIFY(!f.frame->historyDisplay()->isReading());
}

QTEST_MAIN(TestHistoryDisplay)
#include "tst_historydisplay.moc"
