#pragma once

#include <QObject>

#include <memory>

namespace helixor
{

class CHelixorDoc;
class CHelixorView;
class DocumentGraphSource;
class HistoryLoader;
struct HistoryOverlay;
struct ShellServices;

// The main window's side of the history display: when it is chosen, the open cylinder's
// earlier inspections are read off the window's thread and handed to the graph; choosing
// another display drops a read still running.
class HistoryDisplay : public QObject
{
    Q_OBJECT
public:
    HistoryDisplay(ShellServices &services, CHelixorDoc &doc, DocumentGraphSource &source,
                   CHelixorView &view, QObject *parent = nullptr);
    ~HistoryDisplay() override;

    // The display type the window now shows.
    void displayShown(int displayType);
    bool isReading() const;
    const HistoryOverlay *overlay() const { return m_overlay.get(); }

signals:
    void overlayShown();

private:
    void read();

    ShellServices &m_services;
    CHelixorDoc &m_doc;
    DocumentGraphSource &m_source;
    CHelixorView &m_view;
    HistoryLoader *m_loader = nullptr;
    std::unique_ptr<HistoryOverlay> m_overlay;
};

} // namespace helixor
