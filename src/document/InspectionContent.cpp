/*
 * Copies or hands over an inspection's whole content: copyFrom duplicates both traces through
 * CopyFrom, which can fail, while takeFrom exchanges them; both then share copyAllButTracesFrom
 * for everything else.
 */
#include "document/InspectionContent.h"

#include "core/Prompter.h"

namespace helixor
{

bool InspectionContent::copyFrom(const InspectionContent &other, Prompter &prompter)
{
    if (this == &other)
        return true;
    // A failed trace copy returns before the rest is copied, so the fields and records keep their
    // old values; when only the second copy fails, the first trace is already copied.
    if (!inspectionTrace.CopyFrom(other.inspectionTrace, prompter) ||
        !calibrationTrace.CopyFrom(other.calibrationTrace, prompter))
        return false;
    copyAllButTracesFrom(other);
    return true;
}

void InspectionContent::copyAllButTracesFrom(const InspectionContent &other)
{
    fields = other.fields;
    probePosition.CopyFrom(other.probePosition);
    frequencySweep = other.frequencySweep;
    calibrationResult = other.calibrationResult;
    depthGaugeCalibrationResult = other.depthGaugeCalibrationResult;
    inspectionForm = other.inspectionForm;
    hydroSamples = other.hydroSamples;
    depthMeasurementsA = other.depthMeasurementsA;
    depthMeasurementsB = other.depthMeasurementsB;
    depthMeasurementsC = other.depthMeasurementsC;
}

void InspectionContent::takeFrom(InspectionContent &other)
{
    if (this == &other)
        return;
    inspectionTrace.TakeFrom(other.inspectionTrace);
    calibrationTrace.TakeFrom(other.calibrationTrace);
    copyAllButTracesFrom(other);
}

} // namespace helixor
