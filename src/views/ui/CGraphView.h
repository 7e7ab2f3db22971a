#pragma once

#include "views/GraphViewState.h"
#include "views/ReportData.h"

#include <QBasicTimer>
#include <QWidget>

#include <functional>

class QPrinter;
class QScrollBar;

namespace helixor
{

class GraphSource;
class PrintLogSink;
class Prompter;

// The trace display window: a thin widget over the drawing code. It paints
// what its source gives, repaints on a timer while the acquisition runs (never
// per sample), scrolls the single-row display, turns the 3D spiral by
// dragging, and prints the inspection report.
class CGraphView : public QWidget
{
    Q_OBJECT

public:
    // Repaint period while recording: at most 25 paints a second.
    static constexpr int kRefreshMilliseconds = 40;

    explicit CGraphView(QWidget *parent = nullptr);
    ~CGraphView() override;

    // The data to show; not owned, may be null (an empty display).
    void setSource(GraphSource *source);
    GraphSource *source() const { return m_state.source(); }
    GraphViewState &state() { return m_state; }
    const GraphViewState &state() const { return m_state; }

    // Printing: where the log lines go and how to get the report's data.
    void setPrintLog(PrintLogSink *log) { m_printLog = log; }
    void setReportData(std::function<ReportData()> provider) { m_report = std::move(provider); }
    // Adjusts the printer before each print or preview (a PDF file instead of
    // the default printer, for instance).
    void setPrinterSetup(std::function<void(QPrinter &)> setup)
    {
        m_printerSetup = std::move(setup);
    }

    // The current display drawn into a picture file as an export.
    bool RenderToImageFile(const QString &path, int width, int height, const QString &format,
                           bool whiteBackground);
    // "Capture In Metafile": 1024 x 768 PNG on black to path; tells the user
    // when it cannot be written.
    bool CaptureInMetafile(const QString &path, Prompter &prompter);
    // Where "Capture In Metafile" saves: HelixorGraph.png in the data folder.
    static QString defaultCapturePath();

    // Print (with the print dialog unless showDialog is false) and preview.
    bool FilePrint(bool showDialog = true);
    void FilePrintPreview();

    // Number of paints so far (the live repaint is measured by it).
    int paintCount() const { return m_paintCount; }

signals:
    // The view changed a document value itself (baseline, scroll position).
    void documentChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void syncScrollBar();
    void scrollBarAction(int action);
    QRect clientRect() const;

    GraphViewState m_state;
    QScrollBar *m_scrollBar = nullptr;
    QBasicTimer m_timer;
    PrintLogSink *m_printLog = nullptr;
    std::function<ReportData()> m_report;
    std::function<void(QPrinter &)> m_printerSetup;
    int m_paintCount = 0;
    bool m_syncing = false;
};

} // namespace helixor
