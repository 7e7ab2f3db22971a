/*
 * Holds the table of report columns (SQL expression, heading, kind) and turns raw values into the
 * texts and colours the inspection list shows. It also parses and formats stored column choices
 * and widths. cellText first formats a value by kind through valueText, then applies per-column
 * mappings. cellColour reads those mapped words, so both must agree on texts such as "Passed".
 * Date cells go through storedDay, which parses the embedded database's text form itself and
 * consults plainDay, a per-thread cache of days without a daylight-saving change.
 */
#include "reports/ReportColumns.h"

#include "database/HelixorODBCDatabase.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <array>

namespace helixor::ReportColumns
{

namespace
{
using K = Kind;

// The kinds follow the columns' types in the schema.
const std::array<Column, Count> kColumns = {{
    {0, "InspectionRecords.InspectionDate", "Insp. Date", K::DateTime},
    {1, "Customers.Name", "Customer", K::Text},
    {2, "InspectionRecords.SerialNumber", "Serial #", K::Text},
    {3, "InspectionRecords.Manufacturer", "Manufacturer", K::Text},
    {4, "InspMain.Name", "Inspected By", K::Text},
    {5, "InspectionRecords.LastHydroDate", "Last Hydro", K::DateTime},
    {6, "InspectionRecords.LastHXDate", "Last HX", K::DateTime},
    {7, "InspectionRecords.MfgDate", "Mfg. Date", K::DateTime},
    {8, "InspectionRecords.InspectionResult", "Insp. Result", K::Integer},
    {9, "InspectionRecords.Comments", "Comments", K::Text},
    {10, "InspectionRecords.CracksFound", "Cracks Found", K::Integer},
    {11, "ShopInfo.Name", "Shop Name", K::Text},
    {12, "InspectionRecords.DOTSpecExempt", "Specification", K::Text},
    {13, "CalibrationRecords.CalibratedFrequencyHz", "Calibrated Frequency (Hz)", K::Integer},
    {14, "CalibrationRecords.AveragePeakHeight", "Cal. Avg. Peak Height", K::Integer},
    {15, "CalibrationRecords.AveragePeakWidthDegrees", "Cal. Avg. Peak Width (degrees)",
     K::Integer},
    {16, "CalibrationRecords.CalibrationDate", "Calibration Date", K::DateTime},
    {17, "CalibrationRecords.UnitSerialNumber", "HX3 Serial #", K::Text},
    {18, "InspectionRecords.UnitOnTimeSec", "HX3 On Time (sec)", K::Integer},
    {19, "CalibrationRecords.SoftwareVersion", "HX3 Software Version", K::Integer},
    {20, "CalibrationRecords.FirmwareVersion", "HX3 Firmware Version", K::Integer},
    {21, "CalibrationRecords.ProbeID", "Probe Type", K::Integer},
    {22, "CalibrationRecords.ProbeSerialNo", "Probe Serial #", K::Text},
    {23, "CalibrationRecords.CalStdSerialNo", "Cal. Std. Serial #", K::Text},
    {24, "InspMain.PSIInspectorNumber", "Inspector PSI#", K::Text},
    {25, "ShopInfo.RIN", "Shop RIN#", K::Text},
    {26, "ShopInfo.ShopCode", "Shop Code", K::Text},
    {27, "Customers.Address", "C. Address", K::Text},
    {28, "Customers.City", "C. City", K::Text},
    {29, "Customers.State", "C. State", K::Text},
    {30, "Customers.ZipCode", "C. Zip", K::Text},
    {31, "Customers.Phone", "C. Phone", K::Text},
    {32, "Customers.Certification", "C. Cert#", K::Text},
    {33, "Customers.Email", "C. Email", K::Text},
    {34, "InspectionRecords.Volume", "Volume", K::Text},
    {35, "InspectionRecords.Market", "Market", K::Text},
    {36, "InspectionRecords.Color", "Color", K::Text},
    {37, "InspectionRecords.WorkingPressure", "Working Pressure", K::Text},
    {38, "InspectionRecords.Material", "Material", K::Text},
    {39, "InspectionRecords.Valve", "Valve", K::Text},
    {40, "InspectionRecords.Gas", "Gas", K::Text},
    {41, "InspectionRecords.Boot", "Boot", K::Bit},
    {42, "InspectionRecords.Backpack", "Backpack", K::Bit},
    {43, "InspectionRecords.ValveCover", "ValveCover", K::Bit},
    {44, "InspectionRecords.VisualInspectionResult", "Visual Inspection Result", K::Integer},
    {45, "HydroRecords.TestDate", "H. Date", K::DateTime},
    {46, "InspHydro.Name", "H. Tested By", K::Text},
    {47, "HydroRecords.TestDurationSEC", "H. TestDuration(sec)", K::Real},
    {48, "HydroRecords.SpecifiedPressure", "H. Specified Pressure", K::Real},
    {49, "HydroRecords.ActualPressure", "H. Actual Pressure", K::Real},
    {50, "HydroRecords.PressureUnits", "H. Units", K::Text},
    {51, "HydroRecords.REE", "H. REE", K::Real},
    {52, "HydroRecords.RejectPercPermExp", "H. Reject % Perm. Exp.", K::Real},
    {53, "HydroRecords.REESource", "H. REE Source", K::Text},
    {54, "HydroRecords.CodePlusStar", "H. Code", K::Text},
    {55, "HydroRecords.TotalExpCC", "H. Total Exp. (cc)", K::Real},
    {56, "HydroRecords.PermanentExpCC", "H. Permanent Exp. (cc)", K::Real},
    {57, "HydroRecords.Remarks", "H. Remarks", K::Text},
    {58, "HydroRecords.AvgWallStressCalc", "H. Avg/Max Wall Stress Calc.", K::Text},
    {59, "HydroRecords.ReTestOriginalDate", "H. Failure/Reject Date", K::DateTime},
    {60, "HydroRecords.ElasticExpCC", "H. Elastic Exp. (cc)", K::Real},
    {61, "HydroRecords.PercentPermanentExp", "H. % Permanent Exp.", K::Real},
    {62, "HydroRecords.DispositionCode", "H. Disposition", K::Text},
    {63, "InspectionRecords.Agency", "Regulatory Agency", K::Text},
    {64, "InspectionRecords.Size", "Size", K::Text},
    {65, "HydroRecords.CodePlus", "H. Plus", K::Integer},
    {66, "HydroRecords.CodeStar", "H. Star", K::Integer},
    {67, "InspectionRecords.CustomerTrackingNo", "C. Tracking No", K::Text},
}};

const QColor kGreen(0, 192, 0);
const QColor kRed(192, 0, 0);
const QColor kOlive(192, 192, 0);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

// Whether every wall-clock time of the day exists exactly once where the
// program runs (no daylight-saving change that day). Asked once per day and
// thread: a local-time QDateTime asks the C library for the time zone each
// time it is made, on glibc a file-system call, which made a list's dates the
// bulk of an export's time.
bool plainDay(const QDate &day)
{
    // The cache is per thread and is cleared entirely once it passes 20000 days, which bounds its
    // size.
    thread_local QHash<qint64, bool> known;
    const qint64 key = day.toJulianDay();
    if (const auto it = known.constFind(key); it != known.cend())
        return *it;
    if (known.size() > 20000)
        known.clear();
    const QDateTime start(day, QTime(0, 0));
    const QDateTime next(day.addDays(1), QTime(0, 0));
    // A day is plain when its midnight-to-midnight span is exactly 86,400,000 ms. A 23- or 25-hour
    // day is not, and its values take the general path.
    const bool plain =
        start.isValid() && next.isValid() && start.msecsTo(next) == qint64(86400) * 1000;
    known.insert(key, plain);
    return plain;
}

// Reads count decimal digits from position from, so "0705" gives 705. Any non-digit gives -1,
// which makes the QDate or QTime built from it invalid.
int digits(QStringView text, qsizetype from, qsizetype count)
{
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// The calendar day of a stored date-time, the same as
// CHelixorODBCDatabase::dateFromDb(value).date() (invalid where that is
// invalid). The embedded database's text form "yyyy-MM-dd HH:mm:ss" is read
// here directly; everything else goes the general way.
QDate storedDay(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // Only exactly 19 characters with '-' at 4 and 7, a space or 'T' at 10, and ':' at 13 and
        // 16 qualify. Fractional seconds or a zone suffix take the general path.
        if (text.size() == 19 && text[4] == u'-' && text[7] == u'-' &&
            (text[10] == u' ' || text[10] == u'T') && text[13] == u':' && text[16] == u':') {
            const QDate day(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
            const QTime time(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2));
            // The time is parsed only to be validated; the day is returned only when the day is
            // plain.
            if (digits(text, 0, 4) > 0 && day.isValid() && time.isValid() && plainDay(day))
                return day;
        }
    }
    const QDateTime dt = CHelixorODBCDatabase::dateFromDb(value);
    return dt.isValid() ? dt.date() : QDate();
}

QString valueText(const Column &c, const QVariant &value, const QLocale &dateLocale)
{
    // A null value gives an empty text for every kind.
    if (value.isNull())
        return {};
    switch (c.kind) {
    case Kind::Integer: {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (ok)
            return QString::number(v);
        // Some drivers hand decimals over as text.
        const double d = value.toDouble(&ok);
        return ok ? QString::number(d, 'f', 0) : value.toString();
    }
    case Kind::Real: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        // Column 49 shows whole numbers; every other real shows two decimals, so 3.14159 becomes
        // "3.14".
        return QString::number(d, 'f', c.id == 49 ? 0 : 2);
    }
    case Kind::Bit: {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (ok)
            return v != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    }
    // An unreadable date shows as a single space. Columns 0, 45 and 59 use the locale's short date
    // format; the other date columns show only month and year.
    case Kind::DateTime: {
        const QDate day = storedDay(value);
        if (!day.isValid())
            return QStringLiteral(" ");
        if (c.id == 0 || c.id == 45 || c.id == 59)
            return dateLocale.toString(day, QLocale::ShortFormat);
        return day.toString(QStringLiteral("MM/yyyy"));
    }
    case Kind::Text:
        return value.toString();
    }
    return value.toString();
}
} // namespace

