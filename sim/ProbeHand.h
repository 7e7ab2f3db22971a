#pragma once

#include "ThreadModel.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

namespace helixor::sim
{

// What the probe is in: free air, the calibration ring or a cylinder neck,
// each a thread of some turns with its cracks.
struct Workpiece {
    enum class Kind { Air, Ring, Cylinder };
    Kind kind = Kind::Air;
    int threadTurns = 0;
    QList<Crack> cracks;

    static QByteArray kindName(Kind kind);
};

// Where the probe is at one moment. In a thread the probe advances one turn
// of thread per revolution, so its angle and its depth move together; depth 0
// is the start of the thread, and at a whole depth the angle is 0.
struct ProbePose {
    double angleDeg = 0.0;   // 0 <= angle < 360
    double depthTurns = 0.0; // along the thread, in turns
};

// The operator's hand on the simulated probe: it puts the probe into air, the
// ring or a cylinder and turns it as the control channel tells it. Its motion
// follows those commands and the clock, not the sample stream, so whatever the
// program does meanwhile (reading a page, restarting the stream) the probe is
// where the hand left it.
//
// A control line is a program: commands separated by ';', carried out one
// after the other; a new line replaces whatever the hand was doing.
//   air | ring | cylinder [CRACK...]   put the probe there (first in a line)
//   in [RPM] | out [RPM]               thread all the way in, or out
//   turn RPM [TURNS]                   turn; in a thread that moves along it
//   stop                               stop where it is
//   status                             report (alone on its line)
class ProbeHand
{
public:
    // Out: one turn before the thread's start. All the way in: one turn past
    // its end. Both read as off the thread.
    static constexpr double kOutDepth = -1.0;
    static constexpr double kBeyondEndTurns = 1.0;
    static constexpr double kDefaultRpm = 60.0;
    static constexpr double kMaxRpm = 600.0;
    static constexpr int kMaxLineLength = 1024;

    ProbeHand(Workpiece ring, int cylinderTurns);

    // Carries out one control line received at nowMs; returns the reply
    // ("ok", "error TEXT" or the status line), without a line end.
    QByteArray execute(const QByteArray &line, qint64 nowMs);

    ProbePose poseAt(double ms) const;
    const Workpiece &workpiece() const { return m_workpiece; }
    bool movingAt(double ms) const;
    QByteArray status(double ms) const;

private:
    enum class MotionKind { In, Out, Turn };
    struct Segment {
        MotionKind kind = MotionKind::Turn;
        double startMs = 0.0;
        double endMs = 0.0;       // infinity for an endless turn
        double rpm = 0.0;         // signed: positive threads in
        double revolutions = 0.0; // signed, the whole motion; infinite for an endless turn
        bool inThread = false;    // the thread carries the probe along
        ProbePose from;
    };

    bool parseProgram(const QByteArray &line, qint64 nowMs, QString &error);
    ProbePose advance(const Segment &s, double ms) const;
    static ProbePose endPose(const Segment &s);
    // The segment under way at ms, or null when the hand is still.
    const Segment *segmentAt(double ms) const;

    Workpiece m_ring;
    int m_cylinderTurns;
    Workpiece m_workpiece;
    ProbePose m_restPose; // where the current program started
    double m_programStartMs = 0.0;
    std::vector<Segment> m_program;
};

} // namespace helixor::sim
