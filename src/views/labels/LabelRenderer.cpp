/*
 * Turns a filled label into drawn pixels. FilledLabel::start copies each template object's own
 * value, encoded bar code and image into three lists that stay index-aligned with layout.objects.
 * paint scales every millimetre rectangle into device dots with one factor, then draws each object
 * by kind onto a white background. Text shrinks in quarter-point steps until it fits its box, and
 * each text line reports a LabelTextFit to the caller. image sizes a QImage for a dpi and paints
 * the label over the whole of it.
 */
#include "views/labels/LabelRenderer.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace helixor
{

bool FilledLabel::start(const LabelTemplate &t, QString *error)
{
    // Builds into a local copy and assigns only at the end, so when an encoding fails *this keeps
    // its previous contents.
    FilledLabel fresh;
    fresh.layout = t;
    for (const LabelObject &o : t.objects) {
        fresh.texts.append(o.value);
        // Objects that are not bar codes still append an empty symbol, so texts, barcodes and
        // images keep one entry per object and index i in paint matches objects[i].
        BarcodeSymbol symbol;
        if (o.kind == LabelObject::Kind::Barcode &&
            !BarcodeSymbol::encode(o.symbology, o.value, symbol, error))
            return false;
        fresh.barcodes.append(symbol);
        fresh.images.append(o.image);
    }
    *this = fresh;
    return true;
}

namespace LabelRenderer
{

namespace
{

// Millimetres in one typographic point (1/72 inch), about 0.3528.
constexpr double kMmPerPoint = 25.4 / 72.0;

// Combines the object's horizontal and vertical alignment into one Qt flag set; for example Center
// with Bottom gives AlignHCenter | AlignBottom.
int alignmentFlags(const LabelObject &o)
{
    int flags = 0;
    switch (o.hAlign) {
    case LabelObject::HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case LabelObject::HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case LabelObject::HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    }
    switch (o.vAlign) {
    case LabelObject::VAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case LabelObject::VAlign::Middle:
        flags |= Qt::AlignVCenter;
        break;
    case LabelObject::VAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    return flags;
}

// A font of pointSize label points, for a device drawn at dotsPerMm.
QFont labelFont(const LabelObject &o, double pointSize, double dotsPerMm,
                const QPaintDevice *device)
{
    QFont font(o.fontFamily.isEmpty() ? defaultFontFamily() : o.fontFamily);
    font.setBold(o.bold);
    font.setItalic(o.italic);
    // Qt turns points into dots with the device's resolution; the label's
    // scale may differ from it (previews), so the size is given in the
    // device's points that make the wanted number of dots.
    const double dots = pointSize * kMmPerPoint * dotsPerMm;
    // A device reporting no resolution is treated as 72 dpi, where one point is one dot.
    const int dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72;
    // Worked: 8 pt at 10 dots/mm is 8 × 0.3528 × 10 ≈ 28.2 dots, and on a 96 dpi device that is
    // 28.2 × 72 / 96 ≈ 21.2 points. The floor of 0.1 keeps the size positive.
    font.setPointSizeF(std::max(0.1, dots * 72.0 / dpi));
    return font;
}

// Measures with the device's font metrics. Wrapped text is laid out inside box by Qt; unwrapped
// text is measured line by line on explicit newlines. Half a dot of slack absorbs rounding in the
// measured sizes.
bool fitsBox(const QString &text, const QFont &font, const QRectF &box, bool wrap, int flags,
             const QPaintDevice *device)
{
    const QFontMetricsF metrics(font, device);
    if (wrap) {
        const QRectF used = metrics.boundingRect(box, flags | Qt::TextWordWrap, text);
        return used.width() <= box.width() + 0.5 && used.height() <= box.height() + 0.5;
    }
    const QStringList lines = text.split(u'\n');
    double widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The first line takes full height and each further line one line spacing: three lines with
    // height 20 and spacing 22 need 20 + 2 × 22 = 64 dots.
    const double height = metrics.height() + (lines.size() - 1) * metrics.lineSpacing();
    return widest <= box.width() + 0.5 && height <= box.height() + 0.5;
}

// Draws text into box at the object's size, shrinking it in quarter points
// until it fits; what still does not fit is cut at the box.
LabelTextFit drawText(QPainter &painter, const LabelObject &o, const QString &text,
                      const QRectF &box, double dotsPerMm)
{
    // designedSize and pointSize both start at the object's size; only pointSize drops while
    // shrinking.
    LabelTextFit fit{o.name, o.fontSize, o.fontSize, true};
    const int flags = alignmentFlags(o);
    const QPaintDevice *device = painter.device();
    QFont font = labelFont(o, o.fontSize, dotsPerMm, device);
    // A text designed below kMinShrinkPt never shrinks: at 3 pt smallest is 3, so the first failed
    // fit marks it as not fitting.
    const double smallest = std::min(o.fontSize, kMinShrinkPt);
    // Empty text is not measured. Worked: designed at 8 pt with a floor of 4 pt, the loop takes at
    // most 16 steps of 0.25; if 4 pt still fails, 3.75 < 4 stops it with fits false and the text
    // is drawn at 4 pt.
    while (!text.isEmpty() && !fitsBox(text, font, box, o.wrap, flags, device)) {
        if (fit.pointSize - 0.25 < smallest) {
            fit.fits = false;
            break;
        }
        fit.pointSize -= 0.25;
        font = labelFont(o, fit.pointSize, dotsPerMm, device);
    }
    // save and restore keep this object's clip, font and pen from reaching later objects.
    painter.save();
    // IntersectClip narrows any clip the caller already set, so text that still overflows is cut
    // at the box edge.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(box, flags | (o.wrap ? Qt::TextWordWrap : 0), text);
    painter.restore();
    return fit;
}

} // namespace

QString defaultFontFamily()
{
    return QStringLiteral("DejaVu Sans");
}

void paint(QPainter &painter, const QRectF &target, const FilledLabel &label,
           QList<LabelTextFit> *fits)
{
    // An empty design or target draws nothing, not even the white background.
    const QSizeF design = label.layout.designSize();
    if (design.isEmpty() || target.isEmpty())
        return;
    // One scale for both axes, taken from the widths only: a 50 mm wide design in a 400 dot wide
    // target gives 8 dots per mm.
    const double dotsPerMm = target.width() / design.width();
    // Maps a millimetre rectangle measured from the label's top left into dots offset by the
    // target's corner.
    auto toDots = [&](const QRectF &mm) {
        return QRectF(target.left() + mm.left() * dotsPerMm, target.top() + mm.top() * dotsPerMm,
                      mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    };
    painter.save();
    painter.fillRect(target, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QList<LabelObject> &objects = label.layout.objects;
    for (int i = 0; i < objects.size(); ++i) {
        const LabelObject &o = objects[i];
        const QRectF box = toDots(o.rect);
        switch (o.kind) {
        case LabelObject::Kind::Text: {
            // QList::value returns an empty string past the end of texts, and drawText then draws
            // nothing.
            const LabelTextFit fit = drawText(painter, o, label.texts.value(i), box, dotsPerMm);
            if (fits)
                fits->append(fit);
            break;
        }
        case LabelObject::Kind::Barcode: {
            QRectF bars = box;
            const BarcodeSymbol symbol = label.barcodes.value(i);
            // The readable line is drawn from symbol.data() with the object's font settings,
            // forced to one line and vertical centring.
            if (o.humanReadable && !symbol.isEmpty()) {
                // The readable line takes the lower quarter of the box.
                const QRectF line(box.left(), box.bottom() - box.height() / 4, box.width(),
                                  box.height() / 4);
                // The bars keep the upper three quarters: a 40 dot high box gives 30 dots of bars
                // over a 10 dot text line.
                bars.setBottom(line.top());
                LabelObject readable = o;
                readable.wrap = false;
                readable.vAlign = LabelObject::VAlign::Middle;
                const LabelTextFit fit =
                    drawText(painter, readable, symbol.data(), line, dotsPerMm);
                if (fits)
                    fits->append(fit);
            }
            symbol.paint(painter, bars);
            break;
        }
        case LabelObject::Kind::Image: {
            // A null picture leaves the box empty.
            const QImage picture = label.images.value(i);
            if (picture.isNull())
                break;
            QRectF place = box;
            if (o.keepAspect) {
                // Worked: a 200 × 100 picture in a 50 × 50 box scales to 50 × 25 and is centred
                // with 12.5 dots above and below.
                QSizeF size = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
                place = QRectF(box.left() + (box.width() - size.width()) / 2,
                               box.top() + (box.height() - size.height()) / 2, size.width(),
                               size.height());
            }
            painter.drawImage(place, picture);
            break;
        }
        case LabelObject::Kind::Frame: {
            // Converts the millimetre line width to dots: 0.3 mm at 8 dots/mm is a 2.4 dot pen.
            const double pen = o.lineWidth * dotsPerMm;
            painter.setPen(QPen(Qt::black, pen));
            painter.setBrush(Qt::NoBrush);
            // Insetting by half the pen keeps the whole stroke inside the box, since a stroke is
            // centred on the rectangle's edge.
            painter.drawRect(box.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
            break;
        }
        }
    }
    painter.restore();
}

QImage image(const FilledLabel &label, double dpi, QList<LabelTextFit> *fits)
{
    const QSizeF design = label.layout.designSize();
    // At 203 dpi this is about 7.99 dots per mm, so a 50 × 30 mm design becomes 400 × 240 pixels.
    const double dotsPerMm = dpi / 25.4;
    const QSize size(int(std::lround(design.width() * dotsPerMm)),
                     int(std::lround(design.height() * dotsPerMm)));
    // A zero size, or more than 20000 pixels in either direction, returns a null image without
    // allocating one.
    if (size.isEmpty() || size.width() > 20000 || size.height() > 20000)
        return {};
    QImage picture(size, QImage::Format_RGB32);
    // Stores the resolution as dots per metre so that the image carries the dpi it was drawn at.
    picture.setDotsPerMeterX(int(std::lround(dotsPerMm * 1000)));
    picture.setDotsPerMeterY(int(std::lround(dotsPerMm * 1000)));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // The target is the whole picture, so paint's scale is the pixel width over the design width,
    // equal to dotsPerMm up to rounding.
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), label, fits);
    return picture;
}

} // namespace LabelRenderer
} // namespace helixor
