/*
 * Checks the command table that commandTable builds and the CommandRouter that dispatches from it,
 * as Qt Test slots run without a GUI. Each slot builds the table it needs, so no state passes
 * between slots. The table is checked for unique numbers and single handler owners, key bindings
 * and clashes between them, menu texts, enabling under a CommandState, the swapped F8 and Alt+F8
 * layout, and menu placement. The router slot binds handlers and then drives dispatch through each
 * Result it can return.
 */
#include "shell/CommandRouter.h"
#include "shell/CommandTable.h"

#include <QKeySequence>
#include <QSet>
#include <QtTest>

using namespace helixor;

class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void numbersAreUniqueAndEachHasOneHandler();
    void keysAreThePartsKeys_data();
    void keysAreThePartsKeys();
    void noKeyReachesTwoCommands();
    void menuTextsShowTheirKeys();
    void enablingFollowsTheState_data();
    void enablingFollowsTheState();
    void storeFilesSwapsSaveAsAndSaveToDatabase();
    void routerDispatchesOnlyBuiltEnabledCommands();
    void menusHoldTheirCommands();
};

void TestCommands::numbersAreUniqueAndEachHasOneHandler()
{
    // Handlers that take the command's number (or its check value) as their
    // argument; every other handler belongs to exactly one number.
    const QSet<Handler> shared = {
        Handler::RecentFile,     Handler::SetDisplayType,        Handler::SetDataSource,
        Handler::SetTestingMode, Handler::SelectDepthGaugeInput, Handler::None};
    // Both layouts are checked, because the swapped one moves handlers between the F8 and Alt+F8
    // items and could give one handler to two numbers.
    for (bool swapped : {false, true}) {
        const auto table = commandTable(swapped);
        QSet<int> ids;
        // owner keeps the first id seen for each unshared handler, so a second id with that
        // handler fails with both numbers in the message.
        QHash<Handler, int> owner;
        for (const auto &spec : table) {
            // The failure message is the duplicated id.
            QVERIFY2(!ids.contains(spec.id), qPrintable(QString::number(spec.id)));
            ids.insert(spec.id);
            if (!shared.contains(spec.handler)) {
                QVERIFY2(!owner.contains(spec.handler),
                         qPrintable(QStringLiteral("%1 and %2 share a handler")
                                        .arg(owner.value(spec.handler))
                                        .arg(spec.id)));
                owner.insert(spec.handler, spec.id);
            }
            // Only the three trace display items have no command bound.
            if (spec.handler == Handler::None)
                QVERIFY(spec.id >= 33028 && spec.id <= 33030 && (spec.needs & Needs::Never));
        }
        // 57616..57631 are the sixteen recent files, in order.
        for (int i = 0; i < RecentFileCount; ++i) {
            // Entry i sits at RecentFileFirst + i and carries checkValue i; for example
            // RecentFileFirst + 2 must have checkValue 2. Entries sharing the RecentFile handler
            // differ only in this value.
            const CommandSpec *spec = findCommand(table, RecentFileFirst + i);
            QVERIFY(spec);
            QCOMPARE(spec->handler, Handler::RecentFile);
            QCOMPARE(spec->checkValue, i);
        }
        // The number just past the last recent file must not exist, so the block holds exactly
        // RecentFileCount entries.
        QVERIFY(!findCommand(table, RecentFileFirst + RecentFileCount));
        // Every command of the menus, recent files included, Print Label Preview, Cylinder
        // History and Coming Due.
        QCOMPARE(table.size(), size_t(133));
    }
}

