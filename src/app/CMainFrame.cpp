#include "app/CMainFrame.h"

#include "app/CCommentView.h"
#include "app/CHelixorView.h"
#include "app/CInspectionInfoView.h"
#include "app/CInspectionInfoViewKelto.h"
#include "app/CInstrumentInfoView.h"
#include "app/CPasswordDlg.h"
#include "app/ShellServices.h"
#include "core/Prompter.h"
#include "document/HelixorDoc.h"
#include "settings/BackupReminder.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "shell/CommandIds.h"
#include "views/DocumentGraphData.h"
#include "views/PrintLogSink.h"
#include "views/ui/CGraphView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>

namespace helixor
{

namespace
{
constexpr int InfoPanelWidth = 250;
} // namespace

CMainFrame::CMainFrame(ShellServices &services, CHelixorDoc &document, QWidget *parent)
    : QMainWindow(parent), m_services(services), m_doc(document),
      m_router(commandTable(services.database.storeFilesToDatabase)), m_codes(services.settings),
      m_unlocker(m_codes, services.prompter),
      m_askPassword([this] { return CPasswordDlg::ask(this); })
{
    setObjectName(QStringLiteral("mainFrame"));
    setWindowTitle(QStringLiteral("Untitled.vis - Helixor"));
    buildPanes();
    bindHandlers();
    buildMenus();
    buildToolBar();
    buildStatusBar();

    // The idle update: enabling and check marks follow the state.
    auto *idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, [this] {
        updateCommandUI();
        updateClock();
    });
    idle->start(500);

    m_doc.setTakePanelContents([this] { return takePanelContents(); });
    m_doc.setContentsChanged([this] { refreshViews(); });
    refreshViews();
}

CMainFrame::~CMainFrame()
{
    // The graph view outlives the members it borrows from.
    CGraphView *graph = m_view->graphView();
    graph->setSource(nullptr);
    graph->setPrintLog(nullptr);
    graph->setReportData({});
    m_doc.setTakePanelContents({});
    m_doc.setContentsChanged({});
}

void CMainFrame::buildPanes()
{
    m_outer = new QSplitter(Qt::Horizontal, this);
    m_outer->setObjectName(QStringLiteral("outerSplitter"));
    m_left = new QSplitter(Qt::Vertical, m_outer);
    m_left->setObjectName(QStringLiteral("leftSplitter"));
    m_view = new CHelixorView(m_left);
    m_view->setHydroSamples([this] { return m_doc.hydroSamples().samples; });
    m_bottom = new QSplitter(Qt::Horizontal, m_left);
    m_bottom->setObjectName(QStringLiteral("bottomSplitter"));
    m_comment = new CCommentView(m_bottom);
    m_instrument = new CInstrumentInfoView(m_bottom);
    // The steel-pipe panel is chosen at start; a change takes effect at the next start.
    if (PreferenceValues::load(m_services.settings).usePipeMfgSizeWaterCapMainScreen)
        m_info = new CInspectionInfoViewKelto(m_outer);
    else
        m_info = new CInspectionInfoView(m_outer);
    m_info->setMinimumWidth(50);
    m_outer->addWidget(m_left);
    m_outer->addWidget(m_info);
    m_outer->setStretchFactor(0, 1);
    m_outer->setStretchFactor(1, 0);
    m_left->setStretchFactor(0, 85);
    m_left->setStretchFactor(1, 15);
    m_bottom->setStretchFactor(0, 3);
    m_bottom->setStretchFactor(1, 1);
    setCentralWidget(m_outer);

    m_instrument->setPort(PortSettings::load(m_services.settings).dataPort);
}

void CMainFrame::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->showMessage(QStringLiteral("Ready"));
    m_dateLabel = new QLabel(bar);
    m_dateLabel->setObjectName(QStringLiteral("datePane"));
    m_timeLabel = new QLabel(bar);
    m_timeLabel->setObjectName(QStringLiteral("timePane"));
    for (QLabel *l : {m_dateLabel, m_timeLabel}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        bar->addPermanentWidget(l);
    }
    updateClock();
}

void CMainFrame::updateClock()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    // The locale's long time form without its zone: hours, minutes and seconds.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    m_dateLabel->setText(locale.toString(now.date(), QLocale::ShortFormat));
    m_timeLabel->setText(locale.toString(now.time(), timeFormat.trimmed()));
}

