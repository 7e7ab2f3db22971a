/*
 * Formats the File Information box: versions as dotted digits, on-time as days plus a clock time,
 * and six labelled lines built from the document fields.
 */
#include "document/FileInformation.h"

#include "document/DocumentFields.h"

#include <QLocale>

#include <cmath>

namespace helixor::FileInformation
{

QString versionText(int v)
{
    const auto digit = [v](int divisor) { return QString::number(std::abs(v / divisor % 10)); };
    return digit(1000) + QLatin1Char('.') + digit(100) + QLatin1Char('.') + digit(10) +
           QLatin1Char('.') + digit(1);
}

QString onTimeText(const TimeSpan &span)
{
    const double seconds = span.isValid() ? span.totalSeconds() : 0.0;
    // Rounds to the nearest second. Non-finite spans, spans beyond 9e15 seconds and invalid spans
    // all count as zero.
    const qint64 total = std::isfinite(seconds) && std::fabs(seconds) < 9.0e15
                             ? qint64(std::floor(seconds + 0.5))
                             : 0;
    const qint64 days = total / 86400;
    // Days keep the sign while the clock part is taken as absolute. Example: 90061 seconds gives
    // "Days: 1, Hours: 01:01:01".
    const qint64 rest = std::llabs(total % 86400);
    return QStringLiteral("Days: %1, Hours: %2:%3:%4")
        .arg(days)
        .arg(rest / 3600, 2, 10, QLatin1Char('0'))
        .arg(rest / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(rest % 60, 2, 10, QLatin1Char('0'));
}

QStringList lines(const DocumentFields &f)
{
    QString factory;
    // Only the date part is compared, so any time of day on the not-programmed date hides the
    // value. The line is then empty, but the list still has six entries.
    if (!(f.factoryCalibrationDate.datePart() == DocumentFields::notProgrammedCalibrationDate()))
        factory = QStringLiteral("Helixor Factory Calibration Date: ") +
                  QLocale().toString(f.factoryCalibrationDate.date(), QLocale::ShortFormat);
    return {QStringLiteral("Software Version: ") + versionText(f.softwareVersion),
            QStringLiteral("Firmware Version: ") + versionText(f.firmwareVersion),
            QStringLiteral("Helixor On Time: ") + onTimeText(f.unitOnTime),
            QStringLiteral("Calibrated By: ") + f.calibratedByName,
            QStringLiteral("Inspected By: ") + f.inspectorName,
            factory};
}

} // namespace helixor::FileInformation
