/*
 * Makes the trace display a widget that passes its input and paint events to a GraphViewState and
 * draws through GraphPainter. Every paint and every export is bracketed by beginPaint and endPaint
 * on the state, which supplies the data and paint options for that target. Before each paint the
 * horizontal scroll bar is shown, hidden and set from the state, and the user's scroll bar actions
 * become scroll commands on the state. A timer repaints only while the state asks for a live
 * repaint. Printing and preview build an InspectionReport from the report provider and log sink
 * that the owner sets.
 */
#include "views/ui/CGraphView.h"

#include "core/AppPaths.h"
#include "core/Prompter.h"
#include "views/GraphLayout.h"
#include "views/GraphPainter.h"
#include "views/GraphSource.h"
#include "views/InspectionReport.h"
#include "views/PrintLogSink.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTimerEvent>

namespace helixor
{

CGraphView::CGraphView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HELIXORGRAPHVIEW"));
    setAttribute(Qt::WA_OpaquePaintEvent); // every paint covers the whole window
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
    // The scroll bar starts hidden, and syncScrollBar shows it when the state asks. Its range and
    // page step come from GraphLayout.
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setRange(GraphLayout::kScrollMinimum, GraphLayout::kScrollMaximum);
    m_scrollBar->setPageStep(GraphLayout::kScrollPage);
    m_scrollBar->setSingleStep(1);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, &CGraphView::scrollBarAction);
    // The refresh timer runs for the widget's whole life; timerEvent decides on each tick whether
    // to repaint.
    m_timer.start(kRefreshMilliseconds, this);
}

CGraphView::~CGraphView() = default;

void CGraphView::setSource(GraphSource *source)
{
    m_state.setSource(source);
    update();
}

QRect CGraphView::clientRect() const
{
    QRect r = rect();
    // While the bar is shown, the drawing area stops just above it, so graphs are not painted
    // underneath it.
    if (m_scrollBar->isVisible())
        r.setBottom(m_scrollBar->geometry().top() - 1);
    return r;
}

void CGraphView::paintEvent(QPaintEvent *)
{
    const GraphData data = m_state.beginPaint(GraphTarget::Screen);
    // This runs before painting because showing or hiding the bar changes clientRect, which the
    // painter uses.
    syncScrollBar();
    QPainter painter(this);
    GraphPainter::paintScreen(painter, clientRect(), data,
                              m_state.paintOptions(GraphTarget::Screen));
    m_state.endPaint();
    ++m_paintCount;
}

void CGraphView::syncScrollBar()
{
    // scrollBarAction ignores actions while this flag is set, so values set here are not sent back
    // to the state as user scrolls.
    m_syncing = true;
    if (m_scrollBar->isVisible() != m_state.scrollBarVisible()) {
        m_scrollBar->setVisible(m_state.scrollBarVisible());
        // Called directly to place the bar and hand the state its new client size after the
        // visibility change.
        resizeEvent(nullptr);
    }
    m_scrollBar->setValue(m_state.scrollBarValue());
    m_syncing = false;
}

void CGraphView::scrollBarAction(int action)
{
    if (m_syncing)
        return;
    using S = GraphViewState::Scroll;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        m_state.scroll(S::LineLeft);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        m_state.scroll(S::LineRight);
        break;
    case QAbstractSlider::SliderPageStepSub:
        m_state.scroll(S::PageLeft);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        m_state.scroll(S::PageRight);
        break;
    case QAbstractSlider::SliderToMinimum:
        m_state.scroll(S::Left);
        break;
    case QAbstractSlider::SliderToMaximum:
        m_state.scroll(S::Right);
        break;
    case QAbstractSlider::SliderMove:
        m_state.scroll(S::ThumbTrack, m_scrollBar->sliderPosition());
        break;
    // Any other action changes nothing and emits no signal.
    default:
        return;
    }
    // The slider applies its own step after this signal; ours wins.
    QMetaObject::invokeMethod(
        this, [this]() { m_scrollBar->setValue(m_state.scrollBarValue()); }, Qt::QueuedConnection);
    emit documentChanged();
    update();
}

