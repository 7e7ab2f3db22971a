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

    enum Type { Depth = 0, VideoPosition = 1 };

    bool hasPicture() const { return !jpegPicture.isEmpty(); }

    // "%.3fin", or "%.2fmm" of the value x 25.4 for units 1.
    QString depthText() const;
    // The depth field of the measurement window: "%.3f", or "%.2f" in mm.
    QString numberText() const;
    // A video position: "%.0f°".
    QString positionText() const;

    static QString conditionName(int condition); // "Unknown" outside the table
    static QString locationName(int location);
    static constexpr int kConditions = 5;
    static constexpr int kLocations = 3;

    friend bool operator==(const CKTMeasurement &, const CKTMeasurement &) = default;
};

class CKTMeasurementList
{
public:
    QVector<CKTMeasurement> entries;

    void clear() { entries.clear(); }
    bool isEmpty() const { return entries.isEmpty(); }
    int size() const { return int(entries.size()); }
    void append(const CKTMeasurement &m) { entries.append(m); }
    // False when the row does not exist.
    bool removeAt(int row);

    // Grouped by condition, then location; the inspection form's internal page.
    QString depthSummary() const;
    // Every position in list order; the form's threading page.
    QString positionSummary() const;

    void write(ArchiveWriter &ar) const;
    // Replaces the entries; false (entries unchanged) on a format error.
    bool read(ArchiveReader &ar);

    friend bool operator==(const CKTMeasurementList &, const CKTMeasurementList &) = default;
};

} // namespace helixor
