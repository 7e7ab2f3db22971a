/*
 * Turns elapsed time into the simulated probe's angle and turn, and turns an angle and turn into a
 * signal. The signal is the base level plus a raised-cosine bump for each crack active on that
 * turn. cleanSignal shifts the stream's turn by the lead-in and hands off to cleanSignalOn, which
 * also serves other threads. signal and withNoise then add uniform noise from the model's seeded
 * generator, so the same seed and call order give the same readings.
 */
#include "ThreadModel.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace helixor::sim
{

namespace
{
constexpr double kPi = 3.14159265358979323846;
}

// FIRST defaults to 0 when absent; its ok flag starts true so the shared check still passes. On
// any failure `crack` is left untouched.
bool Crack::parse(const QString &text, Crack &crack, QString &error)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 4 || parts.size() > 5) {
        error = QStringLiteral("crack '%1': expected ANGLE:HEIGHT:WIDTH:TURNS[:FIRST]").arg(text);
        return false;
    }
    bool ok[5] = {true, true, true, true, true};
    Crack c;
    c.angleDeg = parts[0].toDouble(&ok[0]);
    c.height = parts[1].toDouble(&ok[1]);
    c.widthDeg = parts[2].toDouble(&ok[2]);
    c.turns = parts[3].toInt(&ok[3]);
    if (parts.size() == 5)
        c.firstTurn = parts[4].toInt(&ok[4]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3] && ok[4]) || c.widthDeg <= 0 || c.widthDeg > 360 ||
        c.turns < 1 || c.firstTurn < 0) {
        error = QStringLiteral("crack '%1': bad number or range").arg(text);
        return false;
    }
    crack = c;
    return true;
}

double ThreadModel::angleDeg(double seconds) const
{
    // fmod keeps the sign of its argument, so a negative rpm can give a negative remainder for the
    // next line to lift. Example: start 10, -0.5 rev gives -170, which becomes 190.
    const double a = std::fmod(startAngleDeg + revolutions(seconds) * 360.0, 360.0);
    return a < 0 ? a + 360.0 : a;
}

int ThreadModel::turnIndex(double seconds) const
{
    // The absolute value makes turning backwards count turns up from 0 too; -2.3 revolutions is
    // turn 2.
    return int(std::floor(std::fabs(revolutions(seconds))));
}

double ThreadModel::cleanSignal(double angle, int turn) const
{
    return cleanSignalOn(angle, turn - leadInTurns, threadTurns, cracks);
}

double ThreadModel::cleanSignalOn(double angle, double depth, int turns,
                                  const QList<Crack> &on) const
{
    // Before the lead-in ends, or past the last turn, no crack applies and the out level is used
    // (the base level when outLevel is negative).
    if (depth < 0 || depth >= turns)
        return std::clamp(double(outLevel >= 0 ? outLevel : baseLevel), 0.0, 1023.0);
    const int turn = int(std::floor(depth));
    double s = baseLevel;
    for (const Crack &c : on) {
        if (turn < c.firstTurn || turn >= c.firstTurn + c.turns)
            continue;
        // d is the distance to the crack centre folded into 0..180. Example: angle 5, centre 355:
        // fmod gives -350, fabs 350, and min(350, 10) gives 10.
        double d = std::fabs(std::fmod(angle - c.angleDeg, 360.0));
        d = std::min(d, 360.0 - d);
        // Overlapping cracks add. Each bump peaks at gain times height at d = 0 and falls to 0 at
        // d = width/2. With width 10 and d = 2.5 the cosine is 0, adding half the height.
        if (d <= c.widthDeg / 2.0)
            s += gain * c.height * 0.5 * (1.0 + std::cos(2.0 * kPi * d / c.widthDeg));
    }
    return std::clamp(s, 0.0, 1023.0);
}

int ThreadModel::signal(double angle, int turn)
{
    return withNoise(cleanSignal(angle, turn));
}

int ThreadModel::withNoise(double s)
{
    if (noise > 0) {
        std::uniform_int_distribution<int> n(-noise, noise);
        s += n(m_random);
    }
    return int(std::lround(std::clamp(s, 0.0, 1023.0)));
}

void ThreadModel::sensor(double angle, int &x, int &y) const
{
    const double r = angle * kPi / 180.0;
    x = std::clamp(int(std::lround(sensorCenterX + sensorRadius * std::cos(r))), 1, 4095);
    y = std::clamp(int(std::lround(sensorCenterY - sensorRadius * std::sin(r))), 1, 4095);
}

} // namespace helixor::sim