// The assertion checks only in debug builds, so callers must pass a valid id.
const Column &column(int id)
{
    Q_ASSERT(isValidId(id));
    return kColumns[std::size_t(id)];
}

QString heading(int id, bool provincePostal)
{
    if (!isValidId(id))
        return {};
    // provincePostal changes only the headings of columns 29 and 30.
    if (provincePostal && id == 29)
        return QStringLiteral("C. Province");
    if (provincePostal && id == 30)
        return QStringLiteral("C. Postal Code");
    return QString::fromLatin1(column(id).heading);
}

QString expression(int id)
{
    return isValidId(id) ? QString::fromLatin1(column(id).expression) : QString();
}

QList<int> defaultSelection()
{
    // The default is listed in the grid's display order, not in id order.
    return {0, 2, 3, 7, 5, 1, 8, 4};
}

QList<int> parseSelection(const QString &text)
{
    QList<int> ids;
    QSet<int> seen;
    // "3, 3,x,2" gives [3, 2]: text that is not a number, out-of-range ids and repeated ids are
    // skipped. When nothing valid is left, the default selection is used.
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && isValidId(id) && !seen.contains(id)) {
            ids << id;
            seen.insert(id);
        }
    }
    return ids.isEmpty() ? defaultSelection() : ids;
}