void TestCommands::keysAreThePartsKeys_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("keys");
    // Each row is named by its id, so a failing row reports the command number. An empty list
    // means the item must have no key.
    const auto row = [](int id, QStringList keys) { QTest::addRow("%d", id) << id << keys; };
    row(57600, {"Ctrl+N", "F5"});
    row(57601, {"Ctrl+O"});
    row(32892, {"Alt+O"});
    row(32802, {"Ctrl+S"});
    row(32801, {"F8"});
    row(32889, {"Alt+F8"});
    row(57607, {"Ctrl+P"});
    row(32897, {"Ctrl+I"});
    row(57635, {"Ctrl+X", "Shift+Del"});
    row(57634, {"Ctrl+C", "Ctrl+Ins"});
    row(57637, {"Ctrl+V", "Shift+Ins"});
    row(32844, {"F2"});
    row(32810, {"Alt+1"});
    row(32811, {"Alt+2"});
    row(32831, {"Alt+3"});
    row(32884, {"Alt+4"});
    row(32856, {"Alt+5"});
    row(33011, {"Alt+6"});
    row(32964, {"Alt+7"});
    row(32854, {"Alt+8"});
    row(32895, {"Alt+9"});
    row(32812, {"PgUp"});
    row(32813, {"PgDown"});
    row(32826, {"Home"});
    row(32827, {"End"});
    row(32864, {"F4"});
    row(32865, {"F6"});
    row(32866, {"F7"});
    row(32868, {"F3"});
    row(32862, {"F10"});
    row(32863, {"F11"});
    row(32888, {"Alt+S"});
    row(32981, {"Alt+B"});
    row(57670, {"F1"});
    row(57669, {"Shift+F1"});
    row(32834, {"Ctrl+Alt+Shift+U"});
    row(32903, {"Ctrl+Alt+S"});
    row(32904, {"Ctrl+Alt+Q"});
    // These rows expect no keys at all, so adding a key to one of these items fails the
    // comparison.
    row(32923, {});
    row(57667, {});
    row(57665, {});
}

void TestCommands::keysAreThePartsKeys()
{
    QFETCH(int, id);
    QFETCH(QStringList, keys);
    // The default layout is used, so the F8 and Alt+F8 rows describe the unswapped bindings.
    const auto table = commandTable();
    const CommandSpec *spec = findCommand(table, id);
    QVERIFY(spec);
    QCOMPARE(spec->keys, keys);
    // Each key string must parse in PortableText form. A misspelt name gives an empty QKeySequence
    // and fails, with the string as the message.
    for (const QString &k : keys)
        QVERIFY2(!QKeySequence(k, QKeySequence::PortableText).isEmpty(), qPrintable(k));
    // Home and End move the cursor in edit fields: they belong to the trace display.
    QCOMPARE(spec->keyScope == KeyScope::TraceDisplay, id == 32826 || id == 32827);
}

void TestCommands::noKeyReachesTwoCommands()
{
    // seen maps each key sequence to the id that took it first. Comparing QKeySequence values
    // rather than strings also catches two spellings of the same key.
    QHash<QKeySequence, int> seen;
    // The two unlock keys are seeded with ids -1 and -2. A command bound to either of them then
    // fails, and the message shows which unlock key it hit.
    seen.insert(QKeySequence(unlockAdvancedKey()), -1);
    seen.insert(QKeySequence(unlockServiceKey()), -2);
    for (const auto &spec : commandTable()) {
        for (const QString &k : spec.keys) {
            const QKeySequence seq(k, QKeySequence::PortableText);
            QVERIFY2(
                !seen.contains(seq),
                qPrintable(
                    QStringLiteral("%1 on %2 and %3").arg(k).arg(seen.value(seq)).arg(spec.id)));
            seen.insert(seq, spec.id);
        }
    }
}

void TestCommands::menuTextsShowTheirKeys()
{
    const auto table = commandTable();
    // These rows pin exact menu strings, including the tab between the label and the key shown
    // after it.
    QCOMPARE(findCommand(table, 57600)->text, QStringLiteral("&New\tCtrl+N or F5"));
    QCOMPARE(findCommand(table, 32811)->text, QStringLiteral("&Induvidual Threads\tAlt-2"));
    QCOMPARE(findCommand(table, 32884)->text, QStringLiteral("Linear Single &Row Graph\tAlt-4"));
    QCOMPARE(findCommand(table, 32897)->text, QStringLiteral("&Information\tCtrl-I"));
    QCOMPARE(findCommand(table, 32907)->text, QStringLiteral("Normal (No test mode functions)"));
    QCOMPARE(findCommand(table, 32923)->text, QStringLiteral("Stop Accelerometer Acq\tCtrl-Alt-S"));
    // 57670 must be key-only, so the loop below skips it and checks no text for it.
    QVERIFY(findCommand(table, 57670)->keyOnly);
    for (const auto &spec : table) {
        if (spec.keyOnly)
            continue;
        QVERIFY2(!spec.text.isEmpty(), qPrintable(QString::number(spec.id)));
        // A key named after the tab is one the item really has.
        const QString shown = spec.text.section(QLatin1Char('\t'), 1);
        if (shown.isEmpty())
            continue;
        // Only the first alternative is compared. Menu texts join modifiers with '-', while
        // PortableText needs '+', so "Alt-2" becomes "Alt+2" before parsing.
        const QString first =
            shown.section(QStringLiteral(" or "), 0, 0).replace(QLatin1Char('-'), QLatin1Char('+'));
        // The PgDn spelling used in menu text is mapped to PgDown, the name PortableText parses.
        const QKeySequence want(first == QLatin1String("PgDn") ? QStringLiteral("PgDown") : first,
                                QKeySequence::PortableText);
        // found turns true if any of the item's keys equals the shown key, so "Ctrl+N or F5"
        // passes on Ctrl+N alone.
        bool found = false;
        for (const QString &k : spec.keys)
            found |= QKeySequence(k, QKeySequence::PortableText) == want;
        // 32923 shows Ctrl-Alt-S but the key belongs to Start Accelerometer Acq,
        // and F1 belongs to the help index item that has no menu text.
        if (spec.id != 32923 && spec.id != 57667)
            QVERIFY2(found, qPrintable(spec.text));
    }
}

