// The main window's command side: menus, keys, toolbar, enabling and the
// handlers that exist so far. Commands whose feature is not built have no
// handler bound, so they stay disabled.
#include "app/CAboutDlg.h"
#include "app/CHelixorView.h"
#include "app/CMainFrame.h"
#include "app/InspectionRecordCommands.h"
#include "app/InstrumentServiceCommands.h"
#include "app/ShellServices.h"
#include "app/ToolBarIcons.h"
#include "devices/ui/FirmwareUpdateDlg.h"
#include "document/HelixorDoc.h"
#include "session/InstrumentSession.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "shell/AppVersion.h"
#include "shell/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

namespace helixor
{

namespace
{
// The key under which m_menus caches a menu: menu id 2 with path "&File/Export" gives
// "2:&File/Export".
QString menuKey(int menuId, const QString &path)
{
    return QStringLiteral("%1:%2").arg(menuId).arg(path);
}
} // namespace

// Builds menus by recursion on the path and caches each one. For "&Tools/Service", "&Tools" is
// found or created first and "Service" is added inside it. Only a top-level menu of the Main id is
// put into the bar; other top-level menus wait for insertBeforeHelp(). Each new menu refreshes the
// command state when it is about to show.
QMenu *CMainFrame::menuFor(const CommandSpec &spec)
{
    const QString key = menuKey(spec.menuId, spec.menuPath);
    if (QMenu *m = m_menus.value(key))
        return m;
    const int slash = spec.menuPath.lastIndexOf(QLatin1Char('/'));
    QMenu *menu = nullptr;
    if (slash < 0) {
        menu = new QMenu(spec.menuPath, this);
        // Menus of the main resource stand in the bar from the start; Hydro,
        // Advanced and Service are inserted later.
        if (spec.menuId == MenuId::Main)
            menuBar()->addMenu(menu);
    } else {
        CommandSpec parentSpec = spec;
        parentSpec.menuPath = spec.menuPath.left(slash);
        QMenu *parentMenu = menuFor(parentSpec);
        if (spec.separatorBefore)
            parentMenu->addSeparator();
        menu = parentMenu->addMenu(spec.menuPath.mid(slash + 1));
    }
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandUI);
    m_menus.insert(key, menu);
    return menu;
}

// The service commands see the id before the router does. The enabled and checked states are
// refreshed even when the command was refused. True only for Result::Done.
bool CMainFrame::runCommand(int id)
{
    if (m_serviceCommands)
        m_serviceCommands->beforeCommand(id);
    const CommandRouter::Result result = m_router.dispatch(id, commandState());
    updateCommandUI();
    return result == CommandRouter::Result::Done;
}

void CMainFrame::buildMenus()
{
    // Top-level Main menus are created first, in the order topLevelMenus() gives, so the bar
    // follows that order rather than the order of the command table.
    for (const auto &title : topLevelMenus(MenuId::Main)) {
        CommandSpec top;
        top.menuId = MenuId::Main;
        top.menuPath = title;
        menuFor(top);
    }
    // insertBeforeHelp() places every menu added later in front of this one, so the "&Help" title
    // must be among the top-level menus.
    m_helpMenu = m_menus.value(menuKey(MenuId::Main, QStringLiteral("&Help")));

    for (const auto &spec : m_router.table()) {
        // A key-only command gets an action with no text that is never put in a menu; only its
        // shortcut reaches it.
        auto *action = new QAction(spec.keyOnly ? QString() : spec.text, this);
        action->setData(spec.id);
        QList<QKeySequence> keys;
        // Keys are stored as portable text, for example "Ctrl+P", and parsed the same way on every
        // platform.
        for (const QString &k : spec.keys)
            keys << QKeySequence(k, QKeySequence::PortableText);
        action->setShortcuts(keys);
        action->setCheckable(spec.check != CheckRule::None);
        const int id = spec.id;
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
        m_actions.insert(id, action);

        // Trace-display keys sit on the view with a widget-with-children context, so they fire
        // only while the view or one of its children has focus. This needs m_view to exist before
        // the menus are built.
        if (spec.keyScope == KeyScope::TraceDisplay) {
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            m_view->addAction(action);
        } else if (!keys.isEmpty()) {
            // Keys work whether or not their menu is in the bar.
            addAction(action);
        }
        if (spec.keyOnly)
            continue;
        QMenu *menu = menuFor(spec);
        // A separator is skipped at the top of an empty menu.
        if (spec.separatorBefore && !menu->isEmpty())
            menu->addSeparator();
        menu->addAction(action);
    }

    // The keys that unlock the hidden Advanced and Service menus, outside the command table.
    auto *advanced = new QShortcut(QKeySequence(unlockAdvancedKey()), this);
    connect(advanced, &QShortcut::activated, this,
            [this] { unlockServiceMenu(ServiceMenu::Advanced, false); });
    auto *service = new QShortcut(QKeySequence(unlockServiceKey()), this);
    connect(service, &QShortcut::activated, this,
            [this] { unlockServiceMenu(ServiceMenu::Service, false); });
}

