#pragma once

#include "core/WorkflowStep.h"
#include "simulation/ProbeStatus.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace helixor
{

// The simulated operator: moves the probe the way each step of the work
// asks, whenever the user gets there, and says in plain words what the hand
// is doing and what the user can do next. With following off it only passes
// on what the user asks of the hand.
class ProbeGuide
{
public:
    enum class Cylinder { Cracked, Clean };

    // Speeds of the hand, revolutions per minute.
    static constexpr int kSensorTurnRpm = 30; // slowly, for the position sensor
    static constexpr int kThreadInRpm = 120;  // threading in: speed does not matter
    static constexpr int kRecordRpm = 60;     // recording: slowly
    // The crack of the cracked cylinder (the simulator's crack form).
    static QByteArray crackedCylinderCracks() { return "90:200:10:6:3"; }

    using Sender = std::function<void(const QByteArray &program)>;
    explicit ProbeGuide(Sender send);

    bool followsSteps() const { return m_follow; }
    // Turning it on carries out what the step the user is at asks.
    void setFollowSteps(bool on);
    Cylinder cylinder() const { return m_cylinder; }
    // Outside a recording a following hand puts the probe into it at once,
    // threaded in and ready.
    void setCylinder(Cylinder cylinder);

    void stepEntered(WorkflowStep step);

    // The hand by the user's own command.
    void putIntoAir();
    void putIntoRing();
    void putIntoCylinder();
    void threadIn(int rpm);
    void threadOut(int rpm);
    void turn(int rpm); // until stopped; negative the other way
    void stop();

    // What the hand is doing, in a sentence or two.
    QString describe(const ProbeStatus &status) const;

private:
    void follow();
    void send(const QByteArray &program);
    QByteArray cylinderPlacement() const;
    QString placeName(const ProbeStatus &status) const;
    QString nextAction(const ProbeStatus &status) const;

    Sender m_send;
    bool m_follow = true;
    Cylinder m_cylinder = Cylinder::Cracked;
    std::optional<WorkflowStep> m_step;
    ProbeStatus::Place m_place = ProbeStatus::Place::Air; // where the last program put it
    Cylinder m_placedCylinder = Cylinder::Cracked;        // which, when a cylinder
    bool m_recording = false;
};

} // namespace helixor