void CGraphView::keyPressEvent(QKeyEvent *event)
{
    // A key the state handles changes a document value, so the owner is told and the view
    // repaints. Other keys go to QWidget, which passes them to the parent.
    if (m_state.keyPress(event->key())) {
        emit documentChanged();
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CGraphView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_state.mousePress(event->position().toPoint());
}

void CGraphView::mouseMoveEvent(QMouseEvent *event)
{
    // repaint() paints at once instead of queuing, so a drag follows the mouse without waiting for
    // the event loop.
    if (m_state.mouseMove(event->position().toPoint()))
        repaint();
}

void CGraphView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_state.mouseRelease();
}

void CGraphView::resizeEvent(QResizeEvent *)
{
    const int h = m_scrollBar->sizeHint().height();
    m_scrollBar->setGeometry(0, height() - h, width(), h);
    // The bar takes its preferred height across the full width at the bottom. The state gets the
    // client size, which leaves out that strip while the bar is shown.
    m_state.setClientSize(clientRect().size());
}

void CGraphView::timerEvent(QTimerEvent *event)
{
    // Only the view's own refresh timer is handled here; other timer ids go to QWidget.
    if (event->timerId() == m_timer.timerId()) {
        if (m_state.needsLiveRepaint())
            update();
        return;
    }
    QWidget::timerEvent(event);
}

bool CGraphView::RenderToImageFile(const QString &path, int width, int height,
                                   const QString &format, bool whiteBackground)
{
    const GraphData data = m_state.beginPaint(GraphTarget::Export);
    const bool ok =
        GraphPainter::renderToImageFile(data, path, width, height, format, whiteBackground,
                                        m_state.paintOptions(GraphTarget::Export));
    m_state.endPaint();
    return ok;
}

QString CGraphView::defaultCapturePath()
{
    return AppPaths::dataFolder() + QStringLiteral("HelixorGraph.png");
}

bool CGraphView::CaptureInMetafile(const QString &path, Prompter &prompter)
{
    // The size and format are fixed at 1024 x 768 PNG without the white background, and the user
    // is told only when the file cannot be written.
    if (RenderToImageFile(path, 1024, 768, QStringLiteral("PNG"), false))
        return true;
    prompter.showMessage(QStringLiteral("Error storing the captured image file."),
                         Prompter::Icon::Error);
    return false;
}

bool CGraphView::FilePrint(bool showDialog)
{
    // Without a report provider nothing prints and the call returns false.
    if (!m_report)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    if (m_printerSetup)
        m_printerSetup(printer);
    InspectionReport report(m_report(), m_printLog);
    // The lambda shows the print dialog for the printer and reports whether the user accepted it.
    return report.filePrint(printer, showDialog, [this](QPrinter &p) {
        QPrintDialog dialog(&p, this);
        return dialog.exec() == QDialog::Accepted;
    });
}

void CGraphView::FilePrintPreview()
{
    if (!m_report)
        return;
    InspectionReport report(m_report(), m_printLog);
    report.log(QStringLiteral("Calling CView::OnFilePrintPreview. CGraphView::FilePrintPreview"));
    QPrinter printer(QPrinter::HighResolution);
    if (m_printerSetup)
        m_printerSetup(printer);
    // The preview dialog opens only if the report prepares the printer, but both log lines are
    // written either way.
    if (report.preparePrinting(printer, false)) {
        QPrintPreviewDialog preview(&printer, this);
        // The handler reaches report by reference, which relies on exec() being modal and
        // returning before report leaves scope.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                [&report](QPrinter *p) { report.printPages(*p); });
        preview.exec();
    }
    report.log(QStringLiteral("CView::OnFilePrintPreview returned. CGraphView::FilePrintPreview"));
}

} // namespace helixor
