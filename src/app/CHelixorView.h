#pragma once

#include <QWidget>

class QTabBar;
class QStackedWidget;

namespace helixor
{

// The tabbed trace display. Each tab carries a display type code; the two
// calibration tabs appear the first time their type is shown. The drawing
// surface below the tabs is plain until the graph drawing arrives; display
// type 7 shows the hydro surface instead, created on first use.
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

signals:
    // The user picked a tab.
    void displayTypeSelected(int displayType);

private:
    int indexOf(int displayType) const;
    void showSurfaceFor(int displayType);

    QTabBar *m_tabs;
    QStackedWidget *m_stack;
    QWidget *m_graphSurface;
    QWidget *m_hydroSurface = nullptr;
    bool m_updating = false;
};

} // namespace helixor
