/*
 * Drives the probe from text commands. execute trims a line, answers "status" with the pose at
 * that moment and otherwise hands the line to parseProgram. parseProgram reads semicolon-separated
 * commands that first place a workpiece, then chain timed segments (in, out, turn), each starting
 * at the pose and time where the previous one ends. poseAt, movingAt and status evaluate that
 * program at any simulator time by finding the segment under it. A failing line leaves the
 * workpiece, rest pose and program as they were; a good one replaces all three and starts the
 * program at the given time.
 */
#include "ProbeHand.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace helixor::sim
{

namespace
{

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double normalisedAngle(double degrees)
{
    // fmod keeps the dividend's sign, so -30 degrees becomes 330 and 725 becomes 5.
    const double a = std::fmod(degrees, 360.0);
    return a < 0 ? a + 360.0 : a;
}

bool parseRpm(const QByteArray &text, double &rpm, QString &error)
{
    bool ok = false;
    rpm = text.toDouble(&ok);
    // Zero is refused because a motion's duration divides by the speed; a negative speed is
    // accepted and reverses a 'turn'.
    if (!ok || !std::isfinite(rpm) || rpm == 0.0 || std::fabs(rpm) > ProbeHand::kMaxRpm) {
        error = QStringLiteral("speed '%1': want a number of revolutions per minute, not 0, "
                               "at most %2 either way")
                    .arg(QString::fromLatin1(text))
                    .arg(ProbeHand::kMaxRpm);
        return false;
    }
    return true;
}

} // namespace

QByteArray Workpiece::kindName(Kind kind)
{
    // Air falls through to the shared return, so any value not named in the switch is also
    // reported as "air".
    switch (kind) {
    case Kind::Ring:
        return "ring";
    case Kind::Cylinder:
        return "cylinder";
    case Kind::Air:
        break;
    }
    return "air";
}

ProbeHand::ProbeHand(Workpiece ring, int cylinderTurns)
    : m_ring(std::move(ring)), m_cylinderTurns(cylinderTurns)
{
    // The stored ring is marked a ring whatever kind it arrived with, because the 'ring' command
    // places it as one.
    m_ring.kind = Workpiece::Kind::Ring;
}

QByteArray ProbeHand::execute(const QByteArray &line, qint64 nowMs)
{
    const QByteArray text = line.trimmed();
    // The length is checked after trimming, so surrounding whitespace does not count against it.
    if (text.size() > kMaxLineLength)
        return "error line too long";
    if (text == "status")
        return status(double(nowMs));
    QString error;
    if (!parseProgram(text, nowMs, error))
        return "error " + error.toUtf8();
    return "ok";
}

bool ProbeHand::parseProgram(const QByteArray &line, qint64 nowMs, QString &error)
{
    const double now = double(nowMs);
    // Works on copies, starting from the pose at this moment, so a new motion continues from
    // wherever the probe is.
    Workpiece workpiece = m_workpiece;
    ProbePose pose = poseAt(now);
    std::vector<Segment> program;
    double at = now;

    const QList<QByteArray> commands = line.split(';');
    for (const QByteArray &raw : commands) {
        const QList<QByteArray> words = raw.simplified().split(' ');
        const QByteArray verb = words.value(0);
        if (verb.isEmpty())
            continue; // "stop" and an empty line alike leave the probe still
        const qsizetype argc = words.size() - 1;
        const bool placing = verb == "air" || verb == "ring" || verb == "cylinder";
        if (placing) {
            // A placing command after a motion in the same line is refused; placing twice before
            // any motion keeps the last one.
            if (!program.empty()) {
                error = QStringLiteral("'%1' must come before any motion").arg(verb);
                return false;
            }
            if (verb == "cylinder") {
                Workpiece cylinder;
                cylinder.kind = Workpiece::Kind::Cylinder;
                cylinder.threadTurns = m_cylinderTurns;
                for (qsizetype i = 1; i < words.size(); ++i) {
                    Crack c;
                    if (!Crack::parse(QString::fromLatin1(words[i]), c, error))
                        return false;
                    cylinder.cracks.append(c);
                }
                workpiece = cylinder;
            } else if (argc > 0) {
                error = QStringLiteral("'%1' takes no arguments").arg(verb);
                return false;
            } else {
                workpiece = verb == "ring" ? m_ring : Workpiece{};
            }
            // The hand starts the probe at the mouth, its tip on the thread's
            // first turn; in air it keeps its angle.
            if (workpiece.kind != Workpiece::Kind::Air)
                pose = ProbePose{};
            continue;
        }
        if (verb == "stop") {
            if (argc > 0) {
                error = QStringLiteral("'stop' takes no arguments");
                return false;
            }
            continue;
        }
        const bool inThread = workpiece.kind != Workpiece::Kind::Air;
        const double inner = workpiece.threadTurns + kBeyondEndTurns;
        Segment s;
        s.startMs = at;
        s.from = pose;
        double revolutions = 0.0;
        if (verb == "in" || verb == "out") {
            if (argc > 1) {
                error = QStringLiteral("'%1' takes at most a speed").arg(verb);
                return false;
            }
            if (!inThread) {
                error = QStringLiteral("the probe is in free air, there is no thread to follow");
                return false;
            }
            double rpm = kDefaultRpm;
            if (argc == 1 && !parseRpm(words[1], rpm, error))
                return false;
            // The direction of in and out comes from the verb, not the speed's sign; out runs at a
            // negative speed so depth falls.
            rpm = std::fabs(rpm);
            s.kind = verb == "in" ? MotionKind::In : MotionKind::Out;
            s.rpm = s.kind == MotionKind::In ? rpm : -rpm;
            // Already at or past the limit gives 0 revolutions, and the motion is skipped below.
            revolutions = s.kind == MotionKind::In ? std::max(0.0, inner - pose.depthTurns)
                                                   : std::min(0.0, kOutDepth - pose.depthTurns);
        } else if (verb == "turn") {
            if (argc < 1 || argc > 2) {
                error = QStringLiteral("'turn' wants RPM [TURNS]");
                return false;
            }
            double rpm = 0.0;
            if (!parseRpm(words[1], rpm, error))
                return false;
            double turns = kInfinity;
            if (argc == 2) {
                bool ok = false;
                turns = words[2].toDouble(&ok);
                if (!ok || !std::isfinite(turns) || turns <= 0.0 || turns > 100000.0) {
                    error = QStringLiteral("turns '%1': want a number above 0")
                                .arg(QString::fromLatin1(words[2]));
                    return false;
                }
            }
            s.kind = MotionKind::Turn;
            s.rpm = rpm;
            // The speed's sign sets the direction. In a thread the clamp limits the turn to the
            // room left, so even an endless turn becomes finite there.
            revolutions = rpm > 0 ? turns : -turns;
            // In a thread the probe stops at either end as a hand would.
            if (inThread)
                revolutions =
                    std::clamp(revolutions, kOutDepth - pose.depthTurns, inner - pose.depthTurns);
        } else {
            error = QStringLiteral("unknown command '%1'").arg(QString::fromLatin1(verb));
            return false;
        }
        // Revolutions over revolutions per second: 3 turns at 60 rpm take 3 / 1 * 1000 = 3000 ms;
        // an endless turn gives an infinite end.
        const double durationMs = std::fabs(revolutions) / (std::fabs(s.rpm) / 60.0) * 1000.0;
        s.endMs = at + durationMs;
        if (durationMs <= 0.0)
            continue; // already there
        s.inThread = inThread;
        s.revolutions = revolutions;
        program.push_back(s);
        if (!std::isfinite(s.endMs))
            break; // nothing after an endless turn would ever start
        pose = endPose(s);
        at = s.endMs;
    }

    // Nothing is changed before the whole line has proved good.
    m_workpiece = workpiece;
    // With no motion the probe rests at the pose the line ends with, which a placing command may
    // have reset; otherwise it rests where the first segment starts.
    m_restPose = program.empty() ? pose : program.front().from;
    m_programStartMs = now;
    m_program = std::move(program);
    return true;
}

ProbePose ProbeHand::advance(const Segment &s, double ms) const
{
    if (ms >= s.endMs)
        return endPose(s);
    // Time before the segment's start counts as 0; from its end on, the exact end pose is used
    // instead.
    const double dt = std::max(0.0, ms - s.startMs);
    const double revolutions = s.rpm / 60.0 * dt / 1000.0;
    ProbePose p;
    p.angleDeg = normalisedAngle(s.from.angleDeg + 360.0 * revolutions);
    // Depth follows the revolutions only in a thread; a turn in air changes the angle alone.
    p.depthTurns = s.from.depthTurns + (s.inThread ? revolutions : 0.0);
    return p;
}

ProbePose ProbeHand::endPose(const Segment &s)
{
    // Computed from the whole motion rather than its duration, so that a
    // thread motion ends exactly at its depth and whole turns at angle 0.
    ProbePose p;
    p.angleDeg = normalisedAngle(s.from.angleDeg + 360.0 * s.revolutions);
    p.depthTurns = s.from.depthTurns + (s.inThread ? s.revolutions : 0.0);
    return p;
}

const ProbeHand::Segment *ProbeHand::segmentAt(double ms) const
{
    // Segments run back to back in time order, so the first one not yet ended is the only
    // candidate; a time before its start, such as one before the program began, is not moving.
    for (const Segment &s : m_program) {
        if (ms < s.endMs)
            return ms >= s.startMs ? &s : nullptr;
    }
    return nullptr;
}

ProbePose ProbeHand::poseAt(double ms) const
{
    // Before the program's start the rest pose holds; after the last segment the probe stays at
    // that segment's end pose.
    if (m_program.empty() || ms < m_programStartMs)
        return m_restPose;
    for (const Segment &s : m_program) {
        if (ms < s.endMs)
            return advance(s, ms);
    }
    return endPose(m_program.back());
}

bool ProbeHand::movingAt(double ms) const
{
    return segmentAt(ms) != nullptr;
}

QByteArray ProbeHand::status(double ms) const
{
    const ProbePose p = poseAt(ms);
    const Segment *s = segmentAt(ms);
    QByteArray motion = "none";
    int step = 0;
    if (s) {
        motion = s->kind == MotionKind::In ? "in" : s->kind == MotionKind::Out ? "out" : "turn";
        // Step counts segments from 1 and is shown against the total, e.g. step=2/3; with no
        // motion running it reads 0.
        step = int(s - m_program.data()) + 1;
    }
    const bool inThread = m_workpiece.kind != Workpiece::Kind::Air;
    // The line carries tenths of a degree: an angle a hair short of a whole
    // turn, as a motion that ends on one often leaves it, reads 0.0 rather
    // than 360.0, which is not an angle and makes a reader drop the status.
    double angle = std::round(p.angleDeg * 10.0) / 10.0;
    if (angle >= 360.0)
        angle = 0.0;
    // Depth reads 0 in air whatever the pose holds; rpm is rounded to a whole number and is
    // negative while moving out or turning backward.
    return "status place=" + Workpiece::kindName(m_workpiece.kind) +
           " depth=" + QByteArray::number(inThread ? p.depthTurns : 0.0, 'f', 3) +
           " turns=" + QByteArray::number(m_workpiece.threadTurns) +
           " angle=" + QByteArray::number(angle, 'f', 1) +
           " rpm=" + QByteArray::number(s ? s->rpm : 0.0, 'f', 0) + " moving=" + (s ? "1" : "0") +
           " motion=" + motion + " step=" + QByteArray::number(step) + '/' +
           QByteArray::number(qsizetype(m_program.size()));
}

} // namespace helixor::sim
