/*
 * Builds the three boxes of the printed graph page's header from a ReportData and paints them with
 * QPainter. shopLines, cylinderText and verdictText turn the document's fields into plain strings.
 * draw frames the boxes, paints the logo and the shop lines itself, and hands the other two
 * strings to drawWrapped, which breaks them at the box width and cuts them at the box height. All
 * coordinates are device pixels of the painter's device, and draw leaves the painter's state as it
 * found it through save and restore.
 */
#include "views/ReportHeader.h"

#include "core/AlloyClass.h"
#include "core/ThreadTypes.h"
#include "views/ReportData.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace helixor::ReportHeader
{

namespace
{

// An invalid date gives an empty string, so its report line keeps its label with nothing after it.
// The C locale keeps month abbreviations in English whatever the system language.
QString dayMonthYear(const DateValue &date)
{
    return date.isValid() ? QLocale::c().toString(date.date(), QStringLiteral("dd/MMM/yyyy"))
                          : QString();
}

// Same rule as dayMonthYear, with the day left out, for dates that are kept only to the month.
QString monthYear(const DateValue &date)
{
    return date.isValid() ? QLocale::c().toString(date.date(), QStringLiteral("MMM/yyyy"))
                          : QString();
}

// The product mark drawn where the shop's logo goes.
void drawLogo(QPainter &p, const QRect &box)
{
    p.save();
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(QColor(0, 90, 140));
    p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 12, 12);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // The text height is 60 percent of the box height, so a 145 pixel box gets 87 pixel letters.
    font.setPixelSize(box.height() * 6 / 10);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("HELIXOR"));
    p.restore();
}

} // namespace

// Status 1 passes and 2 fails. Every other value, including 0, gets the inconclusive sentence.
QString verdict(int inspectionStatus)
{
    switch (inspectionStatus) {
    case 1:
        return QStringLiteral(
            "PASSES INSPECTION - Here is your Helixor Inspection Report! Your safety is our first "
            "priority, so we have used Helixor, the state-of-the art, non-destructive eddy current "
            "testing device, as part of your cylinder's visual inspection. Unlike traditional "
            "inspections, we do not rely upon the naked eye alone to detect problems in the neck "
            "thread area that might affect the integrity of your cylinder - even though such "
            "problems are statistically rare. The trace lines record the inspection of the "
            "threaded neck region of your cylinder by Helixor and indicates that it is in good "
            "condition. Remember your cylinder must be inspected visually on a periodic basis "
            "according to government established guidelines. For your own protection, experts "
            "recommend more frequent inspections if your cylinder is in heavy service or is "
            "damaged during use. Ask us!");
    case 2:
        return QStringLiteral(
                   "FAILS INSPECTION - Your Helixor Inspection Report: What it Means. Your safety "
                   "is our first priority, so we have used Helixor, the state-of-the art, "
                   "non-destructive eddy current testing device, as part of your cylinder's visual "
                   "inspection. Unlike traditional inspections, we do not rely upon the naked eye "
                   "alone to detect problems in the neck thread area that might affect the "
                   "integrity of your cylinder. Unfortunately, even though such problems are "
                   "statistically rare, our Helixor unit has detected an imperfection in the "
                   "thread region of your cylinder, which may pose a potential life-threatening "
                   "hazard. The presence of this imperfection has been confirmed by a visual "
                   "inspection carried out by one of our experienced staff. ") +
               QStringLiteral(
                   "Accordingly, following manufacturers' recommendations, we must condemn your "
                   "cylinder and withdraw it from service. Your cylinder may qualify to be "
                   "returned to it's manufacturer for possible replacement under any warranty or "
                   "guarantee program.");
    default:
        return QStringLiteral("Operator did not pass or fail. This test is not conclusive.");
    }
}

// The first five lines are always present, even when empty, which keeps their order fixed. The
// last three appear only when their value is not blank after trimming, but they print the value
// untrimmed.
QStringList shopLines(const ReportData &data)
{
    const DocumentFields &f = data.fields;
    QStringList lines;
    lines << f.shopName << f.shopAddress1;
    // The comma is added even when shopCityStateZip is empty. The state and its trailing space are
    // added only when a state is set.
    QString city = f.shopCityStateZip + QStringLiteral(", ");
    if (!f.shopState.isEmpty())
        city += f.shopState + QLatin1Char(' ');
    city += f.shopZip;
    lines << city << f.shopPhone << f.shopEmail;
    if (!f.shopCode.trimmed().isEmpty())
        lines << QStringLiteral("Shop Code: ") + f.shopCode;
    if (!f.shopRegistrationNumber.trimmed().isEmpty())
        lines << QStringLiteral("DOT RIN Number: ") + f.shopRegistrationNumber;
    if (!data.inspectorFormNumber.trimmed().isEmpty())
        lines << QStringLiteral("PSI Inspector Number: ") + data.inspectorFormNumber;
    return lines;
}