void TestCommands::enablingFollowsTheState_data()
{
    // The five flag columns fill a CommandState, and enabled is the expected result of
    // conditionsMet for the row's command.
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<bool>("database");
    QTest::addColumn<bool>("storeFiles");
    QTest::addColumn<bool>("allowClose");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("enabled");
    //                                 rec    db     store  close  loaded enabled
    QTest::newRow("new idle") << 57600 << false << false << false << true << false << true;
    // Paired rows differ in one flag. New turns off once recording is set, while Stop at 32866
    // turns on only with recording set.
    QTest::newRow("new recording") << 57600 << true << false << false << true << false << false;
    QTest::newRow("recent recording") << 57631 << true << false << false << true << false << false;
    QTest::newRow("stop idle") << 32866 << false << true << false << true << false << false;
    QTest::newRow("stop recording") << 32866 << true << true << false << true << false << true;
    QTest::newRow("open db none") << 32892 << false << false << false << true << false << false;
    QTest::newRow("open db") << 32892 << false << true << false << true << false << true;
    QTest::newRow("save db none") << 32889 << false << false << false << true << false << false;
    QTest::newRow("save db store") << 32889 << false << false << true << true << false << true;
    QTest::newRow("save db recording") << 32889 << true << true << false << true << false << false;
    QTest::newRow("search none") << 32888 << false << false << false << true << false << false;
    QTest::newRow("backup none") << 32981 << false << false << false << true << false << false;
    QTest::newRow("backup db") << 32981 << false << true << false << true << false << true;
    QTest::newRow("pass") << 32862 << false << false << false << true << false << true;
    // A loaded inspection turns 32862 off, although it is on with every flag clear.
    QTest::newRow("pass loaded") << 32862 << false << false << false << true << true << false;
    QTest::newRow("fail loaded") << 32863 << false << true << false << true << true << false;
    QTest::newRow("fail recording") << 32863 << true << true << false << true << false << false;
    // With allowClose false, exit is off even with nothing else set. With it true, exit stays on
    // while recording.
    QTest::newRow("exit building") << 57665 << false << false << false << false << false << false;
    QTest::newRow("exit") << 57665 << true << false << false << true << false << true;
    // 33028 is one of the Needs::Never items, so it stays off even with the database and store
    // flags set.
    QTest::newRow("raw data") << 33028 << false << true << true << true << false << false;
    QTest::newRow("zoom recording") << 32812 << true << false << false << true << false << true;
    QTest::newRow("print recording") << 57607 << true << false << false << true << false << false;
}

void TestCommands::enablingFollowsTheState()
{
    QFETCH(int, id);
    // Only the five fetched flags are assigned; any other CommandState member keeps its default.
    CommandState s;
    QFETCH(bool, recording);
    QFETCH(bool, database);
    QFETCH(bool, storeFiles);
    QFETCH(bool, allowClose);
    QFETCH(bool, loaded);
    QFETCH(bool, enabled);
    s.recording = recording;
    s.databaseOpen = database;
    s.storeFilesToDatabase = storeFiles;
    s.allowClose = allowClose;
    s.loadedInspection = loaded;
    const auto table = commandTable();
    // Only the needs mask and the state decide the result; no handler or router takes part.
    QCOMPARE(conditionsMet(findCommand(table, id)->needs, s), enabled);
}

