#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace helixor
{

// The toolbar's 32-pixel button images, drawn rather than shipped: a rounded
// tile in the given colour with a short glyph; disabled images come from Qt.
QIcon toolBarIcon(const QColor &colour, const QString &glyph);

} // namespace helixor
