#include "views/SpeedGauge.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace helixor::SpeedGauge
{

namespace
{
// The dial keeps the instrument's own approximation of pi, so that needle
// positions match the ones operators know.
constexpr double kPi = 3.1415;
constexpr int kFullColour = 240;
const QColor kDialColour(0, 0, 160);
const QColor kWarningColour(255, 0, 0);
const QColor kAllowedTextColour(255, 255, 0);
// Behind every text of the dial: yellow, green and red cannot be read on the
// pane's light grey where a text runs past the disc, nor well on its blue.
const QColor kTextPlateColour(0, 0, 40);
} // namespace

int allowedSpeed(int serialNumber, int probeType)
{
    if (serialNumber < 1000)
        return 70;
    return probeType == 2 || probeType == 3 ? 150 : 100;
}

int colourScale(int probeType)
{
    return probeType == 2 || probeType == 3 ? 150 : 70;
}

QColor speedColour(int speed, int scale)
{
    const int half = scale / 2;
    if (speed < half)
        return QColor(0, kFullColour, 0);
    if (speed > scale || half <= 0)
        return QColor(kFullColour, 0, 0);
    const int red = std::clamp((speed - half) * kFullColour / half, 0, kFullColour);
    return QColor(red, kFullColour - red, 0);
}

double needleAngle(int speed)
{
    const int v = std::clamp(speed, 0, kScaleTop);
    const double degrees = 180.0 - v * 180.0 / kScaleTop;
    return degrees * kPi / 180.0;
}

QPoint pointAt(QPoint centre, double radius, double angle)
{
    return QPoint(centre.x() + int(std::lround(radius * std::cos(angle))),
                  centre.y() - int(std::lround(radius * std::sin(angle))));
}

Plan plan(const Values &values, const QRect &area, int lineHeight, bool withText)
{
    Plan p;
    p.allowedSpeed = allowedSpeed(values.serialNumber, values.probeType);
    p.colourScale = colourScale(values.probeType);

    p.diameter = std::max(0, std::min(area.width(), area.height()) - 10);
    const int left = area.left() + (area.width() - p.diameter) / 2;
    p.dial = QRect(left, area.top() + 5, p.diameter, p.diameter);
    p.centre = QPoint(left + p.diameter / 2, p.dial.top() + p.diameter / 2);

    const double radius = p.diameter / 2.0;
    const double allowed = needleAngle(p.allowedSpeed);
    p.allowedMark =
        QLine(pointAt(p.centre, radius - 40, allowed), pointAt(p.centre, radius - 10, allowed));
    p.needle = QLine(p.centre, pointAt(p.centre, radius - 15, needleAngle(values.speed)));

    if (withText) {
        p.texts.push_back({QString::asprintf("RPM: %d", values.speed),
                           speedColour(values.speed, p.colourScale), 2});
        p.texts.push_back({QString::asprintf("Peak RPM: %d", values.peakSpeed),
                           speedColour(values.peakSpeed, p.colourScale), 3});
        if (values.peakSpeed > p.allowedSpeed)
            p.texts.push_back({QStringLiteral("Please slow down!"), kWarningColour, 4});
        p.texts.push_back(
            {QString::asprintf("Max Allowed RPM: %d", p.allowedSpeed), kAllowedTextColour, -2});
        p.infoBlock = QStringLiteral("Instrument #%1\nFirmware: %2\nSoftware: %3")
                          .arg(values.instrumentNumber, values.firmware, values.software);
        p.infoRect = QRect(area.left(), p.dial.top() + p.diameter + lineHeight / 2, area.width(),
                           3 * lineHeight);
        // Under a dial that fills a squat pane the lines would be cut off
        // half-way: left out, like any text that does not fit.
        if (!area.contains(p.infoRect)) {
            p.infoBlock.clear();
            p.infoRect = QRect();
        }
    }
    return p;
}

void draw(QPainter &painter, const QRect &area, const Values &values, bool withText)
{
    const QColor foreground = painter.pen().color();
    painter.save();
    // The texts sit inside the disc: the font follows the dial's size.
    const int side = std::max(0, std::min(area.width(), area.height()) - 10);
    QFont font = painter.font();
    font.setPixelSize(std::clamp(side / 11, 7, 16));
    painter.setFont(font);
    const int lineHeight = painter.fontMetrics().height();
    const Plan p = plan(values, area, lineHeight, withText);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(area, painter.background());
    // Each text's line, and the plate under it: the text's width and a little
    // more, over the disc and the pane alike.
    std::vector<QRect> lines, plates;
    for (const Text &t : p.texts) {
        const QRect line(area.left(), p.centre.y() + t.line * lineHeight, area.width(), lineHeight);
        const int margin = std::max(2, lineHeight / 5);
        const int width = painter.fontMetrics().horizontalAdvance(t.text) + 2 * margin;
        lines.push_back(line);
        plates.push_back(QRect(line.center().x() - width / 2, line.top() - margin, width,
                               line.height() + 2 * margin) &
                         area);
    }
    const double radius = p.diameter / 2.0;
    if (p.diameter > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kDialColour);
        painter.drawEllipse(p.dial);
        // Ticks at 0 (9 o'clock), 100 (12 o'clock) and 200 (3 o'clock).
        painter.setPen(QPen(Qt::white, 2));
        for (int speed : {0, kScaleTop / 2, kScaleTop}) {
            const double a = needleAngle(speed);
            painter.drawLine(pointAt(p.centre, radius - 8, a), pointAt(p.centre, radius, a));
        }
        // The hub before the plates: in a small pane a text line reaches it,
        // and yellow on white cannot be read either.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(p.centre, 10, 10);
    }
    // Under the needle and the mark, so that the plates hide neither.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTextPlateColour);
    const double corner = lineHeight / 4.0;
    for (const QRect &plate : plates)
        painter.drawRoundedRect(plate, corner, corner);
    if (p.diameter > 0) {
        painter.setPen(QPen(kWarningColour, 3));
        painter.drawLine(p.allowedMark);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(p.needle);
    }
    for (size_t i = 0; i < p.texts.size(); ++i) {
        painter.setPen(p.texts[i].colour);
        painter.drawText(lines[i], Qt::AlignHCenter | Qt::AlignTop, p.texts[i].text);
    }
    if (!p.infoBlock.isEmpty()) {
        painter.setPen(foreground);
        painter.drawText(p.infoRect, Qt::AlignHCenter | Qt::AlignTop, p.infoBlock);
    }
    painter.restore();
}

} // namespace helixor::SpeedGauge
