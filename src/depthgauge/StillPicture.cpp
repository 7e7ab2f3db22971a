/*
 * Writes a picture as JPEG through QSaveFile, so the target is replaced only when the commit
 * succeeds. Each failure returns false and puts a reason in error; error is cleared on entry.
 */
#include "depthgauge/StillPicture.h"

#include <QImageWriter>
#include <QSaveFile>

namespace helixor
{

bool saveStillPicture(const QImage &image, const QString &path, QString &error, int quality)
{
    error.clear();
    if (image.isNull()) {
        error = QStringLiteral("there is no picture to save");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(quality);
    // The image is converted to 24-bit RGB before writing, which drops any alpha channel.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) {
        error = writer.errorString();
        // Cancelling the write makes the commit discard the temporary file, so the existing file
        // is kept.
        file.cancelWriting();
        return false;
    }
    // The commit replaces the target, and it can still fail at this last step.
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace helixor