QString formatSelection(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(u',');
}

QList<int> parseWidths(const QString &text)
{
    QList<int> widths;
    if (text.trimmed().isEmpty())
        return widths;
    // Empty parts are kept as entries so positions line up with the columns, so "120,,abc,80"
    // gives [120, -1, -1, 80]. Blank text gives an empty list.
    for (const QString &part : text.split(u',')) {
        bool ok = false;
        const int w = part.trimmed().toInt(&ok);
        widths << (ok && w >= 0 ? w : -1);
    }
    return widths;
}

QString formatWidths(const QList<int> &widths)
{
    // Widths use the same comma-joined form as a selection, so -1 entries are written back as
    // "-1".
    return formatSelection(widths);
}

QString cellText(int id, const QVariant &value, const QLocale &dateLocale)
{
    // An unknown id shows the raw value.
    if (!isValidId(id))
        return value.toString();
    const QString text = valueText(column(id), value, dateLocale);
    switch (id) {
    case 2:
        return text.toUpper();
    // For column 8 any text other than "1" or "2", including the empty text of a null, reads "Not
    // Determined".
    case 8:
        if (text == QLatin1String("1"))
            return QStringLiteral("Passed");
        if (text == QLatin1String("2"))
            return QStringLiteral("Failed");
        return QStringLiteral("Not Determined");
    case 44:
        if (text == QLatin1String("0"))
            return QStringLiteral("Passed");
        if (text == QLatin1String("1"))
            return QStringLiteral("Rejected");
        if (text == QLatin1String("2"))
            return QStringLiteral("Condemned");
        if (text == QLatin1String("4"))
            return QStringLiteral("N/A");
        return QStringLiteral("Not Set");
    // Column 62 folds two-letter codes into the letters A, B and C; a code not listed is shown
    // unchanged.
    case 62: {
        static const QStringList pass = {"PP", "PA", "AP", "AA"};
        static const QStringList fail = {"FP", "FA", "FF", "AF"};
        if (pass.contains(text))
            return QStringLiteral("A");
        if (fail.contains(text))
            return QStringLiteral("B");
        if (text == QLatin1String("PF"))
            return QStringLiteral("C");
        return text;
    }
    case 65:
    case 66:
        // A hydro record without the column set says nothing either way.
        if (text.isEmpty())
            return text;
        return text == QLatin1String("0") ? QStringLiteral("No") : QStringLiteral("Yes");
    // A zero REE reads "0.00" after formatting, so the raw value is tested as well as the text.
    case 51: {
        // A zero REE means none was entered; it reads "0.00" once formatted.
        bool ok = false;
        const double ree = value.toDouble(&ok);
        if (text.isEmpty() || text == QLatin1String("0.0") || (ok && ree == 0.0))
            return QStringLiteral("N/A");
        return text;
    }
    }
    return text;
}

// The colours are keyed on the words cellText produces. Columns other than 8 and 44 get a
// default-constructed, invalid QColor.
QColor cellColour(int id, const QString &text)
{
    if (id == 8) {
        if (text == QLatin1String("Passed"))
            return kGreen;
        if (text == QLatin1String("Failed"))
            return kRed;
        return kWhite;
    }
    if (id == 44) {
        if (text == QLatin1String("Passed"))
            return kGreen;
        if (text == QLatin1String("Rejected"))
            return kOlive;
        if (text == QLatin1String("Condemned"))
            return kRed;
        return kBlack;
    }
    return {};
}

} // namespace helixor::ReportColumns
