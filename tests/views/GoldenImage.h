/*
 * Lets the view tests compare a drawn picture against a stored PNG: goldenDir finds the folder
 * from HELIXOR_SOURCE_DIR or the current directory, and compareGolden either rewrites the file or
 * compares the two images pixel by pixel in RGB32. A pixel counts as different when any one of
 * red, green or blue is off by more than channelTolerance. The check fails only when the share of
 * such pixels exceeds allowedFraction, and in that case the actual picture is saved to the
 * temporary folder for inspection.
 */
#pragma once

// Golden pictures: compared with a tolerance so that anti-aliasing and font
// hinting differences do not fail a test, rewritten when
// HELIXOR_UPDATE_GOLDEN=1 is set.

#include <QDir>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <cstdlib>

namespace helixor::testing
{

inline QString goldenDir()
{
    return qEnvironmentVariable("HELIXOR_SOURCE_DIR", QStringLiteral(".")) +
           QStringLiteral("/tests/views/golden");
}

// Empty when the picture matches (or was rewritten); otherwise why not.
inline QString compareGolden(const QImage &actual, const QString &name, int channelTolerance = 64,
                             double allowedFraction = 0.01)
{
    const QString path = goldenDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    // In update mode nothing is compared; failing to save is the only error that can be reported.
    if (qEnvironmentVariableIntValue("HELIXOR_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(goldenDir());
        return actual.save(path) ? QString() : QStringLiteral("cannot write ") + path;
    }
    QImage expected(path);
    if (expected.isNull())
        return QStringLiteral("no golden picture ") + path +
               QStringLiteral(" (run with HELIXOR_UPDATE_GOLDEN=1)");
    // Both images are converted to RGB32, so format and alpha differences do not count and each
    // scan line can be read as QRgb values.
    expected = expected.convertToFormat(QImage::Format_RGB32);
    const QImage got = actual.convertToFormat(QImage::Format_RGB32);
    if (expected.size() != got.size())
        return QStringLiteral("size differs");
    qint64 differing = 0;
    for (int y = 0; y < got.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(got.constScanLine(y));
        const QRgb *b = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < got.width(); ++x) {
            if (std::abs(qRed(a[x]) - qRed(b[x])) > channelTolerance ||
                std::abs(qGreen(a[x]) - qGreen(b[x])) > channelTolerance ||
                std::abs(qBlue(a[x]) - qBlue(b[x])) > channelTolerance)
                ++differing;
        }
    }
    // A 160 by 120 picture has 19200 pixels; at 0.01, 192 differing pixels still pass and 193
    // fail.
    const double fraction = double(differing) / (double(got.width()) * got.height());
    if (fraction > allowedFraction) {
        // The actual picture is written as name-actual.png so it can be set beside the golden one.
        actual.save(QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral("-actual.png"));
        return QStringLiteral("%1: %2 % of pixels differ").arg(name).arg(fraction * 100, 0, 'f', 2);
    }
    return QString();
}

} // namespace helixor::testing
