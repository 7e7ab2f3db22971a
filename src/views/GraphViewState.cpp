/*
 * Turns the GraphSource snapshot into the data for one paint, and keeps the state the view carries
 * between paints: the display type last painted, the single-row scroll position, and the 3D
 * rotation while dragging. beginPaint has to run before the input handlers can rely on
 * m_previousType, because mousePress and mouseMove only act after a paint of type 4. Scroll and
 * key actions write their results back through the source, so the next snapshot already carries
 * them.
 */
#include "views/GraphViewState.h"

#include "views/GraphLayout.h"
#include "views/GraphSource.h"

#include "views/DisplaySteps.h"

#include "trace/AngularTrace.h"

#include <Qt>

#include <algorithm>

namespace helixor
{

GraphData GraphViewState::beginPaint(GraphTarget target)
{
    // With no source, a default-constructed GraphData is painted.
    GraphData data = m_source ? m_source->graphData() : GraphData{};
    // The override is applied here but only cleared by endPaint, so every beginPaint before that
    // call paints the overridden type.
    if (m_override != kNoOverride)
        data.displayType = m_override;
    const int type = data.displayType;

    // Only the switch into or out of type 5 is handled, so the source's scroll position is read
    // once on entry and does not overwrite the view's value on later paints.
    if (type == 5 && m_previousType != 5) {
        m_scrollBarVisible = true;
        m_scrollValue = std::clamp(data.scrollPosition, GraphLayout::kScrollMinimum,
                                   GraphLayout::kScrollMaximum);
    } else if (type != 5 && m_previousType == 5) {
        m_scrollBarVisible = false;
    }
    // mousePress and mouseMove read this, so dragging works only after a paint of type 4.
    m_previousType = type;

    // Follows the newest sample only on screen while recording a non-empty trace; printing never
    // moves the scroll position.
    if (type == 5 && target == GraphTarget::Screen && data.live.recording && data.trace &&
        data.trace->Count() > 0) {
        const int32_t latest = GraphLayout::latestPosition(*data.trace, data.live.latestAngle);
        const int follow = GraphLayout::followRecording(m_scrollValue, latest, data.trace->First(),
                                                        GraphLayout::singleRowSpan(*data.trace));
        // The source is written only when following actually moved the position, not on every
        // paint.
        if (follow != m_scrollValue) {
            m_scrollValue = follow;
            if (m_source)
                m_source->setScrollPosition(follow);
        }
        data.scrollPosition = m_scrollValue;
    }
    return data;
}

GraphPaintOptions GraphViewState::paintOptions(GraphTarget target) const
{
    GraphPaintOptions options;
    options.target = target;
    options.embedded = m_embedded;
    options.recordedPosition = m_recordedPosition;
    options.recordedAngle = m_recordedAngle;
    options.rotationX = m_rotationX;
    options.rotationY = m_rotationY;
    return options;
}

void GraphViewState::scroll(Scroll action, int thumbPosition)
{
    // Line steps move by 1 and page steps by kScrollPage; Left and Right jump to the ends; both
    // thumb actions take thumbPosition. At kScrollMaximum, LineRight gives maximum + 1, which the
    // clamp below brings back.
    int value = m_scrollValue;
    switch (action) {
    case Scroll::LineLeft:
        value -= 1;
        break;
    case Scroll::LineRight:
        value += 1;
        break;
    case Scroll::PageLeft:
        value -= GraphLayout::kScrollPage;
        break;
    case Scroll::PageRight:
        value += GraphLayout::kScrollPage;
        break;
    case Scroll::Left:
        value = GraphLayout::kScrollMinimum;
        break;
    case Scroll::Right:
        value = GraphLayout::kScrollMaximum;
        break;
    case Scroll::ThumbTrack:
    case Scroll::ThumbPosition:
        value = thumbPosition;
        break;
    }
    // The source is written even when the clamped value did not change.
    m_scrollValue = std::clamp(value, GraphLayout::kScrollMinimum, GraphLayout::kScrollMaximum);
    if (m_source)
        m_source->setScrollPosition(m_scrollValue);
}

bool GraphViewState::keyPress(int qtKey)
{
    // False for any other key, or without a source, so the caller can handle the key itself.
    if (!m_source || (qtKey != Qt::Key_Home && qtKey != Qt::Key_End))
        return false;
    // The baseline is read from a fresh snapshot and the changed value is written straight back,
    // so repeated presses keep stepping from the current value.
    const double baseline = m_source->graphData().baselineRemoval;
    m_source->setBaselineRemoval(qtKey == Qt::Key_Home ? subtractMore(baseline)
                                                       : subtractLess(baseline));
    return true;
}

void GraphViewState::mousePress(QPoint at)
{
    // A press in any other display starts no drag.
    if (m_previousType != 4)
        return;
    m_dragging = true;
    m_dragStart = at;
    // Rotation at the press is kept, so each move is measured from the press point and does not
    // accumulate.
    m_dragRotationX = m_rotationX;
    m_dragRotationY = m_rotationY;
}

bool GraphViewState::mouseMove(QPoint at)
{
    if (!m_dragging || m_previousType != 4)
        return false;
    // At least 1 keeps the division defined for an empty client size. With a 400×300 client,
    // moving down 100 px adds 100 × 180 / 200 = 90 to rotationX.
    const double halfWidth = std::max(1, m_client.width() / 2);
    const double halfHeight = std::max(1, m_client.height() / 2);
    m_rotationX = m_dragRotationX + (at.y() - m_dragStart.y()) * 180.0 / halfWidth;
    m_rotationY = m_dragRotationY + (at.x() - m_dragStart.x()) * 180.0 / halfHeight;
    return true;
}

bool GraphViewState::needsLiveRepaint() const
{
    // No source and no sweep means no timer repaint.
    if (m_continuousSweep)
        return true;
    return m_source && m_source->acquisitionRunning();
}

} // namespace helixor
