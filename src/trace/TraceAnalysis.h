#pragma once

#include <QString>

namespace helixor
{

class CAngularTrace;
class CCalibrationResult;
class Prompter;

// What the inspection analysis found; the document applies it (appends the
// comments, fails the inspection, repaints).
struct InspectionAnalysis {
    // False when the calibration standard could not be validated, or the
    // inspection trace held too many indications to group: the message was
    // shown and nothing is to be changed on the inspection.
    bool analysed = false;
    int crackCount = 0;
    // Text to append to the inspection's comments.
    QString comments;
    // True when cracks were found on an alloy whose findings fail the
    // inspection (every class but 1 and 3).
    bool failInspection = false;
};

// The outcome in one word, for scripts and the command line: "pass", "fail",
// "questionable" (cracks on an alloy whose findings do not fail the
// inspection) or "not analysed".
QString VerdictText(const InspectionAnalysis &analysis);

// Checks the calibration standard recording, then finds and groups the
// indications of the inspection recording against it. calibrationResult is
// refreshed from the calibration trace on the way.
InspectionAnalysis AnalyzeInspection(CAngularTrace &inspection, CAngularTrace &calibration,
                                     CCalibrationResult &calibrationResult, int alloyClass,
                                     Prompter &prompter);

// The diagnostic "F&ind Indications" command on one trace: calibration-mode
// detection and grouping, the count message, and the crack lines to append
// to the comments.
struct IndicationSearch {
    int indications = 0;
    int groups = 0;
    QString comments;
};
IndicationSearch FindIndicationsCommand(CAngularTrace &trace, int alloyClass, int calibrationHeight,
                                        Prompter &prompter);

} // namespace helixor
