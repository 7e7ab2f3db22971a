/*
 * Parses one status reply of the simulator into a ProbeStatus, all or nothing. The line must start
 * with the word "status", and each of the eight known keys must appear with a value in range.
 * Anything else gives the default status, whose valid is false. After the first word, each word is
 * read as key=value.
 */
#include "simulation/ProbeStatus.h"

#include <QList>

#include <cmath>

namespace helixor
{

ProbeStatus ProbeStatus::parse(const QByteArray &line)
{
    ProbeStatus s;
    // Split on single spaces, so a double space makes an empty word; it has no '=' and fails the
    // whole line.
    const QList<QByteArray> words = line.trimmed().split(' ');
    // value(0) gives an empty array for an empty line, which fails this test.
    if (words.value(0) != "status")
        return s;
    // One flag per required key, set when that key was read correctly; a repeated key overwrites
    // the earlier value.
    bool place = false, depth = false, turns = false, angle = false, rpm = false;
    bool moving = false, motion = false, step = false;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const qsizetype eq = words[i].indexOf('=');
        // No '=' at all, or an empty key as in "=3", rejects the whole line.
        if (eq <= 0)
            return ProbeStatus{};
        const QByteArray key = words[i].left(eq);
        const QByteArray value = words[i].mid(eq + 1);
        bool ok = true;
        if (key == "place") {
            ok = value == "air" || value == "ring" || value == "cylinder";
            // An unknown place maps to Air here, but ok is false, so the line is rejected below.
            s.place = value == "ring"       ? Place::Ring
                      : value == "cylinder" ? Place::Cylinder
                                            : Place::Air;
            place = ok;
        } else if (key == "depth") {
            s.depthTurns = value.toDouble(&ok);
            // "inf" and "nan" are rejected; negative depths are kept, since isOut reads them as
            // out of the thread.
            depth = ok = ok && std::isfinite(s.depthTurns);
        } else if (key == "turns") {
            s.threadTurns = value.toInt(&ok);
            turns = ok = ok && s.threadTurns >= 0;
        } else if (key == "angle") {
            s.angleDeg = value.toDouble(&ok);
            // The angle must lie in [0, 360): "360.0" is rejected.
            angle = ok = ok && s.angleDeg >= 0.0 && s.angleDeg < 360.0;
        } else if (key == "rpm") {
            s.rpm = value.toDouble(&ok);
            rpm = ok = ok && std::isfinite(s.rpm);
        } else if (key == "moving") {
            ok = value == "0" || value == "1";
            s.moving = value == "1";
            moving = ok;
        } else if (key == "motion") {
            ok = value == "none" || value == "in" || value == "out" || value == "turn";
            s.motion = value == "in"     ? Motion::In
                       : value == "out"  ? Motion::Out
                       : value == "turn" ? Motion::Turn
                                         : Motion::None;
            motion = ok;
        } else if (key == "step") {
            const QList<QByteArray> parts = value.split('/');
            bool ok2 = false;
            ok = parts.size() == 2;
            if (ok) {
                // "1/2" gives motion 1 of 2 and "0/0" is accepted; "3/2" is rejected because steps
                // may not be below step.
                s.step = parts[0].toInt(&ok);
                s.steps = parts[1].toInt(&ok2);
                ok = ok && ok2 && s.step >= 0 && s.steps >= s.step;
            }
            step = ok;
        }
        // Keys of later simulators are passed over.
        if (!ok)
            return ProbeStatus{};
    }
    // Unknown keys leave ok true and set no flag, so only the eight known keys decide validity.
    s.valid = place && depth && turns && angle && rpm && moving && motion && step;
    // A fresh default is returned instead of s, so partly filled fields never reach the caller.
    return s.valid ? s : ProbeStatus{};
}

} // namespace helixor
