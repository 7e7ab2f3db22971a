#pragma once

#include "views/GraphData.h"

#include <QPoint>
#include <QSize>

namespace helixor
{

class GraphSource;

// What the trace display window remembers between paints and how it answers
// keys, scrolling and dragging, kept apart from the widget so that it can be
// driven and checked without one.
class GraphViewState
{
public:
    static constexpr int kNoOverride = -1;

    enum class Scroll {
        LineLeft,
        LineRight,
        PageLeft,
        PageRight,
        Left,
        Right,
        ThumbTrack,
        ThumbPosition
    };

    explicit GraphViewState(GraphSource *source = nullptr) : m_source(source) {}

    void setSource(GraphSource *source) { m_source = source; }
    GraphSource *source() const { return m_source; }

    // One-shot display type used by the next paint only (printing).
    void setDisplayTypeOverride(int type) { m_override = type; }
    int displayTypeOverride() const { return m_override; }

    // Data for one paint with the override applied. Notices switches into and
    // out of the single-row display (scroll bar) and, on screen while
    // recording, moves the single-row scroll position along with the newest
    // sample. endPaint resets the override.
    GraphData beginPaint(GraphTarget target);
    void endPaint() { m_override = kNoOverride; }
    int previousDisplayType() const { return m_previousType; }

    // Paint options of the view's own state for a target.
    GraphPaintOptions paintOptions(GraphTarget target) const;

    // Horizontal scroll bar of the single-row display.
    bool scrollBarVisible() const { return m_scrollBarVisible; }
    int scrollBarValue() const { return m_scrollValue; }
    // Moves the scroll position and stores it in the source.
    void scroll(Scroll action, int thumbPosition = 0);

    // Home runs Subtract More, End Subtract Less, with the same steps as the
    // menu commands. True when the key was used
    // (the view then repaints).
    bool keyPress(int qtKey);

    // Dragging the 3D spiral with the left button.
    void setClientSize(QSize size) { m_client = size; }
    void mousePress(QPoint at);
    // True when the rotation changed and the view must repaint at once.
    bool mouseMove(QPoint at);
    void mouseRelease() { m_dragging = false; }
    bool dragging() const { return m_dragging; }
    double rotationX() const { return m_rotationX; }
    double rotationY() const { return m_rotationY; }

    // The repaint timer's question: repaint while the acquisition thread
    // exists or a continuous sweep runs.
    bool needsLiveRepaint() const;
    void setContinuousSweep(bool on) { m_continuousSweep = on; }
    bool continuousSweep() const { return m_continuousSweep; }

    // The view inside the video window, and the recorded picture it shows.
    void setEmbedded(bool on) { m_embedded = on; }
    bool embedded() const { return m_embedded; }
    void setRecordedPosition(bool on, int angleDegrees = 0)
    {
        m_recordedPosition = on;
        m_recordedAngle = angleDegrees;
    }

private:
    GraphSource *m_source = nullptr;
    int m_override = kNoOverride;
    int m_previousType = kNoOverride;
    bool m_scrollBarVisible = false;
    int m_scrollValue = 0;
    bool m_continuousSweep = false;
    bool m_embedded = false;
    bool m_recordedPosition = false;
    int m_recordedAngle = 0;
    double m_rotationX = 30.0;
    double m_rotationY = 30.0;
    bool m_dragging = false;
    QPoint m_dragStart;
    double m_dragRotationX = 0.0;
    double m_dragRotationY = 0.0;
    QSize m_client;
};

} // namespace helixor
