/*
 * Shows a bar of display-type tabs above a stack that holds the graph view and, once it is first
 * needed, the hydro surface. Each tab stores its display type code as tab data, so a tab's
 * position and its type are independent. Tabs marked addedOnFirstUse are appended by
 * showDisplayType the first time their type is requested. A tab the user picks reaches
 * showSurfaceFor and displayTypeSelected through the currentChanged handler. Tab changes made in
 * code set m_updating, so they switch the surface without emitting the signal.
 */
#include "app/CHelixorView.h"

#include "hydro/ui/CHydroView.h"
#include "shell/DisplayCommands.h"
#include "views/ui/CGraphView.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace helixor
{

CHelixorView::CHelixorView(QWidget *parent)
    : QWidget(parent), m_tabs(new QTabBar(this)), m_stack(new QStackedWidget(this)),
      m_graph(new CGraphView(this))
{
    // StrongFocus lets the view take focus by keyboard and click, and the proxy hands that focus
    // straight to the graph.
    setFocusPolicy(Qt::StrongFocus);
    // Home and End belong to the graph.
    setFocusProxy(m_graph);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(true);
    for (const auto &tab : displayTabs()) {
        // These tabs are left out here and are appended at the end of the bar by showDisplayType
        // when their type is first requested.
        if (tab.addedOnFirstUse)
            continue;
        const int i = m_tabs->addTab(tab.text);
        // indexOf, currentDisplayType and the currentChanged handler all read the type back from
        // this tab data.
        m_tabs->setTabData(i, tab.displayType);
    }
    // The graph is the stack's first page, so it is shown until a hydro surface is added and
    // selected.
    m_stack->addWidget(m_graph);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // addTab on an empty bar and setCurrentIndex both fire currentChanged; m_updating stops a
        // change made in code from being reported as the user's pick, and index is -1 when the bar
        // empties.
        if (m_updating || index < 0)
            return;
        const int type = m_tabs->tabData(index).toInt();
        showSurfaceFor(type);
        emit displayTypeSelected(type);
    });
}

int CHelixorView::indexOf(int displayType) const
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->tabData(i).toInt() == displayType)
            return i;
    }
    return -1;
}

bool CHelixorView::showDisplayType(int displayType)
{
    int index = indexOf(displayType);
    // An unknown type is looked up in the display tab definitions and appended under the same
    // guard.
    if (index < 0) {
        for (const auto &tab : displayTabs()) {
            if (tab.displayType == displayType) {
                m_updating = true;
                index = m_tabs->addTab(tab.text);
                m_tabs->setTabData(index, tab.displayType);
                m_updating = false;
                break;
            }
        }
    }
    // A type that has no definition returns false and leaves the current tab as it was.
    if (index < 0)
        return false;
    m_updating = true;
    m_tabs->setCurrentIndex(index);
    m_updating = false;
    // This call is needed because the guarded handler skipped the switch, and setCurrentIndex
    // fires nothing when the tab is already current.
    showSurfaceFor(displayType);
    return true;
}

void CHelixorView::showSurfaceFor(int displayType)
{
    if (displayType == DisplayType::Hydro) {
        auto *view = qobject_cast<CHydroView *>(m_hydroSurface);
        if (!view) {
            view = new CHydroView(this);
            m_hydroSurface = view;
            m_stack->addWidget(m_hydroSurface);
        }
        // The samples are read again on every showing, and with no source set the view receives an
        // empty vector.
        view->setSamples(m_hydroSamples ? m_hydroSamples() : QVector<CHydroAcqSingleDataNode>());
        m_stack->setCurrentWidget(m_hydroSurface);
    } else {
        m_stack->setCurrentWidget(m_graph);
        m_graph->update();
    }
}

int CHelixorView::currentDisplayType() const
{
    const int i = m_tabs->currentIndex();
    // With no tabs at all, 0 is returned.
    return i < 0 ? 0 : m_tabs->tabData(i).toInt();
}

QList<int> CHelixorView::tabDisplayTypes() const
{
    QList<int> out;
    for (int i = 0; i < m_tabs->count(); ++i)
        out << m_tabs->tabData(i).toInt();
    return out;
}

QStringList CHelixorView::tabTexts() const
{
    QStringList out;
    for (int i = 0; i < m_tabs->count(); ++i)
        out << m_tabs->tabText(i);
    return out;
}

void CHelixorView::setSource(GraphSource *source)
{
    m_graph->setSource(source);
}

void CHelixorView::repaintGraph()
{
    // While the hydro surface is shown the graph is not redrawn; showSurfaceFor updates it when it
    // is brought back.
    if (m_stack->currentWidget() == m_graph)
        m_graph->update();
}

bool CHelixorView::hydroSurfaceShown() const
{
    return m_hydroSurface && m_stack->currentWidget() == m_hydroSurface;
}

} // namespace helixor
