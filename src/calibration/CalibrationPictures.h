#pragma once

class QPainter;
class QRectF;

namespace helixor
{

// The calibration wizard's sketches of what the operator does on each page,
// drawn into any painter: 162 the probe and the calibration ring, 164 the
// probe held level and turned in the ring, 165 the probe threaded all the
// way in, 167 the probe threaded out over the ring's crack. False (nothing
// drawn) for any other number.
bool DrawCalibrationPicture(QPainter &painter, const QRectF &rect, int picture);

} // namespace helixor