// A null menu is ignored. m_helpMenu must already be set by buildMenus().
void CMainFrame::insertBeforeHelp(QMenu *menu)
{
    if (!menu)
        return;
    menuBar()->insertMenu(m_helpMenu->menuAction(), menu);
}

// The titles in bar order, menus inserted later included.
QStringList CMainFrame::menuBarTitles() const
{
    QStringList titles;
    for (QAction *a : menuBar()->actions())
        titles << a->text();
    return titles;
}

// Each listed id must already have its action from buildMenus(); an id of 0 adds a separator. The
// toolbar is fixed in place, with 32-pixel icons and no text.
void CMainFrame::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Standard"));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    struct Button {
        int id; // 0: separator
        const char *glyph;
        QColor colour;
        const char *tip;
    };
    const Button buttons[] = {
        {CommandId::FileNew, "New", QColor(70, 110, 170), "New"},
        {CommandId::FileOpen, "Open", QColor(70, 110, 170), "Open"},
        {CommandId::FileSave, "Save", QColor(70, 110, 170), "Save"},
        {CommandId::FilePrint, "Prn", QColor(90, 90, 90), "Print"},
        {0, nullptr, {}, nullptr},
        {CommandId::CalibrationWizard, "Cal", QColor(150, 100, 30), "Calibration Wizard"},
        {CommandId::StartRecording, "\u25CF", QColor(190, 40, 40), "Start Recording"},
        {CommandId::StopRecording, "\u25A0", QColor(120, 30, 30), "Stop Recording"},
        {0, nullptr, {}, nullptr},
        {CommandId::PassInspection, "\u2714", QColor(30, 140, 60), "Pass Inspection"},
        {CommandId::FailInspection, "\u2718", QColor(180, 40, 40), "Fail Inspection"},
        {0, nullptr, {}, nullptr},
        {CommandId::ZoomIn, "+", QColor(60, 130, 140), "Zoom In"},
        {CommandId::ZoomOut, "\u2212", QColor(60, 130, 140), "Zoom Out"},
        {CommandId::NextView, "F2", QColor(100, 80, 150), "Switch To Next View"},
        {0, nullptr, {}, nullptr},
        {CommandId::AppAbout, "?", QColor(80, 80, 120), "About Helixor"},
    };
    for (const auto &b : buttons) {
        if (!b.id) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction *a = m_actions.value(b.id);
        a->setIcon(toolBarIcon(b.colour, QString::fromUtf8(b.glyph)));
        a->setToolTip(QString::fromUtf8(b.tip));
        m_toolBar->addAction(a);
    }
    // Icons belong to the toolbar; the menus stay text-only.
    for (QAction *a : m_actions)
        a->setIconVisibleInMenu(false);
}

CommandState CMainFrame::commandState() const
{
    // hydroSamples is always false here, so commands that need hydro samples stay disabled.
    CommandState s;
    s.recording = isRecording();
    s.databaseOpen = m_services.databaseOpen;
    s.storeFilesToDatabase = m_services.database.storeFilesToDatabase;
    s.allowClose = m_allowClose;
    s.loadedInspection = m_doc.loadedInspection();
    s.hydroSamples = false;
    return s;
}

// Each rule compares one live value with the item's checkValue: a DisplayType item is checked when
// the document's display type equals it. The two visibility rules read the widgets instead, and an
// unknown rule is unchecked.
bool CMainFrame::isChecked(const CommandSpec &spec) const
{
    switch (spec.check) {
    case CheckRule::None:
        return false;
    case CheckRule::DisplayType:
        return m_doc.displayType() == spec.checkValue;
    case CheckRule::DataSource:
        return m_doc.dataSource() == spec.checkValue;
    case CheckRule::TestingMode:
        return m_services.testingMode == spec.checkValue;
    case CheckRule::PrintLogging:
        return m_services.printLog.isEnabled();
    case CheckRule::ToolbarVisible:
        return m_toolBar && !m_toolBar->isHidden();
    case CheckRule::StatusBarVisible:
        return !statusBar()->isHidden();
    }
    return false;
}

// Fills the RecentFileCount slots from RecentFileFirst on. With a count of 4 and two files, slots
// 0 and 1 show the names and slots 2 and 3 are hidden; with no files only slot 0 shows, as a
// disabled "Recent File".
void CMainFrame::updateRecentFileItems()
{
    const RecentFileList &list = m_services.recentFiles;
    for (int i = 0; i < RecentFileCount; ++i) {
        QAction *a = m_actions.value(RecentFileFirst + i);
        if (!a)
            continue;
        if (i < list.size()) {
            a->setText(list.menuText(i));
            a->setVisible(true);
        } else {
            // An empty list shows its one placeholder item, disabled.
            a->setText(QStringLiteral("Recent File"));
            a->setVisible(i == 0 && list.size() == 0);
            if (i == 0 && list.size() == 0)
                a->setEnabled(false);
        }
    }
}

