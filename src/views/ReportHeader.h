#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

namespace helixor
{

struct ReportData;

// The graph page's header: the shop box, the cylinder box and the verdict box.
namespace ReportHeader
{

// Lines of the shop box under the logo, in order.
QStringList shopLines(const ReportData &data);
// The cylinder box text.
QString cylinderText(const ReportData &data);
// The verdict box text.
QString verdictText(const ReportData &data);
// The verdict sentence of an inspection status.
QString verdict(int inspectionStatus);

// Draws the three framed boxes into header (device pixels of the page).
void draw(QPainter &painter, const QRect &header, const ReportData &data);

// Draws text word-wrapped into box; a last line that does not fit ends with
// an ellipsis. Returns false when the text had to be cut.
bool drawWrapped(QPainter &painter, const QRect &box, const QString &text);

} // namespace ReportHeader
} // namespace helixor
