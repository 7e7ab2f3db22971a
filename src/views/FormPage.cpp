/*
 * Lays out and paints printed report pages with a QPainter. The form is drawn as titled sections
 * of field rows and question tables, turned by 90 degrees to run along the sheet's long side. The
 * depth pictures page adds a cylinder section with the graph painter's pictures beside it. Every
 * layout helper takes a paint flag: when it is false the helper only measures and returns the next
 * free y. fittingFontScale uses that to shrink the fonts in 5% steps until the form fits. Fonts,
 * padding and line widths all derive from the device's logical DPI.
 */
#include "views/FormPage.h"

#include "views/GraphPainter.h"
#include "views/ReportData.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace helixor::FormPage
{

namespace
{

// Each side loses 3% of the page's width or height.
constexpr double MarginShare = 0.03;
constexpr double TextInches = 0.14;
constexpr double TitleInches = 0.22;
constexpr double SmallestScale = 0.45;

// The pixel size is dpi * inches * scale, truncated and at least 1. At 96 dpi with 0.14 inches and
// scale 1 this gives 13 px.
QFont formFont(double dpi, double inches, double scale, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, int(dpi * inches * scale)));
    font.setBold(bold);
    return font;
}

// The grey of the title bands: an 8 x 8 dot pattern, a set bit a black dot.
QBrush bandBrush()
{
    static const unsigned char rows[8] = {0x77, 0x00, 0xDD, 0x00, 0x77, 0x00, 0xDD, 0x00};
    // Bit 7 of each row byte is the leftmost pixel of that row.
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            pattern.setPixel(x, y, (rows[y] >> (7 - x)) & 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    return QBrush(pattern);
}

QRect pageInterior(const QRect &page)
{
    const int mx = int(MarginShare * page.width());
    const int my = int(MarginShare * page.height());
    return page.adjusted(mx, my, -mx, -my);
}

// Turns the painter so that a portrait form of interior.height() across and
// interior.width() down is drawn from (0, 0), reading from the bottom of the
// sheet upwards.
void turnToForm(QPainter &painter, const QRect &interior)
{
    // QRect::bottom() is top + height - 1, hence the +1. After turning by -90 degrees the x axis
    // runs up the sheet and y runs to the right, so the form's width is the interior's height.
    painter.translate(interior.left(), interior.bottom() + 1);
    painter.rotate(-90);
}

double dpiOf(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    // Without a device, 96 dpi is assumed.
    return device ? device->logicalDpiX() : 96.0;
}

int lineWidth(double dpi)
{
    // This gives one pixel per 200 dpi, at least 1: 600 dpi yields 3 px, and anything below 400
    // dpi yields 1 px.
    return std::max(1, int(dpi / 200));
}

struct Metrics {
    QFont text;
    QFont title;
    QFont tableTitle;
    int rowHeight;
    int bandHeight;
    int pad;
};

Metrics metricsFor(double dpi, double scale)
{
    Metrics m;
    m.text = formFont(dpi, TextInches, scale);
    m.title = formFont(dpi, TitleInches, scale, true);
    m.tableTitle = formFont(dpi, TextInches, scale, true);
    const QFontMetrics text(m.text);
    const QFontMetrics title(m.title);
    // A row is 1.2 text lines tall, and a band is 1.5 title lines.
    m.rowHeight = int(text.height() * 1.2);
    m.bandHeight = title.height() + title.height() / 2;
    m.pad = std::max(1, text.averageCharWidth() / 2);
    return m;
}

// Cells are laid left to right by their share of the width, with the right edge clamped to the
// width. Shares of 0.3 and 0.7 on a width of 1000 give cells 0..300 and 300..1000. Rows advance
// top even when nothing is painted, so the return value measures the rows.
int drawRows(QPainter &p, const std::vector<FormRow> &rows, int top, int width, const Metrics &m,
             double dpi, bool paint)
{
    const QFontMetrics fm(m.text);
    for (const FormRow &row : rows) {
        if (paint) {
            p.setFont(m.text);
            double x = 0;
            for (const FormField &f : row.fields) {
                const int left = int(x * width);
                x += f.share;
                const int right = int(std::min(1.0, x) * width);
                const QRect cell(left, top, right - left, m.rowHeight);
                p.setPen(QPen(Qt::black, lineWidth(dpi)));
                p.setBrush(Qt::NoBrush);
                p.drawRect(cell);
                const QRect inner = cell.adjusted(m.pad, 0, -m.pad, 0);
                p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                           fm.elidedText(f.text, Qt::ElideRight, inner.width()));
            }
        }
        top += m.rowHeight;
    }
    return top;
}

// Empty text still counts one line, so empty cells keep a height. The 1 << 20 tall box keeps the
// measurement from being cut off.
int wrappedHeight(const QFontMetrics &fm, int width, const QString &text)
{
    if (text.isEmpty())
        return fm.height();
    return fm
        .boundingRect(QRect(0, 0, std::max(1, width), 1 << 20), Qt::TextWordWrap | Qt::AlignLeft,
                      text)
        .height();
}