// Recent files are updated after the router's enabling, so the placeholder's disabling overrides
// whatever the router gave it.
void CMainFrame::updateCommandUI()
{
    const CommandState state = commandState();
    for (const auto &spec : m_router.table()) {
        QAction *a = m_actions.value(spec.id);
        if (!a)
            continue;
        a->setEnabled(m_router.isEnabled(spec.id, state));
        if (a->isCheckable())
            a->setChecked(isChecked(spec));
    }
    updateRecentFileItems();
}

void CMainFrame::editAction(const char *slot)
{
    // Cut, Copy and Paste act on the focused edit field.
    QWidget *w = QApplication::focusWidget();
    // The slot is looked up by its normalized signature ("cut()" for "cut"), so a focused widget
    // without that slot, or no focus at all, leaves the command doing nothing.
    if (w && w->metaObject()->indexOfSlot(
                 QMetaObject::normalizedSignature(QByteArray(slot).append("()").constData())) >= 0)
        QMetaObject::invokeMethod(w, slot);
}

void CMainFrame::bindHandlers()
{
    // Adapts any callable to the router's handler signature.
    auto bind = [this](Handler h, auto fn) {
        m_router.bind(h, [fn](const CommandSpec &s) { fn(s); });
    };
    bind(Handler::AppExit, [this](const CommandSpec &) { close(); });
    bindDepthGaugeHandlers();
    bindHydroHandlers();
    bindEditorHandlers();
    bindFormHandlers();
    bindLabelCommands();
    bind(Handler::AppAbout, [this](const CommandSpec &) {
        CAboutDlg dlg(aboutText(AppVersion::current()), this);
        dlg.exec();
    });
    // Each toggle reads the current hidden state, so one command both shows and hides.
    bind(Handler::ViewToolbar,
         [this](const CommandSpec &) { m_toolBar->setVisible(m_toolBar->isHidden()); });
    bind(Handler::ViewStatusBar,
         [this](const CommandSpec &) { statusBar()->setVisible(statusBar()->isHidden()); });
    bind(Handler::EditCut, [this](const CommandSpec &) { editAction("cut"); });
    bind(Handler::EditCopy, [this](const CommandSpec &) { editAction("copy"); });
    bind(Handler::EditPaste, [this](const CommandSpec &) { editAction("paste"); });
    // The item's checkValue becomes the testing mode, and the TestingMode check rule then marks
    // that same item.
    bind(Handler::SetTestingMode,
         [this](const CommandSpec &s) { m_services.testingMode = s.checkValue; });
    // The toggle takes effect at once and is written to the settings: the loaded values are
    // copied, only the print-logging flag is changed, and the loaded values are passed to save()
    // as well.
    bind(Handler::EnablePrintLogging, [this](const CommandSpec &) {
        const bool on = !m_services.printLog.isEnabled();
        m_services.printLog.setEnabled(on);
        const PreferenceValues loaded = PreferenceValues::load(m_services.settings);
        PreferenceValues values = loaded;
        values.enablePrintLogging = on;
        values.save(m_services.settings, loaded);
    });
    // "Search Shipments" is an item without an action in this program.
    bind(Handler::SearchShipments, [](const CommandSpec &) {});
    bind(Handler::UpdateHelixorFirmware, [this](const CommandSpec &) { updateHelixorFirmware(); });
    bind(Handler::BackupAllData, [this](const CommandSpec &) { backupAllData(); });
    bind(Handler::RestoreAllData, [this](const CommandSpec &) { restoreAllData(); });
    bindDocumentHandlers();
    bindPrintHandlers();
    // Record commands are created after the other handlers are bound and bind their own handlers
    // to the same router.
    m_recordCommands = new InspectionRecordCommands(*this, m_services, m_doc);
    m_recordCommands->bind(m_router);
}

// Without an instrument session the command does nothing. The update dialog can stop the session's
// acquisition and looks for its images beside the executable.
void CMainFrame::updateHelixorFirmware()
{
    if (!m_session)
        return;
    FirmwareUpdateDlg::HelixorUpdate update;
    update.instrument = &m_session->instrument();
    update.prompter = &m_services.prompter;
    update.stopAcquisition = [this] { m_session->stopAcquisition(); };
    update.imageFolder = QCoreApplication::applicationDirPath();
    FirmwareUpdateDlg::updateHelixor(update, this);
}

} // namespace helixor
