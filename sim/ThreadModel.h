#pragma once

#include <QList>
#include <QString>

#include <random>

namespace helixor::sim
{

// A crack in the thread of a cylinder neck. It sits at one probe angle and
// runs along the neck across `turns` thread turns starting at `firstTurn`.
struct Crack {
    double angleDeg = 0.0;  // centre, degrees of probe rotation
    double height = 0.0;    // signal counts above the base level at the centre
    double widthDeg = 10.0; // full width in degrees; the rise is a raised cosine
    int turns = 1;
    int firstTurn = 0;

    // "ANGLE:HEIGHT:WIDTH:TURNS[:FIRST]"; false on bad text.
    static bool parse(const QString &text, Crack &crack, QString &error);
};

// The probe turning in a threaded neck: its angle and thread turn at a time,
// the eddy-current signal there and the position sensor's reading.
class ThreadModel
{
public:
    double rpm = 60.0;          // negative turns the other way
    double startAngleDeg = 0.0; // probe angle when the stream starts
    int threadTurns = 12;       // turns of thread; beyond them only base and noise
    int leadInTurns = 0;        // turns before the thread starts (the probe not yet in it)
    int outLevel = -1;          // signal off the thread; -1: the base level
    int baseLevel = 300;
    int noise = 3;     // uniform +-noise counts per sample
    double gain = 1.0; // the instrument's gain (low gain halves cracks)
    int sensorCenterX = 2048;
    int sensorCenterY = 2048;
    int sensorRadius = 1500;
    QList<Crack> cracks;

    explicit ThreadModel(unsigned seed = 1) : m_random(seed) {}
    void reseed(unsigned seed) { m_random.seed(seed); }

    // Revolutions turned `seconds` after the stream started.
    double revolutions(double seconds) const { return rpm / 60.0 * seconds; }
    double angleDeg(double seconds) const;
    int turnIndex(double seconds) const;

    // Signal 0..1023 without noise, then with noise. `turn` counts from the
    // start of the stream; the thread's own turn 0 comes after the lead-in.
    double cleanSignal(double angleDeg, int turn) const;
    int signal(double angleDeg, int turn);
    // The same for a thread other than this one's: a probe `depth` turns along
    // a thread of `turns` turns with these cracks (the calibration ring, a
    // cylinder of the operator's choosing); off it, the out level.
    double cleanSignalOn(double angleDeg, double depth, int turns, const QList<Crack> &on) const;
    // Adds this model's noise.
    int withNoise(double clean);
    // Position sensor reading of a probe pointing at angleDeg: the reading's
    // direction from the centre of the sensor's range is the probe angle.
    void sensor(double angleDeg, int &x, int &y) const;

private:
    std::mt19937 m_random;
};

} // namespace helixor::sim
