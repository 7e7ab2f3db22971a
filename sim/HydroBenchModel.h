#pragma once

#include "SimDevice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace helixor::sim
{

// What a simulated bench instrument does wrong, from a given reading on.
struct HydroFault {
    enum class Kind { None, NoReply, Garbage, Unplug };
    Kind kind = Kind::None;
    int fromStep = 0;
};

// The scripted test the bench follows. Time is counted in readings of the
// gauge (steps): the program reads it once a second, so a step is a second of
// the test however fast a test steps through it.
struct HydroBenchScript {
    static constexpr int kMaxScales = 4;

    struct Jacket {
        double total = 0.0;     // cc at full pressure
        double permanent = 0.0; // cc left after the dump
        bool neverSettles = false;
        HydroFault fault;
    };

    bool enabled = false;
    int scales = 4;
    double peak = 5050.0; // psi at the end of the ramp
    int rampSteps = 5;    // steps from 0 to the peak
    int holdSteps = 40;   // steps at the peak
    double leak = 0.0;    // psi lost per step while holding
    int dumpSteps = 2;    // steps from the end of the hold down to 0
    int settleSteps = 2;  // a scale settles this many steps after the pressure stops moving
    std::array<Jacket, kMaxScales> jackets{};
    HydroFault gaugeFault;

    // Pressure and one jacket's expansion at a step.
    double pressureAt(int step) const;
    double expansionAt(int jacket, int step) const;
    bool stableAt(int jacket, int step) const;

    // Takes the bench's options out of arguments (the rest is left for the
    // instrument's options). False with error on a bad option.
    bool take(QStringList &arguments, QString &error);
    bool parse(const QString &name, const QString &value, QString &error);
    bool readScript(const QString &path, QString &error);
    static QString helpText();
};

// The state the gauge and the scales share: how many readings the gauge has
// given.
struct HydroBenchClock {
    int step = -1;
    int current() const { return step < 0 ? 0 : step; }
};

class HydroGaugeDevice : public SimDevice
{
public:
    HydroGaugeDevice(const HydroBenchScript &script, HydroBenchClock &clock);
    QString name() const override { return QStringLiteral("hydro-gauge"); }
    void receive(const QByteArray &bytes, qint64 nowMs) override;
    bool tick(qint64 nowMs) override;
    bool busy() const override { return line().pending() > 0; }

private:
    const HydroBenchScript &m_script;
    HydroBenchClock &m_clock;
    QByteArray m_in;
    bool m_unplug = false;
};

class HydroScaleDevice : public SimDevice
{
public:
    HydroScaleDevice(const HydroBenchScript &script, const HydroBenchClock &clock, int jacket);
    QString name() const override { return QStringLiteral("hydro-scale%1").arg(m_jacket + 1); }
    void receive(const QByteArray &bytes, qint64 nowMs) override;
    bool tick(qint64 nowMs) override;
    bool busy() const override { return line().pending() > 0; }

    // The reading as the scale shows it (after its zero).
    double weight() const;

private:
    const HydroBenchScript &m_script;
    const HydroBenchClock &m_clock;
    int m_jacket;
    double m_zero = 0.0;
    int m_readings = 0;
    QByteArray m_in;
    bool m_unplug = false;
};

// The gauge and the scales of one script, ready for the simulator's loop.
std::vector<std::unique_ptr<SimDevice>> makeHydroBench(const HydroBenchScript &script,
                                                       HydroBenchClock &clock);

// The replies, shared with the tests of the bench.
QByteArray hydroPressureReply(double psi);
QByteArray hydroWeightReply(double weight, bool stable);

} // namespace helixor::sim
