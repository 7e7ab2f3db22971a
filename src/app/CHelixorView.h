#pragma once

#include "document/HydroAcqSingleData.h"

#include <QWidget>

#include <functional>

class QTabBar;
class QStackedWidget;

namespace helixor
{

class CGraphView;
class GraphSource;

// The tabbed trace display. Each tab carries a display type code; the two
// calibration tabs appear the first time their type is shown. Below the tabs
// the graph view draws the document; display type 7 shows the hydro surface
// instead, created on first use.
class CHelixorView : public QWidget
{
    Q_OBJECT
public:
    explicit CHelixorView(QWidget *parent = nullptr);

    // Selects (adding if needed) the tab of a display type; false for an unknown type.
    bool showDisplayType(int displayType);
    int currentDisplayType() const;
    QList<int> tabDisplayTypes() const;
    QStringList tabTexts() const;
    QTabBar *tabBar() const { return m_tabs; }
    bool hydroSurfaceShown() const;
    // Where the hydro view takes the samples it shows each time it is shown.
    void setHydroSamples(std::function<QVector<CHydroAcqSingleDataNode>()> source)
    {
        m_hydroSamples = std::move(source);
    }
    QWidget *hydroSurface() const { return m_hydroSurface; }

    CGraphView *graphView() const { return m_graph; }
    // The data the graph view draws; not owned.
    void setSource(GraphSource *source);
    // Redraws the graph after a document value it shows has changed.
    void repaintGraph();

signals:
    // The user picked a tab.
    void displayTypeSelected(int displayType);

private:
    int indexOf(int displayType) const;
    void showSurfaceFor(int displayType);

    QTabBar *m_tabs;
    QStackedWidget *m_stack;
    CGraphView *m_graph;
    QWidget *m_hydroSurface = nullptr;
    std::function<QVector<CHydroAcqSingleDataNode>()> m_hydroSamples;
    bool m_updating = false;
};

} // namespace helixor
