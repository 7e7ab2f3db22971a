#pragma once

#include <QColor>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace helixor
{

// The probe speed gauge: a half-circle dial from 0 to 200 revolutions per
// minute with the current speed, the allowed speed and, in the instrument
// pane, the instrument's numbers. The numbers are worked out apart from the
// painting so that the warning rules can be checked without pixels.
namespace SpeedGauge
{

constexpr int kScaleTop = 200; // revolutions per minute at the right end of the dial

struct Values {
    int speed = 0;
    int peakSpeed = 0;
    int serialNumber = 0; // as the instrument keeps it, not queried anew
    int probeType = 0;    // 1 to 3; 3 is the magnetic probe
    // The instrument pane's lines under the dial; the button form leaves them out.
    QString instrumentNumber;
    QString firmware;
    QString software;
};

struct Text {
    QString text;
    QColor colour;
    int line = 0; // text lines below (positive) or above (negative) the dial's centre
};

// What one paint of the gauge draws.
struct Plan {
    int allowedSpeed = 0; // A
    int colourScale = 0;  // b
    QRect dial;           // the disc's bounding square
    QPoint centre;
    int diameter = 0;
    QLine allowedMark; // red mark at the allowed speed
    QLine needle;      // white needle at the current speed
    std::vector<Text> texts;
    QString infoBlock; // empty for the button form
    QRect infoRect;
};

// 70 for units with a serial number below 1000; otherwise 150 for probe
// types 2 and 3, 100 for the others.
int allowedSpeed(int serialNumber, int probeType);
// Top of the colour blend: 150 for probe types 2 and 3, 70 for the others.
int colourScale(int probeType);
// Green below b / 2, red above b, a blend from green to red between.
QColor speedColour(int speed, int scale);
// Needle angle in radians, 0 at 3 o'clock, counter-clockwise: 200 rpm at the
// right, 0 at the left. Speeds outside the dial's scale rest at its ends.
double needleAngle(int speed);
// The point at radius and angle from the centre (y grows downwards).
QPoint pointAt(QPoint centre, double radius, double angle);

// lineHeight: the text line step of the font used. The dial fills the
// smaller side of area; the instrument's lines go below it, seen when the
// pane is taller than wide.
Plan plan(const Values &values, const QRect &area, int lineHeight, bool withText);

// Clears area with the painter's background and paints the gauge in the
// painter's font family, sized to the dial; the lines under the dial take the
// painter's pen colour.
void draw(QPainter &painter, const QRect &area, const Values &values, bool withText);

} // namespace SpeedGauge
} // namespace helixor