void TestCommands::storeFilesSwapsSaveAsAndSaveToDatabase()
{
    // true selects the layout in which the F8 item saves to the database and Alt+F8 saves to a
    // file.
    const auto table = commandTable(true);
    const CommandSpec *f8 = findCommand(table, 32801);
    const CommandSpec *altF8 = findCommand(table, 32889);
    QCOMPARE(f8->text, QStringLiteral("Save To &Database\tF8"));
    QCOMPARE(f8->keys, QStringList{"F8"});
    QCOMPARE(f8->handler, Handler::SaveToDatabase);
    QCOMPARE(altF8->text, QStringLiteral("Save &As...\tAlt+F8"));
    QCOMPARE(altF8->keys, QStringList{"Alt+F8"});
    QCOMPARE(altF8->handler, Handler::SaveAsFile);
    // Saving to a file needs no database; the database save still does.
    CommandState noDb;
    QVERIFY(conditionsMet(altF8->needs, noDb));
    QVERIFY(!conditionsMet(f8->needs, noDb));
}

void TestCommands::routerDispatchesOnlyBuiltEnabledCommands()
{
    // Handlers not bound below stay unbuilt, and dispatch reports their items as NotBuilt.
    CommandRouter router(commandTable());
    QList<int> calls;
    // SetDisplayType is shared, so this one function serves every display item and records the
    // checkValue each one passes.
    QVERIFY(router.bind(Handler::SetDisplayType,
                        [&](const CommandSpec &spec) { calls << spec.checkValue; }));
    // A second bind of an already bound handler returns false, and Handler::None cannot be bound
    // at all.
    QVERIFY(!router.bind(Handler::SetDisplayType, [](const CommandSpec &) {}));
    QVERIFY(!router.bind(Handler::None, [](const CommandSpec &) {}));
    QVERIFY(router.bind(Handler::FileNew, [&](const CommandSpec &spec) { calls << spec.id; }));

    CommandState idle;
    CommandState recording;
    recording.recording = true;
    using R = CommandRouter::Result;
    // 32884 and 32856 run through the shared display handler while idle and while recording,
    // adding their check values 5 and 4.
    QCOMPARE(router.dispatch(32884, idle), R::Done);
    QCOMPARE(router.dispatch(32856, recording), R::Done);
    // While recording, New is Disabled before its handler runs, so only the idle dispatch after it
    // adds 57600.
    QCOMPARE(router.dispatch(57600, recording), R::Disabled);
    QCOMPARE(router.dispatch(57600, idle), R::Done);
    // 32865's handler was never bound, 33028 has Handler::None, and both give NotBuilt; 12345 is
    // in no table and gives Unknown.
    QCOMPARE(router.dispatch(32865, idle), R::NotBuilt);
    QCOMPARE(router.dispatch(33028, idle), R::NotBuilt);
    QCOMPARE(router.dispatch(12345, idle), R::Unknown);
    // Calls arrive in dispatch order, and the Disabled, NotBuilt and Unknown dispatches add
    // nothing.
    QCOMPARE(calls, (QList<int>{5, 4, 57600}));
    QVERIFY(router.isEnabled(57600, idle));
    QVERIFY(!router.isEnabled(32865, idle)); // start recording is not built
    QVERIFY(!router.isBuilt(32865));
}

void TestCommands::menusHoldTheirCommands()
{
    const auto table = commandTable();
    // topLevelMenus gives the ordered labels of a menu bar. Each command's menuPath must start
    // with one of its own menu's labels.
    QCOMPARE(topLevelMenus(MenuId::Main),
             (QStringList{"&File", "&Edit", "&View", "&Inspection", "&Database", "&Help"}));
    QHash<int, int> perMenu;
    for (const auto &spec : table) {
        ++perMenu[spec.menuId];
        // The top-level label is everything before the first '/'.
        const QString top = spec.menuPath.section(QLatin1Char('/'), 0, 0);
        QVERIFY2(topLevelMenus(spec.menuId).contains(top), qPrintable(spec.menuPath));
    }
    // The Hydro menu must hold exactly seven commands.
    QCOMPARE(perMenu.value(MenuId::Hydro), 7);
    QCOMPARE(findCommand(table, 32834)->menuId, MenuId::Advanced);
    QCOMPARE(findCommand(table, 32993)->menuId, MenuId::Advanced);
    QCOMPARE(findCommand(table, 32933)->menuId, MenuId::Service);
    QCOMPARE(findCommand(table, 33030)->menuId, MenuId::Service);
}

// QTEST_GUILESS_MAIN supplies a main with a QCoreApplication, so no widgets can be made. The moc
// include provides the Q_OBJECT code for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
