#pragma once

#include "BootloaderModel.h"
#include "InstrumentModel.h"
#include "ThreadModel.h"

#include <QStringList>

namespace helixor::sim
{

// The simulator's command line.
class SimOptions
{
public:
    enum class Parse { Run, Help, Version, Error };

    InstrumentOptions instrument;
    BootOptions boot;
    QString linkPath;
    // With a control socket the probe is steered by hand through it (the
    // timetable below then does not apply).
    QString controlPath;
    int ringTurns = 10;
    QList<Crack> ringCracks; // empty: the default ring crack
    int cylinderTurns = 12;
    unsigned seed = 1;

    // The probe and thread (copied into a ThreadModel).
    double rpm = 60.0;
    double startAngleDeg = 0.0;
    int threadTurns = 12;
    int leadInTurns = 0;
    int outLevel = -1;
    int baseLevel = 300;
    int noise = 3;
    int sensorCenterX = 2048;
    int sensorCenterY = 2048;
    int sensorRadius = 1500;
    QList<Crack> cracks;

    Parse parse(const QStringList &arguments, QString &error);
    void applyTo(ThreadModel &thread) const;
    // The calibration ring of the hand-steered probe.
    QList<Crack> ringCracksOrDefault() const;
    static QString helpText();
};

} // namespace helixor::sim
