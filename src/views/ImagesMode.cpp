// Images display: the depth-gauge pictures with their captions, four to a row.

#include "views/GraphModes.h"

#include <QPainter>

#include <algorithm>

namespace helixor::GraphModes
{

void images(GraphPaintContext &ctx, QRect graph)
{
    QPainter &p = ctx.painter;
    const std::vector<GraphPicture> &pictures = ctx.data.pictures;
    const int n = int(pictures.size());
    // Up to 11 pictures use two cell heights; 12 or more use n / 4, e.g. 16 gives four rows.
    const int rows = n > 11 ? n / 4 : 2;
    p.save();
    // On paper the layout is turned by 90 degrees: cells stack from the
    // bottom up and rows advance to the right, pictures drawn rotated.
    QRect area(0, 0, graph.width(), graph.height());
    // On paper the origin moves to the bottom-left and turns −90°, and width and height swap, so
    // the layout code below is the same for both targets.
    if (ctx.onPaper()) {
        p.translate(graph.left(), graph.bottom() + 1);
        p.rotate(-90);
        area = QRect(0, 0, graph.height(), graph.width());
    } else {
        p.translate(graph.topLeft());
    }
    p.setClipRect(area);
    const int cellWidth = area.width() / 4;
    const int cellHeight = area.height() / rows;
    const int inset = cellWidth / 100;
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setFont(ctx.labelFont());
    const QFontMetrics fm = p.fontMetrics();
    int rowTop = 0;
    int rowBottom = 0;
    for (int i = 0; i < n; ++i) {
        const int column = i % 4;
        // A new row starts 2 % of a cell height below the lowest caption of the row before, so
        // rows follow their content rather than fixed multiples of cellHeight.
        if (column == 0 && i > 0) {
            rowTop = rowBottom + cellHeight * 2 / 100;
            rowBottom = rowTop;
        }
        const QRect cell(column * cellWidth, rowTop, cellWidth, cellHeight);
        const QRect inner = cell.adjusted(inset, inset, -inset, -inset);
        const GraphPicture &picture = pictures[size_t(i)];
        const QRect captionBox = fm.boundingRect(QRect(inner.left(), 0, inner.width(), 10000),
                                                 Qt::TextWordWrap, picture.caption);
        // The caption is measured first; the picture is then scaled into the height left over,
        // keeping its aspect ratio, and centred across the cell.
        const int pictureRoom = std::max(1, inner.height() - captionBox.height());
        QRect target(inner.left(), inner.top(), 0, 0);
        // A null image leaves target empty at the inner top, so the caption starts just below it.
        if (!picture.image.isNull()) {
            const QSize fitted =
                picture.image.size().scaled(inner.width(), pictureRoom, Qt::KeepAspectRatio);
            target = QRect(inner.left() + (inner.width() - fitted.width()) / 2, inner.top(),
                           fitted.width(), fitted.height());
            p.drawImage(target, picture.image);
        }
        const QRect caption(inner.left(), target.bottom() + 2, inner.width(), captionBox.height());
        p.setPen(ctx.foreground());
        p.drawText(caption, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, picture.caption);
        // Tracks the lowest caption of the current row for the next row's start.
        rowBottom = std::max(rowBottom, caption.bottom());
    }
    p.restore();
}

} // namespace helixor::GraphModes
