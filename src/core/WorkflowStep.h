#pragma once

namespace helixor
{

// The steps of the inspector's work that ask something of the hand on the
// probe. Front ends report them as the user reaches them; whoever holds the
// probe for the user (the simulated operator's hand) follows them.
enum class WorkflowStep {
    PositionCalibration, // calibration page 2: turn the probe for the sensor's range
    ThreadIntoStandard,  // page 3: thread the probe all the way into the ring
    RecordStandard,      // page 4: thread it out over the ring's crack, recording
    CalibrationEnded,    // the wizard has closed (finished or cancelled)
    RecordingStarted,    // Start Recording succeeded: one pass through the cylinder
    RecordingStopped,    // Stop Recording
};

} // namespace helixor
