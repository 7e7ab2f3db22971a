/*
 * Builds one main window over a temporary settings file, the way the application does, and drives
 * it through its commands, keys, drops and modal dialogs. The Fixture builds services, document
 * and frame in that order, lets a case write settings before anything reads them, and shows the
 * window before the document starts a new inspection. Most cases then call finishStartup, which
 * adds the later menus and lets the window close. The cases cover the panes and tabs, the command
 * table behind menus and keys, which commands are enabled, display and zoom keys, the
 * password-locked menus, the backup reminder on close, saving and reopening, drag and drop, panel
 * checks, the window's saved place and the instrument pane's port text.
 */
#include "AppWindow.h"

#include "app/CCommentView.h"
#include "app/CHelixorView.h"
#include "app/CInspectionInfoView.h"
#include "app/CInstrumentInfoView.h"
#include "app/CMainFrame.h"
#include "app/ShellServices.h"
#include "backup/ui/CBackupProgressDlg.h"
#include "core/AppPaths.h"
#include "database/HelixorODBCDatabase.h"
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "settings/BackupReminder.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "settings/ui/PreferencesDialog.h"
#include "shell/CommandIds.h"
#include "shell/DisplayCommands.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace helixor;

// One main window over a temporary settings file, as the application builds it.
struct Fixture {
    // prepare runs before BackupReminder reads the settings and before document and frame exist,
    // so whatever it writes is in place at construction.
    explicit Fixture(const std::function<void(SettingsStore &)> &prepare = {})
        : settings(dir.filePath(QStringLiteral("settings.ini"))),
          printLog(dir.path() + QStringLiteral("/data/")), services(settings, prompter, printLog)
    {
        if (prepare)
            prepare(settings);
        // Reads the reminder with today's date and the default locale; the backup cases set that
        // locale to US English first, so dates like 1/1/2001 parse month first.
        services.database =
            BackupReminder::settingsAtStartup(settings, QDate::currentDate(), QLocale());
        doc = std::make_unique<CHelixorDoc>(settings, prompter);
        frame = std::make_unique<CMainFrame>(services, *doc);
        frame->resize(1600, 1000);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        // A new document only once the window is shown, as at startup.
        doc->OnNewDocument();
    }
    ~Fixture()
    {
        // The frame goes first because it was built over *doc.
        frame.reset();
        doc.reset();
    }
    // Shorthand for the frame's action for a command id.
    QAction *action(int id) { return frame->action(id); }