void CMainFrame::setSplitterWidths()
{
    // The panes share what docked windows leave of the frame's width.
    const int w = m_outer->isVisible() ? m_outer->width() : width();
    const int h = m_left->height() > 0 ? m_left->height() : height();
    m_outer->setSizes({qMax(100, w - InfoPanelWidth), InfoPanelWidth});
    const int top = h * 85 / 100;
    m_left->setSizes({top, qMax(1, h - top)});
    // The comment column gets window width - 450; the instrument pane the rest
    // of the left column.
    const int comment = qMax(100, w - 450);
    const int column = m_outer->sizes().value(0) - m_bottom->handleWidth();
    m_bottom->setSizes({comment, qMax(1, column - comment)});
}

void CMainFrame::showAtSavedPlace()
{
    const MainWindowLayout layout = MainWindowLayout::load(m_services.settings);
    m_layoutRestored = !layout.isEmpty() && restoreGeometry(layout.geometry);
    if (m_layoutRestored)
        restoreState(layout.state);
    if (m_layoutRestored && !isMaximized()) {
        show();
        return;
    }
    // Without a window manager a request to maximise changes nothing: the
    // frame takes the screen's free area itself (a maximised frame would
    // otherwise come back at the size the toolkit makes of it, moved down for
    // a title bar that is not there).
    if (const QScreen *s = screen())
        setGeometry(s->availableGeometry());
    showMaximized();
}

bool CMainFrame::restoreSplitters()
{
    if (!m_layoutRestored)
        return false;
    const MainWindowLayout layout = MainWindowLayout::load(m_services.settings);
    return m_outer->restoreState(layout.outerSplitter) &&
           m_left->restoreState(layout.leftSplitter) &&
           m_bottom->restoreState(layout.bottomSplitter);
}

void CMainFrame::saveLayout()
{
    MainWindowLayout layout;
    layout.geometry = saveGeometry();
    layout.state = saveState();
    layout.outerSplitter = m_outer->saveState();
    layout.leftSplitter = m_left->saveState();
    layout.bottomSplitter = m_bottom->saveState();
    layout.save(m_services.settings);
}

void CMainFrame::finishStartup()
{
    if (!restoreSplitters())
        setSplitterWidths();
    setAcceptDrops(true);
    if (!m_hydroAdded) {
        insertBeforeHelp(m_menus.value(QStringLiteral("%1:H&ydro").arg(MenuId::Hydro)));
        m_hydroAdded = true;
    }
    unlockServiceMenu(ServiceMenu::Advanced, true);
    unlockServiceMenu(ServiceMenu::Service, true);
    m_allowClose = true;
    updateCommandUI();
}

void CMainFrame::setPasswordAsker(std::function<std::optional<QString>()> asker)
{
    m_askPassword = std::move(asker);
}

void CMainFrame::unlockServiceMenu(ServiceMenu menu, bool silent)
{
    if (!m_unlocker.unlock(menu, silent, m_askPassword))
        return;
    const int id = menu == ServiceMenu::Advanced ? MenuId::Advanced : MenuId::Service;
    const QString title = topLevelMenus(id).value(0);
    insertBeforeHelp(m_menus.value(QStringLiteral("%1:%2").arg(id).arg(title)));
    updateCommandUI();
}

bool CMainFrame::grabTo(const QString &path)
{
    updateCommandUI();
    updateClock();
    QApplication::processEvents();
    return grab().save(path, "PNG");
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    if (!m_allowClose) {
        event->ignore();
        return;
    }
    // The acquisition stops first: the stream must not write into a document
    // that is being saved or closed.
    stopAcquisitionForClose();
    // Yes runs the backup; only a backup that completes moves the reminder on.
    if (BackupReminder::due(m_services.database, QDate::currentDate(), QLocale()) &&
        m_services.prompter.askYesNo(BackupReminder::question()))
        backupAllData();
    emit closing();
    if (!saveModified()) {
        event->ignore();
        return;
    }
    m_services.recentFiles.save(m_services.settings);
    saveLayout();
    event->accept();
}

namespace
{
QString droppedDataFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl &url : mime->urls()) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && path.endsWith(QStringLiteral(".vis"), Qt::CaseInsensitive))
            return path;
    }
    return {};
}
} // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a ".vis" file, and only once opening files exists.
    if (m_router.isEnabled(CommandId::FileOpen, commandState()) &&
        !droppedDataFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CMainFrame::dropEvent(QDropEvent *event)
{
    const QString path = droppedDataFile(event->mimeData());
    if (path.isEmpty() || !m_router.isEnabled(CommandId::FileOpen, commandState())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Opened like File Open, once the drop itself has finished.
    QTimer::singleShot(0, this, [this, path] {
        if (saveModified())
            openFile(path);
    });
}

int CMainFrame::testingMode() const
{
    return m_services.testingMode;
}

} // namespace helixor