QString cylinderText(const ReportData &data)
{
    const DocumentFields &f = data.fields;
    QString t;
    // This branch returns early with its own set of lines: pipe codes, serial, date, inspector and
    // file. Customer, agency, alloy and the hydro dates are left out.
    if (data.settings.usePipeMfgSizeWaterCapMainScreen) {
        t += QStringLiteral("Pipe Manufacturer Code:  %1\n")
                 .arg(f.keltoTexts[DocumentFields::PipeManufacturerCode]);
        t += QStringLiteral("Pipe Size Code:          %1\n")
                 .arg(f.keltoTexts[DocumentFields::PipeSizeCode]);
        t += QStringLiteral("Water Capacity Code:     %1\n")
                 .arg(f.keltoTexts[DocumentFields::WaterCapacityCode]);
        t += QStringLiteral("Thread Specification:    %1\n")
                 .arg(f.keltoTexts[DocumentFields::ThreadSpecification]);
        t += QStringLiteral("Batch Number:            %1\n")
                 .arg(f.keltoTexts[DocumentFields::BatchNumber]);
        t += QStringLiteral("Serial Number:           %1\n").arg(f.serialNumber);
        t += QStringLiteral("Date:               %1\n").arg(dayMonthYear(f.inspectionDate));
        t += QStringLiteral("Inspected By:       %1\n").arg(f.inspectorName);
        t += QStringLiteral("File:             %1\n").arg(data.documentPath);
        return t;
    }
    t += QStringLiteral("Customer:           %1\n").arg(f.customerName);
    t += QStringLiteral("Serial Number:      %1\n").arg(f.serialNumber);
    // The agency comes from the PSI form's text 95. When it is empty, the line shows the
    // specification alone.
    if (data.regulatoryAgency().isEmpty())
        t += QStringLiteral("Specification: %1\n").arg(f.specification);
    else
        t += QStringLiteral("Regulatory Agency: %1, Specification: %2\n")
                 .arg(data.regulatoryAgency(), f.specification);
    t += QStringLiteral("Date:               %1\n").arg(dayMonthYear(f.inspectionDate));
    t += QStringLiteral("Inspected By:       %1\n").arg(f.inspectorName);
    // The model comes from the form's text 104 and is added as a third part only when the form has
    // one.
    if (!data.cylinderModel().isEmpty())
        t += QStringLiteral("Manufacturer/Alloy/Model:  %1/%2/%3\n")
                 .arg(f.manufacturer, alloyName(f.alloyClass), data.cylinderModel());
    else
        t += QStringLiteral("Manufacturer/Alloy:  %1/%2\n")
                 .arg(f.manufacturer, alloyName(f.alloyClass));
    t += QStringLiteral("Original Manufacturing Date:       %1\n")
             .arg(monthYear(f.originalManufacturingDate));
    t += QStringLiteral("Last Hydro:       %1\n").arg(monthYear(f.lastHydroDate));
    // A lastEddyCurrentDate of 1 January 1970 counts as no date, and the whole line is left out,
    // not printed blank.
    if (f.lastEddyCurrentDate.isValid() && f.lastEddyCurrentDate.date() != QDate(1970, 1, 1))
        t += QStringLiteral("Last Helixor:     %1\n").arg(monthYear(f.lastEddyCurrentDate));
    t += QStringLiteral("File:             %1\n").arg(data.documentPath);
    return t;
}

// The result is the verdict sentence, a blank line, the probe line and calibration text, another
// blank line, then the comment. drawWrapped turns each blank line into an empty line.
QString verdictText(const ReportData &data)
{
    const DocumentFields &f = data.fields;
    QString t =
        verdict(f.inspectionStatus) + QStringLiteral("\n\nProbe: ") + threadTypeName(f.threadType);
    // The calibration standard serial is printed only when there is a probe serial as well.
    // Without a probe serial, only the separator follows the thread type.
    if (f.probeSerialNumber.isEmpty())
        t += QStringLiteral("; ");
    else if (f.calibrationStandardSerialNumber.isEmpty())
        t += QStringLiteral(" (Serial# ") + f.probeSerialNumber + QStringLiteral("); ");
    else
        t += QStringLiteral(" (Serial# ") + f.probeSerialNumber +
             QStringLiteral("); (Cal.Std. Serial# ") + f.calibrationStandardSerialNumber +
             QStringLiteral("); ");
    t += data.calibrationShortText + QStringLiteral("\n\n") + f.comment;
    return t;
}

