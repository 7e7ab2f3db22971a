#pragma once

#include "trace/CalibrationResult.h"

#include <QString>
#include <QStringList>

namespace helixor
{

// A failed position-sensor calibration as the user is shown it: the reason,
// the ranges the sensor covered, and which picture explains the fault.
struct PositionRangeReport {
    enum class Picture {
        None,
        Disconnected, // the probe cable and its connector
        Magnetic,     // the magnetic probe and what disturbs it
    };

    QString message;
    int minimumX = 0;
    int maximumX = 0;
    int minimumY = 0;
    int maximumY = 0;
    int probeType = 0;

    // The report of a range check on the ranges a calibration result keeps.
    static PositionRangeReport fromResult(const QString &message, const CCalibrationResult &r,
                                          int probeType)
    {
        return {message, r.minimumX, r.maximumX, r.minimumY, r.maximumY, probeType};
    }

    // Any bound below 10 means no sensor answered; a magnetic probe (type 3)
    // gets its own picture; other probes none.
    Picture picture() const;
    // "X Axis Min/Max: %d, %d", "X Range: %d", "Y Axis Min/Max: %d, %d", "Y Range: %d".
    QStringList figureLines() const;
    // The message and the figures as one text, for a plain message box.
    QString fullText() const;
};

} // namespace helixor
