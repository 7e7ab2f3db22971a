#pragma once

#include "core/FrequencySweepData.h"
#include "document/DocumentFields.h"
#include "document/HydroAcqSingleData.h"
#include "document/KTMeasurement.h"
#include "document/PSIFormData.h"
#include "trace/Accelerometer.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"

namespace helixor
{

class Prompter;

// Everything an inspection data file holds. The document owns one; the data
// file reader fills a fresh one, which the document copies only once the whole
// file was read, so a failed load changes nothing.
class InspectionContent
{
public:
    InspectionContent() = default;
    InspectionContent(const InspectionContent &) = delete;
    InspectionContent &operator=(const InspectionContent &) = delete;

    DocumentFields fields;
    CAngularTrace inspectionTrace;
    CAngularTrace calibrationTrace;
    CAccelerometer probePosition;
    CFrequencySweepData frequencySweep;
    CCalibrationResult calibrationResult;
    CCalibrationResult depthGaugeCalibrationResult;
    CPSIFormData inspectionForm;
    CHydroAcqSingleData hydroSamples;
    CKTMeasurementList depthMeasurementsA;
    CKTMeasurementList depthMeasurementsB;
    CKTMeasurementList depthMeasurementsC;

    // Clearing gives the traces the recording capacity again (false only for
    // the scratch content files are read into).
    bool restoreCapacityOnClear = true;

    // Takes every value of other. False (with the allocation message shown)
    // when a trace could not be allocated.
    bool copyFrom(const InspectionContent &other, Prompter &prompter);
    // Takes every value of other as copyFrom does, but exchanges the trace
    // arrays instead of copying them: other's traces are left with this
    // content's old ones (a scratch content that files are read into).
    void takeFrom(InspectionContent &other);

private:
    // Every value but the two traces, for copyFrom and takeFrom alike.
    void copyAllButTracesFrom(const InspectionContent &other);
};

} // namespace helixor
