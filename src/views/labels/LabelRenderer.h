#pragma once

#include "views/labels/BarcodeSymbol.h"
#include "views/labels/LabelTemplate.h"

#include <QImage>
#include <QList>
#include <QString>

class QPainter;

namespace helixor
{

// A template with what has been filled into it: one entry per object of the
// template, in its order.
struct FilledLabel {
    LabelTemplate layout;
    QStringList texts;
    QList<BarcodeSymbol> barcodes;
    QList<QImage> images;

    // Starts from the template's own values; false when a bar code of the
    // template cannot be encoded (the reader has checked them).
    bool start(const LabelTemplate &t, QString *error = nullptr);
};

// How one text object came out: the point size it was drawn at (smaller
// than designed when the text had to shrink to fit) and whether it fitted
// at the smallest size allowed.
struct LabelTextFit {
    QString name;
    double designedSize = 0;
    double pointSize = 0;
    bool fits = true;
};

namespace LabelRenderer
{

// The smallest size a text shrinks to before it is cut at its box.
constexpr double kMinShrinkPt = 4.0;
// The family used when a template names none.
QString defaultFontFamily();

// Paints the label upright into target (painter coordinates, without a
// scaling transform: one unit is one device dot). White background.
void paint(QPainter &painter, const QRectF &target, const FilledLabel &label,
           QList<LabelTextFit> *fits = nullptr);

// The label as a picture at dpi dots per inch.
QImage image(const FilledLabel &label, double dpi, QList<LabelTextFit> *fits = nullptr);

} // namespace LabelRenderer
} // namespace helixor