    QTemporaryDir dir;
    SettingsStore settings;
    ScriptedPrompter prompter;
    PrintLog printLog;
    ShellServices services;
    std::unique_ptr<CHelixorDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

// Each case makes its own Fixture, so no window, settings or prompt carries over between cases.
class TestMainFrame : public QObject
{
    Q_OBJECT

private slots:
    void layoutHasThePanesAndTabs();
    void menusAndKeysComeFromTheTable();
    void onlyBuiltCommandsAreEnabled();
    void displayKeysWorkOnTheDocument();
    void serviceMenusUnlock();
    void closeAsksForTheDueBackup_data();
    void closeAsksForTheDueBackup();
    void closeReminderYesRunsTheBackup();
    void passSaveNewAndReopen();
    void printLoggingToggles();
    void droppedDataFileOpens();
    void steelPipePanelByPreference();
    void failOpensTheFormCondemned();
    void refusedPanelFieldStopsPassFail();
    void panelKeysAndUpperCase();
    void windowComesBackAsItWasClosed();
    void preferencesMarkTheDocumentOnlyForItsOwnValues_data();
    void preferencesMarkTheDocumentOnlyForItsOwnValues();
    void instrumentPaneShowsALongPortWhole_data();
    void instrumentPaneShowsALongPortWhole();
};

void TestMainFrame::layoutHasThePanesAndTabs()
{
    Fixture f;
    // Applies the default pane widths that the checks below expect: the right panel 250 pixels,
    // the comment pane the window's width minus 450, the top left row about 85 percent.
    f.frame->setSplitterWidths();
    QCOMPARE(f.frame->outerSplitter()->orientation(), Qt::Horizontal);
    QCOMPARE(f.frame->outerSplitter()->widget(1), f.frame->inspectionInfoView());
    QCOMPARE(f.frame->leftSplitter()->widget(0), f.frame->helixorView());
    QCOMPARE(f.frame->bottomSplitter()->widget(0), f.frame->commentView());
    QCOMPARE(f.frame->bottomSplitter()->widget(1), f.frame->instrumentInfoView());
    const QList<int> outer = f.frame->outerSplitter()->sizes();
    QCOMPARE(outer.value(1), 250);
    QCOMPARE(f.frame->bottomSplitter()->sizes().value(0), f.frame->width() - 450);
    const QList<int> rows = f.frame->leftSplitter()->sizes();
    // Integer percent of the top row, e.g. rows of 850 and 150 give 85; one point of slack allows
    // for pixel rounding.
    QVERIFY2(qAbs(rows[0] * 100 / (rows[0] + rows[1]) - 85) <= 1,
             qPrintable(QString::number(rows[0])));

    CHelixorView *view = f.frame->helixorView();
    QCOMPARE(view->tabTexts(),
             (QStringList{"Thread Overlay [1]", "Individual Threads [2]", "Multi-Row Linear [3]",
                          "Single Row Linear[4]", "3D Spiral [5]", "Images [6]", "Hydro [7]"}));
    // The tabs are not in type order: the fourth tab shows type 5 and the fifth type 4.
    QCOMPARE(view->tabDisplayTypes(), (QList<int>{1, 2, 3, 5, 4, 6, 7}));
    // Type 110 has no tab at first; the first call adds one, the second finds it (still 8 tabs),
    // and a type with no tab at all (42) returns false.
    QVERIFY(view->showDisplayType(110)); // added the first time it is shown
    QCOMPARE(view->tabTexts().last(), QStringLiteral("Acc. Cal. [9]"));
    QVERIFY(view->showDisplayType(110));
    QCOMPARE(view->tabTexts().size(), 8);
    QVERIFY(!view->showDisplayType(42));
    QVERIFY(view->showDisplayType(7));
    // The hydro surface is shown only while type 7 is current; returning to type 1 hides it.
    QVERIFY(view->hydroSurfaceShown());
    QVERIFY(view->showDisplayType(1));
    QVERIFY(!view->hydroSurfaceShown());

    // The pane's texts before any port has been changed or a connection made.
    QCOMPARE(f.frame->instrumentInfoView()->portText(), QStringLiteral("COM1 (/dev/ttyS0)"));
    QCOMPARE(f.frame->instrumentInfoView()->statusText(), QStringLiteral("not connected"));
    QVERIFY(f.frame->findChild<QToolBar *>());
    QVERIFY(f.frame->statusBar()->isVisible());
    QVERIFY(f.frame->statusBar()->findChild<QWidget *>(QStringLiteral("timePane")));
}

void TestMainFrame::menusAndKeysComeFromTheTable()
{
    Fixture f;
    // Before finishStartup there is no Hydro menu; afterwards it sits just before Help.
    QCOMPARE(f.frame->menuBarTitles(),
             (QStringList{"&File", "&Edit", "&View", "&Inspection", "&Database", "&Help"}));
    f.frame->finishStartup();
    QCOMPARE(f.frame->menuBarTitles(), (QStringList{"&File", "&Edit", "&View", "&Inspection",
                                                    "&Database", "H&ydro", "&Help"}));
    // Every table entry has an action; texts are compared except for key-only entries and the 16
    // recent-file slots, whose texts are rewritten with file names.
    for (const auto &spec : f.frame->router().table()) {
        QAction *a = f.action(spec.id);
        QVERIFY2(a, qPrintable(QString::number(spec.id)));
        if (!spec.keyOnly && (spec.id < RecentFileFirst || spec.id >= RecentFileFirst + 16))
            QCOMPARE(a->text(), spec.text);
        QCOMPARE(a->shortcuts().size(), spec.keys.size());
        const bool onView = f.frame->helixorView()->actions().contains(a);
        // Only actions scoped to the trace display are attached to the view, and they use
        // WidgetWithChildrenShortcut so their keys fire only while the focus is inside the view.
        QCOMPARE(onView, spec.keyScope == KeyScope::TraceDisplay);
        if (onView)
            QCOMPARE(a->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    }
}

void TestMainFrame::onlyBuiltCommandsAreEnabled()
{
    Fixture f;
    f.frame->finishStartup();
    // What exists so far; every other command is shown disabled.
    const QSet<int> enabled = {CommandId::FileNew,
                               CommandId::FileOpen,
                               CommandId::FileSave,
                               CommandId::SaveAsFile,
                               CommandId::FilePrint,
                               CommandId::PrintPreview,
                               CommandId::CaptureInMetafile,
                               CommandId::Preferences,
                               CommandId::FileInformation,
                               CommandId::DatabaseSettings,
                               CommandId::AppExit,
                               CommandId::EditCut,
                               CommandId::EditCopy,
                               CommandId::EditPaste,
                               CommandId::ViewToolbar,
                               CommandId::ViewStatusBar,
                               CommandId::NextView,
                               CommandId::OverlayThreads,
                               CommandId::IndividualThreads,
                               CommandId::LinearGraph,
                               CommandId::LinearSingleRowGraph,
                               CommandId::SpiralView,
                               CommandId::Images,
                               CommandId::HydroView,
                               CommandId::CalibrationFrequencySweep,
                               CommandId::AccelerometerCalibration,
                               CommandId::CalibrationData,
                               CommandId::InspectionData,
                               CommandId::ZoomIn,
                               CommandId::ZoomOut,
                               CommandId::SubtractMore,
                               CommandId::SubtractLess,
                               CommandId::PassInspection,
                               CommandId::FailInspection,
                               CommandId::InspectionForm,
                               CommandId::AppAbout,
                               CommandId::TestingModeNormal,
                               CommandId::TestingModeProbes,
                               CommandId::TestingModeCalibrationStandards,
                               CommandId::TestingModeMainUnits,
                               CommandId::EnablePrintLogging,
                               CommandId::PrintCalibrationCertificate,
                               CommandId::PrintLabelPreview,
                               CommandId::SearchShipments,
                               CommandId::UpdateHelixorFirmware,
                               CommandId::TestIriscamVideoProbe,
                               CommandId::RestoreAllData,
                               CommandId::ShopInformation,
                               CommandId::ShipmentEntry,
                               CommandId::HydroCalibrationDataEntry,
                               CommandId::HydroDataEntryOnly,
                               CommandId::HydroDataEntryAndVisual,
                               CommandId::HydroVisualOnly,
                               CommandId::HydroTestReport,
                               CommandId::HydroSpecifications};
    for (const auto &spec : f.frame->router().table()) {
        // Ids from RecentFileFirst up to RecentFileFirst + 15 are the recent-file slots.
        if (spec.id >= RecentFileFirst && spec.id < RecentFileFirst + 16)
            continue; // the recent files follow the list (below)
        QVERIFY2(f.action(spec.id)->isEnabled() == enabled.contains(spec.id),
                 qPrintable(QString::number(spec.id) + u' ' + spec.text));
    }
    // With no recent files the first slot shows a disabled placeholder and the second is hidden.
    QVERIFY(!f.action(RecentFileFirst)->isEnabled());
    QCOMPARE(f.action(RecentFileFirst)->text(), QStringLiteral("Recent File"));
    QVERIFY(!f.action(RecentFileFirst + 1)->isVisible());
}

void TestMainFrame::displayKeysWorkOnTheDocument()
{
    Fixture f;
    f.frame->finishStartup();
    QWidget *w = f.frame.get();
    // The window is activated and the view focused so that the view-scoped keys reach it.
    w->activateWindow();
    f.frame->helixorView()->setFocus();
    QCOMPARE(f.doc->displayType(), 1);
    // F2 goes from type 1 to 2 here, and from type 100 back to 1 below.
    QTest::keyClick(w, Qt::Key_F2);
    QCOMPARE(f.doc->displayType(), 2);
    QCOMPARE(f.frame->helixorView()->currentDisplayType(), 2);
    // Alt+4 selects type 5, the fourth tab's type, and its action's check moves off the previous
    // display.
    QTest::keyClick(w, Qt::Key_4, Qt::AltModifier);
    QCOMPARE(f.doc->displayType(), 5);
    QVERIFY(f.action(CommandId::LinearSingleRowGraph)->isChecked());
    QVERIFY(!f.action(CommandId::OverlayThreads)->isChecked());
    QTest::keyClick(w, Qt::Key_8, Qt::AltModifier);
    QCOMPARE(f.doc->displayType(), 100);
    QTest::keyClick(w, Qt::Key_F2);
    QCOMPARE(f.doc->displayType(), 1);
    // A tab click sets the document's type too.
    f.frame->helixorView()->tabBar()->setCurrentIndex(4);
    QCOMPARE(f.doc->displayType(), 4);

    const double zoom = f.doc->zoom();
    QTest::keyClick(w, Qt::Key_PageUp);
    // QCOMPARE compares doubles fuzzily, so the zoom after one PageUp must equal the old value
    // plus 0.2.
    QCOMPARE(f.doc->zoom(), zoom + 0.2);
    QTest::keyClick(f.frame->helixorView(), Qt::Key_Home);
    QTest::keyClick(f.frame->helixorView(), Qt::Key_Home);
    // Two Home presses end at 20 and one End comes back to 10, so a press moves the value by 10
    // here.
    QCOMPARE(f.doc->baselineRemoval(), 20.0);
    QTest::keyClick(f.frame->helixorView(), Qt::Key_End);
    QCOMPARE(f.doc->baselineRemoval(), 10.0);
    // In an edit field Home and End move the cursor; the baseline stays.
    auto *serial = f.frame->inspectionInfoView()->findChild<QLineEdit *>("serialNumber");
    serial->setFocus();
    QTest::keyClicks(serial, "AB");
    QTest::keyClick(serial, Qt::Key_Home);
    QCOMPARE(serial->cursorPosition(), 0);
    QCOMPARE(f.doc->baselineRemoval(), 10.0);

    // The data source is 1 afterwards, and the two data source actions are checked exclusively.
    f.action(CommandId::CalibrationData)->trigger();
    QCOMPARE(f.doc->dataSource(), 1);
    QVERIFY(f.action(CommandId::CalibrationData)->isChecked() &&
            !f.action(CommandId::InspectionData)->isChecked());
}

void TestMainFrame::serviceMenusUnlock()
{
    // The stored code is written before the frame is built, so finishStartup can show the Advanced
    // menu without asking.
    Fixture f([](SettingsStore &s) {
        s.writeString(QStringLiteral("Preferences"), QStringLiteral("AdvMP"),
                      QStringLiteral("ZQW604"));
    });
    QStringList replies{QStringLiteral("rxn529"), QStringLiteral("RXN529")};
    int asked = 0;
    // Counts every question and answers with the replies in order; once they are used up it
    // answers with no value. The lowercase first reply fails, since the password is case
    // sensitive.
    f.frame->setPasswordAsker([&]() -> std::optional<QString> {
        ++asked;
        return replies.isEmpty() ? std::nullopt : std::optional<QString>(replies.takeFirst());
    });
    f.frame->finishStartup(); // the stored Advanced code opens its menu silently
    QCOMPARE(asked, 0);
    const QStringList withAdvanced{"&File",     "&Edit",  "&View",    "&Inspection",
                                   "&Database", "H&ydro", "Advanced", "&Help"};
    QCOMPARE(f.frame->menuBarTitles(), withAdvanced);

    // The first press gets the wrong reply: a message, and the menus stay as they were.
    QTest::keyClick(f.frame.get(), Qt::Key_S,
                    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(asked, 1);
    QCOMPARE(f.prompter.lastText(),
             QStringLiteral("The password is not correct. Please try again. The password is case "
                            "sensitive."));
    QCOMPARE(f.frame->menuBarTitles(), withAdvanced);
    // The second press gets the matching reply, and Service is added before Help.
    QTest::keyClick(f.frame.get(), Qt::Key_S,
                    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(f.frame->menuBarTitles(),
             (QStringList{"&File", "&Edit", "&View", "&Inspection", "&Database", "H&ydro",
                          "Advanced", "Service", "&Help"}));
    // Again: nothing asked, nothing added.
    QTest::keyClick(f.frame.get(), Qt::Key_S,
                    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(f.frame.get(), Qt::Key_I,
                    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    // Neither press calls the asker again, and the menu bar keeps its nine titles.
    QCOMPARE(asked, 2);
    QCOMPARE(f.frame->menuBarTitles().size(), 9);
}

void TestMainFrame::closeAsksForTheDueBackup_data()
{
    QTest::addColumn<QString>("nextReminder");
    QTest::addColumn<int>("connectionType");
    QTest::addColumn<bool>("asked");
    // Rows: a past date asks, a date that cannot be read asks too, a far future date does not, and
    // the row named odbc does not ask even with a past date.
    QTest::newRow("due") << "1/1/2001" << 0 << true;
    QTest::newRow("unreadable") << "whenever" << 0 << true;
    QTest::newRow("later") << "12/31/2999" << 0 << false;
    QTest::newRow("odbc") << "1/1/2001" << 1 << false;
}

void TestMainFrame::closeAsksForTheDueBackup()
{
    QFETCH(QString, nextReminder);
    QFETCH(int, connectionType);
    QFETCH(bool, asked);
    // Month-first dates need US English as the default locale; the system locale is restored at
    // the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Fixture f([&](SettingsStore &s) {
        s.writeString(QStringLiteral("Database"), QStringLiteral("Next Backup Reminder"),
                      nextReminder);
        s.writeInt(QStringLiteral("Database"), QStringLiteral("ConnectionType"), connectionType);
    });
    // Before finishStartup the frame refuses to close and asks nothing, reminder or not.
    QVERIFY(!f.frame->close()); // refused until the window is complete
    QCOMPARE(f.prompter.count(), 0);
    f.frame->finishStartup();
    // No turns the backup down so the close goes ahead; the count below shows whether the question
    // came at all.
    f.prompter.script({ScriptedPrompter::Answer::No});
    QVERIFY(f.frame->close());
    QCOMPARE(f.prompter.count(), asked ? 1 : 0);
    if (asked)
        QVERIFY(f.prompter.lastText().startsWith(
            QStringLiteral("Would you like to backup your data now?")));
    QLocale::setDefault(QLocale::system());
}

void TestMainFrame::closeReminderYesRunsTheBackup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Fixture f([&](SettingsStore &s) {
        s.writeString(QStringLiteral("Database"), QStringLiteral("Next Backup Reminder"),
                      QStringLiteral("1/1/2001"));
    });
    {
        // Creates the default database in the data folder so the backup has something to archive,
        // and closes it again at the end of the block.
        CHelixorODBCDatabase db(f.settings, f.prompter);
        QVERIFY(db.OpenDefaultDatabase(AppPaths::dataFolder()));
    }
    const QString archive = f.dir.filePath(QStringLiteral("at-exit.hxbak"));
    // Returns the archive path for a save request and an empty path otherwise.
    f.frame->setBackupPathAsker([&](bool save) { return save ? archive : QString(); });
    // The progress window is modal: Close is clicked once the backup has ended.
    QTimer closer;
    // close() blocks while the modal progress window runs, so a 10 ms timer polls for it and
    // accepts it once the backup has finished.
    connect(&closer, &QTimer::timeout, [] {
        auto *dlg = qobject_cast<CBackupProgressDlg *>(QApplication::activeModalWidget());
        if (dlg && dlg->isFinished())
            dlg->accept();
    });
    closer.start(10);
    f.frame->finishStartup();
    // Yes starts the backup; the No answers the next question the close asks.
    f.prompter.script({ScriptedPrompter::Answer::Yes, ScriptedPrompter::Answer::No});
    QVERIFY(f.frame->close());
    QVERIFY(QFileInfo(archive).size() > 0);
    // After a backup the next reminder moves to 30 days from today, written in the default
    // locale's format.
    QCOMPARE(DatabaseSettings::load(f.settings).nextBackupReminder,
             BackupReminder::formatDate(QDate::currentDate().addDays(30), QLocale()));
    QLocale::setDefault(QLocale::system());
}

void TestMainFrame::passSaveNewAndReopen()
{
    // The file is named by its serial number alone, whoever the customer is.
    Fixture f([](SettingsStore &s) {
        // With this at 0 the suggested file name comes from the serial number alone.
        s.writeInt(QStringLiteral("Preferences"),
                   QStringLiteral("ChangeFileNameToCustomerSerialNo"), 0);
    });
    f.frame->finishStartup();
    auto *serial = f.frame->inspectionInfoView()->findChild<QLineEdit *>("serialNumber");
    // Typed in lowercase; the document keeps it in uppercase.
    serial->setText(QStringLiteral("ab-12"));
    // A file save records the inspection, which needs these filled in.
    for (const char *name : {"customer", "inspector", "manufacturer"})
        f.frame->inspectionInfoView()->findChild<QComboBox *>(name)->setEditText(name);
    f.frame->commentView()->setComment(QStringLiteral("neck ok"));
    f.action(CommandId::PassInspection)->trigger(); // Pass
    // Pass takes the panel into the document, sets status 1 and marks the document modified.
    QCOMPARE(f.doc->InspectionStatus(), 1);
    QVERIFY(f.doc->isModified());
    QCOMPARE(f.doc->fields().serialNumber, QStringLiteral("AB-12"));
    QCOMPARE(f.frame->inspectionInfoView()->findChild<QLineEdit *>("inspectionResults")->text(),
             QStringLiteral("Passed"));

    const QString path = f.dir.filePath(QStringLiteral("AB-12.vis"));
    QString suggested;
    // Records the suggested name and saves to path without a dialog.
    f.frame->setSavePathAsker([&](const QString &s) {
        suggested = s;
        return path;
    });
    f.action(CommandId::FileSave)->trigger(); // Save on an untitled document runs Save As
    QVERIFY(suggested.endsWith(QStringLiteral("AB-12.vis")));
    QVERIFY(QFile::exists(path));
    QVERIFY(!f.doc->isModified());
    // A saved file goes to the head of the recent list, and its name leads the window title.
    QCOMPARE(f.services.recentFiles.at(0), path);
    QVERIFY(f.frame->windowTitle().startsWith(QStringLiteral("AB-12.vis")));

    f.action(CommandId::FileNew)->trigger(); // New: nothing changed since the save, no question
    QCOMPARE(f.prompter.count(), 0);
    QVERIFY(f.doc->fields().serialNumber.isEmpty());
    QCOMPARE(f.doc->InspectionStatus(), 0);

    f.frame->updateCommandUI();
    // The slot text is "&1 " and the path in native separators; triggering it reopens the file
    // into document and panel.
    QCOMPARE(f.action(RecentFileFirst)->text(),
             QStringLiteral("&1 ") + QDir::toNativeSeparators(path));
    QVERIFY(f.action(RecentFileFirst)->isEnabled());
    f.action(RecentFileFirst)->trigger();
    QCOMPARE(f.doc->fields().serialNumber, QStringLiteral("AB-12"));
    QCOMPARE(f.doc->fields().comment, QStringLiteral("neck ok"));
    QCOMPARE(serial->text(), QStringLiteral("AB-12"));

    // Typed but unsaved changes are not lost silently: New asks first.
    serial->setText(QStringLiteral("CD-34"));
    f.prompter.script({ScriptedPrompter::Answer::Cancel});
    f.action(CommandId::FileNew)->trigger();
    // Cancel keeps the document, so the panel still shows the unsaved CD-34.
    QCOMPARE(f.prompter.lastText(), QStringLiteral("Save changes to AB-12.vis?"));
    QCOMPARE(serial->text(), QStringLiteral("CD-34"));

    // A recent file that cannot be read leaves the list.
    QFile::remove(path);
    f.prompter.script({ScriptedPrompter::Answer::No});
    f.action(RecentFileFirst)->trigger();
    // The only entry could not be read, so the list ends empty.
    QCOMPARE(f.services.recentFiles.size(), 0);
}

void TestMainFrame::printLoggingToggles()
{
    Fixture f;
    f.frame->finishStartup();
    QVERIFY(!f.action(CommandId::EnablePrintLogging)->isChecked());
    // One trigger turns logging on, checks the action and writes 1 to the settings at once.
    f.action(CommandId::EnablePrintLogging)->trigger();
    QVERIFY(f.printLog.isEnabled());
    QVERIFY(f.action(CommandId::EnablePrintLogging)->isChecked());
    QCOMPARE(
        f.settings.readInt(QStringLiteral("Preferences"), QStringLiteral("EnablePrintLogging"), 0),
        1);
    f.action(CommandId::TestingModeCalibrationStandards)->trigger();
    // The testing modes are exclusive: this one reads back as 3 and Normal is unchecked.
    QCOMPARE(f.frame->testingMode(), 3);
    QVERIFY(f.action(CommandId::TestingModeCalibrationStandards)->isChecked() &&
            !f.action(CommandId::TestingModeNormal)->isChecked());
}

void TestMainFrame::droppedDataFileOpens()
{
    Fixture f;
    f.frame->finishStartup();
    f.frame->inspectionInfoView()->findChild<QLineEdit *>("serialNumber")->setText("drop-1");
    for (const char *name : {"customer", "inspector", "manufacturer"})
        f.frame->inspectionInfoView()->findChild<QComboBox *>(name)->setEditText(name);
    const QString path = f.dir.filePath(QStringLiteral("dropped.vis"));
    // A saved file whose serial number must come back after the drop; New then clears the
    // document.
    QVERIFY(f.doc->OnSaveDocument(path));
    f.doc->OnNewDocument();
    QVERIFY(f.doc->fields().serialNumber.isEmpty());

    // Sends a drag enter and, only if it was accepted, the drop; returns whether the drop was
    // accepted.
    auto send = [&](const QString &file) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(f.frame.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.frame.get(), &drop);
        return drop.isAccepted();
    };
    // notes.txt is never created; it has to be refused at drag enter or at drop.
    QVERIFY(!send(f.dir.filePath(QStringLiteral("notes.txt")))); // only data files
    QVERIFY(send(path));
    // QTRY_COMPARE keeps the event loop running, so the file may be opened after the drop event
    // has returned.
    QTRY_COMPARE(f.doc->fields().serialNumber, QStringLiteral("DROP-1"));
    QCOMPARE(f.services.recentFiles.at(0), path);
}

void TestMainFrame::steelPipePanelByPreference()
{
    Fixture f([](SettingsStore &s) {
        s.writeInt(QStringLiteral("Preferences"),
                   QStringLiteral("UsePipeMfgSizeWaterCapMainScreen"), 1);
    });
    f.frame->finishStartup();
    QWidget *panel = f.frame->inspectionInfoView();
    // With the preference at 1 the frame builds the panel with this object name, in the same
    // splitter place as the usual one.
    QCOMPARE(panel->objectName(), QStringLiteral("inspectionInfoViewKelto"));
    QCOMPARE(f.frame->outerSplitter()->widget(1), panel);
    panel->findChild<QComboBox *>("pipeSizeCode")->setEditText("PS-3");
    panel->findChild<QLineEdit *>("batchNumber")->setText("B77");
    panel->findChild<QLineEdit *>("serialNumber")->setText("st-9");
    f.action(CommandId::FailInspection)->trigger(); // Fail
    QCOMPARE(f.doc->InspectionStatus(), 2);
    // Fail copies the pipe size and batch number into the document's keltoTexts and uppercases the
    // serial number.
    QCOMPARE(f.doc->fields().keltoTexts[DocumentFields::PipeSizeCode], QStringLiteral("PS-3"));
    QCOMPARE(f.doc->fields().keltoTexts[DocumentFields::BatchNumber], QStringLiteral("B77"));
    QCOMPARE(f.doc->fields().serialNumber, QStringLiteral("ST-9"));
    QCOMPARE(panel->findChild<QLineEdit *>("inspectionResults")->text(), QStringLiteral("Failed"));
}

void TestMainFrame::failOpensTheFormCondemned()
{
    Fixture f;
    f.frame->finishStartup();
    f.frame->inspectionInfoView()->findChild<QLineEdit *>("serialNumber")->setText("cx-1");
    // Set on the document before Fail opens the form.
    f.doc->inspectorFormNumber = QStringLiteral("PSI-7");
    // The form opens modally: look at it, then confirm it.
    bool condemned = false;
    QString caption;
    // A zero timer runs once the form's modal loop has started; if no modal dialog is up, caption
    // stays empty and the check below fails.
    QTimer::singleShot(0, [&] {
        auto *sheet = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!sheet)
            return;
        caption = sheet->windowTitle();
        auto *radio = sheet->findChild<QRadioButton *>(QStringLiteral("condition2"));
        condemned = radio && radio->isChecked();
        sheet->accept();
    });
    f.action(CommandId::FailInspection)->trigger();
    QCOMPARE(caption, QStringLiteral("Helixor Cylinder Inspection Evaluation Form"));
    QVERIFY(condemned);
    QCOMPARE(f.doc->InspectionStatus(), 2);
    // The form's stored values at these indexes as Fail leaves them; 46 is checked again in
    // refusedPanelFieldStopsPassFail, where a refused open leaves it 0.
    QCOMPARE(f.doc->inspectionForm().intValue(30), 2);
    QCOMPARE(f.doc->inspectionForm().intValue(39), 2);
    QCOMPARE(f.doc->inspectionForm().intValue(74), 0);
    QCOMPARE(f.doc->inspectionForm().intValue(46), 1);
    QCOMPARE(f.doc->fields().serialNumber, QStringLiteral("CX-1"));
}

void TestMainFrame::refusedPanelFieldStopsPassFail()
{
    Fixture f;
    f.frame->finishStartup();
    f.frame->activateWindow();
    // The focus checks below need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
    auto *customer = f.frame->inspectionInfoView()->findChild<QComboBox *>("customer");
    // A customer name containing an apostrophe, one of the refused characters.
    customer->setEditText(QStringLiteral("O'Brien Dive"));
    f.frame->helixorView()->setFocus();
    f.prompter.clear();
    f.action(CommandId::PassInspection)->trigger();
    // The refused field stops Pass before the status changes.
    QCOMPARE(f.doc->InspectionStatus(), 0);
    // The refused field has the focus.
    QWidget *focus = QApplication::focusWidget();
    // The focus may land on the combo box or on its line edit, so either counts.
    QVERIFY(focus && (focus == customer || customer->isAncestorOf(focus)));
    QCOMPARE(f.prompter.lastText(),
             QStringLiteral("Please don't use any special characters '~`!@\"#'$%^&*()\\/?+=|' in "
                            "customer, serial number, and manufacturer fields."));
    // Nor does the form open on values the panel refuses.
    f.prompter.clear();
    f.action(CommandId::InspectionForm)->trigger();
    // One prompt, and the form's value at 46 stays 0, so the form did not take anything.
    QCOMPARE(f.prompter.count(), 1);
    QCOMPARE(f.doc->inspectionForm().intValue(46), 0);
}

void TestMainFrame::panelKeysAndUpperCase()
{
    Fixture f;
    f.frame->finishStartup();
    f.frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
    QWidget *panel = f.frame->inspectionInfoView();
    auto *serial = panel->findChild<QLineEdit *>("serialNumber");
    serial->setFocus();
    QTest::keyClicks(serial, QStringLiteral("ab-12"));
    // Lowercase keys show up in uppercase in the serial field.
    QCOMPARE(serial->text(), QStringLiteral("AB-12"));
    // A slash typed into the month box moves on to the year box.
    auto *month = panel->findChild<QLineEdit *>("manufacturingMonth");
    auto *year = panel->findChild<QLineEdit *>("manufacturingYear");
    month->clear();
    year->clear();
    month->setFocus();
    // Typed as a person types: each key goes where the focus is.
    for (QChar c : QStringLiteral("06/2019"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QCOMPARE(month->text(), QStringLiteral("06"));
    QCOMPARE(year->text(), QStringLiteral("2019"));
    f.action(CommandId::PassInspection)->trigger();
    QCOMPARE(f.doc->fields().serialNumber, QStringLiteral("AB-12"));
    // A month and year become a date on the first of that month.
    QCOMPARE(f.doc->fields().originalManufacturingDate.date(), QDate(2019, 6, 1));
    // A month out of range is refused with the platform's range message.
    month->setText(QStringLiteral("13"));
    f.prompter.clear();
    f.action(CommandId::FailInspection)->trigger();
    QCOMPARE(f.prompter.lastText(), QStringLiteral("Please enter an integer between 1 and 12."));
    // The month 13 is refused, so the status stays at 1 from the Pass above.
    QCOMPARE(f.doc->InspectionStatus(), 1);
}

void TestMainFrame::windowComesBackAsItWasClosed()
{
    Fixture f;
    // Destroys the frame and builds a new one over the same services and document, placed from the
    // saved layout as at a fresh start.
    const auto start = [&f] {
        f.frame.reset();
        f.frame = std::make_unique<CMainFrame>(f.services, *f.doc);
        f.frame->showAtSavedPlace();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        f.frame->finishStartup();
    };
    // Maximised over the screen's free area, even where nothing maximises it.
    const auto coversTheScreen = [&f] {
        const QRect screen = f.frame->screen()->availableGeometry();
        // Maximised, covering the centre of the free area and at least 90 percent of its width,
        // e.g. 1728 of 1920 pixels.
        return f.frame->isMaximized() && f.frame->frameGeometry().contains(screen.center()) &&
               f.frame->width() >= screen.width() * 9 / 10;
    };

    // The first start: nothing saved.
    start();
    QVERIFY(coversTheScreen());
    QCOMPARE(f.frame->outerSplitter()->sizes().value(1), 250); // layout step 4
    f.frame->bottomSplitter()->setSizes({100, 300});
    // Read back after setSizes, since the splitter may not take the requested numbers exactly.
    const QList<int> bottomMaximised = f.frame->bottomSplitter()->sizes();
    QVERIFY(f.frame->close());
    // Closing the window writes the layout into the settings.
    QVERIFY(!MainWindowLayout::load(f.settings).isEmpty());

    // Closed maximised, it comes back maximised with its panes as they were.
    start();
    QVERIFY(coversTheScreen());
    QCOMPARE(f.frame->bottomSplitter()->sizes(), bottomMaximised);

    // Moved, resized and its panes dragged, then closed.
    const QRect screen = f.frame->screen()->availableGeometry();
    f.frame->showNormal();
    f.frame->setGeometry(QRect(screen.topLeft() + QPoint(30, 40), QSize(700, 500)));
    // A short wait so the new geometry has been handled before the splitters are set and read.
    QTest::qWait(50);
    f.frame->outerSplitter()->setSizes({420, 270});
    f.frame->bottomSplitter()->setSizes({150, 260});
    f.frame->leftSplitter()->setSizes({300, 150});
    // The sizes taken are read back, not the requested ones, because the splitters adjust requests
    // to their room.
    const QRect closedAt = f.frame->geometry();
    const QList<int> outer = f.frame->outerSplitter()->sizes();
    const QList<int> bottom = f.frame->bottomSplitter()->sizes();
    const QList<int> left = f.frame->leftSplitter()->sizes();
    QVERIFY(f.frame->close());

    start();
    QVERIFY(!f.frame->isMaximized());
    // Closed in normal state, it comes back in normal state with the same geometry and pane sizes.
    QCOMPARE(f.frame->geometry(), closedAt);
    QCOMPARE(f.frame->outerSplitter()->sizes(), outer);
    QCOMPARE(f.frame->bottomSplitter()->sizes(), bottom);
    QCOMPARE(f.frame->leftSplitter()->sizes(), left);
}

void TestMainFrame::preferencesMarkTheDocumentOnlyForItsOwnValues_data()
{
    QTest::addColumn<QString>("toggled"); // the check box changed on the sheet, if any
    QTest::addColumn<bool>("modified");
    // Only the preference that decides how the document's file is named marks the document
    // modified; OK alone and a printing preference do not.
    QTest::newRow("OK without a change") << QString() << false;
    QTest::newRow("a printing value")
        << "Print file to default printer when saving file for the first time" << false;
    QTest::newRow("how the document's file is named")
        << "Store files for each customer in a separate directory" << true;
}

void TestMainFrame::preferencesMarkTheDocumentOnlyForItsOwnValues()
{
    QFETCH(QString, toggled);
    QFETCH(bool, modified);
    Fixture f;
    f.frame->finishStartup();
    QVERIFY(!f.doc->isModified());
    QVERIFY(
        test::whileModal<PreferencesDialog>([&] { f.action(CommandId::Preferences)->trigger(); },
                                            [&](PreferencesDialog &sheet) {
                                                // Toggles every check box whose text equals the
                                                // row's; whileModal then accepts the sheet.
                                                for (auto *box : sheet.findChildren<QCheckBox *>())
                                                    if (box->text() == toggled)
                                                        box->toggle();
                                            }));
    QCOMPARE(f.prompter.count(), 0);
    QCOMPARE(f.doc->isModified(), modified);

    // New asks about saving only a document that changed.
    f.prompter.setDefaultAnswer(Prompter::Answer::No);
    f.action(CommandId::FileNew)->trigger();
    QCOMPARE(f.prompter.texts(), modified
                                     ? QStringList{QStringLiteral("Save changes to Untitled.vis?")}
                                     : QStringList());
}

void TestMainFrame::instrumentPaneShowsALongPortWhole_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<bool>("shortened");
    // The short name comes with its device in parentheses and fits whole; the long path itself is
    // the full text and has to be shortened.
    QTest::newRow("short") << "COM3"
                           << "COM3 (/dev/ttyS2)" << false;
    const QString longPath = QStringLiteral("/tmp/helixor-simulator-3f9a1c/instruments/bench-left/"
                                            "probe-terminal-of-the-simulated-instrument");
    QTest::newRow("long") << longPath << longPath << true;
}

void TestMainFrame::instrumentPaneShowsALongPortWhole()
{
    QFETCH(QString, port);
    QFETCH(QString, whole);
    QFETCH(bool, shortened);
    // The Fixture's window is 1600 by 1000 pixels.
    Fixture f; // the window's size on a common screen
    f.frame->finishStartup();
    CInstrumentInfoView *pane = f.frame->instrumentInfoView();
    pane->setPort(port);
    // Lets the pane lay out and shorten the text before it is measured.
    QApplication::processEvents();
    const QLabel *label = pane->portLabel();
    const QString shown = pane->shownPortText();
    // The tooltip always holds the full text, shortened or not.
    QCOMPARE(label->toolTip(), whole);
    // Whatever is shown fits the label's content width.
    QVERIFY2(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width(),
             qPrintable(shown));
    if (!shortened) {
        QCOMPARE(shown, whole);
    } else {
        // Both ends stay: where the path starts and the device's own name.
        QVERIFY2(shown.contains(QChar(0x2026)) && shown.startsWith(whole.left(2)) &&
                     shown.endsWith(whole.right(2)),
                 qPrintable(shown));
    }
    // Narrower or wider, it follows the pane.
    f.frame->bottomSplitter()->setSizes({f.frame->width() - 140, 120});
    QApplication::processEvents();
    QVERIFY(label->fontMetrics().horizontalAdvance(pane->shownPortText()) <=
            label->contentsRect().width());
}

// QTEST_MAIN creates the QApplication the windows, keys and timers need.
QTEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"
