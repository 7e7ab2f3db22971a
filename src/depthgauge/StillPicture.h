#pragma once

#include <QImage>
#include <QString>

namespace helixor
{

// A still picture of the video probe saved as JPEG. The file is written
// beside the target and renamed over it, so a failed save leaves what was
// there. False with the reason in error.
bool saveStillPicture(const QImage &image, const QString &path, QString &error, int quality = 90);

} // namespace helixor
