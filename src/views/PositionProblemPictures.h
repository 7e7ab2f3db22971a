#pragma once

#include "trace/PositionRangeReport.h"

#include <QImage>
#include <QSize>

class QPainter;
class QRect;

namespace helixor
{

// The pictures of the position calibration error: the probe cable pulled out
// of the instrument, or the magnetic probe beside a magnet and steel.
namespace PositionProblemPictures
{

constexpr QSize kSize(240, 150);

// Nothing is drawn for Picture::None.
void draw(QPainter &painter, const QRect &rect, PositionRangeReport::Picture picture);
// A null image for Picture::None.
QImage image(PositionRangeReport::Picture picture, QSize size = kSize);

} // namespace PositionProblemPictures
} // namespace helixor
