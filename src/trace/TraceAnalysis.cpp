/*
 * Runs the two analysis commands over traces and turns their results into user text.
 * AnalyzeInspection evaluates the calibration trace first. Then, under the inspection trace's
 * lock, it finds indications against the calibration result, groups them into cracks, and writes a
 * summary plus one line per crack. FindIndicationsCommand does the same in calibration mode on a
 * single trace. Both report problems through the Prompter and stop early, and VerdictText
 * condenses an InspectionAnalysis to one word.
 */
#include "trace/TraceAnalysis.h"

#include "core/AlloyClass.h"
#include "core/Prompter.h"
#include "trace/AngularTrace.h"

namespace helixor
{

QString VerdictText(const InspectionAnalysis &a)
{
    // The checks run in this order so that failure outranks the crack count; a result that was not
    // analysed never has failInspection set.
    if (!a.analysed)
        return QStringLiteral("not analysed");
    if (a.failInspection)
        return QStringLiteral("fail");
    return a.crackCount > 0 ? QStringLiteral("questionable") : QStringLiteral("pass");
}

InspectionAnalysis AnalyzeInspection(CAngularTrace &inspection, CAngularTrace &calibration,
                                     CCalibrationResult &calibrationResult, int alloyClass,
                                     Prompter &prompter)
{
    InspectionAnalysis out;
    // calibrationResult is filled here and read by FindIndications below, so this call must come
    // first.
    if (!calibration.EvaluateCalibration(calibrationResult, alloyClass, prompter)) {
        prompter.showMessage(QStringLiteral("Could not validate calibration standard, please make "
                                            "sure that this file contains valid calibration "
                                            "standard data."),
                             Prompter::Icon::Warning);
        return out;
    }

    // The lock is held until return, covering detection, grouping and the reading of Cracks() for
    // the comment lines.
    std::lock_guard lock(inspection.Mutex());
    const int chain = CAngularTrace::MinimumChain(alloyClass);
    inspection.FindIndications(false, &calibrationResult, alloyClass, prompter);
    // A negative count means too many indications to group; out is returned with analysed still
    // false.
    const int cracks = inspection.GroupIndications(chain);
    if (cracks < 0) {
        prompter.showMessage(CAngularTrace::TooManyIndicationsMessage(), Prompter::Icon::Warning);
        return out;
    }

    const char *format;
    // Alloy 6061 classes report questionable features rather than cracks. Singular or plural
    // wording follows the crack count.
    if (isAlloy6061(alloyClass)) {
        format = cracks == 1 ? "Analysis Results: Found %d questionable feature in recorded data "
                               "that is longer than %d thread.\r\n"
                             : "Analysis Results: Found %d questionable features in recorded data "
                               "that are longer than %d thread.\r\n";
    } else {
        format = cracks == 1 ? "Analysis Results: Found %d crack in recorded data that is longer "
                               "than %d thread.\r\n"
                             : "Analysis Results: Found %d cracks in recorded data that are longer "
                               "than %d thread.\r\n";
    }
    // chain - 1 is the number of threads a group must exceed: a minimum chain of 3 prints "longer
    // than 2 thread".
    out.comments = QString::asprintf(format, cracks, chain - 1);
    for (const CDetectedCrack &crack : inspection.Cracks())
        out.comments += CAngularTrace::CrackText(crack, calibrationResult.height);
    out.comments += QStringLiteral(
        "Please verify analysis accuracy by viewing results and performing visual inspection.\r\n");

    out.analysed = true;
    out.crackCount = cracks;
    // Findings on 6061 classes never fail the inspection; VerdictText then reports them as
    // questionable.
    out.failInspection = cracks > 0 && !isAlloy6061(alloyClass);
    return out;
}

IndicationSearch FindIndicationsCommand(CAngularTrace &trace, int alloyClass, int calibrationHeight,
                                        Prompter &prompter)
{
    std::lock_guard lock(trace.Mutex());
    IndicationSearch out;
    // No calibration result is passed, so the thresholds come from the trace's own spread.
    out.indications = trace.FindIndications(true, nullptr, alloyClass, prompter);
    out.groups = trace.GroupIndications(CAngularTrace::MinimumChain(alloyClass));
    if (out.groups < 0) {
        // Reset to 0 so the caller never sees the negative marker.
        out.groups = 0;
        prompter.showMessage(CAngularTrace::TooManyIndicationsMessage(), Prompter::Icon::Warning);
        return out;
    }
    // Singular or plural wording follows the group count only.
    prompter.showMessage(QString::asprintf(out.groups == 1 ? "Found %d peaks in %d group."
                                                           : "Found %d peaks in %d groups.",
                                           out.indications, out.groups),
                         Prompter::Icon::Information);
    for (const CDetectedCrack &crack : trace.Cracks())
        out.comments += CAngularTrace::CrackText(crack, calibrationHeight);
    return out;
}

} // namespace helixor
