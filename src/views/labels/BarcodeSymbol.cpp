/*
 * Encodes text with libzint into a list of dark rectangles in libzint's vector units, and later
 * scales them onto any QPainter. encode looks the symbology name up in a fixed table and runs
 * libzint with quiet zones on and no human-readable text. It keeps the rectangles, the symbol's
 * size and the narrowest bar's width. paint scales these into a box and snaps the narrowest bar to
 * whole device dots. names() and isKnown() read the same table as encode, so all three agree on
 * which names exist.
 */
#include "views/labels/BarcodeSymbol.h"

#include <QPainter>

#include <zint.h>

#include <cmath>
#include <memory>

namespace helixor
{

namespace
{

struct Symbology {
    const char *name;
    int zint;
    bool matrix;
};

// The table's order is the order names() returns. The matrix flag makes paint scale both axes
// equally.
constexpr Symbology kSymbologies[] = {
    {"code128", BARCODE_CODE128, false},      {"code39", BARCODE_CODE39, false},
    {"ean13", BARCODE_EANX, false},           {"upca", BARCODE_UPCA, false},
    {"itf", BARCODE_C25INTER, false},         {"qrcode", BARCODE_QRCODE, true},
    {"datamatrix", BARCODE_DATAMATRIX, true}, {"pdf417", BARCODE_PDF417, true},
};

// A linear search with an exact, case-sensitive comparison; unknown names give nullptr.
const Symbology *findSymbology(const QString &name)
{
    for (const Symbology &s : kSymbologies)
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

// Lets the unique_ptr free the libzint symbol on every return from encode, the error returns
// included.
struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

} // namespace

const QStringList &BarcodeSymbol::names()
{
    // Built on the first call; the function-local static is initialised once, even with concurrent
    // first callers.
    static const QStringList list = [] {
        QStringList l;
        for (const Symbology &s : kSymbologies)
            l << QString::fromLatin1(s.name);
        return l;
    }();
    return list;
}

bool BarcodeSymbol::isKnown(const QString &name)
{
    return findSymbology(name) != nullptr;
}

bool BarcodeSymbol::encode(const QString &symbology, const QString &data, BarcodeSymbol &out,
                           QString *error)
{
    const Symbology *kind = findSymbology(symbology);
    if (!kind) {
        if (error)
            *error = QStringLiteral("unknown bar-code symbology '%1'").arg(symbology);
        return false;
    }
    BarcodeSymbol result;
    result.m_data = data;
    result.m_matrix = kind->matrix;
    // Empty data returns before libzint is involved. The result has no bars, so paint draws
    // nothing, but its data and matrix flag are already set.
    if (data.isEmpty()) {
        out = result;
        return true;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        if (error)
            *error = QStringLiteral("out of memory");
        return false;
    }
    symbol->symbology = kind->zint;
    // Text arrives as UTF-8; libzint converts it to the symbology's own
    // character set and refuses what the set cannot hold.
    symbol->input_mode = UNICODE_MODE;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    symbol->show_hrt = 0;
    const QByteArray bytes = data.toUtf8();
    const int rc =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                        int(bytes.size()));
    // Encoding alone is not enough: ZBarcode_Buffer_Vector must also build the vector layout,
    // because the bars are read from it. Return codes below ZINT_ERROR (warnings) pass.
    if (rc >= ZINT_ERROR || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR ||
        !symbol->vector) {
        if (error)
            *error = QStringLiteral("bar code '%1' cannot hold \"%2\": %3")
                         .arg(symbology, data, QString::fromLatin1(symbol->errtxt));
        return false;
    }
    const zint_vector &v = *symbol->vector;
    result.m_size = QSizeF(v.width, v.height);
    double narrowest = 0;
    // Walks libzint's linked list of rectangles, keeping the dark ones and tracking the smallest
    // width. That width becomes the module that paint snaps to device dots.
    for (const zint_vector_rect *r = v.rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7)
            continue; // background-coloured boxes (none in the symbologies used)
        result.m_bars.append(QRectF(r->x, r->y, r->width, r->height));
        if (narrowest == 0 || r->width < narrowest)
            narrowest = r->width;
    }
    if (result.m_bars.isEmpty() || !(result.m_size.width() > 0) || !(result.m_size.height() > 0)) {
        if (error)
            *error = QStringLiteral("bar code '%1' of \"%2\" has no bars").arg(symbology, data);
        return false;
    }
    // Falls back to 1 when every kept bar has zero width, so paint's divisions stay defined.
    result.m_module = narrowest > 0 ? narrowest : 1.0;
    out = result;
    return true;
}

void BarcodeSymbol::paint(QPainter &painter, const QRectF &box) const
{
    if (m_bars.isEmpty() || box.width() <= 0 || box.height() <= 0)
        return;
    // Whole device dots per module when a module is at least one dot wide.
    const double deviceScale = painter.deviceTransform().m11();
    // Example of the snapping: module 2 units, sx 1.7 and device scale 4 give 13.6 dots per
    // module. Floored to 13, that makes sx = 13 / 8 = 1.625. Linear codes keep their own sy, so
    // they still fill the box's height.
    double sx = box.width() / m_size.width();
    double sy = box.height() / m_size.height();
    if (m_matrix)
        sx = sy = std::min(sx, sy);
    const double moduleDots = sx * m_module * deviceScale;
    // Below one dot per module no snapping is done, since flooring would give zero. A zero device
    // scale also skips it, which avoids dividing by zero.
    if (deviceScale > 0 && moduleDots >= 1.0) {
        const double snapped = std::floor(moduleDots) / (m_module * deviceScale);
        if (m_matrix)
            sy = snapped;
        sx = snapped;
    }
    const double w = m_size.width() * sx;
    const double h = m_size.height() * sy;
    // The scaled symbol is centred in the box.
    QPointF origin(box.left() + (box.width() - w) / 2, box.top() + (box.height() - h) / 2);
    // With a non-invertible transform the origin cannot be mapped back, so it stays unrounded.
    if (painter.deviceTransform().isInvertible()) {
        // Bars start on whole dots too, so each one rounds the same way.
        const QPointF dots = painter.deviceTransform().map(origin);
        origin = painter.deviceTransform().inverted().map(
            QPointF(std::round(dots.x()), std::round(dots.y())));
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Antialiasing is off so that bar edges fall on whole dots instead of grey partial pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF &bar : m_bars)
        painter.drawRect(QRectF(origin.x() + bar.x() * sx, origin.y() + bar.y() * sy,
                                bar.width() * sx, bar.height() * sy));
    painter.restore();
}

} // namespace helixor
