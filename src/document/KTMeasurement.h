#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace helixor
{

class ArchiveReader;
class ArchiveWriter;

// A depth-gauge measurement or a video probe position. The picture is kept as
// the JPEG bytes the file holds, so that a load and save changes nothing.
struct CKTMeasurement {
    double value = 0.0; // inches, or degrees for a video position
    qint32 units = 0;   // 0 inches, 1 millimetres
    QString description;
    QByteArray jpegPicture; // empty: no picture
    qint32 condition = 0;
    qint32 location = 0;
    qint32 type = 0; // 0 depth measurement, 1 video position

    bool hasPicture() const { return !jpegPicture.isEmpty(); }

    friend bool operator==(const CKTMeasurement &, const CKTMeasurement &) = default;
};

class CKTMeasurementList
{
public:
    QVector<CKTMeasurement> entries;

    void clear() { entries.clear(); }
    void write(ArchiveWriter &ar) const;
    // Replaces the entries; false (entries unchanged) on a format error.
    bool read(ArchiveReader &ar);

    friend bool operator==(const CKTMeasurementList &, const CKTMeasurementList &) = default;
};

} // namespace helixor
