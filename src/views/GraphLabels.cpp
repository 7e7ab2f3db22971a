/*
 * Places text labels on a graph so that they overlap neither each other nor the marked areas,
 * recording them in a GraphLabelLayout that is held by reference. Every box is indexed in
 * horizontal bands of kBand pixel rows, so an overlap test only checks items that share a band.
 * Labels are indexed by their position, and marks by minus their position minus one. A label is
 * first measured by label(), may be shifted with movedBox, and is then recorded by place() when it
 * fits or by placeFixed without any check. Boxes added to the layout directly, bypassing the
 * placer, are never indexed.
 */
#include "views/GraphLabels.h"

#include <QStringList>

#include <cmath>

namespace helixor
{

// Indexes what the layout already holds, so that earlier placements still block new ones.
LabelPlacer::LabelPlacer(GraphLabelLayout &layout, const QFontMetricsF &metrics)
    : m_layout(layout), m_metrics(metrics)
{
    for (size_t i = 0; i < m_layout.labels.size(); ++i)
        index(m_layout.labels[i].box, int(i));
    for (size_t i = 0; i < m_layout.marks.size(); ++i)
        index(m_layout.marks[i], -int(i) - 1);
}

// Caches the tight ink rectangle of each distinct line text.
QRectF LabelPlacer::ink(const QString &line)
{
    auto it = m_ink.constFind(line);
    if (it == m_ink.constEnd())
        it = m_ink.insert(line, m_metrics.tightBoundingRect(line));
    return *it;
}

GraphLabel LabelPlacer::label(const QString &text, QPointF topLeft)
{
    GraphLabel l;
    l.text = text;
    l.topLeft = topLeft;
    const QStringList lines = text.split(QLatin1Char('\n'));
    QRectF covered;
    for (int i = 0; i < lines.size(); ++i) {
        // tightBoundingRect is relative to the baseline's start.
        const QPointF baseline = topLeft + QPointF(0, m_metrics.ascent() + i * lineHeight());
        const QRectF r = ink(lines[i]);
        if (!r.isEmpty())
            covered |= r.translated(baseline);
    }
    // Empty text still gets a 1x1 box at its top left.
    if (covered.isEmpty())
        covered = QRectF(topLeft, QSizeF(1, 1));
    // Whole pixels that anti-aliasing may touch, and one more all round.
    const QRect pixels(
        QPoint(int(std::floor(covered.left())), int(std::floor(covered.top()))),
        QPoint(int(std::ceil(covered.right())) - 1, int(std::ceil(covered.bottom())) - 1));
    // A covered span of 10.3 to 20.6 becomes pixels 10 to 20 and then a box from 9 to 21.
    l.box = pixels.adjusted(-1, -1, 1, 1);
    return l;
}

GraphLabel LabelPlacer::movedBox(const GraphLabel &label, QPoint boxTopLeft)
{
    GraphLabel l = label;
    const QPoint by = boxTopLeft - label.box.topLeft();
    l.box.translate(by);
    l.topLeft += by;
    return l;
}

void LabelPlacer::index(const QRect &box, int item)
{
    if (box.isEmpty())
        return;
    // floor puts y = -1 in band -1; integer division would put it in band 0.
    const int first = int(std::floor(double(box.top()) / kBand));
    const int last = int(std::floor(double(box.bottom()) / kBand));
    for (int band = first; band <= last; ++band)
        m_bands[band].push_back(item);
}

bool LabelPlacer::clear(const QRect &box) const
{
    const int first = int(std::floor(double(box.top()) / kBand));
    const int last = int(std::floor(double(box.bottom()) / kBand));
    for (int band = first; band <= last; ++band) {
        const auto it = m_bands.constFind(band);
        if (it == m_bands.constEnd())
            continue;
        for (int item : *it) {
            const QRect &other =
                item >= 0 ? m_layout.labels[size_t(item)].box : m_layout.marks[size_t(-item - 1)];
            if (other.intersects(box))
                return false;
        }
    }
    return true;
}

void LabelPlacer::addMark(const QRect &mark)
{
    // Normalizing means an inverted rectangle still blocks labels.
    const QRect r = mark.normalized();
    m_layout.marks.push_back(r);
    index(r, -int(m_layout.marks.size()));
}

bool LabelPlacer::fits(const GraphLabel &label, const QRect &area) const
{
    // The clearance is between texts and marks; the ink itself must be inside.
    return area.contains(label.box.adjusted(1, 1, -1, -1)) && clear(label.box);
}

bool LabelPlacer::place(const GraphLabel &label, const QRect &area)
{
    if (!fits(label, area))
        return false;
    m_layout.labels.push_back(label);
    index(label.box, int(m_layout.labels.size()) - 1);
    return true;
}

void LabelPlacer::placeFixed(const GraphLabel &label)
{
    m_layout.labels.push_back(label);
    m_layout.labels.back().fixed = true;
    index(label.box, int(m_layout.labels.size()) - 1);
}

} // namespace helixor
