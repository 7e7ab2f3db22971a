/*
 * Paints an inspection list onto a paged device and returns the number of pages, or 0 when
 * painting cannot begin. Each page repeats the title, heading lines and optional test log, then a
 * shaded row of column headings and as many data rows as fit above a centred page number, with
 * grey grid lines around that page's rows. Column edges come from the grid's widths scaled to the
 * paintable width and are shared by all pages; the index of the next row to paint carries over
 * from page to page.
 */
#include "reports/InspectionListPrint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace helixor::InspectionListPrint
{

namespace
{
QFont font(const char *family, qreal points, bool bold = false)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}
} // namespace

int print(QPagedPaintDevice &device, const ListPrintHeading &heading,
          const QStringList &columnHeadings, const QList<int> &widths,
          const QList<QStringList> &rows)
{
    QPainter p;
    if (!p.begin(&device))
        return 0;
    const int resolution = device.logicalDpiX();
    // Sizes are in device pixels at the logical resolution, the unit of the font metrics taken on
    // the device below.
    const QRect paintRect = device.pageLayout().paintRectPixels(resolution);
    // The painter's origin is the paintable area's corner.
    const QRectF page(0, 0, paintRect.width(), paintRect.height());
    const qreal dpi = resolution;
    // Padding of 0.04 inch; e.g. 24 pixels at 600 dpi.
    const qreal gap = dpi * 0.04;

    const QFont titleFont = font("Times New Roman", 14, true);
    const QFont lineFont = font("Times New Roman", 10);
    const QFont logFont = font("Times New Roman", 7);
    const QFont headFont = font("Arial", 8, true);
    const QFont cellFont = font("Arial", 8);
    const QFont footFont = font("Times New Roman", 9);

    // Column geometry: the grid's widths, scaled to fill the page width.
    const int columns = int(columnHeadings.size());
    QList<qreal> share;
    qreal sum = 0;
    for (int c = 0; c < columns; ++c) {
        // Missing or nonpositive widths count as 100; e.g. widths 200, 0, 100 give shares 200,
        // 100, 100 of 400, so half, a quarter and a quarter of the page width. x ends up with one
        // more edge than there are columns.
        const int w = c < widths.size() && widths.at(c) > 0 ? widths.at(c) : 100;
        share << w;
        sum += w;
    }
    QList<qreal> x{page.left()};
    for (int c = 0; c < columns; ++c)
        x << x.back() + (sum > 0 ? share.at(c) / sum * page.width() : 0);

    p.setFont(cellFont);
    const qreal rowHeight = QFontMetricsF(cellFont, &device).height() + 2 * gap;
    p.setFont(headFont);
    const qreal headHeight = QFontMetricsF(headFont, &device).height() + 2 * gap;
    const qreal footHeight = QFontMetricsF(footFont, &device).height() + gap;
    // A width of dpi/150, but never below one pixel; e.g. 4 pixels at 600 dpi.
    const QPen gridPen(QColor(128, 128, 128), std::max<qreal>(1, dpi / 150));

    qsizetype next = 0;
    int pageNo = 0;
    // A do-while, so an empty list still prints one page with its headings; newPage comes only
    // before the second and later pages.
    do {
        if (pageNo > 0)
            device.newPage();
        ++pageNo;
        p.setPen(Qt::black);
        qreal y = page.top();
        p.setFont(titleFont);
        const qreal titleHeight = QFontMetricsF(titleFont, &device).height();
        p.drawText(QRectF(page.left(), y, page.width(), titleHeight), Qt::AlignHCenter,
                   heading.title);
        y += titleHeight + gap;
        p.setFont(lineFont);
        const qreal lineHeight = QFontMetricsF(lineFont, &device).height();
        for (const QString &line : heading.lines) {
            p.drawText(QRectF(page.left(), y, page.width(), lineHeight), Qt::AlignHCenter, line);
            y += lineHeight;
        }
        if (!heading.testLog.isEmpty()) {
            // Two columns: the rules on the left, codes and signature on the right.
            y += gap;
            p.setFont(logFont);
            const qreal logHeight = QFontMetricsF(logFont, &device).height();
            // The first nine log lines go in the left half and the rest in the right; e.g. 12
            // lines put 9 left and 3 right, and y resumes below the taller half.
            const qsizetype split = std::min<qsizetype>(9, heading.testLog.size());
            qreal left = y, right = y;
            for (qsizetype i = 0; i < heading.testLog.size(); ++i) {
                const bool first = i < split;
                qreal &at = first ? left : right;
                const QRectF r(first ? page.left() : page.left() + page.width() / 2, at,
                               page.width() / 2, logHeight);
                p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, heading.testLog.at(i));
                at += logHeight;
            }
            y = std::max(left, right);
        }
        y += 2 * gap;

        // Column headings.
        p.setFont(headFont);
        p.fillRect(QRectF(page.left(), y, page.width(), headHeight), QColor(224, 224, 224));
        const QFontMetricsF headMetrics(headFont, &device);
        for (int c = 0; c < columns; ++c) {
            const QRectF cell(x.at(c) + gap, y, x.at(c + 1) - x.at(c) - 2 * gap, headHeight);
            p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                       headMetrics.elidedText(columnHeadings.at(c), Qt::ElideRight, cell.width()));
        }
        const qreal top = y;
        y += headHeight;

        // As many rows as fit above the page number.
        p.setFont(cellFont);
        const QFontMetricsF cellMetrics(cellFont, &device);
        const qreal bottom = page.bottom() - footHeight;
        // A row is painted only if its bottom stays above the page number; next persists, so the
        // following page resumes where this one stopped.
        while (next < rows.size() && y + rowHeight <= bottom) {
            const QStringList &cells = rows.at(next++);
            for (int c = 0; c < columns && c < cells.size(); ++c) {
                const QRectF cell(x.at(c) + gap, y, x.at(c + 1) - x.at(c) - 2 * gap, rowHeight);
                QString text = cells.at(c);
                // Line breaks become spaces so each cell stays on one line, then the text is
                // elided to the cell's width.
                text.replace(u'\n', u' ').replace(u'\r', u' ');
                p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                           cellMetrics.elidedText(text, Qt::ElideRight, cell.width()));
            }
            y += rowHeight;
        }
        // Grid lines around what this page holds.
        p.setPen(gridPen);
        p.drawLine(QPointF(page.left(), top), QPointF(page.right(), top));
        // Horizontal lines start at the heading's bottom and repeat every rowHeight through the
        // last row's bottom; the 0.5 allowance keeps that last line despite rounding in the
        // repeated additions.
        for (qreal line = top + headHeight; line <= y + 0.5; line += rowHeight)
            p.drawLine(QPointF(page.left(), line), QPointF(page.right(), line));
        // A vertical line at each column edge, both outer edges included, from the top of the
        // headings to the bottom of the last row.
        for (int c = 0; c <= columns; ++c)
            p.drawLine(QPointF(x.at(c), top), QPointF(x.at(c), y));

        p.setPen(Qt::black);
        p.setFont(footFont);
        p.drawText(QRectF(page.left(), page.bottom() - footHeight, page.width(), footHeight),
                   Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Page: %1").arg(pageNo));
    } while (next < rows.size());
    p.end();
    return pageNo;
}

} // namespace helixor::InspectionListPrint