// All columns are measured before any painting, so the row height is the tallest wrapped cell plus
// padding above and below. cells needs one entry per question column.
int drawTableRow(QPainter &p, const std::vector<QString> &cells, int top, int width,
                 const Metrics &m, const QFont &font, double dpi, bool paint, bool centreAnswers)
{
    const auto &columns = FormSheet::questionColumns();
    const QFontMetrics fm(font);
    std::vector<int> lefts, widths;
    double x = 0;
    int height = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const int left = int(x * width);
        x += columns[i].second;
        const int right = int(std::min(1.0, x) * width);
        lefts.push_back(left);
        widths.push_back(right - left);
        height = std::max(height, wrappedHeight(fm, right - left - 2 * m.pad, cells[i]));
    }
    height += 2 * m.pad;
    if (paint) {
        p.setFont(font);
        for (size_t i = 0; i < columns.size(); ++i) {
            const QRect cell(lefts[i], top, widths[i], height);
            p.setPen(QPen(Qt::black, lineWidth(dpi)));
            p.setBrush(Qt::NoBrush);
            p.drawRect(cell);
            // Only columns 1 and 2 are centred, and only when centreAnswers is set.
            const bool answer = centreAnswers && (i == 1 || i == 2);
            p.drawText(cell.adjusted(m.pad, m.pad, -m.pad, -m.pad),
                       Qt::TextWordWrap | (answer ? Qt::AlignHCenter : Qt::AlignLeft) |
                           Qt::AlignTop,
                       cells[i]);
        }
    }
    return top + height;
}

} // namespace

int drawSections(QPainter &p, const std::vector<FormSection> &sections, int width, double dpi,
                 double fontScale, bool shadedBands, bool paint)
{
    const Metrics m = metricsFor(dpi, fontScale);
    int top = 0;
    for (const FormSection &s : sections) {
        const QRect band(0, top, width, m.bandHeight);
        if (paint) {
            p.setPen(QPen(Qt::black, lineWidth(dpi)));
            // The dot pattern is used only when both the section and the setting ask for shading.
            // Otherwise the band is white.
            p.setBrush(s.shaded && shadedBands ? bandBrush() : QBrush(Qt::white));
            p.drawRect(band);
            p.setFont(m.title);
            p.drawText(band, Qt::AlignCenter, s.title);
        }
        top += m.bandHeight;
        top = drawRows(p, s.rows, top, width, m, dpi, paint);
        if (s.questionTable) {
            std::vector<QString> header;
            for (const auto &column : FormSheet::questionColumns())
                header.push_back(column.first);
            top = drawTableRow(p, header, top, width, m, m.tableTitle, dpi, paint, true);
            for (const FormQuestionRow &q : s.questions) {
                top = drawTableRow(p, {q.question, q.proceed, q.takeAction, q.advice}, top, width,
                                   m, m.text, dpi, paint, true);
            }
        }
        top = drawRows(p, s.rowsAfterTable, top, width, m, dpi, paint);
    }
    return top;
}

double fittingFontScale(QPainter &painter, const std::vector<FormSection> &sections, int width,
                        int length, double dpi, bool shadedBands)
{
    // The scales tried are 1, 0.95, 0.9025 and so on while above 0.45, which makes 16 measuring
    // passes. If none of them fits, the smallest scale is used and the clip cuts off the overflow.
    for (double scale = 1.0; scale > SmallestScale; scale *= 0.95) {
        if (drawSections(painter, sections, width, dpi, scale, shadedBands, false) <= length)
            return scale;
    }
    return SmallestScale;
}

void drawFormPage(QPainter &painter, const QRect &page, const ReportData &data)
{
    const double dpi = dpiOf(painter);
    const QRect interior = pageInterior(page);
    painter.save();
    painter.fillRect(page, Qt::white);
    // Only form kind 0 gets a border, drawn before the turn in sheet coordinates.
    const bool helixorLayout = data.formKind == 0;
    if (helixorLayout) {
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(interior);
    }
    turnToForm(painter, interior);
    // The form's width and length are swapped against the interior because of the turn.
    const int width = interior.height();
    const int length = interior.width();
    const std::vector<FormSection> sections = FormSheet::formForKind(data);
    const bool shaded = !data.settings.noBackgroundOnPSIFormHeadings;
    const double scale = fittingFontScale(painter, sections, width, length, dpi, shaded);
    painter.setClipRect(QRect(0, 0, width, length));
    drawSections(painter, sections, width, dpi, scale, shaded);
    painter.restore();
}

void drawDepthPicturesPage(QPainter &painter, const QRect &page, const ReportData &data)
{
    const double dpi = dpiOf(painter);
    const QRect interior = pageInterior(page);
    painter.save();
    painter.fillRect(page, Qt::white);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(interior);

    const std::vector<FormSection> sections{
        FormSheet::cylinderSection(data, QStringLiteral("CAVITON MEASUREMENTS"), false)};
    // The inner save and restore undo the turn, so the pictures' rectangle below is worked out in
    // sheet coordinates.
    painter.save();
    turnToForm(painter, interior);
    // used is how much of the form's length the section took, which on the sheet is a horizontal
    // distance from the interior's left edge.
    const int used = drawSections(painter, sections, interior.height(), dpi, 1.0, false);
    painter.restore();

    // The rest of the form, in sheet coordinates: what lies beyond the
    // section along the sheet's long side. The images display turns its own
    // layout the same way on paper.
    const int gap = int(dpi * 0.05);
    // The gap is 0.05 inch, for example 15 px at 300 dpi, and it is left on both sides of the
    // pictures.
    const QRect pictures(interior.left() + used + gap, interior.top(),
                         interior.width() - used - 2 * gap, interior.height());
    // Nothing is drawn when the section leaves no room or there are no pictures.
    if (pictures.width() > 0 && !data.depthPictures.empty()) {
        GraphData graph = data.graph;
        // Display type 6 is the one for which fromDocument fills in pictures.
        graph.displayType = 6;
        graph.pictures = data.depthPictures;
        GraphPaintOptions options;
        options.target = GraphTarget::Paper;
        options.printedLineThickness = data.settings.printedGraphLineThickness;
        options.printedFontSize = data.settings.printedGraphFontSize;
        painter.setClipRect(pictures);
        GraphPainter::paintGraph(painter, pictures, graph, options);
    }
    painter.restore();
}

} // namespace helixor::FormPage