// Each newline-separated paragraph is laid out with QTextLayout at the box width, so long
// paragraphs wrap at word breaks.
bool drawWrapped(QPainter &painter, const QRect &box, const QString &text)
{
    const QFontMetrics fm = painter.fontMetrics();
    const int lineHeight = fm.lineSpacing();
    // A font with no line spacing allows zero lines, so any non-empty text counts as cut and
    // nothing is drawn.
    const int maxLines = lineHeight > 0 ? box.height() / lineHeight : 0;
    QStringList paragraphs = text.split(QLatin1Char('\n'));
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
        paragraphs.removeLast(); // the closing newline starts no line of its own
    QStringList lines;
    for (const QString &para : paragraphs) {
        if (para.isEmpty()) {
            lines << QString();
            continue;
        }
        // Laying out against the painter's device makes the break points use that device's
        // metrics, which matters when printing at a high resolution.
        QTextLayout layout(para, painter.font(), painter.device());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            lines << para.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    // For example, with a 300 pixel box and 40 pixel lines, maxLines is 7. An eighth line triggers
    // the cut, and the seventh line is shortened to end with an ellipsis.
    const bool cut = lines.size() > maxLines;
    if (cut) {
        lines = lines.mid(0, maxLines);
        if (!lines.isEmpty()) {
            const QString ellipsis(QChar(0x2026));
            QString last = lines.last().trimmed();
            // Characters are removed from the end one at a time until the shortened line plus the
            // ellipsis fits the box width. If nothing fits, the line becomes the ellipsis alone.
            while (!last.isEmpty() && fm.horizontalAdvance(last + ellipsis) > box.width())
                last.chop(1);
            lines.last() = last;
            lines.last() += ellipsis;
        }
    }
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(box.left(), box.top() + i * lineHeight + fm.ascent(), lines[i]);
    // Lines are placed at fixed lineSpacing steps from the box top, with the baseline one ascent
    // down.
    return !cut;
}

// The left 40 percent of the header is split at 55 percent of its height into the shop box above
// and the cylinder box below. The verdict box takes the rest of the width at full height.
void draw(QPainter &p, const QRect &header, const ReportData &data)
{
    p.save();
    const int a = header.left(), b = header.top(), c = header.right(), d = header.bottom();
    const int split = a + int(0.4 * (c - a));
    const int shopBottom = b + int(0.55 * (d - b));
    const QRect shop(QPoint(a, b), QPoint(split, shopBottom));
    const QRect cylinder(QPoint(a, shopBottom), QPoint(split, d));
    const QRect verdictBox(QPoint(split, b), QPoint(c, d));
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(shop);
    p.drawRect(cylinder);
    p.drawRect(verdictBox);

    const int dpiX = p.device()->logicalDpiX();
    const int dpiY = p.device()->logicalDpiY();
    // The insets are 0.05 inch, taken from the device's DPI, so the margin is the same on paper at
    // any resolution.
    const int insetX = int(0.05 * dpiX), insetY = int(0.05 * dpiY);
    QFont font(QStringLiteral("Arial"));
    // The text size is a tenth of an inch scaled by printedTextFontScale. At 600 dpi and 120
    // percent this gives 72 pixels. The result is never below 1.
    font.setPixelSize(qMax(1, int(dpiY * data.settings.printedTextFontScale * 0.1 / 100)));
    p.setPen(Qt::black);

    // Shop box: logo, instrument serial number beside it, then the address.
    const QRect shopInner = shop.adjusted(insetX, insetY, -insetX, -insetY);
    // The clip is set inside its own save and restore, so the logo and shop lines cannot spill
    // past the shop box. The wrapped boxes afterwards are drawn without this clip.
    p.save();
    p.setClipRect(shopInner);
    // The logo box and the offsets that follow (516 for the serial text, 185 for the address
    // lines) are fixed device pixels, not scaled by DPI.
    drawLogo(p, QRect(shopInner.left(), shopInner.top(), 467, 145));
    p.setFont(font);
    p.drawText(
        QRect(shopInner.left() + 516, shopInner.top(), qMax(0, shopInner.width() - 516), 145),
        Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Instrument Serial# %1").arg(data.fields.unitSerialNumber));
    const QStringList lines = shopLines(data);
    int y = shopInner.top() + 185;
    for (int i = 0; i < lines.size(); ++i) {
        QFont lineFont = font;
        // Only the first line, the shop name, is bold. The metrics are read again after setting
        // the font, so the line step follows the bold font on that line.
        lineFont.setBold(i == 0);
        p.setFont(lineFont);
        const QFontMetrics fm = p.fontMetrics();
        p.drawText(shopInner.left(), y + fm.ascent(),
                   fm.elidedText(lines[i], Qt::ElideRight, shopInner.width()));
        y += fm.lineSpacing();
    }
    p.restore();

    p.setFont(font);
    // Any text cut off by drawWrapped is ignored here. These boxes show only what fits.
    drawWrapped(p, cylinder.adjusted(insetX, insetY, -insetX, -insetY), cylinderText(data));
    drawWrapped(p, verdictBox.adjusted(insetX, insetY, -insetX, -insetY), verdictText(data));
    p.restore();
}

} // namespace helixor::ReportHeader
