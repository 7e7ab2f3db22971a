#pragma once

#include <QString>
#include <QStringList>

namespace helixor
{

class ArchiveReader;
class ArchiveWriter;
class CAngularTrace;
class CAccelerometer;
class CCalibrationResult;
class CFrequencySweepData;

// Data file records of the trace classes. Writers return false when the coded
// samples or picture would not decode to the same values (the save must then
// stop); readers return false on a format error, with the reason in the
// archive, and may leave the target partly filled: callers read into a fresh
// object and take it over only on success.
namespace TraceRecords
{

constexpr int TraceVersion = 8;

// Shown when coded data does not survive the round trip.
QString encodeFailureMessage();

bool writeTrace(ArchiveWriter &ar, const CAngularTrace &trace);
// Messages to show once the file is read (old versions 4 and 5) are appended
// to warnings.
bool readTrace(ArchiveReader &ar, CAngularTrace &trace, QStringList &warnings);

void writeCalibrationResult(ArchiveWriter &ar, const CCalibrationResult &result);
bool readCalibrationResult(ArchiveReader &ar, CCalibrationResult &result);

void writeFrequencySweep(ArchiveWriter &ar, const CFrequencySweepData &sweep);
bool readFrequencySweep(ArchiveReader &ar, CFrequencySweepData &sweep);

bool writeAccelerometer(ArchiveWriter &ar, const CAccelerometer &record);
bool readAccelerometer(ArchiveReader &ar, CAccelerometer &record);

// The object list of old files, read and dropped.
bool skipTraceNodeList(ArchiveReader &ar);

} // namespace TraceRecords
} // namespace helixor
