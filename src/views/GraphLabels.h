#pragma once

#include <QFontMetricsF>
#include <QHash>
#include <QPointF>
#include <QRect>
#include <QString>

#include <vector>

namespace helixor
{

// One text of the trace display, placed before anything is painted.
struct GraphLabel {
    QString text;       // lines separated by '\n', one font line apart
    QPointF topLeft;    // of the first line's text line (its baseline lies one ascent lower)
    QRect box;          // every pixel the text can cover, with one pixel of clearance
    bool fixed = false; // drawn where the display puts it; only later labels keep clear
};

// The texts one paint draws and the marks they keep clear of, as plain data.
struct GraphLabelLayout {
    std::vector<GraphLabel> labels;
    std::vector<QRect> marks; // tick marks and indication peaks
};

// Places labels the way plotting libraries place tick labels: a label whose
// box would overlap a label placed before it or a mark, or would run out of
// its area, is left out. Boxes are the text's ink, not its whole text line,
// so that labels are kept exactly as long as they can be read.
class LabelPlacer
{
public:
    // layout collects what is placed; it may already hold labels and marks.
    LabelPlacer(GraphLabelLayout &layout, const QFontMetricsF &metrics);

    const QFontMetricsF &metrics() const { return m_metrics; }
    qreal lineHeight() const { return m_metrics.height(); }

    // The label text would be with the top left of its first text line at topLeft.
    GraphLabel label(const QString &text, QPointF topLeft);
    // The same label moved so that its box's top left is at boxTopLeft.
    static GraphLabel movedBox(const GraphLabel &label, QPoint boxTopLeft);

    void addMark(const QRect &mark);
    // Whether the label's ink is inside area and its box clear of everything placed.
    bool fits(const GraphLabel &label, const QRect &area) const;
    // Places label when it fits; returns whether it did.
    bool place(const GraphLabel &label, const QRect &area);
    // Places label whatever lies under it: a text that must be there.
    void placeFixed(const GraphLabel &label);

private:
    // Boxes are looked up by horizontal bands, so that a paint of a hundred
    // cells does not compare every label with every other one.
    static constexpr int kBand = 32;
    void index(const QRect &box, int item);
    bool clear(const QRect &box) const;
    QRectF ink(const QString &line);

    GraphLabelLayout &m_layout;
    QFontMetricsF m_metrics;
    QHash<QString, QRectF> m_ink;
    // Items per band: >= 0 a label, < 0 the mark -item - 1.
    QHash<int, std::vector<int>> m_bands;
};

} // namespace helixor
