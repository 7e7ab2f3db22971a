#pragma once

#include <QByteArray>
#include <QString>

namespace helixor
{

// Where the simulated operator's hand holds the probe, as the simulator
// reports it on its control socket.
struct ProbeStatus {
    enum class Place { Air, Ring, Cylinder };
    enum class Motion { None, In, Out, Turn };

    bool valid = false;
    Place place = Place::Air;
    double depthTurns = 0.0; // along the thread from its mouth
    int threadTurns = 0;
    double angleDeg = 0.0;
    double rpm = 0.0;
    bool moving = false;
    Motion motion = Motion::None;
    int step = 0;  // the motion under way, from 1
    int steps = 0; // motions in the hand's current program

    // "status place=ring depth=3.250 turns=10 angle=90.0 rpm=60 moving=1
    // motion=in step=1/2"; an invalid status for anything else.
    static ProbeStatus parse(const QByteArray &line);

    // Off the thread at the mouth's side (out), or past its end (all the way in).
    bool isOut() const { return place != Place::Air && depthTurns < 0.0; }
    bool isAllTheWayIn() const { return place != Place::Air && depthTurns >= threadTurns; }
};

} // namespace helixor
