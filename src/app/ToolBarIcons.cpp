/*
 * Paints one toolbar icon at 32 and at 64 pixels into a single QIcon, so Qt can choose the larger
 * image on dense screens.
 */
#include "app/ToolBarIcons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace helixor
{

QIcon toolBarIcon(const QColor &colour, const QString &glyph)
{
    QIcon icon;
    for (int size : {32, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // s scales the 32-pixel design to the current size. At 64 pixels s is 2, so the 1.5-pixel
        // inset becomes 3 and the corner radius becomes 12.
        const qreal s = size / 32.0;
        QLinearGradient g(0, 0, 0, size);
        g.setColorAt(0, colour.lighter(140));
        g.setColorAt(1, colour.darker(120));
        p.setBrush(g);
        p.setPen(QPen(colour.darker(160), s));
        p.drawRoundedRect(QRectF(1.5 * s, 1.5 * s, size - 3 * s, size - 3 * s), 6 * s, 6 * s);
        QFont f;
        f.setBold(true);
        // Glyphs of three or more characters use 10-pixel type and shorter ones 14, times s. For
        // example, a two-character glyph at 64 pixels gets 28-pixel type.
        f.setPixelSize(int((glyph.size() > 2 ? 10 : 14) * s));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace helixor
