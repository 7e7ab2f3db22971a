#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace helixor::sim
{

// The depth gauge's part of the simulator's command line. Its options all
// start with --caviton and are taken out of the argument list before the
// instrument's options are read.
struct CavitonOptions {
    bool enabled = false;
    QString linkPath;
    QByteArray firmware = "0.0.1.2"; // "a.b.c.d"
    quint16 serial = 4321;
    quint32 onTimeSeconds = 7200;
    bool hasCalibrationDate = false;
    double calibrationDateDays = 0.0;
    double internalDepth = 0.1; // inches, before any zero
    double externalDepth = 0.25;
    bool buttonPressed = false;
    // Button presses of a probe (0 internal, 1 external), one per depth in
    // inches: the next "C" on that probe reports a press and "G" then holds
    // the listed depth, as when the operator measures pit after pit.
    QList<double> presses[2];

    // The Iriscam's movement: waypoints (seconds after "M", degrees), or a
    // steady turn when there are none.
    struct Waypoint {
        double seconds = 0.0;
        double degrees = 0.0;
    };
    QList<Waypoint> path;
    double rpm = 5.0;
    int sensorCenterX = 2048;
    int sensorCenterY = 2048;
    int sensorRadius = 1000;

    // Faults. Command names are the command texts ("C", "D0", "Y").
    QSet<QByteArray> noReply;
    QSet<QByteArray> garbage;
    qint64 probeLostAfter = -1; // stream frames after which the probe status bit is 0
    qint64 stallAfter = -1;     // frames after which the stream falls silent
    qint64 unplugAfter = -1;    // frames after which the line is unplugged

    // Takes the --caviton options out of arguments (the program name first).
    // False with error on a bad value.
    bool take(QStringList &arguments, QString &error);
    // The Iriscam's angle in degrees `seconds` after the stream started.
    double angleAt(double seconds) const;
    static QString helpText();
};

} // namespace helixor::sim
