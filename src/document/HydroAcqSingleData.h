#pragma once

#include <QVector>

namespace helixor
{

class ArchiveReader;
class ArchiveWriter;

// One sample of a hydrostatic test.
struct CHydroAcqSingleDataNode {
    double time = 0.0;      // seconds since the test started
    double pressure = 0.0;  // psi
    double expansion = 0.0; // cc
    qint32 stable = 0;      // 1 when the reading was stable

    friend bool operator==(const CHydroAcqSingleDataNode &,
                           const CHydroAcqSingleDataNode &) = default;
};

// The samples of the hydrostatic test carried by an inspection.
class CHydroAcqSingleData
{
public:
    QVector<CHydroAcqSingleDataNode> samples;

    void clear() { samples.clear(); }
    void write(ArchiveWriter &ar) const;
    // Replaces the samples; false (samples unchanged) on a format error.
    bool read(ArchiveReader &ar);

    friend bool operator==(const CHydroAcqSingleData &, const CHydroAcqSingleData &) = default;
};

} // namespace helixor
