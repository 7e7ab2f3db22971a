/*
 * Turns workflow steps and the user's commands into ';'-separated programs for the simulated hand,
 * handed to the Sender, and turns a parsed ProbeStatus back into plain sentences. It keeps its own
 * record of where its last program put the probe (m_place, m_placedCylinder), so a following step
 * can skip placing the probe again. stepEntered, setFollowSteps and setCylinder send programs;
 * describe and nextAction only read the guide's state and the status given.
 */
#include "simulation/ProbeGuide.h"

#include <algorithm>
#include <cmath>

namespace helixor
{

namespace
{

QByteArray rpmText(int rpm)
{
    // Plain decimal, with a minus sign kept for negative values, e.g. 120 gives "120".
    return QByteArray::number(rpm);
}

} // namespace

ProbeGuide::ProbeGuide(Sender send) : m_send(std::move(send)) {}

void ProbeGuide::send(const QByteArray &program)
{
    // Without a sender, programs are dropped, but callers still update m_place as if they had been
    // sent.
    if (m_send)
        m_send(program);
}

QByteArray ProbeGuide::cylinderPlacement() const
{
    // The cracked cylinder carries the simulator's crack form after the word; the clean one is the
    // bare word.
    return m_cylinder == Cylinder::Cracked ? "cylinder " + crackedCylinderCracks()
                                           : QByteArray("cylinder");
}

void ProbeGuide::setFollowSteps(bool on)
{
    // Setting the same value does nothing, so switching following on twice does not resend the
    // step's program.
    if (m_follow == on)
        return;
    m_follow = on;
    // Switching on replays the current step; switching off sends nothing and leaves the hand as it
    // is.
    if (m_follow)
        follow();
}

void ProbeGuide::setCylinder(Cylinder cylinder)
{
    if (m_cylinder == cylinder)
        return;
    m_cylinder = cylinder;
    // During a recording the probe is not moved; the new choice takes effect at the next
    // placement.
    if (m_follow && !m_recording) {
        send(cylinderPlacement() + "; in " + rpmText(kThreadInRpm));
        m_place = ProbeStatus::Place::Cylinder;
        m_placedCylinder = m_cylinder;
    }
}

void ProbeGuide::stepEntered(WorkflowStep step)
{
    m_step = step;
    // Any step other than RecordingStarted clears the recording flag.
    m_recording = step == WorkflowStep::RecordingStarted;
    if (m_follow)
        follow();
}

void ProbeGuide::follow()
{
    // Until a step has been entered there is nothing to follow.
    if (!m_step)
        return;
    const QByteArray in = "in " + rpmText(kThreadInRpm);
    const QByteArray recordOut = "out " + rpmText(kRecordRpm);
    // Based on the guide's own record of its last program, not on the reported status. It is used
    // only by RecordingStarted, to skip re-placing a probe that is already in the chosen cylinder.
    const bool inChosenCylinder =
        m_place == ProbeStatus::Place::Cylinder && m_placedCylinder == m_cylinder;
    switch (*m_step) {
    case WorkflowStep::PositionCalibration:
        // Two slow turns counter-clockwise sweep the sensor through its range.
        send("air; turn -" + rpmText(kSensorTurnRpm) + " 2");
        // Air is recorded as the probe's place, so later ring steps place it in the ring first.
        m_place = ProbeStatus::Place::Air;
        return;
    case WorkflowStep::ThreadIntoStandard:
        // The program is "ring; in 120": place the probe in the ring, then thread it in.
        send("ring; " + in);
        m_place = ProbeStatus::Place::Ring;
        return;
    case WorkflowStep::RecordStandard:
        // From all the way in, out over the ring's crack; a probe that is
        // not in the ring yet is threaded in first.
        send((m_place == ProbeStatus::Place::Ring ? in : "ring; " + in) + "; " + recordOut);
        m_place = ProbeStatus::Place::Ring;
        return;
    case WorkflowStep::CalibrationEnded:
    case WorkflowStep::RecordingStopped:
        // The two steps share a label, but RecordingStopped only halts the hand where the
        // recording left it. CalibrationEnded places the probe in the chosen cylinder and threads
        // it in.
        if (*m_step == WorkflowStep::RecordingStopped) {
            send("stop");
            return;
        }
        send(cylinderPlacement() + "; " + in);
        m_place = ProbeStatus::Place::Cylinder;
        m_placedCylinder = m_cylinder;
        return;
    case WorkflowStep::RecordingStarted:
        // After CalibrationEnded left the probe in the chosen cylinder, this sends "in 120; out
        // 60". If the cylinder has changed since, the placement is sent first.
        send((inChosenCylinder ? in : cylinderPlacement() + "; " + in) + "; " + recordOut);
        m_place = ProbeStatus::Place::Cylinder;
        m_placedCylinder = m_cylinder;
        return;
    }
}

void ProbeGuide::putIntoAir()
{
    send("air");
    m_place = ProbeStatus::Place::Air;
}

void ProbeGuide::putIntoRing()
{
    send("ring");
    m_place = ProbeStatus::Place::Ring;
}

void ProbeGuide::putIntoCylinder()
{
    send(cylinderPlacement());
    m_place = ProbeStatus::Place::Cylinder;
    m_placedCylinder = m_cylinder;
}

void ProbeGuide::threadIn(int rpm)
{
    // The sign is dropped, so the direction comes only from the command word: threadIn(-60) sends
    // "in 60".
    send("in " + rpmText(std::abs(rpm)));
}

void ProbeGuide::threadOut(int rpm)
{
    send("out " + rpmText(std::abs(rpm)));
}

void ProbeGuide::turn(int rpm)
{
    // The sign is kept here; a negative speed turns the other way.
    send("turn " + rpmText(rpm));
}

void ProbeGuide::stop()
{
    send("stop");
}

QString ProbeGuide::placeName(const ProbeStatus &status) const
{
    switch (status.place) {
    case ProbeStatus::Place::Ring:
        return QStringLiteral("the calibration ring");
    case ProbeStatus::Place::Cylinder:
        // Which cylinder comes from the guide's own record, since the status only says "cylinder".
        return m_placedCylinder == Cylinder::Cracked ? QStringLiteral("the cylinder with a crack")
                                                     : QStringLiteral("the clean cylinder");
    case ProbeStatus::Place::Air:
        break;
    }
    return QStringLiteral("free air");
}

QString ProbeGuide::describe(const ProbeStatus &status) const
{
    // An invalid status gets one fixed sentence and no next action.
    if (!status.valid)
        return QStringLiteral("The simulated probe does not answer.");
    const QString place = placeName(status);
    QString doing;
    if (status.place == ProbeStatus::Place::Air) {
        doing = status.moving ? QStringLiteral("Turning the probe slowly in free air.")
                              : QStringLiteral("The probe is held still in free air.");
    } else {
        QString where;
        if (status.isOut())
            where = QStringLiteral("out of the thread");
        else if (status.isAllTheWayIn())
            where = QStringLiteral("all the way in, past the thread");
        else
            where = QStringLiteral("on turn %1 of %2 of the thread")
                        .arg(int(std::floor(status.depthTurns)) + 1)
                        .arg(status.threadTurns);
        // A still probe is described as still, whatever its motion field says.
        switch (status.moving ? status.motion : ProbeStatus::Motion::None) {
        case ProbeStatus::Motion::In:
            doing = QStringLiteral("Threading the probe into %1, %2.").arg(place, where);
            break;
        case ProbeStatus::Motion::Out:
            doing = QStringLiteral("Threading the probe out of %1, %2.").arg(place, where);
            break;
        case ProbeStatus::Motion::Turn:
            doing = QStringLiteral("Turning the probe in %1, %2.").arg(place, where);
            break;
        case ProbeStatus::Motion::None:
            doing = status.isOut() ? QStringLiteral("The probe is out of %1.").arg(place)
                                   : QStringLiteral("The probe is in %1, %2.").arg(place, where);
            break;
        }
    }
    const QString next = nextAction(status);
    // The next action, when there is one, goes on a line of its own.
    return next.isEmpty() ? doing : doing + QLatin1Char('\n') + next;
}

QString ProbeGuide::nextAction(const ProbeStatus &status) const
{
    // What the user may do next is only known when the hand did what the
    // step asked.
    if (!m_follow || !m_step || status.moving)
        return QString();
    // Taken from the reported status, not from m_place, so the advice follows where the hand
    // really is.
    const bool inRing = status.place == ProbeStatus::Place::Ring;
    const bool inCylinder = status.place == ProbeStatus::Place::Cylinder;
    switch (*m_step) {
    case WorkflowStep::PositionCalibration:
        // Offered as soon as the hand is still, wherever the probe is.
        return QStringLiteral("Click Next in the Calibration Wizard.");
    case WorkflowStep::ThreadIntoStandard:
        // Offered only once the probe is past the ring's thread.
        return inRing && status.isAllTheWayIn()
                   ? QStringLiteral("Click Next in the Calibration Wizard.")
                   : QString();
    case WorkflowStep::RecordStandard:
        // Offered only once the recording pass has carried the probe out of the ring.
        return inRing && status.isOut() ? QStringLiteral("Click Finish in the Calibration Wizard.")
                                        : QString();
    case WorkflowStep::CalibrationEnded:
    case WorkflowStep::RecordingStopped:
        // After RecordingStopped the hand was only stopped, so this shows only when the probe
        // happens to be all the way in.
        return inCylinder && status.isAllTheWayIn()
                   ? QStringLiteral("Ready to record: fill in the cylinder's details and press "
                                    "F6 (Start Recording).")
                   : QString();
    case WorkflowStep::RecordingStarted:
        return inCylinder && status.isOut()
                   ? QStringLiteral("The probe is out: press F7 (Stop Recording).")
                   : QString();
    }
    // Reached only for a step value outside the enumeration.
    return QString();
}

} // namespace helixor
